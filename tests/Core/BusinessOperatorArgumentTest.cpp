// Texts typed by the user that cannot reach the modem as typed are refused
// before any command is sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BusinessOperator.h"
#include "MockAtSublayer.h"

TEST(BusinessOperatorArguments, LoneSurrogatesInConnectionTextsAreRefused)
{
    const QString lone = QString("web") + QChar(0xD83D); // the first half of an emoji only
    const QString pair = QString("web") + QChar(0xD83D) + QChar(0xDE00);
    struct Row {
        const char* name;
        const char* message;
        QVariant value;
    } rows[] = {
        {"ecm apn", MESSAGE_MANUAL_CONNCT_ECM, QVariant::fromValue(BLConnectDialinfo{"", "u", "p", lone, "", "", 1})},
        {"ecm user", MESSAGE_MANUAL_CONNCT_ECM, QVariant::fromValue(BLConnectDialinfo{"", lone, "p", "web", "", "", 1})},
        {"ecm password", MESSAGE_MANUAL_CONNCT_ECM,
         QVariant::fromValue(BLConnectDialinfo{"", "u", QChar(0xDC00) + QString("pw"), "web", "", "", 1})},
        {"pdp apn", MESSAGE_IPTYPE_SETTING, QVariant::fromValue(SysIPType{"1", "IP", lone, ""})},
        {"pdp type", MESSAGE_IPTYPE_SETTING, QVariant::fromValue(SysIPType{"1", QString("IP") + QChar(0xDBFF), "web", ""})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::testing::StrictMock<MockAtSublayer> at; // any call to the AT layer fails the test
        BusinessOperator bo(nullptr, &at, nullptr);
        QVariantMap answer;
        int code = -1;
        ASSERT_TRUE(bo.dispatch(row.message, {{kValueObjectKey, row.value}}, answer, code));
        EXPECT_EQ(code, 1);
    }

    // A whole pair is a character like any other and goes out as UTF-8.
    ::testing::StrictMock<MockAtSublayer> at;
    EXPECT_CALL(at, SystemSetPdpContext(::testing::StrEq("1"), ::testing::StrEq("IP"),
                                        ::testing::StrEq("web\xF0\x9F\x98\x80"), ::testing::_))
        .WillOnce(::testing::Return(0));
    BusinessOperator bo(nullptr, &at, nullptr);
    QVariantMap answer;
    int code = -1;
    ASSERT_TRUE(bo.dispatch(MESSAGE_IPTYPE_SETTING, {{kValueObjectKey, QVariant::fromValue(SysIPType{"1", "IP", pair, ""})}},
                            answer, code));
    EXPECT_EQ(code, 0);
}
