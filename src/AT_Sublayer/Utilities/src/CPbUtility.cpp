/*
 * Runs the phonebook over AT commands for two storages, 0 for the SIM and 1 for the modem. Reads
 * and writes act on the storage selected last with AT+CPBS, so each exchange on entries, counts or
 * lengths comes after SelectStorage, and names travel as UCS-2 hex once SelectUcs2 has set the
 * character set. A full read leaves counts and index-ordered entries in m_used, m_total and
 * m_items; adds and deletes keep them in step, and an add picks its index from them. Results are 0
 * for success, 1 for refused input or an unusable answer, and otherwise mostly the code of the
 * failed exchange.
 */
#include "CPbUtility.h"

#include <cctype>
#include <cstring>
#include <iterator>

namespace {

// Timeout in milliseconds for selections and queries; writes get 3000 and the full read 60000.
constexpr int kShort = 1000;

// Numbers the modem could not take anyway stay out of the command buffer.
constexpr std::size_t kNumberLimitUnknown = 80;

} // namespace

// Tries up to ten times, repeating after result 2 and after a finished answer without "OK", which
// counts as 1. The last such result is returned when the tries run out. With m_meFlag off, storage
// 1 also selects the SIM.
int CPbUtility::SelectStorage(int storage)
{
    const char* command = (storage == 1 && m_meFlag) ? "AT+CPBS=\"ME\"\r" : "AT+CPBS=\"SM\"\r";
    int rc = 1;
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string answer;
        rc = WriteComm(answer, command, nullptr, kShort, {"OK"});
        if (rc == 0) {
            if (AtContains(answer, "OK"))
                return 0;
            rc = 1;
        } else if (rc != 2) {
            // Cancelled, or the port is gone: asking again only keeps the
            // worker from hearing that the stick went away.
            return rc;
        }
    }
    return rc;
}

// Selects the storage and stores its counts. They are written only after both have been parsed, so
// a failed query leaves the previous counts in place.
int CPbUtility::QueryStorage(int storage)
{
    int rc = SelectStorage(storage);
    if (rc != 0)
        return rc;
    std::string answer;
    rc = WriteComm(answer, "AT+CPBS?\r", "+CPBS: ", kShort);
    if (rc != 0)
        return rc;
    std::size_t tag = answer.find("+CPBS:");
    if (tag == std::string::npos)
        return 1;
    // Parsing starts behind the closing quote of the storage name: +CPBS: "SM",12,250 leaves
    // 12,250, so used is 12 and total 250.
    std::size_t quoteComma = answer.find("\",", tag);
    if (quoteComma == std::string::npos)
        return 1;
    AtResultIter it(std::string_view(answer).substr(quoteComma + 2));
    int used = 0, total = 0;
    if (!it.next("") || !it.nextNumber(used) || !it.nextNumber(total))
        return 1;
    m_used[storage] = used;
    m_total[storage] = total;
    return 0;
}

// Reads the longest number and name the selected storage takes. "+CPBR: (1-250),40,14" gives 40
// and 14. An answer with no comma after the range still returns 0 and leaves both arguments alone,
// so callers start them at 0, which stands for unknown.
int CPbUtility::QueryLengths(int& numberLen, int& nameLen)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CPBR=?\r", "+CPBR: ", kShort);
    if (rc != 0)
        return rc;
    std::size_t tag = answer.find("+CPBR:");
    if (tag == std::string::npos)
        return 1;
    // The search stays within this line, so that a comma in later text is not taken for a field
    // separator.
    std::size_t lineEnd = answer.find_first_of("\r\n", tag);
    std::string_view line = std::string_view(answer).substr(tag, lineEnd == std::string::npos
                                                                     ? std::string_view::npos
                                                                     : lineEnd - tag);
    // "(first-last),numberLength,nameLength"; the index range holds no comma.
    std::size_t comma = line.find(',', line.find(')') == std::string_view::npos ? 0 : line.find(')'));
    if (comma == std::string_view::npos)
        return 0;
    AtResultIter it(line.substr(comma + 1));
    int number = 0, name = 0;
    bool haveLine = it.next("");
    if (haveLine && it.nextNumber(number)) {
        numberLen = number;
        nameLen = it.nextNumber(name) ? name : 0;
        return 0;
    }
    // An empty number length: ",,nameLength".
    std::size_t next = comma + 1;
    // With ",,14" the character after the first comma, blanks skipped, is another comma: the
    // number length becomes 0 and the name length 14.
    while (next < line.size() && line[next] == ' ')
        ++next;
    if (next < line.size() && line[next] == ',') {
        numberLen = 0;
        AtResultIter tail(line.substr(next + 1));
        nameLen = tail.next("") && tail.nextNumber(name) ? name : 0;
        return 0;
    }
    nameLen = 0;
    return 0;
}

