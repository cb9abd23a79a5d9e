/*
 * Plays USSD exchanges against a scripted modem and compares the layer's results with the exact
 * commands it sent. script.on binds an answer and an optional host result to one command, and the
 * binding stays until the same command is bound again, so an answer set by a helper or an earlier
 * row is still in force later. Requests open a session, reports and cancels change it, and the
 * fixture reads that hidden flag by trying a cancel. Decoding a report also talks to the modem,
 * because the current character set decides how the hex digits are split. The last test calls the
 * alphabet helpers directly, without a modem.
 */
#include "LayerFixture.h"

namespace {

const std::string kOk = "\r\nOK\r\n";

class UssdUtilityTest : public LayerFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run before answers are bound. The two character-set answers below
        // are only defaults, and several tests bind the same commands again.
        LayerFixture::SetUp();
        script.on("AT+CSCS=\"UCS2\"\r", kOk);
        script.on("AT+CSCS?\r", Framed({"+CSCS: \"UCS2\""}));
    }
    // The session flag as the layer sees it: a cancel sends "AT+CUSD=2" only
    // while a session is open.
    bool sessionOpen()
    {
        // Presentation must read as 1 here: with 0 the layer ends the session itself and sends no
        // cancel, so an open session would look closed.
        script.on("AT+CUSD?\r", Framed({"+CUSD: 1"}));
        // This ERROR stays bound after the helper returns. A test that needs a successful cancel
        // afterwards has to bind the command to kOk again.
        script.on("AT+CUSD=2\r", "\r\nERROR\r\n");
        script.clearSent();
        layer->SendUssdCancelCmd();
        // Two commands mean the presentation query plus the cancel, so the flag was set; a closed
        // session sends the query alone. The log is cleared on both sides of the probe, so check
        // the sent commands before calling this helper.
        bool open = script.commands().size() == 2;
        script.clearSent();
        return open;
    }
};

} // namespace

TEST_F(UssdUtilityTest, RequestIsSentAsUcs2OfDefaultAlphabetCodes)
{
    struct Row {
        std::wstring text;
        // Four hex digits per character, holding its default-alphabet code and not its Unicode
        // value: '@' has code 0 and becomes 0000, '_' has code 0x11 and becomes 0011.
        std::string hex;
    } rows[] = {
        {L"*100#", "002A0031003000300023"},
        {L"@$_\u00e9", "0000000200110005"},     // characters that move in the default alphabet
        {L"\u00a1\u00bf \u00c4", "004000600020005B"},
    };
    for (const auto& row : rows) {
        script.clearSent();
        script.on("AT+CUSD=1,\"" + row.hex + "\",15\r", kOk);
        EXPECT_EQ(layer->SendUssdCmd(row.text), 0);
        // The character set is selected before the request, since the modem can read the hex
        // digits as UCS2 only after that.
        EXPECT_EQ(script.commands(),
                  (Commands{"AT+CSCS=\"UCS2\"\r", "AT+CUSD=1,\"" + row.hex + "\",15\r"}));
        EXPECT_EQ(script.sent()[1].timeoutMs, 5000);
        EXPECT_TRUE(script.sent()[1].prefix.empty()) << "the answer comes as a report";
    }
    // An accepted request is enough to open the session; no report has arrived yet.
    EXPECT_TRUE(sessionOpen());

    // The character-set answer does not matter; the request's answer does.
    script.on("AT+CSCS=\"UCS2\"\r", "\r\nERROR\r\n");
    std::string command = "AT+CUSD=1,\"002A0031003000300023\",15\r";
    struct Answer {
        std::string text;
        // A host result other than 0 is returned unchanged, as 2 and 30 show. With host result 0
        // the modem's text decides: OK gives 0, an error gives 1.
        int hostResult, result;
    } answers[] = {{kOk, 0, 0}, {"\r\n+CME ERROR: no network service\r\n", 0, 1}, {"", 2, 2}, {"", 30, 30}};
    for (const auto& a : answers) {
        script.on(command, a.text, a.hostResult);
        EXPECT_EQ(layer->SendUssdCmd(L"*100#"), a.result) << a.text;
    }
}

