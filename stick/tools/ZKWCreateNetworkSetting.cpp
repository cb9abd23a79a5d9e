// Stand-in for the stick's network-setting helper that ships in the
// application's resources: it accepts "-Create" (make the stick's network
// service) and "-Sync" (bring it in line before a mode switch). Here there is
// nothing to set up, so it checks its argument and ends.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "-Create") != 0 && std::strcmp(argv[1], "-Sync") != 0)) {
        std::fprintf(stderr, "usage: ZKWCreateNetworkSetting -Create | -Sync\n");
        return 2;
    }
    return 0;
}
