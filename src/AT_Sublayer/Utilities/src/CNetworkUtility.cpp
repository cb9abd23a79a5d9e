/*
 * Reads and sets the modem's network side: registration, attach, signal level, bearer, band and
 * mode, operator and service provider name. Methods send AT commands through WriteComm, or through
 * ExecOkCheck when only acceptance matters, and take the values out of the answer line.
 * NetworkGetInfo joins several of these reads into one record and compares the operator code with
 * the IMSI and the SPDI list. The operator format is state kept in the modem and shared by these
 * methods: NetworkInit and NetworkGetInfo choose the numeric form, NetworkGetShortName the short
 * name.
 */
#include "CNetworkUtility.h"

#include <cstring>

// NetworkGetBearer takes the first row whose name begins the answer, so "HSPA+" has to stand
// before "HSPA"; the other way round, HSPA+ would be reported as code 5.
const TBearerMapItem v_tBearerMapTable[11] = {
    {0, "NO SERVICE"}, {1, "GPRS"}, {2, "EDGE"}, {3, "UMTS"}, {4, "HSDPA"},     {9, "HSPA+"},
    {5, "HSPA"},       {6, "HSUPA"}, {8, "GSM"}, {7, "LTE"},  {10, "DC-HSPA+"},
};

// In each level table the ranges follow on without gaps, and GetLevel takes the first that holds
// the value. It reads exactly six rows, so a table must have that length.
const TLevelMapItem v_tRssiLevelMapTable[6] = {
    {0, 1, 0}, {2, 7, 1}, {8, 11, 2}, {12, 15, 3}, {16, 19, 4}, {20, 31, 5},
};
const TLevelMapItem v_tRSRPLevelMapTable[6] = {
    {0, 26, 0}, {27, 36, 1}, {37, 41, 2}, {42, 48, 3}, {49, 54, 4}, {55, 97, 5},
};
const TLevelMapItem v_tRSCPLevelMapTable[6] = {
    {-5, 5, 0}, {6, 17, 1}, {18, 25, 2}, {26, 33, 3}, {34, 41, 4}, {42, 91, 5},
};

// Pairs each mode number with the two middle fields of AT+SYSSEL. NetworkSetMode reads it one way
// and NetworkGetMode the other, so both the modes and the pairs must stay unique.
const TModeMapItem v_tModeMapTable[8] = {
    {0, 0, 0}, {2, 0, 1}, {0, 1, 2}, {1, 0, 3}, {0, 2, 4}, {3, 1, 5}, {4, 1, 6}, {5, 0, 7},
};

