/*
 * Checks the SIM toolkit support at three levels, with a scripted exchange standing in for the
 * modem: the utility that turns +STIN reports into AT+STGI queries, the layer entry that lets
 * toolkit commands through, and the codec that turns answer text into request structs and results
 * into AT+STGR commands. A test first scripts an answer per command, then makes the call, then
 * checks the return code, the output and what was sent. Outputs are often preset to a marker such
 * as "kept", so that an untouched value can be told from an emptied one. The codec tests need no
 * exchange.
 */
#include <gtest/gtest.h>

#include "CAtSublayer.h"
#include "CSTKCodec.h"
#include "CSTKUtility.h"
#include "ScriptedExchange.h"

namespace {

// The hook is registered before each test body, so the tests only script answers. modem is
// declared before stk and therefore outlives it.
class StkUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { stk.RegisterExecAT(ScriptedExchange::hook()); }
    ScriptedExchange modem;
    CSTKUtility stk;
};

// Compared as a whole list, so the order of the final results matters too.
std::list<std::string> StkFinals() { return {"OK", "ERROR", "+CME ERROR"}; }

} // namespace

TEST_F(StkUtilityTest, ReportOfEndOfSessionNeedsNoExchange)
{
    std::string answer;
    // The end of session is answered locally. The expected text is built by the utility: it has no
    // space after the colon and no line break in front, unlike a real modem line.
    EXPECT_EQ(stk.STKHandleReport("\r\n+STIN: 20\r\n", answer), 0);
    EXPECT_EQ(answer, "+STGI:20\r\nOK");
    EXPECT_TRUE(modem.sent().empty());
}

TEST_F(StkUtilityTest, ReportFetchesTheProactiveCommand)
{
    const std::string data = "\r\n+STGI: 1,0,1,\"48656C6C6F\",0\r\n\r\nOK\r\n";
    // The scripted answer starts with the echoed command, while the expected answer is data alone,
    // so the echo has to be cut before the caller sees it.
    modem.on("AT+STGI=1\r", "AT+STGI=1\r" + data);
    modem.on("AT+STGI=3\r", "\r\n+CME ERROR: operation not allowed\r\n");
    // The third argument is the code of the exchange itself. It comes back unchanged as the result
    // of STKHandleReport for +STIN: 11.
    modem.on("AT+STGI=11\r", "", 2);

    std::string answer = "old";
    // The report is accepted without surrounding line breaks and without a space after the colon.
    // The number 1 becomes the query AT+STGI=1.
    EXPECT_EQ(stk.STKHandleReport("+STIN:1", answer), 0);
    EXPECT_EQ(answer, data);
    ASSERT_EQ(modem.sent().size(), 1u);
    EXPECT_EQ(modem.sent()[0].timeoutMs, 5000);
    EXPECT_EQ(modem.sent()[0].finalResults, StkFinals());

    // A completed exchange without "OK" still gives 0, with an empty answer.
    EXPECT_EQ(stk.STKHandleReport("\r\n+STIN: 3\r\n", answer), 0);
    EXPECT_EQ(answer, "");
    // Contrast with the error answer above: there the exchange completed and answer was emptied,
    // here the exchange failed with 2 and answer must stay as it was.
    answer = "kept";
    EXPECT_EQ(stk.STKHandleReport("+STIN: 11", answer), 2);
    EXPECT_EQ(answer, "kept");
}

TEST_F(StkUtilityTest, ReportWithoutNumberIsRefused)
{
    std::string answer = "kept";
    // In turn: another report, no number, a number that is not one, a missing plus sign, and an
    // empty line. Each must be refused before a query is sent.
    for (const char* line : {"+CMTI: \"SM\",3", "+STIN:", "+STIN: x", "STIN: 1", ""}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(stk.STKHandleReport(line, answer), 1);
    }
    EXPECT_EQ(stk.STKHandleReport(nullptr, answer), 1);
    EXPECT_EQ(answer, "kept");
    EXPECT_TRUE(modem.sent().empty());
}

