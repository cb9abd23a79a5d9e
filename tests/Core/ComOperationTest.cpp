#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ComOperation.h"
#include "StickPortFixture.h"
#include "SystemFeature.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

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
    EXPECT_EQ(answer, "AT+CGMI\r\r\nNetdeck Devices\r\n\r\nOK\r\n");
}

TEST_F(ComOperationTest, DataLineHoldingFinalWordsDoesNotEndTheAnswer)
{
    echoOff();
    // The data line arrives first and on its own; the final OK 150 ms later.
    firmware([](stick::Firmware& fw) {
        fw.addCommand("+XTEXT", [&fw](const stick::AtCommand&) {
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
    ASSERT_EQ(port.writeCom("AT+CGMI\r", nullptr, 1, answer), 0);
    // Each cut leaves the line's closing LF behind.
    EXPECT_EQ(answer, "\r\nNetdeck Devices\r\n\n\n\n\n\r\nOK\r\n");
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
    ASSERT_EQ(port.writeCom("AT+CUSD?\r", "+CUSD: ", 1, answer), 0);
    EXPECT_EQ(answer, "\r\n+CUSD: 1\r\n\n\r\nOK\r\n");
    EXPECT_EQ(queuedLines(port), (std::vector<std::string>{"2:\r\n+CUSD: 0,\"Balance 5.00\",15\r\n"}));

    // Without a prefix (the poll) every report line is cut.
    ASSERT_EQ(port.writeCom("AT+CUSD?\r", nullptr, 1, answer), 0);
    EXPECT_EQ(queuedLines(port).size(), 2u);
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
    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", -1}); });
    std::thread canceller([this] {
        std::this_thread::sleep_for(50ms);
        port.cancel();
    });
    auto start = Clock::now();
    std::string answer = "untouched";
    EXPECT_EQ(port.writeCom("AT+CGMI\r", nullptr, 5, answer), 9);
    auto took = Clock::now() - start;
    canceller.join();
    EXPECT_LT(took, 200ms);
    EXPECT_EQ(answer, "untouched");
}

TEST_F(ComOperationTest, TakeOverEndsTheOtherThreadsExchangeButNotItsOwn)
{
    echoOff();
    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", -1}); });
    std::atomic<int> workerResult{-1};
    std::thread worker([&] {
        std::string answer;
        workerResult = port.writeCom("AT+CGMI\r", nullptr, 20, answer);
    });
    std::this_thread::sleep_for(100ms);
    auto started = Clock::now();
    {
        auto hold = port.takeOver();
        EXPECT_LT(Clock::now() - started, 1s);
        std::string answer;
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
    EXPECT_EQ(port.writeCom("AT+COPS=?\r", nullptr, 1, answer), 8) << "flag must have been cleared";
    EXPECT_GE(Clock::now() - start, 900ms);

    std::thread canceller([this] {
        std::this_thread::sleep_for(50ms);
        port.setCopsCancel();
    });
    start = Clock::now();
    EXPECT_EQ(port.writeCom("AT+COPS=?\r", nullptr, 180, answer), 9);
    EXPECT_LT(Clock::now() - start, 1s);
    canceller.join();
}

TEST_F(ComOperationTest, LateAnswerDoesNotEndTheNextExchange)
{
    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::Delay, 1300, "", 1}); });
    std::string answer;
    EXPECT_EQ(port.writeCom("AT+CGMI\r", nullptr, 1, answer), 8);
    std::this_thread::sleep_for(500ms); // the late answer arrives meanwhile
    ASSERT_EQ(port.writeCom("AT+CGMM\r", nullptr, 1, answer), 0);
    EXPECT_EQ(answer, "AT+CGMM\r\r\nND-3G200\r\n\r\nOK\r\n");
}

TEST_F(ComOperationTest, EveryFortyFirstTimeOutReopensThePort)
{
    // A clock that jumps ten seconds per reading makes every exchange time out at once.
    std::atomic<uint32_t> now{0};
    port.setTickSource([&now] { return now += 600; });
    firmware([](stick::Firmware& fw) { fw.setFault("AT", {stick::Fault::NoAnswer, 0, "", -1}); });
    std::string answer;
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 40; ++i) {
            ASSERT_EQ(port.writeCom("ATX\r", nullptr, 1, answer), 8);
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
    port.setTickSource(&ComOperation::TickCount);
    firmware([](stick::Firmware& fw) { fw.clearFaults(); });
    EXPECT_EQ(port.writeCom("AT\r", nullptr, 1, answer), 0) << "the reopened port works";
}

TEST_F(ComOperationTest, PortOpenCloseAndResetResults)
{
    std::string answer;
    ComOperation other;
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
    firmware([](stick::Firmware& fw) { fw.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", -1}); });
    struct Row {
        int ms;
        std::chrono::milliseconds min, max;
    } rows[] = {{0, 950ms, 1300ms}, {100, 950ms, 1300ms}, {1500, 950ms, 1300ms}, {2000, 1950ms, 2300ms}};
    for (const auto& row : rows) {
        std::list<std::string> finals;
        std::string answer;
        auto start = Clock::now();
        EXPECT_EQ(g_ExecAT("AT+CGMI\r", nullptr, row.ms, finals, answer), 2) << row.ms;
        auto took = Clock::now() - start;
        EXPECT_GE(took, row.min) << row.ms;
        EXPECT_LE(took, row.max) << row.ms;
    }
}

TEST(ComOperationMask, SecretsAreMaskedInCommandsAndEchoes)
{
    struct Row {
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
        EXPECT_EQ(MaskSecrets(row.command, row.command), row.masked);
        std::string echoed = std::string(row.command) + "\r\nOK\r\n";
        EXPECT_EQ(MaskSecrets(row.command, echoed), std::string(row.masked) + "\r\nOK\r\n");
    }
}
