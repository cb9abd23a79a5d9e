// The SMS family: initialisation, service centre, storage state, sending,
// settings, and the computer-side store and filter hooks.
#include <cstdio>
#include <cstring>

#include "CSmsUtility.h"

namespace {

// A send item's number as a terminated string (the record holds 24 bytes).
std::string NumberOf(const TSmsSendItem& item)
{
    // strnlen stops at the field's 24 bytes, so a number that fills the field with no terminator
    // is not read past its end.
    return std::string(item.number, strnlen(item.number, sizeof item.number));
}

// Writes each octet as two upper-case digits, high nibble first, behind the service-centre octet:
// octets 0x11 0x0A give "00110A". That leading "00" is not part of tpdu.length, and the length
// given in AT+CMGS and AT+CMGW must leave it out too.
std::string TpduHex(const TProtocalTpduData& tpdu)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "00"; // no service-centre address: the modem uses its own
    for (int i = 0; i < tpdu.length; ++i) {
        out += kHex[tpdu.octets[i] >> 4];
        out += kHex[tpdu.octets[i] & 0x0F];
    }
    return out;
}

} // namespace

// --- Private exchanges -----------------------------------------------------------------

int CSmsUtility::SetNewMessageIndications(int mode, int mt, int bm, int ds, int bfr)
{
    std::string command;
    FormatCommand(command, "AT+CNMI=%d,%d,%d,%d,%d\r", mode, mt, bm, ds, bfr);
    return OkExchange(command.c_str(), nullptr, 1000, {"OK", "+CMS ERROR", "ERROR"});
}

int CSmsUtility::DisableCellBroadcast()
{
    return OkExchange("AT+CSCB=1\r", nullptr, 10000, {"OK", "ERROR", "+CMS ERROR"});
}

// Keeps the link to the network open between sends, which suits the back-to-back parts that
// SMSSend puts out for a long text.
int CSmsUtility::SetMoreMessageToSend()
{
    return OkExchange("AT+CMMS=2\r", nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
}

// Takes "0" for PDU mode or "1" for text mode; anything else, null included, gives 1 without an
// exchange.
int CSmsUtility::SetMessageFormat(const char* format)
{
    if (format == nullptr || (std::strcmp(format, "0") != 0 && std::strcmp(format, "1") != 0))
        return 1;
    std::string command;
    FormatCommand(command, "AT+CMGF=%s\r", format);
    return OkExchange(command.c_str(), nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
}

// Codes 3 and 6 stand for families whose name is built from a number: codePage 850 gives
// "PCCP850", part 1 gives "8859-1". The other codes take their name from the table and ignore both
// numbers; a code with no row there gives 1 before anything is sent.
int CSmsUtility::SelectTeCharacterSet(int code, int codePage, int part)
{
    std::string name;
    if (code == 3) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "PCCP%03d", codePage);
        name = buf;
    } else if (code == 6) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "8859-%d", part);
        name = buf;
    } else {
        for (const auto& row : v_tSmsTeCharSetMapTable) {
            if (row.code == code)
                name = row.name;
        }
        if (name.empty())
            return 1;
    }
    std::string command;
    if (!FormatCommand(command, "AT+CSCS=\"%s\"\r", name.c_str()))
        return 1;
    return OkExchange(command.c_str(), nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
}

