/*
 * Sends USSD requests as AT+CUSD commands and turns the modem's +CUSD: reports into a status and a
 * text. Commands go out through WriteComm, whose non-zero result is passed straight to the caller.
 * m_nSessionState links the methods: SendUssdCmd sets it once the modem answers OK, UssdOnReceive
 * moves it with the reported status, and SendUssdCancelCmd consults it to decide whether a cancel
 * is needed. Sending and receiving use the same default alphabet table in opposite directions.
 */
#include "CUssdUility.h"

#include <cstring>

namespace {

const std::initializer_list<const char*> kFinals = {"OK", "+CME ERROR:", "ERROR"};
const std::initializer_list<const char*> kCharSetFinals = {"OK", "ERROR", "+CME ERROR"};

} // namespace

int CUssdUility::CheckUssdState(int& n)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CUSD?\r", "+CUSD: ", 3000, kFinals);
    if (rc != 0)
        return rc;
    AtResultIter it(answer);
    int value = 0;
    if (!it.next("+CUSD:") || !it.nextNumber(value))
        return 1;
    n = value;
    return 0;
}

int CUssdUility::SetUssdState(int& n)
{
    std::string command;
    FormatCommand(command, "AT+CUSD=%d\r", n);
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, 5000, kFinals);
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

int CUssdUility::CharToDefaultCode(wchar_t c)
{
    // In these ranges the alphabet code equals the ASCII value. The gaps matter: '$' is code 0x02
    // and '@' is code 0x00, so both must go through the table search below.
    if ((c >= 0x20 && c <= 0x23) || (c >= 0x25 && c <= 0x3F) || (c >= 'A' && c <= 'Z') ||
        (c >= 'a' && c <= 'z'))
        return static_cast<int>(c);
    return gsm7::DefaultIndexOf(v_wDefault7BitTable, static_cast<char32_t>(c));
}

int CUssdUility::SendUssdCmd(const std::wstring& text)
{
    // A text that does not fit, or that the alphabet cannot carry, is
    // refused rather than sent as some other string.
    if (text.size() > kMaxTextLength)
        return 1;
    // The whole text is encoded before anything is sent, so a refused character leaves the modem's
    // character set and the session state as they were.
    std::string hex;
    for (wchar_t c : text) {
        int code = CharToDefaultCode(c);
        if (code < 0)
            return 1;
        // The hex carries the alphabet code, not the Unicode value: '$' goes out as 2, not 0x24.
        // UssdOnReceive undoes this in UCS2 mode.
        AtAppendHexUnit(hex, static_cast<uint16_t>(code));
    }
    SelectCharSet(5);
    std::string command = "AT+CUSD=1,\"" + hex + "\",15\r";
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, 5000, kFinals);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    m_nSessionState = 1;
    return 0;
}

// Returns 0 without sending a cancel when no session is open. A failed query or a cancel without
// OK leaves m_nSessionState as it was, so the call can be repeated.
int CUssdUility::SendUssdCancelCmd()
{
    int n = 0;
    int rc = CheckUssdState(n);
    if (rc != 0)
        return rc;
    if (n == 0)
        m_nSessionState = 0;
    if (m_nSessionState == 0)
        return 0;
    std::string answer;
    rc = WriteComm(answer, "AT+CUSD=2\r", nullptr, 1000, kFinals);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    m_nSessionState = 0;
    return 0;
}

int CUssdUility::GetAlphabetOfDcs(int dcs)
{
    int group = (dcs >> 4) & 0x0F;
    if ((dcs & 0xC0) == 0x00 || (dcs & 0xC0) == 0x40) {
        switch ((dcs >> 2) & 0x03) {
        case 0: return kAlphabetGsm7;
        case 1: return kAlphabet8Bit;
        case 2: return kAlphabetUcs2;
        default: return kAlphabetReserved;
        }
    }
    if (group == 0x0E)
        return kAlphabetUcs2;
    if (group == 0x0F)
        return (dcs & 0x04) ? kAlphabet8Bit : kAlphabetGsm7;
    if (group == 0x0C || group == 0x0D)
        return kAlphabetGsm7;
    return kAlphabetReserved; // 10xx
}

// Extension characters pass this test but not CharToDefaultCode: '[' gives 0 here, yet SendUssdCmd
// refuses it.
int CUssdUility::CheckEncodeType(const std::wstring& text)
{
    for (wchar_t c : text) {
        auto ch = static_cast<char32_t>(c);
        if (gsm7::DefaultIndexOf(v_wDefault7BitTable, ch) < 0 && gsm7::ExtensionIndexOf(ch, false) < 0)
            return 2;
    }
    return 0;
}

