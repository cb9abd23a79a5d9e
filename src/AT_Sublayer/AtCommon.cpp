/*
 * Carries commands to the modem through the host's hook and takes the answers apart. Arguments are
 * checked and formatted into a command, WriteComm runs the exchange and cuts the echo, and the
 * CAtUtilityBase helpers then look for "OK" or a line of digits in what is left. AtResultIter
 * reads structured answers: next() picks a line, and the field readers share one position in it,
 * so they must be called in the order of the fields. A non-zero result of the hook passes up
 * unchanged through all the exchange helpers.
 */
#include "AtCommon.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "ATResultCode.h"

int WriteComm(ExecATCallback exec, std::string& answer, const char* command, const char* prefix,
              int timeoutMs, std::initializer_list<const char*> finalResults)
{
    // Covers a utility used before RegisterExecAT, whose hook is still null.
    if (exec == nullptr || command == nullptr)
        return 1;
    std::list<std::string> finals;
    for (const char* f : finalResults)
        finals.emplace_back(f);
    int rc = exec(command, prefix, timeoutMs, finals, answer);
    if (rc != 0)
        return rc;
    // The cut stops before the line break, not after it: "AT+CIMI\r\r\n12345" becomes "\r\n12345".
    // ReadImsi relies on that leading break. An answer without an echo stays whole.
    std::size_t echo = answer.find(command);
    if (echo != std::string::npos) {
        std::size_t crlf = answer.find("\r\n", echo);
        if (crlf != std::string::npos)
            answer.erase(0, crlf);
    }
    return 0;
}

int WriteComm(ExecATCallback exec, std::string& answer, const char* command, const char* prefix,
              int timeoutMs)
{
    return WriteComm(exec, answer, command, prefix, timeoutMs, {"OK", "+CME ERROR", "ERROR"});
}

bool FormatCommand(std::string& out, const char* format, ...)
{
    char buffer[kMaxCommandLength + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, so a command of 260 characters is refused
    // here rather than sent cut short, and out keeps its old value.
    if (n < 0 || static_cast<std::size_t>(n) > kMaxCommandLength)
        return false;
    out.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

bool AtIsQuotableText(std::string_view text)
{
    // Taken as unsigned, bytes from 0x80 up, as in UTF-8 text, pass instead of comparing as
    // negative control codes. An empty text passes too.
    for (unsigned char c : text) {
        if (c == '"' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool AtIsQuotableText(const char* text)
{
    return text != nullptr && AtIsQuotableText(std::string_view(text));
}

bool AtIsValidCid(const char* cid)
{
    if (cid == nullptr)
        return false;
    std::size_t n = std::strlen(cid);
    if (n < 1 || n > 2)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(cid[i])))
            return false;
    }
    return true;
}

bool AtIsDialText(const char* text)
{
    if (text == nullptr)
        return false;
    // An empty string passes; a caller that needs at least one character must test for that
    // itself.
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+'))
            return false;
    }
    return true;
}

bool AtIsSmsNumber(const char* number)
{
    if (number == nullptr)
        return false;
    const char* p = number;
    if (*p == '+')
        ++p;
    std::size_t digits = 0;
    for (; *p; ++p, ++digits) {
        // The count is tested before it grows, so a 20th digit is accepted and a 21st refused. A
        // lone "+" fails at the return below.
        if (*p < '0' || *p > '9' || digits == 20)
            return false;
    }
    return digits >= 1;
}

bool AtIsDigitString(const char* text, std::size_t minLen, std::size_t maxLen)
{
    if (text == nullptr)
        return false;
    std::size_t n = 0;
    for (const char* p = text; *p; ++p, ++n) {
        // Stops at the first character beyond maxLen, so an overlong text is not walked to its
        // end.
        if (*p < '0' || *p > '9' || n >= maxLen)
            return false;
    }
    return n >= minLen;
}

// An empty number passes, and the characters may come in any order.
bool AtIsPhonebookNumber(std::string_view number, std::size_t maxLen)
{
    if (number.size() > maxLen)
        return false;
    for (char c : number) {
        bool ok = (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == 'p' ||
                  c == 'P' || c == 'w' || c == 'W' || c == ',';
        if (!ok)
            return false;
    }
    return true;
}

bool AtTeCharSetName(int code, int codePage, int part, std::string& name)
{
    char buffer[32];
    // Codes 3 and 6 have no table row because their names carry a number: code page 850 gives
    // "PCCP850", page 7 gives "PCCP007".
    if (code == 3) {
        std::snprintf(buffer, sizeof buffer, "PCCP%03d", codePage);
        name = buffer;
        return true;
    }
    if (code == 6) {
        std::snprintf(buffer, sizeof buffer, "8859-%d", part);
        name = buffer;
        return true;
    }
    for (const auto& row : v_tTeCharSetMapTable) {
        if (row.code == code) {
            name = row.name;
            return true;
        }
    }
    return false;
}

int AtHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends to bytes without clearing it, and the pairs read before a failure stay there: "4F4" adds
// 0x4F and returns false.
bool AtHexToBytes(std::string_view hex, std::vector<uint8_t>& bytes)
{
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = AtHexValue(hex[i]);
        int lo = AtHexValue(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return hex.size() % 2 == 0;
}

void AtAppendHexUnit(std::string& out, uint16_t unit)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // Takes the highest four bits first and keeps leading zeros, so 0x00E9 becomes "00E9".
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(unit >> shift) & 0xF];
}

std::wstring AtUtf16ToWide(const std::u16string& units)
{
    // Copies unit by unit without joining surrogates, so the length in units stays the same.
    return std::wstring(units.begin(), units.end());
}

std::u16string AtWideToUtf16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        auto c = static_cast<uint32_t>(w);
        // U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten 0xDE00.
        // Surrogate units already in the text are below 0x10000 and go through the last branch
        // unchanged.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else if (c > 0x10FFFF) {
            out += static_cast<char16_t>(0xFFFD);
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

int CAtUtilityBase::ReadImsi(char* imsi) const
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CIMI\r", nullptr, 5000);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    // The search starts after the first line break, so anything ahead of it is passed over.
    std::size_t pos = answer.find("\r\n");
    if (pos == std::string::npos)
        return 1;
    pos += 2;
    while (pos <= answer.size()) {
        std::size_t end = answer.find("\r\n", pos);
        if (end == std::string::npos)
            end = answer.size();
        std::string_view line = std::string_view(answer).substr(pos, end - pos);
        // An IMSI has 5 to 15 digits (3GPP TS 23.003).
        bool digits = line.size() >= 5 && line.size() <= 15;
        for (char c : line)
            digits = digits && c >= '0' && c <= '9';
        if (digits) {
            // Fifteen digits and the null fill the 16 bytes exactly, so the length limit above
            // protects the caller's buffer. On failure imsi is not written.
            std::memcpy(imsi, line.data(), line.size());
            imsi[line.size()] = '\0';
            return 0;
        }
        if (end == answer.size())
            break;
        pos = end + 2;
    }
    return 1;
}

