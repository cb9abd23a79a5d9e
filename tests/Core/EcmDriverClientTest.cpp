/*
 * Checks the functions that read packet counters, packet size and link status from the ECM driver,
 * using a simulated registry of drivers. Each test attaches drivers, sets their values and calls
 * the getters, which look for the services anew on each call. The registry is static state shared
 * by the tests, so the fixture empties it before and after each one. Failures give zero plus
 * diagnostic lines, which a capture object collects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DiagnosticLinesCapture.h"
#include "EcmClient.h"
#include "EcmDriver.h"
#include "EcmDriverClient.h"

namespace {

class EcmDriverClientTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SimulatedEcm::reset(); }
    void TearDown() override { platform::SimulatedEcm::reset(); }

    std::shared_ptr<stick::EcmDriver> attach()
    {
        auto driver = std::make_shared<stick::EcmDriver>();
        platform::SimulatedEcm::attach(driver);
        return driver;
    }
};

} // namespace

TEST_F(EcmDriverClientTest, ReadsEachValueOfTheDriver)
{
    auto driver = attach();
    driver->setPacketCounters(0x01020304u, 0xA0B0C0D0u);
    driver->setPacketSize(1500);
    driver->setLinkStatus(1);

    // The input count fills the upper 32 bits and the output count the lower 32.
    EXPECT_EQ(getConnectStatistics(), 0x01020304A0B0C0D0ull);
    EXPECT_EQ(getConnectStatus(), 1);
    EXPECT_EQ(getSentPktSize(), 1500);
    EXPECT_EQ(getReceivePktSize(), 1500);
    EXPECT_EQ(driver->methodCalls(), 4);
    EXPECT_EQ(driver->openClients(), 0);

    driver->countPackets(1, 2);
    EXPECT_EQ(getConnectStatistics(), 0x01020305A0B0C0D2ull);
}

TEST_F(EcmDriverClientTest, LinkStatusFollowsTheModemLink)
{
    bool up = false;
    // The link is asked through the callback at each query, so flipping the flag needs no new
    // attach.
    auto driver = std::make_shared<stick::EcmDriver>([&up] { return up; });
    platform::SimulatedEcm::attach(driver);
    EXPECT_EQ(getConnectStatus(), 0);
    up = true;
    EXPECT_EQ(getConnectStatus(), 1);
}

TEST_F(EcmDriverClientTest, LastServiceFoundGivesTheValue)
{
    auto first = attach();
    auto second = attach();
    first->setPacketSize(100);
    second->setPacketSize(200);
    EXPECT_EQ(getSentPktSize(), 200);
    // The first driver was queried too; its 100 gave way to the later 200.
    EXPECT_EQ(first->methodCalls(), 1);

    // A last service that cannot answer gives 0, not the one before it.
    second->remove();
    DiagnosticLinesCapture lines;
    EXPECT_EQ(getSentPktSize(), 0);
    EXPECT_TRUE(lines.lines().contains(QStringLiteral("IOServiceOpen returned 0x00000004"))) << lines.joined().toStdString();
    EXPECT_EQ(first->methodCalls(), 2);
}

TEST_F(EcmDriverClientTest, FailuresAreDiagnosticLinesAndGiveZero)
{
    DiagnosticLinesCapture lines;
    EXPECT_EQ(getReceivePktSize(), 0);
    EXPECT_EQ(getConnectStatistics(), 0u);
    // Two failed queries, yet just one line is expected.
    EXPECT_EQ(lines.lines(), QStringList{QStringLiteral("No matching drivers found.")});

    attach()->setPacketSize(9);
    platform::SimulatedEcm::failMatching(platform::EcmClient::kNoDevice);
    EXPECT_EQ(getReceivePktSize(), 0);
    ASSERT_FALSE(lines.lines().isEmpty());
    // The capture still holds the earlier line, so only the last one is compared.
    EXPECT_EQ(lines.lines().last(), QStringLiteral("IOServiceGetMatchingServices returned 0x00000004"));

    platform::SimulatedEcm::failMatching(platform::EcmClient::kSuccess);
    EXPECT_EQ(getReceivePktSize(), 9);
}

TEST_F(EcmDriverClientTest, TheValuesItReadAreDiagnosticLines)
{
    auto driver = attach();
    driver->setPacketCounters(7, 8);
    DiagnosticLinesCapture lines;
    getConnectStatistics();
    // The extra parentheses keep the commas of the list from splitting the macro arguments.
    EXPECT_EQ(lines.lines(), (QStringList{QStringLiteral("Found a device of class ZKWUSBCDCECMData."),
                                         QStringLiteral("The Value of NetworkStats.inputpackets is :7"),
                                         QStringLiteral("The Value of NetworkStats.outputPackets is :8")}));
}

// The once-a-second poll of a connected stick leaves the terminal alone
// unless its lines are asked for.
TEST_F(EcmDriverClientTest, NothingReachesTheTerminalByDefault)
{
    auto driver = attach();
    driver->setPacketCounters(7, 8);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    getConnectStatistics();
    // Without a driver the next getter takes its failure path, so both kinds of message are
    // covered.
    platform::SimulatedEcm::reset();
    getReceivePktSize();
    // Both streams are released before the checks, so that a failure report can reach the
    // terminal.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}
