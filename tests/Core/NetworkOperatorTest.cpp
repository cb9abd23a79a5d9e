#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "EcmDriver.h"
#include "EcmUserClient.h"
#include "InterfaceCounters.h"
#include "NetworkOperator.h"
#include "StickPortFixture.h"
#include "SystemFeature.h"

namespace {

class TrafficCounters : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_connectState = 2;
        g_bFlagFirstStatistic = false;
        op.setTickSource([this] { return seconds * 60; });
        counters(1000, 500);
    }
    void TearDown() override
    {
        platform::InterfaceCounters::clearFake();
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
    }
    void counters(uint64_t in, uint64_t out) { platform::InterfaceCounters::setFake({in, out}); }
    ConnectStatisticsRecord sample()
    {
        ConnectStatisticsRecord record;
        record.nSentBytes = 12345; // must be cleared by the call
        EXPECT_EQ(op.getConnectStaticstics(record), 0);
        return record;
    }

    uint32_t seconds = 100;
    NetworkOperator op;
};

void ExpectCleared(const ConnectStatisticsRecord& r)
{
    EXPECT_EQ(r.nDurationSeconds, 0u);
    EXPECT_EQ(r.nSentBytes, 0u);
    EXPECT_EQ(r.nReceivedBytes, 0u);
    EXPECT_EQ(r.nSentBPS, 0u);
    EXPECT_EQ(r.nReceivedBPS, 0u);
    EXPECT_EQ(r.nMaxSentBPS, 0u);
    EXPECT_EQ(r.nMaxReceivedBPS, 0u);
}

} // namespace