namespace {

constexpr int kShort = 1000;
constexpr int kRegTimeout = 3000;
constexpr int kSearchTimeout = 180000;
constexpr int kCopsReadTimeout = 60000;

// Operator format, search, registration and attach commands.
const std::initializer_list<const char*> kRegFinals = {"OK", "ERROR", "+CME ERROR"};
// The "+COPS?" read.
const std::initializer_list<const char*> kCopsReadFinals = {"OK", "+CME ERROR:", "ERROR"};

int OkCheck(int rc, const std::string& answer)
{
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

// The stat of a "+CREG"/"+CGREG" answer as a registration code.
int RegCodeOfStat(int stat)
{
    switch (stat) {
    case 0: return REG_NOT_REGISTERED;
    case 1: return REG_HOME;
    case 2: return REG_SEARCHING;
    case 3: return REG_DENIED;
    case 4: return REG_UNKNOWN;
    case 5: return REG_ROAMING;
    default: return REG_UNKNOWN;
    }
}

// Cuts text that is too long and always ends the field with a zero. size must be at least 1, since
// size - 1 would wrap round at 0.
void CopyText(char* field, std::size_t size, std::string_view text)
{
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

std::string WithoutBlanks(std::string_view text, std::size_t limit)
{
    std::string out;
    for (char c : text) {
        if (c == ' ')
            continue;
        if (out.size() == limit)
            break;
        out += c;
    }
    return out;
}

// The text after tag up to the next "\r\n"; false when either is missing.
bool TextAfter(const std::string& answer, const char* tag, std::string_view& text)
{
    std::size_t at = answer.find(tag);
    if (at == std::string::npos)
        return false;
    at += std::strlen(tag);
    std::size_t end = answer.find("\r\n", at);
    if (end == std::string::npos)
        return false;
    // The view points into answer, so answer has to stay alive and unchanged while text is used.
    text = std::string_view(answer).substr(at, end - at);
    return true;
}

// One GSM default-alphabet character from p (an escape takes the next byte
// from the extension table when it names a character). Returns the bytes
// used; 0 for a byte outside the 7-bit range (skipped by the caller).
std::size_t GsmChar(const uint8_t* p, std::size_t avail, char16_t& out)
{
    if (p[0] >= 0x80)
        return 0;
    if (p[0] == gsm7::kEscape && avail > 1 && p[1] < 0x80 &&
        CNetworkUtility::v_wNetworkDefault7BitExtensionTable[p[1]] != gsm7::kNoChar) {
        out = static_cast<char16_t>(CNetworkUtility::v_wNetworkDefault7BitExtensionTable[p[1]]);
        return 2;
    }
    out = static_cast<char16_t>(CNetworkUtility::v_wNetworkDefault7BitTable[p[0]]);
    return 1;
}

// Finds needle in text outside double quotes, from pos.
std::size_t FindUnquoted(std::string_view text, std::string_view needle, std::size_t pos)
{
    // The search takes pos to lie outside quotes; starting inside a name would swap quoted and
    // unquoted text from there on.
    bool quoted = false;
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && text.substr(i, needle.size()) == needle)
            return i;
    }
    return std::string_view::npos;
}

// Reads a leading decimal number (blanks before it allowed).
bool LeadingNumber(std::string_view text, int& value)
{
    AtResultIter it(text);
    return it.next("") && it.nextNumber(value);
}

} // namespace

// --- Registration and format ---------------------------------------------------

int CNetworkUtility::SetNumericFormat()
{
    std::string answer;
    int rc = WriteComm(answer, "AT+COPS=3,2\r", nullptr, kShort, kRegFinals);
    if (rc != 0)
        return rc;
    if (AtContains(answer, "OK"))
        return 0;
    // NetworkGetInfo looks for 11 and then fills its record with unknown values, so this code must
    // stay distinct from the other results.
    if (AtContains(answer, "operation not allowed") || AtContains(answer, "SIM not inserted"))
        return 11;
    return 1;
}

int CNetworkUtility::NetworkInit()
{
    int rc = SetNumericFormat();
    if (rc != 0)
        return rc;
    std::string answer;
    // With setting 2 the modem adds the area and cell codes to its +CREG lines, which
    // NetworkGetRegState reads as lac and cellId.
    rc = WriteComm(answer, "AT+CREG=2\r", nullptr, 30000, kRegFinals);
    return OkCheck(rc, answer);
}

int CNetworkUtility::NetworkGetRegState(int domain, int& state, int* lac, int* cellId)
{
    // Set before the exchange, so that state is REG_UNKNOWN after any failure.
    state = REG_UNKNOWN;
    const char* command = domain == 1 ? "AT+CGREG?\r" : "AT+CREG?\r";
    const char* prefix = domain == 1 ? "+CGREG: " : "+CREG: ";
    std::string answer;
    int rc = WriteComm(answer, command, prefix, kRegTimeout, kRegFinals);
    if (rc != 0)
        return rc;
    // An unsolicited "+CREG: <stat>,..." may stand beside the answer line;
    // only the answer has two numbers first.
    std::string_view tag(prefix, std::strlen(prefix) - 1);
    AtResultIter it(answer);
    while (it.next(tag)) {
        int n = 0, stat = 0;
        if (!it.nextNumber(n) || !it.nextNumber(stat))
            continue;
        state = RegCodeOfStat(stat);
        int value = 0;
        // The area and cell codes are optional and in hexadecimal. lac and cellId may be null, and
        // what they point to is unchanged when the answer lacks the codes.
        if (it.nextHexNumber(value)) {
            if (lac != nullptr)
                *lac = value;
            if (it.nextHexNumber(value) && cellId != nullptr)
                *cellId = value;
        }
        return 0;
    }
    return 1;
}

