// Feeds arbitrary answer text to every PIN operation.
#include <cstdint>
#include <string>

#include "CPinUtility.h"
#include "ScriptedExchange.h"

// The input counts as the reply to every command, the writing ones included, so their result
// handling is driven by the same bytes as the queries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string answer(reinterpret_cast<const char*>(data), size);
    ScriptedExchange script;
    script.otherwise(answer, 0);
    CPinUtility utility;
    utility.RegisterExecAT(ScriptedExchange::hook());

    int value = 0;
    utility.PINCheckState(value);
    TPinInfo info{};
    // One info object serves all six states, so each call after the first starts with what the
    // previous one left.
    for (int state : {2, 4, 9, 11, 13, 15})
        utility.PINGetInfo(state, info);
    utility.PINGetState(value);
    utility.PINGetSLRetry(value);
    utility.PINVerify("1234");
    utility.PINVerifyPuk("12345678", "1234");
    utility.PINChange("1234", "5678");
    utility.PINEnable(1, "1234");
    utility.PINSetSLRetry(3);
    return 0;
}
