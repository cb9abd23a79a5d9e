// The SMS family against the simulated stick on the pty, through g_ExecAT
// and ComOperation as the worker uses them.
#include <gtest/gtest.h>

#include <cstring>

#include "CAtSublayer.h"
#include "SmsFeature.h"
#include "LayerOnStickFixture.h"

namespace {

const std::string kCat1 = "07919471000000F0440A91947110325400002130112233442911050003070301E061391DF476975920";
const std::string kCat2 = "07919471000000F0440A91947110325400002130112233442911050003070302E061391D44BFBF5920";
const std::string kCat3 = "07919471000000F0440A91947110325400002130112233442911050003070303E061391D4447CBCB65";
const std::string kOld = "07919471000000F0040A9194719099994100425010010000400B6F3619240EB3C3EE7119";
const std::string kNew = "07919471000000F0040A9194719099994100425010110000400BEEF21D240EB3C3EE7119";
const std::string kUnread = "07919471000000F0040A9194715055550000425020900300400EEB72190E6A974175B7BC1C2603";
const std::string kFlash = "07919471000000F0040A919471103254001021301122334429054666708A04";
const std::string kData = "07919471000000F0440A9194711032540004213011223344290B0605040B8423F041FF8020";

class SmsEndToEnd : public LayerOnStickFixture {
protected:
    SmsEndToEnd() : LayerOnStickFixture(false) {}
    void SetUp() override
    {
        LayerOnStickFixture::SetUp();
        ASSERT_EQ(layer->SMSInit(), 0);
    }
    stick::SmsFeature& sms(stick::Firmware& fw) { return fw.feature<stick::SmsFeature>(); }
    int deliver(const std::string& pdu)
    {
        int index = -1;
        firmware([&](stick::Firmware& fw) { index = sms(fw).deliver(pdu, stick::TpduLengthOf(pdu)); });
        return index;
    }
    // The worker's poll: "at\r", then the oldest queued report.
    std::string poll()
    {
        std::list<std::string> finals;
        std::string answer;
        for (int i = 0; i < 20; ++i) {
            g_ExecAT("at\r", nullptr, 1000, finals, answer);
            if (auto report = ComOperation::GetInstance()->takeUnsolicitedReport())
                return report->line;
        }
        return {};
    }
    int receive(TSmsListItem& item, int& type)
    {
        std::string line = poll();
        EXPECT_FALSE(line.empty());
        item = TSmsListItem{};
        return layer->SMSOnReceive(line.c_str(), item, type);
    }
};

} // namespace