int CNetworkUtility::NetworkGetPSAttachState(int& state)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CGATT?\r", "+CGATT: ", kRegTimeout, kRegFinals);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    int value = 0;
    if (!it.next("+CGATT:") || !it.nextNumber(value))
        return 1;
    // Attached (1) gives 1, detached (0) gives 2, and any other number gives 0.
    state = value == 1 ? 1 : (value == 0 ? 2 : 0);
    return 0;
}

int CNetworkUtility::NetworkSetReattachPS(int n)
{
    if (n < 0 || n > 2)
        return 1;
    std::string answer;
    // 0 detaches, 1 attaches, and 2 does both in that order, which forces a fresh attach. A detach
    // that fails ends the call before the attach is sent.
    if (n == 0 || n == 2) {
        int rc = WriteComm(answer, "AT+CGATT=0\r", nullptr, kRegTimeout, kRegFinals);
        if (rc != 0)
            return rc;
        // A refused detach is a failure, also when nothing follows it.
        if (!AtContains(answer, "OK"))
            return 1;
        if (n == 0)
            return 0;
    }
    answer.clear();
    WriteComm(answer, "AT+CGATT=1\r", nullptr, 300000, kRegFinals);
    return AtContains(answer, "OK") ? 0 : 1;
}

// --- Signal --------------------------------------------------------------------

int CNetworkUtility::GetLevel(const char* command, const char* prefix, const TLevelMapItem* table,
                              int& level)
{
    // 6 means that no level is known. It stays when the exchange fails and also, with result 0,
    // when the value is in no row.
    level = 6;
    std::string answer;
    int rc = WriteComm(answer, command, prefix, kShort);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    int value = 0;
    if (!it.next(std::string_view(prefix, std::strlen(prefix) - 1)) || !it.nextNumber(value))
        return 1;
    // In AT+CSQ 99 stands for a signal not known or not detectable; it gives level 0, not 6. Other
    // values go through the table: a +CSQ value of 14 falls in the row 12 to 15 and gives level 3.
    if (value == 99) {
        level = 0;
        return 0;
    }
    for (int i = 0; i < 6; ++i) {
        if (value >= table[i].minimum && value <= table[i].maximum) {
            level = table[i].level;
            break;
        }
    }
    return 0;
}

int CNetworkUtility::NetworkGetRssiLevel(int& level)
{
    return GetLevel("AT+CSQ\r", "+CSQ: ", v_tRssiLevelMapTable, level);
}

int CNetworkUtility::NetworkGetRsrpLevel(int& level)
{
    return GetLevel("AT+RSRP\r", "+RSRP: ", v_tRSRPLevelMapTable, level);
}

int CNetworkUtility::NetworkGetRscpLevel(int& level)
{
    return GetLevel("AT+RSCP\r", "+RSCP: ", v_tRSCPLevelMapTable, level);
}

int CNetworkUtility::NetworkGetSignalDBValue(int& value)
{
    value = 0;
    std::string answer;
    int rc = WriteComm(answer, "AT+CSQ\r", "+CSQ: ", kShort);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    int rssi = 0;
    if (!it.next("+CSQ:") || !it.nextNumber(rssi))
        return 1;
    // Gives the strength in dBm without its minus sign: rssi 20 yields 73 for -73 dBm. 99 leaves
    // the 0 set above, and the upper bound keeps 2 * rssi from overflowing.
    if (rssi != 99 && rssi >= 0 && rssi < 1000000)
        value = 113 - 2 * rssi;
    return 0;
}

int CNetworkUtility::NetworkGetBearer(int& bearer)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+SSND?\r", "+SSND: ", kShort);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    if (!it.next("+SSND:"))
        return 1;
    std::string_view text = it.rest();
    for (const auto& row : v_tBearerMapTable) {
        if (text.substr(0, std::strlen(row.name)) == row.name) {
            bearer = row.code;
            return 0;
        }
    }
    return 1;
}

// --- Vendor band and mode --------------------------------------------------------

