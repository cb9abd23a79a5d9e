// The business operator on the real AT layer and the simulated stick: the
// records come through whole.
#include <gtest/gtest.h>

// Before any Qt header: the stick's SMS model has a member named like a Qt keyword.
#include "SmsFeature.h"

#include "BLParameters.h"
#include "BusinessOperator.h"
#include "LayerOnStickFixture.h"
#include "NetworkFeature.h"
#include "NetworkOperator.h"
#include "SystemFeature.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// Two messages for the simulated SIM store; SmsList expects their texts and senders back.
const std::string kUnread = "07919471000000F0040A9194715055550000425020900300400EEB72190E6A974175B7BC1C2603";
const std::string kNew = "07919471000000F0040A9194719099994100425010110000400BEEF21D240EB3C3EE7119";

// The operator is built after the base SetUp, which provides the layer, and is released before the
// base TearDown takes the layer down. It keeps a pointer to network, so that member is declared
// first and outlives it.
class BusinessOnStick : public LayerOnStickFixture {
protected:
    void SetUp() override
    {
        LayerOnStickFixture::SetUp();
        // The connection state is a global that outlives the fixture; resetting it here and in
        // TearDown keeps one test's state out of the next.
        g_connectState = 0;
        business = std::make_unique<BusinessOperator>(ComOperation::GetInstance(), layer, &network);
    }
    void TearDown() override
    {
        business.reset();
        g_connectState = 0;
        LayerOnStickFixture::TearDown();
    }
    // Returns the message's result code, or -1 when the operator set none, so that an untouched
    // code is not taken for success. The answer is not cleared here: a caller that reuses a
    // dictionary has to do it, or an earlier value could satisfy its checks.
    int send(const char* message, const QVariantMap& request, QVariantMap& answer)
    {
        int result = -1;
        EXPECT_TRUE(business->dispatch(message, request, answer, result));
        return result;
    }
    // A missing value or one of another class gives a default-constructed T, so the mistake shows
    // up as wrong fields in the checks that follow.
    template <class T> static T value(const QVariantMap& answer)
    {
        return WorkNotification::GetValueObject(answer).value<T>();
    }

    NetworkOperator network{QString()};
    std::unique_ptr<BusinessOperator> business;
};

} // namespace

TEST_F(BusinessOnStick, EquipmentInformation)
{
    stick::SystemFeature::Identity id;
    // Copies the identity out of the simulated stick, so the checks compare with what the stick
    // really holds and not with repeated literals.
    firmware([&](stick::Firmware& fw) { id = fw.feature<stick::SystemFeature>().identity; });
    QVariantMap answer;
    ASSERT_EQ(send(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, {}, answer), 0);
    const auto info = value<BLEquipmentInfo>(answer);
    EXPECT_EQ(info.strManufacturer.toStdString(), id.manufacturer);
    EXPECT_EQ(info.strModel.toStdString(), id.model);
    EXPECT_EQ(info.strRevision.toStdString(), id.revision);
    EXPECT_EQ(info.strSerialNumber.toStdString(), id.serialNumber);
    EXPECT_EQ(info.strImsi.toStdString(), id.imsi);
    EXPECT_EQ(info.strMsisdn.toStdString(), id.msisdn);
    EXPECT_EQ(info.strHardwareVersion.toStdString(), id.hardwareVersion);
    EXPECT_EQ(info.strQCN.toStdString(), id.qcnVersion);
    EXPECT_EQ(info.strComReference.toStdString(), id.curef);
    EXPECT_TRUE(info.strSN.isNull());
}

TEST_F(BusinessOnStick, NetworkInformationAndDiagnostics)
{
    QVariantMap answer;
    // The network side is initialised first; the numeric operator format expected below depends on
    // the state the stick is in by then.
    ASSERT_EQ(send(MESSAGE_NETWORK_INIT, {}, answer), 0);
    ASSERT_EQ(send(MESSAGE_NETWORK_GET_INFO, {}, answer), 0);
    const auto info = value<BLNetworkInfo>(answer);
    EXPECT_EQ(info.strOperator, "26201");
    EXPECT_EQ(info.nFormat, 2);
    EXPECT_EQ(info.nBearer, 7);
    EXPECT_EQ(info.nRssi, 4);
    EXPECT_EQ(info.nRoamState, 0);
    EXPECT_EQ(info.nGprsState, 3);
    EXPECT_EQ(info.strSpName, "Alpha");
    EXPECT_EQ(info.nDisplayMask, 1);

    QVariantMap diag;
    ASSERT_EQ(send(MESSAGE_SYSTEM_GET_DIAG_INFO, {}, diag), 0);
    const auto d = value<BLDiagInfo>(diag);
    EXPECT_EQ(d.strModel, "ND-3G200");
    EXPECT_EQ(d.strOperator, "26201");
    EXPECT_EQ(d.nPinState, 1);
    EXPECT_EQ(d.nNormalRegState, 3);
}

