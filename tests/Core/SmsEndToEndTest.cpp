// The SMS family against the simulated stick on the pty, through g_ExecAT
// and ComOperation as the worker uses them.
#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <algorithm>
#include <thread>
#include <future>
#include <set>

#include "CAtSublayer.h"
#include "SmsFeature.h"
#include "LayerOnStickFixture.h"

namespace {

// The PDUs are complete hexadecimal texts as the stick stores them. The tests hand the stick the
// value of TpduLengthOf() along with the text. The three kCat parts belong to one message, and
// kNew replaces kOld.
const std::string kCat1 = "07919471000000F0440A91947110325400002130112233442911050003070301E061391DF476975920";
const std::string kCat2 = "07919471000000F0440A91947110325400002130112233442911050003070302E061391D44BFBF5920";
const std::string kCat3 = "07919471000000F0440A91947110325400002130112233442911050003070303E061391D4447CBCB65";
const std::string kOld = "07919471000000F0040A9194719099994100425010010000400B6F3619240EB3C3EE7119";
const std::string kNew = "07919471000000F0040A9194719099994100425010110000400BEEF21D240EB3C3EE7119";
// Also serves as the pattern for numbered() further down, which looks for its time stamp by value;
// a change to this text has to keep the two in step.
const std::string kUnread = "07919471000000F0040A9194715055550000425020900300400EEB72190E6A974175B7BC1C2603";
const std::string kFlash = "07919471000000F0040A919471103254001021301122334429054666708A04";
const std::string kData = "07919471000000F0440A9194711032540004213011223344290B0605040B8423F041FF8020";

class SmsEndToEnd : public LayerOnStickFixture {
protected:
    SmsEndToEnd() : LayerOnStickFixture(false) {}
    void SetUp() override
    {
        // The base class must run first to provide layer. If SMSInit fails, GoogleTest skips the
        // test body, so no test runs on a half-prepared layer.
        LayerOnStickFixture::SetUp();
        ASSERT_EQ(layer->SMSInit(), 0);
    }
    stick::SmsFeature& sms(stick::Firmware& fw) { return fw.feature<stick::SmsFeature>(); }
    // Lets a message arrive at the simulated stick as if from the network and returns the place it
    // was stored in. Callers check for a value above 0.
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
        // A report may come in later than the answer to the first exchange, so the exchange is
        // repeated up to 20 times. An empty string means that no report came.
        for (int i = 0; i < 20; ++i) {
            g_ExecAT("at\r", nullptr, 1000, finals, answer);
            if (auto report = ComOperation::GetInstance()->takeUnsolicitedReport())
                return report->line;
        }
        return {};
    }
    // Waits for the next report and lets the layer fetch the message it points to. item is cleared
    // first, but type is left as the caller set it, so a test can see whether the layer wrote to
    // it.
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
    // The last part arrives first. Each part is taken in before the next is delivered, so the
    // layer has to hold incomplete messages between calls.
    for (const std::string* pdu : {&kCat3, &kCat1, &kCat2}) {
        ASSERT_GT(deliver(*pdu), 0);
        ASSERT_EQ(receive(item, type), 0);
    }
    // These values come from the last receive() only, the one that completed the message.
    EXPECT_EQ(type, 2);
    EXPECT_EQ(item.nTotalPacket, 3);
    EXPECT_EQ(item.nCompleted, 1);
    EXPECT_EQ(item.wstrContent, L"part one, part two, part three");
    EXPECT_STREQ(item.szAddress, "+4917012345");
    // Kept unread on the modem, and listed again as one message.
    firmware([&](stick::Firmware& fw) {
        // An ASSERT inside this lambda leaves the lambda and not the test; the checks after it
        // still run.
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
        // Status 0 is unread and 1 is read in the simulated stores.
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
        // Put back to unread by hand, because the first listing marked the message read and had no
        // room to write an unread copy.
        sms(fw).sim.slots.begin()->second.status = 0;
        sms(fw).sim.capacity = 10;
    });
    // With room the copy is written unread and the original removed.
    ASSERT_EQ(layer->SMSGetList(list), 0);
    ASSERT_EQ(list.size(), 1u);
    firmware([&](stick::Firmware& fw) {
        ASSERT_EQ(sms(fw).sim.used(), 1);
        // The message has moved from place 1 to 2, which shows the order: the copy is written
        // while the original still holds its place, and only then is the original deleted. The
        // other way round, a failed write would lose the message.
        EXPECT_EQ(sms(fw).sim.slots.begin()->first, 2);
        EXPECT_EQ(sms(fw).sim.slots.begin()->second.status, 0);
    });
    // Marking read needs no rewrite; marking unread again does.
    ASSERT_EQ(layer->SMSModifyTag(list.front().nRef, 0), 0);
    // Still in place 2, so marking it read changed the status where it was.
    firmware([&](stick::Firmware& fw) { EXPECT_EQ(sms(fw).sim.slots.at(2).status, 1); });
    ASSERT_EQ(layer->SMSModifyTag(list.front().nRef, 1), 0);
    firmware([&](stick::Firmware& fw) {
        ASSERT_EQ(sms(fw).sim.used(), 1);
        // Taken from begin() rather than by number, since the rewrite may have moved the message
        // to another place.
        EXPECT_EQ(sms(fw).sim.slots.begin()->second.status, 0);
    });
}

