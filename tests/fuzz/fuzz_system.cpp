// Feeds arbitrary answer text to every System operation that parses one.
#include <cstdint>
#include <string>

#include "CSystemUtility.h"
#include "ScriptedExchange.h"

// No result is checked, so the run looks only for crashes, hangs and sanitizer reports. Queries
// and the disconnect command all receive the same bytes as their reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string answer(reinterpret_cast<const char*>(data), size);
    ScriptedExchange script;
    script.otherwise(answer, 0);
    CSystemUtility utility;
    utility.RegisterExecAT(ScriptedExchange::hook());

    TEquipmentInfo info;
    utility.SystemGetEquipmentInfo(info);
    TPdpContext context;
    utility.SystemGetPdpContext(context);
    int value = 0;
    utility.SystemGetPhoneFunctionality(value);
    utility.SystemGetDeviceStartState(value);
    char curef[21];
    utility.SystemGetCUREF(curef);
    // Zeroed beforehand, so the buffer holds an empty string if the call writes nothing on a bad
    // answer.
    char status[2] = {0, 0};
    utility.SystemGetAutoConnectStatus(status);
    utility.SystemGetConnectStatus(value);
    utility.SystemATConnectStatus(value);
    utility.SystemEcmManualDisConnect();
    return 0;
}