int CAtUtilityBase::SelectCharSet(int code, int codePage, int part) const
{
    std::string name;
    if (!AtTeCharSetName(code, codePage, part, name))
        return 1;
    std::string command;
    // Code 0, for instance, sends AT+CSCS="GSM" followed by the carriage return.
    if (!FormatCommand(command, "AT+CSCS=\"%s\"\r", name.c_str()))
        return 1;
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

int CAtUtilityBase::ExecOkCheck(const char* command, int timeoutMs, std::string* answerOut) const
{
    std::string answer;
    int rc = WriteComm(answer, command, nullptr, timeoutMs);
    // Copied before the result is tested, so the caller also gets whatever came in with a failed
    // exchange.
    if (answerOut != nullptr)
        *answerOut = answer;
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

// --- AtResultIter ---------------------------------------------------------

bool AtResultIter::next(std::string_view prefix)
{
    // Either CR or LF ends a line and a run of them counts as one break, so blank lines vanish.
    // The offset moves on before the prefix is tested: lines passed over are gone for later calls,
    // even with another prefix. m_line is a view into the caller's text, which must outlive the
    // iterator.
    while (m_offset < m_text.size()) {
        std::size_t end = m_text.find_first_of("\r\n", m_offset);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::string_view line = m_text.substr(m_offset, end - m_offset);
        m_offset = end;
        while (m_offset < m_text.size() && (m_text[m_offset] == '\r' || m_text[m_offset] == '\n'))
            ++m_offset;
        std::size_t lead = line.find_first_not_of(' ');
        if (lead == std::string_view::npos)
            continue;
        line.remove_prefix(lead);
        // substr shortens itself on a line shorter than the prefix, which then simply does not
        // match. An empty prefix takes the next line that is not blank.
        if (line.substr(0, prefix.size()) == prefix) {
            m_line = line;
            m_pos = prefix.size();
            skipBlanks();
            return true;
        }
    }
    m_line = {};
    m_pos = 0;
    return false;
}

void AtResultIter::skipBlanks()
{
    while (m_pos < m_line.size() && m_line[m_pos] == ' ')
        ++m_pos;
}

// Steps over one comma at most, so an empty field between two commas is still there for the next
// reader.
void AtResultIter::skipComma()
{
    skipBlanks();
    if (m_pos < m_line.size() && m_line[m_pos] == ',') {
        ++m_pos;
        skipBlanks();
    }
}

bool AtResultIter::nextNumber(int& value)
{
    skipBlanks();
    // Works on a copy of the position; on failure neither m_pos moves past the field nor value
    // changes, so another reader can try the same field. From "17,99" it takes 17 and stands at
    // 99.
    std::size_t p = m_pos;
    bool neg = false;
    if (p < m_line.size() && (m_line[p] == '-' || m_line[p] == '+')) {
        neg = m_line[p] == '-';
        ++p;
    }
    if (p >= m_line.size() || !std::isdigit(static_cast<unsigned char>(m_line[p])))
        return false;
    long long v = 0;
    while (p < m_line.size() && std::isdigit(static_cast<unsigned char>(m_line[p]))) {
        v = v * 10 + (m_line[p] - '0');
        // Tested at each digit, so v itself cannot overflow. The limit applies before the sign,
        // which makes -2147483647 the lowest number accepted.
        if (v > 0x7FFFFFFF)
            return false;
        ++p;
    }
    value = static_cast<int>(neg ? -v : v);
    m_pos = p;
    skipComma();
    return true;
}

bool AtResultIter::nextHexNumber(int& value)
{
    skipBlanks();
    std::size_t p = m_pos;
    // Accepts the field with or without quotes: "1A2B" gives 6699 either way. An opening quote
    // must be matched right after the digits, and values above 0x7FFFFFFF are refused.
    bool quoted = p < m_line.size() && m_line[p] == '"';
    if (quoted)
        ++p;
    long long v = 0;
    std::size_t start = p;
    while (p < m_line.size() && std::isxdigit(static_cast<unsigned char>(m_line[p]))) {
        char c = m_line[p];
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        v = v * 16 + d;
        if (v > 0x7FFFFFFF)
            return false;
        ++p;
    }
    if (p == start)
        return false;
    if (quoted) {
        if (p >= m_line.size() || m_line[p] != '"')
            return false;
        ++p;
    }
    value = static_cast<int>(v);
    m_pos = p;
    skipComma();
    return true;
}

bool AtResultIter::nextString(std::string& value)
{
    skipBlanks();
    if (m_pos >= m_line.size() || m_line[m_pos] != '"')
        return false;
    // The next quote closes the field, with no escapes, so commas and brackets inside the quotes
    // belong to the value.
    std::size_t close = m_line.find('"', m_pos + 1);
    if (close == std::string_view::npos)
        return false;
    value.assign(m_line.substr(m_pos + 1, close - m_pos - 1));
    m_pos = close + 1;
    skipComma();
    return true;
}

bool AtResultIter::nextUnquoted(std::string& value)
{
    skipBlanks();
    // Also stops at ")", leaving it for closeList: in "(0,1)" the second read gives "1". An empty
    // field or the line end yields an empty value and still true, so the result cannot serve as an
    // end test.
    std::size_t end = m_line.find_first_of(",)", m_pos);
    if (end == std::string_view::npos)
        end = m_line.size();
    std::string_view field = m_line.substr(m_pos, end - m_pos);
    while (!field.empty() && field.back() == ' ')
        field.remove_suffix(1);
    value.assign(field);
    m_pos = end;
    skipComma();
    return true;
}

bool AtResultIter::skipNext()
{
    skipBlanks();
    if (m_pos >= m_line.size())
        return false;
    if (m_line[m_pos] == '"') {
        std::string ignored;
        return nextString(ignored);
    }
    if (m_line[m_pos] == '(') {
        // Counts nesting to skip a whole list as one field: "(1,(2,3)),4" leaves the position at
        // 4. A list that is not closed is consumed to the line end.
        int depth = 0;
        while (m_pos < m_line.size()) {
            char c = m_line[m_pos++];
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                break;
        }
        skipComma();
        return true;
    }
    std::string ignored;
    return nextUnquoted(ignored);
}

// Enters a list so that the field readers can take its items; if there is no bracket, only blanks
// are passed.
bool AtResultIter::openList()
{
    skipBlanks();
    if (m_pos >= m_line.size() || m_line[m_pos] != '(')
        return false;
    ++m_pos;
    skipBlanks();
    return true;
}

bool AtResultIter::closeList()
{
    skipBlanks();
    if (m_pos >= m_line.size() || m_line[m_pos] != ')')
        return false;
    ++m_pos;
    // The comma after the bracket separates this list from the next field, so the position is
    // ready for another openList or reader.
    skipComma();
    return true;
}
