#pragma once

#include <string>

#include "ATResultCode.h"
#include "AtCommon.h"
#include "Gsm7Alphabet.h"

// One network USSD message: the "+CUSD" result code (0 no further action,
// 1 further user action required, 2 terminated by the network, 3 answered
// by another local client, 4 not supported, 5 network time-out) and text.
struct TUssdItem {
    int status = 0;
    std::wstring text;
};

// The USSD family: sending a request, cancelling the session, result
// presentation, and decoding the network's "+CUSD:" reports.
class CUssdUility : public CAtUtilityBase {
public:
    // USSD text uses the default alphabet with 0x1B read as U+00A0 and no
    // extension table.
    static constexpr const char32_t* v_wDefault7BitTable = gsm7::kDefaultTableNbsp;
    static constexpr const TTeCharSetMapItem* v_TUssdTeCharSetMapTable = v_tTeCharSetMapTable;

    // Alphabets of a data coding scheme.
    enum { kAlphabetGsm7 = 0, kAlphabet8Bit = 1, kAlphabetUcs2 = 2, kAlphabetReserved = 3 };
    // The command is built in a 1000-byte buffer: at most this many characters.
    static constexpr std::size_t kMaxTextLength = 245;

    ~CUssdUility() override = default;

    int CheckUssdState(int& n);
    int SetUssdState(int& n);
    int SendUssdCmd(const std::wstring& text);
    int SendUssdCancelCmd();
    int UssdOnReceive(const char* line, TUssdItem& item);

    // 1 while the network waits for a reply.
    int SessionState() const { return m_nSessionState; }

    static int GetAlphabetOfDcs(int dcs);
    // 2 when a character is neither in the default alphabet nor one of the
    // extension characters, else 0.
    static int CheckEncodeType(const std::wstring& text);
    // The default-alphabet code of one character, or -1.
    static int CharToDefaultCode(wchar_t c);
    static std::u16string WideToUcs2(const std::wstring& text);
    static int HexValue(char c) { return AtHexValue(c); }

private:
    int m_nSessionState = 0;
};