// Two exchanges: the first sets the address, the second asks the modem to save its service
// settings. A failure of the second is returned although the new address is already in force, so a
// non-zero result does not mean the old number is still set.
int CSmsUtility::SetServiceCenterAddress(const char* number, int type)
{
    std::string command;
    if (!FormatCommand(command, "AT+CSCA=\"%s\",%d\r", number, type))
        return 1;
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    // With the first reply gone, the "OK" tested below can only belong to AT+CSAS.
    answer.clear();
    rc = WriteComm(answer, "AT+CSAS\r", nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

// Parses the quoted number and the optional type after it from the +CSCA line. The number may come
// as plain text or as UCS2 hex, so the result does not depend on which of the two forms the modem
// answers in.
int CSmsUtility::GetServiceCenterAddress(TMsgAddress& out)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CSCA?\r", nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
    if (rc != 0)
        return rc;
    std::size_t at = answer.find("+CSCA: ");
    if (at == std::string::npos)
        return 1;
    std::string_view rest = std::string_view(answer).substr(at + 7);
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '"')
        return 1;
    std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos)
        return 1;
    std::string_view quoted = rest.substr(1, close - 1);
    // The zeroes also terminate digits: at most 21 characters are copied into its 24 bytes at the
    // end.
    std::memset(&out, 0, sizeof out);
    // An empty pair of quotes means that no service centre is set. That is a success with empty
    // digits, not an error.
    if (quoted.empty()) {
        out.type = 129;
        return 0;
    }
    // 87 characters hold at most 21 whole groups of four, which matches the limit of 21 characters
    // tested further down.
    if (quoted.size() > 87)
        return 1;
    std::string number;
    // A leading "00" is taken as the high octet of a UCS2 character in hex. Each group of four
    // digits gives one character from its low octet, so "002B00340039" becomes "+49"; the high two
    // digits only have to be valid hex.
    if (quoted.substr(0, 2) == "00") {
        for (std::size_t i = 0; i + 4 <= quoted.size(); i += 4) {
            int h = HexCharToInt(quoted[i + 2]);
            int l = HexCharToInt(quoted[i + 3]);
            if (h < 0 || l < 0 || HexCharToInt(quoted[i]) < 0 || HexCharToInt(quoted[i + 1]) < 0)
                return 1;
            number += static_cast<char>((h << 4) | l);
        }
    } else {
        number.assign(quoted);
    }
    // An address holds at most 21 characters.
    if (number.size() > 21)
        return 1;
    // What follows the closing quote is normally a comma and the type, as in ",145". If it is
    // absent or not a number, type stays 0 and is then derived from the number: 145 with a leading
    // "+", otherwise 129.
    std::string_view after = rest.substr(close + 1);
    int type = 0;
    if (after.size() > 1 && after[0] == ',') {
        std::string field(after.substr(1));
        char* end = nullptr;
        long v = std::strtol(field.c_str(), &end, 10);
        if (end != field.c_str())
            type = static_cast<int>(v);
    }
    if (type == 0)
        type = number[0] == '+' ? 145 : 129;
    out.type = type;
    std::memcpy(out.digits, number.data(), number.size());
    return 0;
}

// The counts come from the reply to selecting a memory, so "+CPMS: 3,25" gives used 3 and total
// 25. The query therefore has a side effect: the memory asked about becomes the one for reading
// and deleting, and a caller that needs another must select it again.
int CSmsUtility::GetStorageInfo(int memory, int& used, int& total)
{
    std::string command;
    if (!FormatCommand(command, "AT+CPMS=\"%s\"\r", SmsMemoryName(memory)))
        return 1;
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, 1000, {"OK", "+CMS ERROR", "ERROR"});
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    AtResultIter it(answer);
    if (!it.next("+CPMS: ") || !it.nextNumber(used) || !it.nextNumber(total))
        return 1;
    return 0;
}

// A send takes two steps: the command with the TPDU length in octets, then, once the modem shows
// ">", the hex body. Returns 0, the failure code of the exchange, 1 for a refusal, or -500, which
// SMSSend turns into a retry.
int CSmsUtility::SendMessageInPduMode(const TProtocalTpduData& tpdu)
{
    std::string command;
    FormatCommand(command, "AT+CMGS=%d\r", tpdu.length);
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, 2000, {">", "+CMS ERROR", "ERROR"});
    if (rc != 0 || !AtContains(answer, ">")) {
        // The modem may have opened its prompt late and be waiting for a body; without leaving it,
        // the next command could be swallowed as message text.
        LeavePrompt();
        return rc != 0 ? rc : 1;
    }
    // The 0x1A octet (Ctrl-Z) ends the body and starts the sending. The long time-out covers the
    // wait for the network.
    rc = SendPromptBody(TpduHex(tpdu) + "\x1a", "+CMGS: ", 60000, answer);
    // The answer is searched only when the result is 1, so an exchange that failed with another
    // code keeps that code and is not repeated.
    if (rc == 1 && AtContains(answer, "+CMS ERROR: 500"))
        return -500; // unknown error: worth one more attempt
    return rc;
}

