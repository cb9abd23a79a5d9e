#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QVariant>

#include <cstring>
#include <functional>
#include <vector>

#include "BLParameters.h"
#include "BusinessOperator.h"
#include "MockAtSublayer.h"
#include "NetworkOperator.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::Invoke;
using ::testing::IsNull;
using ::testing::Return;
using ::testing::SetArgReferee;
using ::testing::StrEq;
using ::testing::StrictMock;

namespace {

template <class T> QVariantMap Req(const T& value)
{
    return {{WORK_KEY_VALUE_OBJECT, QVariant::fromValue(value)}};
}
QVariantMap Req(const char* text)
{
    return {{WORK_KEY_VALUE_OBJECT, QString::fromUtf8(text)}};
}

QVariant Value(const QVariantMap& answer) { return WorkNotification::GetValueObject(answer); }

template <std::size_t N> void Fill(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

struct Row {
    const char* name;
    const char* message;
    QVariantMap request;
    std::function<void(MockAtSublayer&)> expect; // the AT calls, in order
    int code;
    std::function<void(const QVariantMap&)> check; // the answer; null: none expected
};

class BusinessOperatorMock : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
    }
    void TearDown() override
    {
        g_connectState = 0;
    }
    void run(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            StrictMock<MockAtSublayer> at;
            NetworkOperator network{QString()};
            BusinessOperator business(nullptr, &at, &network);
            business.setSleepFunction([](int) {});
            {
                InSequence order;
                if (row.expect)
                    row.expect(at);
            }
            QVariantMap answer;
            int result = -100;
            ASSERT_TRUE(business.dispatch(row.message, row.request, answer, result));
            EXPECT_EQ(result, row.code);
            if (row.check)
                row.check(answer);
            else
                EXPECT_FALSE(answer.contains(WORK_KEY_VALUE_OBJECT)) << Value(answer).toString().toStdString();
            ::testing::Mock::VerifyAndClearExpectations(&at);
        }
    }
};

} // namespace

TEST_F(BusinessOperatorMock, MissingOrWrongParameterGivesThreeWithoutAnAtCall)
{
    const char* needing[] = {
        MESSAGE_CONNECT_DIALUP,      MESSAGE_SMS_SEND,        MESSAGE_NETWORK_SET,          NETWORK_SET_BAND,
        NETWORK_SET_MODE,            MESSAGE_PB_ADD_ITEM,     MESSAGE_PB_DELETE_ITEM,       MESSAGE_PB_UPDATE_ITEM,
        MESSAGE_PIN_CHANGE,          MESSAGE_PIN_ENABLE,      MESSAGE_PIN_GET_INFO,         MESSAGE_PIN_VERIFY,
        MESSAGE_PIN_VERIFY_PUK,      MESSAGE_SMS_DELETE,      MESSAGE_SMS_SET_PREFERRED_STORAGE,
        MESSAGE_SMS_SET_SC,          MESSAGE_SMS_SET_VALID_PERIOD, MESSAGE_USSD_SENDCMD,    MESSAGE_IPTYPE_SETTING,
        MESSAGE_MANUAL_CONNCT_ECM,   MESSAGE_SET_ECM_AUTO_CONNECT,
    };
    // A parameter object of the wrong class counts as missing (the string
    // messages get a phonebook record, the others a string).
    std::vector<Row> rows;
    for (const char* message : needing) {
        rows.push_back({message, message, QVariantMap(), nullptr, 3, nullptr});
        const bool wantsText = message == std::string(MESSAGE_PIN_VERIFY) || message == std::string(MESSAGE_SMS_SET_SC);
        const bool wantsNumber = message == std::string(NETWORK_SET_BAND) || message == std::string(NETWORK_SET_MODE) ||
                                 message == std::string(MESSAGE_PIN_GET_INFO) ||
                                 message == std::string(MESSAGE_SMS_DELETE) ||
                                 message == std::string(MESSAGE_SMS_SET_PREFERRED_STORAGE);
        rows.push_back({message, message, wantsText ? Req(BLPbItem{}) : wantsNumber ? Req("x") : Req("1234"), nullptr,
                        3, nullptr});
    }
    // "PIN_CHANGE" answers the state it reads even when refused.
    for (Row& row : rows) {
        if (row.message == std::string(MESSAGE_PIN_CHANGE))
            row.check = [](const QVariantMap& a) { EXPECT_FALSE(a.contains(WORK_KEY_VALUE_OBJECT)); };
    }
    rows.push_back({"USSD state without a number", MESSAGE_USSD_SETSTATE, QVariantMap(), nullptr, 0, nullptr});
    rows.push_back({"filter without a parameter", MESSAGE_CONFIG_FILTER_SMS, QVariantMap(), nullptr, 0, nullptr});
    rows.push_back({"status report without a value", MESSAGE_SMS_SET_STATUS_REPORT, QVariantMap(),
                    [](MockAtSublayer& at) { EXPECT_CALL(at, SMSEnableStatusReport(0)).WillOnce(Return(0)); }, 0,
                    nullptr});
    rows.push_back({"unread flag without a reference", MESSAGE_SMS_SET_UNREAD_STATUS,
                    QVariantMap{{WORK_KEY_UNREAD_TAG, "TRUE"}}, nullptr, 3, nullptr});
    run(rows);
}