TEST_F(StkUtilityTest, InitReadsTheSetUpMenu)
{
    // The title line and the item line both start with +STGI:. The answer is handed on whole, line
    // breaks and OK included, because the codec reads the items from the later lines.
    const std::string menu = "\r\n+STGI: 17,0,0,\"4D656E75\"\r\n+STGI: 1,0,0,\"41\"\r\n\r\nOK\r\n";
    modem.on("AT+STGI=17\r", menu);
    std::string answer;
    EXPECT_EQ(stk.STKInit(answer), 0);
    EXPECT_EQ(answer, menu);
    EXPECT_EQ(modem.sent()[0].timeoutMs, 5000);

    answer = "kept";
    modem.on("AT+STGI=17\r", "\r\nERROR\r\n");
    // Here an ERROR answer gives 1, whereas STKHandleReport gives 0 for a completed exchange
    // without OK. Callers can't treat the two results alike.
    EXPECT_EQ(stk.STKInit(answer), 1);
    modem.on("AT+STGI=17\r", "", 30);
    EXPECT_EQ(stk.STKInit(answer), 30);
    EXPECT_EQ(answer, "kept");
}

TEST_F(StkUtilityTest, CurrentProactiveCommandLeavesItsOutputsAlone)
{
    // The modem reports command 1, yet type keeps its preset 77 and answer its text. Only the
    // return code tells the caller anything.
    modem.on("AT+STIN?\r", "\r\n+STIN: 1\r\n\r\nOK\r\n");
    int type = 77;
    std::string answer = "kept";
    EXPECT_EQ(stk.STKGetCurrentProactiveCommand(type, answer), 0);
    EXPECT_EQ(type, 77);
    EXPECT_EQ(answer, "kept");
    EXPECT_EQ(modem.sent()[0].timeoutMs, 1000);
    modem.on("AT+STIN?\r", "", 2);
    EXPECT_EQ(stk.STKGetCurrentProactiveCommand(type, answer), 2);
}

