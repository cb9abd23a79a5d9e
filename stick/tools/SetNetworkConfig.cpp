// Stand-in for the helper that sets or clears the proxy of a network
// service: "SetNetworkConfig <mode> <service name> [<address> <port>]".
// Mode 0 sets the proxy (address and port required), mode 2 clears it.
// It checks its arguments and reports what it would set.

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: SetNetworkConfig <mode> <service name> [<address> <port>]\n");
        return 2;
    }
    if (std::strcmp(argv[1], "0") == 0) {
        if (argc != 5 || argv[3][0] == '\0') {
            std::fprintf(stderr, "SetNetworkConfig: mode 0 needs an address and a port\n");
            return 2;
        }
        char* end = nullptr;
        long port = std::strtol(argv[4], &end, 10);
        if (*end != '\0' || port < 1 || port > 65535) {
            std::fprintf(stderr, "SetNetworkConfig: bad port \"%s\"\n", argv[4]);
            return 2;
        }
        std::printf("proxy of \"%s\": %s:%ld\n", argv[2], argv[3], port);
        return 0;
    }
    if (std::strcmp(argv[1], "2") == 0 && argc == 3) {
        std::printf("proxy of \"%s\": none\n", argv[2]);
        return 0;
    }
    std::fprintf(stderr, "SetNetworkConfig: unknown mode or arguments\n");
    return 2;
}
