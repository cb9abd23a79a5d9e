#pragma once

#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <string>
#include <string_view>
#include <vector>

// The command-exchange hook the host supplies: command (with its "\r"), the
// expected answer prefix, a time-out in milliseconds, the final-result
// strings, and the answer to fill. Returns 0 when the modem ended the
// exchange, 2 on time-out, 30 when cancelled, 1 on any other host failure.
typedef int (*ExecATCallback)(const char* command, const char* prefix, int timeoutMs,
                              std::list<std::string>& finalResults, std::string& answer);

// Commands are built into a 260-byte buffer: at most 259 characters.
constexpr std::size_t kMaxCommandLength = 259;

// The one exchange routine every utility uses: calls the hook, passes its
// non-zero result up unchanged, and on success cuts the echo of the command
// (everything before the first "\r\n" at or after the echoed command).
int WriteComm(ExecATCallback exec, std::string& answer, const char* command, const char* prefix,
              int timeoutMs, std::initializer_list<const char*> finalResults);

// Default final results of most commands.
int WriteComm(ExecATCallback exec, std::string& answer, const char* command, const char* prefix,
              int timeoutMs);

// printf-style command building; false (nothing written) when the command
// would not fit kMaxCommandLength.
bool FormatCommand(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Argument checks shared by every operation that puts user or file text into
// a command. A text that goes inside double quotes may not hold a quote or
// any control character (CR, LF, Ctrl-Z and ESC among them): each would end
// the field, the command or the prompt early and let the rest run as a
// command of its own.
bool AtIsQuotableText(const char* text);
bool AtIsQuotableText(std::string_view text);
// A PDP context id: one or two decimal digits.
bool AtIsValidCid(const char* cid);
// Only the characters 0-9, '*', '#' and '+' (PIN, PUK, dial strings).
bool AtIsDialText(const char* text);
// An SMS destination or service-centre number: an optional leading "+", then
// 1 to 20 digits and nothing else.
bool AtIsSmsNumber(const char* number);

// Digits only, minLen to maxLen of them (PIN, PUK and lock codes, numeric
// operator names).
bool AtIsDigitString(const char* text, std::size_t minLen, std::size_t maxLen);
// A phonebook number: only 0-9 + * # p P w W and ',' (pauses and waits),
// at most maxLen characters.
bool AtIsPhonebookNumber(std::string_view number, std::size_t maxLen);

// The AT+CSCS name of a TE character set: code 3 is "PCCP" and the code
// page, code 6 "8859-" and the part, any other code by v_tTeCharSetMapTable.
// False for an unknown code.
bool AtTeCharSetName(int code, int codePage, int part, std::string& name);

// Hexadecimal text helpers. AtHexValue gives -1 for a non-hex character.
int AtHexValue(char c);
// Reads digit pairs (either case) into bytes; stops at the first pair that
// is not hexadecimal or at an odd last digit. False when it stopped early.
bool AtHexToBytes(std::string_view hex, std::vector<uint8_t>& bytes);
// Appends the 16-bit unit as four upper-case hex digits.
void AtAppendHexUnit(std::string& out, uint16_t unit);

// The layer's wide texts hold one UTF-16 unit in each wide unit, as the SMS
// codec counts them: a character above U+FFFF is its two surrogate units.
// Back to UTF-16 a unit above U+FFFF, should one come in, is taken as a whole
// character and becomes its surrogate pair.
std::wstring AtUtf16ToWide(const std::u16string& units);
std::u16string AtWideToUtf16(const std::wstring& text);

// True when text holds needle anywhere.
inline bool AtContains(std::string_view text, std::string_view needle)
{
    return text.find(needle) != std::string_view::npos;
}

// Reads an answer line by line in the manner of a result iterator:
// next(prefix) finds the next line that begins with prefix (leading blanks of
// the line ignored) and stands after it; the field readers then take one
// comma-separated field each.
class AtResultIter {
public:
    explicit AtResultIter(std::string_view text) : m_text(text) {}

    bool next(std::string_view prefix);
    bool nextNumber(int& value);
    bool nextHexNumber(int& value);
    bool nextString(std::string& value);   // a quoted field, without its quotes
    bool nextUnquoted(std::string& value); // a bare field up to the comma or line end
    bool skipNext();
    bool openList();  // "("
    bool closeList(); // ")"
    // The text of the current line after the prefix, untouched.
    std::string_view rest() const { return m_line.substr(m_pos); }
    std::string_view line() const { return m_line; }

private:
    void skipBlanks();
    void skipComma();

    std::string_view m_text;
    std::size_t m_offset = 0; // where the next line search starts
    std::string_view m_line;
    std::size_t m_pos = 0;
};

// Base of the utility classes: holds the exchange hook, null until registration.
class CAtUtilityBase {
public:
    virtual ~CAtUtilityBase() = default;
    int RegisterExecAT(ExecATCallback exec)
    {
        m_pExecAT = exec;
        return 0;
    }
    ExecATCallback GetExecAT() const { return m_pExecAT; }

protected:
    int WriteComm(std::string& answer, const char* command, const char* prefix, int timeoutMs,
                  std::initializer_list<const char*> finalResults) const
    {
        return ::WriteComm(m_pExecAT, answer, command, prefix, timeoutMs, finalResults);
    }
    int WriteComm(std::string& answer, const char* command, const char* prefix, int timeoutMs) const
    {
        return ::WriteComm(m_pExecAT, answer, command, prefix, timeoutMs);
    }
    // Exchange, then the usual "OK check": the exchange's non-zero result
    // passes up; a completed exchange without "OK" gives 1.
    int ExecOkCheck(const char* command, int timeoutMs, std::string* answerOut = nullptr) const;
    // "AT+CIMI": the first line of 5 to 15 digits into imsi (16 bytes).
    int ReadImsi(char* imsi) const;
    // "AT+CSCS=" with the set's name (AtTeCharSetName): 1 for an unknown
    // code or an answer without "OK", else the exchange's own result.
    int SelectCharSet(int code, int codePage = 0, int part = 0) const;

    ExecATCallback m_pExecAT = nullptr;
};