TEST_F(SmsEndToEnd, UndecodableStoredMessageDoesNotHideTheOthers)
{
    firmware([&](stick::Firmware& fw) {
        // The text ends in characters that are not hexadecimal, so its length is given by hand
        // instead of being worked out from the text.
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
    // The data message makes the layer return 1 and is not passed on, but it is still removed from
    // the stick, as the count below shows.
    EXPECT_EQ(receive(item, type), 1);

    ASSERT_GT(deliver(kNew), 0);
    ASSERT_EQ(receive(item, type), 0);
    EXPECT_EQ(type, 3);
    // The new message takes over the reference of the one it replaces, so a caller can update its
    // entry in place. Type 3 marks this case.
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
    // 150 Cyrillic letters force two bytes per character. With 67 characters in a full part, they
    // split into 67 + 67 + 16.
    send.content.assign(150, static_cast<wchar_t>(0x0416));
    ASSERT_EQ(layer->SMSSend(send), 0);
    std::vector<std::string> sent;
    firmware([&](stick::Firmware& fw) { sent = sms(fw).sentTpdus; });
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The first byte holds the flags: bit 5 asks for a status report, and 0x40 says that a
        // header precedes the text, which joined parts need in order to be put together.
        int first = std::stoi(sent[i].substr(0, 2), nullptr, 16);
        EXPECT_EQ((first >> 5) & 1, i == 2 ? 1 : 0) << "status report on the last part only";
        EXPECT_EQ(first & 0x40, 0x40);
        // DCS 08 after 0B 91 94 71 10 32 54 F5 and PID.
        EXPECT_EQ(sent[i].substr(18, 4), "0008");
    }
    // The length byte counts the 6 header bytes and the text: 6 + 134 = 140 is 8C, and 6 + 32 = 38
    // is 26 in the last part.
    EXPECT_EQ(sent[0].substr(22, 2), "8C"); // 6 + 2 x 67
    EXPECT_EQ(sent[2].substr(22, 2), "26"); // 6 + 2 x 16

    // One report is pending for three parts, because only the last part asked for one.
    firmware([&](stick::Firmware& fw) { EXPECT_EQ(sms(fw).deliverPendingReports(), 1); });
    TSmsListItem report;
    int type = 99;
    ASSERT_EQ(receive(report, type), 0);
    // Still the value set above: a status report does not set the arrival type, so callers must
    // look at nType.
    EXPECT_EQ(type, 99);
    EXPECT_EQ(report.nType, 2);
    EXPECT_EQ(report.nStatusReportStatus, 0);
    EXPECT_STREQ(report.szAddress, "+4917012345");
    // The report is deleted from its store once the layer has read it.
    firmware([&](stick::Firmware& fw) { EXPECT_EQ(sms(fw).sr.used(), 0); });

    // A refused part is retried once; the message goes out.
    firmware([&](stick::Firmware& fw) {
        sms(fw).sentTpdus.clear();
        sms(fw).sendErrors.push_back(500);
    });
    send.content = L"short";
    ASSERT_EQ(layer->SMSSend(send), 0);
    // The first attempt is refused with error 500, so the one entry here is from the second
    // attempt, and the message did not go out twice.
    firmware([&](stick::Firmware& fw) { EXPECT_EQ(sms(fw).sentTpdus.size(), 1u); });
}

TEST_F(SmsEndToEnd, ServiceCentreAndStorageState)
{
    TSmsAddress sc = "+4917111";
    ASSERT_EQ(layer->SMSSetServiceCentre(sc), 0);
    // Starts empty, so the address compared below must have been read back by the call.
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
    // Reports are taken oldest first, so the message itself comes before its status report.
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
        // The one message in the SIM is still the earlier one to the own number; the second send
        // stored nothing here and only left its report pending.
        EXPECT_EQ(sms(fw).sim.used(), 1);
        EXPECT_EQ(sms(fw).pendingReports.size(), 1u);
    });
}

