/*
 * Walks the simulated SIM through its PIN, PUK, lock and card states using the commands a host
 * would send. The fixture starts each test with the lock on and the PIN not yet given. Attempt
 * counters live in the SIM feature and carry over from command to command, so the order of right
 * and wrong codes within a test matters.
 */
#include <gtest/gtest.h>

#include "FirmwareHarness.h"
#include "SimFeature.h"
#include "SystemFeature.h"

namespace {

class SimFeatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.at("+CMEE=2");
        sim().lockEnabled = true;
        // Power-on comes after the lock is enabled, so the SIM asks for its PIN from the first
        // command of the test.
        sim().powerOn();
    }
    stick::SimFeature& sim() { return h.firmware.feature<stick::SimFeature>(); }

    FirmwareHarness h;
};

} // namespace

TEST_F(SimFeatureTest, WrongPinThreeTimesAsksForThePuk)
{
    EXPECT_EQ(h.at("+CPIN?"), AtOk("+CPIN: SIM PIN"));
    EXPECT_EQ(h.at("+CIMI"), AtCme("SIM PIN required"));
    EXPECT_EQ(h.at("+CPIN=\"0000\""), AtCme("incorrect password"));
    // The first figure is the PIN attempts left, the second the PUK attempts: one wrong PIN takes
    // 3 to 2 and leaves the 10 alone.
    EXPECT_EQ(h.at("+PNNM?"), AtOk("+PNNM: 2,10"));
    EXPECT_EQ(h.at("+CPIN=\"0000\""), AtCme("incorrect password"));
    // The third miss already answers with the new state instead of "incorrect password".
    EXPECT_EQ(h.at("+CPIN=\"0000\""), AtCme("SIM PUK required"));
    EXPECT_EQ(h.at("+CPIN?"), AtOk("+CPIN: SIM PUK"));
    EXPECT_EQ(h.at("+CPIN=\"1234\""), AtCme("SIM PUK required")) << "the right PIN no longer helps";
    EXPECT_EQ(h.at("+CPIN=\"11111111\",\"4321\""), AtCme("incorrect password"));
    // The wrong PUK came off the second counter, 10 to 9, while the PIN counter stays at 0.
    EXPECT_EQ(h.at("+PNNM?"), AtOk("+PNNM: 0,9"));
    EXPECT_EQ(h.at("+CPIN=\"12345678\",\"43\""), AtCme("incorrect parameters"));
    // The right PUK sets the new PIN, opens the SIM in the same step and restores both counters to
    // 3 and 10.
    EXPECT_EQ(h.at("+CPIN=\"12345678\",\"4321\""), AtOk());
    EXPECT_EQ(h.at("+CPIN?"), AtOk("+CPIN: READY"));
    EXPECT_EQ(h.at("+PNNM?"), AtOk("+PNNM: 3,10"));
    EXPECT_EQ(h.at("+CIMI"), AtOk("262019876543210"));
    // Once the SIM is ready there is no code to give, so even the right PIN is refused.
    EXPECT_EQ(h.at("+CPIN=\"4321\""), AtCme("operation not allowed"));
    sim().powerOn();
    EXPECT_EQ(h.at("+CPIN=\"1234\""), AtCme("incorrect password")) << "the new PIN replaced the old";
    EXPECT_EQ(h.at("+CPIN=\"4321\""), AtOk());
}

TEST_F(SimFeatureTest, TenWrongPukBlockTheSim)
{
    // The PUK is asked for only after the PIN attempts are used up.
    for (int i = 0; i < 3; ++i)
        h.at("+CPIN=\"0000\"");
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(h.at("+CPIN=\"00000000\",\"1111\""), AtCme("incorrect password")) << i;
    // The tenth wrong PUK blocks the SIM for good: after it neither the right PUK nor a new
    // power-on helps.
    EXPECT_EQ(h.at("+CPIN=\"00000000\",\"1111\""), AtCme("SIM failure"));
    EXPECT_EQ(h.at("+CPIN?"), AtCme("SIM failure"));
    EXPECT_EQ(h.at("+CPIN=\"12345678\",\"1111\""), AtCme("SIM failure"));
    sim().powerOn();
    EXPECT_EQ(h.at("+CPIN?"), AtCme("SIM failure"));
}