TEST_F(BusinessOperatorMock, ResultsStoredEvenOnFailure)
{
    run({
        {"connect status read", MESSAGE_CONNECT_STATUS, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemGetConnectStatus(_)).WillOnce(DoAll(SetArgReferee<0>(2), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(2)); }},
        {"connect status timed out", MESSAGE_CONNECT_STATUS, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SystemGetConnectStatus(_)).WillOnce(Return(2)); }, 2,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(-1)); }},
        {"PIN change refused by the SIM", MESSAGE_PIN_CHANGE, Req(BLPINChangeInfo{"1234", "5678"}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PINChange(StrEq("1234"), StrEq("5678"))).WillOnce(Return(14));
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(2), Return(0)));
         },
         14, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(2)); }},
        {"PIN change, state unreadable", MESSAGE_PIN_CHANGE, Req(BLPINChangeInfo{"1234", "5678"}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PINChange(_, _)).WillOnce(Return(0));
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(Return(2));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(1)); }},
        {"PIN change with a line break in the code", MESSAGE_PIN_CHANGE, Req(BLPINChangeInfo{"12\r34", "5678"}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
         },
         1, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(1)); }},
        {"PDP context unreadable", MESSAGE_GET_IPTYPE, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SystemGetPdpContext(_, _, _)).WillOnce(Return(1)); }, 1,
         [](const QVariantMap& a) {
             auto t = Value(a).value<SysIPType>();
             EXPECT_EQ(t.pdpId, "");
             EXPECT_TRUE(t.DNSStr.isNull());
         }},
        {"PDP context read", MESSAGE_GET_IPTYPE, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemGetPdpContext(_, _, _)).WillOnce(Invoke([](char* cid, char* type, char* apn) {
                 std::strcpy(cid, "1");
                 std::strcpy(type, "IPV4V6");
                 std::strcpy(apn, "internet.example");
                 return 0;
             }));
         },
         0,
         [](const QVariantMap& a) {
             auto t = Value(a).value<SysIPType>();
             EXPECT_EQ(t.pdpId, "1");
             EXPECT_EQ(t.ipType, "IPV4V6");
             EXPECT_EQ(t.APNStr, "internet.example");
             EXPECT_TRUE(t.DNSStr.isNull());
         }},
        {"auto-connect unreadable", MESSAGE_GET_IS_ECM_AUTO_CONNECT, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SystemGetAutoConnectStatus(_)).WillOnce(Return(2)); }, 2,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(QString(""))); }},
        {"auto-connect on", MESSAGE_GET_IS_ECM_AUTO_CONNECT, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemGetAutoConnectStatus(_)).WillOnce(Invoke([](char* s) {
                 s[0] = '1';
                 return 0;
             }));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(QString("1"))); }},
        {"no bearer", NETWORK_GET_BEARER, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, NetworkGetBearer(_)).WillOnce(Return(2)); }, 2,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(QString("8"))); }},
        {"bearer", NETWORK_GET_BEARER, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, NetworkGetBearer(_)).WillOnce(DoAll(SetArgReferee<0>(10), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(QString("10"))); }},
        // Everything else keeps its answer only on success.
        {"band unreadable", NETWORK_GET_BAND, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, NetworkGetBand(_)).WillOnce(DoAll(SetArgReferee<0>(3), Return(1)));
         },
         1, nullptr},
        {"storage state unreadable", MESSAGE_SMS_GET_STORAGE_STATE, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSGetStorageState(_)).WillOnce(Return(2)); }, 2, nullptr},
    });
}

TEST_F(BusinessOperatorMock, PinStateAndAttemptCounters)
{
    auto info = [](int pin, int puk) {
        TPinInfo i{};
        i.pinCount = pin;
        i.pukCount = puk;
        return i;
    };
    auto state = [](const QVariantMap& a) { return Value(a).value<BLPinCheckState>(); };
    run({
        {"READY with no PUK attempts left", MESSAGE_PIN_CHECK_STATE, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
             EXPECT_CALL(at, PINGetInfo(2, _)).WillOnce(DoAll(SetArgReferee<1>(info(3, 0)), Return(0)));
         },
         0, [&](const QVariantMap& a) { EXPECT_EQ(state(a), (BLPinCheckState{17, 3, 0})); }},
        {"READY", MESSAGE_PIN_CHECK_STATE, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
             EXPECT_CALL(at, PINGetInfo(2, _)).WillOnce(DoAll(SetArgReferee<1>(info(3, 10)), Return(0)));
         },
         0, [&](const QVariantMap& a) { EXPECT_EQ(state(a), (BLPinCheckState{1, 3, 10})); }},
        {"PUK asked for", MESSAGE_PIN_CHECK_STATE, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(3), Return(0)));
             EXPECT_CALL(at, PINGetInfo(3, _)).WillOnce(DoAll(SetArgReferee<1>(info(0, 9)), Return(0)));
         },
         0, [&](const QVariantMap& a) { EXPECT_EQ(state(a), (BLPinCheckState{3, 0, 9})); }},
        {"no SIM reads no counters", MESSAGE_PIN_CHECK_STATE, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(0), Return(0)));
         },
         0, [&](const QVariantMap& a) { EXPECT_EQ(state(a), (BLPinCheckState{0, 0, 0})); }},
        {"state read fails", MESSAGE_PIN_CHECK_STATE, {},
         [&](MockAtSublayer& at) { EXPECT_CALL(at, PINCheckState(_)).WillOnce(Return(11)); }, 11, nullptr},
        {"counters read fails", MESSAGE_PIN_CHECK_STATE, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
             EXPECT_CALL(at, PINGetInfo(2, _)).WillOnce(Return(2));
         },
         2, nullptr},
        {"counters by kind", MESSAGE_PIN_GET_INFO, QVariantMap{{WORK_KEY_VALUE_OBJECT, 3}},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, PINGetInfo(3, _)).WillOnce(DoAll(SetArgReferee<1>(info(0, 7)), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a).value<BLPINInfo>(), (BLPINInfo{0, 7})); }},
        {"PIN request on", MESSAGE_PIN_GET_STATE, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, PINGetState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0))); },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(QString("TRUE"))); }},
        {"PIN request off", MESSAGE_PIN_GET_STATE, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, PINGetState(_)).WillOnce(DoAll(SetArgReferee<0>(0), Return(0))); },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(QString("FALSE"))); }},
        {"enable", MESSAGE_PIN_ENABLE, Req(BLPINEnableInfo{true, "1234"}),
         [](MockAtSublayer& at) { EXPECT_CALL(at, PINEnable(1, StrEq("1234"))).WillOnce(Return(0)); }, 0, nullptr},
        {"disable", MESSAGE_PIN_ENABLE, Req(BLPINEnableInfo{false, "1234"}),
         [](MockAtSublayer& at) { EXPECT_CALL(at, PINEnable(0, StrEq("1234"))).WillOnce(Return(14)); }, 14, nullptr},
        {"verify", MESSAGE_PIN_VERIFY, Req("0000"),
         [](MockAtSublayer& at) { EXPECT_CALL(at, PINVerify(StrEq("0000"))).WillOnce(Return(0)); }, 0, nullptr},
        {"verify refuses a command in the code", MESSAGE_PIN_VERIFY, Req("1234\"\r\nAT+CLCK"), nullptr, 1, nullptr},
        {"verify refuses a NUL in the code", MESSAGE_PIN_VERIFY,
         QVariantMap{{WORK_KEY_VALUE_OBJECT, QString::fromUtf16(u"1234\u00005678", 9)}}, nullptr, 1, nullptr},
        {"PUK", MESSAGE_PIN_VERIFY_PUK, Req(BLPINVerifyPukInfo{"12345678", "4321"}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PINVerifyPuk(StrEq("12345678"), StrEq("4321"))).WillOnce(Return(10));
         },
         10, nullptr},
        {"PUK refuses a quote", MESSAGE_PIN_VERIFY_PUK, Req(BLPINVerifyPukInfo{"1234\"678", "4321"}), nullptr, 1,
         nullptr},
        {"enable refuses letters", MESSAGE_PIN_ENABLE, Req(BLPINEnableInfo{true, "12ab"}), nullptr, 1, nullptr},
    });
}

