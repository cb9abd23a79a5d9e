// Feeds arbitrary modem answers to the SMS list, read and receive parsers
// through the scripted hook: the first byte picks which answer is fuzzed.
#include <cstdint>
#include <string>

#include "CSmsUtility.h"
#include "ScriptedExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is spent on the mode, so an empty input has nothing to choose with. A first
    // byte of 6 gives 6 % 4 = 2, and the remaining bytes become the storage answer.
    if (size < 1)
        return 0;
    int mode = data[0] % 4;
    std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
    ScriptedExchange script;
    const std::string ok = "\r\nOK\r\n";
    // Commands without an entry of their own get a plain OK, so an exchange that is not being
    // fuzzed does not stop the flow.
    script.otherwise(ok, 0);
    script.on("AT+CMGF?\r", "\r\n+CMGF: 0\r\n" + ok);
    script.on("AT+CPMS?\r", "\r\n+CPMS: \"SM\",1,10,\"SM\",1,10,\"SM\",1,10\r\n" + ok);
    script.on("AT+CMGW=23,0\r", "\r\n> ");
    switch (mode) {
    case 0:
        script.on("AT+CMGL=4\r", answer);
        break;
    case 1:
        script.on("AT+CMGR=1\r", answer);
        break;
    case 2:
        script.on("AT+CPMS?\r", answer);
        break;
    default:
        script.on("AT+CSCA?\r", answer);
        break;
    }
    CSmsUtility sms;
    sms.RegisterExecAT(ScriptedExchange::hook());
    std::list<TSmsListItem> list;
    sms.SMSGetList(list);
    TSmsListItem item{};
    int type = 0;
    // Mode 1 needs a well-formed report naming index 1, matching the scripted read command. The
    // other modes pass the fuzzed bytes as the report too, cut at their first NUL.
    sms.SMSOnReceive(mode == 1 ? "+CMTI: \"SM\",1" : answer.c_str(), item, type);
    int storage;
    sms.SMSGetPreferredStorage(storage);
    TSmsAddress sc;
    sms.SMSGetServiceCentre(sc);
    for (const auto& entry : list)
        sms.SMSModifyTag(entry.nRef, 1);
    return 0;
}
