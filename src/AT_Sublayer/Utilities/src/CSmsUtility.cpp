// The SMS family: storage exchanges, the message table, listing, receiving,
// marking and deleting.
#include "CSmsUtility.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

// Builds and maintains a table of SMS messages from the SIM, the modem's own memory and an
// optional computer store reached through callbacks. GetList runs InitList, which lists the
// storages, drops superseded and doubled entries, writes unread messages back as unread and files
// the rest in m_messageTable. Receive takes one modem notification, fetches or decodes its message
// and files it through the same AddMsgItemToListTable; it refuses to work until InitList has set
// m_listLoaded. Reads and deletes go to whichever memory AT+CPMS last selected, so
// SetMemoryOfReadAndDeleted has to come before them. Messages already deleted from the modem wait
// in m_sideTable, and m_pendingUnread carries unread marks over a listing that was cut off.
const TSmsMemStorageMapItem v_SmsMemStorageMapTable[9] = {
    {SMS_MEM_BM, "BM"}, {SMS_MEM_ME, "ME"}, {SMS_MEM_MT, "MT"},     {SMS_MEM_SM, "SM"},     {SMS_MEM_TA, "TA"},
    {SMS_MEM_SR, "SR"}, {SMS_MEM_SM_P, "SM_P"}, {SMS_MEM_ME_P, "ME_P"}, {SMS_MEM_UNKNOWN, ""},
};

// An unlisted code gives "" and not null, so callers can test the first character or pass the
// result to a %s format.
const char* SmsMemoryName(int code)
{
    for (const auto& row : v_SmsMemStorageMapTable) {
        if (row.code == code)
            return row.name;
    }
    return "";
}

// The match is exact and case-sensitive: "SM" gives SMS_MEM_SM, while "sm" gives SMS_MEM_UNKNOWN.
int SmsMemoryCode(const std::string& name)
{
    if (name.empty())
        return SMS_MEM_UNKNOWN;
    for (const auto& row : v_SmsMemStorageMapTable) {
        if (name == row.name)
            return row.code;
    }
    return SMS_MEM_UNKNOWN;
}

namespace {

constexpr int kStorageTimeout = 3000;
constexpr int kDeleteTimeout = 5000;
// Far longer than the other waits, because one AT+CMGL answer carries the whole content of a
// memory.
constexpr int kListTimeout = 30000;

// Everything but the SIM maps to ME, the computer store included, so callers check that the
// storage is SIM or ME first.
int MemoryOfStorage(int storage) { return storage == SMS_STORE_SIM ? SMS_MEM_SM : SMS_MEM_ME; }

void Trace(const char* what, int storage, int index)
{
    std::fprintf(stderr, "sms: %s (storage %d, index %d)\n", what, storage, index);
}

// Lines of an answer without their CR LF.
std::vector<std::string_view> Lines(std::string_view text)
{
    // The views point into text, so the answer must stay alive and unchanged while the lines are
    // in use.
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        // Blank runs are skipped, so the CR LF pair and empty lines add nothing: "A\r\n\r\nB"
        // gives "A" and "B".
        if (end > pos)
            out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Accepts unsigned decimal digits with blanks around them; a sign or other character fails, and
// value is written only on success.
bool ParseInt(std::string_view s, int& value)
{
    s = Trim(s);
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (s.empty() || s.size() > 9)
        return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// "+CMGL: <index>,<stat>,[<alpha>],<length>" and "+CMGR: <stat>,[<alpha>],<length>":
// the first numbers and the length (the last field).
bool ParseHeader(std::string_view header, int leading, int* first, int* second, int& length)
{
    // The length is searched from the end because the optional name in the middle may itself
    // contain commas. "3,1,,24" with leading 2 gives first 3, second 1 and length 24; "1,,24" with
    // leading 1 gives first 1 and length 24, and second may then be null. Outputs may be partly
    // set when the result is false.
    std::size_t lastComma = header.rfind(',');
    if (lastComma == std::string_view::npos || !ParseInt(header.substr(lastComma + 1), length))
        return false;
    std::size_t c1 = header.find(',');
    if (!ParseInt(header.substr(0, c1), *first))
        return false;
    if (leading == 2) {
        std::size_t c2 = header.find(',', c1 + 1);
        if (c2 == std::string_view::npos || !ParseInt(header.substr(c1 + 1, c2 - c1 - 1), *second))
            return false;
    }
    return true;
}

// Decodes one stored PDU and keeps exactly the hex text that was decoded.
bool DecodeStored(std::string_view pduLine, int length, TMessageListBaseItem& out)
{
    // The first two characters are read as an octet further down, so the decoding has to succeed
    // first.
    std::string pdu(Trim(pduLine));
    if (CSmsUtility::DecodePduData(pdu.c_str(), length, out.pdu) != 0)
        return false;
    // The first octet counts the service-centre octets that follow it, and length counts the TPDU
    // octets after those. With 7 and 24 the text kept is 2 + 14 + 48 = 64 characters; trailing
    // characters are cut, which lets DropDuplicateCopies compare texts and CopySMSToMemory send
    // them back unchanged.
    int sca = (CSmsUtility::HexCharToInt(pdu[0]) << 4) | CSmsUtility::HexCharToInt(pdu[1]);
    std::size_t chars = 2 + 2 * static_cast<std::size_t>(sca) + 2 * static_cast<std::size_t>(length);
    out.pduText = pdu.substr(0, chars);
    out.tpduLength = length;
    return true;
}

bool EarlierThan(const TSmsDateTime& a, const TSmsDateTime& b)
{
    // The key only orders dates and does not measure time between them. Month is weighted by 13
    // and day by 32, each more than its largest value, so 31 January (1 * 32 + 31 = 63) stays
    // below 1 February (2 * 32 + 1 = 65). With four-digit years the product exceeds 32 bits, hence
    // long long.
    auto key = [](const TSmsDateTime& d) {
        return ((((static_cast<long long>(d.year) * 13 + d.month) * 32 + d.day) * 24 + d.hour) * 60 + d.minute) * 60 +
               d.second;
    };
    return key(a) < key(b);
}

int ClassOf(const TTpduData& t)
{
    switch (t.type) {
    case TPDU_DELIVER: return CSmsUtility::DecodeDcsClass(t.deliver.dataCodingScheme);
    case TPDU_SUBMIT: return CSmsUtility::DecodeDcsClass(t.submit.dataCodingScheme);
    case TPDU_STATUS_REPORT: return CSmsUtility::DecodeDcsClass(t.statusReport.dataCodingScheme);
    // 4 lies outside the message classes 0 to 3, so an unknown type is not mistaken for a class 0
    // message.
    default: return 4;
    }
}

// Restricted to received messages: an 8-bit message of the SUBMIT type stays in the table, while a
// DELIVER one is removed by AddMsgItemToListTable.
bool IsEightBitDeliver(const TTpduData& t)
{
    return t.type == TPDU_DELIVER &&
           CSmsUtility::DecodeDcsAlphabet(t.deliver.dataCodingScheme) == SMS_ALPHABET_8BIT;
}

} // namespace

// --- Storage exchanges ------------------------------------------------------------------

int CSmsUtility::OkExchange(const char* command, const char* prefix, int timeoutMs,
                            std::initializer_list<const char*> finals)
{
    // A failed exchange passes its own code up; an exchange that completed without "OK" in the
    // answer gives 1.
    std::string answer;
    int rc = WriteComm(answer, command, prefix, timeoutMs, finals);
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

// Gives AT+CPMS its first parameter alone, the memory that listing, reading and deleting work on.
// Message indexes mean nothing without it, since SIM and ME number their messages separately.
int CSmsUtility::SetMemoryOfReadAndDeleted(int memory)
{
    const char* name = SmsMemoryName(memory);
    std::string command;
    if (*name == '\0' || !FormatCommand(command, "AT+CPMS=\"%s\"\r", name))
        return 1;
    std::string answer;
    // A failed exchange of whatever code becomes 2, which IsCutOff recognises, while an answer
    // without "OK" gives 1. Callers use that difference to decide between giving up and carrying
    // on.
    if (WriteComm(answer, command.c_str(), "+CPMS: ", kStorageTimeout, {"OK", "ERROR", "+CME ERROR"}) != 0)
        return 2;
    return AtContains(answer, "OK") ? 0 : 1;
}

// The three outputs are written together at the end, so a failure part way leaves the caller's
// values as they were.
int CSmsUtility::GetPreferredMessageStorage(int& readMemory, int& writeMemory, int& receiveMemory)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CPMS?\r", "+CPMS", kStorageTimeout, {"OK", "+CMS ERROR", "ERROR"});
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    std::size_t at = answer.find("+CPMS: ");
    if (at == std::string::npos)
        return 1;
    // Seven is the length of "+CPMS: "; the text is then limited to that one line.
    std::string_view text = std::string_view(answer).substr(at + 7);
    text = text.substr(0, text.find_first_of("\r\n"));
    // For "SM",3,20,"SM",3,20,"ME",0,50 the codes become SM, SM and ME. The counts are checked for
    // form but not kept.
    int codes[3];
    std::size_t pos = 0;
    for (int& code : codes) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == ','))
            ++pos;
        if (pos >= text.size() || text[pos] != '"')
            return 1;
        std::size_t close = text.find('"', pos + 1);
        if (close == std::string_view::npos)
            return 1;
        code = SmsMemoryCode(std::string(text.substr(pos + 1, close - pos - 1)));
        // A memory without a code cannot be named again, and SetMemoryOfWrite has to send back the
        // names it read, so the whole answer is refused.
        if (code == SMS_MEM_UNKNOWN)
            return 1;
        pos = close + 1;
        // ",used,total"
        for (int field = 0; field < 2; ++field) {
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
            if (pos >= text.size() || text[pos] != ',')
                return 1;
            ++pos;
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
            std::size_t start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                ++pos;
            // Both counts need at least one digit; an empty field as in "SM",,20 fails here.
            if (pos == start)
                return 1;
        }
    }
    readMemory = codes[0];
    writeMemory = codes[1];
    receiveMemory = codes[2];
    return 0;
}