TEST_F(SimFeatureTest, CardStates)
{
    // The card state is looked up when a command runs, so changing it needs no power-on.
    sim().card = stick::SimFeature::Card::Absent;
    EXPECT_EQ(h.at("+CPIN?"), AtCme("SIM not inserted"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",2"), AtCme("SIM not inserted"));
    EXPECT_EQ(h.at("+PNNM?"), AtCme("SIM not inserted"));
    sim().card = stick::SimFeature::Card::Failure;
    EXPECT_EQ(h.at("+CPIN?"), AtCme("SIM failure"));
    h.at("+CMEE=1");
    EXPECT_EQ(h.at("+CPIN?"), "\r\n+CME ERROR: 13\r\n");
}

TEST_F(SimFeatureTest, LockSwitchAndPinChange)
{
    EXPECT_EQ(h.at("+CLCK=\"SC\",2"), AtCme("SIM PIN required"));
    ASSERT_EQ(h.at("+CPIN=\"1234\""), AtOk());
    EXPECT_EQ(h.at("+CLCK=\"SC\",2"), AtOk("+CLCK: 1"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"9999\""), AtCme("incorrect password"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"1234\""), AtOk());
    EXPECT_EQ(h.at("+CLCK=\"SC\",2"), AtOk("+CLCK: 0"));
    // The PIN can be changed only while the lock is on, and it was switched off just above.
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"1234\",\"5678\""), AtCme("operation not allowed"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",1,\"1234\""), AtOk());
    // A refused new PIN costs no attempt. If it did, the second wrong PIN below would be the third
    // miss and would ask for the PUK.
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"1234\",\"56\""), AtCme("incorrect parameters"));
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"0000\",\"5678\""), AtCme("incorrect password"));
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"0000\",\"5678\""), AtCme("incorrect password"));
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"1234\",\"5678\""), AtOk()) << "a right PIN restores the attempts";
    EXPECT_EQ(h.at("+PNNM?"), AtOk("+PNNM: 3,10"));
    // Switching the lock uses up the same three attempts as entering the PIN, and ends in the PUK
    // state as well.
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"0000\""), AtCme("incorrect password"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"0000\""), AtCme("incorrect password"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"0000\""), AtCme("SIM PUK required"));
    EXPECT_EQ(h.at("+CLCK=\"PN\",2"), AtCme("operation not supported"));
}

TEST_F(SimFeatureTest, NetworkLockAndVendorCounters)
{
    sim().netLock = true;
    ASSERT_EQ(h.at("+CPIN=\"1234\""), AtOk());
    // With the PIN accepted, the network code is asked for next, and +CPIN then takes that code
    // instead.
    EXPECT_EQ(h.at("+CPIN?"), AtOk("+CPIN: PH-NET PIN"));
    EXPECT_EQ(h.at("+CPIN=\"1111111111111111\""), AtCme("incorrect password"));
    // Only the PN lock loses an attempt, 3 to 2; the other locks keep their own counts.
    EXPECT_EQ(h.at("+SMPN?"), AtOk("+SMPN: PN(2,10),PU(3,10),PP(3,10),PC(3,10),PF(3,10)"));
    EXPECT_EQ(h.at("+CPIN=\"1234567890123456\""), AtOk());
    EXPECT_EQ(h.at("+CPIN?"), AtOk("+CPIN: READY"));

    EXPECT_EQ(h.at("+SLRETRY?"), AtOk("+SLRETRY: 5"));
    EXPECT_EQ(h.at("+SLRETRY=10"), AtOk());
    EXPECT_EQ(h.at("+SLRETRY?"), AtOk("+SLRETRY: 10"));
    // 10 is accepted and 11 is out of range. Text that is not a number gets the plain ERROR.
    EXPECT_EQ(h.at("+SLRETRY=11"), AtCme("incorrect parameters"));
    EXPECT_EQ(h.at("+SLRETRY=x"), "\r\nERROR\r\n");
}

TEST_F(SimFeatureTest, FactoryResetKeepsTheSimLocked)
{
    // A factory reset restores settings; it neither enters the PIN nor lifts the lock.
    EXPECT_EQ(h.at("&F"), "\r\nOK\r\n");
    h.at("+CMEE=2");
    EXPECT_EQ(h.at("+CPIN?"), AtOk("+CPIN: SIM PIN"));
}
