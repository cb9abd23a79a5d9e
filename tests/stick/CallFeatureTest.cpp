/*
 * Sends AT commands to a simulated modem firmware and compares the replies byte for byte, for
 * voice calls, the GPS switch and the STK menu. Each test makes its own FirmwareHarness; at
 * returns the reply to one command, and out collects what the firmware sends unasked. The feature
 * objects are taken from the firmware by reference, so a test can choose outcomes, cause events
 * and read the recorded state. Settings and calls last as long as the harness, so the order of
 * commands matters.
 */
#include <gtest/gtest.h>

#include "CallFeature.h"
#include "FirmwareHarness.h"
#include "GpsFeature.h"
#include "StkFeature.h"

using stick::CallFeature;

TEST(CallFeature, DialEndsWithTheResultTheNetworkGives)
{
    struct Case {
        CallFeature::Outcome outcome;
        const char* verbose;
        const char* numeric;
    } cases[] = {
        {CallFeature::Outcome::Answered, "\r\nOK\r\n", "0\r"},
        {CallFeature::Outcome::Busy, "\r\nBUSY\r\n", "7\r"},
        {CallFeature::Outcome::NoCarrier, "\r\nNO CARRIER\r\n", "3\r"},
        {CallFeature::Outcome::NoAnswer, "\r\nNO ANSWER\r\n", "8\r"},
        {CallFeature::Outcome::NoDialtone, "\r\nNO DIALTONE\r\n", "6\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verbose);
        // A fresh harness for each row, because the row leaves the firmware with V0 set and
        // possibly with a call open.
        FirmwareHarness h;
        auto& call = h.firmware.feature<CallFeature>();
        call.nextOutcome = c.outcome;
        // send gives the raw stream, so the echoed command line comes before the result. The
        // replies from at are compared without an echo.
        EXPECT_EQ(h.send("ATD+4930123;\r"), std::string("ATD+4930123;\r") + c.verbose);
        EXPECT_EQ(call.calls.size(), c.outcome == CallFeature::Outcome::Answered ? 1u : 0u);
        // An answered call has to end first, as a second dial during a call is refused.
        h.at("H");
        h.at("V0");
        // nextOutcome is not set again, so it has to hold for this dial too. After V0 the result
        // is a digit and a carriage return, with no line feeds: Busy gives "7\r".
        EXPECT_EQ(h.at("D0301234;"), c.numeric);
    }
}

TEST(CallFeature, ConnectedCallIsListedTonedAndHungUp)
{
    FirmwareHarness h;
    auto& call = h.firmware.feature<CallFeature>();
    EXPECT_EQ(h.at("+CLCC"), "\r\nOK\r\n");
    EXPECT_EQ(h.at("+VTS=1"), "\r\nERROR\r\n"); // no call, CMEE 0
    h.at("+CMEE=2");
    EXPECT_EQ(h.at("+VTS=1"), "\r\n+CME ERROR: operation not allowed\r\n");

    // Spaces and hyphens are dropped before the number is stored, so "+49 30-123" is dialled as
    // "+4930123".
    EXPECT_EQ(h.at("D+49 30-123;"), "\r\nOK\r\n");
    EXPECT_EQ(call.dialled.back(), "+4930123");
    // The fields are call index, direction (0 outgoing), state (0 active), mode (0 voice),
    // multiparty, number and number type. Type 145 marks an international number with a leading
    // plus; others get 129.
    EXPECT_EQ(h.at("+CLCC"), "\r\n+CLCC: 1,0,0,0,0,\"+4930123\",145\r\n\r\nOK\r\n");
    EXPECT_EQ(h.at("D5551;"), "\r\n+CME ERROR: operation not allowed\r\n"); // one call at a time
    EXPECT_EQ(h.at("+VTS=#"), "\r\nOK\r\n");
    // E is not a tone, so this is a malformed command and gives a plain ERROR even with CMEE 2.
    // The worded error above stands for a valid command at the wrong time.
    EXPECT_EQ(h.at("+VTS=E"), "\r\nERROR\r\n");
    EXPECT_EQ(call.tones, "#");
    EXPECT_EQ(h.at("+CHUP"), "\r\nOK\r\n");
    EXPECT_EQ(h.at("+CLCC"), "\r\nOK\r\n");
}

TEST(CallFeature, DialStringsAreChecked)
{
    FirmwareHarness h;
    EXPECT_EQ(h.at("D;"), "\r\nERROR\r\n");
    EXPECT_EQ(h.at("D12X4;"), "\r\nERROR\r\n");
    EXPECT_EQ(h.at("D\"123\";"), "\r\nERROR\r\n");
    // Without ";" it is a data call, for which this network has no carrier.
    EXPECT_EQ(h.at("D*99#"), "\r\nNO CARRIER\r\n");
    // Neither the rejected strings nor the failed data call may leave an entry behind.
    EXPECT_TRUE(h.firmware.feature<CallFeature>().calls.empty());
}

TEST(CallFeature, IncomingCallRingsAndIsAnswered)
{
    FirmwareHarness h;
    auto& call = h.firmware.feature<CallFeature>();
    EXPECT_EQ(h.at("A"), "\r\nNO CARRIER\r\n"); // nothing to answer

    h.out.clear();
    call.incomingCall("+4917012345");
    EXPECT_EQ(h.out, "\r\nRING\r\n");
    // Direction 1 means incoming and state 4 means still ringing; answering with A changes only
    // the state, to 0.
    EXPECT_EQ(h.at("+CLCC"), "\r\n+CLCC: 1,1,4,0,0,\"+4917012345\",145\r\n\r\nOK\r\n");
    EXPECT_EQ(h.at("A"), "\r\nOK\r\n");
    EXPECT_EQ(h.at("+CLCC"), "\r\n+CLCC: 1,1,0,0,0,\"+4917012345\",145\r\n\r\nOK\r\n");

    h.out.clear();
    call.remoteHangUp();
    EXPECT_EQ(h.out, "\r\nNO CARRIER\r\n");
    EXPECT_EQ(h.at("+CLCC"), "\r\nOK\r\n");

    // With the extended ring format and caller identification on.
    EXPECT_EQ(h.at("+CRC=1;+CLIP=1"), "\r\nOK\r\n");
    EXPECT_EQ(h.at("+CLIP?"), "\r\n+CLIP: 1,1\r\n\r\nOK\r\n");
    h.out.clear();
    call.incomingCall("0301234");
    // CRC replaces RING with the longer +CRING form, and CLIP adds the caller's number after it.
    // The number has no leading plus, hence type 129.
    EXPECT_EQ(h.out, "\r\n+CRING: VOICE\r\n\r\n+CLIP: \"0301234\",129\r\n");
    EXPECT_EQ(h.at("+COLP=2"), "\r\nERROR\r\n");
    // The call settings are back to off after AT&F.
    h.at("&F");
    EXPECT_EQ(h.at("+CRC?"), "\r\n+CRC: 0\r\n\r\nOK\r\n");
}

TEST(GpsFeature, SwitchesOnAndOff)
{
    FirmwareHarness h;
    auto& gps = h.firmware.feature<stick::GpsFeature>();
    EXPECT_EQ(h.at("$GPSC=1,1"), "\r\nOK\r\n");
    EXPECT_TRUE(gps.on);
    EXPECT_EQ(h.at("$GPSC?"), "\r\n$GPSC: 1,1\r\n\r\nOK\r\n");
    EXPECT_EQ(h.at("$GPSC=1,0"), "\r\nOK\r\n");
    EXPECT_FALSE(gps.on);
    // The first argument must be 1, the second 0 or 1, and neither may be left out.
    for (const char* bad : {"$GPSC=2,1", "$GPSC=1,2", "$GPSC=1", "$GPSC"})
        EXPECT_EQ(h.at(bad), "\r\nERROR\r\n") << bad;
}

TEST(StkFeature, MenuSelectionLeadsToACommandAndTheSessionEnd)
{
    FirmwareHarness h;
    auto& stk = h.firmware.feature<stick::StkFeature>();
    h.at("+CMEE=2");
    EXPECT_EQ(h.at("+STIN?"), "\r\n+STIN: 0\r\n\r\nOK\r\n");
    std::string menu = h.at("+STGI=17");
    // rfind from position 0 can match only at the very start, so this checks the prefix and leaves
    // the rest of the menu open.
    EXPECT_EQ(menu.rfind("\r\n+STGI: 17,0,0,\"", 0), 0u) << menu;
    EXPECT_NE(menu.find("\r\n+STGI: 1,0,0,\"" + stick::StkFeature::hexText("Balance") + "\"\r\n"),
              std::string::npos);
    // Only the pending command's data can be read.
    EXPECT_EQ(h.at("+STGI=1"), "\r\n+CME ERROR: operation not allowed\r\n");

    // Choosing item 1 is confirmed with OK first, and only then does +STIN announce the command
    // that is now pending.
    EXPECT_EQ(h.at("+STGR=0,1,"), "\r\nOK\r\n\r\n+STIN: 1\r\n");
    EXPECT_EQ(h.at("+STIN?"), "\r\n+STIN: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(h.at("+STGI=1").rfind("\r\n+STGI: 1,0,1,\"", 0), 0u);
    // The pending command is 1, so an answer to 3 is refused and leaves the session as it was.
    EXPECT_EQ(h.at("+STGR=3,0,,\"31\""), "\r\n+CME ERROR: operation not allowed\r\n");
    EXPECT_EQ(h.at("+STGR=1,0,"), "\r\nOK\r\n\r\n+STIN: 20\r\n");
    EXPECT_EQ(stk.pending, 0);
    // Only accepted answers are recorded, with their text unchanged down to the trailing comma;
    // the refused one is absent.
    EXPECT_EQ(stk.responses, (std::vector<std::string>{"0,1,", "1,0,"}));

    EXPECT_EQ(h.at("+STGR=0,9,"), "\r\n+CME ERROR: operation not allowed\r\n"); // no such item
    EXPECT_EQ(h.at("+STGR=256"), "\r\nOK\r\n");
    EXPECT_EQ(h.at("+STGR=x"), "\r\nERROR\r\n");

    h.out.clear();
    stk.proactive(3);
    EXPECT_EQ(h.out, "\r\n+STIN: 3\r\n");

    stk.present = false;
    EXPECT_EQ(h.at("+STIN?"), "\r\n+CME ERROR: operation not supported\r\n");
}