// The names go out in the fixed order read, write, receive. As in SetMemoryOfReadAndDeleted, 2
// means the exchange failed and 1 that the answer had no "OK".
int CSmsUtility::SetPreferredMessageStorage(int readMemory, int writeMemory, int receiveMemory)
{
    std::string command;
    if (!FormatCommand(command, "AT+CPMS=\"%s\",\"%s\",\"%s\"\r", SmsMemoryName(readMemory),
                       SmsMemoryName(writeMemory), SmsMemoryName(receiveMemory)))
        return 1;
    std::string answer;
    if (WriteComm(answer, command.c_str(), "+CPMS", kStorageTimeout, {"OK", "+CMS ERROR", "ERROR"}) != 0)
        return 2;
    return AtContains(answer, "OK") ? 0 : 1;
}

// The parameters of AT+CPMS are positional, so the write memory cannot be set alone. The current
// three are read first and the other two sent back, which keeps a read memory chosen earlier in
// force.
int CSmsUtility::SetMemoryOfWrite(int memory)
{
    int r, w, x;
    int rc = GetPreferredMessageStorage(r, w, x);
    if (rc != 0)
        return rc;
    return SetPreferredMessageStorage(r, memory, x);
}

// Deletes from the memory currently selected for reading and deleting, so
// SetMemoryOfReadAndDeleted must have succeeded before; otherwise the index could hit a message in
// another memory.
int CSmsUtility::DeletePacket(int index)
{
    std::string command;
    if (!FormatCommand(command, "AT+CMGD=%d\r", index))
        return 1;
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, kDeleteTimeout, {"OK", "+CMS ERROR", "ERROR"});
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

// Sends ESC, which abandons the message prompt. Without it a modem still waiting for text would
// take the next command as part of the message. The result is ignored because callers already have
// a failure to report.
void CSmsUtility::LeavePrompt()
{
    std::string answer;
    WriteComm(answer, "\x1b", nullptr, 1000, {"OK"});
}

// The body must bring its own Ctrl-Z, which ends the prompt. Success is judged by the prefix in
// the answer, since the result line is what proves the message was stored.
int CSmsUtility::SendPromptBody(const std::string& body, const char* prefix, int timeoutMs, std::string& answer)
{
    answer.clear();
    int rc = WriteComm(answer, body.c_str(), prefix, timeoutMs, {"OK", "+CMS ERROR", "ERROR"});
    // After a time-out or a refusal it is unknown whether the modem still waits for text, so the
    // prompt is left in both cases.
    if (rc != 0 || !AtContains(answer, prefix)) {
        LeavePrompt();
        return rc != 0 ? rc : 1;
    }
    return 0;
}

int CSmsUtility::CopySMSToMemory(int memory, TMessageListBaseItem& item, bool unread)
{
    // A copy written to the wrong memory would be deleted from the right one.
    int rc = SetMemoryOfWrite(memory);
    if (rc != 0)
        return rc;
    // The text is typed into the modem's prompt, where a stray Ctrl-Z would end the message early
    // and ESC would cancel it. Requiring hex digits rules out both.
    for (char c : item.pduText) {
        if (HexCharToInt(c) < 0)
            return 1;
    }
    // In AT+CMGW status 0 is received unread and 1 received read; the codes for sent and unsent
    // messages are not produced here.
    int status = unread ? 0 : 1;
    std::string command;
    // The announced length covers the TPDU octets alone, although the body sent afterwards also
    // holds the service-centre part.
    if (!FormatCommand(command, "AT+CMGW=%d,%d\r", item.tpduLength, status))
        return 1;
    std::string answer;
    // The body may follow only after the ">" prompt; sent earlier, it would be read as a command.
    rc = WriteComm(answer, command.c_str(), nullptr, 2000, {">", "+CMS ERROR", "ERROR"});
    if (rc != 0 || !AtContains(answer, ">")) {
        LeavePrompt();
        return rc != 0 ? rc : 1;
    }
    rc = SendPromptBody(item.pduText + "\x1a", "+CMGW: ", 10000, answer);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    int index = 0;
    if (!it.next("+CMGW: ") || !it.nextNumber(index))
        return 1;
    // The modem picks the new index itself. The item takes it over only now, so until the copy is
    // confirmed it still describes the original.
    item.index = index;
    item.status = status;
    return 0;
}

