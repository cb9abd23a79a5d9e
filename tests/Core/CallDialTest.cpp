/*
 * Checks the call functions of CAtSublayer by running them over the real port code against a
 * simulated stick. The set-up hands the layer g_ExecAT as its way down, so a call such as CallDial
 * becomes AT exchanges on the shared ComOperation. Tests script the firmware where they need a
 * certain outcome, call the layer, then compare its results and, where it matters, the reports
 * left in the shared port's queue.
 */
#include <gtest/gtest.h>

#include "CAtSublayer.h"
#include "CallFeature.h"
#include "ComOperation.h"
#include "StickPortFixture.h"

using stick::CallFeature;

// The call family over the real port code and the simulated stick.
class CallDialTest : public StickPortFixture {
protected:
    void SetUp() override
    {
        StickPortFixture::SetUp();
        useSharedPort();
        // The empty braces zero the callbacks that are not set here; only ExecAT is filled in
        // before the registration.
        TInterfaceAtSublayerLower lower{};
        lower.ExecAT = &g_ExecAT;
        layer.RegisterLowerCBs(lower);
        ASSERT_EQ(layer.CallInit(), 0);
    }
    void outcome(CallFeature::Outcome o)
    {
        firmware([o](stick::Firmware& fw) { fw.feature<CallFeature>().nextOutcome = o; });
    }
    CAtSublayer layer;
};

TEST_F(CallDialTest, FailedDialsEndWithTheirCallResult)
{
    struct Case {
        CallFeature::Outcome outcome;
        int expected;
    } cases[] = {
        {CallFeature::Outcome::Busy, 27},
        {CallFeature::Outcome::NoCarrier, 25},
        {CallFeature::Outcome::NoAnswer, 26},
        {CallFeature::Outcome::NoDialtone, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        outcome(c.outcome);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(layer.CallDial("+4930123"), c.expected);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The dial's own "NO CARRIER" is its result, not a report.
        EXPECT_EQ(ComOperation::GetInstance()->unsolicitedReportCount(), 0u);
    }
}

TEST_F(CallDialTest, ConnectedCallIsListedAndHungUp)
{
    ASSERT_EQ(layer.CallDial("0301234"), 0);
    std::list<TCallItemState> calls;
    ASSERT_EQ(layer.CallCheckState(calls), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().number, "0301234");
    EXPECT_EQ(calls.front().stat, 0);
    EXPECT_EQ(layer.CallSendDTMF('7'), 0);
    EXPECT_EQ(layer.CallHangUp(), 0);
    // Starts as the opposite of the expected value, so the check fails if the call leaves it
    // alone; the ringing test starts from true for the same reason.
    bool ended = false;
    EXPECT_EQ(layer.CallHandleCallEnd(ended), 0);
    EXPECT_TRUE(ended);
    // With the call gone, answering gives the same 25 that a dial gets for NoCarrier.
    EXPECT_EQ(layer.CallAnswer(), 25); // nothing to answer
}

TEST_F(CallDialTest, IncomingCallRingsAndIsAnswered)
{
    firmware([](stick::Firmware& fw) { fw.feature<CallFeature>().incomingCall("+4917055"); });
    std::string number;
    ASSERT_EQ(layer.CallHandleRing(number), 0);
    EXPECT_EQ(number, "+4917055");
    // The RING line waits in the port's report queue.
    auto report = ComOperation::GetInstance()->takeUnsolicitedReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->type, UNSOLICITED_REPORT_RING);
    EXPECT_EQ(layer.CallAnswer(), 0);
    bool ended = true;
    EXPECT_EQ(layer.CallHandleCallEnd(ended), 0);
    EXPECT_FALSE(ended);
    EXPECT_EQ(layer.CallHangUp(), 0);
}
