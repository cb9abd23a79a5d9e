/*
 * Checks how the call, GPS and toolkit operations become AT commands, and how modem text and host
 * results become return codes. A test scripts an answer for a command text, runs the operation,
 * then compares the code with the expected one and looks at the recorded commands, time-outs and
 * final results. The record grows until clearSent empties it, while scripted answers stay in force
 * until replaced. A failure read from the answer text gives the operation's own code, whereas a
 * host result such as 2 or 30 comes back unchanged.
 */
#include <gtest/gtest.h>

#include "CAtSublayer.h"
#include "CCallUtility.h"
#include "CGPSUtility.h"
#include "ScriptedExchange.h"

namespace {

class CallUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { call.RegisterExecAT(ScriptedExchange::hook()); }
    ScriptedExchange modem;
    CCallUtility call;
};

// Builds the std::list that finalResults is compared with. The parentheses of the call also keep
// the commas of the list from splitting the arguments of EXPECT_EQ, which braces alone would not
// do.
std::list<std::string> L(std::initializer_list<const char*> items)
{
    return std::list<std::string>(items.begin(), items.end());
}

} // namespace

TEST(CallLayer, NothingIsSentBeforeRegistration)
{
    ScriptedExchange modem;
    // The fallback would answer with success, so the 1 expected below has to come from the missing
    // hook, and the empty record confirms that nothing went out.
    modem.otherwise(Framed({}), 0);
    CAtSublayer layer;
    EXPECT_EQ(layer.CallDial("123"), 1);
    EXPECT_EQ(layer.CallInit(), 1);
    std::list<TCallItemState> calls;
    EXPECT_EQ(layer.CallCheckState(calls), 1);
    // The GPS record has no constructor of its own: its hook must still start null.
    EXPECT_EQ(layer.GPSInit(), 1);
    EXPECT_EQ(layer.GPSUninit(), 1);
    std::string answer;
    EXPECT_EQ(layer.STKInit(answer), 1);
    EXPECT_TRUE(modem.sent().empty());
}

TEST(CallLayer, RegistrationReachesCallGpsAndToolkit)
{
    ScriptedExchange modem;
    modem.otherwise(Framed({}), 0);
    CAtSublayer layer;
    TInterfaceAtSublayerLower lower{};
    // This single hook has to reach the call, GPS and toolkit parts, which is why one command of
    // each is expected in the record.
    lower.ExecAT = ScriptedExchange::hook();
    ASSERT_EQ(layer.RegisterLowerCBs(lower), 0);
    EXPECT_EQ(layer.CallHangUp(), 0);
    EXPECT_EQ(layer.GPSInit(), 0);
    std::string answer;
    EXPECT_EQ(layer.STKInit(answer), 0);
    EXPECT_EQ(modem.commands(), (std::vector<std::string>{"AT+CHUP\r", "AT$GPSC=1,1\r", "AT+STGI=17\r"}));
}

TEST_F(CallUtilityTest, InitSendsThreeSettingsAndStopsAtTheFirstFailure)
{
    modem.otherwise(Framed({}), 0);
    EXPECT_EQ(call.CallInit(), 0);
    EXPECT_EQ(modem.commands(), (std::vector<std::string>{"AT+COLP=0\r", "AT+CLIP=0\r", "AT+CRC=0\r"}));
    EXPECT_EQ(modem.sent()[0].timeoutMs, 3000);
    EXPECT_EQ(modem.sent()[0].finalResults, L({"OK", "ERROR", "+CME ERROR:"}));

    modem.clearSent();
    // COLP is still answered by the fallback, so the sequence gets as far as CLIP and must stop
    // there without sending CRC.
    modem.on("AT+CLIP=0\r", Framed({}, "ERROR"));
    EXPECT_EQ(call.CallInit(), 1);
    EXPECT_EQ(modem.commands(), (std::vector<std::string>{"AT+COLP=0\r", "AT+CLIP=0\r"}));

    modem.clearSent();
    // A time-out on the first command ends the sequence at once, and the host result 2 is returned
    // where an ERROR answer gives 1.
    modem.on("AT+COLP=0\r", "", 2);
    EXPECT_EQ(call.CallInit(), 2);
    EXPECT_EQ(modem.commands().size(), 1u);
}