int CSmsUtility::CopySMSToSIM(TMessageListBaseItem& item, bool unread)
{
    return CopySMSToMemory(SMS_MEM_SM, item, unread);
}

int CSmsUtility::CopySMSToME(TMessageListBaseItem& item, bool unread)
{
    return CopySMSToMemory(SMS_MEM_ME, item, unread);
}

// Changes a status by writing a copy and then deleting the original, in that order so that the
// message exists at least once at every moment. On return item.index tells what happened: a new
// index means the copy stands, an unchanged one is still the original's. Callers rely on this even
// when the result is a failure.
int CSmsUtility::RewriteWithStatus(int storage, TMessageListBaseItem& item, int status)
{
    int memory = MemoryOfStorage(storage);
    int rc = SetMemoryOfReadAndDeleted(memory);
    if (rc != 0)
        return rc;
    // The work is done on a copy of the item, because the original's index is still needed for the
    // delete.
    TMessageListBaseItem copy = item;
    rc = CopySMSToMemory(memory, copy, status == 0);
    if (rc != 0) {
        Trace("rewrite failed, message kept as it is", storage, item.index);
        return rc;
    }
    // CopySMSToMemory changed the write memory but sent the read memory back as it was, so this
    // delete still reaches the memory selected above.
    int deleted = DeletePacket(item.index);
    if (deleted != 0)
        Trace("rewritten copy made, original not deleted", storage, item.index);
    item.index = copy.index;
    item.status = copy.status;
    // Cut off (time-out, cancel): the copy stands, but the caller must know
    // the modem may still hold the original beside it.
    return deleted == 2 || deleted == 30 ? deleted : 0;
}

// Tells a broken exchange from a modem that answered with a refusal. Callers stop on the first, as
// the modem's state is unknown, and mostly log the second and go on.
bool CSmsUtility::IsCutOff(int rc) { return rc == 2 || rc == 30; }

int CSmsUtility::DropDuplicateCopies(std::list<TMessageListItem>& listed)
{
    // A rewrite cut off between its copy and the delete of the original
    // leaves one message at two indexes: list it once, keep the unread copy
    // and delete the other. The copies are grouped in one pass; each group is
    // then settled in list order, as a walk over every pair would.
    using Entry = std::list<TMessageListItem>::iterator;
    // The key refers to the PDU text instead of copying it, so the entries must not change while
    // the map is in use.
    struct Key {
        int storage;
        int length;
        const std::string* pdu;
        bool operator==(const Key& o) const { return storage == o.storage && length == o.length && *pdu == *o.pdu; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const
        {
            // Storage and length are mixed in at different bit positions. Unequal keys may still
            // share a hash; the full comparison above decides.
            return std::hash<std::string>()(*k.pdu) ^ (std::size_t(k.storage) << 1) ^ (std::size_t(k.length) << 8);
        }
    };
    std::unordered_map<Key, std::size_t, KeyHash> groupOf;
    std::vector<std::vector<Entry>> groups;
    for (Entry it = listed.begin(); it != listed.end(); ++it) {
        // Other storages are left alone, so two equal records in the computer store both stay
        // listed.
        if (it->storage != SMS_STORE_SIM && it->storage != SMS_STORE_ME)
            continue;
        // A new key is given the number of the next group, which is created just below; a known
        // key returns the number stored earlier and the offered one is ignored.
        auto [at, fresh] = groupOf.try_emplace(Key{it->storage, it->item.tpduLength, &it->item.pduText}, groups.size());
        if (fresh)
            groups.emplace_back();
        groups[at->second].push_back(it);
    }
    groupOf.clear(); // its keys point into entries that the swaps below change
    for (const std::vector<Entry>& group : groups) {
        const Entry a = group.front();
        for (std::size_t i = 1; i < group.size(); ++i) {
            const Entry b = group[i];
            // The contents are exchanged, not the list positions. With a read copy at index 3 and
            // an unread one at index 9, the first entry then holds 9 and the modem is told to
            // delete 3. Both lie in the same storage, as that is part of the key.
            if (b->item.status == 0 && a->item.status != 0)
                std::swap(*a, *b);
            int rc = SetMemoryOfReadAndDeleted(MemoryOfStorage(b->storage));
            if (rc == 0)
                rc = DeletePacket(b->item.index);
            // The list is given up before the entry is erased, because it is not known whether the
            // modem still holds this copy.
            if (IsCutOff(rc))
                return rc;
            Trace("second copy of a message dropped", b->storage, b->item.index);
            // A refused delete also ends here, so the message is listed once either way. Erasing
            // from a std::list leaves the other iterators of the group valid.
            listed.erase(b);
        }
    }
    return 0;
}

int CSmsUtility::GetMessageFormat(int& format)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CMGF?\r", nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    int value = -1;
    // 0 is PDU mode and 1 text mode; other values count as an unreadable answer and leave format
    // unchanged.
    if (!it.next("+CMGF: ") || !it.nextNumber(value) || (value != 0 && value != 1))
        return 1;
    format = value;
    return 0;
}

// Removes one message by storage and index without touching the table, which the caller has to
// keep in step. The computer store returns the callback's own code, and a storage with no place to
// delete from gives 1.
int CSmsUtility::DeleteStored(int storage, int index)
{
    if (storage == SMS_STORE_PC) {
        if (m_pcDelete == nullptr)
            return 1;
        return m_pcDelete(m_pcContext, m_imsi.c_str(), index);
    }
    if (storage != SMS_STORE_SIM && storage != SMS_STORE_ME)
        return 1;
    int rc = SetMemoryOfReadAndDeleted(MemoryOfStorage(storage));
    if (rc != 0)
        return rc;
    return DeletePacket(index);
}

// --- Listing -------------------------------------------------------------------------------

int CSmsUtility::ListStorage(int memory, int storage, int status, std::list<TMessageListItem>& out)
{
    // The memory has to be selected before the list command, which names no memory itself.
    int rc = SetMemoryOfReadAndDeleted(memory);
    if (rc != 0)
        return rc;
    int format = 0;
    rc = GetMessageFormat(format);
    if (rc != 0)
        return rc;
    // In text mode the answer holds no PDUs to decode, so this memory adds nothing and the call
    // still succeeds.
    if (format != 0)
        return 0;
    std::string command;
    if (!FormatCommand(command, "AT+CMGL=%d\r", status))
        return 1;
    std::string answer;
    rc = WriteComm(answer, command.c_str(), nullptr, kListTimeout, {"OK", "ERROR", "+CMS ERROR"});
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    std::vector<std::string_view> lines = Lines(answer);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = Trim(lines[i]);
        if (line.substr(0, 7) != "+CMGL: ")
            continue;
        TMessageListItem item{};
        item.storage = storage;
        int length = 0;
        if (!ParseHeader(line.substr(7), 2, &item.item.index, &item.item.status, length)) {
            Trace("unreadable list entry skipped", storage, -1);
            continue;
        }
        // A following line that starts with "+" is the next header, so this entry has no PDU. The
        // loop index is not advanced then, and that header is examined in its own turn.
        if (i + 1 >= lines.size() || Trim(lines[i + 1]).substr(0, 1) == "+" ||
            !DecodeStored(lines[i + 1], length, item.item)) {
            // One bad message never costs the others.
            Trace("undecodable message skipped", storage, item.item.index);
            continue;
        }
        // Steps over the PDU line just used.
        ++i;
        out.push_back(std::move(item));
    }
    return 0;
}

