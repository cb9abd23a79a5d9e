// Feeds arbitrary modem answers to the call family: the "+CLCC" call list
// and the ring and call-end handlers that read it, and the endings of dial,
// answer and hang-up.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CCallUtility.h"
#include "ScriptedExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string answer(reinterpret_cast<const char*>(data), size);
    ScriptedExchange script;
    script.otherwise(answer, 0);
    CCallUtility utility;
    utility.RegisterExecAT(ScriptedExchange::hook());

    std::list<TCallItemState> calls;
    if (utility.CallCheckState(calls) == 0) {
        for (const auto& call : calls) {
            // A number read from the list never carries a line break into the page.
            if (call.number.find_first_of("\r\n") != std::string::npos)
                std::abort();
        }
    }
    std::string number;
    utility.CallHandleRing(number);
    bool ended = false;
    utility.CallHandleCallEnd(ended);
    utility.CallInit();
    utility.CallDial("+4912345");
    utility.CallAnswer();
    utility.CallHangUp();
    utility.CallSendDTMF('5');
    return 0;
}