TEST(StkLayer, SendCommandPassesOnlyOneToolkitCommand)
{
    ScriptedExchange modem;
    // A fallback answer for commands that have no script of their own. It also sharpens the
    // refusals below: a bad command that slipped through would succeed with 0 instead of giving
    // the expected 1.
    modem.otherwise(Framed({}), 0);
    modem.on("AT+STGR=1,0,\r", "\r\nERROR\r\n");
    CAtSublayer layer;
    TInterfaceAtSublayerLower lower{};
    lower.ExecAT = ScriptedExchange::hook();
    layer.RegisterLowerCBs(lower);

    std::string answer;
    EXPECT_EQ(layer.STKSendCommand("AT+STGR=0,1,\r", answer), 0);
    EXPECT_EQ(answer, Framed({}));
    ASSERT_EQ(modem.sent().size(), 1u);
    EXPECT_EQ(modem.sent()[0].timeoutMs, 5000);
    EXPECT_EQ(modem.sent()[0].finalResults, StkFinals());

    // Copied only with "OK".
    answer = "kept";
    // The error answer still gives 0, so a caller that needs the outcome must look at answer as
    // well as at the return code.
    EXPECT_EQ(layer.STKSendCommand("AT+STGR=1,0,\r", answer), 0);
    EXPECT_EQ(answer, "kept");
    EXPECT_EQ(layer.STKSendCommand("AT+STIN?\r", answer), 0);
    EXPECT_EQ(layer.STKSendCommand("AT+STGI=17\r", answer), 0);

    // Without this the commands accepted above would still be listed, and the check that nothing
    // was sent could not hold.
    modem.clearSent();
    // The rows cover other AT commands, a second command after a carriage return or semicolon, a
    // control character inside quotes, a missing final carriage return and an empty string. Each
    // would reach the modem as something other than one complete toolkit command.
    for (const char* bad : {"ATD123;\r", "AT+CFUN=0\r", "AT+STGR=1,0,\rAT+CFUN=0\r", "AT+STGR=1,0,;+CFUN=0\r",
                            "AT+STGR=3,0,,\"41\x1a\"\r", "AT+STGR=1,0,", "AT+STIN?;+CPIN?\r", "",
                            // An unpaired quote would swallow what follows; invalid UTF-8 inside quotes.
                            "AT+STGR=3,0,,\"41\r", "AT+STGR=2,0,,2,,\"Y\r", "AT+STGR=3,0,,\"\xED\xA0\x80\"\r"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(layer.STKSendCommand(bad, answer), 1);
    }
    EXPECT_EQ(layer.STKSendCommand(nullptr, answer), 1);
    // Longer than any response the toolkit builds.
    std::string huge = "AT+STGR=3,0,,\"" + std::string(2100, 'A') + "\"\r";
    // The fixed parts take 16 characters, so this command has 2116 and is refused, while the one
    // below has 1036 and passes. The exact limit lies between them and is not pinned here.
    EXPECT_EQ(layer.STKSendCommand(huge.c_str(), answer), 1);
    EXPECT_TRUE(modem.sent().empty());
    // A full-length text input answer still goes.
    std::string input = "AT+STGR=3,0,,\"" + std::string(1020, 'A') + "\"\r";
    EXPECT_EQ(layer.STKSendCommand(input.c_str(), answer), 0);
    EXPECT_EQ(modem.commands().size(), 1u);
}

// --- Codec ----------------------------------------------------------------------

TEST(StkCodec, ProactiveCommandTypeByModemNumber)
{
    // The answer's first number is looked up in the map, so 1 gives 33 and 17 gives 37. A number
    // without a row, such as 21 or 0, gives -1, and so does a line without the +STGI: prefix or
    // without a number.
    struct Case {
        std::string answer;
        int type;
    } cases[] = {
        {"\r\n+STGI: 1,0,1,\"41\"\r\n\r\nOK\r\n", 33},
        {"+STGI:17", 37},
        {"+STGI: 20", 129},
        {"+STGI: 23,\"\",\"\"", 20},
        {"+STGI: 30", 68},
        {"+STGI: 261", 261},
        {"+STGI: 21,0", -1},
        {"+STGI: 0", -1},
        {"+STGI: ", -1},
        {"+STIN: 1", -1},
        {"", -1},
    };
    CSTKCodec codec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Preset to a value that no row expects, so a lookup that forgot to write type would show
        // up.
        int type = 5;
        // The call returns 0 even when no type was found; -1 in type is the only sign of that.
        EXPECT_EQ(codec.GetProactiveCommandType(c.answer, type), 0);
        EXPECT_EQ(type, c.type);
    }
    // Every row maps one modem number; no number appears twice.
    for (std::size_t i = 0; i < 34; ++i)
        for (std::size_t j = i + 1; j < 34; ++j)
            EXPECT_NE(v_ProactiveCommandTypeMap[i].nModemCommand, v_ProactiveCommandTypeMap[j].nModemCommand);
}