int CNetworkUtility::ReadSysSel(int (&values)[4])
{
    std::string answer;
    int rc = WriteComm(answer, "AT+SYSSEL?\r", "+SYSSEL:", kShort);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    if (!it.next("+SYSSEL:"))
        return 1;
    // The four fields are the band, the two mode fields and the domain. A failure can leave values
    // partly filled, so callers use them only when the result is 0.
    for (int& v : values) {
        if (!it.nextNumber(v))
            return 1;
    }
    return 0;
}

int CNetworkUtility::NetworkSetBand(int band)
{
    std::string command;
    FormatCommand(command, "AT+SYSSEL=%d\r", band);
    return ExecOkCheck(command.c_str(), kShort);
}

int CNetworkUtility::NetworkGetBand(int& band)
{
    int values[4];
    int rc = ReadSysSel(values);
    if (rc == 0)
        band = values[0];
    return rc;
}

int CNetworkUtility::NetworkSetMode(int mode)
{
    if (mode > 7)
        return 1;
    int first = 8, second = 0;
    for (const auto& row : v_tModeMapTable) {
        if (row.mode == mode) {
            first = row.first;
            second = row.second;
            break;
        }
    }
    std::string command;
    FormatCommand(command, "AT+SYSSEL=,%d,%d\r", first, second);
    return ExecOkCheck(command.c_str(), 15000);
}

int CNetworkUtility::NetworkGetMode(int& mode)
{
    int values[4];
    int rc = ReadSysSel(values);
    if (rc != 0)
        return rc;
    // 8 is the answer for a pair that no row holds; the call still returns 0.
    mode = 8;
    for (const auto& row : v_tModeMapTable) {
        if (row.first == values[1] && row.second == values[2]) {
            mode = row.mode;
            break;
        }
    }
    return 0;
}

int CNetworkUtility::NetworkSetDomain(int domain)
{
    std::string command;
    // The three commas leave the band and mode fields empty; domain is the fourth field, the one
    // NetworkGetDomain takes from values[3].
    FormatCommand(command, "AT+SYSSEL=,,,%d\r", domain);
    return ExecOkCheck(command.c_str(), kShort);
}

int CNetworkUtility::NetworkGetDomain(int& domain)
{
    int values[4];
    int rc = ReadSysSel(values);
    if (rc == 0)
        domain = values[3];
    return rc;
}

bool CNetworkUtility::IsValidNameLength(const char* longName, const char* shortName, const char* numeric)
{
    // A null name counts as fitting. The limits are the ones SetSelection applies to formats 0, 1
    // and 2 in turn.
    return (longName == nullptr || std::strlen(longName) <= 64) &&
           (shortName == nullptr || std::strlen(shortName) <= 8) &&
           (numeric == nullptr || std::strlen(numeric) <= 6);
}

// --- Operator ------------------------------------------------------------------

int CNetworkUtility::GetBaseInfo(TNetworkBaseInfo& base)
{
    base = TNetworkBaseInfo{};
    std::string answer;
    if (WriteComm(answer, "AT+COPS?\r", "+COPS: ", kCopsReadTimeout, kCopsReadFinals) != 0)
        return 2;
    AtResultIter it(answer);
    if (!AtContains(answer, "+COPS:") || !it.next("+COPS:"))
        return 1;
    int value = 0;
    // From here on a short answer counts as success: "+COPS: 0", with no operator selected, sets
    // mode and leaves the other fields at their defaults.
    if (!it.nextNumber(value))
        return 0;
    base.mode = value;
    if (it.nextNumber(value))
        base.format = value;
    else if (!it.skipNext())
        return 0;
    std::string name;
    if (!it.nextString(name))
        return 0;
    if (!name.empty() && name.size() <= 64)
        CopyText(base.operatorName, sizeof base.operatorName, name);
    if (it.nextNumber(value))
        base.accessTechnology = value;
    return 0;
}