TEST_F(UssdUtilityTest, TextsTheAlphabetOrBufferCannotCarryAreRefused)
{
    // '[' and the euro sign belong to the alphabet's extension table. CheckEncodeType accepts such
    // characters, but a request has no code for them and is refused. The last entry is one
    // character over the limit of 245.
    const std::wstring bad[] = {L"*100#[", L"\u20ac", L"\u4e2d", L"*100#\U0001F600", L"`",
                                std::wstring(246, L'1')};
    for (const auto& text : bad)
        EXPECT_EQ(layer->SendUssdCmd(text), 1);
    // The text is checked before the character set is selected, so a refused request leaves the
    // modem as it was.
    EXPECT_TRUE(script.sent().empty());
    // Answers commands that have no binding of their own, which spares spelling out the long
    // request below.
    script.otherwise(kOk, 0);
    EXPECT_EQ(layer->SendUssdCmd(std::wstring(245, L'1')), 0);
    // The frame is 16 characters and each of the 245 digits takes four, so the whole command is 16
    // + 980 = 996 characters long.
    EXPECT_EQ(script.commands().back().size(), std::string("AT+CUSD=1,\"\",15\r").size() + 245 * 4);
}

TEST_F(UssdUtilityTest, ReportsAreDecodedByDataCodingScheme)
{
    struct Row {
        const char* charSetAnswer;
        // The scheme after the text picks the alphabet of the codes: 0040 with 15 is
        // default-alphabet code 0x40, the inverted exclamation mark, while 0048 with 72 is plain
        // UCS-2 'H'. A code outside the default alphabet, such as 042F, is kept as Unicode, and
        // the escape code 1B turns into a no-break space.
        std::string line;
        int status;
        // With "GSM" or "IRA" two hex digits make a character, and a byte above 7F is dropped, so
        // 41C142 gives "AB". Surrogates stay two separate elements, and 8-bit data gives an empty
        // text.
        std::wstring text;
    } rows[] = {
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"00480069\",72", 0, L"Hi"},
        {"+CSCS: \"UCS2\"", "+CUSD: 1,\"0040\",15", 1, L"\u00a1"},
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"001B00410042\",15", 0, L"\u00a0AB"},
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"0041042F\",15", 0, L"A\u042F"},
        {"+CSCS: \"GSM\"", "+CUSD: 0,\"48656C6C6F\",15", 0, L"Hello"},
        {"+CSCS: \"IRA\"", "+CUSD: 0,\"00021140\",0", 0, L"@$_\u00a1"},
        {"+CSCS: \"GSM\"", "+CUSD: 0,\"41C142\",15", 0, L"AB"},
        {"+CSCS: \"HEX\"", "+CUSD: 0,\"0041\",72", 0, L"A"},
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"d83dde00\",72", 0, L"\xD83D\xDE00"},
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"0041\",17", 0, L"A"},             // 0x11: GSM, class
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"0041\",68", 0, L""},              // 0x44: 8-bit data
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"0041\",244", 0, L""},             // 0xF4: 8-bit data
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"0041\",240", 0, L"A"},            // 0xF0: GSM
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"0041\",224", 0, L"A"},            // 0xE0: UCS-2
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"0041\",128", 0, L"A"},            // reserved: as GSM
        {"+CSCS: \"UCS2\"", "+CUSD: 0,\"0041\"", 0, L"A"},                // no scheme: 0
        {"+CSCS: \"UCS2\"", "+CUSD: 0, \"0041\" , 72", 0, L"A"},
        {"+CSCS: \"UCS2\"", "\r\n+CUSD: 2,\"00410042\",72\r\n", 2, L"AB"},
    };
    for (const auto& row : rows) {
        // The layer asks for the character set again while it handles a report, so each row can
        // bring its own.
        script.on("AT+CSCS?\r", Framed({row.charSetAnswer}));
        // The old values show that both fields are written. For 8-bit data the text must be
        // emptied, not left at "old".
        TUssdItem item{-1, L"old"};
        EXPECT_EQ(layer->UssdOnReceive(row.line.c_str(), item), 0) << row.line;
        EXPECT_EQ(item.status, row.status) << row.line;
        EXPECT_EQ(item.text, row.text) << row.line;
    }
    EXPECT_EQ(script.sent().back().command, "AT+CSCS?\r");
    EXPECT_EQ(script.sent().back().timeoutMs, 1000);
}