TEST(StkCodec, TextEncoding)
{
    // Text that fits the default alphabet is written as two hex digits per character. Otherwise
    // the whole string switches to UCS-2: the marker 80, then four digits per UTF-16 unit. One
    // foreign letter is enough, so the plain d in the Polish word becomes 0064, and the emoji
    // becomes the surrogate pair D83D DE00.
    struct Case {
        std::wstring text;
        bool ucs2;
        std::string encoded;
    } cases[] = {
        {L"Hello", false, "\"48656C6C6F\""},
        {L"", false, "\"\""},
        {L"@£$_", false, "\"00010211\""},          // default-alphabet codes, not ASCII
        {L"Hi", true, "\"8000480069\""},           // the format asks for UCS-2
        {L"Grüße", false, "\"47727E1E65\""},      // German letters are in the default alphabet
        {L"Łódź", false, "\"80014100F30064017A\""},
        {L"€5", false, "\"8020AC0035\""},          // extension characters go as UCS-2
        {L"a\u00A0b", false, "\"80006100A00062\""}, // the escape slot is no character
        {L"\U0001F600", false, "\"80D83DDE00\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(CSTKCodec::EncodeText(c.text, c.ucs2), c.encoded);
    }
}

TEST(StkCodec, TextDecodingOfAlphaFields)
{
    // After 81 come a count, a base byte and the characters. A byte below 80 is a default-alphabet
    // code, and a higher one adds its low seven bits to the base: C1 gives 0x400 + 0x41 = 0x441.
    // After 82 the base takes two bytes and is used as it stands. In the 80 form FFFF ends the
    // text, so the 0041 behind it is dropped.
    struct Case {
        const char* hex;
        bool ok;
        std::wstring text;
    } cases[] = {
        {"48656C6C6F", true, L"Hello"},
        {"48656c6c6fFFFF", true, L"Hello"},      // FF padding ends the text; either case
        {"00011B65", true, L"@£€"},             // escape to the extension table
        {"1B0A", true, L"\n"},                   // extension 0x0A is a line feed
        {"1B", true, L"\u00A0"},                 // a lone escape
        {"800041043F0440FFFF0041", true, L"A\u043F\u0440"},
        {"8100", true, L""},
        {"810308C141C2", true, L"\u0441A\u0442"},   // base 0x08 << 7 = 0x400
        {"82030400C041C2", true, L"\u0440A\u0442"}, // two-byte base 0x0400
        {"810508C1", true, L"\u0441"},               // the count outruns the data
        {"", true, L""},
        {"4", false, L""},
        {"4G", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        std::wstring text;
        EXPECT_EQ(CSTKCodec::DecodeText(c.hex, text), c.ok);
        if (c.ok)
            EXPECT_EQ(text, c.text);
    }
    // What the encoder writes, the decoder reads back.
    for (const std::wstring& text : {std::wstring(L"Menu 1"), std::wstring(L"Добрый день"), std::wstring(L"ÄÖÜ§")}) {
        // The encoder returns the text with its quotes and the decoder wants bare hex, hence the
        // cut at both ends. The samples cover both encodings: the Cyrillic one needs UCS-2, the
        // umlauts do not.
        std::string quoted = CSTKCodec::EncodeText(text, false);
        std::wstring back;
        ASSERT_TRUE(CSTKCodec::DecodeText(quoted.substr(1, quoted.size() - 2), back));
        EXPECT_EQ(back, text);
    }
}

TEST(StkCodec, DisplayTextFieldsAndFailures)
{
    CSTKCodec codec;
    TSTKDisplayTextReq req;
    EXPECT_EQ(codec.DecodeDisplayTextReq("\r\n+STGI: 1,1,1,\"48656C6C6F\",1,1,7\r\n\r\nOK\r\n", req), 0);
    EXPECT_EQ(req.isHighPriority, 1);
    EXPECT_EQ(req.isUserClear, 1);
    EXPECT_EQ(req.strText, L"Hello");
    EXPECT_EQ(req.isImmediateResponse, 1);
    EXPECT_EQ(req.isIconSelfExplanatory, 1);
    EXPECT_EQ(req.nIconId, 7);

    // A flag is set only by 1; empty fields keep the defaults; icon fields may be absent.
    TSTKDisplayTextReq other;
    other.nIconId = 3;
    EXPECT_EQ(codec.DecodeDisplayTextReq("+STGI: 1,2,,\"41\"", other), 0);
    EXPECT_EQ(other.isHighPriority, 0);
    EXPECT_EQ(other.isUserClear, 0);
    EXPECT_EQ(other.strText, L"A");
    EXPECT_EQ(other.nIconId, 3);

    // The rows fail for a missing prefix, a missing text field, a flag that is no number, text
    // without quotes, an odd count of hex digits, and an icon number that is no number. An absent
    // icon field is fine, a malformed one is not.
    for (const char* bad : {"", "OK", "+STGI: 1", "+STGI: 1,0,0", "+STGI: 1,0,x,\"41\"", "+STGI: 1,0,0,41",
                            "+STGI: 1,0,0,\"4\"", "+STGI: 1,0,0,\"41\",0,0,z"}) {
        SCOPED_TRACE(bad);
        TSTKDisplayTextReq r;
        EXPECT_EQ(codec.DecodeDisplayTextReq(bad, r), 1);
    }
}

TEST(StkCodec, MenusCarryTheirItemLines)
{
    CSTKCodec codec;
    // The first line describes the menu and each later line one item: number, icon flag, icon
    // number, text. A broken item costs only itself, so four item lines give three entries and
    // item 4 directly follows item 2.
    const std::string menu = "\r\n+STGI: 17,1,0,\"4D656E75\"\r\n"
                             "+STGI: 1,0,0,\"42616C616E6365\"\r\n"
                             "+STGI: 2,1,5,\"80041F0440043E0447043504350020\"\r\n"
                             "+STGI: 3,0,0,\"4\"\r\n" // broken item: left out
                             "+STGI: 4,0,0,\"48656C70\"\r\n"
                             "\r\nOK\r\n";
    TSTKSetupMenuReq setup;
    ASSERT_EQ(codec.DecodeSetupMenuReq(menu, setup), 0);
    EXPECT_EQ(setup.isHelpInfo, 1);
    EXPECT_EQ(setup.isRemoveMenu, 0);
    EXPECT_EQ(setup.strTitle, L"Menu");
    ASSERT_EQ(setup.lstItems.size(), 3u);
    auto it = setup.lstItems.begin();
    EXPECT_EQ(it->nItemId, 1);
    EXPECT_EQ(it->strItemText, L"Balance");
    ++it;
    EXPECT_EQ(it->nItemId, 2);
    EXPECT_EQ(it->isIconSelfExplanatory, 1);
    EXPECT_EQ(it->nIconId, 5);
    EXPECT_EQ(it->strItemText, L"\u041F\u0440\u043E\u0447\u0435\u0435 ");
    ++it;
    EXPECT_EQ(it->nItemId, 4);

    TSTKSelectItemReq select;
    // The third number is the preselected item. Neither the leading line break nor the closing OK
    // is needed for decoding.
    ASSERT_EQ(codec.DecodeSelectItemReq("+STGI: 11,0,2,\"50696B\"\r\n+STGI: 1,0,0,\"41\"\r\n+STGI: 2,0,0,\"42\"", select), 0);
    EXPECT_EQ(select.nDefaultItemId, 2);
    EXPECT_EQ(select.strTitle, L"Pik");
    ASSERT_EQ(select.lstItems.size(), 2u);
    EXPECT_EQ(select.lstItems.back().strItemText, L"B");

    TSTKSetupMenuReq empty;
    // An empty title is valid and here comes with the request to remove the menu. A title field
    // that is missing altogether is an error, as the last check shows.
    EXPECT_EQ(codec.DecodeSetupMenuReq("+STGI: 17,0,1,\"\"", empty), 0);
    EXPECT_EQ(empty.isRemoveMenu, 1);
    EXPECT_TRUE(empty.lstItems.empty());
    EXPECT_EQ(codec.DecodeSetupMenuReq("+STGI: 17,0,1", empty), 1);
}

TEST(StkCodec, OtherRequests)
{
    CSTKCodec codec;

    TSTKGetInkeyReq inkey;
    EXPECT_EQ(codec.DecodeGetInkeyReq("+STGI: 2,3,1,\"4F6B3F\"", inkey), 0);
    EXPECT_EQ(inkey.nFormat, STK_FORMAT_YES_NO);
    EXPECT_EQ(inkey.isHelpInfo, 1);
    EXPECT_EQ(inkey.strText, L"Ok?");

    TSTKGetInputReq input;
    EXPECT_EQ(codec.DecodeGetInputReq("+STGI: 3,0,1,0,4,8,\"50494E\",\"31323334\"", input), 0);
    EXPECT_EQ(input.nFormat, STK_FORMAT_DIGITS);
    EXPECT_EQ(input.isHiddenInput, 1);
    EXPECT_EQ(input.nMinLength, 4);
    EXPECT_EQ(input.nMaxLength, 8);
    EXPECT_EQ(input.strText, L"PIN");
    EXPECT_EQ(input.strDefaultText, L"1234");
    EXPECT_EQ(codec.DecodeGetInputReq("+STGI: 3,0,1,0,4,8", input), 1);

    TSTKPlayToneReq tone;
    EXPECT_EQ(codec.DecodePlayToneReq("+STGI: 6,16,1,3", tone), 0);
    EXPECT_EQ(tone.nTone, 16);
    EXPECT_EQ(tone.nTimeInterval, 3);

    TSTKSetupEventListReq events;
    // The list is a run of hex pairs, quoted or not, so 04050a gives 4, 5 and 10. Three digits
    // can't be split into pairs and are refused.
    EXPECT_EQ(codec.DecodeSetupEventListReq("+STGI: 16,04050a", events), 0);
    EXPECT_EQ(events.lstEvents, (std::list<int>{4, 5, 10}));
    TSTKSetupEventListReq quoted;
    EXPECT_EQ(codec.DecodeSetupEventListReq("+STGI: 16,\"07\"", quoted), 0);
    EXPECT_EQ(quoted.lstEvents, (std::list<int>{7}));
    EXPECT_EQ(codec.DecodeSetupEventListReq("+STGI: 16,123", quoted), 1);
    EXPECT_EQ(codec.DecodeSetupEventListReq("+STGI: 16", quoted), 1);

    TSTKSetupCallReq setupCall;
    // The condition is already stored when decoding fails, so after a result of 1 the struct may
    // be partly filled and must not be used as a whole.
    EXPECT_EQ(codec.DecodeSetupCallReq("+STGI: 15,2,\"43616C6C\",\"313233\"", setupCall), 1);
    EXPECT_EQ(setupCall.nCondition, 2);
    EXPECT_TRUE(setupCall.strNumber.empty());

    TSTKSetupIdleModeTextReq idle;
    EXPECT_EQ(codec.DecodeSetupIdleModeTextReq("+STGI: 18,\"4E6574\"", idle), 0);
    EXPECT_EQ(idle.strText, L"Net");

    TSTKSendDTMFReq dtmf;
    // The first text may be empty but its place must be there, because the digits are taken from
    // the second one: 3132 gives "12".
    EXPECT_EQ(codec.DecodeSendDTMFReq("+STGI: 23,\"\",\"3132\"", dtmf), 0);
    EXPECT_EQ(dtmf.strDtmf, L"12");
    EXPECT_EQ(codec.DecodeSendDTMFReq("+STGI: 23,\"\"", dtmf), 1);

    TSTKSendUSSDReq ussd;
    EXPECT_EQ(codec.DecodeSendUSSDReq("+STGI: 14,\"41\",\"2A31303023\",15", ussd), 0);
    EXPECT_EQ(ussd.strUssd, L"*100#");
    EXPECT_EQ(ussd.nDcs, 15);

    TSTKSendSSReq ss;
    EXPECT_EQ(codec.DecodeSendSSReq("+STGI: 13,\"\",\"2A2332312A31323323\"", ss), 0);
    EXPECT_EQ(ss.strSs, L"*#21*123#");

    TSTKSendSMSReq sms;
    EXPECT_EQ(codec.DecodeSendSMSReq("+STGI: 12,1,\"53656E64696E67\"", sms), 0);
    EXPECT_EQ(sms.isPackingRequired, 1);
    EXPECT_EQ(sms.strText, L"Sending");

    TSTKRefreshReq refresh;
    EXPECT_EQ(codec.DecodeRefreshReq("+STGI: 9,4", refresh), 0);
    EXPECT_EQ(refresh.nRefreshType, 4);
    EXPECT_EQ(codec.DecodeRefreshReq("+STGI: 9", refresh), 1);

    TSTKLanguageNotificationReq language;
    EXPECT_EQ(codec.DecodeLanguageNotificationReq("+STGI: 24,1,\"6465\"", language), 0);
    EXPECT_EQ(language.isSpecificLanguage, 1);
    EXPECT_EQ(language.strLanguage, L"de");

    TSTKIdleScreenNotification idleScreen;
    TSTKUserActivityNotification activity;
    // These notifications carry no fields, so the +STGI: line alone is enough.
    EXPECT_EQ(codec.DecodeIdleScreenNotification("+STGI: 256", idleScreen), 0);
    EXPECT_EQ(codec.DecodeUserActivityNotification("+STGI: 257", activity), 0);
    EXPECT_EQ(codec.DecodeIdleScreenNotification("OK", idleScreen), 1);
}

TEST(StkCodec, ResponsesAndEnvelopes)
{
    CSTKCodec codec;
    std::string c;
    struct Row {
        int result;
        std::string command;
    };
    // The encoder runs while the arguments are evaluated and writes into c, which the lambda holds
    // by reference. By the time the body compares c, it has the new command.
    auto check = [&](int rc, const std::string& expected) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(c, expected);
    };

    // The last field becomes 1 only when both flags are set. Otherwise it stays empty, but its
    // comma is still sent.
    check(codec.EncodeMenuSelectionEnvelope({2, 1, 1}, c), "AT+STGR=0,2,1\r");
    check(codec.EncodeMenuSelectionEnvelope({2, 1, 0}, c), "AT+STGR=0,2,\r");
    check(codec.EncodeMenuSelectionEnvelope({2, 0, 1}, c), "AT+STGR=0,2,\r");
    check(codec.EncodeDisplayTextResponse({0, 0, 0}, c), "AT+STGR=1,0,\r");
    // The result goes out in decimal and the additional information as two hex digits, so 32 and
    // 10 give 32,0A. With the middle flag at 0 the value is ignored, as with the 5 further down.
    check(codec.EncodeDisplayTextResponse({32, 1, 10}, c), "AT+STGR=1,32,0A\r");
    check(codec.EncodeSetupCallResponse({33, 1, 0xAB}, c), "AT+STGR=15,33,AB\r");
    check(codec.EncodeSetupCallResponse({0, 0, 5}, c), "AT+STGR=15,0,\r");
    check(codec.EncodeSendDTMFResponse({0, 1, 1}, c), "AT+STGR=23,0,01\r");
    check(codec.EncodeLanguageNotificationResponse({0, 0, 0}, c), "AT+STGR=24,0,\r");
    check(codec.EncodePlayToneResponse({18}, c), "AT+STGR=6,18,\r");
    check(codec.EncodeSetupIdleModeTextResponse({0}, c), "AT+STGR=18,0,\r");
    check(codec.EncodeSelectItemResponse({0, 1, 3}, c), "AT+STGR=11,0,,3\r");
    check(codec.EncodeSelectItemResponse({16, 0, 3}, c), "AT+STGR=11,16,,\r");
    check(codec.EncodeIdleScreenAvailableEnvelope(c), "AT+STGR=256\r");
    check(codec.EncodeUserActivityEnvelope(c), "AT+STGR=257\r");

    _TSTKGetInkeyCnf key;
    key.strKey = L"5";
    check(codec.EncodeGetInkeyResponse(key, c), "AT+STGR=2,0,,2,,\"35\"\r");
    // Setting the format fills the fifth field and also changes the text: the same key is now sent
    // as 800035 instead of 35.
    key.isFormatSet = 1;
    key.nFormat = STK_FORMAT_UCS2;
    check(codec.EncodeGetInkeyResponse(key, c), "AT+STGR=2,0,,2,2,\"800035\"\r");
    // A yes/no answer overrides strKey, which still holds "5": 59 is the code of Y and 4E that of
    // N.
    key.isYesNo = 1;
    key.isYes = 1;
    key.nFormat = STK_FORMAT_YES_NO;
    check(codec.EncodeGetInkeyResponse(key, c), "AT+STGR=2,0,,2,3,\"59\"\r");
    key.isYes = 0;
    check(codec.EncodeGetInkeyResponse(key, c), "AT+STGR=2,0,,2,3,\"4E\"\r");

    _TSTKGetInputCnf input;
    check(codec.EncodeGetInputResponse(input, c), "AT+STGR=3,0,,\"\"\r");
    input.strInput = L"1234";
    check(codec.EncodeGetInputResponse(input, c), "AT+STGR=3,0,,\"31323334\"\r");
    input.strInput = L"Ж";
    check(codec.EncodeGetInputResponse(input, c), "AT+STGR=3,0,,\"800416\"\r");

    c = "untouched";
    EXPECT_EQ(codec.EncodeProvideLocalInfoResponse({0}, c), 1);
    EXPECT_EQ(c, "untouched");
    // Every response the codec builds passes the toolkit command check.
    codec.EncodeGetInputResponse(input, c);
    EXPECT_TRUE(STKIsToolkitCommand(c.c_str()));
}