TEST_F(BusinessOperatorMock, SmsMessages)
{
    auto captureSend = [](std::string* number, std::wstring* content) {
        return Invoke([=](const TSmsSendItem& item) {
            EXPECT_EQ(item.number[23], '\0');
            *number = std::string(item.number, strnlen(item.number, sizeof item.number));
            *content = item.content;
            return 0;
        });
    };
    static std::string number;
    static std::wstring content;
    static std::string sc;
    run({
        {"send", MESSAGE_SMS_SEND, Req(BLSmsSendItem{"+491701234567", QString::fromUtf16(u"Gr\u00fc\u00dfe")}),
         [&](MockAtSublayer& at) { EXPECT_CALL(at, SMSSend(_)).WillOnce(captureSend(&number, &content)); }, 0,
         [](const QVariantMap&) {
             EXPECT_EQ(number, "+491701234567");
             EXPECT_EQ(content, L"Gr\u00fc\u00dfe");
         }},
        {"send to 21 bytes", MESSAGE_SMS_SEND, Req(BLSmsSendItem{"+12345678901234567890", "x"}),
         [&](MockAtSublayer& at) { EXPECT_CALL(at, SMSSend(_)).WillOnce(captureSend(&number, &content)); }, 0,
         [](const QVariantMap&) { EXPECT_EQ(number, "+12345678901234567890"); }},
        {"send to 22 bytes is refused", MESSAGE_SMS_SEND, Req(BLSmsSendItem{"+123456789012345678901", "x"}), nullptr,
         1, nullptr},
        {"send to a number cut by a NUL is refused", MESSAGE_SMS_SEND,
         Req(BLSmsSendItem{QString::fromUtf16(u"112\u00004917012345", 14), "x"}), nullptr, 1, nullptr},
        {"service centre", MESSAGE_SMS_SET_SC, Req("+491710760000"),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SMSSetServiceCentre(_)).WillOnce(Invoke([](const TSmsAddress& a) {
                 sc = a;
                 return 0;
             }));
         },
         0, [](const QVariantMap&) { EXPECT_EQ(sc, "+491710760000"); }},
        {"service centre of 25 characters is refused", MESSAGE_SMS_SET_SC, Req("+491710760000123456789012"), nullptr,
         1, nullptr},
        {"service centre with a command is refused", MESSAGE_SMS_SET_SC, Req("+4917\";+CFUN=0"), nullptr, 1,
         nullptr},
        {"service centre read", MESSAGE_SMS_GET_SC, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SMSGetServiceCentre(_)).WillOnce(Invoke([](TSmsAddress& a) {
                 std::memset(a, '7', sizeof a); // no terminator
                 return 0;
             }));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(QString(21, QLatin1Char('7')))); }},
        {"validity period", MESSAGE_SMS_SET_VALID_PERIOD, Req(BLSmsValidPeriod{0, 2, 12}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SMSSetValidPeriod(_)).WillOnce(Invoke([](const TSmsValidPeriod& p) {
                 EXPECT_EQ(p.enabled, 1);
                 EXPECT_EQ(p.weeks, 0);
                 EXPECT_EQ(p.days, 2);
                 EXPECT_EQ(p.hours, 12);
                 return 0;
             }));
         },
         0, nullptr},
        {"status report on", MESSAGE_SMS_SET_STATUS_REPORT, Req("TRUE"),
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSEnableStatusReport(1)).WillOnce(Return(0)); }, 0, nullptr},
        {"status report: only TRUE is on", MESSAGE_SMS_SET_STATUS_REPORT, Req("true"),
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSEnableStatusReport(0)).WillOnce(Return(0)); }, 0, nullptr},
        {"unread", MESSAGE_SMS_SET_UNREAD_STATUS, QVariantMap{{WORK_KEY_UNREAD_REF, 5}, {WORK_KEY_UNREAD_TAG, "TRUE"}},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSModifyTag(5, 1)).WillOnce(Return(0)); }, 0, nullptr},
        {"no tag marks read", MESSAGE_SMS_SET_UNREAD_STATUS, QVariantMap{{WORK_KEY_UNREAD_REF, 0}},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSModifyTag(0, 0)).WillOnce(Return(0)); }, 0, nullptr},
        {"delete", MESSAGE_SMS_DELETE, QVariantMap{{WORK_KEY_VALUE_OBJECT, 4}},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSDelete(4)).WillOnce(Return(0)); }, 0, nullptr},
        {"preferred storage", MESSAGE_SMS_GET_PREFERRED_STORAGE, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SMSGetPreferredStorage(_)).WillOnce(DoAll(SetArgReferee<0>(2), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(2)); }},
        {"set preferred storage", MESSAGE_SMS_SET_PREFERRED_STORAGE, QVariantMap{{WORK_KEY_VALUE_OBJECT, 1}},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSSetPreferredStorage(1)).WillOnce(Return(0)); }, 0, nullptr},
        {"storage state", MESSAGE_SMS_GET_STORAGE_STATE, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SMSGetStorageState(_)).WillOnce(DoAll(SetArgReferee<0>(TSmsStorageState{3, 100, 25, 30}),
                                                                   Return(0)));
         },
         0,
         [](const QVariantMap& a) {
             EXPECT_EQ(Value(a).value<BLSmsStorageState>(), (BLSmsStorageState{3, 100, 25, 30}));
         }},
        {"init", MESSAGE_SMS_INIT, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SMSInit()).WillOnce(Return(0));
             EXPECT_CALL(at, SMSSetLatinSupport(1)).WillOnce(Return(1));
             EXPECT_CALL(at, SetUssdState(::testing::Eq(1))).WillOnce(Return(2));
         },
         1, nullptr},
        {"init fails early", MESSAGE_SMS_INIT, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSInit()).WillOnce(Return(9)); }, 9, nullptr},
        {"empty list", MESSAGE_SMS_GET_LIST, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSGetList(_)).WillOnce(Return(0)); }, 0, nullptr},
        {"list", MESSAGE_SMS_GET_LIST, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SMSGetList(_)).WillOnce(Invoke([](std::list<TSmsListItem>& list) {
                 TSmsListItem item{};
                 item.nRef = 3;
                 item.nStoreIn = 1;
                 item.nTag = 0;
                 item.nType = 0;
                 item.nClass = 1;
                 item.nTotalPacket = 2;
                 std::memset(item.szAddress, '1', 23);
                 item.tDateTime = TSmsDateTime{2024, 2, 29, 23, 59, 30, 1};
                 item.wstrContent = L"ab\u20ac";
                 list.push_back(item);
                 list.push_back(TSmsListItem{});
                 return 0;
             }));
         },
         0,
         [](const QVariantMap& a) {
             const QVariantList list = Value(a).toList();
             ASSERT_EQ(list.size(), 2);
             const auto sms = list[0].value<BLSmsListItem>();
             EXPECT_EQ(sms.nRef, 3);
             EXPECT_EQ(sms.nStoreIn, 1);
             EXPECT_EQ(sms.nClass, 0) << "the list answer leaves the class out";
             EXPECT_EQ(sms.nTotalPacket, 0);
             EXPECT_EQ(sms.strAddress, QString(21, QLatin1Char('1')));
             EXPECT_EQ(sms.dateTime, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 30), Qt::LocalTime));
             EXPECT_EQ(sms.strContent, QString::fromUtf16(u"ab\u20ac"));
         }},
        {"list fails", MESSAGE_SMS_GET_LIST, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SMSGetList(_)).WillOnce(Return(2)); }, 2, nullptr},
    });
}

