#include "AtCommon.h"

#include <cctype>
#include <cstdio>
#include <cstring>

int WriteComm(ExecATCallback exec, std::string& answer, const char* command, const char* prefix,
              int timeoutMs, std::initializer_list<const char*> finalResults)
{
    if (exec == nullptr || command == nullptr)
        return 1;
    std::list<std::string> finals;
    for (const char* f : finalResults)
        finals.emplace_back(f);
    int rc = exec(command, prefix, timeoutMs, finals, answer);
    if (rc != 0)
        return rc;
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
    if (n < 0 || static_cast<std::size_t>(n) > kMaxCommandLength)
        return false;
    out.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

bool AtIsQuotableText(std::string_view text)
{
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
        if (*p < '0' || *p > '9' || digits == 20)
            return false;
    }
    return digits >= 1;
}

int CAtUtilityBase::ExecOkCheck(const char* command, int timeoutMs, std::string* answerOut) const
{
    std::string answer;
    int rc = WriteComm(answer, command, nullptr, timeoutMs);
    if (answerOut != nullptr)
        *answerOut = answer;
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

// --- AtResultIter ---------------------------------------------------------

bool AtResultIter::next(std::string_view prefix)
{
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
    skipComma();
    return true;
}
