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
        sim().powerOn();
    }
    stick::SimFeature& sim() { return h.firmware.feature<stick::SimFeature>(); }
    static std::string ok(const std::string& line = "")
    {
        return line.empty() ? "\r\nOK\r\n" : "\r\n" + line + "\r\n\r\nOK\r\n";
    }
    static std::string cme(const std::string& text) { return "\r\n+CME ERROR: " + text + "\r\n"; }

    FirmwareHarness h;
};

} // namespace

TEST_F(SimFeatureTest, WrongPinThreeTimesAsksForThePuk)
{
    EXPECT_EQ(h.at("+CPIN?"), ok("+CPIN: SIM PIN"));
    EXPECT_EQ(h.at("+CIMI"), cme("SIM PIN required"));
    EXPECT_EQ(h.at("+CPIN=\"0000\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+PNNM?"), ok("+PNNM: 2,10"));
    EXPECT_EQ(h.at("+CPIN=\"0000\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+CPIN=\"0000\""), cme("SIM PUK required"));
    EXPECT_EQ(h.at("+CPIN?"), ok("+CPIN: SIM PUK"));
    EXPECT_EQ(h.at("+CPIN=\"1234\""), cme("SIM PUK required")) << "the right PIN no longer helps";
    EXPECT_EQ(h.at("+CPIN=\"11111111\",\"4321\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+PNNM?"), ok("+PNNM: 0,9"));
    EXPECT_EQ(h.at("+CPIN=\"12345678\",\"43\""), cme("incorrect parameters"));
    EXPECT_EQ(h.at("+CPIN=\"12345678\",\"4321\""), ok());
    EXPECT_EQ(h.at("+CPIN?"), ok("+CPIN: READY"));
    EXPECT_EQ(h.at("+PNNM?"), ok("+PNNM: 3,10"));
    EXPECT_EQ(h.at("+CIMI"), ok("262019876543210"));
    EXPECT_EQ(h.at("+CPIN=\"4321\""), cme("operation not allowed"));
    sim().powerOn();
    EXPECT_EQ(h.at("+CPIN=\"1234\""), cme("incorrect password")) << "the new PIN replaced the old";
    EXPECT_EQ(h.at("+CPIN=\"4321\""), ok());
}

TEST_F(SimFeatureTest, TenWrongPukBlockTheSim)
{
    for (int i = 0; i < 3; ++i)
        h.at("+CPIN=\"0000\"");
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(h.at("+CPIN=\"00000000\",\"1111\""), cme("incorrect password")) << i;
    EXPECT_EQ(h.at("+CPIN=\"00000000\",\"1111\""), cme("SIM failure"));
    EXPECT_EQ(h.at("+CPIN?"), cme("SIM failure"));
    EXPECT_EQ(h.at("+CPIN=\"12345678\",\"1111\""), cme("SIM failure"));
    sim().powerOn();
    EXPECT_EQ(h.at("+CPIN?"), cme("SIM failure"));
}

TEST_F(SimFeatureTest, CardStates)
{
    sim().card = stick::SimFeature::Card::Absent;
    EXPECT_EQ(h.at("+CPIN?"), cme("SIM not inserted"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",2"), cme("SIM not inserted"));
    EXPECT_EQ(h.at("+PNNM?"), cme("SIM not inserted"));
    sim().card = stick::SimFeature::Card::Failure;
    EXPECT_EQ(h.at("+CPIN?"), cme("SIM failure"));
    h.at("+CMEE=1");
    EXPECT_EQ(h.at("+CPIN?"), "\r\n+CME ERROR: 13\r\n");
}

TEST_F(SimFeatureTest, LockSwitchAndPinChange)
{
    EXPECT_EQ(h.at("+CLCK=\"SC\",2"), cme("SIM PIN required"));
    ASSERT_EQ(h.at("+CPIN=\"1234\""), ok());
    EXPECT_EQ(h.at("+CLCK=\"SC\",2"), ok("+CLCK: 1"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"9999\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"1234\""), ok());
    EXPECT_EQ(h.at("+CLCK=\"SC\",2"), ok("+CLCK: 0"));
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"1234\",\"5678\""), cme("operation not allowed"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",1,\"1234\""), ok());
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"1234\",\"56\""), cme("incorrect parameters"));
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"0000\",\"5678\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"0000\",\"5678\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+CPWD=\"SC\",\"1234\",\"5678\""), ok()) << "a right PIN restores the attempts";
    EXPECT_EQ(h.at("+PNNM?"), ok("+PNNM: 3,10"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"0000\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"0000\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+CLCK=\"SC\",0,\"0000\""), cme("SIM PUK required"));
    EXPECT_EQ(h.at("+CLCK=\"PN\",2"), cme("operation not supported"));
}

TEST_F(SimFeatureTest, NetworkLockAndVendorCounters)
{
    sim().netLock = true;
    ASSERT_EQ(h.at("+CPIN=\"1234\""), ok());
    EXPECT_EQ(h.at("+CPIN?"), ok("+CPIN: PH-NET PIN"));
    EXPECT_EQ(h.at("+CPIN=\"1111111111111111\""), cme("incorrect password"));
    EXPECT_EQ(h.at("+SMPN?"), ok("+SMPN: PN(2,10),PU(3,10),PP(3,10),PC(3,10),PF(3,10)"));
    EXPECT_EQ(h.at("+CPIN=\"1234567890123456\""), ok());
    EXPECT_EQ(h.at("+CPIN?"), ok("+CPIN: READY"));

    EXPECT_EQ(h.at("+SLRETRY?"), ok("+SLRETRY: 5"));
    EXPECT_EQ(h.at("+SLRETRY=10"), ok());
    EXPECT_EQ(h.at("+SLRETRY?"), ok("+SLRETRY: 10"));
    EXPECT_EQ(h.at("+SLRETRY=11"), cme("incorrect parameters"));
    EXPECT_EQ(h.at("+SLRETRY=x"), "\r\nERROR\r\n");
}

TEST_F(SimFeatureTest, FactoryResetKeepsTheSimLocked)
{
    EXPECT_EQ(h.at("&F"), "\r\nOK\r\n");
    h.at("+CMEE=2");
    EXPECT_EQ(h.at("+CPIN?"), ok("+CPIN: SIM PIN"));
}