TEST_F(BusinessOperatorMock, NetworkAndConnectionMessages)
{
    run({
        {"operator by name", MESSAGE_NETWORK_SET, Req(BLNetworkSet{7, 1, 2, "26201", 7}),
         [](MockAtSublayer& at) { EXPECT_CALL(at, NetworkSet(7, 1, 2, StrEq("26201"), 7)).WillOnce(Return(0)); }, 0,
         nullptr},
        {"automatic selection sends no name", MESSAGE_NETWORK_SET, Req(BLNetworkSet{3, 0, 2, "26201", 7}),
         [](MockAtSublayer& at) { EXPECT_CALL(at, NetworkSet(3, 0, 2, IsNull(), 7)).WillOnce(Return(0)); }, 0,
         nullptr},
        {"operator with a quote is refused", MESSAGE_NETWORK_SET, Req(BLNetworkSet{4, 1, 0, "O\"2", 2}), nullptr, 1,
         nullptr},
        {"mode fails", NETWORK_SET_MODE, QVariantMap{{WORK_KEY_VALUE_OBJECT, 2}},
         [](MockAtSublayer& at) { EXPECT_CALL(at, NetworkSetMode(2)).WillOnce(Return(1)); }, 33, nullptr},
        {"mode", NETWORK_SET_MODE, QVariantMap{{WORK_KEY_VALUE_OBJECT, 5}},
         [](MockAtSublayer& at) { EXPECT_CALL(at, NetworkSetMode(5)).WillOnce(Return(0)); }, 0, nullptr},
        {"band", NETWORK_SET_BAND, QVariantMap{{WORK_KEY_VALUE_OBJECT, 3}},
         [](MockAtSublayer& at) { EXPECT_CALL(at, NetworkSetBand(3)).WillOnce(Return(0)); }, 0, nullptr},
        {"mode read", NETWORK_GET_MODE, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, NetworkGetMode(_)).WillOnce(DoAll(SetArgReferee<0>(4), Return(0))); },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(4)); }},
        {"registration", NETWORK_GET_REG_STATE, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, NetworkGetRegState(0, _, IsNull(), IsNull())).WillOnce(DoAll(SetArgReferee<1>(5), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a).value<BLNetRegState>(), (BLNetRegState{0, 5})); }},
        {"short name", NETWORK_GET_SHORTNAME, {}, nullptr, 0, nullptr},
        {"init", MESSAGE_NETWORK_INIT, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, NetworkInit()).WillOnce(Return(11)); }, 11, nullptr},
        {"info", MESSAGE_NETWORK_GET_INFO, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Invoke([](TNetworkInfo& info) {
                 info.baseInfo.mode = 0;
                 info.baseInfo.format = 0;
                 Fill(info.baseInfo.operatorName, "Telekom.de");
                 info.baseInfo.accessTechnology = 2;
                 info.spInfo.valid = 1;
                 info.spInfo.displayCondition = 1;
                 std::memcpy(info.spInfo.spName, u"T\u00e9l\u00e9", 10);
                 info.signalLevel = 4;
                 info.roamState = 1;
                 info.bearer = 9;
                 info.psRegState = 5;
                 return 0;
             }));
         },
         0,
         [](const QVariantMap& a) {
             const auto n = Value(a).value<BLNetworkInfo>();
             EXPECT_EQ(n, (BLNetworkInfo{0, 0, "Telekom.de", 2, 1, QString::fromUtf16(u"T\u00e9l\u00e9"), 4, 1, 9, 5}));
         }},
        {"info without a provider name", MESSAGE_NETWORK_GET_INFO, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Invoke([](TNetworkInfo& info) {
                 info.spInfo.valid = 0;
                 std::memcpy(info.spInfo.spName, u"junk", 10);
                 return 0;
             }));
         },
         0, [](const QVariantMap& a) { EXPECT_TRUE(Value(a).value<BLNetworkInfo>().strSpName.isNull()); }},
        {"ECM connect", MESSAGE_MANUAL_CONNCT_ECM,
         Req(BLConnectDialinfo{"*99#", "bob", "pw", "web.example", {}, {}, 2}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemEcmManualConnect(0, 1, "web.example", 4, 2, "bob", "pw")).WillOnce(Return(0));
         },
         0, nullptr},
        {"ECM connect refuses a password with a quote", MESSAGE_MANUAL_CONNCT_ECM,
         Req(BLConnectDialinfo{"", "bob", "p\",\"x", "web", {}, {}, 2}), nullptr, 1, nullptr},
        {"ECM connect refuses an APN with a line break", MESSAGE_MANUAL_CONNCT_ECM,
         Req(BLConnectDialinfo{"", "", "", "web\r\nAT+CFUN=0", {}, {}, 0}), nullptr, 1, nullptr},
        {"ECM disconnect", MESSAGE_MANUAL_DISCONNCT_ECM, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SystemEcmManualDisConnect()).WillOnce(Return(0)); }, 0, nullptr},
        {"auto-connect", MESSAGE_SET_ECM_AUTO_CONNECT, Req(SetECMAutoConnect{1, true}),
         [](MockAtSublayer& at) { EXPECT_CALL(at, SystemSetAutoConnect(1, true)).WillOnce(Return(0)); }, 0, nullptr},
        {"IP type", MESSAGE_IPTYPE_SETTING, Req(SysIPType{"1", "IPV4V6", "internet", QString()}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemSetPdpContext(StrEq("1"), StrEq("IPV4V6"), StrEq("internet"), IsNull()))
                 .WillOnce(Return(0));
         },
         0, nullptr},
        {"IP type refuses a bad context id", MESSAGE_IPTYPE_SETTING, Req(SysIPType{"1;", "IP", "internet", {}}),
         nullptr, 1, nullptr},
        {"dial-up road", MESSAGE_CONNECT_DIALUP, Req(BLConnectDialinfo{"*99#", "", "", "web", {}, {}, 0}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemSetPdpContext(StrEq("web"), IsNull())).WillOnce(Return(0));
         },
         0, nullptr},
        {"disconnect", MESSAGE_CONNECT_DISCONNECT, {}, nullptr, 0, nullptr},
        {"PPP status while not connected", MESSAGE_CONNECT_PPP_STATUS, {}, nullptr, 1, nullptr},
        {"modem init", MESSAGE_MODEM_INIT, {}, nullptr, 0, nullptr},
        {"statistics", MESSAGE_CONNECT_GET_STATISTICS, {}, nullptr, 0,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).value<BLConnectStatistics>().nSentBytes, 0u); }},
        {"USSD state", MESSAGE_USSD_CHECKSTATE, {},
         [](MockAtSublayer& at) { EXPECT_CALL(at, CheckUssdState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0))); },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(1)); }},
        {"set USSD state", MESSAGE_USSD_SETSTATE, QVariantMap{{WORK_KEY_VALUE_OBJECT, 0}},
         [](MockAtSublayer& at) { EXPECT_CALL(at, SetUssdState(::testing::Eq(0))).WillOnce(Return(0)); }, 0, nullptr},
        {"USSD send", MESSAGE_USSD_SENDCMD, Req(BLUssdSendCmdInfo{0, "*100#"}),
         [](MockAtSublayer& at) { EXPECT_CALL(at, SendUssdCmd(std::wstring(L"*100#"))).WillOnce(Return(0)); }, 0,
         nullptr},
        {"USSD cancel", MESSAGE_USSD_SENDCMD, Req(BLUssdSendCmdInfo{1, "*100#"}),
         [](MockAtSublayer& at) { EXPECT_CALL(at, SendUssdCancelCmd()).WillOnce(Return(0)); }, 0, nullptr},
        {"USSD other code does nothing", MESSAGE_USSD_SENDCMD, Req(BLUssdSendCmdInfo{2, "*100#"}), nullptr, 0,
         nullptr},
    });
}