int CSmsUtility::ListComputerStore(std::list<TMessageListItem>& out)
{
    // Having no computer store is not an error: the list simply gains nothing from it.
    if (!m_pcRegistered || m_pcList == nullptr)
        return 0;
    std::list<TSMSRecordInPC> records;
    int rc = m_pcList(m_pcContext, m_imsi.c_str(), records);
    if (rc != 0)
        return rc;
    for (const auto& record : records) {
        TMessageListItem item{};
        item.storage = SMS_STORE_PC;
        item.item.index = record.nRef;
        if (!DecodeStored(record.strPdu, record.nPduLen, item.item)) {
            Trace("undecodable message skipped", SMS_STORE_PC, record.nRef);
            continue;
        }
        int type = item.item.pdu.tpdu.type;
        // The codes follow the modem's: 0 received unread, 1 received read, 3 sent. A SUBMIT
        // record counts as sent whatever its unread flag says, and a status report as read.
        item.item.status = type == TPDU_SUBMIT ? 3 : (type == TPDU_DELIVER && record.bUnread ? 0 : 1);
        out.push_back(std::move(item));
    }
    // From now on GetMessageList skips this store, and InitList keeps its rows in the table
    // instead of reading them again.
    m_pcStoreRead = true;
    return 0;
}

// Stops at the first storage that fails but leaves the entries gathered so far in out. InitList
// needs them, because listing has already changed their status on the modem. The status filter
// applies to the modem memories, not to the computer store.
int CSmsUtility::GetMessageList(int storageMask, int status, std::list<TMessageListItem>& out)
{
    int rc;
    if ((storageMask & SMS_STORE_SIM) && (rc = ListStorage(SMS_MEM_SM, SMS_STORE_SIM, status, out)) != 0)
        return rc;
    if ((storageMask & SMS_STORE_ME) && (rc = ListStorage(SMS_MEM_ME, SMS_STORE_ME, status, out)) != 0)
        return rc;
    if ((storageMask & SMS_STORE_PC) && !m_pcStoreRead && (rc = ListComputerStore(out)) != 0)
        return rc;
    return 0;
}

int CSmsUtility::ReadMessageItem(int memory, int index, TMessageListItem& out)
{
    int rc = SetMemoryOfReadAndDeleted(memory);
    if (rc != 0)
        return rc;
    std::string command;
    if (!FormatCommand(command, "AT+CMGR=%d\r", index))
        return 1;
    std::string answer;
    rc = WriteComm(answer, command.c_str(), "+CMGR: ", kStorageTimeout, {"OK", "+CMS ERROR", "ERROR"});
    if (rc != 0)
        return rc;
    std::vector<std::string_view> lines = Lines(answer);
    // The last line cannot be a usable header, as no PDU line would follow it.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::string_view line = Trim(lines[i]);
        if (line.substr(0, 7) != "+CMGR: ")
            continue;
        int length = 0;
        out = TMessageListItem{};
        out.storage = memory == SMS_MEM_SM ? SMS_STORE_SIM : SMS_STORE_ME;
        // The AT+CMGR answer does not repeat the index, so it is taken from the request.
        out.item.index = index;
        // Receive and ModifySMSTag build on this read: it turns an unread message into a read one
        // on the modem, while the status parsed here can still say unread.
        if (!ParseHeader(line.substr(7), 1, &out.item.status, nullptr, length))
            return 1;
        return DecodeStored(lines[i + 1], length, out.item) ? 0 : 1;
    }
    return 1;
}

// --- The table -------------------------------------------------------------------------------

void CSmsUtility::TMessageListItemToTMsgPacket(const TMessageListItem& item, TMsgPacket& out)
{
    // Flattens the three message types into one record that the table code can handle alike. The
    // record is reset first, so fields a type does not have keep their initial values.
    out = TMsgPacket{};
    const TTpduData& t = item.item.pdu.tpdu;
    out.index = item.item.index;
    out.storage = static_cast<uint8_t>(item.storage);
    out.status = static_cast<uint8_t>(item.item.status);
    out.type = static_cast<uint8_t>(t.type);
    out.smsClass = static_cast<uint8_t>(ClassOf(t));
    // 255 marks the absence of a delivery status; the status-report branch alone replaces it.
    out.reportStatus = 255;
    const TUserData* ud = nullptr;
    uint8_t dcs = 0;
    switch (t.type) {
    case TPDU_DELIVER:
        ud = &t.deliver.userData;
        dcs = t.deliver.dataCodingScheme;
        out.protocolIdentifier = t.deliver.protocolIdentifier;
        TMsgAddressToTSmsAddress(t.deliver.originator, out.address, sizeof out.address);
        TMsgTimeStampToTSmsDateTime(t.deliver.serviceCentreTimeStamp, out.date);
        break;
    case TPDU_SUBMIT:
        ud = &t.submit.userData;
        dcs = t.submit.dataCodingScheme;
        out.protocolIdentifier = t.submit.protocolIdentifier;
        TMsgAddressToTSmsAddress(t.submit.destination, out.address, sizeof out.address);
        // A SUBMIT carries no service-centre time stamp, so its date stays at the initial value.
        break;
    case TPDU_STATUS_REPORT:
        ud = &t.statusReport.userData;
        dcs = t.statusReport.dataCodingScheme;
        out.protocolIdentifier = t.statusReport.protocolIdentifier;
        out.reportStatus = t.statusReport.status;
        TMsgAddressToTSmsAddress(t.statusReport.recipient, out.address, sizeof out.address);
        TMsgTimeStampToTSmsDateTime(t.statusReport.serviceCentreTimeStamp, out.date);
        break;
    default:
        // An unknown type has no user data to read; it ends as a single message without text.
        return;
    }
    out.concatenated = static_cast<uint8_t>(ud->header.concatenated ? 1 : 0);
    out.reference = ud->header.reference;
    out.totalParts = ud->header.totalParts;
    out.sequence = ud->header.sequence;
    // The coding scheme decides how the octets become characters, so it is picked up in the same
    // branch as the user data it belongs to.
    GetUserDataContent(DecodeDcsAlphabet(dcs), *ud, out.text);
}

CMsgListTableItem* CSmsUtility::FindItem(std::list<CMsgListTableItem>& table, int listId)
{
    for (auto& item : table) {
        if (item.listId == listId)
            return &item;
    }
    return nullptr;
}

