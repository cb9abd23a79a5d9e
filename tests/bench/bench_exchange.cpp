// Round trip of one command exchange through g_ExecAT and ComOperation on a
// pty with the simulated stick, beside a raw write/read on the same pty.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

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
        // Its "OK" is on the pty before a port opens it (and flushes it).
        usleep(50000);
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

// Times this thread gave up the processor of its own accord: every wake-up
// of a wait that found nothing to do costs one.
long voluntarySwitches()
{
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// A command the modem never answers, waited out for its one second.
// Aim: fewer than 50 wake-ups.
void BM_UnansweredExchange(benchmark::State& state)
{
    Stick s;
    s.device->withFirmware([](stick::Firmware& fw) {
        fw.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", -1});
        return 0;
    });
    ComOperation port;
    port.openCom(s.device->portPath().c_str());
    std::string answer;
    long wakeUps = 0;
    for (auto _ : state) {
        // A fresh open each time: no probe for the last run's missing answer;
        // one answered command first, so nothing from before is on its way.
        port.openCom(s.device->portPath().c_str());
        if (port.writeCom("AT\r", nullptr, 1, answer) != COM_SUCCESS)
            state.SkipWithError("no answer to AT");
        long before = voluntarySwitches();
        int rc = port.writeCom("AT+CGMI\r", nullptr, 1, answer);
        if (rc != COM_TIMEOUT) {
            std::fprintf(stderr, "rc=%d answer=%s\n", rc, answer.c_str());
            state.SkipWithError("answered");
        }
        wakeUps += voluntarySwitches() - before;
    }
    state.counters["wake_ups"] = benchmark::Counter(double(wakeUps), benchmark::Counter::kAvgIterations);
    port.reset();
}
BENCHMARK(BM_UnansweredExchange)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The modem's list of N stored messages, as the SMS list reads it, each
// message arriving in a read of its own (as a modem sends them line by
// line; a bare pty here, written message by message): the port's own work
// on the exchange's thread (cutting reports, finding the final result).
// Linear: the CPU time per message stays the same at every size.
void BM_SmsListExchange(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        state.SkipWithError("no pty");
        return;
    }
    struct termios tio;
    tcgetattr(master, &tio);
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
    std::string slave = ptsname(master);
    ComOperation port;
    port.openCom(slave.c_str());
    std::string answer;
    for (auto _ : state) {
        std::thread modem([&] {
            std::string command;
            char c;
            while (command.find('\r') == std::string::npos && ::read(master, &c, 1) == 1)
                command += c;
            for (int i = 1; i <= count; ++i) {
                std::string block = "\r\n+CMGL: " + std::to_string(1000 + i) +
                                    ",1,,39\r\n0791947100000000040A9194715055550000425020900300401CD4F29C0E6A97E7F3F0B90C"
                                    "0ABBCF6E1008" + std::to_string(1000 + i) + "\r\n";
                if (::write(master, block.data(), block.size()) < 0)
                    break;
                usleep(100);
            }
            [[maybe_unused]] ssize_t n = ::write(master, "\r\nOK\r\n", 6);
        });
        int rc = port.writeCom("AT+XCMGL\r", "+CMGL: ", 60, answer);
        modem.join();
        if (rc != COM_SUCCESS)
            state.SkipWithError("list failed");
        benchmark::DoNotOptimize(answer);
    }
    state.counters["bytes"] = double(answer.size());
    state.counters["cpu_per_message"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    port.reset();
    ::close(master);
}
BENCHMARK(BM_SmsListExchange)->Arg(64)->Arg(255)->Arg(1020)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