namespace {

// kUnread (an ordinary message, not of a replace type) with its time stamp
// set to n seconds past 09:00: distinct messages of one text.
std::string numbered(int n)
{
    // Time stamps store the digits of each pair in reverse order, so 15 becomes "51". Only two
    // digits fit, which limits v to 99.
    auto swapped = [](int v) { return std::string{static_cast<char>('0' + v % 10), static_cast<char>('0' + v / 10)}; };
    std::string pdu = kUnread;
    const std::string stamp = "42502090030040";
    // For n = 75 the minute is 1 and the second 15, giving "42502090" + "10" + "51" + "40". The
    // new stamp is as long as the old one, so the length worked out from kUnread holds for these
    // PDUs too.
    pdu.replace(pdu.find(stamp), stamp.size(), "42502090" + swapped(n / 60) + swapped(n % 60) + "40");
    return pdu;
}

} // namespace

TEST_F(SmsEndToEnd, ReportsInsideACompactListHideNoMessage)
{
    firmware([&](stick::Firmware& fw) {
        fw.setCompactFraming(true);
        for (int i = 0; i < 10; ++i)
            sms(fw).store("SM", numbered(i), stick::TpduLengthOf(kUnread), 1);
        // A thousand reports between the list's twenty lines, framed both ways.
        for (int i = 0; i < 1000; ++i) {
            std::string report = i % 2 ? "+CMTI: \"ME\"," + std::to_string(i) : "+CDSI: \"SR\"," + std::to_string(i);
            // Ten messages take two lines each, so i % 21 runs over the positions before, between
            // and after the twenty lines. The last argument switches the framing for every third
            // report.
            fw.unsolicitedInsideAnswerTo("+CMGL", report, i % 21, i % 3 == 0);
        }
    });
    std::list<TSmsListItem> list;
    ASSERT_EQ(layer->SMSGetList(list), 0);
    EXPECT_EQ(list.size(), 10u);
    std::set<std::wstring> texts;
    for (const auto& item : list)
        texts.insert(item.wstrContent);
    // A set keeps equal texts once, so one entry means that none of the ten messages was mixed up
    // with report text.
    EXPECT_EQ(texts, std::set<std::wstring>{L"keep me unread"});
    // A thousand reports fill the queue to its limit, and the count does not go beyond it.
    EXPECT_EQ(ComOperation::GetInstance()->unsolicitedReportCount(), ComOperation::kMaxQueuedReports);
}