TEST_F(TrafficCounters, SessionBytesRatesAndPeaks)
{
    ASSERT_EQ(op.connectStatus(), 2);
    EXPECT_TRUE(op.countingRunning());

    // First sample of the connection: the baseline, nothing counted yet.
    seconds = 101;
    auto r = sample();
    EXPECT_TRUE(g_bFlagFirstStatistic);
    EXPECT_EQ(r.nDurationSeconds, 1u);
    EXPECT_EQ(r.nSentBytes, 0u);
    EXPECT_EQ(r.nReceivedBytes, 0u);
    EXPECT_EQ(r.nSentBPS, 0u);
    EXPECT_EQ(r.nReceivedBPS, 0u);

    struct Step {
        uint32_t at;
        uint64_t in, out;
        uint64_t received, sent;
        uint32_t receivedBps, sentBps, maxReceived, maxSent;
    };
    const Step steps[] = {
        // The previous count was 0, so no rate yet.
        {102, 3000, 1500, 2000, 1000, 0, 0, 0, 0},
        {104, 7000, 2500, 6000, 2000, 2000, 500, 2000, 500},
        {105, 7500, 4500, 6500, 4000, 500, 2000, 2000, 2000},
        {106, 7500, 4500, 6500, 4000, 0, 0, 2000, 2000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        seconds = s.at;
        counters(s.in, s.out);
        r = sample();
        EXPECT_EQ(r.nDurationSeconds, s.at - 100);
        EXPECT_EQ(r.nReceivedBytes, s.received);
        EXPECT_EQ(r.nSentBytes, s.sent);
        EXPECT_EQ(r.nReceivedBPS, s.receivedBps);
        EXPECT_EQ(r.nSentBPS, s.sentBps);
        EXPECT_EQ(r.nMaxReceivedBPS, s.maxReceived);
        EXPECT_EQ(r.nMaxSentBPS, s.maxSent);
    }
}

TEST_F(TrafficCounters, SecondCallWithinTheSameSecondIsCleared)
{
    op.connectStatus();
    seconds = 101;
    sample();
    seconds = 102;
    counters(5000, 900);
    EXPECT_EQ(sample().nReceivedBytes, 4000u);
    counters(9000, 900);
    ExpectCleared(sample());
}

TEST_F(TrafficCounters, InterfaceGoneKeepsTheSessionTotal)
{
    op.connectStatus();
    seconds = 101;
    sample();
    seconds = 102;
    counters(5000, 2500);
    sample();
    seconds = 103;
    counters(6000, 3000); // 5000 received, 2500 sent so far
    auto r = sample();
    ASSERT_EQ(r.nReceivedBytes, 5000u);

    // An interface with 5500 received and 2800 sent bytes goes away: both
    // sums fall below their baselines.
    seconds = 104;
    counters(500, 200);
    r = sample();
    EXPECT_EQ(r.nReceivedBytes, 5000u);
    EXPECT_EQ(r.nSentBytes, 2500u);
    EXPECT_EQ(r.nReceivedBPS, 0u);
    EXPECT_EQ(r.nSentBPS, 0u);

    // Counting goes on from the new sums.
    seconds = 105;
    counters(1500, 700);
    r = sample();
    EXPECT_EQ(r.nReceivedBytes, 6000u);
    EXPECT_EQ(r.nSentBytes, 3000u);
    EXPECT_EQ(r.nReceivedBPS, 1000u);
    EXPECT_EQ(r.nSentBPS, 500u);
}

TEST_F(TrafficCounters, ShrinkingAboveTheBaselineGivesNoNegativeRate)
{
    op.connectStatus();
    seconds = 101;
    sample();
    seconds = 102;
    counters(9000, 4000);
    sample();
    seconds = 103;
    counters(3000, 1000);
    auto r = sample();
    EXPECT_EQ(r.nReceivedBytes, 2000u);
    EXPECT_EQ(r.nReceivedBPS, 0u);
    EXPECT_EQ(r.nSentBPS, 0u);
    EXPECT_EQ(r.nMaxReceivedBPS, 0u);
}

TEST_F(TrafficCounters, UnreadableCountersGiveAClearedRecord)
{
    op.connectStatus();
    seconds = 105;
    platform::InterfaceCounters::setFakeFailure("No such file or directory");
    ExpectCleared(sample());
    EXPECT_FALSE(g_bFlagFirstStatistic) << "no baseline was taken";
}

TEST_F(TrafficCounters, NotConnectedCountsNoBytes)
{
    g_connectState = 1; // connecting
    EXPECT_EQ(op.pppStatus(), -1);
    EXPECT_EQ(op.connectStatus(), 0);
    EXPECT_FALSE(op.countingRunning());
    EXPECT_FALSE(op.isConnected());
    seconds = 101;
    sample();
    seconds = 103;
    auto r = sample();
    EXPECT_EQ(r.nSentBytes, 0u);
    EXPECT_EQ(r.nReceivedBytes, 0u);
    EXPECT_FALSE(g_bFlagFirstStatistic);

    g_connectState = 2;
    EXPECT_EQ(op.pppStatus(), 8);
    EXPECT_TRUE(op.countingRunning());
    g_connectState = 0;
    EXPECT_EQ(op.connectStatus(), 0);
    EXPECT_FALSE(op.countingRunning());
}

TEST_F(TrafficCounters, BaselineBelongsToTheConnection)
{
    op.connectStatus();
    seconds = 101;
    sample();
    // The link went down and came back: the Connect page clears the flag,
    // and the next sample of a new operator takes a new baseline.
    g_bFlagFirstStatistic = false;
    NetworkOperator next;
    next.setTickSource([this] { return seconds * 60; });
    next.connectStatus();
    counters(50000, 20000);
    seconds = 102;
    ConnectStatisticsRecord r;
    next.getConnectStaticstics(r);
    seconds = 103;
    counters(50100, 20010);
    next.getConnectStaticstics(r);
    EXPECT_EQ(r.nReceivedBytes, 100u);
    EXPECT_EQ(r.nSentBytes, 10u);
}

TEST_F(TrafficCounters, DialUpCallsWithoutADialUpOperatorDoNothing)
{
    EXPECT_EQ(op.initModem(), 0);
    EXPECT_EQ(op.dialByDialInfo({}), 0);
    EXPECT_EQ(op.disconnectNetwork(), 0);
    EXPECT_TRUE(op.getModemDeviceName().isNull());
}

TEST(InterfaceCounters, SystemSumsIncludeTheLoopback)
{
    platform::InterfaceCounters::clearFake();
    uint64_t loopbackIn = 0;
    std::ifstream lo("/sys/class/net/lo/statistics/rx_bytes");
    if (!(lo >> loopbackIn))
        GTEST_SKIP() << "no loopback counters here";
    platform::InterfaceByteCounts sums;
    std::string error;
    ASSERT_TRUE(platform::InterfaceCounters::read(sums, error)) << error;
    EXPECT_GE(sums.inputBytes, loopbackIn);
}

// --- The ECM driver client against the simulated stick's driver -----------------------

class EcmDriverClient : public StickPortFixture {};

TEST_F(EcmDriverClient, AnswersTheThreeCalls)
{
    device->ecmDriver().inputPackets = 12;
    device->ecmDriver().outputPackets = 7;
    device->ecmDriver().packetSize = 1400;
    EXPECT_EQ(getConnectStatistics(), (uint64_t{7} << 32) | 12);
    EXPECT_EQ(getSentPktSize(), 1400);
    EXPECT_EQ(getReceivePktSize(), 1400);
    EXPECT_EQ(getConnectStatus(), 0);

    firmware([](stick::Firmware& fw) { fw.feature<stick::SystemFeature>().linkUpDelayMs = 0; });
    std::string answer;
    ASSERT_EQ(port.writeCom("AT+ECM=1,1,\"web\",4,0,\"\",\"\"\r", nullptr, 2, answer), 0);
    ASSERT_NE(answer.find("OK"), std::string::npos) << answer;
    EXPECT_EQ(getConnectStatus(), 1);
}

TEST_F(EcmDriverClient, NoDriverWhenTheStickIsGone)
{
    device->ecmDriver().packetSize = 1400;
    device->unplug();
    EXPECT_EQ(getReceivePktSize(), 0);
    EXPECT_EQ(getConnectStatistics(), 0u);
}

TEST_F(EcmDriverClient, UserClientRefusesWrongCalls)
{
    using platform::EcmClient;
    std::vector<EcmClient::Service> services;
    ASSERT_EQ(EcmClient::getMatchingServices("ZKWUSBCDCECMData", services), EcmClient::kSuccess);
    ASSERT_EQ(services.size(), 1u);
    EcmClient::Connection connection = 0;
    EXPECT_EQ(EcmClient::open(services[0], 1, connection), EcmClient::kBadArgument);
    ASSERT_EQ(EcmClient::open(services[0], 0, connection), EcmClient::kSuccess);

    unsigned char input[24] = {};
    unsigned char output[8] = {};
    std::size_t size = 4; // the packet counters need 8 bytes
    EXPECT_EQ(EcmClient::callStructMethod(connection, 2, input, sizeof input, output, size), EcmClient::kBadArgument);
    size = 8;
    EXPECT_EQ(EcmClient::callStructMethod(connection, 2, input, 16, output, size), EcmClient::kBadArgument);
    size = 8;
    EXPECT_EQ(EcmClient::callStructMethod(connection, 1, input, sizeof input, output, size), EcmClient::kUnsupported);
    size = 2;
    EXPECT_EQ(EcmClient::callStructMethod(connection, 0, input, sizeof input, output, size), EcmClient::kSuccess);
    EXPECT_EQ(size, 2u);

    // The stick goes away while the connection is open.
    device->unplug();
    size = 2;
    EXPECT_EQ(EcmClient::callStructMethod(connection, 0, input, sizeof input, output, size), EcmClient::kNoDevice);
    EXPECT_EQ(EcmClient::close(connection), EcmClient::kSuccess);
    EXPECT_EQ(EcmClient::close(connection), EcmClient::kNotOpen);
    EcmClient::release(services[0]);

    services.clear();
    EXPECT_EQ(EcmClient::getMatchingServices("SomeOtherDriver", services), EcmClient::kSuccess);
    EXPECT_TRUE(services.empty());
}