TEST_F(BusinessOperatorMock, PhonebookMessages)
{
    run({
        {"empty phonebook", MESSAGE_PB_INIT_LIST, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PBSetMeFlag(false)).WillOnce(Return(1));
             EXPECT_CALL(at, PBInitList(_)).WillOnce(Return(0));
         },
         0, nullptr},
        {"phonebook", MESSAGE_PB_INIT_LIST, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PBSetMeFlag(false)).WillOnce(Return(0));
             EXPECT_CALL(at, PBInitList(_)).WillOnce(Invoke([](std::list<TPbItem>& list) {
                 list.push_back(TPbItem{0, {4, {L"\u0416ena \U0001F600", "+4930123"}}});
                 return 0;
             }));
         },
         0,
         [](const QVariantMap& a) {
             const QVariantList list = Value(a).toList();
             ASSERT_EQ(list.size(), 1);
             EXPECT_EQ(list[0].value<BLPbItem>(),
                       (BLPbItem{0, QString::fromUtf16(u"\u0416ena \U0001F600"), "+4930123", 4}));
         }},
        {"add", MESSAGE_PB_ADD_ITEM, Req(BLPBNewItem{0, QString::fromUtf16(u"\u00c5sa"), "+4930"}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PBAddItem(_, _)).WillOnce(Invoke([](const TPbNewItem& item, int& index) {
                 EXPECT_EQ(item.storage, 0);
                 EXPECT_EQ(item.info.name, L"\u00c5sa");
                 EXPECT_EQ(item.info.number, "+4930");
                 EXPECT_EQ(index, 0);
                 index = 17;
                 return 0;
             }));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a), QVariant(17)); }},
        {"update", MESSAGE_PB_UPDATE_ITEM, Req(BLPbItem{1, "Bob", "123", 9}),
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PBUpdateItem(_)).WillOnce(Invoke([](const TPbItem& item) {
                 EXPECT_EQ(item.storage, 1);
                 EXPECT_EQ(item.item.index, 9);
                 EXPECT_EQ(item.item.info.name, L"Bob");
                 EXPECT_EQ(item.item.info.number, "123");
                 return 0;
             }));
         },
         0, nullptr},
        {"delete", MESSAGE_PB_DELETE_ITEM, Req(BLPBDeleteItem{0, 12}),
         [](MockAtSublayer& at) { EXPECT_CALL(at, PBDeleteItem(0, 12)).WillOnce(Return(1)); }, 1, nullptr},
        {"sizes", MESSAGE_PB_GET_STORAGE_INFO, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PBGetStorageInfo(_)).WillOnce(DoAll(SetArgReferee<0>(TPbStorageInfo{250, 3, 500, 0}),
                                                                 Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a).value<BLPBStorageInfo>(), (BLPBStorageInfo{250, 3, 500, 0})); }},
        {"constraint", MESSAGE_PB_GET_CONSTRAINT, {},
         [](MockAtSublayer& at) {
             EXPECT_CALL(at, PBGetConstraint(_, false)).WillOnce(Invoke([](TPbConstraint& c, bool) {
                 EXPECT_EQ(c.validMask, 0) << "the record starts zeroed";
                 c = TPbConstraint{15, 40, 30, 20, 14};
                 return 0;
             }));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a).value<BLPbConstraint>(), (BLPbConstraint{40, 30, 20, 14})); }},
    });
}