// Follows the same prompt sequence as SendMessageInPduMode, but the modem stores the message and
// its reply names the place. index is the only handle for reading or deleting the stored part, so
// a reply without it counts as a failure.
int CSmsUtility::WriteMessageInPduMode(const TProtocalTpduData& tpdu, int status, int& index)
{
    std::string command;
    FormatCommand(command, "AT+CMGW=%d,%d\r", tpdu.length, status);
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, 2000, {">", "+CMS ERROR", "ERROR"});
    if (rc != 0 || !AtContains(answer, ">")) {
        LeavePrompt();
        return rc != 0 ? rc : 1;
    }
    rc = SendPromptBody(TpduHex(tpdu) + "\x1a", "+CMGW: ", 60000, answer);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    if (!it.next("+CMGW: ") || !it.nextNumber(index))
        return 1;
    return 0;
}

// --- Operations ------------------------------------------------------------------------------

int CSmsUtility::SMSInit()
{
    // Each step runs only if the one before gave 0, and the first failure is returned. The values
    // 1 and 2 have new messages and status reports stored and announced by their index. PDU mode
    // comes last.
    int rc = SetNewMessageIndications(2, 1, 0, 2, 0);
    if (rc == 0)
        rc = DisableCellBroadcast();
    if (rc == 0)
        rc = SetMoreMessageToSend();
    if (rc == 0)
        rc = SetMessageFormat("0");
    return rc;
}

// Tries the number as UCS2 hex first and as plain text second. For "+491" the sign becomes type
// 145 and the digits go out as "003400390031", or as "491" on the second try.
int CSmsUtility::SMSSetServiceCentre(const TSmsAddress& address)
{
    std::string text(address, strnlen(address, sizeof(TSmsAddress)));
    // The number goes inside a quoted command field.
    if (!AtIsSmsNumber(text.c_str()))
        return 1;
    int type = 129;
    if (text[0] == '+') {
        type = 145;
        text.erase(0, 1);
    }
    // Runs only after the modem has taken the number, so m_serviceCentre is not changed by a
    // failed attempt.
    auto remember = [&] {
        std::memset(&m_serviceCentre, 0, sizeof m_serviceCentre);
        m_serviceCentre.type = type;
        std::memcpy(m_serviceCentre.digits, text.data(), text.size());
    };
    int rc = SelectTeCharacterSet(5);
    if (rc == 0) {
        std::string hex;
        char group[8];
        for (char c : text) {
            std::snprintf(group, sizeof group, "00%02X", static_cast<unsigned char>(c));
            hex += group;
        }
        rc = SetServiceCenterAddress(hex.c_str(), type);
    }
    // Only 1, an exchange that was answered but not accepted, leads to the plain form. Other
    // failures, such as a time-out, would most likely repeat and are returned at once.
    if (rc == 1) {
        rc = SelectTeCharacterSet(0);
        if (rc == 0)
            rc = SetServiceCenterAddress(text.c_str(), type);
    }
    if (rc == 0)
        remember();
    return rc;
}

int CSmsUtility::SMSGetServiceCentre(TSmsAddress& address)
{
    int rc = SelectTeCharacterSet(5);
    if (rc != 0)
        return rc;
    TMsgAddress read;
    rc = GetServiceCenterAddress(read);
    if (rc != 0)
        return rc;
    // The cached address follows what the modem reports, and a failed read leaves both it and the
    // caller's buffer unchanged.
    m_serviceCentre = read;
    TMsgAddressToTSmsAddress(read, address, sizeof(TSmsAddress));
    return 0;
}

// Since each query selects its memory, the SIM is left selected for reading and deleting after a
// success. If the SIM query fails, the ME counts in state are already filled in.
int CSmsUtility::SMSGetStorageState(TSmsStorageState& state)
{
    int rc = GetStorageInfo(SMS_MEM_ME, state.meUsed, state.meTotal);
    if (rc != 0)
        return rc;
    return GetStorageInfo(SMS_MEM_SM, state.simUsed, state.simTotal);
}

