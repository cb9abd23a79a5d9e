// The business operator over the real AT layer and the simulated stick: the
// records come through whole, also after crossing the thread bridge's coding.
#include <gtest/gtest.h>

// The firmware's headers come before Qt's, whose "slots" keyword macro
// would rewrite a firmware member of that name.
#include "SmsFeature.h"
#include "LayerOnStickFixture.h"
#include "SystemFeature.h"

#include <QDataStream>
#include <QIODevice>

#include "BusinessOperator.h"
#include "CAtSublayer.h"
#include "NetworkOperator.h"

namespace {

const std::string kOld = "07919471000000F0040A9194719099994100425010010000400B6F3619240EB3C3EE7119";
const std::string kUnread = "07919471000000F0040A9194715055550000425020900300400EEB72190E6A974175B7BC1C2603";

class BusinessOperatorEndToEnd : public LayerOnStickFixture {
protected:
    void SetUp() override
    {
        LayerOnStickFixture::SetUp();
        op = std::make_unique<BusinessOperator>(ComOperation::GetInstance(), layer, &network);
        op->setSleeper([](std::chrono::milliseconds) {});
    }
    void TearDown() override
    {
        op.reset();
        LayerOnStickFixture::TearDown();
    }
    // Sends the message and returns the answer's value as the main thread
    // would see it: coded and decoded.
    QVariant Send(const char* message, int expectedCode, const QVariantMap& request = {})
    {
        QVariantMap answer;
        int code = -1;
        EXPECT_TRUE(op->dispatch(message, request, answer, code));
        EXPECT_EQ(code, expectedCode) << message;
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << answer;
        }
        QDataStream in(bytes);
        QVariantMap back;
        in >> back;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        return back.value(kValueObjectKey);
    }

    NetworkOperator network{QString()};
    std::unique_ptr<BusinessOperator> op;
};

} // namespace

TEST_F(BusinessOperatorEndToEnd, EquipmentInformation)
{
    const auto info = Send(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, 0).value<BLEquipmentInfo>();
    EXPECT_EQ(info.strManufacturer, "Netdeck Devices");
    EXPECT_EQ(info.strModel, "ND-3G200");
    EXPECT_EQ(info.strRevision, "ND200_V1.2.07");
    EXPECT_EQ(info.strSerialNumber, "352099001761481");
    EXPECT_EQ(info.strImsi, "262019876543210");
    EXPECT_EQ(info.strMsisdn, "+491701234567");
    EXPECT_FALSE(info.strHardwareVersion.isEmpty());
    EXPECT_FALSE(info.strQCN.isEmpty());
    EXPECT_EQ(info.strComReference, "ND200-2AEUDE1");
    EXPECT_TRUE(info.strSN.isNull());

    const auto diag = Send(MESSAGE_SYSTEM_GET_DIAG_INFO, 0).value<BLDiagInfo>();
    EXPECT_EQ(diag.strImsi, "262019876543210");
    EXPECT_EQ(diag.nPinState, 1);
    EXPECT_EQ(diag.strOperator, "26201"); // the numeric format the initialisation chose
}

TEST_F(BusinessOperatorEndToEnd, NetworkInformation)
{
    ASSERT_EQ(layer->NetworkInit(), 0);
    const auto info = Send(MESSAGE_NETWORK_GET_INFO, 0).value<BLNetworkInfo>();
    EXPECT_EQ(info.nFormat, 2);
    EXPECT_EQ(info.strOperator, "26201");
    EXPECT_EQ(info.nAcT, 7);
    EXPECT_EQ(info.strSpName, "Alpha");
    EXPECT_GE(info.nRssi, 0);
    EXPECT_LE(info.nRssi, 5);

    const auto list = Send(MESSAGE_NETWORK_GET_LIST, 0).value<QList<BLNetworkListItem>>();
    ASSERT_GE(list.size(), 3);
    EXPECT_EQ(list[0].strLongAlpha, "Alpha Mobil");
    EXPECT_EQ(list[0].strNumericAlpha, "26201");
    EXPECT_EQ(list[0].mode, 0);
    EXPECT_EQ(list[1].strShortAlpha, "BETA");
}

TEST_F(BusinessOperatorEndToEnd, SmsList)
{
    EXPECT_FALSE(Send(MESSAGE_SMS_INIT, 0).isValid());
    EXPECT_FALSE(Send(MESSAGE_SMS_GET_LIST, 0).isValid()); // empty store: no list
    device->withFirmware([](stick::Firmware& fw) {
        auto& sms = fw.feature<stick::SmsFeature>();
        sms.store("SM", kOld, stick::TpduLengthOf(kOld), 1);
        sms.store("SM", kUnread, stick::TpduLengthOf(kUnread), 1);
        return 0;
    });
    const auto list = Send(MESSAGE_SMS_GET_LIST, 0).value<QList<BLSmsListItem>>();
    ASSERT_EQ(list.size(), 2);
    for (const BLSmsListItem& item : list) {
        EXPECT_EQ(item.nStoreIn, 1);
        EXPECT_TRUE(item.strAddress.startsWith("+49")) << qPrintable(item.strAddress);
        EXPECT_TRUE(item.dateTime.isValid());
        EXPECT_FALSE(item.strContent.isEmpty());
        EXPECT_EQ(item.nClass, 0);
    }
    EXPECT_NE(list[0].nRef, list[1].nRef);
    EXPECT_NE(list[0].strAddress, list[1].strAddress);
    EXPECT_NE(list[0].strContent, list[1].strContent);
}

