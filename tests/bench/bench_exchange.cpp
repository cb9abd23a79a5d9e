// Round trip of one command exchange through g_ExecAT and ComOperation on a
// pty with the simulated stick, beside a raw write/read on the same pty.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CAtSublayer.h"
#include "ComOperation.h"
#include "SimulatedStick.h"

namespace {

struct Stick {
    Stick()
    {
        char tmpl[] = "/tmp/netdeck-bench-XXXXXX";
        folder = mkdtemp(tmpl);
        device = std::make_unique<stick::SimulatedStick>(folder);
        device->plugIn();
        device->withFirmware([](stick::Firmware& fw) {
            fw.input("ATE0\r");
            return 0;
        });
    }
    ~Stick()
    {
        device.reset();
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::unique_ptr<stick::SimulatedStick> device;
};

void BM_RawRoundTrip(benchmark::State& state)
{
    Stick s;
    int fd = open(s.device->portPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    struct termios tio;
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    usleep(50000);
    tcflush(fd, TCIFLUSH);
    char buf[512];
    for (auto _ : state) {
        if (write(fd, "AT\r", 3) != 3)
            state.SkipWithError("write");
        std::string got;
        while (got.find("OK\r\n") == std::string::npos) {
            struct pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 1000);
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fd);
}
BENCHMARK(BM_RawRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ExecAT(benchmark::State& state)
{
    Stick s;
    ComOperation::GetInstance()->openCom(s.device->portPath().c_str());
    std::list<std::string> finals;
    std::string answer;
    for (auto _ : state) {
        if (g_ExecAT("AT\r", nullptr, 1000, finals, answer) != 0)
            state.SkipWithError("exchange failed");
    }
    ComOperation::GetInstance()->reset();
}
BENCHMARK(BM_ExecAT)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SystemInitComm(benchmark::State& state)
{
    Stick s;
    ComOperation::GetInstance()->openCom(s.device->portPath().c_str());
    TInterfaceAtSublayer* layer = nullptr;
    ATSubLayer_CreateInstance(layer);
    TInterfaceAtSublayerLower lower{};
    lower.ExecAT = &g_ExecAT;
    layer->RegisterLowerCBs(lower);
    for (auto _ : state) {
        if (layer->SystemInitComm() != 0)
            state.SkipWithError("init failed");
    }
    ATSubLayer_DestroyInstance(layer);
    ComOperation::GetInstance()->reset();
}
// The lone ESC of the synchronisation is never answered, so each run waits
// out its one-second time-out.
BENCHMARK(BM_SystemInitComm)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