TEST_F(CallUtilityTest, DialResultFollowsTheCallEnding)
{
    // The host result counts first: 2 and 30 are returned although the text holds nothing but
    // echo. With host result 0 the text decides, and NO CARRIER ranks before BUSY and BUSY before
    // NO ANSWER, whatever their order in the answer: BUSY followed by NO CARRIER gives 25, not 27.
    // An answer with no known ending, such as the bare echo, is a failure with 1 and not a
    // connected call.
    struct Case {
        const char* name;
        std::string answer;
        int hostResult;
        int expected;
    } cases[] = {
        {"connected", Framed({}), 0, 0},
        {"busy", "\r\nBUSY\r\n", 0, 27},
        {"no answer", "\r\nNO ANSWER\r\n", 0, 26},
        {"no dial tone", "\r\nNO DIALTONE\r\n", 0, 28},
        {"no carrier", "\r\nNO CARRIER\r\n", 0, 25},
        {"no carrier wins over busy", "\r\nBUSY\r\n\r\nNO CARRIER\r\n", 0, 25},
        {"busy wins over no answer", "\r\nNO ANSWER\r\n\r\nBUSY\r\n", 0, 27},
        {"error", "\r\nERROR\r\n", 0, 1},
        {"cme error", "\r\n+CME ERROR: no network service\r\n", 0, 1},
        {"time-out", "", 2, 2},
        {"cancelled", "", 30, 30},
        {"echo only", "ATD+4930123;\r", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modem.clearSent();
        modem.on("ATD+4930123;\r", "ATD+4930123;\r" + c.answer, c.hostResult);
        EXPECT_EQ(call.CallDial("+4930123"), c.expected);
        ASSERT_EQ(modem.sent().size(), 1u);
        // Dialling may take 60 seconds, against 3 for answering and hanging up, and its list names
        // the ways a call attempt ends in place of "+CME ERROR:".
        EXPECT_EQ(modem.sent()[0].timeoutMs, 60000);
        EXPECT_EQ(modem.sent()[0].finalResults,
                  L({"OK", "ERROR", "NO CARRIER", "NO ANSWER", "BUSY", "NO DIALTONE"}));
    }
}

TEST_F(CallUtilityTest, DialSendsOnlyDialCharacters)
{
    modem.otherwise(Framed({}), 0);
    // The longest number is still accepted and one digit more is refused below, which pins the
    // boundary from both sides.
    std::string longest(CCallUtility::kMaxDialNumberLength, '1');
    EXPECT_EQ(call.CallDial(longest.c_str()), 0);
    EXPECT_EQ(call.CallDial("*100#"), 0);
    EXPECT_EQ(modem.commands(), (std::vector<std::string>{"ATD" + longest + ";\r", "ATD*100#;\r"}));

    modem.clearSent();
    std::string tooLong(CCallUtility::kMaxDialNumberLength + 1, '1');
    // Refusal has to come before sending: a semicolon or carriage return ends the dial string, so
    // the rest of "123;+CFUN=0" would run as a further command.
    for (const char* bad : {"123;+CFUN=0", "12\r34", "12\"3", "0800 123", "12a", "", tooLong.c_str()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(call.CallDial(bad), 1);
    }
    EXPECT_EQ(call.CallDial(nullptr), 1);
    EXPECT_TRUE(modem.sent().empty());
}

TEST_F(CallUtilityTest, AnswerAndHangUpReadNoCarrier)
{
    struct Case {
        std::string answer;
        int hostResult;
        int expected;
    } cases[] = {
        {Framed({}), 0, 0},
        {"\r\nNO CARRIER\r\n", 0, 25},
        {"\r\nERROR\r\n", 0, 1},
        {"\r\n+CME ERROR: operation not allowed\r\n", 0, 1},
        {"", 2, 2},
    };
    // Both operations get the same answer and must agree on the code, so a row needs just one
    // expected value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        modem.clearSent();
        modem.on("ATA\r", c.answer, c.hostResult);
        modem.on("AT+CHUP\r", c.answer, c.hostResult);
        EXPECT_EQ(call.CallAnswer(), c.expected);
        EXPECT_EQ(call.CallHangUp(), c.expected);
        ASSERT_EQ(modem.sent().size(), 2u);
        for (const auto& sent : modem.sent()) {
            EXPECT_EQ(sent.timeoutMs, 3000);
            EXPECT_EQ(sent.finalResults, L({"OK", "ERROR", "+CME ERROR:", "NO CARRIER"}));
        }
    }
}

TEST_F(CallUtilityTest, DtmfSendsOneToneCharacter)
{
    modem.otherwise(Framed({}), 0);
    // Clearing the record for each tone keeps commands()[0] the command of the tone being tested.
    for (char tone : std::string("0123456789*#ABCD")) {
        modem.clearSent();
        EXPECT_EQ(call.CallSendDTMF(tone), 0);
        ASSERT_EQ(modem.commands().size(), 1u);
        EXPECT_EQ(modem.commands()[0], std::string("AT+VTS=") + tone + "\r");
    }
    modem.clearSent();
    // Tone letters pass in upper case only, so 'a' and 'd' fail although 'A' and 'D' are sent.
    for (char bad : {'E', 'a', 'd', ' ', '\r', ';', '\0'})
        EXPECT_EQ(call.CallSendDTMF(bad), 1) << int(bad);
    EXPECT_TRUE(modem.sent().empty());

    // An answer scripted for the exact command takes precedence over the fallback, which would
    // have reported success.
    modem.on("AT+VTS=5\r", "\r\n+CME ERROR: operation not allowed\r\n");
    EXPECT_EQ(call.CallSendDTMF('5'), 1);
}

TEST_F(CallUtilityTest, CallListParsesEveryLine)
{
    // The tuple follows the field order of the answer. Type 145 marks an international number, so
    // "4930123456" gains a plus, while a number that has one gets no second; type 129 leaves the
    // number alone. Five numbers without a text are enough for a call with an empty number, but a
    // line with three is dropped without failing the whole list.
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::tuple<int, int, int, int, int, std::string>> calls;
    } cases[] = {
        {"none", Framed({}), {}},
        {"international without plus gets one",
         Framed({"+CLCC: 1,0,0,0,0,\"4930123456\",145"}),
         {{1, 0, 0, 0, 0, "+4930123456"}}},
        {"plus kept once", Framed({"+CLCC: 1,1,4,0,0,\"+4930123456\",145"}), {{1, 1, 4, 0, 0, "+4930123456"}}},
        {"national number untouched", Framed({"+CLCC: 2,1,4,0,0,\"0301234\",129"}), {{2, 1, 4, 0, 0, "0301234"}}},
        {"no number", Framed({"+CLCC: 1,0,2,0,0"}), {{1, 0, 2, 0, 0, ""}}},
        {"withheld number", Framed({"+CLCC: 1,1,4,0,0,\"\",128"}), {{1, 1, 4, 0, 0, ""}}},
        {"short line skipped",
         Framed({"+CLCC: 1,0,0", "+CLCC: 2,1,5,0,0,\"555\",129,\"Bob\""}),
         {{2, 1, 5, 0, 0, "555"}}},
        {"blanks and two calls",
         Framed({"+CLCC: 1, 0, 1, 0, 0, \"111\", 129", "", "+CLCC: 2,1,0,1,0,\"222\",145"}),
         {{1, 0, 1, 0, 0, "111"}, {2, 1, 0, 1, 0, "+222"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modem.on("AT+CLCC\r", "AT+CLCC\r" + c.answer);
        std::list<TCallItemState> calls;
        ASSERT_EQ(call.CallCheckState(calls), 0);
        // Fatal on a mismatch, because the iterator below would otherwise run past the end of
        // calls.
        ASSERT_EQ(calls.size(), c.calls.size());
        auto it = calls.begin();
        for (const auto& [id, dir, stat, mode, mpty, number] : c.calls) {
            EXPECT_EQ(it->id, id);
            EXPECT_EQ(it->dir, dir);
            EXPECT_EQ(it->stat, stat);
            EXPECT_EQ(it->mode, mode);
            EXPECT_EQ(it->mpty, mpty);
            EXPECT_EQ(it->number, number);
            ++it;
        }
    }
    EXPECT_EQ(modem.sent().back().timeoutMs, 3000);
    EXPECT_EQ(modem.sent().back().finalResults, L({"OK", "ERROR", "+CME ERROR:", "NO CARRIER"}));

    std::list<TCallItemState> calls;
    // A call line ahead of ERROR does not make the read a success; after this failure and the
    // time-out the list has to be empty.
    modem.on("AT+CLCC\r", "\r\n+CLCC: 1,0,0,0,0\r\n\r\nERROR\r\n");
    EXPECT_EQ(call.CallCheckState(calls), 1);
    modem.on("AT+CLCC\r", "", 2);
    EXPECT_EQ(call.CallCheckState(calls), 2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CallUtilityTest, CallEndAndRingLookAtVoiceCalls)
{
    // Only calls with mode 0, the fourth number, count as voice. A lone data call therefore reads
    // as ended, and although its state 4 means incoming, it does not ring. Ringing needs a voice
    // call in state 4, found even behind an active one, and its number gets the plus of type 145:
    // "4922" becomes "+4922".
    struct Case {
        const char* name;
        std::string answer;
        int endResult;
        bool ended;
        int ringResult;
        std::string ringNumber;
    } cases[] = {
        {"no calls", Framed({}), 0, true, 1, ""},
        {"active voice call", Framed({"+CLCC: 1,0,0,0,0,\"111\",129"}), 0, false, 1, ""},
        {"only a data call", Framed({"+CLCC: 1,1,4,1,0,\"111\",129"}), 0, true, 1, ""},
        {"incoming voice call after an active one",
         Framed({"+CLCC: 1,0,0,0,0,\"111\",129", "+CLCC: 2,1,4,0,0,\"4922\",145"}), 0, false, 0, "+4922"},
        {"list fails", "\r\nERROR\r\n", 1, false, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modem.on("AT+CLCC\r", c.answer);
        // Starting from false, a true result must have been written by the call, and a failed list
        // must not report the end of a call.
        bool ended = false;
        EXPECT_EQ(call.CallHandleCallEnd(ended), c.endResult);
        EXPECT_EQ(ended, c.ended);
        std::string number;
        EXPECT_EQ(call.CallHandleRing(number), c.ringResult);
        EXPECT_EQ(number, c.ringNumber);
    }
}

TEST(GpsUtility, SwitchesWithTheVendorCommand)
{
    ScriptedExchange modem;
    CGPSUtility gps{};
    gps.RegisterExecAT(ScriptedExchange::hook());
    // One answer carries the echo and the other does not; the final result has to be found in
    // both.
    modem.on("AT$GPSC=1,1\r", "AT$GPSC=1,1\r" + Framed({}));
    modem.on("AT$GPSC=1,0\r", Framed({}, "ERROR"));
    EXPECT_EQ(gps.GPSInit(), 0);
    EXPECT_EQ(gps.GPSUninit(), 1);
    ASSERT_EQ(modem.sent().size(), 2u);
    EXPECT_EQ(modem.sent()[0].timeoutMs, 3000);
    EXPECT_EQ(modem.sent()[0].finalResults, L({"OK", "ERROR"}));
    modem.on("AT$GPSC=1,1\r", "", 2);
    EXPECT_EQ(gps.GPSInit(), 2);
}