// Checks the number and splits the text before touching the modem, then makes sure of PDU mode and
// sends the parts in order. The first part that fails ends the loop; parts sent before it cannot
// be recalled, so a non-zero result may follow a partly sent message.
int CSmsUtility::SMSSend(const TSmsSendItem& item)
{
    if (!AtIsSmsNumber(NumberOf(item).c_str()))
        return 1;
    std::list<TTpduSubmit> parts;
    int encoding = 0;
    int rc = PacketMsg(item, parts, encoding);
    if (rc != 0)
        return rc;
    int format = 0;
    rc = GetMessageFormat(format);
    if (rc != 0)
        return rc;
    if (format != 0 && (rc = SetMessageFormat("0")) != 0)
        return rc;
    for (const auto& part : parts) {
        TProtocalTpduData tpdu;
        if (EncodeTpduSubmit(part, tpdu) != 0)
            return 1;
        rc = SendMessageInPduMode(tpdu);
        // One repeat for each part. A second -500 is turned into 1, so this internal code does not
        // reach the caller.
        if (rc == -500)
            rc = SendMessageInPduMode(tpdu);
        if (rc == -500)
            rc = 1;
        if (rc != 0)
            return rc;
    }
    return 0;
}

int CSmsUtility::SMSSetValidPeriod(const TSmsValidPeriod& period)
{
    // The settings here and in the next two methods are only remembered; no exchange with the
    // modem takes place.
    m_validPeriod = period;
    return 0;
}

int CSmsUtility::SMSEnableStatusReport(int enable)
{
    m_statusReport = enable;
    return 0;
}

int CSmsUtility::SMSSetLatinSupport(int enable)
{
    m_latinSupport = enable;
    return 0;
}

int CSmsUtility::SMSSetPreferredStorage(int storage)
{
    int r = 0, w = 0, x = 0;
    int rc = GetPreferredMessageStorage(r, w, x);
    // The preference is kept even if the modem could not be read, because
    // MoveSMSFromMEToPreferredStorage goes by this field and not by the modem's setting.
    m_preferredStorage = storage;
    if (rc != 0)
        return rc;
    // New messages arrive in ME unless the SIM is preferred and no computer store is registered.
    // With a store registered they land in ME first and are moved on from there, which allows a
    // fallback when the SIM takes no copy. Registration does not revisit this choice, so it should
    // come before this call.
    int wanted = SMS_MEM_ME;
    if (storage == SMS_STORE_SIM)
        wanted = m_pcRegistered ? SMS_MEM_ME : SMS_MEM_SM;
    // Only the receive memory may change; the read and write memories are passed back as they were
    // read.
    if (x != wanted)
        return SetPreferredMessageStorage(r, w, wanted);
    return 0;
}

int CSmsUtility::SMSGetPreferredStorage(int& storage)
{
    int r, w, x;
    int rc = GetPreferredMessageStorage(r, w, x);
    if (rc != 0)
        return rc;
    // Reports the modem's receive memory, not m_preferredStorage. A preference for the computer
    // store therefore reads as ME, and any memory other than ME reads as SIM.
    storage = x == SMS_MEM_ME ? SMS_STORE_ME : SMS_STORE_SIM;
    return 0;
}

// On success the item is rewritten to describe its new place: the callback's reference becomes its
// index and its status becomes 0, received and unread. On failure the item is unchanged.
int CSmsUtility::SaveToComputerStore(TMessageListItem& item)
{
    if (m_pcSave == nullptr)
        return 1;
    int reference = 0;
    int rc = m_pcSave(m_pcContext, m_imsi.c_str(), item.item.pduText.c_str(), item.item.tpduLength, reference, true);
    if (rc != 0)
        return rc;
    item.storage = SMS_STORE_PC;
    item.item.index = reference;
    item.item.status = 0;
    return 0;
}

// Copies first and deletes afterwards, so a failure on the way leaves the message in ME. A result
// of 1 is also given when ME itself is preferred and there is nothing to move.
int CSmsUtility::MoveSMSFromMEToPreferredStorage(TMessageListItem& item)
{
    if (m_preferredStorage == SMS_STORE_ME)
        return 1;
    const int meIndex = item.item.index;
    // The work is done on a copy, so the caller's item still describes the ME message if the move
    // fails. The ME index is kept apart because the save replaces the one in the copy.
    TMessageListItem copy = item;
    int rc;
    if (m_preferredStorage == SMS_STORE_PC) {
        rc = SaveToComputerStore(copy);
    } else {
        rc = CopySMSToSIM(copy.item, true);
        if (rc == 0)
            copy.storage = SMS_STORE_SIM;
        else if (rc == 1)
            rc = SaveToComputerStore(copy);
    }
    if (rc != 0)
        return rc;
    // The message already exists at its new place, so a failed delete is only logged and the move
    // still counts as done.
    if (SetMemoryOfReadAndDeleted(SMS_MEM_ME) != 0 || DeletePacket(meIndex) != 0)
        std::fprintf(stderr, "sms: moved message left a copy in ME at %d\n", meIndex);
    item = copy;
    return 0;
}