int CNetworkUtility::NetworkGetShortName(char* name)
{
    if (name == nullptr)
        return 1;
    std::string answer;
    // The answer to AT+COPS? uses the format chosen last, so short names must be selected first.
    // The choice stays in the modem afterwards; code that needs the numeric form has to select it
    // again, as NetworkGetInfo does.
    int rc = WriteComm(answer, "AT+COPS=3,1\r", nullptr, kShort, kRegFinals);
    if (OkCheck(rc, answer) != 0)
        return 1;
    answer.clear();
    rc = WriteComm(answer, "AT+COPS?\r", "+COPS: ", kCopsReadTimeout, kCopsReadFinals);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    int mode = 0, format = 0;
    std::string text;
    if (!it.next("+COPS:") || !it.nextNumber(mode) || !it.nextNumber(format) || !it.nextString(text))
        return 1;
    if (text.empty() || text.size() > 64)
        return 1;
    // name must have room for 65 characters, the ending zero included.
    CopyText(name, 65, text);
    return 0;
}

int CNetworkUtility::NetworkGetList(std::list<TNetworkListItem>& list)
{
    list.clear();
    std::string answer;
    int rc = WriteComm(answer, "AT+COPS=?\r", "+COPS: ", kSearchTimeout, kRegFinals);
    if (rc != 0)
        return rc;
    std::size_t start = answer.find("+COPS: ");
    if (start == std::string::npos)
        return 1;
    std::string_view text = std::string_view(answer).substr(start + 7);
    // The operators end where the lists of supported modes and formats begin.
    std::size_t end = FindUnquoted(text, ",,", 0);
    if (end != std::string_view::npos)
        text = text.substr(0, end);

    std::size_t pos = 0;
    // Walks through the bracketed entries, going on behind each closing bracket. Brackets inside
    // quoted names do not count, so an operator name with "(" in it cannot split an entry.
    while ((pos = FindUnquoted(text, "(", pos)) != std::string_view::npos) {
        std::size_t close = FindUnquoted(text, ")", pos + 1);
        if (close == std::string_view::npos)
            break;
        std::string_view entry = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;

        TNetworkListItem item{};
        item.mode = 1;
        item.accessTechnology = 8;
        LeadingNumber(entry, item.state);

        // The three names, in order, each between its own pair of quotes.
        struct Field {
            char* out;
            std::size_t limit;
        } fields[3] = {{item.longName, 64}, {item.shortName, 8}, {item.numeric, 6}};
        std::size_t at = 0;
        bool complete = true;
        // The entry 2,"Test","T","00101",7 gives state 2, the three names and, from the text
        // behind the last quote, access technology 7. A name over its limit is left empty, not
        // cut.
        for (auto& f : fields) {
            std::size_t open = entry.find('"', at);
            std::size_t shut = open == std::string_view::npos ? open : entry.find('"', open + 1);
            if (shut == std::string_view::npos) {
                complete = false;
                break;
            }
            std::string_view name = entry.substr(open + 1, shut - open - 1);
            if (name.size() <= f.limit)
                CopyText(f.out, f.limit + 1, name);
            at = shut + 1;
        }
        if (complete) {
            std::string_view tail = entry.substr(at);
            std::size_t lead = tail.find_first_not_of(' ');
            if (lead != std::string_view::npos && tail[lead] == ',')
                LeadingNumber(tail.substr(lead + 1), item.accessTechnology);
        }
        // The numeric code is the last of the three names, so an entry with a missing name ends up
        // without it and is dropped.
        if (item.numeric[0] != '\0')
            list.push_back(item);
    }
    return 0;
}

int CNetworkUtility::NetworkSet(int mask, int mode, int format, const char* operatorName,
                                int accessTechnology)
{
    return SetSelection(mask, mode, format, operatorName, accessTechnology, true);
}

