/*
 * Tests ComOperation, which sends a command, collects text up to the final result and moves report
 * lines to a queue. Most tests script the simulated stick, run writeCom, then compare result code,
 * answer and drained queue. After a time-out or a cancel the port is stale, and the next writeCom
 * first sends the probe AT+GCAP to get past the late answer. Other threads can end an exchange
 * with cancel or takeOver, and a pulled stick ends it with COM_NO_PORT. Tests that replace the
 * tick source put the real one back at their end. ScanExchangeText and MaskSecrets are tested
 * without a stick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "ComOperation.h"
#include "StickPortFixture.h"
#include "NetworkFeature.h"
#include "SystemFeature.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Takes reports until the port returns none, so it also empties the queue, and later checks in the
// same test see only what came after. The type number goes in front of the line, and the line
// keeps the CR LF on both its sides.
std::vector<std::string> queuedLines(ComOperation& port)
{
    std::vector<std::string> out;
    while (auto report = port.takeUnsolicitedReport())
        out.push_back(std::to_string(report->type) + ":" + report->line);
    return out;
}

} // namespace

class ComOperationTest : public StickPortFixture {
protected:
    void echoOff()
    {
        std::string answer;
        ASSERT_EQ(port.writeCom("ATE0\r", nullptr, 1, answer), 0);
    }
};

TEST_F(ComOperationTest, ExchangeCollectsEchoAndFinalResult)
{
    std::string answer;
    EXPECT_EQ(port.writeCom("AT+CGMI\r", nullptr, 1, answer), 0);
    // The echo keeps the command's CR, and the modem then frames each line in its own CR LF pair,
    // which gives the CR CR LF after the command.
    EXPECT_EQ(answer, "AT+CGMI\r\r\nNetdeck Devices\r\n\r\nOK\r\n");
}

TEST_F(ComOperationTest, DataLineHoldingFinalWordsDoesNotEndTheAnswer)
{
    echoOff();
    // The data line arrives first and on its own; the final OK 150 ms later.
    firmware([](stick::Firmware& fw) {
        fw.addCommand("+XTEXT", [&fw](const stick::AtCommand&) {
            // Sends the line at once from inside the handler, while the reply holds back the OK. A
            // plain search for OK, ERROR or RING within the line would end the exchange early or
            // queue a report.
            fw.unsolicited("Top up OK or ERROR later; RING us");
            stick::Reply r = stick::Reply::ok();
            r.delayMs = 150;
            return r;
        });
    });
    std::string answer;
    ASSERT_EQ(port.writeCom("AT+XTEXT\r", nullptr, 2, answer), 0);
    EXPECT_EQ(answer, "\r\nTop up OK or ERROR later; RING us\r\n\r\nOK\r\n");
    EXPECT_TRUE(queuedLines(port).empty());
}

TEST_F(ComOperationTest, AnswerSplitOverManyReads)
{
    firmware([](stick::Firmware& fw) { fw.setSplit(2, 3); });
    std::string answer;
    ASSERT_EQ(port.writeCom("AT+CGMM\r", nullptr, 2, answer), 0);
    EXPECT_EQ(answer, "AT+CGMM\r\r\nND-3G200\r\n\r\nOK\r\n");
}

TEST_F(ComOperationTest, PromptEndsTheExchangeOnlyAfterCrLf)
{
    firmware([](stick::Firmware& fw) {
        fw.addCommand("+CMGS", [](const stick::AtCommand&) {
            return stick::Reply::prompt([](const std::string&) { return stick::Reply::ok({"+CMGS: 5"}); });
        });
    });
    std::string answer;
    ASSERT_EQ(port.writeCom("AT+CMGS=12\r", nullptr, 1, answer), 0);
    // The prompt ends the exchange without any OK, and the text up to and including it is returned
    // with result 0. The next write is the message body, ended by 0x1a in place of CR, and its
    // echo leads the answer.
    EXPECT_EQ(answer, "AT+CMGS=12\r\r\n> ");
    ASSERT_EQ(port.writeCom("0011000B\x1a", nullptr, 1, answer), 0);
    EXPECT_EQ(answer, "0011000B\x1a\r\n+CMGS: 5\r\n\r\nOK\r\n");
}

TEST_F(ComOperationTest, ReportsAreCutAndQueuedInOrder)
{
    echoOff();
    firmware([](stick::Firmware& fw) {
        fw.unsolicitedInsideNextAnswer("+CMTI: \"SM\",1");
        fw.unsolicitedInsideNextAnswer("+CDSI: \"SR\",2");
        fw.unsolicitedInsideNextAnswer("+CMTI: \"SM\",3");
        fw.unsolicitedInsideNextAnswer("+CME ERROR: retry operation");
    });
    std::string answer;
    // Four reports are cut, so the answer holds six CR LF pairs between the data line and OK: the
    // data line's own end, four left from in front of the reports, and the one leading the OK.
    ASSERT_EQ(port.writeCom("AT+CGMI\r", nullptr, 1, answer), 0);
    // Each report goes with its own line break; the lines around it keep theirs.
    EXPECT_EQ(answer, "\r\nNetdeck Devices\r\n\r\n\r\n\r\n\r\n\r\nOK\r\n");
    // Lines come out grouped by type: both type 0 reports precede the type 1 report that arrived
    // between them. Within a type the order of arrival holds, 1 before 3.
    EXPECT_EQ(queuedLines(port), (std::vector<std::string>{
                                     "0:\r\n+CMTI: \"SM\",1\r\n",
                                     "0:\r\n+CMTI: \"SM\",3\r\n",
                                     "1:\r\n+CDSI: \"SR\",2\r\n",
                                     "6:\r\n+CME ERROR: retry operation\r\n",
                                 }));
}

TEST_F(ComOperationTest, ExpectedPrefixKeepsTheCommandsOwnLine)
{
    echoOff();
    firmware([](stick::Firmware& fw) {
        fw.addCommand("+CUSD", [](const stick::AtCommand&) {
            return stick::Reply::ok({"+CUSD: 1", "+CUSD: 0,\"Balance 5.00\",15"});
        });
    });
    std::string answer;
    // The first line with the prefix belongs to the command; the second line with the same prefix
    // counts as a report, here type 2, and leaves its leading CR LF behind.
    ASSERT_EQ(port.writeCom("AT+CUSD?\r", "+CUSD: ", 1, answer), 0);
    EXPECT_EQ(answer, "\r\n+CUSD: 1\r\n\r\n\r\nOK\r\n");
    EXPECT_EQ(queuedLines(port), (std::vector<std::string>{"2:\r\n+CUSD: 0,\"Balance 5.00\",15\r\n"}));

    // Without a prefix (the poll) every report line is cut.
    ASSERT_EQ(port.writeCom("AT+CUSD?\r", nullptr, 1, answer), 0);
    EXPECT_EQ(queuedLines(port).size(), 2u);
}

TEST(ComOperationFraming, EveryReportStartingALineIsCutHoweverItIsFramed)
{
    // Each row gives the raw text, the running command's prefix or null, the text expected after
    // the cut, the reports as type and line without CR LF, and whether a final result was seen. In
    // the row with two reports one CR LF apart, each cut takes the report line and its line end,
    // so the first CR LF and the one before OK remain. Final words must make up a whole line: the
    // data line starting with "OK," leaves final false.
    struct Row {
        const char* name;
        const char* text;
        const char* prefix;
        const char* remains;
        std::vector<std::string> reports;
        bool final;
    } rows[] = {
        {"each framed by its own pairs", "\r\n+CMTI: \"SM\",1\r\n\r\n+CMTI: \"SM\",2\r\n\r\nOK\r\n", nullptr,
         "\r\n\r\n\r\nOK\r\n", {"0:+CMTI: \"SM\",1", "0:+CMTI: \"SM\",2"}, true},
        {"two reports apart by one CR LF", "\r\n+CMTI: \"SM\",1\r\n+CMTI: \"SM\",2\r\n\r\nOK\r\n", nullptr,
         "\r\n\r\nOK\r\n", {"0:+CMTI: \"SM\",1", "0:+CMTI: \"SM\",2"}, true},
        {"between a list header and its PDU", "\r\n+CMGL: 1,0,,5\r\n+CDSI: \"SR\",3\r\n0791AB\r\n\r\nOK\r\n",
         "+CMGL: ", "\r\n+CMGL: 1,0,,5\r\n0791AB\r\n\r\nOK\r\n", {"1:+CDSI: \"SR\",3"}, true},
        {"between a PDU and the next header",
         "\r\n+CMGL: 1,0,,5\r\n0791AB\r\n+CMTI: \"SM\",9\r\n+CMGL: 2,1,,5\r\n0791CD\r\n\r\nOK\r\n", "+CMGL: ",
         "\r\n+CMGL: 1,0,,5\r\n0791AB\r\n+CMGL: 2,1,,5\r\n0791CD\r\n\r\nOK\r\n", {"0:+CMTI: \"SM\",9"}, true},
        {"right after the echo", "AT+CGMI\r+CMTI: \"SM\",1\r\n\r\nX\r\n\r\nOK\r\n", nullptr,
         "AT+CGMI\r\r\nX\r\n\r\nOK\r\n", {"0:+CMTI: \"SM\",1"}, true},
        {"line feeds only", "\n+CUSD: 0,\"Hi\",15\nRING\n\r\nOK\r\n", nullptr, "\n\r\nOK\r\n",
         {"2:+CUSD: 0,\"Hi\",15", "3:RING"}, true},
        {"at the very start", "RING\r\n\r\nOK\r\n", nullptr, "\r\nOK\r\n", {"3:RING"}, true},
        {"retry report never ends the exchange", "\r\n+CME ERROR: retry operation\r\n", nullptr, "\r\n", {"6:+CME ERROR: retry operation"},
         false},
        {"the command's own line stays, a second is cut", "\r\n+CUSD: 1\r\n+CUSD: 0,\"A\",15\r\n\r\nOK\r\n", "+CUSD: ",
         "\r\n+CUSD: 1\r\n\r\nOK\r\n", {"2:+CUSD: 0,\"A\",15"}, true},
        {"a report word inside a line", "\r\n+XOPS: \"RING +CMTI:\"\r\n\r\nOK\r\n", nullptr,
         "\r\n+XOPS: \"RING +CMTI:\"\r\n\r\nOK\r\n", {}, true},
        {"an unfinished report line stays", "\r\nOK\r\n\r\n+CMTI: \"SM\",", nullptr, "\r\nOK\r\n\r\n+CMTI: \"SM\",", {},
         true},
        {"final result words inside data", "\r\n+CMGR: 0,,5\r\nOK, ERROR or RING\r\n", nullptr,
         "\r\n+CMGR: 0,,5\r\nOK, ERROR or RING\r\n", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExchangeFrame frame = ScanExchangeText(row.text, row.prefix);
        EXPECT_EQ(frame.text, row.remains);
        std::vector<std::string> reports;
        for (const auto& r : frame.reports) {
            // Whatever framed the report in the text, a bare LF or nothing in front as for RING at
            // the start, the stored line has CR LF on both sides. The last substr drops these four
            // characters.
            EXPECT_EQ(r.line.substr(0, 2), "\r\n");
            EXPECT_EQ(r.line.substr(r.line.size() - 2), "\r\n");
            reports.push_back(std::to_string(r.type) + ":" + r.line.substr(2, r.line.size() - 4));
        }
        EXPECT_EQ(reports, row.reports);
        EXPECT_EQ(frame.finalResult, row.final);
    }
}

TEST_F(ComOperationTest, ReportsInsideACompactListLeaveTheListAsItWas)
{
    echoOff();
    firmware([](stick::Firmware& fw) {
        // Compact framing sets the list's lines one CR LF apart, so a cut that takes a line break
        // too many or too few would join or split list lines.
        fw.setCompactFraming(true);
        fw.addCommand("+XLIST", [](const stick::AtCommand&) {
            return stick::Reply::ok({"+CMGL: 1,0,,5", "0791AB", "+CMGL: 2,1,,5", "0791CD"});
        });
    });
    std::string clean;
    ASSERT_EQ(port.writeCom("AT+XLIST\r", "+CMGL: ", 1, clean), 0);
    EXPECT_EQ(clean, "\r\n+CMGL: 1,0,,5\r\n0791AB\r\n+CMGL: 2,1,,5\r\n0791CD\r\n\r\nOK\r\n");
    // A report after every line of the list, and two at once in one place.
    for (int after = 0; after <= 4; ++after) {
        // The list has four lines, so 0 to 4 covers the places before, between and behind them.
        // The number also goes into the report text, which would show a report left over from an
        // earlier round.
        firmware([after](stick::Firmware& fw) {
            fw.unsolicitedInsideNextAnswer("+CMTI: \"SM\"," + std::to_string(after), after);
            fw.unsolicitedInsideNextAnswer("+CDSI: \"SR\"," + std::to_string(after), after);
        });
        std::string answer;
        ASSERT_EQ(port.writeCom("AT+XLIST\r", "+CMGL: ", 1, answer), 0);
        EXPECT_EQ(answer, clean) << "reports after line " << after;
        EXPECT_EQ(queuedLines(port), (std::vector<std::string>{
                                         "0:\r\n+CMTI: \"SM\"," + std::to_string(after) + "\r\n",
                                         "1:\r\n+CDSI: \"SR\"," + std::to_string(after) + "\r\n",
                                     }));
    }
}

TEST_F(ComOperationTest, ReportFloodIsQueuedOnceAndTheQueueIsBounded)
{
    echoOff();
    std::string answer;
    // The same report a thousand times, then a new one: two waiting.
    firmware([](stick::Firmware& fw) { fw.flood("+CMTI: \"SM\",1", 1000); });
    ASSERT_EQ(port.writeCom("AT\r", nullptr, 1, answer), 0);
    firmware([](stick::Firmware& fw) { fw.unsolicitedInsideNextAnswer("+CMTI: \"SM\",2"); });
    ASSERT_EQ(port.writeCom("AT\r", nullptr, 1, answer), 0);
    EXPECT_EQ(queuedLines(port), (std::vector<std::string>{"0:\r\n+CMTI: \"SM\",1\r\n", "0:\r\n+CMTI: \"SM\",2\r\n"}));

    // Once taken, the same report is queued again when it comes again.
    firmware([](stick::Firmware& fw) { fw.unsolicitedInsideNextAnswer("+CMTI: \"SM\",1"); });
    ASSERT_EQ(port.writeCom("AT\r", nullptr, 1, answer), 0);
    EXPECT_EQ(port.unsolicitedReportCount(), 1u);
    queuedLines(port);

    // Different reports beyond the bound: the oldest go, the newest stay.
    std::size_t flood = ComOperation::kMaxQueuedReports + 100;
    for (std::size_t i = 0; i < flood; ++i) {
        // Each number makes a different report, so the check for equal reports drops none of them.
        // checkUnsolicitedReport takes the text directly, without an exchange.
        std::string text = "\r\n+CMTI: \"ME\"," + std::to_string(i) + "\r\n";
        port.checkUnsolicitedReport(text, nullptr);
    }
    auto lines = queuedLines(port);
    ASSERT_EQ(lines.size(), ComOperation::kMaxQueuedReports);
    // The numbers run from 0 to the bound plus 99; the oldest hundred are dropped, so the front
    // holds 100.
    EXPECT_EQ(lines.front(), "0:\r\n+CMTI: \"ME\"," + std::to_string(flood - ComOperation::kMaxQueuedReports) + "\r\n");
    EXPECT_EQ(lines.back(), "0:\r\n+CMTI: \"ME\"," + std::to_string(flood - 1) + "\r\n");
}

TEST_F(ComOperationTest, ReportWordsInsideALineAreNotReports)
{
    echoOff();
    firmware([](stick::Firmware& fw) {
        fw.addCommand("+XOPS", [](const stick::AtCommand&) {
            return stick::Reply::ok({"+XOPS: \"BRING NO CARRIER +CMTI:\""});
        });
    });
    std::string answer;
    ASSERT_EQ(port.writeCom("AT+XOPS\r", nullptr, 1, answer), 0);
    EXPECT_EQ(answer, "\r\n+XOPS: \"BRING NO CARRIER +CMTI:\"\r\n\r\nOK\r\n");
    EXPECT_TRUE(queuedLines(port).empty());
}

TEST_F(ComOperationTest, CancelFromAnotherThreadEndsTheExchangeAtOnce)
{
    // A last field of -1 keeps the fault in force for each such command, while 1 uses it up after
    // one. With no answer coming, just the cancel or the 60-second limit can end the exchange.
    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", -1}); });
    std::thread canceller([this] {
        std::this_thread::sleep_for(50ms);
        port.cancel();
    });
    auto start = Clock::now();
    std::string answer = "untouched";
    EXPECT_EQ(port.writeCom("AT+CGMI\r", nullptr, 60, answer), 9);
    auto took = Clock::now() - start;
    canceller.join();
    EXPECT_LT(took, 10s) << "ended by the cancel, not by the minute's time-out";
    EXPECT_EQ(answer, "untouched");
}

// takeOver cancels the exchange running on another thread, waits for it to end and holds the port
// for as long as the returned object lives. The holding thread can still run its own exchanges.
TEST_F(ComOperationTest, TakeOverEndsTheOtherThreadsExchangeButNotItsOwn)
{
    echoOff();
    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", -1}); });
    std::atomic<int> workerResult{-1};
    std::thread worker([&] {
        std::string answer;
        workerResult = port.writeCom("AT+CGMI\r", nullptr, 60, answer);
    });
    std::this_thread::sleep_for(100ms);
    auto started = Clock::now();
    {
        auto hold = port.takeOver();
        EXPECT_LT(Clock::now() - started, 10s) << "not after the other exchange's minute";
        std::string answer;
        // Runs under the hold: neither the lock nor the cancel that ended the worker's exchange
        // may stop the holder's own command.
        EXPECT_EQ(port.writeCom("AT+CGMM\r", nullptr, 2, answer), COM_SUCCESS);
        EXPECT_NE(answer.find("ND-3G200"), std::string::npos);
    }
    worker.join();
    EXPECT_EQ(workerResult, COM_CANCELLED);

    // A flag set while nothing ran would end the next exchange; taking the
    // port over clears it first.
    std::string answer;
    port.cancel();
    EXPECT_EQ(port.writeCom("AT\r", nullptr, 1, answer), COM_CANCELLED);
    port.cancel();
    {
        auto hold = port.takeOver();
        EXPECT_EQ(port.writeCom("AT\r", nullptr, 1, answer), COM_SUCCESS);
    }
}

TEST_F(ComOperationTest, TakeOverWakesTheOtherThreadsWaitAtOnce)
{
    // The other thread sleeps in its wait for the answer; taking the port
    // over must wake that wait, not find it only when it next looks.
    echoOff();
    std::atomic<bool> arrived{false};
    firmware([&](stick::Firmware& fw) {
        fw.addCommand("+XHOLD", [&](const stick::AtCommand&) {
            arrived = true;
            stick::Reply r;
            // The reply has no final result, so the worker stays in its wait until it is cancelled
            // or its five seconds run out.
            r.final = stick::Reply::Nothing;
            return r;
        });
    });
    std::vector<Clock::duration> waits;
    for (int round = 0; round < 7; ++round) {
        SCOPED_TRACE(round);
        arrived = false;
        std::atomic<int> workerResult{-1};
        std::thread worker([&] {
            std::string answer;
            workerResult = port.writeCom("AT+XHOLD\r", nullptr, 5, answer);
        });
        auto until = Clock::now() + 5s;
        while (!arrived && Clock::now() < until)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(arrived);
        // The stick may see the command before the sender is back in its wait; the short sleep
        // lets the worker reach it, so the measured time is that of waking it.
        std::this_thread::sleep_for(5ms);
        auto started = Clock::now();
        {
            auto hold = port.takeOver();
            waits.push_back(Clock::now() - started);
        }
        worker.join();
        EXPECT_EQ(workerResult, COM_CANCELLED);
    }
    std::sort(waits.begin(), waits.end());
    // Of seven sorted times index 3 is the median, so up to three rounds slowed by the machine do
    // not fail the test.
    EXPECT_LT(waits[waits.size() / 2], 40ms)
        << "median wait " << std::chrono::duration_cast<std::chrono::milliseconds>(waits[waits.size() / 2]).count()
        << " ms";
}

TEST_F(ComOperationTest, CopsCancelStopsOnlyAnOperatorSearch)
{
    firmware([](stick::Firmware& fw) {
        fw.setFault("+COPS", {stick::Fault::NoAnswer, 0, "", -1});
        fw.setFault("+CGMM", {stick::Fault::Delay, 100, "", -1});
    });
    std::string answer;
    // Set during another command: no effect on it, cleared by its final result.
    std::thread early([this] {
        std::this_thread::sleep_for(20ms);
        port.setCopsCancel();
    });
    EXPECT_EQ(port.writeCom("AT+CGMM\r", nullptr, 2, answer), 0);
    early.join();
    auto start = Clock::now();
    // The search must run its full second and end with 8, the time-out; a flag left over from the
    // command before would give 9 at once.
    EXPECT_EQ(port.writeCom("AT+COPS=?\r", nullptr, 1, answer), 8) << "flag must have been cleared";
    EXPECT_GE(Clock::now() - start, 900ms);

    std::thread canceller([this] {
        std::this_thread::sleep_for(50ms);
        port.setCopsCancel();
    });
    start = Clock::now();
    EXPECT_EQ(port.writeCom("AT+COPS=?\r", nullptr, 180, answer), 9);
    EXPECT_LT(Clock::now() - start, 30s) << "ended by the cancel, not by the search's time-out";
    canceller.join();
}

TEST_F(ComOperationTest, LateAnswerIsNeverTakenForTheNextCommands)
{
    // Echo off, as after initialisation: no echo to anchor an answer on.
    // The first command's answer comes after its one-second time-out; the
    // next command follows at once.
    struct Row {
        // The chosen pairs make a mix-up visible. The second row's two answers share the prefix
        // "+COPS: ", so the prefix cannot tell them apart. In the third, the late answer ends in
        // OK and the right one in ERROR, so a mix-up would report a refused selection as done.
        const char* name;
        const char* fault;
        const char* late;
        const char* latePrefix;
        const char* next;
        const char* nextPrefix;
        const char* expect; // a line the next answer must hold
        const char* never;  // a line it must not hold
    } rows[] = {
        {"slow SIM state, then the model", "+CPIN", "AT+CPIN?\r", "+CPIN: ", "AT+CGMM\r", nullptr, "ND-3G200", "+CPIN:"},
        {"slow operator read, then a search", "+COPS?", "AT+COPS?\r", "+COPS: ", "AT+COPS=?\r", "+COPS: ",
         "+COPS: (", "+COPS: 0,"},
        {"slow operator read, then a refused selection", "+COPS?", "AT+COPS?\r", "+COPS: ",
         "AT+COPS=1,2,\"99999\"\r", nullptr, "ERROR", "OK"},
    };
    // A clock four times too fast keeps the seconds short.
    port.setTickSource([] { return ComOperation::TickCount() * 4; });
    // In real time the one-second limit passes after 250 ms and the late answer comes at 400 ms,
    // while the next command's exchange, with its probe first, is under way.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Opening again clears what the row before left in the port, so each row starts in step.
        ASSERT_EQ(port.openCom(device->portPath().c_str()), 0);
        echoOff();
        firmware([&](stick::Firmware& fw) {
            fw.clearFaults();
            fw.setFault(row.fault, {stick::Fault::Delay, 400, "", 1});
            fw.feature<stick::NetworkFeature>().searchDelayMs = 0;
            // The next answer is the late one, so the report travels inside text that is thrown
            // away and must still reach the queue.
            fw.unsolicitedInsideNextAnswer("+CMTI: \"SM\",4");
        });
        std::string answer;
        ASSERT_EQ(port.writeCom(row.late, row.latePrefix, 1, answer), COM_TIMEOUT);
        EXPECT_TRUE(port.isStale());
        // COM_SUCCESS tells that a final result arrived, whichever it was: the third row gets it
        // together with an ERROR answer.
        ASSERT_EQ(port.writeCom(row.next, row.nextPrefix, 5, answer), COM_SUCCESS);
        EXPECT_NE(answer.find(row.expect), std::string::npos) << answer;
        EXPECT_EQ(answer.find(row.never), std::string::npos) << answer;
        EXPECT_FALSE(port.isStale());
        // The late answer's report is kept, once.
        EXPECT_EQ(queuedLines(port), (std::vector<std::string>{"0:\r\n+CMTI: \"SM\",4\r\n"}));
    }
    port.setTickSource(&ComOperation::TickCount);
}

TEST_F(ComOperationTest, ProbeOnlyAfterATimeOut)
{
    echoOff();
    auto probes = [this] {
        return device->withFirmware([](stick::Firmware& fw) {
            return std::count(fw.received().begin(), fw.received().end(), std::string("AT+GCAP"));
        });
    };
    std::string answer;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(port.writeCom("AT+CGMI\r", nullptr, 1, answer), 0);
    EXPECT_EQ(probes(), 0) << "no cost while answers come in time";

    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", 1}); });
    ASSERT_EQ(port.writeCom("AT+CGMI\r", nullptr, 1, answer), COM_TIMEOUT);
    ASSERT_EQ(port.writeCom("AT+CGMM\r", nullptr, 1, answer), 0);
    ASSERT_EQ(port.writeCom("AT+CGMM\r", nullptr, 1, answer), 0);
    // Two commands followed the time-out, but the first one's probe put the port back in step, so
    // the second went out without one.
    EXPECT_EQ(probes(), 1);

    // A cancelled exchange leaves its answer on the way too.
    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::Delay, 300, "", 1}); });
    port.cancel();
    ASSERT_EQ(port.writeCom("AT+CGMI\r", nullptr, 1, answer), COM_CANCELLED);
    EXPECT_TRUE(port.isStale());
    ASSERT_EQ(port.writeCom("AT+CGSN\r", nullptr, 2, answer), 0);
    EXPECT_EQ(answer.find("Netdeck Devices"), std::string::npos) << answer;
    EXPECT_EQ(probes(), 2);
}

TEST_F(ComOperationTest, UnansweredProbeLeavesOnlyAnswersWithTheCommandsPrefix)
{
    echoOff();
    // A clock four times too fast: the probe's two seconds pass in half a
    // second of real time. The probe's own answer comes late too, so the
    // next command meets two earlier answers before its own.
    port.setTickSource([] { return ComOperation::TickCount() * 4; });
    // With a prefix, the port can recognise the command's own answer and is in step again. Without
    // one, the right answer is still delivered, but the port stays stale and a later command has
    // to probe once more.
    struct Row {
        const char* command;
        const char* prefix;
        const char* expect;
        bool staleAfter; // only an answer with the command's prefix shows the port is in step
    } rows[] = {
        {"AT+CSQ\r", "+CSQ: ", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n", false},
        {"AT+CGMM\r", nullptr, "ND-3G200", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        ASSERT_EQ(port.openCom(device->portPath().c_str()), 0);
        echoOff();
        firmware([](stick::Firmware& fw) {
            fw.clearFaults();
            // In real time the state query gives up at 250 ms and its answer comes at 300 ms. The
            // probe gives up at about 750 ms and its answer comes at 1250 ms or a little later,
            // when the next command is already waiting.
            fw.setFault("+CPIN", {stick::Fault::Delay, 300, "", 1});
            fw.setFault("+GCAP", {stick::Fault::Delay, 1000, "", 1});
        });
        std::string answer;
        ASSERT_EQ(port.writeCom("AT+CPIN?\r", "+CPIN: ", 1, answer), COM_TIMEOUT);
        ASSERT_EQ(port.writeCom(row.command, row.prefix, 20, answer), COM_SUCCESS);
        EXPECT_NE(answer.find(row.expect), std::string::npos) << answer;
        EXPECT_EQ(answer.find("+GCAP:"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("+CPIN:"), std::string::npos) << answer;
        EXPECT_EQ(port.isStale(), row.staleAfter);
    }
    port.setTickSource(&ComOperation::TickCount);
}

TEST_F(ComOperationTest, AnEarlierProbesLateAnswerDoesNotSynchroniseThePort)
{
    echoOff();
    // Four times fast, as above. The first probe goes unanswered in its
    // time, the command after it times out too, and the second probe meets
    // the first one's answer before its own.
    port.setTickSource([] { return ComOperation::TickCount() * 4; });
    firmware([](stick::Firmware& fw) {
        fw.setFault("+CPIN", {stick::Fault::Delay, 300, "", 1});
        // The count of 2 delays both probes. In real time the query gives up at 250 ms, the first
        // probe at 750 ms and the second command at 1000 ms; the first probe's answer then arrives
        // at about 1250 ms, inside the second probe's wait up to 1500 ms. Taking it as the second
        // probe's answer would let the answers still on their way reach the next command.
        fw.setFault("+GCAP", {stick::Fault::Delay, 1000, "", 2});
    });
    std::string answer;
    ASSERT_EQ(port.writeCom("AT+CPIN?\r", "+CPIN: ", 1, answer), COM_TIMEOUT);
    ASSERT_EQ(port.writeCom("AT+CSQ\r", "+CSQ: ", 1, answer), COM_TIMEOUT);
    ASSERT_EQ(port.writeCom("AT+CGMM\r", nullptr, 20, answer), COM_SUCCESS);
    EXPECT_NE(answer.find("ND-3G200"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("+GCAP:"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("+CSQ:"), std::string::npos) << answer;
    port.setTickSource(&ComOperation::TickCount);
}

TEST_F(ComOperationTest, APulledModemEndsEveryExchangeAtOnce)
{
    // The pty's master closes while the exchange waits, as a pulled stick's
    // tty hangs up: the exchange ends with the no-port result, not at its
    // time-out, and the port is closed.
    struct Row {
        const char* name;
        const char* command;
        const char* prefix;
        int seconds;
        std::function<void(stick::Firmware&)> setUp;
        bool lateAnswerFirst; // a time-out first: the pull meets the probe
    } rows[] = {
        {"operator search", "AT+COPS=?\r", "+COPS: ", 180,
         [](stick::Firmware& fw) { fw.feature<stick::NetworkFeature>().searchDelayMs = 60000; }, false},
        {"phonebook write", "AT+CPBW=3,\"+4917012345\",145,\"Ann\"\r", nullptr, 10,
         [](stick::Firmware& fw) { fw.setFault("+CPBW", {stick::Fault::NoAnswer, 0, "", -1}); }, false},
        {"message list half sent", "AT+CMGL=4\r", "+CMGL: ", 20,
         [](stick::Firmware& fw) {
             fw.addCommand("+CMGL", [&fw](const stick::AtCommand&) {
                 // The first entry goes out at once and the rest after 30 s, so the pull comes
                 // when part of the answer may already have been read. That part must not reach
                 // the caller.
                 fw.unsolicited("+CMGL: 1,1,,23");
                 fw.unsolicited("0791947100000000040A91947150555500004250209003004004D4F29C0E");
                 stick::Reply r = stick::Reply::ok({"+CMGL: 2,1,,23", "0791947100000000040A919471505555000042502090030040"});
                 r.delayMs = 30000;
                 return r;
             });
         },
         false},
        {"the probe after a late answer", "AT+CGMM\r", nullptr, 10,
         [](stick::Firmware& fw) {
             // The query times out after one second and the probe gets no answer, so the pull at
             // 300 ms falls into the probe's two seconds.
             fw.setFault("+CPIN", {stick::Fault::Delay, 1500, "", 1});
             fw.setFault("+GCAP", {stick::Fault::NoAnswer, 0, "", -1});
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!device->pluggedIn()) {
            ASSERT_TRUE(device->plugIn());
            ASSERT_EQ(port.openCom(device->portPath().c_str()), 0);
        }
        echoOff();
        firmware(row.setUp);
        std::string answer;
        if (row.lateAnswerFirst) {
            ASSERT_EQ(port.writeCom("AT+CPIN?\r", "+CPIN: ", 1, answer), COM_TIMEOUT);
            ASSERT_TRUE(port.isStale());
        }
        std::atomic<bool> pulled{false};
        Clock::time_point pulledAt;
        std::thread puller([&] {
            std::this_thread::sleep_for(300ms);
            pulledAt = Clock::now();
            pulled = true;
            device->unplug();
        });
        answer = "untouched";
        int rc = port.writeCom(row.command, row.prefix, row.seconds, answer);
        auto ended = Clock::now();
        // Joined before the ASSERT lines, since a failed ASSERT leaves the test, and destroying a
        // thread that is still joinable ends the program.
        puller.join();
        EXPECT_EQ(rc, COM_NO_PORT);
        ASSERT_TRUE(pulled) << "ended before the pull";
        EXPECT_LT(ended - pulledAt, 1s);
        EXPECT_EQ(answer, "untouched");
        EXPECT_FALSE(port.isOpen());
        // COM_NO_PORT is returned both for losing the port and for writing to a closed one;
        // takePortLost is what tells the two apart.
        EXPECT_TRUE(port.takePortLost());
        EXPECT_FALSE(port.takePortLost()) << "taken once";
        EXPECT_EQ(port.writeCom("AT\r", nullptr, 1, answer), COM_NO_PORT);
        EXPECT_FALSE(port.portLost()) << "a closed port is not lost again";
    }
    // A new port clears the mark; an alive but silent one still waits its time.
    ASSERT_TRUE(device->plugIn());
    ASSERT_EQ(port.openCom(device->portPath().c_str()), 0);
    device->setStalled(true);
    std::string answer;
    auto start = Clock::now();
    EXPECT_EQ(port.writeCom("AT\r", nullptr, 1, answer), COM_TIMEOUT);
    EXPECT_GE(Clock::now() - start, 950ms);
    EXPECT_TRUE(port.isOpen());
    device->setStalled(false);
}

TEST_F(ComOperationTest, AModemRefusingTheProbeIsInStepAsSoonAsItRefuses)
{
    echoOff();
    // The modem answers the probe with ERROR, and tells when it did.
    std::mutex times;
    std::vector<Clock::time_point> refused, nextSeen;
    firmware([&](stick::Firmware& fw) {
        fw.addCommand("+GCAP", [&](const stick::AtCommand&) {
            std::lock_guard<std::mutex> lock(times);
            refused.push_back(Clock::now());
            return stick::Reply::err();
        });
        fw.addCommand("+XNEXT", [&](const stick::AtCommand&) {
            std::lock_guard<std::mutex> lock(times);
            nextSeen.push_back(Clock::now());
            return stick::Reply::ok({"NEXT"});
        });
    });
    std::string answer;
    // The SIM state answers late (after its time-out, before the probe's
    // refusal), or never.
    struct Row {
        // The order of the rows matters: the port learns the wording of the refusal in the first
        // round, and the rounds after it use what was learned.
        const char* name;
        stick::Fault fault;
    } rows[] = {
        {"late answer, refusal still unknown", {stick::Fault::Delay, 1300, "", 1}},
        {"no answer", {stick::Fault::NoAnswer, 0, "", 1}},
        {"late answer", {stick::Fault::Delay, 1300, "", 1}},
        {"no answer again", {stick::Fault::NoAnswer, 0, "", 1}},
    };
    std::size_t round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        firmware([&](stick::Firmware& fw) { fw.setFault("+CPIN", row.fault); });
        ASSERT_EQ(port.writeCom("AT+CPIN?\r", "+CPIN: ", 1, answer), COM_TIMEOUT);
        auto start = Clock::now();
        // In the late rows the old answer arrives about 300 ms into the probe, with the refusal
        // behind it; waiting out the probe's two seconds would pass the 1500 ms limit below.
        ASSERT_EQ(port.writeCom("AT+XNEXT\r", nullptr, 5, answer), COM_SUCCESS);
        EXPECT_NE(answer.find("NEXT"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("+CPIN:"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("ERROR"), std::string::npos) << answer;
        EXPECT_FALSE(port.isStale());
        EXPECT_LT(Clock::now() - start, 1500ms) << "not the probe's two seconds";
        ++round;
        std::lock_guard<std::mutex> lock(times);
        ASSERT_EQ(refused.size(), round);
        ASSERT_EQ(nextSeen.size(), round);
        // Once the refusal is known, the next command follows it at once.
        if (row.fault.kind == stick::Fault::NoAnswer)
            EXPECT_LT(nextSeen.back() - refused.back(), 50ms);
    }
    EXPECT_EQ(port.probeRefusal(), "ERROR");
    // The refusal is never taken for a command's own answer: a command
    // that the modem refuses still gets its ERROR.
    firmware([](stick::Firmware& fw) { fw.setFault("+XBAD", {stick::Fault::Error, 0, "", -1}); });
    // The port is in step here, so this ERROR is the command's own and must be passed on, though
    // it reads the same as the stored refusal.
    EXPECT_EQ(port.writeCom("AT+XBAD\r", nullptr, 1, answer), COM_SUCCESS);
    EXPECT_NE(answer.find("ERROR"), std::string::npos);
}

TEST_F(ComOperationTest, EveryFortyFirstTimeOutReopensThePort)
{
    // A clock that jumps ten seconds per reading makes every exchange time out at once.
    std::atomic<uint32_t> now{0};
    // There are 60 ticks to a second, so 600 are ten, and a limit of one second is passed at the
    // next reading.
    port.setTickSource([&now] { return now += 600; });
    firmware([](stick::Firmware& fw) { fw.setFault("AT", {stick::Fault::NoAnswer, 0, "", -1}); });
    std::string answer;
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 40; ++i) {
            ASSERT_EQ(port.writeCom("ATX\r", nullptr, 1, answer), 8);
            // Rises by one with each time-out; the 41st opens the port again and sets it to 0.
            ASSERT_EQ(port.timeOutCount(), i);
        }
        std::string text = "\r\n+CMTI: \"SM\",9\r\n";
        port.checkUnsolicitedReport(text, nullptr);
        ASSERT_EQ(port.unsolicitedReportCount(), 1u);
        EXPECT_EQ(port.writeCom("ATX\r", nullptr, 1, answer), 8);
        EXPECT_EQ(port.timeOutCount(), 0);
        EXPECT_EQ(port.unsolicitedReportCount(), 0u) << "reopening empties the queue";
        EXPECT_TRUE(port.isOpen());
        EXPECT_EQ(port.devicePath(), device->portPath());
    }
    // The fake clock refers to a local of this test, while the port belongs to the fixture and
    // lives on after the body; the real clock has to be back by then.
    port.setTickSource(&ComOperation::TickCount);
    firmware([](stick::Firmware& fw) { fw.clearFaults(); });
    EXPECT_EQ(port.writeCom("AT\r", nullptr, 1, answer), 0) << "the reopened port works";
}

TEST_F(ComOperationTest, PortOpenCloseAndResetResults)
{
    std::string answer;
    ComOperation other;
    // A port held by another user and a missing device give the same result 4, and the object
    // stays closed, as the 1 from closeCom shows.
    EXPECT_EQ(other.openCom(device->portPath().c_str()), 4) << "the port is locked by its first user";
    EXPECT_EQ(other.openCom((folder + "/missing").c_str()), 4);
    EXPECT_EQ(other.closeCom(), 1);
    EXPECT_EQ(other.writeCom("AT\r", nullptr, 1, answer), 1);
    EXPECT_EQ(port.writeCom("", nullptr, 1, answer), 6);

    for (int i = 0; i < 5; ++i) {
        std::string text = "\r\n+CMTI: \"SM\"," + std::to_string(i) + "\r\n";
        port.checkUnsolicitedReport(text, nullptr);
    }
    EXPECT_EQ(port.unsolicitedReportCount(), 5u);
    port.reset();
    EXPECT_EQ(port.unsolicitedReportCount(), 0u);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.closeCom(), 1);
    EXPECT_EQ(port.openCom(device->portPath().c_str()), 0) << "reset released the lock";
}

TEST_F(ComOperationTest, ExecHookRoundsTimeOutsToWholeSeconds)
{
    useSharedPort();
    ComOperation* shared = ComOperation::GetInstance();
    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", -1}); });
    // The exchange gives up at the first reading of the clock beyond its
    // limit, so the ticks it used are the limit plus one, and a little more
    // on a slow machine (half a second more would be a wrong rounding).
    std::atomic<uint32_t> now{0};
    std::atomic<uint32_t> first{0};
    // Keeps two readings: compare_exchange stores t in first just when first is still 0, and now
    // holds the latest. Their difference is the time the exchange used.
    shared->setTickSource([&] {
        uint32_t t = ComOperation::TickCount();
        now = t;
        uint32_t none = 0;
        first.compare_exchange_strong(none, t);
        return t;
    });
    // The hook turns milliseconds into whole seconds, rounding down but not below one: 0, 100 and
    // 999 give 1 s or 60 ticks, 1500 also gives 60, and 2000 gives 120.
    struct Row {
        int ms;
        uint32_t limitTicks;
    } rows[] = {{0, 60}, {100, 60}, {999, 60}, {1500, 60}, {2000, 120}};
    for (const auto& row : rows) {
        // A fresh open: no probe for the last row's late answer.
        ASSERT_EQ(shared->openCom(device->portPath().c_str()), 0);
        // Cleared after the open, so readings made while opening could not count as the start of
        // the exchange.
        first = 0;
        std::list<std::string> finals;
        std::string answer;
        EXPECT_EQ(g_ExecAT("AT+CGMI\r", nullptr, row.ms, finals, answer), 2) << row.ms;
        EXPECT_GE(now - first, row.limitTicks + 1) << row.ms;
        // Seven ticks are about 117 ms, well below the 30 ticks that a half-second error would
        // add.
        EXPECT_LE(now - first, row.limitTicks + 7) << row.ms;
    }
    // The lambda refers to locals of this test, and the shared port outlives it.
    shared->setTickSource(&ComOperation::TickCount);
}

TEST(ComOperationMask, SecretsAreMaskedInCommandsAndEchoes)
{
    struct Row {
        // Masked values become four asterisks whatever their length, so 1234 and 12345678 look
        // alike; quotes, commas and unmasked fields stay as they are.
        const char* command;
        const char* masked;
    } rows[] = {
        {"AT+CPIN=\"1234\"\r", "AT+CPIN=\"****\"\r"},
        {"AT+CPIN=\"12345678\",\"4321\"\r", "AT+CPIN=\"****\",\"****\"\r"},
        {"AT+CPIN=1234\r", "AT+CPIN=****\r"},
        {"AT+CLCK=\"SC\",1,\"1234\"\r", "AT+CLCK=\"****\",1,\"****\"\r"},
        {"AT+CPWD=\"SC\",\"1111\",\"2222\"\r", "AT+CPWD=\"****\",\"****\",\"****\"\r"},
        {"AT+ECM=1,1,\"web\",4,2,\"bob\",\"s3cret\"\r", "AT+ECM=1,1,\"web\",4,2,\"bob\",\"****\"\r"},
        {"AT+CONN=1,1,\"web\",4,2,\"bob\",\"s3cret\"\r", "AT+CONN=1,1,\"web\",4,2,\"bob\",\"****\"\r"},
        {"AT$QCPDPP=1,2,bob,s3cret\r", "AT$QCPDPP=1,2,****,****\r"},
        // USSD strings carry vouchers and service PINs.
        {"AT+CUSD=1,\"002A0031003200330023\",15\r", "AT+CUSD=1,\"****\",15\r"},
        {"AT+CUSD=2\r", "AT+CUSD=2\r"},
        {"AT+CGMI\r", "AT+CGMI\r"},
    };
    for (const auto& row : rows) {
        // The first argument decides which fields are to be hidden, the second is the text to
        // mask: here the command itself, then its echo followed by an answer, which must stay
        // unchanged.
        EXPECT_EQ(MaskSecrets(row.command, row.command), row.masked);
        std::string echoed = std::string(row.command) + "\r\nOK\r\n";
        EXPECT_EQ(MaskSecrets(row.command, echoed), std::string(row.masked) + "\r\nOK\r\n");
    }
}

TEST(ComOperationLine, OpenKeepsThePortsLineSpeedAndNeverLeavesItAtZero)
{
    struct Row {
        speed_t before, after;
    } rows[] = {{B9600, B9600}, {B460800, B460800}, {B0, B115200}};
    for (const auto& row : rows) {
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        std::string path = ptsname(master);
        // A second descriptor on the same terminal, unrelated to the AT probe. Line settings
        // belong to the terminal, not to a descriptor, so it can set the speed before the port
        // opens and see afterwards what the port made of it. O_NOCTTY keeps the terminal from
        // becoming the test's controlling one.
        int probe = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(probe, 0);
        struct termios tio;
        ASSERT_EQ(tcgetattr(probe, &tio), 0);
        cfsetospeed(&tio, row.before);
        cfsetispeed(&tio, row.before);
        ASSERT_EQ(tcsetattr(probe, TCSANOW, &tio), 0);

        ComOperation port;
        ASSERT_EQ(port.openCom(path.c_str()), 0);
        ASSERT_EQ(tcgetattr(probe, &tio), 0);
        // B0 asks a serial line to hang up, so it is replaced by B115200; the other two speeds in
        // the table are kept.
        EXPECT_EQ(cfgetospeed(&tio), row.after) << row.before;
        EXPECT_EQ(cfgetispeed(&tio), row.after) << row.before;
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_TRUE(tio.c_cflag & CREAD);
        port.reset();
        ::close(probe);
        ::close(master);
    }
}