int CSmsUtility::SMSWriteSubmitSMS(const TSmsSendItem& item, int storage, bool sent, TSmsListItem& out)
{
    if (!AtIsSmsNumber(NumberOf(item).c_str()))
        return 1;
    std::list<TTpduSubmit> parts;
    int encoding = 0;
    int rc = PacketMsg(item, parts, encoding);
    if (rc != 0)
        return rc;
    if (storage == SMS_STORE_SIM) {
        int used = 0, total = 0;
        rc = GetStorageInfo(SMS_MEM_SM, used, total);
        if (rc != 0)
            return rc;
        // Checked before the first write, so a message that cannot fit leaves nothing behind. With
        // 28 of 30 places used, three parts give 30 - 28 = 2, which is less than 3, and the result
        // is 4.
        if (total - used < static_cast<int>(parts.size()))
            return 4;
    }
    int format = 0;
    rc = GetMessageFormat(format);
    if (rc != 0)
        return rc;
    if (format != 0)
        return 0;
    if (storage != SMS_STORE_SIM && storage != SMS_STORE_ME)
        return 3;
    const int memory = storage == SMS_STORE_SIM ? SMS_MEM_SM : SMS_MEM_ME;
    rc = SetMemoryOfWrite(memory);
    if (rc != 0)
        return rc;

    std::vector<int> written;
    for (const auto& part : parts) {
        TProtocalTpduData tpdu;
        if (EncodeTpduSubmit(part, tpdu) != 0) {
            // The parts already stored are useless without the rest, so they are deleted again.
            // That needs the same memory selected for deleting, a separate setting from the write
            // memory.
            if (!written.empty() && SetMemoryOfReadAndDeleted(memory) == 0) {
                for (int index : written)
                    DeletePacket(index);
            }
            return 1;
        }
        int index = 0;
        // Status 3 stores the part as sent, 2 as not yet sent. A result of 1 is tried once more.
        rc = WriteMessageInPduMode(tpdu, sent ? 3 : 2, index);
        if (rc == 1)
            rc = WriteMessageInPduMode(tpdu, sent ? 3 : 2, index);
        if (rc != 0)
            return rc;
        written.push_back(index);
    }
    // The parts are read back so that the table holds what the modem stored. The first goes in
    // with -1, and the id it yields is passed with the following parts to gather them in one
    // entry.
    int listId = -1;
    for (int index : written) {
        TMessageListItem stored;
        if (ReadMessageItem(memory, index, stored) != 0)
            continue;
        int id = listId;
        if (AddItemIntoListTable(stored, listId, id) == 0)
            listId = id;
    }
    if (CMsgListTableItem* entry = FindItem(m_messageTable, listId))
        MergePackets(*entry, out);
    return 0;
}

