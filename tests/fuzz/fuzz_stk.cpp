// Feeds arbitrary text to the SIM toolkit utility: as the "+STIN:" report
// line and as the modem's answers to the "AT+STGI" and "AT+STIN?" that
// follow it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CSTKUtility.h"
#include "ScriptedExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ScriptedExchange script;
    script.otherwise(text, 0);
    CSTKUtility utility;
    utility.RegisterExecAT(ScriptedExchange::hook());

    std::string answer;
    utility.STKHandleReport(text.c_str(), answer);
    // Whatever the line held, at most one command went out, and it is one the
    // toolkit may send.
    if (script.sent().size() > 1)
        std::abort();
    for (const auto& sent : script.sent()) {
        if (!STKIsToolkitCommand(sent.command.c_str()))
            std::abort();
    }

    answer.clear();
    utility.STKHandleReport("+STIN: 17", answer);
    utility.STKInit(answer);
    int type = -1;
    utility.STKGetCurrentProactiveCommand(type, answer);
    utility.STKSendCommand("AT+STGI=1\r", answer, 5000);
    // A command built from outside text is refused unless it is one toolkit command.
    script.clearSent();
    if (utility.STKSendCommand(text.c_str(), answer, 5000) == 0 && !script.sent().empty() &&
        !STKIsToolkitCommand(text.c_str()))
        std::abort();
    return 0;
}
