/*
 * Follows USSD requests from the layer to the simulated network and back. SendUssdCmd only hands
 * the request over; the network's text comes later as a +CUSD report line, which the fixture waits
 * for and UssdOnReceive turns into a status and a wide string. The tests cover single answers, a
 * menu dialogue with cancel, and the ways a modem may write the text.
 */
#include <gtest/gtest.h>

#include "LayerOnStickFixture.h"
#include "CharsetFeature.h"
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
    // Cyrillic letters and the rouble sign are not in the GSM default alphabet, so this answer
    // exercises the 16-bit decoding.
    ASSERT_EQ(layer->UssdOnReceive(line.c_str(), item), 0);
    EXPECT_EQ(item.text, L"\u0411\u0430\u043b\u0430\u043d\u0441: 100 \u20bd");
}

TEST_F(UssdEndToEnd, DialogueAndCancel)
{
    ASSERT_EQ(layer->SendUssdCmd(L"*101#"), 0);
    TUssdItem item;
    ASSERT_EQ(layer->UssdOnReceive(waitForReport(UNSOLICITED_REPORT_CUSD).c_str(), item), 0);
    // Status 1 means the network expects a reply, unlike the 0 of a finished answer; the session
    // stays open.
    EXPECT_EQ(item.status, 1);
    EXPECT_EQ(item.text, L"1 Balance\n2 Data packages\n0 Exit");

    // Within the open session this is the reply to the menu, not a new service code.
    ASSERT_EQ(layer->SendUssdCmd(L"2"), 0);
    ASSERT_EQ(layer->UssdOnReceive(waitForReport(UNSOLICITED_REPORT_CUSD).c_str(), item), 0);
    EXPECT_EQ(item.status, 1);
    EXPECT_TRUE(device->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::UssdFeature>().sessionOpen(); }));

    ASSERT_EQ(layer->SendUssdCancelCmd(), 0);
    EXPECT_FALSE(device->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::UssdFeature>().sessionOpen(); }));
    auto received = device->withFirmware([](stick::Firmware& fw) { return fw.received(); });
    EXPECT_EQ(received.back(), "AT+CUSD=2");
    const std::size_t count = device->withFirmware([](stick::Firmware& fw) { return fw.receivedCount(); });

    // The euro sign makes the layer refuse the string with 1, and the unchanged command count
    // shows that nothing reached the modem.
    EXPECT_EQ(layer->SendUssdCmd(L"*100#\u20ac"), 1);
    EXPECT_EQ(device->withFirmware([](stick::Firmware& fw) { return fw.receivedCount(); }), count);
}

TEST_F(UssdEndToEnd, NetworkStringInTheCharacterSetOrAsHex)
{
    // Each row pairs the modem's character set with the form of the text, plain or hex. The dollar
    // sign tells the sets apart: it is 0x24 in ASCII but 0x02 in the GSM alphabet, where @ is
    // 0x00.
    struct Row {
        const char* charset;
        bool inCharacterSet;
        std::u16string sent;
        std::wstring read;
    } rows[] = {
        {"IRA", true, u"Thank you.", L"Thank you."},
        {"IRA", false, u"Thank you.", L"Thank you."},
        {"GSM", true, u"Pay $5 now", L"Pay $5 now"},
        {"GSM", false, u"Pay $5 @ shop", L"Pay $5 @ shop"},
        {"UCS2", true, u"Thank you.", L"Thank you."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.charset) + (row.inCharacterSet ? " text" : " hex"));
        firmware([&](stick::Firmware& fw) {
            fw.feature<stick::CharsetFeature>().charset = row.charset;
            auto& ussd = fw.feature<stick::UssdFeature>();
            ussd.answersInCharacterSet = row.inCharacterSet;
            // The network speaks first here, so the report has to be read without a request before
            // it.
            ussd.networkInitiated({0, row.sent, 15, ""});
        });
        std::string line = waitForReport(UNSOLICITED_REPORT_CUSD);
        ASSERT_FALSE(line.empty());
        TUssdItem item;
        ASSERT_EQ(layer->UssdOnReceive(line.c_str(), item), 0);
        EXPECT_EQ(item.text, row.read) << line;
    }
}