TEST_F(BusinessOnStick, SmsList)
{
    QVariantMap answer;
    ASSERT_EQ(send(MESSAGE_SMS_INIT, {}, answer), 0);
    ASSERT_EQ(send(MESSAGE_SMS_GET_LIST, {}, answer), 0);
    // The same dictionary went through the initialisation too, so this shows that neither message
    // stored a value.
    EXPECT_FALSE(answer.contains(WORK_KEY_VALUE_OBJECT)) << "an empty store has no list";

    firmware([&](stick::Firmware& fw) {
        auto& sms = fw.feature<stick::SmsFeature>();
        // The two messages are stored with 0 and 1 as the last argument, matching the nTag values
        // expected below.
        sms.store("SM", kUnread, stick::TpduLengthOf(kUnread), 0);
        sms.store("SM", kNew, stick::TpduLengthOf(kNew), 1);
    });
    ASSERT_EQ(send(MESSAGE_SMS_GET_LIST, {}, answer), 0);
    const QVariantList list = WorkNotification::GetValueObject(answer).toList();
    ASSERT_EQ(list.size(), 2);
    // Keyed by text, so the test does not depend on the order in which the messages are listed.
    QMap<QString, BLSmsListItem> byText;
    for (const QVariant& item : list) {
        const auto sms = item.value<BLSmsListItem>();
        byText.insert(sms.strContent, sms);
        EXPECT_EQ(sms.nStoreIn, 1);
        EXPECT_EQ(sms.nType, 0);
        EXPECT_TRUE(sms.dateTime.isValid());
    }
    // Checked before the map is indexed, because operator[] on a missing key would insert a
    // default item.
    ASSERT_TRUE(byText.contains("new balance"));
    ASSERT_TRUE(byText.contains("keep me unread"));
    EXPECT_EQ(byText["new balance"].strAddress, "+4917099999");
    EXPECT_EQ(byText["new balance"].nTag, 1);
    EXPECT_EQ(byText["keep me unread"].strAddress, "+4917055555");
    EXPECT_EQ(byText["keep me unread"].nTag, 0);

    // The storage state follows.
    QVariantMap state;
    ASSERT_EQ(send(MESSAGE_SMS_GET_STORAGE_STATE, {}, state), 0);
    EXPECT_EQ(value<BLSmsStorageState>(state).nSimUsed, 2);
}

TEST_F(BusinessOnStick, ConnectAndStatus)
{
    // Takes away the simulated delay, so the test need not wait for the link to come up.
    firmware([](stick::Firmware& fw) { fw.feature<stick::SystemFeature>().linkUpDelayMs = 0; });
    QVariantMap answer;
    ASSERT_EQ(send(MESSAGE_CONNECT_STATUS, {}, answer), 0);
    EXPECT_EQ(WorkNotification::GetValueObject(answer), QVariant(0));

    const BLConnectDialinfo dial{"*99#", "bob", "pw", "web.example", {}, {}, 2};
    answer.clear();
    ASSERT_EQ(send(MESSAGE_MANUAL_CONNCT_ECM, {{WORK_KEY_VALUE_OBJECT, QVariant::fromValue(dial)}}, answer), 0);
    std::vector<stick::SystemFeature::ConnectRequest> connects;
    // The requests are copied out so that the ASSERT below can end the test; inside the lambda it
    // would only leave the lambda.
    firmware([&](stick::Firmware& fw) { connects = fw.feature<stick::SystemFeature>().connects; });
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].apn, "web.example");
    EXPECT_EQ(connects[0].user, "bob");
    EXPECT_EQ(connects[0].password, "pw");
    EXPECT_EQ(connects[0].auth, 2);

    // Sets the shared state by hand to 2 for the status and statistics questions. The answer is
    // cleared before each one, so a value found in it comes from that message.
    g_connectState = 2;
    answer.clear();
    ASSERT_EQ(send(MESSAGE_CONNECT_STATUS, {}, answer), 0);
    EXPECT_EQ(WorkNotification::GetValueObject(answer), QVariant(2));
    answer.clear();
    ASSERT_EQ(send(MESSAGE_CONNECT_GET_STATISTICS, {}, answer), 0);
    EXPECT_TRUE(WorkNotification::GetValueObject(answer).canConvert<BLConnectStatistics>());

    answer.clear();
    ASSERT_EQ(send(MESSAGE_MANUAL_DISCONNCT_ECM, {}, answer), 0);
    ASSERT_EQ(send(MESSAGE_CONNECT_STATUS, {}, answer), 0);
    EXPECT_EQ(WorkNotification::GetValueObject(answer), QVariant(0));

    // A refused text never reaches the stick.
    const BLConnectDialinfo bad{"", "bob", "pw\"\r\nAT+CFUN=0", "web", {}, {}, 2};
    // The quote would close the quoted password and the line break would start a second command,
    // AT+CFUN=0. The count of 1 below is the accepted connection from before.
    EXPECT_EQ(send(MESSAGE_MANUAL_CONNCT_ECM, {{WORK_KEY_VALUE_OBJECT, QVariant::fromValue(bad)}}, answer), 1);
    firmware([&](stick::Firmware& fw) { EXPECT_EQ(fw.feature<stick::SystemFeature>().connects.size(), 1u); });
}