TEST_F(BusinessOperatorMock, EquipmentAndDiagnostics)
{
    auto equipment = [](int mask) {
        return Invoke([mask](TEquipmentInfo& info) {
            EXPECT_EQ(info.validMask, 0);
            info.validMask = mask;
            Fill(info.manufacturer, "Netdeck Devices");
            Fill(info.model, "ND-3G200");
            Fill(info.revision, "ND200_V1.2.07");
            Fill(info.serialNumber, "352099001761481");
            std::memset(info.imsi, '2', sizeof info.imsi); // 16 digits, no terminator
            Fill(info.msisdn, "+491701234567");
            Fill(info.hardwareVersion, "HW-ND200-B-1234567890123456");
            Fill(info.qcnVersion, "QCN_\xC3\xA9");
            return 0;
        });
    };
    run({
        {"identity with one reference retry", MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(equipment(255));
             EXPECT_CALL(at, SystemGetCUREF(_)).WillOnce(Return(2)).WillOnce(Invoke([](char* c) {
                 std::strcpy(c, "ND200-2AEUDE1");
                 return 0;
             }));
         },
         0,
         [](const QVariantMap& a) {
             const auto e = Value(a).value<BLEquipmentInfo>();
             EXPECT_EQ(e.strManufacturer, "Netdeck Devices");
             EXPECT_EQ(e.strModel, "ND-3G200");
             EXPECT_EQ(e.strRevision, "ND200_V1.2.07");
             EXPECT_EQ(e.strSerialNumber, "352099001761481");
             EXPECT_EQ(e.strImsi, QString(15, QLatin1Char('2')));
             EXPECT_EQ(e.strMsisdn, "+491701234567");
             EXPECT_EQ(e.strHardwareVersion, "HW-ND200-B-1234567890");
             EXPECT_EQ(e.strQCN, QString::fromUtf16(u"QCN_\u00e9"));
             EXPECT_EQ(e.strComReference, "ND200-2AEUDE1");
             EXPECT_TRUE(e.strSN.isNull());
         }},
        {"identity without reference or IMSI", MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(equipment(255 & ~16));
             EXPECT_CALL(at, SystemGetCUREF(_)).Times(2).WillRepeatedly(Return(1));
         },
         0,
         [](const QVariantMap& a) {
             const auto e = Value(a).value<BLEquipmentInfo>();
             EXPECT_TRUE(e.strImsi.isNull());
             EXPECT_TRUE(e.strComReference.isNull());
             EXPECT_EQ(e.strModel, "ND-3G200");
         }},
        {"identity unreadable", MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, {},
         [&](MockAtSublayer& at) { EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(Return(2)); }, 2, nullptr},
        {"diagnostics without a SIM", MESSAGE_SYSTEM_GET_DIAG_INFO, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(equipment(255 & ~(16 | 32)));
             EXPECT_CALL(at, SystemGetCUREF(_)).WillOnce(Return(0));
             EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Return(11));
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(Return(8));
             EXPECT_CALL(at, NetworkGetRegState(1, _, IsNull(), IsNull())).WillOnce(Return(11));
             EXPECT_CALL(at, NetworkGetRegState(0, _, IsNull(), IsNull())).WillOnce(Return(11));
             EXPECT_CALL(at, NetworkGetPSAttachState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(11)));
         },
         0,
         [](const QVariantMap& a) {
             const auto d = Value(a).value<BLDiagInfo>();
             EXPECT_EQ(d.strManufacturer, "Netdeck Devices");
             EXPECT_EQ(d.strSerialNumber, "352099001761481");
             EXPECT_TRUE(d.strImsi.isNull());
             EXPECT_TRUE(d.strOperator.isNull());
             EXPECT_EQ(d.nPinState, 20);
             EXPECT_EQ(d.nGprsRegState, 5);
             EXPECT_EQ(d.nNormalRegState, 5);
             EXPECT_EQ(d.nPsAttachState, 0);
         }},
        {"diagnostics", MESSAGE_SYSTEM_GET_DIAG_INFO, {},
         [&](MockAtSublayer& at) {
             EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(Return(2));
             EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Invoke([](TNetworkInfo& info) {
                 info.baseInfo.mode = 1;
                 Fill(info.baseInfo.operatorName, "O2 - de");
                 info.spInfo.valid = 0;
                 info.signalLevel = 3;
                 info.bearer = 7;
                 info.psRegState = 1;
                 return 0;
             }));
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
             EXPECT_CALL(at, NetworkGetRegState(1, _, _, _)).WillOnce(DoAll(SetArgReferee<1>(1), Return(0)));
             EXPECT_CALL(at, NetworkGetRegState(0, _, _, _)).WillOnce(DoAll(SetArgReferee<1>(5), Return(0)));
             EXPECT_CALL(at, NetworkGetPSAttachState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
         },
         0,
         [](const QVariantMap& a) {
             const auto d = Value(a).value<BLDiagInfo>();
             EXPECT_TRUE(d.strManufacturer.isNull());
             EXPECT_EQ(d.nMode, 1);
             EXPECT_EQ(d.strOperator, "O2 - de");
             EXPECT_EQ(d.nRssi, 3);
             EXPECT_EQ(d.nBearer, 7);
             EXPECT_EQ(d.nPinState, 1);
             EXPECT_EQ(d.nGprsRegState, 1);
             EXPECT_EQ(d.nNormalRegState, 5);
             EXPECT_EQ(d.nPsAttachState, 1);
         }},
    });
}