int CPbUtility::SelectUcs2()
{
    // Every failure of the selection is a plain failure here.
    return SelectCharSet(5) == 0 ? 0 : 1;
}

// Sets m_meFlag for the calls that follow, then asks the SIM and, with the flag on, the modem. A
// length of 0 leaves its mask bit clear: a SIM answer of 40 and 14 with no modem phonebook gives
// validMask 4 + 8 = 12.
int CPbUtility::PBGetConstraint(TPbConstraint& constraint, bool meFlag)
{
    m_meFlag = meFlag;
    int simNumber = 0, simName = 0, meNumber = 0, meName = 0;
    int rc = SelectStorage(0);
    if (rc == 0)
        rc = QueryLengths(simNumber, simName);
    if (m_meFlag) {
        int select = SelectStorage(1);
        if (select != 0)
            return select;
        rc = QueryLengths(meNumber, meName);
    }
    if (rc != 0)
        return rc;
    // Cleared only after the queries, so an error return leaves the caller's structure unchanged.
    constraint = TPbConstraint{};
    if (meNumber != 0) {
        constraint.meMaxNumberLen = meNumber;
        constraint.validMask |= 1;
    }
    if (meName != 0) {
        constraint.meMaxNameLen = meName;
        constraint.validMask |= 2;
    }
    if (simNumber != 0) {
        constraint.simMaxNumberLen = simNumber;
        constraint.validMask |= 4;
    }
    if (simName != 0) {
        constraint.simMaxNameLen = simName;
        constraint.validMask |= 8;
    }
    // Kept for IsAcceptedNumber, which checks numbers before an add or update. The modem's limit
    // stays as it was when its phonebook is off.
    m_maxNumberLen[0] = simNumber > 0 ? static_cast<std::size_t>(simNumber) : 0;
    if (m_meFlag)
        m_maxNumberLen[1] = meNumber > 0 ? static_cast<std::size_t>(meNumber) : 0;
    return 0;
}

// Walks index, quoted number, type and quoted name in that order. For example
// 3,"12345",145,"00410042" gives index 3, number +12345 and name AB. The entry is reset first and
// filled on the way, so after a false result it may hold part of the data.
bool CPbUtility::DecodeEntry(std::string_view text, TPbBaseItem& entry)
{
    entry = TPbBaseItem{};
    AtResultIter it(text);
    if (!it.next("") || !it.nextNumber(entry.index))
        return false;
    // The number: the first quoted field after the index, blanks allowed
    // around the comma.
    std::string_view rest = it.rest();
    if (rest.empty() || rest[0] != '"')
        return false;
    std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos)
        return false;
    entry.info.number.assign(rest.substr(1, close - 1));

    std::string_view tail = rest.substr(close + 1);
    std::size_t lead = tail.find_first_not_of(' ');
    if (lead == std::string_view::npos || tail[lead] != ',')
        return false;
    AtResultIter typeIt(tail.substr(lead + 1));
    int type = 0;
    if (!typeIt.next("") || !typeIt.nextNumber(type))
        return false;
    // Bits 4 to 6 of the type hold the kind of number, and 1 means international: 145 is 0x91 and
    // gets a plus sign, 129 is 0x81 and does not. A number that already has one is left alone.
    if ((type & 0x70) == 0x10 && entry.info.number.find('+') == std::string::npos)
        entry.info.number.insert(0, "+");

    std::string_view nameText = typeIt.rest();
    std::size_t open = nameText.find('"');
    std::size_t shut = open == std::string_view::npos ? open : nameText.find('"', open + 1);
    if (shut == std::string_view::npos)
        return false;
    std::string_view hex = nameText.substr(open + 1, shut - open - 1);
    // Less than one four-digit unit means an entry without a name, which is valid.
    if (hex.size() < 4)
        return true;
    std::u16string units;
    // Four hex digits make one UTF-16 unit; one to three digits left over at the end are ignored.
    for (std::size_t i = 0; i + 4 <= hex.size(); i += 4) {
        int value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int d = AtHexValue(hex[i + k]);
            if (d < 0) {
                entry.info.name = AtUtf16ToWide(units);
                return false;
            }
            value = value * 16 + d;
        }
        units += static_cast<char16_t>(value);
    }
    entry.info.name = AtUtf16ToWide(units);
    return true;
}