std::u16string CUssdUility::WideToUcs2(const std::wstring& text) { return AtWideToUtf16(text); }

int CUssdUility::UssdOnReceive(const char* line, TUssdItem& item)
{
    std::string answer;
    // The character set is asked first because it decides how the string is read further down. If
    // it cannot be learnt, neither item nor the session state changes.
    int rc = WriteComm(answer, "AT+CSCS?\r", nullptr, 1000, kCharSetFinals);
    if (rc != 0)
        return rc;
    int charSet;
    if (AtContains(answer, "UCS2"))
        charSet = 5;
    else if (AtContains(answer, "IRA"))
        charSet = 2;
    else if (AtContains(answer, "GSM"))
        charSet = 0;
    else if (AtContains(answer, "HEX"))
        charSet = 1;
    else
        return 1;

    if (line == nullptr)
        return 0;
    std::string_view text(line);
    std::size_t tag = text.find("+CUSD: ");
    if (tag == std::string_view::npos)
        return 0;
    AtResultIter it(text.substr(tag));
    int status = 0;
    if (!it.next("+CUSD:") || !it.nextNumber(status))
        return 0;

    // Status 3 matches neither test and leaves the session state alone.
    if (status == 1)
        m_nSessionState = 1;
    else if (status == 0 || status == 2 || status == 4 || status == 5)
        m_nSessionState = 0;
    // Stored before the string is looked for: a report without text still returns 0, with a fresh
    // status and item.text left untouched.
    item.status = status;

    std::string_view rest = text.substr(tag + 7);
    std::size_t open = rest.find('"');
    if (rest.find(',') == std::string_view::npos || open == std::string_view::npos)
        return 0;
    std::size_t close = rest.find('"', open + 1);
    // Without a closing quote the string runs to the line end; if there is no line end either, the
    // huge count is clamped by substr.
    std::string_view hex = rest.substr(open + 1, close == std::string_view::npos
                                                     ? rest.find_first_of("\r\n", open + 1) - open - 1
                                                     : close - open - 1);
    int dcs = 0;
    if (close != std::string_view::npos) {
        std::string_view after = rest.substr(close + 1);
        std::size_t lead = after.find_first_not_of(' ');
        if (lead != std::string_view::npos && after[lead] == ',') {
            AtResultIter number(after.substr(lead + 1));
            if (!number.next("") || !number.nextNumber(dcs))
                dcs = 0;
        }
    }

    bool isHex = hex.size() % 2 == 0;
    for (char c : hex)
        isHex = isHex && AtHexValue(c) >= 0;
    std::vector<uint8_t> bytes;
    AtHexToBytes(hex, bytes);
    std::wstring decoded;
    int alphabet = GetAlphabetOfDcs(dcs & 0xFF);
    if (!isHex) {
        // A modem that writes the string in the TE character set (IRA, GSM)
        // rather than as hexadecimal: the characters are the text.
        for (char c : hex) {
            auto b = static_cast<unsigned char>(c);
            if (b < 0x80)
                decoded += charSet == 0 ? static_cast<wchar_t>(v_wDefault7BitTable[b]) : static_cast<wchar_t>(b);
        }
    } else if (alphabet == kAlphabetUcs2) {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]);
        decoded = AtUtf16ToWide(units);
    } else if (alphabet == kAlphabetGsm7 || alphabet == kAlphabetReserved) {
        // Scheme 15, the one SendUssdCmd uses, has (15 >> 2) & 3 = 3 and so counts as reserved;
        // without reserved in this branch such texts would come out empty.
        if (charSet == 5) {
            std::u16string units;
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                auto unit = static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]);
                // Units below 0x80 are alphabet codes rather than Unicode, so 0x0002 becomes '$';
                // higher units are kept as they are.
                if (unit < 0x80)
                    unit = static_cast<char16_t>(v_wDefault7BitTable[unit]);
                units += unit;
            }
            decoded = AtUtf16ToWide(units);
        } else {
            // One code per byte; a byte outside the 7-bit range names no character.
            for (uint8_t b : bytes) {
                if (b < 0x80)
                    decoded += static_cast<wchar_t>(v_wDefault7BitTable[b]);
            }
        }
    }
    item.text = decoded;
    return 0;
}
