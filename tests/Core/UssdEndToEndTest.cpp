#include <gtest/gtest.h>

#include "LayerOnStickFixture.h"
#include "UssdFeature.h"

namespace {

using UssdEndToEnd = LayerOnStickFixture;

} // namespace

TEST_F(UssdEndToEnd, AnswerArrivesAsAReportAndIsDecoded)
{
    int on = 1;
    ASSERT_EQ(layer->SetUssdState(on), 0);
    ASSERT_EQ(layer->SendUssdCmd(L"*100#"), 0);
    std::string line = waitForReport(UNSOLICITED_REPORT_CUSD);
    ASSERT_FALSE(line.empty());
    TUssdItem item;
    ASSERT_EQ(layer->UssdOnReceive(line.c_str(), item), 0);
    EXPECT_EQ(item.status, 0);
    EXPECT_EQ(item.text, L"Balance: 12.34 EUR. Valid until 31.12.");

    ASSERT_EQ(layer->SendUssdCmd(L"*102#"), 0);
    line = waitForReport(UNSOLICITED_REPORT_CUSD);
    ASSERT_EQ(layer->UssdOnReceive(line.c_str(), item), 0);
    EXPECT_EQ(item.text, L"\u0411\u0430\u043b\u0430\u043d\u0441: 100 \u20bd");
}

TEST_F(UssdEndToEnd, DialogueAndCancel)
{
    ASSERT_EQ(layer->SendUssdCmd(L"*101#"), 0);
    TUssdItem item;
    ASSERT_EQ(layer->UssdOnReceive(waitForReport(UNSOLICITED_REPORT_CUSD).c_str(), item), 0);
    EXPECT_EQ(item.status, 1);
    EXPECT_EQ(item.text, L"1 Balance\n2 Data packages\n0 Exit");

    ASSERT_EQ(layer->SendUssdCmd(L"2"), 0);
    ASSERT_EQ(layer->UssdOnReceive(waitForReport(UNSOLICITED_REPORT_CUSD).c_str(), item), 0);
    EXPECT_EQ(item.status, 1);
    EXPECT_TRUE(device->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::UssdFeature>().sessionOpen(); }));

    ASSERT_EQ(layer->SendUssdCancelCmd(), 0);
    EXPECT_FALSE(device->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::UssdFeature>().sessionOpen(); }));
    auto received = device->withFirmware([](stick::Firmware& fw) { return fw.received(); });
    EXPECT_EQ(received.back(), "AT+CUSD=2");

    EXPECT_EQ(layer->SendUssdCmd(L"*100#\u20ac"), 1);
    EXPECT_EQ(device->withFirmware([](stick::Firmware& fw) { return fw.received().size(); }), received.size());
}