// Reads a whole storage into out, in answer order, and into m_items, in index order. Both are
// emptied and the valid flag dropped first, so a return at any later failure leaves the cache
// marked unusable and PBAddItem reads again.
int CPbUtility::ReadList(int storage, std::list<TPbBaseItem>& out)
{
    out.clear();
    m_items[storage].clear();
    m_itemsValid[storage] = false;

    int rc = QueryStorage(storage);
    if (rc != 0)
        return rc;
    // An empty storage is a complete read too: the cache is valid with no entries, and no list
    // command is sent.
    if (m_used[storage] <= 0) {
        m_itemsValid[storage] = true;
        return 0;
    }
    rc = SelectUcs2();
    if (rc != 0)
        return rc;
    std::string command;
    FormatCommand(command, "AT+CPBR=%d,%d\r", 1, m_total[storage]);
    std::string answer;
    rc = WriteComm(answer, command.c_str(), nullptr, 60000);
    if (rc != 0)
        return rc;
    // An answer that does not end well is not the whole phonebook.
    if (!AtContains(answer, "OK"))
        return 1;

    static const char kTag[] = "+CPBR: ";
    std::size_t pos = 0;
    int lines = 0;
    while ((pos = answer.find(kTag, pos)) != std::string::npos) {
        pos += sizeof kTag - 1;
        // Counted before blank entries are skipped, because the comparison with m_used below is
        // about lines received, not entries kept.
        ++lines;
        std::size_t end = answer.find("\r\n", pos);
        if (end == std::string::npos)
            end = answer.size();
        TPbBaseItem entry;
        if (!DecodeEntry(std::string_view(answer).substr(pos, end - pos), entry)) {
            out.clear();
            return 1;
        }
        pos = end;
        if (entry.info.number.empty() && entry.info.name.empty())
            continue;
        out.push_back(entry);
    }
    // Fewer entries than the storage says it holds (an "OK" after a modem
    // hiccup): not the phonebook, and no ground for choosing a free index.
    if (lines < m_used[storage]) {
        out.clear();
        return 1;
    }

    // Insertion by index, since PBAddItem looks for gaps in one pass and needs ascending order
    // whatever order the modem answered in.
    for (const auto& entry : out) {
        auto at = m_items[storage].begin();
        while (at != m_items[storage].end() && at->index <= entry.index)
            ++at;
        m_items[storage].insert(at, entry);
    }
    m_itemsValid[storage] = true;
    return 0;
}

// Lists the SIM entries first, then the modem's. The list is filled only after both reads succeed,
// so a failure leaves it empty.
int CPbUtility::PBInitList(std::list<TPbItem>& list)
{
    list.clear();
    std::list<TPbBaseItem> sim, me;
    int rc = ReadList(0, sim);
    if (rc != 0)
        return rc;
    // With the modem's phonebook off, storage 1 would select the SIM again
    // and list its entries twice.
    if (m_meFlag) {
        rc = ReadList(1, me);
        if (rc != 0)
            return rc;
    }
    for (const auto& entry : sim)
        list.push_back({0, entry});
    for (const auto& entry : me)
        list.push_back({1, entry});
    return 0;
}

int CPbUtility::PBSetMeFlag(bool flag)
{
    m_meFlag = flag;
    return 0;
}

// AT+CPBW with an index and no further fields erases that entry. The count and the cached entry
// change only after "OK", which makes the index free for a later add.
int CPbUtility::PBDeleteItem(int storage, int index)
{
    if (!IsStorage(storage))
        return 1;
    int rc = SelectStorage(storage);
    if (rc != 0)
        return rc;
    std::string command;
    FormatCommand(command, "AT+CPBW=%d\r", index);
    std::string answer;
    rc = WriteComm(answer, command.c_str(), nullptr, 3000);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    // The count may still be 0 if the storage has not been queried, so it is not taken below that.
    if (m_used[storage] > 0)
        --m_used[storage];
    for (auto it = m_items[storage].begin(); it != m_items[storage].end(); ++it) {
        if (it->index == index) {
            m_items[storage].erase(it);
            break;
        }
    }
    return 0;
}