// Opens a row for a message or for the first part seen of a longer one. The reference returned
// stays valid while the row exists, since a std::list does not move its nodes.
CMsgListTableItem& CSmsUtility::NewListTableItem(std::list<CMsgListTableItem>& table, const TMsgPacket& p)
{
    CMsgListTableItem item{};
    // One counter serves both tables and is not reset by InitList, so an id left over from an
    // earlier list does not come to mean another message.
    item.listId = ++m_listIdCounter;
    item.tag = p.status;
    item.type = p.type;
    item.storage = p.storage;
    item.reportStatus = p.reportStatus;
    item.smsClass = p.smsClass;
    std::memcpy(item.address, p.address, sizeof item.address);
    item.date = p.date;
    item.protocolIdentifier = p.protocolIdentifier;
    if (p.concatenated) {
        item.totalParts = p.totalParts;
        item.receivedParts = 1;
        item.reference = p.reference;
        // A row covers at most ten parts: sequences 1 to 10 form group 0 and 11 to 20 form group
        // 1. A message of 23 parts therefore takes three rows.
        item.group = static_cast<uint8_t>((p.sequence - 1) / 10);
    } else {
        item.totalParts = 1;
        item.receivedParts = 1;
        item.reference = 0;
        item.group = 0;
    }
    item.packets.push_back({p.index, p.sequence, p.text});
    table.push_back(std::move(item));
    return table.back();
}

namespace {

// Inserts the part by sequence; false when the item already holds it.
enum class Insert { Done, Duplicate, OtherIndex };

// Separates two cases of a sequence number already present. The same index means the same stored
// part was seen again; another index means a second message with equal features, for which the
// caller tries a different row.
Insert InsertPacket(CMsgListTableItem& item, const TMsgPacket& p)
{
    auto at = item.packets.end();
    for (auto it = item.packets.begin(); it != item.packets.end(); ++it) {
        if (it->sequence == p.sequence)
            return it->index == p.index ? Insert::Duplicate : Insert::OtherIndex;
        // Remembers the first larger sequence, which keeps the parts in reading order for
        // MergePackets. Adding 4 to 1, 2, 5 places it before 5; without a larger one it goes to
        // the end.
        if (it->sequence > p.sequence && at == item.packets.end())
            at = it;
    }
    item.packets.insert(at, {p.index, p.sequence, p.text});
    // One unread (0) or unsent (2) part gives the whole row that tag, so a long message counts as
    // unread until all its parts are read.
    if (p.status == 0 || p.status == 2)
        item.tag = p.status;
    ++item.receivedParts;
    return Insert::Done;
}

// Time stamps are not compared, as the parts of one message can carry different ones. The
// reference alone would not do, because it is a small number that senders use again.
bool SameMessage(const CMsgListTableItem& item, const TMsgPacket& p)
{
    return item.totalParts != 0 && item.smsClass == p.smsClass && item.type == p.type &&
           std::strncmp(item.address, p.address, sizeof item.address) == 0 && item.totalParts == p.totalParts &&
           item.reference == p.reference && item.storage == p.storage && item.group == (p.sequence - 1) / 10;
}

// The fields SameMessage compares, as one text.
std::string MessageKey(int smsClass, int type, const char* address, std::size_t capacity, int totalParts,
                       int reference, int storage, int group)
{
    // The separators keep neighbouring numbers apart, so 1 and 23 do not look like 12 and 3. The
    // address comes last, as it is the one free text, and its length is bounded in case the buffer
    // is full without a terminator.
    std::string key = std::to_string(smsClass) + '|' + std::to_string(type) + '|' + std::to_string(totalParts) + '|' +
                      std::to_string(reference) + '|' + std::to_string(storage) + '|' + std::to_string(group) + '|';
    key.append(address, strnlen(address, capacity));
    return key;
}

std::string ItemKey(const CMsgListTableItem& item)
{
    return MessageKey(item.smsClass, item.type, item.address, sizeof item.address, item.totalParts, item.reference,
                      item.storage, item.group);
}

// Computes the group just as NewListTableItem does; otherwise a part would not find the row opened
// for its message.
std::string PacketKey(const TMsgPacket& p)
{
    return MessageKey(p.smsClass, p.type, p.address, sizeof p.address, p.totalParts, p.reference, p.storage,
                      (p.sequence - 1) / 10);
}

} // namespace

// Lets many messages be filed without walking the table for each. The index holds pointers to
// rows, so it must not be used after a row has been erased, and rows added later have to be passed
// to addItem.
CSmsUtility::TableIndex::TableIndex(std::list<CMsgListTableItem>& table)
{
    for (CMsgListTableItem& item : table)
        addItem(item);
}

void CSmsUtility::TableIndex::addItem(CMsgListTableItem& item)
{
    // Rows without a part count are left out of the lookup because SameMessage refuses them too;
    // their places are still recorded.
    if (item.totalParts != 0)
        items[ItemKey(item)].push_back(&item);
    for (const CMsgListPacket& part : item.packets)
        places.insert({item.storage, part.index});
}

int CSmsUtility::AddMsgItemToListTable(TMessageListItem& item, bool live, bool& added, int& listId, bool& moved,
                                       bool& replaced)
{
    // Without a shared index one is built for this single call, which suits the one message at a
    // time that Receive brings.
    return AddMsgItemToListTable(item, live, added, listId, moved, replaced, nullptr);
}

