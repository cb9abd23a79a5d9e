/*
 * Drives the AT layer through its public interface and helper functions, with scripted modem
 * answers in place of a serial line. The core tests cover the order of creation and registration,
 * error codes, echo cutting, argument checks and field reading; the fixture tests then run whole
 * system operations on a registered layer. A row or step sets the answer for a command and calls
 * the operation, and the checks compare result, outputs and the commands sent. Scripts and sent
 * commands add up within a test, so clearSent() comes before checks on what was sent.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CAtSublayer.h"
#include "ScriptedExchange.h"

namespace {

// A failed assertion in SetUp skips the test body but not TearDown, which then passes a null
// layer. That works because destroying a null layer is accepted.
class SystemUtilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ATSubLayer_CreateInstance(layer), 0);
        TInterfaceAtSublayerLower lower{};
        lower.ExecAT = ScriptedExchange::hook();
        layer->RegisterLowerCBs(lower);
    }
    void TearDown() override { ATSubLayer_DestroyInstance(layer); }

    ScriptedExchange script;
    TInterfaceAtSublayer* layer = nullptr;
};

// A completed exchange with no data line. Some queries count it as success, others as a failure.
const std::string kOk = "\r\nOK\r\n";

} // namespace

TEST(AtLayerCore, OperationsBeforeRegistrationSendNothing)
{
    ScriptedExchange script;
    TInterfaceAtSublayer* layer = nullptr;
    ASSERT_EQ(ATSubLayer_CreateInstance(layer), 0);
    TEquipmentInfo info;
    // Without a registered lower layer each of these calls gives 1 instead of going through an
    // empty callback.
    EXPECT_EQ(layer->SystemInitComm(), 1);
    int status = 0;
    EXPECT_EQ(layer->SystemGetConnectStatus(status), 1);
    EXPECT_EQ(layer->StartCommunication(nullptr), 1);
    EXPECT_EQ(layer->EndCommunication(), 1);
    EXPECT_EQ(layer->RestartCommunication(), 1);
    EXPECT_EQ(layer->CancelCurATExecution(), 1);
    EXPECT_TRUE(script.sent().empty());
    EXPECT_EQ(ATSubLayer_DestroyInstance(layer), 0);
    // Destroying resets the caller's pointer, so the second call gets null and still gives 0.
    EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(ATSubLayer_DestroyInstance(layer), 0);
    (void)info;
}

TEST(AtLayerCore, ErrorTextMapsToTableRows)
{
    // The message text picks the code. Several texts contain one another, such as SIM PIN required
    // inside PH-SIM PIN required, so the more specific one must not end up with the code of the
    // shorter. The numeric form and a bare ERROR share the general code 1, and an empty answer
    // gives 2.
    struct Row {
        const char* answer;
        int code;
    } rows[] = {
        {"\r\n+CME ERROR: SIM PUK required\r\n", 10},
        {"\r\n+CME ERROR: SIM PIN required\r\n", 9},
        {"\r\n+CME ERROR: PH-SIM PIN required\r\n", 5},
        {"\r\n+CME ERROR: incorrect password\r\n", 14},
        {"\r\n+CME ERROR: corporate personalization PUK required\r\n", 24},
        {"\r\n+CME ERROR: 16\r\n", 1},
        {"\r\nERROR\r\n", 1},
        {"", 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GetErrorCode(row.answer), row.code) << row.answer;
}

TEST(AtLayerCore, ExchangeRoutineCutsTheEchoOnly)
{
    ScriptedExchange script;
    // The modem echoes the command in front of its answer. Only that part is cut; the line break
    // that belongs to the answer stays.
    script.on("AT+CPIN?\r", "AT+CPIN?\r\r\n+CPIN: READY\r\n\r\nOK\r\n");
    std::string answer;
    EXPECT_EQ(WriteComm(ScriptedExchange::hook(), answer, "AT+CPIN?\r", "+CPIN:", 3000), 0);
    EXPECT_EQ(answer, "\r\n+CPIN: READY\r\n\r\nOK\r\n");
    script.on("AT+CPIN?\r", "\r\n+CPIN: READY\r\n\r\nOK\r\n");
    EXPECT_EQ(WriteComm(ScriptedExchange::hook(), answer, "AT+CPIN?\r", "+CPIN:", 3000), 0);
    EXPECT_EQ(answer, "\r\n+CPIN: READY\r\n\r\nOK\r\n");
    // A failed exchange hands its own code to the caller, here 30, while a missing hook gives 1.
    script.on("AT+CPIN?\r", "", 30);
    EXPECT_EQ(WriteComm(ScriptedExchange::hook(), answer, "AT+CPIN?\r", "+CPIN:", 3000), 30);
    EXPECT_EQ(WriteComm(nullptr, answer, "AT\r", nullptr, 1000), 1);
}

TEST(AtLayerCore, ArgumentChecks)
{
    EXPECT_TRUE(AtIsQuotableText("internet.provider.de"));
    EXPECT_TRUE(AtIsQuotableText(""));
    // A quote would end the quoted field early and a control character could end or cancel the
    // command line. The tab is refused along with them.
    for (const char* bad : {"a\"b", "a\rb", "a\nb", "a\x1a", "a\x1b", "tab\there"})
        EXPECT_FALSE(AtIsQuotableText(bad)) << bad;
    EXPECT_FALSE(AtIsQuotableText(static_cast<const char*>(nullptr)));
    // Arguments: valid UTF-8 only; unquoted ones without field or command separators.
    struct Arg {
        const char* text;
        // Inside quotes a comma or semicolon is plain text. Outside, a comma would start another
        // field and a semicolon another command, so "a,b" passes as quoted and fails as unquoted.
        // Broken UTF-8 fails both ways.
        bool quoted, unquoted;
    } args[] = {
        {"internet", true, true},
        {"Zo\xC3\xAB \xF0\x9F\x98\x80", true, true},
        {"a,b", true, false},
        {"a;ATH", true, false},
        {"a\"b", false, false},
        {"a\rb", false, false},
        {"\xED\xA0\x80", false, false}, // a lone surrogate
        {"\xC3", false, false},           // cut short
        {"\xC0\xAF", false, false},      // overlong "/"
        {"\xF4\x90\x80\x80", false, false}, // beyond U+10FFFF
        {"\xFF", false, false},
    };
    for (const auto& a : args) {
        EXPECT_EQ(AtIsCommandArgument(a.text, true), a.quoted) << a.text;
        EXPECT_EQ(AtIsCommandArgument(a.text, false), a.unquoted) << a.text;
    }
    EXPECT_FALSE(AtIsCommandArgument(static_cast<const char*>(nullptr), true));
    // One or two digits pass; letters, spaces, a third digit and an empty string do not.
    for (const char* good : {"1", "16"})
        EXPECT_TRUE(AtIsValidCid(good));
    for (const char* bad : {"", "123", "1a", " 1"})
        EXPECT_FALSE(AtIsValidCid(bad)) << bad;
}

TEST(AtLayerCore, ResultIterReadsFields)
{
    // next() moves to the line with the prefix, and the field readers then consume it from left to
    // right. The comma inside the quoted name doesn't split the field, otherwise 7 would not be
    // read as the fourth value.
    AtResultIter it("\r\n+COPS: 0,0,\"Netz, Gut\",7\r\n\r\nOK\r\n");
    ASSERT_TRUE(it.next("+COPS:"));
    int mode = -1, format = -1, act = -1;
    std::string name;
    EXPECT_TRUE(it.nextNumber(mode));
    EXPECT_TRUE(it.nextNumber(format));
    EXPECT_TRUE(it.nextString(name));
    EXPECT_TRUE(it.nextNumber(act));
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(name, "Netz, Gut");
    EXPECT_EQ(act, 7);
    // The line has four fields, so a fifth read fails. The second next() fails because no other
    // line has the prefix.
    EXPECT_FALSE(it.nextNumber(act));
    EXPECT_FALSE(it.next("+COPS:"));
}

TEST_F(SystemUtilityTest, InitSynchronisesThenResets)
{
    // The code 2 is tolerated for this first step only; the next test shows that the same code
    // from AT&F ends the initialisation.
    script.on("\x1b", "", 2); // nothing answers a lone ESC
    script.on("ATE1\r", "ATE1\r\r\nOK\r\n");
    script.on("ATE0\r", "ATE0\r\r\nOK\r\n");
    script.on("AT&F\r", kOk);
    script.on("ATE0Q0V1\r", kOk);
    script.on("AT+CMEE=2\r", kOk);
    EXPECT_EQ(layer->SystemInitComm(), 0);
    // ATE1 is sent twice even though the first was answered. The settings for echo, result codes
    // and error texts come after AT&F, since a factory reset would undo them if they were sent
    // earlier.
    EXPECT_EQ(script.commands(), (std::vector<std::string>{"\x1b", "ATE1\r", "ATE1\r", "ATE0\r", "AT&F\r",
                                                           "ATE0Q0V1\r", "AT+CMEE=2\r"}));
    // The wait is short because no answer is expected here.
    EXPECT_EQ(script.sent()[0].timeoutMs, 100);
    EXPECT_EQ(script.sent()[0].finalResults, (std::list<std::string>{"OK"}));
    // The second ATE1 looks for its own echo in the answer, which shows that the modem is reading
    // and answering in step.
    EXPECT_EQ(script.sent()[2].prefix, "ATE1");
}

TEST_F(SystemUtilityTest, InitStopsAtTheFirstFailure)
{
    script.on("\x1b", "", 2);
    script.on("ATE1\r", "\r\nOK\r\n");
    script.on("ATE0\r", "\r\nOK\r\n");
    script.on("AT&F\r", "", 2);
    EXPECT_EQ(layer->SystemInitComm(), 2);
    EXPECT_EQ(script.commands().back(), "AT&F\r");

    script.clearSent();
    // Replaces the OK scripted above, so the second run ends one step earlier. ERROR gives 1,
    // while the failed exchange before gave its code 2.
    script.on("ATE0\r", "\r\nERROR\r\n");
    EXPECT_EQ(layer->SystemInitComm(), 1);
    EXPECT_EQ(script.commands().back(), "ATE0\r");
}

TEST_F(SystemUtilityTest, EquipmentInfoFillsFieldsAndMask)
{
    script.on("AT+CGMI\r", Framed({"Netdeck Devices"}));
    script.on("AT+CGMM\r", "AT+CGMM\r\r\nND-3G200\r\n\r\nOK\r\n");
    script.on("AT+CGMR\r", "\r\nERROR\r\n");
    script.on("AT+CGSN\r", "\r\nERROR\r\n");
    script.on("AT+CIMI\r", Framed({"262019876543210"}));
    script.on("AT+CNUM\r", Framed({"+CNUM: \"Own\",\"+491701234567\",145"}));
    script.on("AT+HWV\r", "", 2);
    script.on("at+CGMR=?\r", Framed({"QCN Version: QCN_0105"}));
    TEquipmentInfo info;
    // Three of the queries fail, two with ERROR and one with code 2, and the call still gives 0.
    // Their fields are left as empty strings.
    EXPECT_EQ(layer->SystemGetEquipmentInfo(info), 0);
    EXPECT_STREQ(info.manufacturer, "Netdeck Devices");
    EXPECT_STREQ(info.model, "ND-3G200");
    EXPECT_STREQ(info.revision, "");
    EXPECT_STREQ(info.serialNumber, "");
    EXPECT_STREQ(info.imsi, "262019876543210");
    EXPECT_STREQ(info.msisdn, "+491701234567");
    EXPECT_STREQ(info.hardwareVersion, "");
    EXPECT_STREQ(info.qcnVersion, "QCN_0105");
    // The sum is 251, so only bit 4 is missing although three fields are empty. A set bit alone is
    // therefore no proof that a field has text.
    EXPECT_EQ(info.validMask, 1 | 2 | 8 | 16 | 32 | 64 | 128);
}

TEST_F(SystemUtilityTest, ImsiAndQcnVariants)
{
    // Fifteen digits are accepted, sixteen or four are not. In the fourth row the first line
    // contains a letter and is skipped, and the valid line after it is taken. The configuration
    // name is found behind either of two labels, and a label with nothing after it gives an empty
    // string.
    struct Row {
        std::string cimi, cgmrTest;
        bool imsiValid;
        const char* imsi;
        const char* qcn;
    } rows[] = {
        {Framed({"262019876543210"}), Framed({"ConfigVersion:CFG_7"}), true, "262019876543210", "CFG_7"},
        {Framed({"2620198765432101"}), Framed({"nothing here"}), false, "", ""},
        {Framed({"1234"}), Framed({"QCN Version: "}), false, "", ""},
        {"\r\n26201A876543210\r\n\r\n262019876543210\r\n\r\nOK\r\n", "\r\nOK\r\n", true, "262019876543210", ""},
        {"\r\n+CME ERROR: SIM not inserted\r\n", "\r\nOK\r\n", false, "", ""},
    };
    for (const auto& row : rows) {
        script.on("AT+CIMI\r", row.cimi);
        script.on("at+CGMR=?\r", row.cgmrTest);
        TEquipmentInfo info;
        layer->SystemGetEquipmentInfo(info);
        // 16 is the mask bit for the IMSI. It has to agree with the field: set with the number,
        // clear with an empty string.
        EXPECT_EQ((info.validMask & 16) != 0, row.imsiValid) << row.cimi;
        EXPECT_STREQ(info.imsi, row.imsi);
        EXPECT_STREQ(info.qcnVersion, row.qcn);
    }
}

TEST_F(SystemUtilityTest, OwnNumberTakesTheFirstVoiceEntry)
{
    // An entry counts when its fifth field is 4 or absent, so those with 5 or 6 are passed over,
    // as is an entry with an empty number. No usable entry still gives 0 with an empty string. The
    // 25-digit number is cut to 21, which fills the buffer of 22 with its terminator.
    struct Row {
        std::string answer;
        int rc;
        const char* number;
    } rows[] = {
        {kOk, 0, ""},
        {Framed({"+CNUM: \"\",\"+4917012\",145"}), 0, "+4917012"},
        {Framed({"+CNUM: \"Data\",\"111\",129,,5", "+CNUM: \"Voice\",\"222\",129,,4"}), 0, "222"},
        {Framed({"+CNUM: \"Fax\",\"111\",129,, 6", "+CNUM: \"Voice\",\"444\",129,, 4"}), 0, "444"},
        {Framed({"+CNUM: \"A\",\"\",129", "+CNUM: \"B\",\"333\",129"}), 0, "333"},
        {Framed({"+CNUM: 333"}), 0, ""},
        {Framed({"+CNUM: \"\",\"1234567890123456789012345\",129"}), 0, "123456789012345678901"},
        {"\r\nERROR\r\n", 1, ""},
    };
    for (const auto& row : rows) {
        script.on("AT+CNUM\r", row.answer);
        char number[22];
        // Filling the buffer first shows that the terminator is written in each case, also after
        // an ERROR answer.
        std::memset(number, 'x', sizeof number);
        EXPECT_EQ(layer->SystemGetMsisdn(number), row.rc) << row.answer;
        EXPECT_STREQ(number, row.number) << row.answer;
    }
}

TEST_F(SystemUtilityTest, PdpContextReadAndWrite)
{
    // Two contexts are reported and the first one is returned.
    script.on("AT+CGDCONT?\r", Framed({"+CGDCONT: 1,\"IP\",\"web.provider\",\"0.0.0.0\",0,0",
                                       "+CGDCONT: 2,\"IPV6\",\"ims\",\"\",0,0"}));
    char cid[8], type[24], apn[128];
    ASSERT_EQ(layer->SystemGetPdpContext(cid, type, apn), 0);
    EXPECT_STREQ(cid, "1");
    EXPECT_STREQ(type, "IP");
    EXPECT_STREQ(apn, "web.provider");
    EXPECT_EQ(layer->SystemGetPdpContext(nullptr, type, apn), 1);
    // An answer without any context is a failure here, not an empty result.
    script.on("AT+CGDCONT?\r", kOk);
    EXPECT_EQ(layer->SystemGetPdpContext(cid, type, apn), 1);

    script.clearSent();
    script.on("AT+CGDCONT=1,\"IP\",\"web\"\r", kOk);
    // The fourth argument leaves no trace in the command. The short form below fills in context 1
    // and type IP itself and so sends the same text.
    EXPECT_EQ(layer->SystemSetPdpContext("1", "IP", "web", "ignored"), 0);
    EXPECT_EQ(layer->SystemSetPdpContext("web", nullptr), 0);
    script.on("AT+CGDCONT=1,\"IP\",\"web\"\r", "\r\nERROR\r\n");
    EXPECT_EQ(layer->SystemSetPdpContext("1", "IP", "web", nullptr), 1);
    EXPECT_EQ(script.commands().front(), "AT+CGDCONT=1,\"IP\",\"web\"\r");

    // No APN, or an empty one, leaves the choice to the network.
    script.clearSent();
    script.on("AT+CGDCONT=2,\"IP\",\"\"\r", kOk);
    EXPECT_EQ(layer->SystemSetPdpContext("2", "IP", nullptr, nullptr), 0);
    EXPECT_EQ(layer->SystemSetPdpContext("2", "IP", "", nullptr), 0);
    EXPECT_EQ(script.commands(), (std::vector<std::string>{"AT+CGDCONT=2,\"IP\",\"\"\r", "AT+CGDCONT=2,\"IP\",\"\"\r"}));

    // Refused before anything is sent.
    script.clearSent();
    // With its terminator this name needs 129 bytes, one more than the 128-byte buffer used for
    // reading above. Both forms of the call refuse it.
    std::string longApn(128, 'a');
    EXPECT_EQ(layer->SystemSetPdpContext("12345678", "IP", "web", nullptr), 1);
    EXPECT_EQ(layer->SystemSetPdpContext("1", "", "web", nullptr), 1);
    EXPECT_EQ(layer->SystemSetPdpContext("1a", "IP", "web", nullptr), 1);
    EXPECT_EQ(layer->SystemSetPdpContext("1", "IP", longApn.c_str(), nullptr), 1);
    EXPECT_EQ(layer->SystemSetPdpContext(longApn.c_str(), nullptr), 1);
    // The quote would close the field and the line break would end the command, so the rest would
    // run as a command of its own.
    EXPECT_EQ(layer->SystemSetPdpContext("1", "IP", "web\"\r\nAT+CFUN=0", nullptr), 1);
    EXPECT_EQ(layer->SystemSetPdpContext("web", "1.2.3.4\""), 1);
    EXPECT_EQ(layer->SystemSetPdpContext(nullptr, nullptr), 1);
    EXPECT_EQ(layer->SystemSetPdpContext("1", "IP", "web\xED\xA0\x80", nullptr), 1);
    EXPECT_EQ(layer->SystemSetPdpContext("1", "I\xED\xB0\x80P", "web", nullptr), 1);
    EXPECT_EQ(layer->SystemSetPdpContext("web\xC3", nullptr), 1);
    EXPECT_TRUE(script.sent().empty());
}

TEST_F(SystemUtilityTest, EcmConnectStatusAndDisconnect)
{
    // A reported 1 becomes status 2 and 0 stays 0, with or without the instance text. An
    // unreadable value gives 0 but leaves the preset 7, so callers should preset status. ERROR
    // counts as not connected, while a bare OK is a failure that also sets status to 0.
    struct Row {
        std::string answer;
        int rc;
        int status; // preset 7
    } rows[] = {
        {Framed({"+ECM: 1"}), 0, 2},
        {Framed({"+ECM: 0"}), 0, 0},
        {Framed({"+ECM: instance0 : 1"}), 0, 2},
        {Framed({"+ECM: instance0 : 0"}), 0, 0},
        {Framed({"+ECM: instance0 : x"}), 0, 7},
        {"\r\nERROR\r\n", 0, 0},
        {kOk, 1, 0},
    };
    for (const auto& row : rows) {
        script.on("AT+ECM=0,?\r", row.answer);
        int status = 7;
        EXPECT_EQ(layer->SystemGetConnectStatus(status), row.rc) << row.answer;
        EXPECT_EQ(status, row.status) << row.answer;
    }
    // When the exchange itself fails, status is not touched, unlike with the bare OK above.
    script.on("AT+ECM=0,?\r", "", 2);
    int status = 7;
    EXPECT_EQ(layer->SystemGetConnectStatus(status), 2);
    EXPECT_EQ(status, 7);

    // Numbers go out bare and texts in quotes. That is why a quote or carriage return in any of
    // the texts below is refused.
    const std::string cmd = "AT+ECM=1,1,\"web\",4,2,\"bob\",\"pw\"\r";
    script.on(cmd, kOk);
    EXPECT_EQ(layer->SystemEcmManualConnect(1, 1, "web", 4, 2, "bob", "pw"), 0);
    script.on(cmd, "\r\nERROR\r\n");
    EXPECT_EQ(layer->SystemEcmManualConnect(1, 1, "web", 4, 2, "bob", "pw"), 1) << "a refused connect is a failure";
    script.clearSent();
    EXPECT_EQ(layer->SystemEcmManualConnect(1, 1, "web", 4, 2, "bob", "p\"w"), 1);
    EXPECT_EQ(layer->SystemEcmManualConnect(1, 1, "web\r", 4, 2, "bob", "pw"), 1);
    EXPECT_EQ(layer->SystemEcmManualConnect(1, 1, "web\xED\xB0\x80", 4, 2, "bob", "pw"), 1);
    EXPECT_EQ(layer->SystemATManualConnect(1, 1, "web", 4, 2, "b\xED\xA0\xBDob", "pw"), 1);
    // User and password go unquoted here: no second command, no extra field.
    std::string bob = "bob", pw = "pw";
    for (const char* text : {"bob;+CFUN=0", "bob,1", "b\"ob", "b\rob", "bob\xED\xA0\x80"}) {
        std::string bad = text;
        EXPECT_EQ(layer->SystemEcmSetAuthUserNamePswd(1, 2, bad, pw), 1) << bad;
        EXPECT_EQ(layer->SystemEcmSetAuthUserNamePswd(1, 2, bob, bad), 1) << bad;
    }
    EXPECT_TRUE(script.sent().empty());
    script.on("AT$QCPDPP=1,2,bob,pw\r", kOk);
    EXPECT_EQ(layer->SystemEcmSetAuthUserNamePswd(1, 2, bob, pw), 0);
    script.clearSent();

    // The answer says that the link is down, so one command is enough. A plain OK doesn't confirm
    // that and leads to a second one.
    script.on("AT+ECM=0,0\r", "\r\n+ECM: instance0 : rm start link down\r\n\r\nOK\r\n");
    EXPECT_EQ(layer->SystemEcmManualDisConnect(), 0);
    EXPECT_EQ(script.commands().size(), 1u);
    script.clearSent();
    script.on("AT+ECM=0,0\r", kOk);
    EXPECT_EQ(layer->SystemEcmManualDisConnect(), 0);
    EXPECT_EQ(script.commands().size(), 2u) << "sent again when the link was not reported down";
    // The first command gets the plain OK, which calls for the repeat, and the repeat then fails
    // with 2. The caller sees 1, not the code of the exchange.
    script.onceThen("AT+ECM=0,0\r", kOk);
    script.on("AT+ECM=0,0\r", "", 2);
    EXPECT_EQ(layer->SystemEcmManualDisConnect(), 1);
}

TEST_F(SystemUtilityTest, SmallQueries)
{
    int value = 99;
    script.on("AT+CFUN?\r", Framed({"+CFUN: 1"}));
    EXPECT_EQ(layer->SystemGetPhoneFunctionality(value), 0);
    EXPECT_EQ(value, 1);
    // A value that is not accepted gives 1 and sets the output to -1, so the earlier 1 can't be
    // mistaken for a current reading.
    script.on("AT+CFUN?\r", Framed({"+CFUN: 7"}));
    EXPECT_EQ(layer->SystemGetPhoneFunctionality(value), 1);
    EXPECT_EQ(value, -1);

    script.on("AT+FUNC=5,?\r", Framed({"+FUNC: 3"}));
    EXPECT_EQ(layer->SystemGetDeviceStartState(value), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(script.sent().back().prefix, "+FUNC:");

    // Room for 20 characters and the terminator, so the longer text is cut right after the hyphen
    // that follows EXTRA.
    char curef[21];
    script.on("AT+CUREF?\r", Framed({"+CUREF: ND200-2AEUDE1-EXTRA-LONG-TEXT"}));
    EXPECT_EQ(layer->SystemGetCUREF(curef), 0);
    EXPECT_STREQ(curef, "ND200-2AEUDE1-EXTRA-");
    script.on("AT+CUREF?\r", kOk);
    EXPECT_EQ(layer->SystemGetCUREF(curef), 1);

    // The second number of the answer is returned as text, so 0,1 gives "1".
    char status[4] = {0, 0, 0, 0};
    script.on("AT+RMNET=0,2\r", Framed({"+RMNET: 0,1"}));
    EXPECT_EQ(layer->SystemGetAutoConnectStatus(status), 0);
    EXPECT_STREQ(status, "1");
    script.on("AT+RMNET=0,2\r", kOk);
    EXPECT_EQ(layer->SystemGetAutoConnectStatus(status), 1);

    // The setting is written first and the restart follows. An ERROR answer to the restart still
    // gives 0, but a failed exchange passes its 2 on.
    script.on("AT+RMNET=0,1\r", kOk);
    script.on("AT+CFUN=1,1\r", "\r\nERROR\r\n");
    EXPECT_EQ(layer->SystemSetAutoConnect(1, true), 0) << "the restart's own result counts";
    script.on("AT+CFUN=1,1\r", "", 2);
    EXPECT_EQ(layer->SystemSetAutoConnect(1, true), 2);
    // The restart is still scripted to fail with 2, so a result of 1 shows that the refused
    // setting decides the outcome.
    script.on("AT+RMNET=0,1\r", "\r\nERROR\r\n");
    EXPECT_EQ(layer->SystemSetAutoConnect(1, true), 1);
}
