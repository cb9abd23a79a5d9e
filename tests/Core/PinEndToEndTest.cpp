/*
 * Takes a simulated SIM through PIN and PUK entry, PIN change and switching off the lock, and then
 * through a missing and a failing card. The first test is one long sequence in which each step
 * relies on the tries and the PIN left by the step before. In the states read back, 2 asks for the
 * PIN, 3 for the PUK, 1 is unlocked and 0 means no card.
 */
#include <gtest/gtest.h>

#include "LayerOnStickFixture.h"
#include "SimFeature.h"

namespace {

using PinEndToEnd = LayerOnStickFixture;

} // namespace

TEST_F(PinEndToEnd, WrongPinThreeTimesThenPukAndNewPin)
{
    firmware([](stick::Firmware& fw) {
        auto& sim = fw.feature<stick::SimFeature>();
        // The lock is set before powerOn, and the SIM then comes up asking for its PIN, which the
        // layer reads as state 2.
        sim.lockEnabled = true;
        sim.powerOn();
    });
    int state = -1;
    ASSERT_EQ(layer->PINCheckState(state), 0);
    EXPECT_EQ(state, 2);
    TPinInfo info{};
    ASSERT_EQ(layer->PINGetInfo(state, info), 0);
    EXPECT_EQ(info.pinCount, 3);

    // A wrong PIN gives 14 while tries remain. Two of them bring the count from 3 to 1, and the
    // third gives 10 instead, because the SIM has then moved on to the PUK.
    EXPECT_EQ(layer->PINVerify("1111"), 14);
    EXPECT_EQ(layer->PINVerify("2222"), 14);
    ASSERT_EQ(layer->PINGetInfo(state, info), 0);
    EXPECT_EQ(info.pinCount, 1);
    EXPECT_EQ(layer->PINVerify("3333"), 10) << "the third wrong PIN asks for the PUK";

    ASSERT_EQ(layer->PINCheckState(state), 0);
    EXPECT_EQ(state, 3);
    ASSERT_EQ(layer->PINGetInfo(state, info), 0);
    EXPECT_EQ(info.pinCount, 0);
    EXPECT_EQ(info.pukCount, 10);

    EXPECT_EQ(layer->PINVerifyPuk("87654321", "2468"), 14);
    // This PUK has seven digits where the right one has eight, so the layer turns it down itself
    // with 1 and the SIM sees no attempt.
    EXPECT_EQ(layer->PINVerifyPuk("1234567", "2468"), 1) << "refused before sending";
    ASSERT_EQ(layer->PINVerifyPuk("12345678", "2468"), 0);
    ASSERT_EQ(layer->PINCheckState(state), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(layer->PINGetInfo(state, info), 0);
    EXPECT_EQ(info.pinCount, 3);
    // The right PUK restores both counters, including the try used up by the wrong PUK above.
    EXPECT_EQ(info.pukCount, 10);

    int enabled = -1;
    ASSERT_EQ(layer->PINGetState(enabled), 0);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(layer->PINChange("1234", "1357"), 14) << "the old PIN is gone";
    ASSERT_EQ(layer->PINChange("2468", "1357"), 0);
    // Switching the lock off needs the PIN in force, which is the one set by the change just
    // before.
    ASSERT_EQ(layer->PINEnable(0, "1357"), 0);
    ASSERT_EQ(layer->PINGetState(enabled), 0);
    EXPECT_EQ(enabled, 0);
}

TEST_F(PinEndToEnd, MissingAndBrokenSim)
{
    firmware([](stick::Firmware& fw) { fw.feature<stick::SimFeature>().card = stick::SimFeature::Card::Absent; });
    int state = -1;
    // An absent card is a valid answer with state 0, while a failing card makes the same call
    // return 11 below.
    ASSERT_EQ(layer->PINCheckState(state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(layer->NetworkInit(), 11);

    firmware([](stick::Firmware& fw) { fw.feature<stick::SimFeature>().card = stick::SimFeature::Card::Failure; });
    // Reset so that the check after the failed call can tell that state was left untouched.
    state = -1;
    EXPECT_EQ(layer->PINCheckState(state), 11);
    EXPECT_EQ(state, -1);
    TNetworkInfo info{};
    EXPECT_EQ(layer->NetworkGetInfo(info), 11);
    // info was zeroed above, so the 4 was written by the call even though it failed.
    EXPECT_EQ(info.roamState, 4);
}