// Files one message, testing in turn for data messages, class 0, replace-type messages and then
// parts or singles. The result is 1 for a duplicate. A data message gives 0 with added false, so
// callers who need a row must check both. The live flag enables the class 0 and replace steps,
// which a plain listing must not trigger.
int CSmsUtility::AddMsgItemToListTable(TMessageListItem& item, bool live, bool& added, int& listId, bool& moved,
                                       bool& replaced, TableIndex* index)
{
    added = moved = replaced = false;
    listId = -1;
    const TTpduData& t = item.item.pdu.tpdu;
    TMsgPacket p;
    TMessageListItemToTMsgPacket(item, p);

    // Data messages (8-bit) are not texts for the user.
    if (IsEightBitDeliver(t)) {
        if (DeleteStored(item.storage, item.item.index) != 0)
            Trace("data message could not be deleted", item.storage, item.item.index);
        return 0;
    }
    // Class 0 is meant for immediate display and not for keeping, so an unread one is deleted and
    // carried on in the side table. If the delete fails, moved stays false and the message is
    // treated like an ordinary one.
    if (live && p.status == 0 && p.smsClass == 0) {
        if (DeleteStored(item.storage, item.item.index) == 0)
            moved = true;
    }
    if (live && !moved && t.type == TPDU_DELIVER && IsReplaceShortMessage(p.protocolIdentifier)) {
        for (auto& old : m_messageTable) {
            // A replacement needs the same protocol identifier and sender and a strictly later
            // date; a message with an equal or older date does not displace the one present.
            if (old.type != TPDU_DELIVER || old.protocolIdentifier != p.protocolIdentifier ||
                std::strncmp(old.address, p.address, sizeof old.address) != 0 || !EarlierThan(old.date, p.date))
                continue;
            // If the old message cannot be removed from its storage, the row is left to it and the
            // new message gets a row of its own below.
            if (DeleteMsg(old) != 0)
                break;
            // The row is refilled in place and keeps its listId, so whoever shows the list can
            // update the same entry. All fields have to be set, as the old message may have had
            // several parts.
            old.storage = p.storage;
            old.tag = p.status;
            old.type = p.type;
            old.smsClass = p.smsClass;
            std::memcpy(old.address, p.address, sizeof old.address);
            old.date = p.date;
            old.group = 0;
            old.protocolIdentifier = p.protocolIdentifier;
            old.reportStatus = p.reportStatus;
            old.totalParts = 1;
            old.receivedParts = 1;
            old.reference = 0;
            old.packets.clear();
            old.packets.push_back({p.index, p.sequence, p.text});
            replaced = added = true;
            listId = old.listId;
            return 0;
        }
    }
    std::list<CMsgListTableItem>& table = moved ? m_sideTable : m_messageTable;
    std::optional<TableIndex> own;
    // A given index describes m_messageTable, so a message headed for the side table needs its
    // own. It is held outside the if because the pointer is used to the end of the method.
    if (index == nullptr || moved)
        index = &own.emplace(table);
    if (p.concatenated) {
        const auto same = index->items.find(PacketKey(p));
        if (same != index->items.end()) {
            // Several rows can share a key. Part 1 at index 4 opens a row and another part 1 at
            // index 9 opens a second; part 2 at index 5 then joins the first row, and part 2 at
            // index 10 finds that place taken and joins the second.
            for (CMsgListTableItem* existing : same->second) {
                if (!SameMessage(*existing, p))
                    continue;
                Insert r = InsertPacket(*existing, p);
                if (r == Insert::Duplicate)
                    return 1;
                if (r == Insert::OtherIndex)
                    continue;
                // Keeps the index in step with the row, so a later message reported at the same
                // place is recognised.
                index->places.insert({existing->storage, p.index});
                added = true;
                listId = existing->listId;
                return 0;
            }
        }
    } else if (index->places.count({p.storage, p.index}) != 0) {
        // A single message is identified by its place alone: one storage and index can hold one
        // message at a time.
        return 1;
    }
    CMsgListTableItem& created = NewListTableItem(table, p);
    index->addItem(created);
    listId = created.listId;
    added = true;
    return 0;
}

// With listId -1 a new row is opened without a duplicate check. With an existing id only a part of
// a longer message is accepted, and it is not compared with the row, so the caller answers for
// their belonging together. newListId is written on success.
int CSmsUtility::AddItemIntoListTable(const TMessageListItem& item, int listId, int& newListId)
{
    TMsgPacket p;
    TMessageListItemToTMsgPacket(item, p);
    if (listId == -1) {
        newListId = NewListTableItem(m_messageTable, p).listId;
        return 0;
    }
    if (!p.concatenated)
        return 1;
    CMsgListTableItem* existing = FindItem(m_messageTable, listId);
    if (existing == nullptr || existing->totalParts == 0)
        return 1;
    if (InsertPacket(*existing, p) != Insert::Done)
        return 1;
    newListId = listId;
    return 0;
}

void CSmsUtility::MergePackets(const CMsgListTableItem& item, TSmsListItem& out)
{
    out.nRef = item.listId;
    out.nStoreIn = item.storage;
    out.nTag = item.tag;
    out.nType = item.type;
    out.nClass = item.smsClass;
    out.nStatusReportStatus = item.reportStatus;
    std::memcpy(out.szAddress, item.address, sizeof out.szAddress);
    out.tDateTime = item.date;
    out.wstrContent.clear();
    // The parts are already sorted by sequence. A missing part leaves no mark in the text;
    // nCompleted is what tells of it.
    for (const auto& part : item.packets)
        out.wstrContent += part.text;
    if (item.totalParts <= 1) {
        out.nTotalPacket = 1;
        out.nReceivedPacket = 1;
        out.nCompleted = 1;
        return;
    }
    int lastGroup = (item.totalParts - 1) / 10;
    // The counts apply to the row, not to the whole message. With 23 parts the last group is 2, so
    // groups 0 and 1 expect 10 parts and group 2 expects 23 - 20 = 3. With 20 parts the last group
    // is 1 and expects 20 - 10 = 10.
    out.nTotalPacket = item.group < lastGroup ? 10 : item.totalParts - 10 * item.group;
    out.nReceivedPacket = item.receivedParts;
    out.nCompleted = out.nReceivedPacket < out.nTotalPacket ? 0 : 1;
}

// A part leaves the row only after its delete succeeded. When one fails, the row lists exactly
// what is still stored and a second call goes on from there.
int CSmsUtility::DeleteMsg(CMsgListTableItem& item)
{
    if (item.storage == SMS_STORE_PC) {
        if (m_pcDelete == nullptr)
            return 1;
        while (!item.packets.empty()) {
            int rc = m_pcDelete(m_pcContext, m_imsi.c_str(), item.packets.back().index);
            if (rc != 0)
                return rc;
            item.packets.pop_back();
        }
        return 0;
    }
    if (item.storage != SMS_STORE_SIM && item.storage != SMS_STORE_ME)
        return 1;
    // Selecting the memory once is enough for the whole loop, since deleting does not change the
    // selection.
    int rc = SetMemoryOfReadAndDeleted(MemoryOfStorage(item.storage));
    if (rc != 0)
        return rc;
    while (!item.packets.empty()) {
        rc = DeletePacket(item.packets.back().index);
        if (rc != 0)
            return rc;
        item.packets.pop_back();
    }
    return 0;
}

int CSmsUtility::Delete(int listId)
{
    for (auto it = m_messageTable.begin(); it != m_messageTable.end(); ++it) {
        if (it->listId != listId)
            continue;
        int rc = DeleteMsg(*it);
        // A row with parts left over stays in the table, so that the message remains visible and
        // can be deleted again.
        if (it->packets.empty())
            m_messageTable.erase(it);
        return rc;
    }
    return 1;
}

int CSmsUtility::DeleteReplaceMessage(std::list<TMessageListItem>& all, std::list<TMessageListItem>& toDelete)
{
    for (const auto& victim : toDelete) {
        if (DeleteStored(victim.storage, victim.item.index) != 0) {
            // Still stored: it stays listed rather than vanish unseen.
            Trace("replaced message could not be deleted", victim.storage, victim.item.index);
            continue;
        }
        // The victims are copies, so the entry is found again by storage and index, which together
        // name one stored message.
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (it->storage == victim.storage && it->item.index == victim.item.index) {
                all.erase(it);
                break;
            }
        }
    }
    return 0;
}

