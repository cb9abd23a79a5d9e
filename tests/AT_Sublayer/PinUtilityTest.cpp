/*
 * Checks the PIN calls of the AT layer against scripted modem answers: the lock state, the code
 * commands, the retry counters and the lock settings. Most tests walk a table, scripting one
 * answer per row, calling the layer and comparing both the result and the output value. Outputs
 * start at -1, so a failed call that still writes to them is noticed. Commands are compared as
 * exact text, because a reply is found only under the very string the layer sends.
 */
#include <functional>

#include "LayerFixture.h"

namespace {

class PinUtilityTest : public LayerFixture {};

} // namespace

TEST_F(PinUtilityTest, StateQueryReadsRowsInTableOrder)
{
    struct Row {
        std::string answer;
        // A missing SIM is a state, 0, with result 0, whereas SIM failure and SIM busy are
        // results, 11 and 12, and leave the state alone. The numeric error 10 is not translated
        // and gives 1. An empty answer counts as a time-out, 2, even when the host reports
        // success.
        int result;
        int hostResult;
        int state; // -1: left untouched
    } rows[] = {
        {Framed({"+CPIN: READY"}), 0, 0, 1},
        {Framed({"+CPIN: SIM PIN"}), 0, 0, 2},
        {Framed({"+CPIN: SIM PIN2"}), 0, 0, 7},
        {Framed({"+CPIN: SIM PUK"}), 0, 0, 3},
        {Framed({"+CPIN: SIM PUK2"}), 0, 0, 8},
        {Framed({"+CPIN: PH-NET PIN"}), 0, 0, 9},
        {Framed({"+CPIN: PH-NETSUB PUK"}), 0, 0, 12},
        {Framed({"+CPIN: PH-FSIM PUK"}), 0, 0, 6},
        {Framed({"+CPIN: PH-CORP PIN"}), 0, 0, 15},
        {Framed({"+CPIN: RCK FORBIDDEN"}), 0, 0, 17},
        {Framed({"+CPIN: SIM invalid"}), 0, 0, 19},
        // The whole token decides: "PH-SIM PIN" is not the "SIM PIN" it holds.
        {Framed({"+CPIN: PH-SIM PIN"}), 0, 0, 4},
        {Framed({"+CPIN: SIM PIN "}), 0, 0, 2},
        {Framed({"+CPIN: SIM PIN3"}), 1, 0, -1},
        {Framed({"+CPIN:READY"}), 0, 0, 1},
        {"AT+CPIN?\r\r\n+CPIN: SIM PUK\r\n\r\nOK\r\n", 0, 0, 3},
        {Framed({"+CPIN: WAITING"}), 1, 0, -1},
        {"\r\n+CME ERROR: SIM not inserted\r\n", 0, 0, 0},
        {"\r\n+CME ERROR: SIM failure\r\n", 11, 0, -1},
        {"\r\n+CME ERROR: SIM busy\r\n", 12, 0, -1},
        {"\r\n+CME ERROR: 10\r\n", 1, 0, -1},
        {"\r\nERROR\r\n", 1, 0, -1},
        {"", 2, 0, -1},
        {"", 2, 2, -1},
        {"", 30, 30, -1},
    };
    for (const auto& row : rows) {
        script.on("AT+CPIN?\r", row.answer, row.hostResult);
        int state = -1;
        EXPECT_EQ(layer->PINCheckState(state), row.result) << row.answer;
        // A trailing blank is ignored, so "SIM PIN " is state 2, but "SIM PIN3" matches no row and
        // leaves -1. An echoed command before the answer does no harm.
        EXPECT_EQ(state, row.state) << row.answer;
    }
    ASSERT_FALSE(script.sent().empty());
    EXPECT_EQ(script.sent()[0].prefix, "+CPIN");
    EXPECT_EQ(script.sent()[0].timeoutMs, 1000);
    // The error forms are listed as final results too, so a refusal can end the wait as well as
    // OK.
    EXPECT_EQ(script.sent()[0].finalResults, (std::list<std::string>{"OK", "+CME ERROR:", "ERROR"}));
}