TEST_F(UssdUtilityTest, ReportsWithoutTextAndTheSessionFlag)
{
    struct Row {
        std::string line;
        int status;       // -1: item untouched
        // The text is replaced only when the report carries one; a bare status leaves the caller's
        // string alone.
        bool textKept;
        bool sessionOpen; // after the report, starting from an open session
    } rows[] = {
        {"+CUSD: 2", 2, true, false},
        {"+CUSD: 1", 1, true, true},
        {"+CUSD: 0", 0, true, false},
        {"+CUSD: 4", 4, true, false},
        {"+CUSD: 5", 5, true, false},
        {"+CUSD: 3", 3, true, true},
        {"+CUSD: 2,\"00480069\",72", 2, false, false},
        {"+CUSD: x", -1, true, true},
        {"+CUSD:", -1, true, true},
        {"RING", -1, true, true},
    };
    for (const auto& row : rows) {
        // Each row needs a fresh request, because the row before may have closed the session.
        script.on("AT+CUSD=1,\"0031\",15\r", kOk);
        ASSERT_EQ(layer->SendUssdCmd(L"1"), 0);
        TUssdItem item{-1, L"old"};
        // Lines that are no valid status report also return 0, so a caller must look at the item
        // and not at the result to learn whether something arrived.
        EXPECT_EQ(layer->UssdOnReceive(row.line.c_str(), item), 0) << row.line;
        EXPECT_EQ(item.status, row.status) << row.line;
        EXPECT_EQ(item.text == L"old", row.textKept) << row.line;
        EXPECT_EQ(sessionOpen(), row.sessionOpen) << row.line;
    }
    // A report of status 1 opens the session even without a request.
    script.on("AT+CUSD=2\r", kOk);
    script.on("AT+CUSD?\r", Framed({"+CUSD: 1"}));
    // A cancel answered with OK closes the session, so the open session found below can come only
    // from the report.
    EXPECT_EQ(layer->SendUssdCancelCmd(), 0);
    TUssdItem item;
    layer->UssdOnReceive("+CUSD: 1,\"0031\",15", item);
    EXPECT_TRUE(sessionOpen());

    struct Fail {
        std::string answer;
        // An unsupported character set or a refused query gives 1, and a host failure is passed on
        // as it is.
        int hostResult, result;
    } fails[] = {{Framed({"+CSCS: \"8859-1\""}), 0, 1}, {"\r\nERROR\r\n", 0, 1}, {"", 2, 2}};
    for (const auto& f : fails) {
        script.on("AT+CSCS?\r", f.answer, f.hostResult);
        TUssdItem untouched{-1, L"old"};
        EXPECT_EQ(layer->UssdOnReceive("+CUSD: 0,\"0041\",72", untouched), f.result) << f.answer;
        // The status could be read from this report, yet it is not stored: when decoding fails the
        // item is not half filled.
        EXPECT_EQ(untouched.status, -1);
    }
}