// Rebuilds the table from the storages. The order matters: unread marks are saved before a failure
// can return, superseded and doubled messages go before the rewriting so no work is spent on them,
// and rewriting comes before filing so that the rows receive the new indexes.
int CSmsUtility::InitList()
{
    // The computer store is read once, so its rows must survive while those from the modem are
    // dropped and listed anew.
    if (m_pcStoreRead) {
        for (auto it = m_messageTable.begin(); it != m_messageTable.end();) {
            if (it->storage != SMS_STORE_PC) {
                it = m_messageTable.erase(it);
                continue;
            }
            if (it->type == TPDU_SUBMIT)
                it->tag = 3;
            ++it;
        }
    } else {
        m_messageTable.clear();
    }
    m_sideTable.clear();
    // Until the end is reached Receive turns notifications away, so nothing is filed into a
    // half-built table.
    m_listLoaded = false;

    // Picks the messages whose unread state must be restored: received texts in SIM or ME,
    // excluding class 0 and 8-bit data. One that the modem reports as read still qualifies when
    // m_pendingUnread remembers its PDU from a list that was cut off.
    auto keepUnread = [this](const TMessageListItem& item) {
        const TTpduData& t = item.item.pdu.tpdu;
        if ((item.storage != SMS_STORE_SIM && item.storage != SMS_STORE_ME) || t.type != TPDU_DELIVER ||
            ClassOf(t) == 0 || IsEightBitDeliver(t))
            return false;
        return item.item.status == 0 || (item.item.status == 1 && m_pendingUnread.count(item.item.pduText) != 0);
    };
    std::list<TMessageListItem> listed;
    // Status 4 asks AT+CMGL in PDU mode for messages of every status.
    int rc = GetMessageList(SMS_STORE_SIM | SMS_STORE_ME | SMS_STORE_PC, 4, listed);
    // The memories listed so far now hold their unread messages as read:
    // remember them before anything can cut this list off.
    for (const auto& item : listed) {
        if (item.item.status == 0 && keepUnread(item))
            m_pendingUnread.insert(item.item.pduText);
    }
    if (rc != 0)
        return rc;

    // Replace-type messages: of each set only the newest stays.
    std::list<TMessageListItem> victims;
    // Every replace-type message is compared with all others of the same identifier and sender.
    // Because ties are settled by list position, just one of a set finds no winner over itself.
    for (auto a = listed.begin(); a != listed.end(); ++a) {
        const TTpduData& ta = a->item.pdu.tpdu;
        if (ta.type != TPDU_DELIVER || !IsReplaceShortMessage(ta.deliver.protocolIdentifier))
            continue;
        TSmsDateTime da;
        TMsgTimeStampToTSmsDateTime(ta.deliver.serviceCentreTimeStamp, da);
        for (auto b = listed.begin(); b != listed.end(); ++b) {
            if (a == b)
                continue;
            const TTpduData& tb = b->item.pdu.tpdu;
            if (tb.type != TPDU_DELIVER || tb.deliver.protocolIdentifier != ta.deliver.protocolIdentifier ||
                tb.deliver.originator.type != ta.deliver.originator.type ||
                std::strncmp(tb.deliver.originator.digits, ta.deliver.originator.digits,
                             sizeof ta.deliver.originator.digits) != 0)
                continue;
            TSmsDateTime db;
            TMsgTimeStampToTSmsDateTime(tb.deliver.serviceCentreTimeStamp, db);
            // a loses to a later b, or to an equal b listed before it.
            bool bFirst = std::distance(listed.begin(), b) < std::distance(listed.begin(), a);
            // With dates 10:00, 12:00 and 12:00 the first loses to the second, the third loses to
            // the second by position, and the second stays.
            if (EarlierThan(da, db) || (!EarlierThan(db, da) && bFirst)) {
                victims.push_back(*a);
                break;
            }
        }
    }
    // Runs before the duplicate search, whose iterators would not survive entries being erased
    // behind its back.
    DeleteReplaceMessage(listed, victims);
    rc = DropDuplicateCopies(listed);
    if (rc != 0)
        return rc;

    // Listing marked unread messages read: write each back unread. Cut off
    // part way (the stick pulled), the list is not what the modem holds:
    // the failure is the answer, and the next list finds every message and
    // makes unread again those this one had not come to.
    for (auto& item : listed) {
        // All marks are recorded before the first rewrite. Were this done message by message, a
        // cut-off would forget those not yet reached.
        if (keepUnread(item)) {
            item.item.status = 0;
            m_pendingUnread.insert(item.item.pduText);
        }
    }
    for (auto& item : listed) {
        if (!keepUnread(item) || item.item.status != 0)
            continue;
        // Working on a copy keeps the listed entry at its old index in case the rewrite is
        // refused.
        TMessageListBaseItem rewritten = item.item;
        rc = RewriteWithStatus(item.storage, rewritten, 0);
        // A changed index proves that the unread copy was written even if deleting the original
        // was cut off. The mark is then no longer needed: the next list finds both copies and
        // DropDuplicateCopies keeps the unread one.
        if (rc == 0 || rewritten.index != item.item.index)
            m_pendingUnread.erase(item.item.pduText); // the unread copy stands
        if (IsCutOff(rc))
            return rc;
        if (rc == 0)
            item.item = rewritten;
        // Refused (a full memory): the original stays on the modem (read) and in the list (unread).
    }
    m_pendingUnread.clear();

    // One index serves the whole loop and also covers the computer store's rows kept from an
    // earlier list.
    TableIndex index(m_messageTable);
    for (auto& item : listed) {
        bool added, moved, replaced;
        int listId;
        if (AddMsgItemToListTable(item, false, added, listId, moved, replaced, &index) != 0)
            Trace("duplicate message skipped", item.storage, item.item.index);
    }
    m_listLoaded = true;
    return 0;
}

// Returns whether the filter caught the message; toDelete is set only when it was caught and the
// filter also asked for removal. Without a filter both are false.
bool CSmsUtility::AskFilter(const CMsgListTableItem& item, bool& toDelete)
{
    toDelete = false;
    if (m_filter == nullptr)
        return false;
    TSmsListItem merged{};
    MergePackets(item, merged);
    // An incomplete row is not shown to the filter, which would otherwise judge a text with gaps.
    if (!merged.nCompleted)
        return false;
    std::wstring address(merged.szAddress, merged.szAddress + strnlen(merged.szAddress, sizeof merged.szAddress));
    int filtered = 0, del = 0;
    std::wstring replacement;
    m_filter(m_filterContext, merged.wstrContent.c_str(), address.c_str(), filtered, replacement, del);
    toDelete = filtered != 0 && del != 0;
    return filtered != 0;
}

int CSmsUtility::GetList(std::list<TSmsListItem>& list)
{
    list.clear();
    int rc = InitList();
    if (rc != 0)
        return rc;
    // Deleting erases rows from the table being walked, so the ids are collected first and deleted
    // after the loop.
    std::vector<int> dropped;
    for (const auto& item : m_messageTable) {
        bool toDelete = false;
        AskFilter(item, toDelete);
        if (toDelete) {
            dropped.push_back(item.listId);
            continue;
        }
        TSmsListItem out{};
        MergePackets(item, out);
        list.push_back(std::move(out));
    }
    for (int id : dropped)
        Delete(id);
    return 0;
}

int CSmsUtility::SMSGetList(std::list<TSmsListItem>& list) { return GetList(list); }

