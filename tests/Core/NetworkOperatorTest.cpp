/*
 * Checks how NetworkOperator turns interface byte counters and a tick count into the duration,
 * totals, rates and peaks of a connection. The fixture replaces the counters and the clock with
 * ones the tests set, so a test moves ticks, changes the counters and then reads one record.
 * Connection state and the first-statistic flag are globals shared with the operator, and the
 * fixture resets them around each test. In most tests connectStatus() comes first, because it
 * starts the counting while the state is 2.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DiagnosticLinesCapture.h"
#include "EcmClient.h"
#include "EcmDriver.h"
#include "InterfaceCounters.h"
#include "NetworkOperator.h"

namespace {

constexpr uint32_t kTicksPerSecond = 60;

// Holds one operator on fake counters and a fake clock. Time stands still unless a test changes
// ticks, so the durations and rates are exact.
class NetworkOperatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        counters = std::make_shared<platform::FakeInterfaceCounters>();
        platform::InterfaceCounters::install(counters);
        platform::SimulatedEcm::reset();
        // State 2 is the one that counts as connected. The flag starts false, so the first counted
        // read takes a new baseline.
        g_connectState = 2;
        g_bFlagFirstStatistic = false;
        op = make();
    }
    void TearDown() override
    {
        // The counters, the simulated driver and both globals outlive the fixture object, so they
        // are put back for the tests that run next.
        platform::InterfaceCounters::install(nullptr);
        platform::SimulatedEcm::reset();
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
    }

    std::unique_ptr<NetworkOperator> make()
    {
        auto made = std::make_unique<NetworkOperator>(QString());
        // The callback reads the fixture's ticks on each call, so a test moves time by assigning
        // to that field. An operator made here must not outlive the fixture.
        made->setTickSource([this] { return ticks; });
        return made;
    }

    NetworkStatistics read(NetworkOperator& which)
    {
        NetworkStatistics s;
        s.nDurationSeconds = 0xDEAD; // must be overwritten
        EXPECT_EQ(which.getConnectStaticstics(s), 0);
        return s;
    }
    NetworkStatistics read() { return read(*op); }

    // Sent comes before received in this list, while the fake counters take received first:
    // add("eth0", 600, 1000) shows up here as 1000 sent and 600 received.
    static NetworkStatistics Stats(uint32_t duration, uint64_t sent, uint64_t received, uint32_t sentBps,
                                   uint32_t receivedBps, uint32_t maxSent, uint32_t maxReceived)
    {
        return NetworkStatistics{duration, sent, received, sentBps, receivedBps, maxSent, maxReceived};
    }

    std::shared_ptr<platform::FakeInterfaceCounters> counters;
    // Starts at second 10 rather than 0. The member stands before op, so it is destroyed after the
    // operator whose tick source reads it.
    uint32_t ticks = 10 * kTicksPerSecond;
    std::unique_ptr<NetworkOperator> op;
};

} // namespace

// GoogleTest finds this function by argument-dependent lookup, so it stands outside the unnamed
// namespace. Failed comparisons then show the fields by name instead of raw bytes.
void PrintTo(const NetworkStatistics& s, std::ostream* os)
{
    *os << "{duration " << s.nDurationSeconds << ", sent " << s.nSentBytes << ", received " << s.nReceivedBytes
        << ", rates " << s.nSentBPS << "/" << s.nReceivedBPS << ", peaks " << s.nMaxSentBPS << "/"
        << s.nMaxReceivedBPS << "}";
}

TEST_F(NetworkOperatorTest, StatusCallsFollowTheConnectionState)
{
    struct Case {
        int state;
        int connect;
        int ppp;
        bool connected;
    };
    for (const Case& c : std::vector<Case>{{0, 0, -1, false}, {1, 0, -1, false}, {2, 2, 8, true}, {3, 0, -1, false},
                                           {-1, 0, -1, false}}) {
        SCOPED_TRACE(c.state);
        g_connectState = c.state;
        EXPECT_EQ(op->connectStatus(), c.connect);
        EXPECT_EQ(op->pppStatus(), c.ppp);
        EXPECT_EQ(op->isConnected(), c.connected);
    }
}

// One connection, second by second: baseline, growth, calls within the same
// second, an interface that goes away with most of the counted bytes.
TEST_F(NetworkOperatorTest, CountsOneConnection)
{
    counters->set("lo", 700, 700);
    counters->set("eth0", 10000, 4000);
    counters->set("wwan0", 90000, 60000);
    ASSERT_EQ(op->connectStatus(), 2); // counting starts at 10 s

    // One read of the record: the clock is set to tick, change alters the counters, and the record
    // must then equal expected.
    struct Step {
        const char* name;
        uint32_t tick;
        std::function<void(platform::FakeInterfaceCounters&)> change;
        NetworkStatistics expected;
    };
    auto none = [](platform::FakeInterfaceCounters&) {};
    // The steps depend on the ones before them. At 14 s, 3000 more bytes received since 12 s give
    // 3000 / 2 = 1500 per second, while sending has a previous count of 0 and so no rate. At 15 s,
    // 600 received is below the peak of 1500, which stays, and 1000 sent becomes the first sending
    // peak.
    const std::vector<Step> steps = {
        {"same second as the start: cleared, baseline taken", 10 * 60 + 30, none, Stats(0, 0, 0, 0, 0, 0, 0)},
        {"first counted second: nothing yet", 11 * 60, none, Stats(1, 0, 0, 0, 0, 0, 0)},
        {"59 ticks later is still the same second", 11 * 60 + 59,
         [](auto& c) { c.add("wwan0", 5000, 0); }, Stats(0, 0, 0, 0, 0, 0, 0)},
        {"no rate against a previous count of 0", 12 * 60, none, Stats(2, 0, 5000, 0, 0, 0, 0)},
        {"rates over two seconds", 14 * 60, [](auto& c) { c.add("wwan0", 3000, 2000); },
         Stats(4, 2000, 8000, 0, 1500, 0, 1500)},
        {"slower second keeps the peak", 15 * 60, [](auto& c) { c.add("eth0", 600, 1000); },
         Stats(5, 3000, 8600, 1000, 600, 1000, 1500)},
        {"interface gone: totals stay, rates 0", 16 * 60, [](auto& c) { c.remove("wwan0"); },
         Stats(6, 3000, 8600, 0, 0, 1000, 1500)},
        {"counting goes on from the smaller sum", 17 * 60, [](auto& c) { c.add("eth0", 400, 100); },
         Stats(7, 3100, 9000, 100, 400, 1000, 1500)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ticks = step.tick;
        step.change(*counters);
        EXPECT_EQ(read(), step.expected);
    }
    // The fixture cleared this flag, so it was the operator that set it while counting.
    EXPECT_TRUE(g_bFlagFirstStatistic);
}

TEST_F(NetworkOperatorTest, ShrinkingSumAboveTheBaselineKeepsTheTotal)
{
    counters->set("eth0", 1000, 1000);
    op->connectStatus();
    ticks += 60;
    // The first read only takes the baseline: 1000 bytes received before it count as 0.
    EXPECT_EQ(read().nReceivedBytes, 0u);

    // The stick's interface appears during the session and carries traffic.
    counters->set("wwan0", 0, 0);
    ticks += 60;
    counters->add("wwan0", 5000, 3000);
    EXPECT_EQ(read(), Stats(2, 3000, 5000, 0, 0, 0, 0));

    // Gone again: the sum is back at the baseline, not below it.
    counters->remove("wwan0");
    ticks += 60;
    // The sum is 1000 again, equal to the baseline, so a plain difference would drop the total
    // from 5000 to 0. The drop has to be noticed against the previous sum instead.
    EXPECT_EQ(read(), Stats(3, 3000, 5000, 0, 0, 0, 0));

    // Back with fresh counters.
    counters->set("wwan0", 200, 100);
    ticks += 60;
    // The 200 and 100 bytes of the returned interface are added to the 5000 and 3000 already
    // counted, and over one second they are also the rates.
    EXPECT_EQ(read(), Stats(4, 3100, 5200, 100, 200, 100, 200));
}

TEST_F(NetworkOperatorTest, FailedInterfaceReadGivesClearedRecord)
{
    counters->set("eth0", 100, 100);
    op->connectStatus();
    ticks += 60;
    read();
    counters->add("eth0", 1200, 600);
    ticks += 60;
    EXPECT_EQ(read(), Stats(2, 600, 1200, 0, 0, 0, 0));

    counters->add("eth0", 600, 300);
    // From here on reading the counters fails with this errno value, until failWith(0) ends it.
    counters->failWith(EIO);
    ticks += 60;
    testing::internal::CaptureStderr();
    // Equality with an empty record means that duration and totals are cleared too, not only the
    // rates.
    EXPECT_EQ(read(), NetworkStatistics{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sysctl: Input/output error\n");

    // The failed call is no previous call: the next rate spans both seconds.
    counters->failWith(0);
    ticks += 60;
    // 600 bytes received and 300 sent since the last good read, two seconds earlier, give 300 and
    // 150 per second. Dividing by the one second since the failed call would double both.
    EXPECT_EQ(read(), Stats(4, 900, 1800, 150, 300, 150, 300));
}

// Read once a second while connected: its lines are diagnostics, off by default.
TEST_F(NetworkOperatorTest, EachReadsRatesAreDiagnosticLinesOnly)
{
    counters->set("eth0", 100, 100);
    op->connectStatus();
    ticks += 60;
    read();
    counters->add("eth0", 1200, 600);
    ticks += 60;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    read();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");

    // Made only after the silent read above, so that one runs without a listener and this one
    // collects the lines of the next read.
    DiagnosticLinesCapture lines;
    counters->add("eth0", 1200, 600);
    ticks += 60;
    read();
    EXPECT_EQ(lines.lines().size(), 3) << lines.joined().toStdString();
    EXPECT_TRUE(lines.lines().contains(QStringLiteral("the value of nIntervalSeconds = 1")));
    EXPECT_EQ(lines.lines().filter(QStringLiteral("sending rate: ")).size(), 1);
    EXPECT_EQ(lines.lines().filter(QStringLiteral("receiving rate: ")).size(), 1);
}

TEST_F(NetworkOperatorTest, NotConnectedReadsNoCounters)
{
    counters->set("eth0", 100, 100);
    g_connectState = 1;
    EXPECT_EQ(op->connectStatus(), 0);
    // The reads made so far are noted, so that the check at the end sees only those caused by the
    // two calls below.
    const int before = counters->reads();
    ticks += 3 * 60;
    // Counting never started: the first call sets the start.
    EXPECT_EQ(read(), Stats(0, 0, 0, 0, 0, 0, 0));
    ticks += 60;
    EXPECT_EQ(read(), Stats(1, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(counters->reads(), before);
    // No baseline was taken, so the flag stays free for a later connection.
    EXPECT_FALSE(g_bFlagFirstStatistic);
}

TEST_F(NetworkOperatorTest, BaselineBelongsToTheConnection)
{
    counters->set("eth0", 1000, 1000);
    op->connectStatus();
    ticks += 60;
    read();
    counters->add("eth0", 500, 500);
    ticks += 60;
    EXPECT_EQ(read().nReceivedBytes, 500u);

    // The link went down and up again: the Connect page cleared the flag.
    g_bFlagFirstStatistic = false;
    ticks += 60;
    EXPECT_EQ(read().nReceivedBytes, 0u);
    counters->add("eth0", 70, 30);
    ticks += 60;
    EXPECT_EQ(read().nReceivedBytes, 70u);

    // A new operator made while the flag is set (the worker was reset) does
    // not count every byte since the computer started.
    auto fresh = make();
    fresh->connectStatus();
    ticks += 60;
    NetworkStatistics s = read(*fresh);
    EXPECT_EQ(s.nReceivedBytes, 0u);
    EXPECT_EQ(s.nSentBytes, 0u);
    counters->add("eth0", 10, 20);
    ticks += 60;
    s = read(*fresh);
    EXPECT_EQ(s.nReceivedBytes, 10u);
    EXPECT_EQ(s.nSentBytes, 20u);
}

TEST_F(NetworkOperatorTest, EndOfCountingClearsRatesAndPeaks)
{
    counters->set("eth0", 0, 0);
    op->connectStatus();
    // The first pass only sets the baseline, after its 6000 bytes were added. The other two passes
    // and the read below count 6000 each, which gives 18000 received in total.
    for (int i = 0; i < 3; ++i) {
        counters->add("eth0", 6000, 3000);
        ticks += 60;
        read();
    }
    ticks += 60;
    counters->add("eth0", 6000, 3000);
    NetworkStatistics s = read();
    EXPECT_EQ(s.nMaxReceivedBPS, 6000u);
    EXPECT_EQ(s.nDurationSeconds, 4u);

    g_connectState = 0;
    // Asking for the status while disconnected is what ends the counting; changing the global
    // alone does not tell the operator.
    EXPECT_EQ(op->connectStatus(), 0);
    g_connectState = 2;
    ticks += 10 * 60;
    // Counting starts anew at second 24, so the read one second later reports a duration of 1 and
    // not 15.
    EXPECT_EQ(op->connectStatus(), 2);
    ticks += 60;
    counters->add("eth0", 60, 30);
    // Same connection (the flag is still set): totals go on, but the start,
    // the previous counts and the peaks are new.
    EXPECT_EQ(read(), Stats(1, 9030, 18060, 0, 0, 0, 0));
    ticks += 60;
    counters->add("eth0", 60, 30);
    // Now there is a previous count again: 18120 - 18060 = 60 received and 9060 - 9030 = 30 sent
    // in one second, which are also the new peaks.
    EXPECT_EQ(read(), Stats(2, 9060, 18120, 30, 60, 30, 60));
}

TEST_F(NetworkOperatorTest, AsksTheEcmDriverOnlyWhileConnected)
{
    auto driver = std::make_shared<stick::EcmDriver>();
    platform::SimulatedEcm::attach(driver);
    counters->set("eth0", 0, 0);
    op->connectStatus();
    ticks += 60;
    read();
    EXPECT_EQ(driver->methodCalls(), 1);
    EXPECT_EQ(driver->openClients(), 0); // closed after the call

    g_connectState = 1;
    ticks += 60;
    read();
    // The count is still 1, so the read in state 1 did not reach the driver.
    EXPECT_EQ(driver->methodCalls(), 1);
}

TEST_F(NetworkOperatorTest, DialUpCallsWithoutDialUpOperator)
{
    using Dial = BLConnectDialinfo;
    // With no dial-up operator these calls have nothing to do: they report success, the device
    // name is a null string, and disconnecting simply returns.
    EXPECT_EQ(op->initModem(), 0);
    EXPECT_EQ(op->dialByDialInfo(Dial{"*99#", "", "", "", "", "", 0}), 0);
    EXPECT_TRUE(op->getModemDeviceName().isNull());
    op->disconnectNetwork();
}
