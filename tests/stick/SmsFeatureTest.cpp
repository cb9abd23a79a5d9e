/*
 * Stores, lists, reads, sends and receives messages in PDU form and checks the answers and
 * indications. A write or send takes two steps: the command gives the length and gets a prompt,
 * then the PDU follows, ended by Ctrl-Z. The tests also reach into the feature's memories to place
 * messages, shrink capacity or queue errors.
 */
#include <gtest/gtest.h>

#include "FirmwareHarness.h"
#include "SmsFeature.h"

namespace {

// The length leaves out the service centre in front: 31 octets in all, less the first 8, which are
// the length octet 07 and the 7 octets it announces.
const std::string kPdu = "07919471000000F0040A919471103254000021301122334429054666708A04"; // 23 octets

class SmsStick : public testing::Test {
protected:
    SmsStick() : sms(h.firmware.feature<stick::SmsFeature>()) { h.at("+CMEE=2"); }
    // Has to stay above sms: members are initialised in the order they are declared, and sms is
    // taken from h.firmware.
    FirmwareHarness h;
    stick::SmsFeature& sms;
};

} // namespace

TEST_F(SmsStick, WriteTakesLowestFreeIndexAndFullMemoryRefuses)
{
    sms.sim.capacity = 3;
    EXPECT_EQ(h.at("+CMGW=23,0"), "\r\n> ");
    EXPECT_EQ(h.send(kPdu + "\x1a"), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
    sms.store("SM", kPdu, 23, 1); // index 2
    // Frees the lowest place while 2 stays in use, so the next write takes 1 again and the one
    // after it takes 3, filling the memory.
    h.at("+CMGD=1");
    EXPECT_EQ(h.at("+CMGW=23,0"), "\r\n> ");
    EXPECT_EQ(h.send(kPdu + "\x1a"), "\r\n+CMGW: 1\r\n\r\nOK\r\n");
    h.at("+CMGW=23,0");
    EXPECT_EQ(h.send(kPdu + "\x1a"), "\r\n+CMGW: 3\r\n\r\nOK\r\n");
    h.at("+CMGW=23,0");
    EXPECT_EQ(h.send(kPdu + "\x1a"), "\r\n+CMS ERROR: 322\r\n");
    // A length that does not match the body.
    h.at("+CMGW=22,0");
    // The memory is still full here, yet the answer is 304 and not 322, so the length is checked
    // before the room.
    EXPECT_EQ(h.send(kPdu + "\x1a"), "\r\n+CMS ERROR: 304\r\n");
    // ESC leaves the prompt without storing.
    sms.sim.capacity = 10;
    // There is room for ten now, so a count that stays at 3 shows that ESC stored nothing.
    h.at("+CMGW=23,0");
    EXPECT_EQ(h.send("0791\x1b"), "\r\nOK\r\n");
    EXPECT_EQ(sms.sim.used(), 3);
}

TEST_F(SmsStick, ListAndReadMarkUnreadAsRead)
{
    sms.store("SM", kPdu, 23, 0);
    sms.store("SM", kPdu, 23, 3);
    // PDU mode: one CR LF between an entry's header and its PDU and between
    // entries, as TS 27.005 writes the answers.
    EXPECT_EQ(h.at("+CMGL=0"), "\r\n+CMGL: 1,0,,23\r\n" + kPdu + "\r\n\r\nOK\r\n");
    // The first listing turned entry 1 from unread (0) to read (1), so no unread message is left.
    EXPECT_EQ(h.at("+CMGL=0"), "\r\nOK\r\n");
    EXPECT_EQ(h.at("+CMGL=4"), "\r\n+CMGL: 1,1,,23\r\n" + kPdu + "\r\n+CMGL: 2,3,,23\r\n" + kPdu +
                                   "\r\n\r\nOK\r\n");
    // Made unread again to show that +CMGR answers with the old status and only then marks the
    // entry as read.
    sms.sim.slots[1].status = 0;
    EXPECT_EQ(h.at("+CMGR=1"), "\r\n+CMGR: 0,,23\r\n" + kPdu + "\r\n\r\nOK\r\n");
    EXPECT_EQ(sms.sim.slots[1].status, 1);
    EXPECT_EQ(h.at("+CMGR=5"), "\r\n+CMS ERROR: 321\r\n");
}

TEST_F(SmsStick, PreferredMemoriesAndIndications)
{
    sms.store("ME", kPdu, 23, 1);
    // The answer gives used and total places for reading, writing and receiving in turn: ME 1 of
    // 100, SM 0 of 10, ME 1 of 100.
    EXPECT_EQ(h.at("+CPMS=\"ME\",\"SM\",\"ME\""), "\r\n+CPMS: 1,100,0,10,1,100\r\n\r\nOK\r\n");
    EXPECT_EQ(h.at("+CPMS?"), "\r\n+CPMS: \"ME\",1,100,\"SM\",0,10,\"ME\",1,100\r\n\r\nOK\r\n");
    EXPECT_EQ(h.at("+CPMS=\"XX\""), "\r\n+CMS ERROR: 302\r\n");
    EXPECT_EQ(h.at("+CNMI=2,1,0,2,0"), "\r\nOK\r\n");
    h.out.clear();
    // Incoming messages go to the third memory chosen above, ME, where place 1 is taken.
    EXPECT_EQ(sms.deliver(kPdu, 23), 2);
    EXPECT_EQ(h.out, "\r\n+CMTI: \"ME\",2\r\n");
    h.out.clear();
    sms.deliverReport("0006010A919471103254213011223344402130112243004000", 24);
    EXPECT_EQ(h.out, "\r\n+CDSI: \"SR\",1\r\n");
    // ME already holds two messages, so with a capacity of 2 there is no place for the third and
    // the result is -1.
    sms.me.capacity = 2;
    EXPECT_EQ(sms.deliver(kPdu, 23), -1);
}

TEST_F(SmsStick, SendPromptReferenceErrorsAndReport)
{
    h.at("+CNMI=2,1,0,2,0");
    // These are 16 octets, the length given to +CMGS. The "00" sent in front stands for the
    // default service centre; it is neither counted nor kept in sentTpdus.
    const std::string tpdu = "2501" "0791942143F5" "0000" "05C8329BFD06"; // SRR set
    EXPECT_EQ(h.at("+CMGS=16"), "\r\n> ");
    EXPECT_EQ(h.send("00" + tpdu + "\x1a"), "\r\n+CMGS: 1\r\n\r\nOK\r\n");
    ASSERT_EQ(sms.sentTpdus.size(), 1u);
    EXPECT_EQ(sms.sentTpdus[0], tpdu);
    sms.sendErrors.push_back(500);
    h.at("+CMGS=16");
    EXPECT_EQ(h.send("00" + tpdu + "\x1a"), "\r\n+CMS ERROR: 500\r\n");
    h.out.clear();
    // Only the first message was sent and asked for a report; the one refused with error 500
    // leaves none waiting.
    EXPECT_EQ(sms.deliverPendingReports(), 1);
    EXPECT_EQ(h.out, "\r\n+CDSI: \"SR\",1\r\n");
    EXPECT_EQ(h.at("+CMGF=1"), "\r\nOK\r\n");
    // In text mode this feature refuses +CMGS at once, without a prompt.
    EXPECT_EQ(h.at("+CMGS=16"), "\r\n+CMS ERROR: 302\r\n");
}

TEST_F(SmsStick, ServiceCentreFollowsCharacterSet)
{
    EXPECT_EQ(h.at("+CSCA?"), "\r\n+CSCA: \"+491720000000\",145\r\n\r\nOK\r\n");
    h.at("+CSCS=\"UCS2\"");
    EXPECT_EQ(h.at("+CSCA?"), "\r\n+CSCA: \"002B003400390031003700320030003000300030003000300030\",145\r\n\r\nOK\r\n");
    // The digits come without a '+', and type 145 puts it in front of the stored number.
    EXPECT_EQ(h.at("+CSCA=\"0034003900310037\",145"), "\r\nOK\r\n");
    EXPECT_EQ(sms.sca, "+4917");
    // Under UCS2 these four characters are a single code unit, 4917 hex, which is no digit.
    EXPECT_EQ(h.at("+CSCA=\"4917\",145"), "\r\n+CMS ERROR: 304\r\n");
    // Saving copies the current number to savedSca.
    EXPECT_EQ(h.at("+CSAS"), "\r\nOK\r\n");
    EXPECT_EQ(sms.savedSca, "+4917");
}