// Handles three notifications: +CMTI and +CDSI name a place to read from, while +CDS carries a
// status report directly. Reports go straight to the caller and messages pass through the table. A
// result of 1 also covers messages with nothing to show, such as data messages, duplicates and
// those the filter removed.
int CSmsUtility::Receive(const char* line, TSmsListItem& out, int& packetType)
{
    if (!m_listLoaded || line == nullptr)
        return 1;
    std::string_view text(line);
    bool report = false;
    bool stored = false;
    int memory = SMS_MEM_UNKNOWN;
    int index = -1;
    TMessageListItem item{};

    std::size_t at = text.find("+CMTI:");
    if (at == std::string_view::npos) {
        at = text.find("+CDSI:");
        report = at != std::string_view::npos;
    }
    if (at != std::string_view::npos) {
        stored = true;
        std::string_view rest = Trim(text.substr(at + 6));
        // The offsets assume a two-letter memory name. In "SM",7 the quotes stand at 0 and 3, the
        // comma at 4 and the index starts at 5.
        if (rest.size() < 5 || rest[0] != '"' || rest[3] != '"' || rest[4] != ',')
            return 1;
        memory = SmsMemoryCode(std::string(rest.substr(1, 2)));
        if (memory == SMS_MEM_UNKNOWN)
            return 1;
        std::string_view number = rest.substr(5);
        number = number.substr(0, number.find_first_of("\r\n"));
        if (!ParseInt(number, index))
            return 1;
        if (ReadMessageItem(memory, index, item) != 0)
            return 1;
    } else {
        std::string compact;
        for (char c : text) {
            // Without blanks "+CDS: 25" becomes "+CDS:25", so the number starts at offset 5 in
            // either spelling.
            if (c != ' ')
                compact += c;
        }
        std::size_t cds = compact.find("+CDS:");
        if (cds == std::string::npos)
            return 1;
        std::vector<std::string_view> lines = Lines(std::string_view(compact).substr(cds));
        int length = 0;
        if (lines.size() < 2 || !ParseInt(lines[0].substr(5), length))
            return 1;
        // A report delivered directly lies in no memory, so it gets no storage and no index.
        item.storage = SMS_STORE_NONE;
        item.item.index = -1;
        if (!DecodeStored(lines[1], length, item.item))
            return 1;
        report = true;
    }

    if (report) {
        TMsgPacket p;
        TMessageListItemToTMsgPacket(item, p);
        out.nRef = 0;
        out.nCompleted = 1;
        out.nStoreIn = item.storage;
        out.nTag = item.item.status;
        out.nType = p.type;
        out.nStatusReportStatus = p.reportStatus;
        out.nClass = p.smsClass;
        std::memcpy(out.szAddress, p.address, sizeof out.szAddress);
        out.tDateTime = p.date;
        out.wstrContent = p.text;
        // Passed up: the report memory must not fill with reports already seen.
        if (stored && memory == SMS_MEM_SR) {
            if (SetMemoryOfReadAndDeleted(SMS_MEM_SR) != 0 || DeletePacket(index) != 0)
                Trace("status report not deleted", SMS_MEM_SR, index);
        }
        return 0;
    }

    const TTpduData& t = item.item.pdu.tpdu;
    bool movedToPreferred = false;
    // Once the message has been moved to the preferred storage, restoring its unread state on the
    // modem is not needed, so success skips the rewrite below.
    if (m_pcRegistered && item.storage == SMS_STORE_ME)
        movedToPreferred = MoveSMSFromMEToPreferredStorage(item) == 0;
    if (!movedToPreferred && (item.storage == SMS_STORE_SIM || item.storage == SMS_STORE_ME) &&
        t.type == TPDU_DELIVER && ClassOf(t) != 0 && !IsEightBitDeliver(t) && item.item.status == 0) {
        // Reading it marked it read; on failure the message stays, read.
        RewriteWithStatus(item.storage, item.item, 0);
    }

    bool added, moved, replaced;
    int listId;
    if (AddMsgItemToListTable(item, true, added, listId, moved, replaced) != 0 || !added)
        return 1;
    // A moved message has its row in the side table, and its id would not be found in the main
    // one.
    std::list<CMsgListTableItem>& table = moved ? m_sideTable : m_messageTable;
    CMsgListTableItem* entry = FindItem(table, listId);
    if (entry == nullptr) {
        out = TSmsListItem{};
        return 0;
    }
    if (replaced)
        packetType = SMS_PACKET_REPLACED;
    else if (entry->totalParts > 1)
        packetType = entry->receivedParts < 2 ? SMS_PACKET_FIRST : SMS_PACKET_FURTHER;
    else
        packetType = SMS_PACKET_SINGLE;
    MergePackets(*entry, out);
    if (moved) {
        // The modem no longer holds this message, so its row stays until all parts are in and is
        // then dropped, the result having been copied to out.
        if (out.nCompleted) {
            for (auto it = m_sideTable.begin(); it != m_sideTable.end(); ++it) {
                if (it->listId == listId) {
                    m_sideTable.erase(it);
                    break;
                }
            }
        }
        return 0;
    }
    bool toDelete = false;
    bool filtered = AskFilter(*entry, toDelete);
    // The message is removed and 1 returned, so the caller announces nothing.
    if (toDelete) {
        Delete(listId);
        return 1;
    }
    if (filtered && m_filterReport != nullptr)
        m_filterReport(m_filterReportContext, 1, out.wstrContent.c_str());
    return 0;
}

int CSmsUtility::SMSOnReceive(const char* line, TSmsListItem& out, int& packetType)
{
    return Receive(line, out, packetType);
}

// Sets a message read or unread part by part, since each part is stored separately. An unknown id
// gives 0 without doing anything.
int CSmsUtility::ModifySMSTag(int listId, int unread)
{
    CMsgListTableItem* item = FindItem(m_messageTable, listId);
    if (item == nullptr)
        return 0;
    const int target = unread ? 0 : 1;
    int rc = 0;
    for (auto& part : item->packets) {
        if (item->storage == SMS_STORE_PC) {
            rc = m_pcMark ? m_pcMark(m_pcContext, part.index) : 1;
            continue;
        }
        if (item->storage != SMS_STORE_SIM && item->storage != SMS_STORE_ME) {
            rc = 1;
            continue;
        }
        // Reading marks a received message read, which is all marking as read needs.
        TMessageListItem read;
        rc = ReadMessageItem(MemoryOfStorage(item->storage), part.index, read);
        // Nothing more is needed after a failed read, for a target of read, or for a message that
        // was not received, as rewriting would store it with a received status.
        if (rc != 0 || target == 1 || read.item.pdu.tpdu.type != TPDU_DELIVER)
            continue;
        rc = RewriteWithStatus(item->storage, read.item, 0);
        // The part must follow its message to the new index, or a later delete would miss it.
        // After a cut-off this is still right, because RewriteWithStatus changes the index only
        // once the copy stands.
        if (rc == 0 || IsCutOff(rc))
            part.index = read.item.index;
    }
    // The row's tag follows the storage, so a failure leaves the old tag showing.
    if (rc == 0)
        item->tag = target;
    return rc;
}

int CSmsUtility::SMSModifyTag(int listId, int unread) { return ModifySMSTag(listId, unread); }

int CSmsUtility::SMSDelete(int listId) { return Delete(listId); }