// Texts beyond the basic plane go out as their two UTF-16 units and are
// counted as two: the same text comes back when the parts are listed.
TEST_F(BusinessOperatorEndToEnd, TextsBeyondTheBasicPlaneSurviveSendAndList)
{
    EXPECT_FALSE(Send(MESSAGE_SMS_INIT, 0).isValid());
    const QString single = QString::fromUtf8("Hi 😀");
    const QString twoParts = QString(69, QChar(0x0416)) + QString::fromUtf8("😀");
    for (const QString& text : {single, twoParts}) {
        QVariantMap request{{kValueObjectKey, QVariant::fromValue(BLSmsSendItem{"+4912345", text})}};
        EXPECT_FALSE(Send(MESSAGE_SMS_SEND, 0, request).isValid());
    }
    std::vector<std::string> sent;
    device->withFirmware([&](stick::Firmware& fw) {
        sent = fw.feature<stick::SmsFeature>().sentTpdus;
        return 0;
    });
    // One part of 5 units, then 67 + 4 units (70 counted as units would fit one).
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[0].ends_with("0A004800690020D83DDE00")) << sent[0];
    // The second part: TP-UDL 14, the concatenation header (2 of 2), two letters and the pair.
    ASSERT_GE(sent[2].size(), 30u);
    EXPECT_EQ(sent[2].substr(sent[2].size() - 30, 8), "0E050003") << sent[2];
    EXPECT_TRUE(sent[2].ends_with("020204160416D83DDE00")) << sent[2];

    device->withFirmware([&](stick::Firmware& fw) {
        auto& sms = fw.feature<stick::SmsFeature>();
        for (const std::string& tpdu : sent)
            sms.store("SM", "00" + tpdu, stick::TpduLengthOf("00" + tpdu), 3);
        return 0;
    });
    const auto list = Send(MESSAGE_SMS_GET_LIST, 0).value<QList<BLSmsListItem>>();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].strContent, single);
    EXPECT_EQ(list[1].strContent, twoParts);
    EXPECT_EQ(list[1].strAddress, "+4912345");
}

// An alphanumeric sender with letters of the GSM alphabet beyond ASCII is
// shown as its letters, whole.
TEST_F(BusinessOperatorEndToEnd, AlphanumericSenderKeepsItsLetters)
{
    // Sender "äöüÄÖÜäöüÄÖ" (11 septets), text "Hallo".
    const std::string pdu = "000414D07BBE7FCBF5EEF9FE2D1700002130112233442905C8309BFD06";
    device->withFirmware([&](stick::Firmware& fw) {
        fw.feature<stick::SmsFeature>().store("SM", pdu, stick::TpduLengthOf(pdu), 1);
        return 0;
    });
    const auto list = Send(MESSAGE_SMS_GET_LIST, 0).value<QList<BLSmsListItem>>();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].strAddress, QString::fromUtf8("äöüÄÖÜäöüÄÖ"));
    EXPECT_EQ(list[0].strContent, "Hallo");
}

TEST_F(BusinessOperatorEndToEnd, ConnectAndStatus)
{
    firmware([](stick::Firmware& fw) { fw.feature<stick::SystemFeature>().linkUpDelayMs = 0; });
    EXPECT_EQ(Send(MESSAGE_CONNECT_STATUS, 0).toInt(), 0);
    Send(MESSAGE_MANUAL_CONNCT_ECM, 0, {{kValueObjectKey, QVariant::fromValue(BLConnectDialinfo{"", "bob", "pw", "web", "", "", 2})}});
    firmware([](stick::Firmware& fw) {
        auto& system = fw.feature<stick::SystemFeature>();
        ASSERT_EQ(system.connects.size(), 1u);
        EXPECT_EQ(system.connects[0].apn, "web");
        EXPECT_EQ(system.connects[0].user, "bob");
        EXPECT_EQ(system.connects[0].password, "pw");
        EXPECT_EQ(system.connects[0].auth, 2);
    });
    EXPECT_EQ(Send(MESSAGE_CONNECT_STATUS, 0).toInt(), 2);
    EXPECT_FALSE(Send(MESSAGE_MANUAL_DISCONNCT_ECM, 0).isValid());
    EXPECT_EQ(Send(MESSAGE_CONNECT_STATUS, 0).toInt(), 0);

    // A password that would end the command is refused before it is sent.
    Send(MESSAGE_MANUAL_CONNCT_ECM, 1,
         {{kValueObjectKey, QVariant::fromValue(BLConnectDialinfo{"", "bob", "pw\"\r\nAT+CFUN=0", "web", "", "", 2})}});
    firmware([](stick::Firmware& fw) { EXPECT_EQ(fw.feature<stick::SystemFeature>().connects.size(), 1u); });
}