int CNetworkUtility::SetSelection(int mask, int mode, int format, const char* operatorName,
                                  int accessTechnology, bool restoreOnFailure)
{
    if (mask == 0)
        return 0;
    if (mode < 0 || mode >= 5)
        return 1;

    // Positional fields: mode, format, operator, access technology; the
    // ones not asked for stay empty.
    std::string fields[4];
    int last = -1;
    if (mask & 1) {
        fields[0] = std::to_string(mode);
        last = 0;
    }
    if (mask & 2) {
        if (format < 0 || format > 2)
            return 1;
        fields[1] = std::to_string(format);
        last = 1;
    }
    if ((mask & 4) && operatorName != nullptr) {
        bool valid;
        // format decides how the name is checked, even when mask does not ask for the format field
        // to be sent.
        switch (format) {
        case 0: valid = std::strlen(operatorName) <= 64 && AtIsQuotableText(operatorName); break;
        case 1: valid = std::strlen(operatorName) <= 8 && AtIsQuotableText(operatorName); break;
        case 2: valid = AtIsDigitString(operatorName, 1, 6); break;
        default: valid = false; break;
        }
        if (!valid)
            return 1;
        fields[2] = std::string("\"") + operatorName + "\"";
        last = 2;
    }
    // 8 stands for an access technology the modem never named (an operator
    // listed without one): the field is left out, as the standard form allows.
    if ((mask & 8) && accessTechnology != 8) {
        if (accessTechnology < 0 || accessTechnology > 7)
            return 1;
        fields[3] = std::to_string(accessTechnology);
        last = 3;
    }
    // Nothing was left to send, for example with mask 8 and access technology 8.
    if (last < 0)
        return 1;
    // Fields up to the last one used are joined by commas, empty ones included, so that each keeps
    // its position. Mask 5 with mode 1, format 2 and "00101" gives AT+COPS=1,,"00101".
    std::string command = "AT+COPS=";
    for (int i = 0; i <= last; ++i) {
        if (i > 0)
            command += ',';
        command += fields[i];
    }
    command += '\r';

    TNetworkBaseInfo remembered;
    // Read before the command goes out, because a failed selection may already have given up the
    // old one. This is done only for a manual selection (mode 1).
    bool haveRemembered = restoreOnFailure && mode == 1 && GetBaseInfo(remembered) == 0;

    int rc = ExecOkCheck(command.c_str(), kSearchTimeout);
    // The calls below pass false for restoreOnFailure, which stops a failing restore from starting
    // another one. Without a remembered operator to return to, automatic selection (mode 0) is
    // set. rc still holds the first failure.
    if (rc != 0 && haveRemembered) {
        // Back to what was selected before; a failure here is not reported
        // over the first one.
        if (remembered.mode != 0 && remembered.operatorName[0] != '\0')
            SetSelection(15, 1, remembered.format, remembered.operatorName,
                         remembered.accessTechnology, false);
        else
            SetSelection(1, 0, 0, nullptr, 0, false);
    }
    return rc;
}

// --- Service provider ------------------------------------------------------------

bool CNetworkUtility::DecodeServiceProviderName(std::string_view hex, TServiceProviderInfo& spn)
{
    spn = TServiceProviderInfo{};
    std::vector<uint8_t> bytes;
    // 34 digits are 17 bytes: the display condition and up to 16 bytes of name field.
    AtHexToBytes(WithoutBlanks(hex, 34), bytes);
    // valid is set before the bytes are looked at, so it can be 1 with an empty name.
    spn.valid = 1;
    if (bytes.empty())
        return true;
    spn.displayCondition = bytes[0];
    if (bytes.size() < 2)
        return true;

    const uint8_t* b = bytes.data();
    std::size_t n = bytes.size();
    int out = 0;
    auto put = [&](char16_t c) {
        if (out < 16)
            spn.spName[out++] = c;
    };
    // Byte 1 selects the coding. 0x80 begins two-byte characters, high byte first; FF FF is
    // padding and ends the name, and an odd last byte is ignored.
    if (b[1] == 0x80) {
        for (std::size_t i = 2; i + 1 < n && out < 16; i += 2) {
            if (b[i] == 0xFF && b[i + 1] == 0xFF)
                break;
            put(static_cast<char16_t>((b[i] << 8) | b[i + 1]));
        }
    } else if (b[1] == 0x81 || b[1] == 0x82) {
        // The one-byte base sits in b[3] and the text starts at b[4]; the two-byte base takes b[3]
        // and b[4], so the text starts at b[5].
        bool wide = b[1] == 0x82;
        std::size_t first = wide ? 5 : 4;
        if (n < first)
            return true;
        unsigned base = wide ? (static_cast<unsigned>(b[3]) << 8) | b[4] : static_cast<unsigned>(b[3]) << 7;
        // The count never reaches past the bytes present.
        std::size_t count = b[2];
        std::size_t endByte = first + count < n ? first + count : n;
        for (std::size_t i = first; i < endByte && out < 16;) {
            // With the bytes 01 81 01 08 C1 the base is 0x08 << 7 = 0x400, and C1 adds 0x41 to
            // give 0x441.
            if (b[i] & 0x80) {
                put(static_cast<char16_t>(base + (b[i] & 0x7F)));
                ++i;
                continue;
            }
            char16_t c = 0;
            std::size_t used = GsmChar(b + i, endByte - i, c);
            put(c);
            i += used != 0 ? used : 1;
        }
    } else {
        // There is no coding byte in this form: byte 1 is already the first character.
        for (std::size_t i = 1; i < n && b[i] != 0xFF && out < 16;) {
            char16_t c = 0;
            std::size_t used = GsmChar(b + i, n - i, c);
            if (used == 0) {
                ++i; // not a 7-bit code
                continue;
            }
            put(c);
            i += used;
        }
    }
    return true;
}