TEST_F(SmsEndToEnd, ConcatenatedPartsArrivingOutOfOrderJoin)
{
    std::list<TSmsListItem> list;
    ASSERT_EQ(layer->SMSGetList(list), 0);
    EXPECT_TRUE(list.empty());
    TSmsListItem item;
    int type = -1;
    for (const std::string* pdu : {&kCat3, &kCat1, &kCat2}) {
        ASSERT_GT(deliver(*pdu), 0);
        ASSERT_EQ(receive(item, type), 0);
    }
    EXPECT_EQ(type, 2);
    EXPECT_EQ(item.nTotalPacket, 3);
    EXPECT_EQ(item.nCompleted, 1);
    EXPECT_EQ(item.wstrContent, L"part one, part two, part three");
    EXPECT_STREQ(item.szAddress, "+4917012345");
    // Kept unread on the modem, and listed again as one message.
    firmware([&](stick::Firmware& fw) {
        ASSERT_EQ(sms(fw).sim.used(), 3);
        for (auto& [index, m] : sms(fw).sim.slots)
            EXPECT_EQ(m.status, 0) << index;
    });
    ASSERT_EQ(layer->SMSGetList(list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().wstrContent, L"part one, part two, part three");
    EXPECT_EQ(list.front().nTag, 0);
}

TEST_F(SmsEndToEnd, KeepUnreadRewriteThatCannotWriteLosesNothing)
{
    firmware([&](stick::Firmware& fw) {
        sms(fw).store("SM", kUnread, stick::TpduLengthOf(kUnread), 0);
        sms(fw).sim.capacity = 1; // full: the unread copy cannot be written
    });
    std::list<TSmsListItem> list;
    ASSERT_EQ(layer->SMSGetList(list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().wstrContent, L"keep me unread");
    EXPECT_EQ(list.front().nTag, 0);
    firmware([&](stick::Firmware& fw) {
        ASSERT_EQ(sms(fw).sim.used(), 1);
        EXPECT_EQ(sms(fw).sim.slots.begin()->second.pdu, kUnread);
        sms(fw).sim.slots.begin()->second.status = 0;
        sms(fw).sim.capacity = 10;
    });
    // With room the copy is written unread and the original removed.
    ASSERT_EQ(layer->SMSGetList(list), 0);
    ASSERT_EQ(list.size(), 1u);
    firmware([&](stick::Firmware& fw) {
        ASSERT_EQ(sms(fw).sim.used(), 1);
        EXPECT_EQ(sms(fw).sim.slots.begin()->first, 2);
        EXPECT_EQ(sms(fw).sim.slots.begin()->second.status, 0);
    });
    // Marking read needs no rewrite; marking unread again does.
    ASSERT_EQ(layer->SMSModifyTag(list.front().nRef, 0), 0);
    firmware([&](stick::Firmware& fw) { EXPECT_EQ(sms(fw).sim.slots.at(2).status, 1); });
    ASSERT_EQ(layer->SMSModifyTag(list.front().nRef, 1), 0);
    firmware([&](stick::Firmware& fw) {
        ASSERT_EQ(sms(fw).sim.used(), 1);
        EXPECT_EQ(sms(fw).sim.slots.begin()->second.status, 0);
    });
}

TEST_F(SmsEndToEnd, UndecodableStoredMessageDoesNotHideTheOthers)
{
    firmware([&](stick::Firmware& fw) {
        sms(fw).store("SM", "07919471000000F00499ZZ", 3, 1);
        sms(fw).store("SM", kNew, stick::TpduLengthOf(kNew), 1);
    });
    std::list<TSmsListItem> list;
    ASSERT_EQ(layer->SMSGetList(list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().wstrContent, L"new balance");
}

TEST_F(SmsEndToEnd, FlashDataAndReplaceArrivals)
{
    firmware([&](stick::Firmware& fw) { sms(fw).store("SM", kOld, stick::TpduLengthOf(kOld), 1); });
    std::list<TSmsListItem> list;
    ASSERT_EQ(layer->SMSGetList(list), 0);
    ASSERT_EQ(list.size(), 1u);
    const int oldId = list.front().nRef;

    TSmsListItem item;
    int type = -1;
    ASSERT_GT(deliver(kFlash), 0);
    ASSERT_EQ(receive(item, type), 0);
    EXPECT_EQ(item.wstrContent, L"FLASH");
    EXPECT_EQ(item.nClass, 0);
    EXPECT_EQ(type, 0);

    ASSERT_GT(deliver(kData), 0);
    EXPECT_EQ(receive(item, type), 1);

    ASSERT_GT(deliver(kNew), 0);
    ASSERT_EQ(receive(item, type), 0);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(item.nRef, oldId);
    EXPECT_EQ(item.wstrContent, L"new balance");

    firmware([&](stick::Firmware& fw) {
        // Only the replacing message is left: the flash and data messages
        // and the replaced one are gone.
        ASSERT_EQ(sms(fw).sim.used(), 1);
        EXPECT_EQ(sms(fw).sim.slots.begin()->second.pdu, kNew);
    });
    ASSERT_EQ(layer->SMSGetList(list), 0);
    ASSERT_EQ(list.size(), 1u);
}

TEST_F(SmsEndToEnd, ThreePartUcs2SendWithStatusReport)
{
    std::list<TSmsListItem> list;
    ASSERT_EQ(layer->SMSGetList(list), 0);
    layer->SMSEnableStatusReport(1);
    TSmsSendItem send{};
    std::strcpy(send.number, "+4917012345");
    send.content.assign(150, static_cast<wchar_t>(0x0416));
    ASSERT_EQ(layer->SMSSend(send), 0);
    std::vector<std::string> sent;
    firmware([&](stick::Firmware& fw) { sent = sms(fw).sentTpdus; });
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        int first = std::stoi(sent[i].substr(0, 2), nullptr, 16);
        EXPECT_EQ((first >> 5) & 1, i == 2 ? 1 : 0) << "status report on the last part only";
        EXPECT_EQ(first & 0x40, 0x40);
        // DCS 08 after 0B 91 94 71 10 32 54 F5 and PID.
        EXPECT_EQ(sent[i].substr(18, 4), "0008");
    }
    EXPECT_EQ(sent[0].substr(22, 2), "8C"); // 6 + 2 x 67
    EXPECT_EQ(sent[2].substr(22, 2), "26"); // 6 + 2 x 16

    firmware([&](stick::Firmware& fw) { EXPECT_EQ(sms(fw).deliverPendingReports(), 1); });
    TSmsListItem report;
    int type = 99;
    ASSERT_EQ(receive(report, type), 0);
    EXPECT_EQ(type, 99);
    EXPECT_EQ(report.nType, 2);
    EXPECT_EQ(report.nStatusReportStatus, 0);
    EXPECT_STREQ(report.szAddress, "+4917012345");
    firmware([&](stick::Firmware& fw) { EXPECT_EQ(sms(fw).sr.used(), 0); });

    // A refused part is retried once; the message goes out.
    firmware([&](stick::Firmware& fw) {
        sms(fw).sentTpdus.clear();
        sms(fw).sendErrors.push_back(500);
    });
    send.content = L"short";
    ASSERT_EQ(layer->SMSSend(send), 0);
    firmware([&](stick::Firmware& fw) { EXPECT_EQ(sms(fw).sentTpdus.size(), 1u); });
}

TEST_F(SmsEndToEnd, ServiceCentreAndStorageState)
{
    TSmsAddress sc = "+4917111";
    ASSERT_EQ(layer->SMSSetServiceCentre(sc), 0);
    TSmsAddress back = {};
    ASSERT_EQ(layer->SMSGetServiceCentre(back), 0);
    EXPECT_STREQ(back, "+4917111");
    firmware([&](stick::Firmware& fw) {
        EXPECT_EQ(sms(fw).savedSca, "+4917111");
        sms(fw).store("SM", kNew, stick::TpduLengthOf(kNew), 1);
    });
    TSmsStorageState st{};
    ASSERT_EQ(layer->SMSGetStorageState(st), 0);
    EXPECT_EQ(st.simUsed, 1);
    EXPECT_EQ(st.simTotal, 10);
    EXPECT_EQ(st.meTotal, 100);
}

TEST_F(SmsEndToEnd, AMessageToTheOwnNumberComesBackWithItsReport)
{
    std::list<TSmsListItem> list;
    ASSERT_EQ(layer->SMSGetList(list), 0);
    layer->SMSEnableStatusReport(1);
    TSmsSendItem send{};
    std::strcpy(send.number, "+491701234567"); // the SIM's own number
    send.content = L"to myself";
    ASSERT_EQ(layer->SMSSend(send), 0);
    TSmsListItem item;
    int type = -1;
    ASSERT_EQ(receive(item, type), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(item.wstrContent, L"to myself");
    EXPECT_STREQ(item.szAddress, "+491701234567");
    EXPECT_EQ(item.nTag, 0);
    TSmsListItem report;
    ASSERT_EQ(receive(report, type), 0);
    EXPECT_EQ(report.nType, 2);
    EXPECT_EQ(report.nStatusReportStatus, 0);

    // Any other number goes out only.
    std::strcpy(send.number, "+4917012345");
    ASSERT_EQ(layer->SMSSend(send), 0);
    firmware([&](stick::Firmware& fw) {
        EXPECT_EQ(sms(fw).sim.used(), 1);
        EXPECT_EQ(sms(fw).pendingReports.size(), 1u);
    });
}