TEST_F(BusinessOperatorMock, OperatorSearchWaitsThreeSecondsFirst)
{
    StrictMock<MockAtSublayer> at;
    BusinessOperator business(nullptr, &at, nullptr);
    std::vector<std::string> order;
    business.setSleepFunction([&](int ms) { order.push_back("sleep " + std::to_string(ms)); });
    EXPECT_CALL(at, NetworkGetList(_)).WillOnce(Invoke([&](std::list<TNetworkListItem>& list) {
        order.push_back("search");
        TNetworkListItem item{};
        item.state = 2;
        std::memset(item.longName, 'L', sizeof item.longName); // no terminator
        Fill(item.shortName, "O2");
        Fill(item.numeric, "26207");
        item.accessTechnology = 2;
        list.push_back(item);
        return 0;
    }));
    QVariantMap answer;
    ASSERT_EQ(business.NetworkGetList(answer), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"sleep 3000", "search"}));
    const QVariantList list = Value(answer).toList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value<BLNetworkListItem>(), (BLNetworkListItem{0, 2, QString(64, QLatin1Char('L')), "O2", "26207", 2}));
}

TEST_F(BusinessOperatorMock, StatusAsksFollowTheConnectionState)
{
    StrictMock<MockAtSublayer> at;
    NetworkOperator network{QString()};
    BusinessOperator business(nullptr, &at, &network);
    EXPECT_CALL(at, SystemGetConnectStatus(_)).Times(2).WillRepeatedly(DoAll(SetArgReferee<0>(2), Return(0)));
    g_connectState = 2;
    QVariantMap answer;
    EXPECT_EQ(business.GetConnectStatus(answer), 0);
    EXPECT_EQ(Value(answer), QVariant(2));
    answer.clear();
    EXPECT_EQ(business.GetPPPStatus(answer), 0);
    EXPECT_EQ(Value(answer), QVariant(8));
    g_connectState = 1;
    answer.clear();
    EXPECT_EQ(business.GetPPPStatus(answer), 1);
    EXPECT_FALSE(answer.contains(WORK_KEY_VALUE_OBJECT));
    EXPECT_EQ(business.GetConnectStatus(answer), 0);
}

TEST_F(BusinessOperatorMock, UnknownNamesAreNotDispatched)
{
    StrictMock<MockAtSublayer> at;
    BusinessOperator business(nullptr, &at, nullptr);
    QVariantMap answer;
    int result = -1;
    EXPECT_FALSE(business.dispatch(MESSAGE_INIT_WORK_THREAD, {}, answer, result));
    EXPECT_FALSE(business.dispatch("MESSAGE_SMS_SEND ", {}, answer, result));
    EXPECT_FALSE(business.dispatch(MESSAGE_RPT_RECEIVE_SMS, {}, answer, result));
    EXPECT_EQ(result, -1);
    // Every other accepted name has its method.
    for (int i = 1; i < kWorkAcceptedMessageCount; ++i) {
        ::testing::NiceMock<MockAtSublayer> quiet;
        BusinessOperator other(nullptr, &quiet, nullptr);
        other.setSleepFunction([](int) {});
        EXPECT_TRUE(other.dispatch(kWorkAcceptedMessages[i], {}, answer, result)) << kWorkAcceptedMessages[i];
    }
}

