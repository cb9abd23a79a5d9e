// Feeds arbitrary unsolicited lines to the report classifier and checks that
// what reaches the upper callback is the line itself, under the code of its
// prefix.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TInterfaceAtSublayer.h"

namespace {

struct Seen {
    int calls = 0;
    int code = -1;
    std::string line;
};

int Upper(void* context, int code, const void* data)
{
    auto* seen = static_cast<Seen*>(context);
    ++seen->calls;
    seen->code = code;
    if (code == 0)
        seen->line = static_cast<const TASRNewSMS*>(data)->line;
    else if (code == 1)
        seen->line = static_cast<const TASRCusd*>(data)->line;
    else if (code == 7)
        seen->line = *static_cast<const std::string*>(data);
    else if (data != nullptr)
        std::abort();
    return 0;
}

bool Starts(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TInterfaceAtSublayer* layer = [] {
        TInterfaceAtSublayer* made = nullptr;
        ATSubLayer_CreateInstance(made);
        return made;
    }();
    if (layer == nullptr)
        std::abort();
    // A report line ends at its first NUL, as the serial port hands it over.
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.c_str();

    Seen seen;
    layer->RegisterReportCallback(&Upper, &seen);
    ATSublayer_HandleReport(layer, line.c_str());
    layer->RegisterReportCallback(nullptr, nullptr);

    int expected = -1;
    if (Starts(line, "+CMTI:") || Starts(line, "+CDSI:") || Starts(line, "+CDS:"))
        expected = 0;
    else if (Starts(line, "+CUSD: "))
        expected = 1;
    else if (Starts(line, "BUSY"))
        expected = 2;
    else if (Starts(line, "NO ANSWER"))
        expected = 3;
    else if (Starts(line, "NO CARRIER"))
        expected = 4;
    else if (Starts(line, "NO DIALTONE"))
        expected = 5;
    else if (Starts(line, "RING") || Starts(line, "+CRING:"))
        expected = 6;
    else if (Starts(line, "+STIN:"))
        expected = 7;
    if (expected < 0 ? seen.calls != 0 : (seen.calls != 1 || seen.code != expected))
        std::abort();
    if ((expected == 0 || expected == 1 || expected == 7) && seen.line != line)
        std::abort();

    // Without an upper callback nothing is called and nothing breaks.
    ATSublayer_HandleReport(layer, line.c_str());
    return 0;
}
