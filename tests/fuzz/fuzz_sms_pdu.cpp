// Feeds arbitrary PDU text and length to the PDU decoder and the text
// extraction the list uses.
#include <cstdint>
#include <cstring>
#include <string>

#include "CSmsUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    int length = data[0];
    std::string pdu(reinterpret_cast<const char*>(data + 1), size - 1);
    TPduData out;
    if (CSmsUtility::DecodePduData(pdu.c_str(), length, out) == 0) {
        TMessageListItem item{};
        item.storage = SMS_STORE_SIM;
        item.item.pdu = out;
        TMsgPacket packet;
        CSmsUtility::TMessageListItemToTMsgPacket(item, packet);
        if (packet.text.size() > 160)
            __builtin_trap();
    }
    return 0;
}
