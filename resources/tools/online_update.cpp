// The updater program the online update page starts. It stands in for the
// stick maker's updater: it shows what it was handed and ends.
#include <cstdio>

int main(int argc, char** argv)
{
    static const char* const kNames[] = {"firmware revision", "application version", "QCN version",
                                         "modem reference",   "language",            "serial number"};
    if (argc != 7) {
        std::fprintf(stderr, "OnlineUpdate: expected 6 arguments, got %d\n", argc - 1);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        std::printf("%s: %s\n", kNames[i - 1], argv[i]);
    std::printf("No newer version is offered for this stick.\n");
    return 0;
}