TEST_F(UssdUtilityTest, CancelAndPresentation)
{
    // Presentation off: the session is over, nothing is sent.
    script.on("AT+CUSD=1,\"0031\",15\r", kOk);
    ASSERT_EQ(layer->SendUssdCmd(L"1"), 0);
    script.on("AT+CUSD?\r", Framed({"+CUSD: 0"}));
    script.clearSent();
    EXPECT_EQ(layer->SendUssdCancelCmd(), 0);
    EXPECT_EQ(script.commands(), Commands{"AT+CUSD?\r"});
    // The query names a prefix because its answer is awaited at once, unlike that of a request,
    // which comes later as a report.
    EXPECT_EQ(script.sent()[0].prefix, "+CUSD: ");
    EXPECT_EQ(script.sent()[0].timeoutMs, 3000);

    // No session: nothing to cancel.
    script.on("AT+CUSD?\r", Framed({"+CUSD: 1"}));
    // The call above closed the session without sending a cancel, so even with presentation on
    // again only the query goes out.
    script.clearSent();
    EXPECT_EQ(layer->SendUssdCancelCmd(), 0);
    EXPECT_EQ(script.commands(), Commands{"AT+CUSD?\r"});

    // An open session is cancelled once.
    ASSERT_EQ(layer->SendUssdCmd(L"1"), 0);
    script.on("AT+CUSD=2\r", kOk);
    script.clearSent();
    EXPECT_EQ(layer->SendUssdCancelCmd(), 0);
    EXPECT_EQ(layer->SendUssdCancelCmd(), 0);
    // The first call sends the query and the cancel. The second finds the session closed and stops
    // after its query.
    EXPECT_EQ(script.commands(), (Commands{"AT+CUSD?\r", "AT+CUSD=2\r", "AT+CUSD?\r"}));

    script.on("AT+CUSD?\r", "\r\nERROR\r\n");
    EXPECT_EQ(layer->SendUssdCancelCmd(), 1);
    script.on("AT+CUSD?\r", "", 2);
    EXPECT_EQ(layer->SendUssdCancelCmd(), 2);

    int n = -1;
    script.on("AT+CUSD?\r", Framed({"+CUSD:1"}));
    // The number is accepted without the blank after the colon, although the query's prefix
    // contains one. An answer with no number at all gives 1.
    EXPECT_EQ(layer->CheckUssdState(n), 0);
    EXPECT_EQ(n, 1);
    script.on("AT+CUSD?\r", Framed({"+CUSD: "}));
    EXPECT_EQ(layer->CheckUssdState(n), 1);
    int on = 1;
    script.on("AT+CUSD=1\r", kOk);
    EXPECT_EQ(layer->SetUssdState(on), 0);
    script.on("AT+CUSD=1\r", "\r\nERROR\r\n");
    EXPECT_EQ(layer->SetUssdState(on), 1);
}

TEST(UssdAlphabet, DataCodingSchemesAndEncodingTest)
{
    struct Row {
        // 0 is the default alphabet, 1 is 8-bit data and 2 is UCS-2. 3 covers the remaining
        // values, which reports with 15 and 128 show are decoded like the default alphabet. For
        // 0x48, bits 3 and 2 are 10, which selects UCS-2.
        int dcs, alphabet;
    } rows[] = {
        {0x00, 0}, {0x0F, 3}, {0x04, 1}, {0x08, 2}, {0x0C, 3}, {0x48, 2}, {0x44, 1}, {0x11, 0},
        {0x80, 3}, {0xB0, 3}, {0xC0, 0}, {0xD8, 0}, {0xE0, 2}, {0xF0, 0}, {0xF4, 1}, {0xFF, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CUssdUility::GetAlphabetOfDcs(row.dcs), row.alphabet) << row.dcs;

    // 0 means the text fits the default alphabet including its extension table, 2 that it needs
    // UCS-2. CharToDefaultCode is stricter: it knows only the basic table and returns -1 for '['.
    EXPECT_EQ(CUssdUility::CheckEncodeType(L"Hello @ 100$"), 0);
    EXPECT_EQ(CUssdUility::CheckEncodeType(L"[\\]^{|}~\u20ac"), 0);
    EXPECT_EQ(CUssdUility::CheckEncodeType(L"\u4e2d"), 2);
    EXPECT_EQ(CUssdUility::CheckEncodeType(L"`"), 2);
    EXPECT_EQ(CUssdUility::CharToDefaultCode(L'@'), 0);
    EXPECT_EQ(CUssdUility::CharToDefaultCode(L'\u00a1'), 0x40);
    EXPECT_EQ(CUssdUility::CharToDefaultCode(L'['), -1);
    // A character above U+FFFF becomes a surrogate pair: 1F600 less 10000 is F600, whose upper ten
    // bits are 3D and lower ten 200, giving D83D and DE00.
    EXPECT_EQ(CUssdUility::WideToUcs2(L"A\U0001F600"), (std::u16string{u'A', 0xD83D, 0xDE00}));
    EXPECT_EQ(CUssdUility::HexValue('f'), 15);
    EXPECT_EQ(CUssdUility::HexValue('g'), -1);
}