TEST_F(SmsEndToEnd, StickPulledDuringTheKeepUnreadRewritesLosesNothing)
{
    // A hundred messages in the modem memory, every other one unread; the
    // stick goes while the rewrites run: at a copy, or between a copy and
    // the delete of the original.
    for (const char* cutAt : {"+CMGD", "+CMGW"}) {
        SCOPED_TRACE(cutAt);
        firmware([&](stick::Firmware& fw) {
            // Each round starts from a new set of messages. The capacity of 250 leaves room for
            // the copies, so only the cut can stop the rewrites.
            sms(fw).me.slots.clear();
            sms(fw).me.capacity = 250;
            for (int i = 0; i < 100; ++i)
                sms(fw).store("ME", numbered(i), stick::TpduLengthOf(kUnread), i % 2);
            // The first 20 commands of this kind are answered and the 21st is not, which stops the
            // work in the middle of the 50 rewrites.
            fw.setFault(cutAt, {stick::Fault::NoAnswer, 0, "", -1, 20});
        });
        auto sent = [this, cutAt] {
            return device->withFirmware([&](stick::Firmware& fw) {
                std::string needle = std::string("AT") + cutAt;
                // rfind with position 0 matches only at the start of the command, so this counts
                // the commands that begin with the needle.
                return std::count_if(fw.received().begin(), fw.received().end(),
                                     [&](const std::string& c) { return c.rfind(needle, 0) == 0; });
            });
        };
        // The log of received commands also holds those of the earlier round, so progress is
        // measured from this value.
        auto before = sent();
        auto listing = std::async(std::launch::async, [this] {
            std::list<TSmsListItem> list;
            int rc = layer->SMSGetList(list);
            return std::make_pair(rc, list.size());
        });
        // The deadline keeps a listing that never reaches the 21st command from hanging the test;
        // the assertion after the loop then reports it.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sent() < before + 21 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(sent(), before + 21);
        // The removal notice, then the port goes.
        ComOperation::GetInstance()->cancel();
        // The listing thread has to finish before the device is unplugged and the port opened
        // again below.
        auto [rc, size] = listing.get();
        EXPECT_NE(rc, 0) << "a cut-off list is no list";
        EXPECT_EQ(size, 0u);
        device->unplug();
        // The fault would still leave commands of this kind unanswered, so it is cleared before
        // the stick comes back.
        firmware([](stick::Firmware& fw) { fw.clearFaults(); });
        ASSERT_TRUE(device->plugIn());
        ASSERT_EQ(ComOperation::GetInstance()->openCom(device->portPath().c_str()), 0);

        std::list<TSmsListItem> list;
        // This listing has to repair what the cut left: at +CMGD a copy and its original both
        // exist, at +CMGW unread messages are already marked read but not yet copied.
        ASSERT_EQ(layer->SMSGetList(list), 0);
        EXPECT_EQ(list.size(), 100u) << "each message listed once";
        int unreadListed = 0;
        for (const auto& item : list)
            unreadListed += item.nTag == 0;
        EXPECT_EQ(unreadListed, 50);
        firmware([&](stick::Firmware& fw) {
            // numbered() makes each PDU different, so 100 distinct PDUs in 100 used places mean
            // that each message is there exactly once.
            std::set<std::string> pdus;
            int unread = 0;
            for (const auto& [index, m] : sms(fw).me.slots) {
                pdus.insert(m.pdu);
                unread += m.status == 0;
            }
            EXPECT_EQ(sms(fw).me.used(), 100);
            EXPECT_EQ(pdus.size(), 100u) << "nothing lost, no copy left twice";
            EXPECT_EQ(unread, 50) << "the unread ones unread again";
        });
    }
}

TEST_F(SmsEndToEnd, StickPulledWhileTheSecondMemoryIsListedKeepsTheFirstOnesUnread)
{
    // Listing the SIM marks its unread messages read; the stick goes while
    // the modem memory is listed, before any rewrite has started.
    firmware([&](stick::Firmware& fw) {
        // Messages 0 and 2 get status 0, so two of the four are unread. The modem's message is
        // read and has its own number, which keeps it distinct.
        for (int i = 0; i < 4; ++i)
            sms(fw).store("SM", numbered(i), stick::TpduLengthOf(kUnread), i % 2);
        sms(fw).store("ME", numbered(10), stick::TpduLengthOf(kUnread), 1);
        // One list command is answered, the SIM's, and the next one, for the modem memory, is not.
        fw.setFault("+CMGL", {stick::Fault::NoAnswer, 0, "", -1, 1});
    });
    auto lists = [this] {
        return device->withFirmware([](stick::Firmware& fw) {
            return std::count_if(fw.received().begin(), fw.received().end(),
                                 [](const std::string& c) { return c.rfind("AT+CMGL", 0) == 0; });
        });
    };
    auto before = lists();
    auto listing = std::async(std::launch::async, [this] {
        std::list<TSmsListItem> list;
        return layer->SMSGetList(list);
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for the second list command, at which point the SIM's messages have already been
    // marked read.
    while (lists() < before + 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(lists(), before + 2);
    ComOperation::GetInstance()->cancel();
    EXPECT_NE(listing.get(), 0) << "a cut-off list is no list";
    device->unplug();
    firmware([](stick::Firmware& fw) { fw.clearFaults(); });
    ASSERT_TRUE(device->plugIn());
    ASSERT_EQ(ComOperation::GetInstance()->openCom(device->portPath().c_str()), 0);

    std::list<TSmsListItem> list;
    ASSERT_EQ(layer->SMSGetList(list), 0);
    // Four from the SIM and one from the modem memory.
    EXPECT_EQ(list.size(), 5u);
    int unreadListed = 0;
    for (const auto& item : list)
        unreadListed += item.nTag == 0;
    EXPECT_EQ(unreadListed, 2);
    // Looks at the stick itself, because the list could show the right tags while the stored
    // status was still read.
    firmware([&](stick::Firmware& fw) {
        int unread = 0;
        for (const auto& [index, m] : sms(fw).sim.slots)
            unread += m.status == 0;
        EXPECT_EQ(unread, 2) << "the SIM's unread ones unread again";
    });
}
