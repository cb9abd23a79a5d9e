// Feeds arbitrary text to the USSD operations: as the modem's answers and
// as the "+CUSD:" report line handed to UssdOnReceive.
#include <cstdint>
#include <string>

#include "CUssdUility.h"
#include "ScriptedExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ScriptedExchange script;
    script.otherwise(text, 0);
    CUssdUility utility;
    utility.RegisterExecAT(ScriptedExchange::hook());

    TUssdItem item;
    utility.UssdOnReceive(text.c_str(), item);
    int n = 0;
    utility.CheckUssdState(n);
    utility.SendUssdCmd(L"*100#");
    utility.SendUssdCancelCmd();

    std::wstring wide;
    for (unsigned char c : text)
        wide += static_cast<wchar_t>(c);
    CUssdUility::CheckEncodeType(wide);
    utility.SendUssdCmd(wide);
    return 0;
}
