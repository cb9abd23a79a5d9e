/*
 * Dials the simulated modem's data link over +ECM and checks its state and traffic counts against
 * the clock. The fixture's helpers send the commands through the firmware, while the test sets
 * delays, refusals and drops directly on the system feature. The link's state follows real time,
 * so each sleep must be longer than the delay set before it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FirmwareHarness.h"
#include "SystemFeature.h"

namespace {

using namespace std::chrono_literals;

class EcmLink : public ::testing::Test {
protected:
    stick::SystemFeature& link() { return h.firmware.feature<stick::SystemFeature>(); }
    std::string status() { return h.at("+ECM=0,?"); }
    std::string dial() { return h.at("+ECM=0,1,\"internet\",4,0,\"\",\"\""); }
    FirmwareHarness h;
};

TEST_F(EcmLink, ComesUpAfterItsDelayCarriesTrafficAndKeepsTheCountsOverADrop)
{
    // The status is read right after the dial, inside these 30 ms, to see the link still down; the
    // 40 ms sleep then passes the delay.
    link().linkUpDelayMs = 30;
    ASSERT_EQ(dial(), AtOk());
    EXPECT_EQ(status(), AtOk("+ECM: 0"));
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(status(), AtOk("+ECM: 1"));

    uint64_t received = 0, sent = 0;
    link().linkTraffic(received, sent);
    std::this_thread::sleep_for(60ms);
    uint64_t laterReceived = 0, laterSent = 0;
    link().linkTraffic(laterReceived, laterSent);
    // The first second loads a page; a tenth of the traffic goes out.
    EXPECT_GT(laterReceived, received + 1000);
    // Both figures come from the same call, so the integer division holds exactly.
    EXPECT_EQ(laterSent, laterReceived / 10);

    link().dropLink();
    EXPECT_EQ(status(), AtOk("+ECM: 0"));
    uint64_t afterDrop = 0, afterDropSent = 0;
    link().linkTraffic(afterDrop, afterDropSent);
    EXPECT_GE(afterDrop, laterReceived) << "an interface's counters never go back";
    std::this_thread::sleep_for(50ms);
    uint64_t stillDown = 0;
    link().linkTraffic(stillDown, afterDropSent);
    EXPECT_EQ(stillDown, afterDrop);
}

TEST_F(EcmLink, ADialThatNeverComesUpAndOneThatIsRefused)
{
    // With -1 the dial is accepted and recorded in connects, but the link stays down.
    link().linkUpDelayMs = -1;
    ASSERT_EQ(dial(), AtOk());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(status(), AtOk("+ECM: 0"));
    EXPECT_EQ(link().connects.size(), 1u);

    // A delay of 0 brings an accepted dial up at once, so a status of 0 can only come from the
    // refusal.
    link().linkUpDelayMs = 0;
    link().refuseConnect = true;
    EXPECT_EQ(dial(), "\r\nERROR\r\n");
    EXPECT_EQ(status(), AtOk("+ECM: 0"));
}

TEST_F(EcmLink, WithAutoConnectTheModemDialsByItselfAndAgainAfterADrop)
{
    link().linkUpDelayMs = 10;
    ASSERT_EQ(h.at("+RMNET=0,1"), AtOk());
    EXPECT_EQ(status(), AtOk("+ECM: 0"));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(status(), AtOk("+ECM: 1"));
    link().dropLink();
    EXPECT_EQ(status(), AtOk("+ECM: 0"));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(status(), AtOk("+ECM: 1"));
    // The modem's own dials, both the first and the one after the drop, leave no entry in
    // connects.
    EXPECT_TRUE(link().connects.empty());
}

} // namespace