int CNetworkUtility::GetServiceProviderName(TServiceProviderInfo& spn)
{
    spn = TServiceProviderInfo{};
    std::string answer;
    int rc = WriteComm(answer, "AT+SPNM\r", "+SPNM: ", kShort);
    if (rc != 0)
        return rc;
    std::string_view text;
    if (!TextAfter(answer, "+SPNM: ", text))
        return 1;
    DecodeServiceProviderName(text, spn);
    return 0;
}

std::vector<std::string> CNetworkUtility::DecodeSpdi(std::string_view hexText)
{
    std::vector<std::string> list;
    std::string hex = WithoutBlanks(hexText, 500);
    if (hex.size() <= 8 || (hex[0] != 'A' && hex[0] != 'a') || hex[1] != '3')
        return list;
    // Digits 6 and 7 give the length of the list in bytes, and each network takes three:
    // "A305800300F110" has length 3, so it holds one entry.
    int hi = AtHexValue(hex[6]), lo = AtHexValue(hex[7]);
    if (hi < 0 || lo < 0)
        return list;
    std::size_t count = static_cast<std::size_t>(hi * 16 + lo) / 3;
    // Never more entries than the text holds.
    std::size_t present = (hex.size() - 8) / 6;
    if (count > present)
        count = present;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view e = std::string_view(hex).substr(8 + 6 * i, 6);
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        // An entry of F digits alone is unused space; the loop goes on, as real entries may follow
        // it.
        bool filler = true;
        for (char c : e)
            filler = filler && (c == 'F' || c == 'f');
        if (filler)
            continue;
        // BCD with swapped nibbles: MCC2 MCC1, MNC3 MCC3, MNC2 MNC1.
        char mcc[3] = {e[1], e[0], e[3]};
        char mnc[3] = {e[5], e[4], e[2]};
        // An F in the third place marks a two-digit MNC: "00F110" gives MCC 001 and MNC 01, so
        // "00101" joins the list.
        bool twoDigitMnc = e[2] == 'F' || e[2] == 'f';
        if (!digit(mcc[0]) || !digit(mcc[1]) || !digit(mcc[2]) || !digit(mnc[0]) ||
            !digit(mnc[1]) || (!twoDigitMnc && !digit(mnc[2])))
            continue;
        std::string plmn(mcc, 3);
        plmn.append(mnc, twoDigitMnc ? 2 : 3);
        list.push_back(plmn);
    }
    return list;
}

std::vector<std::string> CNetworkUtility::GetSpdiList()
{
    // Any failure gives an empty list, which NetworkGetInfo treats as no further home networks.
    std::string answer;
    if (WriteComm(answer, "AT+SPDI\r", nullptr, 5000) != 0)
        return {};
    std::string_view text;
    if (!TextAfter(answer, "+SPDI: ", text))
        return {};
    return DecodeSpdi(text);
}

// --- Composite information --------------------------------------------------------