// Uses the length from the last PBGetConstraint, or 80 while that is unknown.
bool CPbUtility::IsAcceptedNumber(int storage, const std::string& number) const
{
    std::size_t limit = m_maxNumberLen[storage] != 0 ? m_maxNumberLen[storage] : kNumberLimitUnknown;
    return AtIsPhonebookNumber(number, limit);
}

// Writes one entry at a given index, replacing what is there. Number check and command building
// come before the first exchange, so unusable input is refused without touching the modem's
// settings.
int CPbUtility::WriteEntry(int storage, int index, const TPbBaseInfo& info)
{
    if (!IsAcceptedNumber(storage, info.number))
        return 1;
    std::string hexName;
    for (char16_t unit : AtWideToUtf16(info.name))
        AtAppendHexUnit(hexName, unit);
    // A plus sign makes the type 145, otherwise it is 129, matching what DecodeEntry expects on
    // reading back.
    int type = info.number.find('+') != std::string::npos ? 145 : 129;
    std::string command;
    if (!FormatCommand(command, "AT+CPBW=%d,\"%s\",%d,\"%s\"\r", index, info.number.c_str(), type,
                       hexName.c_str()))
        return 1;

    // The modem reads the quoted name in the current character set, so UCS-2 must be active before
    // the hex text is sent.
    int rc = SelectUcs2();
    if (rc != 0)
        return rc;
    rc = SelectStorage(storage);
    if (rc != 0)
        return rc;
    for (char& c : command) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    std::string answer;
    // A failed exchange becomes 2 here, whatever its own code, while a finished answer without
    // "OK" gives 1.
    if (WriteComm(answer, command.c_str(), nullptr, 3000) != 0)
        return 2;
    return AtContains(answer, "OK") ? 0 : 1;
}

// Counts and cached entries are not changed, so the index should be one already in use.
int CPbUtility::PBUpdateItem(const TPbItem& item)
{
    if (!IsStorage(item.storage))
        return 1;
    return WriteEntry(item.storage, item.item.index, item.item.info);
}

// A modem phonebook that cannot be queried is tolerated and leaves meTotal and meUsed as the
// caller set them; a SIM failure is returned.
int CPbUtility::PBGetStorageInfo(TPbStorageInfo& info)
{
    if (m_meFlag && QueryStorage(1) == 0) {
        info.meTotal = m_total[1];
        info.meUsed = m_used[1];
    }
    int rc = QueryStorage(0);
    if (rc != 0)
        return rc;
    info.simTotal = m_total[0];
    info.simUsed = m_used[0];
    return 0;
}

int CPbUtility::PBAddItem(const TPbNewItem& item, int& index)
{
    int s = item.storage;
    if (!IsStorage(s) || !IsAcceptedNumber(s, item.info.number))
        return 1;
    // Without a good read the free indexes are not known: read again rather
    // than overwrite a contact.
    if (!m_itemsValid[s]) {
        // The list itself is not needed; the call is made to fill m_items and the counts.
        std::list<TPbBaseItem> ignored;
        int rc = ReadList(s, ignored);
        if (rc != 0)
            return rc;
    }
    if (m_used[s] >= m_total[s])
        return 1;

    auto& items = m_items[s];
    // Picks the lowest free index. With 1, 2, 4 in use, 4 is greater than 2 + 1, so 3 is chosen;
    // with 1, 2, 3 it is 4; an empty list or one starting at 2 gives 1.
    int chosen = 1;
    if (!items.empty() && items.front().index == 1) {
        int previous = items.front().index;
        chosen = items.back().index + 1;
        for (auto it = std::next(items.begin()); it != items.end(); ++it) {
            if (it->index > previous + 1) {
                chosen = previous + 1;
                break;
            }
            previous = it->index;
        }
    }
    int rc = WriteEntry(s, chosen, item.info);
    if (rc != 0)
        return rc;
    // Only a successful write reaches the bookkeeping. The new entry goes in at its sorted place,
    // so the next add can search for gaps again.
    ++m_used[s];
    auto at = items.begin();
    while (at != items.end() && at->index <= chosen)
        ++at;
    items.insert(at, TPbBaseItem{chosen, item.info});
    index = chosen;
    return 0;
}
