// Feeds arbitrary answer text to every network operation that parses one,
// and to the SIM file decoders.
#include <cstdint>
#include <string>

#include "CNetworkUtility.h"
#include "ScriptedExchange.h"

// The same bytes answer every command, so each parser meets text that need not fit the question it
// asked. The return codes are ignored and nothing is asserted: a run fails only if a call crashes,
// hangs or trips a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string answer(reinterpret_cast<const char*>(data), size);
    ScriptedExchange script;
    script.otherwise(answer, 0);
    CNetworkUtility utility;
    utility.RegisterExecAT(ScriptedExchange::hook());

    TNetworkInfo info{};
    utility.NetworkGetInfo(info);
    std::list<TNetworkListItem> list;
    utility.NetworkGetList(list);
    int value = 0, lac = 0, cell = 0;
    // value, lac and cell are reused, so the second query starts with whatever the first left in
    // them.
    utility.NetworkGetRegState(0, value, &lac, &cell);
    utility.NetworkGetRegState(1, value, &lac, &cell);
    utility.NetworkGetPSAttachState(value);
    utility.NetworkGetSignalDBValue(value);
    utility.NetworkGetBand(value);
    utility.NetworkGetMode(value);
    utility.NetworkGetDomain(value);
    char name[65];
    utility.NetworkGetShortName(name);
    utility.NetworkSet(15, 1, 2, "26201", 7);
    utility.NetworkSetReattachPS(2);

    TServiceProviderInfo spn;
    // The decoders are static and take the raw bytes directly, with no command or hook in between.
    CNetworkUtility::DecodeServiceProviderName(answer, spn);
    CNetworkUtility::DecodeSpdi(answer);
    return 0;
}