TEST_F(PinUtilityTest, CodeCommandsMapTheVerboseErrors)
{
    using Op = std::function<int(TInterfaceAtSublayer*)>;
    struct Case {
        const char* name;
        Op op;
        // The text also serves as the key of the scripted reply. PINEnable(5, ...) expects mode 1,
        // so the argument is reduced to 0 or 1 and not copied into the command.
        std::string command;
    } cases[] = {
        {"verify", [](TInterfaceAtSublayer* l) { return l->PINVerify("1234"); }, "AT+CPIN=\"1234\"\r"},
        {"verify long code",
         [](TInterfaceAtSublayer* l) { return l->PINVerify("1234567890123456"); },
         "AT+CPIN=\"1234567890123456\"\r"},
        {"puk", [](TInterfaceAtSublayer* l) { return l->PINVerifyPuk("12345678", "4321"); },
         "AT+CPIN=\"12345678\",\"4321\"\r"},
        {"change", [](TInterfaceAtSublayer* l) { return l->PINChange("1234", "87654321"); },
         "AT+CPWD=\"SC\",\"1234\",\"87654321\"\r"},
        {"enable", [](TInterfaceAtSublayer* l) { return l->PINEnable(5, "1234"); },
         "AT+CLCK=\"SC\",1,\"1234\"\r"},
        {"disable", [](TInterfaceAtSublayer* l) { return l->PINEnable(0, "1234"); },
         "AT+CLCK=\"SC\",0,\"1234\"\r"},
        {"lock retry", [](TInterfaceAtSublayer* l) { return l->PINSetSLRetry(10); }, "AT+SLRETRY=10\r"},
    };
    struct Answer {
        std::string text;
        int hostResult;
        // Only the verbose texts have results of their own; the numeric error 16 gives the general
        // 1. An empty answer gives 2, like the host's time-out, and a cancel, 30, is passed on.
        int result;
    } answers[] = {
        {"\r\nOK\r\n", 0, 0},
        {"\r\n+CME ERROR: incorrect password\r\n", 0, 14},
        {"\r\n+CME ERROR: SIM PUK required\r\n", 0, 10},
        {"\r\n+CME ERROR: network personalization PUK required\r\n", 0, 18},
        {"\r\n+CME ERROR: 16\r\n", 0, 1},
        {"\r\nERROR\r\n", 0, 1},
        {"", 0, 2},
        {"", 2, 2},
        {"", 30, 30},
    };
    for (const auto& c : cases) {
        for (const auto& a : answers) {
            script.clearSent();
            script.on(c.command, a.text, a.hostResult);
            EXPECT_EQ(c.op(layer), a.result) << c.name << " / " << a.text;
            // One command per call, whatever the answer: a code is not sent again after an error
            // or a time-out, since a repeat could use up another attempt.
            EXPECT_EQ(script.commands(), Commands{c.command}) << c.name;
        }
    }
}

TEST_F(PinUtilityTest, MalformedCodesAreRefusedBeforeSending)
{
    // A PIN has 4 to 8 ASCII digits, so "123" and "123456789" fail on length alone. The last
    // string is eight bytes long and passes a length check, so it has to fail on its characters.
    const char* badPins[] = {nullptr, "", "123", "123456789", "12a4", "1234\"", "12 34", "1234\r",
                             "+1234", "\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4"};
    // Each bad PIN is tried in every position that takes one, next to a good partner, so the
    // refusal can come only from the bad argument.
    for (const char* pin : badPins) {
        EXPECT_EQ(layer->PINEnable(1, pin), 1);
        EXPECT_EQ(layer->PINChange(pin, "1234"), 1);
        EXPECT_EQ(layer->PINChange("1234", pin), 1);
        EXPECT_EQ(layer->PINVerifyPuk("12345678", pin), 1);
    }
    // PINVerify has its own list because it takes up to 16 digits, as the code command test shows;
    // 17 are refused. The cast on nullptr gives the braced list a single element type.
    for (const char* code : {(const char*)nullptr, "", "123", "12345678901234567", "1234\",\"1"})
        EXPECT_EQ(layer->PINVerify(code), 1) << (code ? code : "null");
    // A PUK has exactly eight digits: seven and nine are both refused.
    for (const char* puk : {(const char*)nullptr, "1234567", "123456789", "1234567a"})
        EXPECT_EQ(layer->PINVerifyPuk(puk, "1234"), 1);
    // 10 is accepted in the code command test, so 11 is the first value above the range.
    EXPECT_EQ(layer->PINSetSLRetry(11), 1);
    EXPECT_EQ(layer->PINSetSLRetry(-1), 1);
    EXPECT_TRUE(script.sent().empty());
}