// --- Received messages and the filter ---------------------------------------------------

class ReceivedSms : public ::testing::Test {
protected:
    void configure(const char* client, bool on, QStringList numbers)
    {
        ASSERT_EQ(business.SMSConfigFilterSMS(Req(BLSmsFilterConfig{on, client, numbers})), 0);
    }
    // Delivers a new message from sender; expects a delete of reference 6 when filtered.
    int receive(const char* sender, bool expectDelete, QVariantMap& answer)
    {
        EXPECT_CALL(at, SMSOnReceive(StrEq("\r\n+CMTI: \"SM\",6\r\n"), _, _))
            .WillOnce(Invoke([sender](const char*, TSmsListItem& item, int& packetType) {
                item.nRef = 6;
                item.nStoreIn = 1;
                item.nClass = 1;
                item.nCompleted = 1;
                item.nTotalPacket = 1;
                item.nStatusReportStatus = 0;
                Fill(item.szAddress, sender);
                item.tDateTime = TSmsDateTime{2024, 1, 2, 3, 4, 5, 1};
                item.wstrContent = L"hello";
                packetType = 1;
                return 0;
            }));
        if (expectDelete)
            EXPECT_CALL(at, SMSDelete(6)).WillOnce(Return(0));
        int rc = business.OnReceiveSMS("\r\n+CMTI: \"SM\",6\r\n", answer);
        ::testing::Mock::VerifyAndClearExpectations(&at);
        return rc;
    }

    StrictMock<MockAtSublayer> at;
    BusinessOperator business{nullptr, &at, nullptr};
};

TEST_F(ReceivedSms, EveryFieldComesThrough)
{
    QVariantMap answer;
    ASSERT_EQ(receive("+491701234567", false, answer), 0);
    const auto sms = Value(answer).value<BLSmsListItem>();
    EXPECT_EQ(sms, (BLSmsListItem{1, 6, 1, 0, 0, 1, 1, 1, 0, "+491701234567",
                                  QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::LocalTime), "hello"}));
    EXPECT_FALSE(answer.contains(WORK_KEY_REQUESTER));
}

TEST_F(ReceivedSms, FilterMatchesBySuffixFromEightCharactersAndExactlyBelow)
{
    configure("SmsBlocker", true, {"1234567", "8080"});
    struct Case {
        const char* sender;
        bool filtered;
    };
    const Case cases[] = {
        {"+491701234567", true}, // 13 characters ending with a listed number
        {"01234567", true},      // 8 characters: suffix rule
        {"1234567", true},       // 7 characters: equal
        {"234567", false},       // shorter and not equal
        {"8080", true},
        {"18080", false},        // below 8: a suffix is not enough
        {"+4930808", false},
        {"+49308080", true},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        QVariantMap answer;
        const int rc = receive(c.sender, c.filtered, answer);
        EXPECT_EQ(rc, c.filtered ? WORKER_ERR_SMS_FILTERED : 0);
        EXPECT_EQ(WorkNotification::GetRequester(answer), c.filtered ? QString("SmsBlocker") : QString());
        EXPECT_EQ(Value(answer).value<BLSmsListItem>().strAddress, QString(c.sender));
    }
}

TEST_F(ReceivedSms, EmptyFilterEntryMatchesNothing)
{
    configure("SmsBlocker", true, {"", QString()});
    QVariantMap answer;
    EXPECT_EQ(receive("+491701234567", false, answer), 0);
    EXPECT_EQ(receive("", false, answer), 0);
}

TEST_F(ReceivedSms, ClientsComeAndGo)
{
    configure("First", true, {"5555"});
    configure("Second", true, {"+4917012345"});
    QVariantMap answer;
    EXPECT_EQ(receive("5555", true, answer), WORKER_ERR_SMS_FILTERED);
    EXPECT_EQ(WorkNotification::GetRequester(answer), "First");
    EXPECT_EQ(business.isFilterListNumber("+4917012345"), "Second");

    configure("First", false, {});
    EXPECT_TRUE(business.isFilterListNumber("5555").isNull());
    answer.clear();
    EXPECT_EQ(receive("5555", false, answer), 0);
    // A configuration without a target changes nothing.
    EXPECT_EQ(business.SMSConfigFilterSMS(Req(BLSmsFilterConfig{false, QString(), {}})), 0);
    EXPECT_EQ(business.isFilterListNumber("+4917012345"), "Second");
}

TEST_F(ReceivedSms, ReadFailureAnswersNothing)
{
    EXPECT_CALL(at, SMSOnReceive(_, _, _)).WillOnce(Return(1));
    QVariantMap answer;
    EXPECT_EQ(business.OnReceiveSMS("\r\n+CMTI: \"SM\",1\r\n", answer), 1);
    EXPECT_FALSE(answer.contains(WORK_KEY_VALUE_OBJECT));
}

TEST_F(ReceivedSms, UssdReport)
{
    EXPECT_CALL(at, UssdOnReceive(StrEq("\r\n+CUSD: 1\r\n"), _)).WillOnce(Invoke([](const char*, TUssdItem& item) {
        item.status = 1;
        item.text = L"Balance 5,00 \u20ac \U0001F4B6";
        return 0;
    }));
    QVariantMap answer;
    ASSERT_EQ(business.OnReceiveUSSD("\r\n+CUSD: 1\r\n", answer), 0);
    EXPECT_EQ(Value(answer).value<BLUssdReceive>(),
              (BLUssdReceive{1, QString::fromUtf16(u"Balance 5,00 \u20ac \U0001F4B6")}));

    EXPECT_CALL(at, UssdOnReceive(_, _)).WillOnce(Return(2));
    QVariantMap failed;
    EXPECT_EQ(business.OnReceiveUSSD("\r\n+CUSD: 2\r\n", failed), 2);
    EXPECT_FALSE(failed.contains(WORK_KEY_VALUE_OBJECT));
}
