// Runs the simulated stick on its own, for trying commands by hand:
//   netdeck-stick [device-folder]   then e.g.  socat - "$(port path)",raw,echo=0,crlf
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "SimulatedStick.h"

static volatile std::sig_atomic_t g_stop = 0;

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : "/tmp";
    stick::SimulatedStick device(folder);
    if (!device.plugIn()) {
        std::fprintf(stderr, "netdeck-stick: cannot publish the port in %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s\n", device.portPath().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    while (!g_stop)
        pause();
    return 0;
}