TEST_F(PinUtilityTest, CountersComeFromTheQueryOfTheState)
{
    // All ten counts differ, so a value taken from the wrong group or the wrong place in a pair
    // shows up.
    const std::string smpn = Framed({"+SMPN: PN(1,10),PU(2,9),PP(3,8),PC(4,7),PF(5,6)"});
    script.on("AT+SMPN?\r", smpn);
    script.on("AT+PNNM?\r", Framed({"+PNNM: 3, 10"}));
    struct Row {
        int state;
        const char* command;
        // States 1, 2, 3 and 7 use the PNNM query, the others SMPN. There the state picks the
        // group: 4 to 6 read PF, 9 and 10 PN, 11 and 12 PU, 13 and 14 PP, 15 and 16 PC. State 12
        // thus gives 2 and 9.
        int pin, puk;
    } rows[] = {
        {1, "AT+PNNM?\r", 3, 10}, {2, "AT+PNNM?\r", 3, 10}, {3, "AT+PNNM?\r", 3, 10},
        {7, "AT+PNNM?\r", 3, 10}, {4, "AT+SMPN?\r", 5, 6},  {5, "AT+SMPN?\r", 5, 6},
        {6, "AT+SMPN?\r", 5, 6},  {9, "AT+SMPN?\r", 1, 10}, {10, "AT+SMPN?\r", 1, 10},
        {11, "AT+SMPN?\r", 2, 9}, {12, "AT+SMPN?\r", 2, 9}, {13, "AT+SMPN?\r", 3, 8},
        {14, "AT+SMPN?\r", 3, 8}, {15, "AT+SMPN?\r", 4, 7}, {16, "AT+SMPN?\r", 4, 7},
    };
    for (const auto& row : rows) {
        script.clearSent();
        TPinInfo info{-1, -1};
        EXPECT_EQ(layer->PINGetInfo(row.state, info), 0) << row.state;
        EXPECT_EQ(script.commands(), Commands{row.command}) << row.state;
        EXPECT_EQ(info.pinCount, row.pin) << row.state;
        EXPECT_EQ(info.pukCount, row.puk) << row.state;
    }
    EXPECT_EQ(script.sent()[0].timeoutMs, 10000);

    struct Bad {
        int state;
        std::string answer;
        // The SMPN line must be complete: state 12 needs only PU, yet a line without PF is
        // refused. A PNNM answer needs both counts.
        int result;
    } bad[] = {
        {12, Framed({"+SMPN: PN(1,10),PU(2,9),PP(3,8),PC(4,7)"}), 1},
        {12, Framed({"+SMPN: PN(1,10),PU(2),PP(3,8),PC(4,7),PF(5,6)"}), 1},
        {12, Framed({}), 1},
        {2, Framed({"+PNNM: 3"}), 1},
        {2, Framed({"+PNNM:"}), 1},
        {2, "\r\n+CME ERROR: SIM failure\r\n", 1},
    };
    for (const auto& b : bad) {
        // State 12 stands for the SMPN query and state 2 for PNNM, so the answer is scripted under
        // the command that state sends.
        script.on(b.state == 12 ? "AT+SMPN?\r" : "AT+PNNM?\r", b.answer);
        TPinInfo info{-1, -1};
        EXPECT_EQ(layer->PINGetInfo(b.state, info), b.result) << b.answer;
        EXPECT_EQ(info.pinCount, -1) << b.answer;
    }
    script.on("AT+PNNM?\r", "", 2);
    TPinInfo info{};
    EXPECT_EQ(layer->PINGetInfo(2, info), 2);
}

TEST_F(PinUtilityTest, LockStateAndRetrySetting)
{
    struct Row {
        std::string answer;
        int result;
        // Only 0 and 1 are accepted. A value of 2 or an empty one gives 1 and leaves the output
        // untouched.
        int enabled;
    } rows[] = {
        {Framed({"+CLCK: 1"}), 0, 1},
        {Framed({"+CLCK: 0"}), 0, 0},
        {Framed({"+CLCK:1"}), 0, 1},
        {Framed({"+CLCK: 2"}), 1, -1},
        {Framed({"+CLCK: "}), 1, -1},
        {"\r\n+CME ERROR: SIM PIN required\r\n", 1, -1},
    };
    for (const auto& row : rows) {
        // Mode 2 asks for the lock state and needs no code, unlike modes 0 and 1.
        script.on("AT+CLCK=\"SC\",2\r", row.answer);
        int enabled = -1;
        EXPECT_EQ(layer->PINGetState(enabled), row.result) << row.answer;
        EXPECT_EQ(enabled, row.enabled) << row.answer;
    }
    EXPECT_EQ(script.sent().back().timeoutMs, 5000);
    EXPECT_EQ(script.sent().back().prefix, "+CLCK");

    struct Retry {
        std::string answer;
        int result;
        // An empty value is treated differently from the lock query: the call returns 0 and leaves
        // the count as the caller set it, so result 0 alone does not mean that a count was read.
        int count;
    } retries[] = {
        {Framed({"+SLRETRY: 5"}), 0, 5},
        {Framed({"+SLRETRY: "}), 0, -1},
        {"\r\n+CME ERROR: SIM busy\r\n", 12, -1},
        {"\r\nERROR\r\n", 1, -1},
    };
    for (const auto& r : retries) {
        script.on("AT+SLRETRY?\r", r.answer);
        int count = -1;
        EXPECT_EQ(layer->PINGetSLRetry(count), r.result) << r.answer;
        EXPECT_EQ(count, r.count) << r.answer;
    }
}