// Copies every part to the target, enters the copies in the table as a new message, fills out from
// it, and only then deletes the original. A move to the computer store reads the parts from the
// modem; a move to the SIM takes them from the computer store's records.
int CSmsUtility::SMSMove(int listId, int target, TSmsListItem& out)
{
    CMsgListTableItem* entry = FindItem(m_messageTable, listId);
    if (entry == nullptr)
        return 1;
    if (target != SMS_STORE_SIM && target != SMS_STORE_PC)
        return 3;
    int rc;
    if (target == SMS_STORE_SIM) {
        int used = 0, total = 0;
        rc = GetStorageInfo(SMS_MEM_SM, used, total);
        if (rc != 0)
            return rc;
        if (total - used < static_cast<int>(entry->packets.size()))
            return 4;
    }
    std::list<TMessageListItem> moved;
    if (target == SMS_STORE_PC) {
        for (const auto& part : entry->packets) {
            TMessageListItem read;
            rc = ReadMessageItem(entry->storage == SMS_STORE_SIM ? SMS_MEM_SM : SMS_MEM_ME, part.index, read);
            if (rc != 0) {
                // A part that cannot be read undoes the copies made so far, leaving the original
                // as the only one.
                for (const auto& done : moved)
                    DeleteStored(SMS_STORE_PC, done.item.index);
                return rc;
            }
            if (SaveToComputerStore(read) != 0)
                continue;
            moved.push_back(read);
        }
    } else {
        std::list<TSMSRecordInPC> records;
        if (m_pcList == nullptr || (rc = m_pcList(m_pcContext, m_imsi.c_str(), records)) != 0)
            return m_pcList == nullptr ? 1 : rc;
        // Each part is found by its reference, which the table keeps as the packet's index. A part
        // with no record, or with a PDU that does not decode, leaves rc at 1 and takes the same
        // way out as a failed copy.
        for (const auto& part : entry->packets) {
            const TSMSRecordInPC* record = nullptr;
            for (const auto& r : records) {
                if (r.nRef == part.index)
                    record = &r;
            }
            TMessageListItem copy{};
            copy.storage = SMS_STORE_PC;
            rc = 1;
            if (record != nullptr) {
                std::string pdu = record->strPdu;
                if (DecodePduData(pdu.c_str(), record->nPduLen, copy.item.pdu) == 0) {
                    copy.item.pduText = pdu;
                    copy.item.tpduLength = record->nPduLen;
                    rc = CopySMSToSIM(copy.item, entry->tag != 1);
                }
            }
            if (rc != 0) {
                for (const auto& done : moved)
                    DeleteStored(SMS_STORE_SIM, done.item.index);
                return rc;
            }
            copy.storage = SMS_STORE_SIM;
            moved.push_back(copy);
        }
    }
    // The original may be deleted only when every one of its parts has a copy.
    if (moved.size() != entry->packets.size())
        return 1;
    int newId = -1;
    for (const auto& part : moved) {
        int id = newId;
        if (AddItemIntoListTable(part, newId, id) == 0)
            newId = id;
    }
    if (CMsgListTableItem* fresh = FindItem(m_messageTable, newId))
        MergePackets(*fresh, out);
    // The result is that of the delete, so a non-zero value here can come with a finished copy
    // already in the table and in out.
    return Delete(listId);
}

int CSmsUtility::SMSRegisterPCCallback(void* context, SmsPCListCallback list, SmsPCSaveCallback save,
                                       SmsPCDeleteCallback del, int first, int second, SmsPCMarkCallback mark)
{
    // The context is kept as a bare pointer and handed to the callbacks later, so it must stay
    // valid as long as they can be called.
    m_pcContext = context;
    m_pcList = list;
    m_pcSave = save;
    m_pcDelete = del;
    m_pcFirst = first;
    m_pcSecond = second;
    m_pcMark = mark;
    m_pcRegistered = true;
    // A new registration may bring a different store, so what was read from the previous one no
    // longer counts as read.
    m_pcStoreRead = false;
    return 0;
}

int CSmsUtility::SMSSetIMSI(const char* imsi)
{
    // Null is stored as an empty string, since the text is passed on to the list and save
    // callbacks as the key to their records.
    m_imsi = imsi != nullptr ? imsi : "";
    return 0;
}

int CSmsUtility::SMSRegisterSMSFilter(SmsFilterCallback filter, SmsFilterReportCallback report, void* filterContext,
                                      void* reportContext)
{
    m_filter = filter;
    m_filterReport = report;
    m_filterContext = filterContext;
    m_filterReportContext = reportContext;
    return 0;
}

// Rebuilds the message table from the computer store alone and returns it merged, one item for
// each message. The old entries go first, so list ids obtained earlier should not be used
// afterwards. If the store cannot be listed, the list and both tables stay empty.
int CSmsUtility::SMSGetIncomingSMSInPC(std::list<TSmsListItem>& list)
{
    list.clear();
    m_pcStoreRead = false;
    m_messageTable.clear();
    m_sideTable.clear();
    std::list<TMessageListItem> listed;
    int rc = ListComputerStore(listed);
    if (rc != 0)
        return rc;
    // Built after the tables are cleared, because it holds pointers to table items. One index
    // serves the whole loop, which spares a new pass over the table for each record.
    TableIndex index(m_messageTable);
    for (auto& item : listed) {
        bool added, moved, replaced;
        int id;
        AddMsgItemToListTable(item, false, added, id, moved, replaced, &index);
    }
    // Set only once all the records have been gone through; the early return above leaves it
    // false.
    m_pcStoreRead = true;
    for (const auto& item : m_messageTable) {
        TSmsListItem out{};
        MergePackets(item, out);
        list.push_back(std::move(out));
    }
    return 0;
}