int CNetworkUtility::NetworkGetInfo(TNetworkInfo& info)
{
    // The numeric format comes first: the operator name has to come back as digits, or the
    // comparisons with the IMSI and the SPDI entries below cannot match.
    int rc = SetNumericFormat();
    if (rc == 11) {
        // These values mean not known; baseInfo and psRegState are not written on this path.
        info.signalLevel = 6;
        info.roamState = 4;
        info.bearer = 11;
        info.spInfo = TServiceProviderInfo{};
        return 11;
    }
    if (rc != 0)
        return rc;

    TNetworkBaseInfo base;
    rc = GetBaseInfo(base);
    if (rc != 0)
        return rc;
    info.baseInfo = base;

    int level = 6;
    info.signalLevel = NetworkGetRssiLevel(level) == 0 ? level : 6;

    int reg = REG_UNKNOWN;
    if (NetworkGetRegState(0, reg, nullptr, nullptr) != 0)
        reg = REG_UNKNOWN;
    // Turns the domain 0 registration into roamState: 0 home, 1 roaming, 2 searching, 3 not
    // registered or denied, 4 unknown. psRegState further down keeps the REG_ code as it is.
    switch (reg) {
    case REG_NOT_REGISTERED:
    case REG_DENIED: info.roamState = 3; break;
    case REG_SEARCHING: info.roamState = 2; break;
    case REG_HOME: info.roamState = 0; break;
    case REG_ROAMING: info.roamState = 1; break;
    default: info.roamState = 4; break;
    }

    int bearer = 11;
    info.bearer = NetworkGetBearer(bearer) == 0 ? bearer : 11;
    // Bearer 7 is LTE and reads RSRP; the UMTS and HSPA family reads RSCP and falls back to the
    // +CSQ level. With LTE a failed RSRP read gives 6, not the level read before. Other bearers
    // keep the +CSQ level.
    if (info.bearer == 7) {
        info.signalLevel = NetworkGetRsrpLevel(level) == 0 ? level : 6;
    } else if (info.bearer == 3 || info.bearer == 4 || info.bearer == 5 || info.bearer == 6 ||
               info.bearer == 9 || info.bearer == 10) {
        if (NetworkGetRscpLevel(level) == 0)
            info.signalLevel = level;
        else
            info.signalLevel = NetworkGetRssiLevel(level) == 0 ? level : 6;
    }

    int ps = REG_UNKNOWN;
    info.psRegState = NetworkGetRegState(1, ps, nullptr, nullptr) == 0 ? ps : REG_UNKNOWN;

    TServiceProviderInfo spn;
    // A missing provider name does not fail the call, and the fields filled so far stay.
    if (GetServiceProviderName(spn) != 0) {
        info.spInfo = TServiceProviderInfo{};
        return 0;
    }
    info.spInfo = spn;
    const char* op = info.baseInfo.operatorName;
    std::size_t n = std::strlen(op);
    // With no operator to compare, displayCondition keeps the byte that came with the provider
    // name.
    if (n == 0)
        return 0;

    char imsi[16] = {};
    ReadImsi(imsi);
    std::vector<std::string> spdi = GetSpdiList();

    // Home means that the IMSI begins with the operator code, as "001010000000001" does with
    // "00101", or that the SPDI list holds that code. An IMSI shorter than the code never matches.
    bool home = std::strlen(imsi) >= n && std::strncmp(op, imsi, n) == 0;
    for (const auto& entry : spdi)
        home = home || entry == op;

    // Replaces the decoded byte with a result of 1, 2 or 3. At home the lowest bit decides: a byte
    // of 1 gives 1, a byte of 0 or 2 gives 2. When the first three digits, the country code,
    // differ from the IMSI, the result is 3. On another network of the same country a byte other
    // than 0 gives 1, and 0 gives 2.
    int dc = spn.displayCondition;
    int mask;
    if (home)
        mask = (dc & 1) ? 1 : 2;
    else if (std::strncmp(op, imsi, 3) != 0)
        mask = 3;
    else
        mask = dc != 0 ? 1 : 2;
    info.spInfo.displayCondition = mask;
    return 0;
}
