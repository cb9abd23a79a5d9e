/*
 * Checks the business operator message by message against a mocked AT layer: which calls a request
 * causes, with which arguments, and which code and value come back. Many cases are table rows
 * played by Run, each on a strict mock of its own, so an AT call that a row does not expect fails
 * the test. Cases with several steps use the fixture's own operator and mock, whose sleeper only
 * records the waits. The connection tests add a real NetworkOperator on fake interface counters
 * and reset two global variables around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "BusinessOperator.h"
#include "InterfaceCounters.h"
#include "NetworkOperator.h"
#include "MockAtSublayer.h"

using ::testing::_;
using ::testing::DoAll;
using ::testing::Invoke;
using ::testing::InSequence;
using ::testing::Return;
using ::testing::SetArgReferee;
using ::testing::StrEq;
using ::testing::StrictMock;
using ::testing::Truly;

namespace {

// The static type of the argument becomes the type of the stored value. Texts are therefore passed
// as QString("1234") and not as a bare literal, which would not be stored as a QString.
template <class T> QVariantMap Req(const T& value) { return {{kValueObjectKey, QVariant::fromValue(value)}}; }

// An answer without a value gives an invalid QVariant, which toInt() reads as 0 and toString() as
// an empty text.
QVariant Value(const QVariantMap& answer) { return answer.value(kValueObjectKey); }

// Compares the exact type first, because value<T>() may convert or quietly hand back a default T.
// After a mismatch the test goes on with whatever value<T>() gives.
template <class T> T ValueAs(const QVariantMap& answer)
{
    const QVariant v = Value(answer);
    EXPECT_EQ(v.metaType(), QMetaType::fromType<T>()) << v.typeName();
    return v.value<T>();
}

using Expect = std::function<void(StrictMock<MockAtSublayer>&)>;
using Check = std::function<void(const QVariantMap&)>;

// Filled by position, so the order of the fields matters to each table below. A row with an empty
// expect allows no AT call at all, since Run uses a strict mock.
struct Row {
    const char* name;
    const char* message;
    QVariantMap request;
    Expect expect; // the AT calls the message must make, and their answers
    int code;
    Check check; // null: the answer must stay empty
};

// The operator gets null for the COM operation and the network operator, so the messages tested
// here must manage with the AT layer alone. The mock is declared before the operator that points
// to it and so outlives it.
class BusinessOperatorTest : public ::testing::Test {
protected:
    // Recording the waits in place of sleeping keeps the tests fast and lets them check length and
    // order. The lambda holds this, which is sound because op is a member and dies with the
    // fixture.
    void SetUp() override { op.setSleeper([this](std::chrono::milliseconds wait) { slept.push_back(wait); }); }

    // Plays one row on a fresh mock and operator, so nothing a row configures reaches the next;
    // the local mock hides the fixture's member of the same name. The expectations are set before
    // the message is dispatched, as gMock requires, and verified at the end while the trace still
    // names the row.
    void Run(const Row& row)
    {
        SCOPED_TRACE(row.name);
        StrictMock<MockAtSublayer> at;
        BusinessOperator bo(nullptr, &at, nullptr);
        bo.setSleeper([](std::chrono::milliseconds) {});
        if (row.expect)
            row.expect(at);
        QVariantMap answer;
        // Starts at a value no row expects, so a handler that leaves the code alone is noticed.
        int code = -1;
        ASSERT_TRUE(bo.dispatch(row.message, row.request, answer, code));
        EXPECT_EQ(code, row.code);
        if (row.check)
            row.check(answer);
        else
            EXPECT_TRUE(answer.isEmpty()) << answer.keys().join(",").toStdString();
        ::testing::Mock::VerifyAndClearExpectations(&at);
    }

    StrictMock<MockAtSublayer> at;
    BusinessOperator op{nullptr, &at, nullptr};
    std::vector<std::chrono::milliseconds> slept;
};

// What a filled equipment record looks like.
void FillEquipment(TEquipmentInfo& info, int mask)
{
    // Clears the whole record first, so the texts copied in below are followed by zeros up to the
    // end of their fields.
    std::memset(&info, 0, sizeof info);
    // Each bit of the mask declares one text valid. All texts are filled whatever the mask says,
    // so a reader that ignored the bits would be caught with texts it should have left out.
    info.validMask = mask;
    std::strcpy(info.manufacturer, "Netdeck Devices");
    std::strcpy(info.model, "ND-3G200");
    std::strcpy(info.revision, "REV1");
    std::strcpy(info.serialNumber, "SN42");
    std::strcpy(info.imsi, "262019876543210");
    std::strcpy(info.msisdn, "+491701234567");
    // 24 characters; the test expects the first 21 of them.
    std::strcpy(info.hardwareVersion, "HW-0123456789-0123456789"); // longer than 21
    // The two escaped bytes are é in UTF-8, so the test can tell UTF-8 decoding from Latin-1,
    // which would give two characters.
    std::strcpy(info.qcnVersion, "QCN \xc3\xa9");
}

// Makes an action for Invoke that copies the text into the caller's buffer and reports success. It
// keeps only the pointer, so the text must outlive the expectation, as a literal does. It serves
// any mocked call that takes a single char buffer.
auto FillCuref(const char* text)
{
    return [text](char* out) {
        std::strcpy(out, text);
        return 0;
    };
}

} // namespace

// A message whose handler needs a parameter object, sent without one (or with
// an object of another class), gives 3 and reaches no AT operation.
TEST_F(BusinessOperatorTest, MissingParameterGivesThreeWithoutAnyCommand)
{
    const char* messages[] = {
        MESSAGE_SMS_SEND,          MESSAGE_NETWORK_SET,     NETWORK_SET_BAND,          NETWORK_SET_MODE,
        MESSAGE_PB_ADD_ITEM,       MESSAGE_PB_DELETE_ITEM,  MESSAGE_PB_UPDATE_ITEM,    MESSAGE_PIN_CHANGE,
        MESSAGE_PIN_ENABLE,        MESSAGE_PIN_GET_INFO,    MESSAGE_PIN_VERIFY,        MESSAGE_PIN_VERIFY_PUK,
        MESSAGE_SMS_DELETE,        MESSAGE_SMS_SET_PREFERRED_STORAGE, MESSAGE_SMS_SET_SC, MESSAGE_SMS_SET_VALID_PERIOD,
        MESSAGE_USSD_SENDCMD,      MESSAGE_IPTYPE_SETTING,  MESSAGE_MANUAL_CONNCT_ECM, MESSAGE_SET_ECM_AUTO_CONNECT,
    };
    // The message name doubles as the row's name, so a failure tells which handler it was. Each
    // message is sent twice, and both times the answer has to stay empty.
    for (const char* message : messages) {
        Run({message, message, QVariantMap(), nullptr, 3, nullptr});
        // A parameter of the wrong class is no parameter either.
        Run({message, message, Req(BLNetRegState{1, 2}), nullptr, 3, nullptr});
    }
    // The exceptions: no parameter is no change, or reads as false.
    Run({"ussd state without number", MESSAGE_USSD_SETSTATE, QVariantMap(), nullptr, 0, nullptr});
    Run({"filter without config", MESSAGE_CONFIG_FILTER_SMS, QVariantMap(), nullptr, 0, nullptr});
    // Unlike the two rows before it, this one does send a command: a missing flag counts as off
    // and goes out as 0.
    Run({"status report without flag", MESSAGE_SMS_SET_STATUS_REPORT, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, SMSEnableStatusReport(0)).WillOnce(Return(0)); }, 0, nullptr});
    // The reference 7 is given but the tag is not, so the message is marked with 0.
    Run({"unread without tag", MESSAGE_SMS_SET_UNREAD_STATUS, QVariantMap{{kUnreadRefKey, 7}},
         [](auto& at) { EXPECT_CALL(at, SMSModifyTag(7, 0)).WillOnce(Return(0)); }, 0, nullptr});
}

// Texts that would change the command, and numbers that would be cut short,
// are refused with 1 before anything is sent.
TEST_F(BusinessOperatorTest, RefusesUnsafeOrOverlongTextsBeforeTheCommand)
{
    // One byte over the limit: the next test sends a number of 21 bytes successfully.
    const QString longNumber = "+" + QString(21, '1'); // 22 bytes
    // The limit counts bytes, not characters: eleven é make 22 bytes in UTF-8. Texts with a zero
    // byte are built with an explicit length, such as 3 + 1 + 4 = 8, because the literal alone
    // would end at the zero. They are written as two literals so that digits after the zero are
    // not drawn into the octal escape: "\0" directly followed by 4567 would begin with the single
    // character \045.
    const Row rows[] = {
        {"sms number of 22 bytes", MESSAGE_SMS_SEND, Req(BLSmsSendItem{longNumber, "hi"}), nullptr, 1, nullptr},
        {"sms number of 22 non-ASCII bytes", MESSAGE_SMS_SEND, Req(BLSmsSendItem{QString(11, QChar(0xE9)), "hi"}),
         nullptr, 1, nullptr},
        {"sms number with a command", MESSAGE_SMS_SEND, Req(BLSmsSendItem{"123\r\nAT+CFUN=0", "hi"}), nullptr, 1,
         nullptr},
        // A zero byte would end the number early: "123" is someone else.
        {"sms number with a zero byte", MESSAGE_SMS_SEND, Req(BLSmsSendItem{QString::fromLatin1("123\0" "4567", 8), "hi"}),
         nullptr, 1, nullptr},
        {"service centre with a zero byte", MESSAGE_SMS_SET_SC, Req(QString::fromLatin1("+49\0" "1710760000", 14)),
         nullptr, 1, nullptr},
        {"service centre of 25 characters", MESSAGE_SMS_SET_SC, Req(QString("+4917" + QString(20, '9'))), nullptr, 1,
         nullptr},
        {"service centre with a quote", MESSAGE_SMS_SET_SC, Req(QString("+49\",1")), nullptr, 1, nullptr},
        {"pin with a quote", MESSAGE_PIN_VERIFY, Req(QString("12\"34")), nullptr, 1, nullptr},
        {"empty pin", MESSAGE_PIN_VERIFY, Req(QString()), nullptr, 1, nullptr},
        {"puk with letters", MESSAGE_PIN_VERIFY_PUK, Req(BLPINVerifyPukInfo{"1234567a", "1234"}), nullptr, 1, nullptr},
        {"new pin with CR", MESSAGE_PIN_CHANGE, Req(BLPINChangeInfo{"1234", "12\r4"}),
         [](auto& at) { EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0))); }, 1,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).toInt(), 1); }},
        {"enable with empty code", MESSAGE_PIN_ENABLE, Req(BLPINEnableInfo{true, ""}), nullptr, 1, nullptr},
        {"ecm apn with a quote", MESSAGE_MANUAL_CONNCT_ECM,
         Req(BLConnectDialinfo{"", "u", "p", "web\",0", "", "", 1}), nullptr, 1, nullptr},
        {"ecm password with CR", MESSAGE_MANUAL_CONNCT_ECM,
         Req(BLConnectDialinfo{"", "u", "p\rATH", "web", "", "", 1}), nullptr, 1, nullptr},
        {"ecm user with ctrl-z", MESSAGE_MANUAL_CONNCT_ECM,
         Req(BLConnectDialinfo{"", "u\x1a", "p", "web", "", "", 1}), nullptr, 1, nullptr},
        {"cid not a number", MESSAGE_IPTYPE_SETTING, Req(SysIPType{"1;", "IP", "web", ""}), nullptr, 1, nullptr},
        {"ip type with a quote", MESSAGE_IPTYPE_SETTING, Req(SysIPType{"1", "IP\"", "web", ""}), nullptr, 1, nullptr},
        {"apn with LF", MESSAGE_IPTYPE_SETTING, Req(SysIPType{"1", "IP", "web\n", ""}), nullptr, 1, nullptr},
        {"operator with a quote", MESSAGE_NETWORK_SET, Req(BLNetworkSet{7, 1, 0, "Op\"", 0}), nullptr, 1, nullptr},
        // The checks see the whole text, not only what precedes a zero byte.
        {"pin with a zero byte", MESSAGE_PIN_VERIFY, Req(QString::fromLatin1("12\0" "34", 5)), nullptr, 1, nullptr},
        {"puk with a zero byte", MESSAGE_PIN_VERIFY_PUK,
         Req(BLPINVerifyPukInfo{QString::fromLatin1("1234\0" "5678", 9), "1234"}), nullptr, 1, nullptr},
        {"cid with a zero byte", MESSAGE_IPTYPE_SETTING, Req(SysIPType{QString::fromLatin1("1\0" "9", 3), "IP", "web", ""}),
         nullptr, 1, nullptr},
        {"apn with a zero byte", MESSAGE_IPTYPE_SETTING,
         Req(SysIPType{"1", "IP", QString::fromLatin1("web\0" "\",1", 7), ""}), nullptr, 1, nullptr},
        {"operator with a zero byte", MESSAGE_NETWORK_SET,
         Req(BLNetworkSet{7, 1, 0, QString::fromLatin1("Op\0" "x", 4), 0}), nullptr, 1, nullptr},
    };
    // A single row expects an AT call: after a refused new PIN the handler still reads the PIN
    // state, so the answer holds 1 beside the code 1. In the other rows the strict mock shows that
    // nothing was sent.
    for (const Row& row : rows)
        Run(row);
}

// Each message makes its AT calls with the arguments the request gives and
// answers with the converted record.
TEST_F(BusinessOperatorTest, MessagesCallTheLayerAndConvertTheRecords)
{
    // In general the layer's code is passed up unchanged and a failed read stores nothing. The
    // rows that differ say so in their names, for instance the failed mode change, where the
    // layer's 2 becomes 33, and the failed bearer read, which passes up 2 but still stores "8".
    const Row rows[] = {
        {"sms send, 21 bytes", MESSAGE_SMS_SEND, Req(BLSmsSendItem{"+" + QString(20, '5'), QString::fromUtf8("Grüße 😀")}),
         [](auto& at) {
             // The number of 1 + 20 = 21 bytes is the longest accepted and leaves index 21 for the
             // terminating zero. The emoji is expected as two wide characters, one for each UTF-16
             // unit, whatever the width of wchar_t.
             EXPECT_CALL(at, SMSSend(Truly([](const TSmsSendItem& item) {
                 return std::string(item.number) == "+" + std::string(20, '5') && item.number[21] == 0 &&
                        item.content == L"Grüße \xD83D\xDE00";
             }))).WillOnce(Return(0));
         },
         0, nullptr},
        {"sms send failure passes up", MESSAGE_SMS_SEND, Req(BLSmsSendItem{"123", "x"}),
         [](auto& at) { EXPECT_CALL(at, SMSSend(_)).WillOnce(Return(24)); }, 24, nullptr},
        {"service centre", MESSAGE_SMS_SET_SC, Req(QString("+491710760000")),
         [](auto& at) {
             // The address type is a char array, so the predicate turns it into a string to
             // compare the text and not the pointer.
             EXPECT_CALL(at, SMSSetServiceCentre(Truly([](const TSmsAddress& a) {
                 return std::string(a) == "+491710760000";
             }))).WillOnce(Return(0));
         },
         0, nullptr},
        {"get service centre", MESSAGE_SMS_GET_SC, QVariantMap(),
         [](auto& at) {
             EXPECT_CALL(at, SMSGetServiceCentre(_)).WillOnce(Invoke([](TSmsAddress& a) {
                 std::strcpy(a, "+491710760000");
                 return 0;
             }));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a).toString(), "+491710760000"); }},
        {"sms init", MESSAGE_SMS_INIT, QVariantMap(),
         [](auto& at) {
             // Expectations created while this object lives must be met in their order: the store
             // is initialised before the Latin support and the USSD state are set.
             InSequence s;
             EXPECT_CALL(at, SMSInit()).WillOnce(Return(0));
             // The 6 returned here is the code the whole message answers.
             EXPECT_CALL(at, SMSSetLatinSupport(1)).WillOnce(Return(6));
             // This step also fails, with 1, but its code is dropped in favour of the 6 from the
             // step before.
             EXPECT_CALL(at, SetUssdState(Truly([](int n) { return n == 1; }))).WillOnce(Return(1));
         },
         6, nullptr},
        {"sms init failure ends there", MESSAGE_SMS_INIT, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, SMSInit()).WillOnce(Return(2)); }, 2, nullptr},
        {"network set with operator", MESSAGE_NETWORK_SET, Req(BLNetworkSet{7, 1, 2, "26202", 2}),
         [](auto& at) { EXPECT_CALL(at, NetworkSet(7, 1, 2, StrEq("26202"), 2)).WillOnce(Return(0)); }, 0, nullptr},
        {"network set without operator bit", MESSAGE_NETWORK_SET, Req(BLNetworkSet{3, 0, 2, "Op\"", 2}),
         [](auto& at) {
             // The mask 3 lacks the bit 4 that the mask 7 of the row above has, so the layer gets
             // a null operator. The text is then not checked either: its quote, refused elsewhere
             // with the mask 7, does no harm here. The predicate takes a typed pointer so that it
             // can be compared with nullptr.
             EXPECT_CALL(at, NetworkSet(3, 0, 2, Truly([](const char* p) { return p == nullptr; }), 2))
                 .WillOnce(Return(0));
         },
         0, nullptr},
        {"set mode failure becomes 33", NETWORK_SET_MODE, Req(4),
         [](auto& at) { EXPECT_CALL(at, NetworkSetMode(4)).WillOnce(Return(2)); }, 33, nullptr},
        {"set mode", NETWORK_SET_MODE, Req(2), [](auto& at) { EXPECT_CALL(at, NetworkSetMode(2)).WillOnce(Return(0)); },
         0, nullptr},
        {"set band", NETWORK_SET_BAND, Req(3), [](auto& at) { EXPECT_CALL(at, NetworkSetBand(3)).WillOnce(Return(0)); },
         0, nullptr},
        {"get band", NETWORK_GET_BAND, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, NetworkGetBand(_)).WillOnce(DoAll(SetArgReferee<0>(5), Return(0))); }, 0,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).toInt(), 5); }},
        {"get mode failure stores nothing", NETWORK_GET_MODE, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, NetworkGetMode(_)).WillOnce(DoAll(SetArgReferee<0>(5), Return(1))); }, 1,
         nullptr},
        {"reg state", NETWORK_GET_REG_STATE, QVariantMap(),
         [](auto& at) {
             // The 0 in the request for the state comes back as the first field of the record, and
             // the 3 written through the second argument as the other. The two null arguments ask
             // for no further details.
             EXPECT_CALL(at, NetworkGetRegState(0, _, nullptr, nullptr)).WillOnce(DoAll(SetArgReferee<1>(3), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_TRUE((ValueAs<BLNetRegState>(a) == BLNetRegState{0, 3})); }},
        {"short name does nothing", NETWORK_GET_SHORTNAME, QVariantMap(), nullptr, 0, nullptr},
        {"network init", MESSAGE_NETWORK_INIT, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, NetworkInit()).WillOnce(Return(11)); }, 11, nullptr},
        {"network info", MESSAGE_NETWORK_GET_INFO, QVariantMap(),
         [](auto& at) {
             // The action fills the record in place, as the real layer would, and the check
             // further down compares the result field by field.
             EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Invoke([](TNetworkInfo& info) {
                 info.baseInfo.mode = 1;
                 info.baseInfo.format = 0;
                 std::strcpy(info.baseInfo.operatorName, "Netdeck Mobile");
                 info.baseInfo.accessTechnology = 2;
                 info.spInfo.valid = 1;
                 info.spInfo.displayCondition = 3;
                 // The provider name is UTF-16 here, unlike the operator name, which is a char
                 // text. std::copy moves only the characters, so the line after it adds the
                 // terminating zero.
                 std::u16string sp = u"SPN €";
                 std::copy(sp.begin(), sp.end(), info.spInfo.spName);
                 info.spInfo.spName[sp.size()] = 0;
                 info.signalLevel = 4;
                 info.roamState = 1;
                 info.bearer = 5;
                 info.psRegState = 3;
                 return 0;
             }));
         },
         0,
         [](const QVariantMap& a) {
             // The record orders the values its own way: mode 1, format 0, the operator name,
             // technology 2, display condition 3, the provider name, then signal 4, roaming 1,
             // bearer 5 and registration 3.
             EXPECT_TRUE((ValueAs<BLNetworkInfo>(a) ==
                          BLNetworkInfo{1, 0, "Netdeck Mobile", 2, 3, QString::fromUtf8("SPN €"), 4, 1, 5, 3}));
         }},
        {"network info without provider name", MESSAGE_NETWORK_GET_INFO, QVariantMap(),
         [](auto& at) {
             EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Invoke([](TNetworkInfo& info) {
                 // The flag decides, not the buffer: a character is left in the name, and the
                 // answer must still hold a null text.
                 info.spInfo.valid = 0;
                 info.spInfo.spName[0] = u'X';
                 return 0;
             }));
         },
         0, [](const QVariantMap& a) { EXPECT_TRUE(ValueAs<BLNetworkInfo>(a).strSpName.isNull()); }},
        {"network info failure stores nothing", MESSAGE_NETWORK_GET_INFO, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Return(11)); }, 11, nullptr},
        {"bearer", NETWORK_GET_BEARER, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, NetworkGetBearer(_)).WillOnce(DoAll(SetArgReferee<0>(10), Return(0))); }, 0,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).toString(), "10"); }},
        {"bearer failure still answers 8", NETWORK_GET_BEARER, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, NetworkGetBearer(_)).WillOnce(Return(2)); }, 2,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).toString(), "8"); }},
        {"pb storage", MESSAGE_PB_GET_STORAGE_INFO, QVariantMap(),
         [](auto& at) {
             EXPECT_CALL(at, PBGetStorageInfo(_)).WillOnce(DoAll(SetArgReferee<0>(TPbStorageInfo{250, 3, 500, 7}), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_TRUE((ValueAs<BLPBStorageInfo>(a) == BLPBStorageInfo{250, 3, 500, 7})); }},
        {"pb constraint", MESSAGE_PB_GET_CONSTRAINT, QVariantMap(),
         [](auto& at) {
             // The layer's record has five numbers and the answer four: the leading 15 is dropped
             // and the rest keep their order.
             EXPECT_CALL(at, PBGetConstraint(_, false))
                 .WillOnce(DoAll(SetArgReferee<0>(TPbConstraint{15, 40, 20, 20, 14}), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_TRUE((ValueAs<BLPbConstraint>(a) == BLPbConstraint{40, 20, 20, 14})); }},
        {"pb list", MESSAGE_PB_INIT_LIST, QVariantMap(),
         [](auto& at) {
             // The flag has to be set before the list is read, since it comes first in the
             // sequence.
             InSequence s;
             // A failure here is ignored: it returns 1, yet the list is still read and the message
             // answers 0.
             EXPECT_CALL(at, PBSetMeFlag(false)).WillOnce(Return(1));
             EXPECT_CALL(at, PBInitList(_)).WillOnce(Invoke([](std::list<TPbItem>& list) {
                 // The layer nests the entry as storage, then index, then name and number. The
                 // answer is flat and has the index last, so {0, {3, ...}} becomes storage 0 and
                 // index 3. The second entry shows that empty texts do not drop an entry.
                 list.push_back(TPbItem{0, {3, {L"Zoë \xD83D\xDE00", "+4917"}}});
                 list.push_back(TPbItem{1, {1, {L"", ""}}});
                 return 0;
             }));
         },
         0,
         [](const QVariantMap& a) {
             // The extra parentheses keep the macro from taking the commas inside the braces for
             // argument separators.
             EXPECT_EQ(ValueAs<QList<BLPbItem>>(a),
                       (QList<BLPbItem>{{0, QString::fromUtf8("Zoë 😀"), "+4917", 3}, {1, "", "", 1}}));
         }},
        {"empty pb list stores nothing", MESSAGE_PB_INIT_LIST, QVariantMap(),
         [](auto& at) {
             // Both calls succeed but the list stays empty, so the code is 0 and the answer holds
             // no value.
             EXPECT_CALL(at, PBSetMeFlag(false)).WillOnce(Return(0));
             EXPECT_CALL(at, PBInitList(_)).WillOnce(Return(0));
         },
         0, nullptr},
        {"pb add", MESSAGE_PB_ADD_ITEM, Req(BLPBNewItem{1, QString::fromUtf8("Jürgen"), "+49 170"}),
         [](auto& at) {
             // The name reaches the layer as wide text while the number stays a char text. The
             // layer reports the new index through its second argument, and that 12 becomes the
             // answer.
             EXPECT_CALL(at, PBAddItem(Truly([](const TPbNewItem& item) {
                                          return item.storage == 1 && item.info.name == L"Jürgen" &&
                                                 item.info.number == "+49 170";
                                      }),
                                      _))
                 .WillOnce(DoAll(SetArgReferee<1>(12), Return(0)));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a).toInt(), 12); }},
        {"pb add failure stores nothing", MESSAGE_PB_ADD_ITEM, Req(BLPBNewItem{0, "A", "1"}),
         [](auto& at) { EXPECT_CALL(at, PBAddItem(_, _)).WillOnce(DoAll(SetArgReferee<1>(12), Return(1))); }, 1, nullptr},
        {"pb delete", MESSAGE_PB_DELETE_ITEM, Req(BLPBDeleteItem{1, 9}),
         [](auto& at) { EXPECT_CALL(at, PBDeleteItem(1, 9)).WillOnce(Return(0)); }, 0, nullptr},
        {"pb update", MESSAGE_PB_UPDATE_ITEM, Req(BLPbItem{0, "Bob", "555", 4}),
         [](auto& at) {
             // The flat request {0, "Bob", "555", 4} has to be spread over the nested record: the
             // last number is the index one level down, and the name and number lie two levels
             // down.
             EXPECT_CALL(at, PBUpdateItem(Truly([](const TPbItem& item) {
                 return item.storage == 0 && item.item.index == 4 && item.item.info.name == L"Bob" &&
                        item.item.info.number == "555";
             }))).WillOnce(Return(0));
         },
         0, nullptr},
        {"pin change stores the state read after it, also on failure", MESSAGE_PIN_CHANGE,
         Req(BLPINChangeInfo{"1234", "5678"}),
         [](auto& at) {
             // The state is read after the attempt, so it shows what the attempt did to it. The
             // failed change sets the code, 16, while the state 3 is stored all the same.
             InSequence s;
             EXPECT_CALL(at, PINChange(StrEq("1234"), StrEq("5678"))).WillOnce(Return(16));
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(3), Return(0)));
         },
         16, [](const QVariantMap& a) { EXPECT_EQ(Value(a).toInt(), 3); }},
        {"pin change, state unreadable reads 1", MESSAGE_PIN_CHANGE, Req(BLPINChangeInfo{"1234", "5678"}),
         [](auto& at) {
             EXPECT_CALL(at, PINChange(_, _)).WillOnce(Return(0));
             // The read fails with 2 but has already written 9. The code stays that of the change,
             // 0, and the 9 is what gets stored.
             EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(9), Return(2)));
         },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a).toInt(), 9); }},
        {"pin enable", MESSAGE_PIN_ENABLE, Req(BLPINEnableInfo{true, "1234"}),
         [](auto& at) { EXPECT_CALL(at, PINEnable(1, StrEq("1234"))).WillOnce(Return(0)); }, 0, nullptr},
        {"pin disable", MESSAGE_PIN_ENABLE, Req(BLPINEnableInfo{false, "0000"}),
         [](auto& at) { EXPECT_CALL(at, PINEnable(0, StrEq("0000"))).WillOnce(Return(16)); }, 16, nullptr},
        {"pin info", MESSAGE_PIN_GET_INFO, Req(3),
         [](auto& at) { EXPECT_CALL(at, PINGetInfo(3, _)).WillOnce(DoAll(SetArgReferee<1>(TPinInfo{0, 9}), Return(0))); },
         0, [](const QVariantMap& a) { EXPECT_TRUE((ValueAs<BLPINInfo>(a) == BLPINInfo{0, 9})); }},
        {"pin state on", MESSAGE_PIN_GET_STATE, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, PINGetState(_)).WillOnce(DoAll(SetArgReferee<0>(2), Return(0))); }, 0,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).toString(), "TRUE"); }},
        {"pin state off", MESSAGE_PIN_GET_STATE, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, PINGetState(_)).WillOnce(DoAll(SetArgReferee<0>(0), Return(0))); }, 0,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).toString(), "FALSE"); }},
        {"pin verify", MESSAGE_PIN_VERIFY, Req(QString("1234")),
         [](auto& at) { EXPECT_CALL(at, PINVerify(StrEq("1234"))).WillOnce(Return(16)); }, 16, nullptr},
        {"puk verify", MESSAGE_PIN_VERIFY_PUK, Req(BLPINVerifyPukInfo{"12345678", "4321"}),
         [](auto& at) { EXPECT_CALL(at, PINVerifyPuk(StrEq("12345678"), StrEq("4321"))).WillOnce(Return(0)); }, 0,
         nullptr},
        {"sms delete", MESSAGE_SMS_DELETE, Req(4), [](auto& at) { EXPECT_CALL(at, SMSDelete(4)).WillOnce(Return(0)); }, 0,
         nullptr},
        {"preferred storage", MESSAGE_SMS_GET_PREFERRED_STORAGE, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, SMSGetPreferredStorage(_)).WillOnce(DoAll(SetArgReferee<0>(2), Return(0))); },
         0, [](const QVariantMap& a) { EXPECT_EQ(Value(a).toInt(), 2); }},
        {"set preferred storage", MESSAGE_SMS_SET_PREFERRED_STORAGE, Req(1),
         [](auto& at) { EXPECT_CALL(at, SMSSetPreferredStorage(1)).WillOnce(Return(0)); }, 0, nullptr},
        {"sms storage state", MESSAGE_SMS_GET_STORAGE_STATE, QVariantMap(),
         [](auto& at) {
             EXPECT_CALL(at, SMSGetStorageState(_))
                 .WillOnce(DoAll(SetArgReferee<0>(TSmsStorageState{1, 100, 2, 50}), Return(0)));
         },
         0,
         [](const QVariantMap& a) { EXPECT_TRUE((ValueAs<BLSmsStorageState>(a) == BLSmsStorageState{1, 100, 2, 50})); }},
        {"valid period", MESSAGE_SMS_SET_VALID_PERIOD, Req(BLSmsValidPeriod{255, 6, 23}),
         [](auto& at) {
             EXPECT_CALL(at, SMSSetValidPeriod(Truly([](const TSmsValidPeriod& p) {
                 // The request has no enabled field; the operator adds the 1 itself and copies
                 // weeks, days and hours.
                 return p.enabled == 1 && p.weeks == 255 && p.days == 6 && p.hours == 23;
             }))).WillOnce(Return(0));
         },
         0, nullptr},
        {"status report on", MESSAGE_SMS_SET_STATUS_REPORT, Req(QString("TRUE")),
         [](auto& at) { EXPECT_CALL(at, SMSEnableStatusReport(1)).WillOnce(Return(0)); }, 0, nullptr},
        {"status report 'true' is off", MESSAGE_SMS_SET_STATUS_REPORT, Req(QString("true")),
         [](auto& at) { EXPECT_CALL(at, SMSEnableStatusReport(0)).WillOnce(Return(0)); }, 0, nullptr},
        {"unread", MESSAGE_SMS_SET_UNREAD_STATUS, QVariantMap{{kUnreadRefKey, 3}, {kUnreadTagKey, "TRUE"}},
         [](auto& at) { EXPECT_CALL(at, SMSModifyTag(3, 1)).WillOnce(Return(0)); }, 0, nullptr},
        {"read", MESSAGE_SMS_SET_UNREAD_STATUS, QVariantMap{{kUnreadRefKey, 3}, {kUnreadTagKey, "FALSE"}},
         [](auto& at) { EXPECT_CALL(at, SMSModifyTag(3, 0)).WillOnce(Return(0)); }, 0, nullptr},
        {"ussd check", MESSAGE_USSD_CHECKSTATE, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, CheckUssdState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0))); }, 0,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).toInt(), 1); }},
        {"ussd set", MESSAGE_USSD_SETSTATE, Req(0),
         [](auto& at) { EXPECT_CALL(at, SetUssdState(Truly([](int n) { return n == 0; }))).WillOnce(Return(0)); }, 0,
         nullptr},
        {"ussd send", MESSAGE_USSD_SENDCMD, Req(BLUssdSendCmdInfo{0, "*100#"}),
         [](auto& at) { EXPECT_CALL(at, SendUssdCmd(std::wstring(L"*100#"))).WillOnce(Return(0)); }, 0, nullptr},
        {"ussd cancel", MESSAGE_USSD_SENDCMD, Req(BLUssdSendCmdInfo{1, "ignored"}),
         [](auto& at) { EXPECT_CALL(at, SendUssdCancelCmd()).WillOnce(Return(0)); }, 0, nullptr},
        {"ussd op code 2 does nothing", MESSAGE_USSD_SENDCMD, Req(BLUssdSendCmdInfo{2, "*100#"}), nullptr, 0, nullptr},
        {"ip type", MESSAGE_IPTYPE_SETTING, Req(SysIPType{"1", "IPV4V6", "internet", QString()}),
         [](auto& at) {
             // The last argument is left open, so this row does not fix how a null DNS text is
             // passed on.
             EXPECT_CALL(at, SystemSetPdpContext(StrEq("1"), StrEq("IPV4V6"), StrEq("internet"), _)).WillOnce(Return(0));
         },
         0, nullptr},
        {"get ip type stored also on failure", MESSAGE_GET_IPTYPE, QVariantMap(),
         [](auto& at) {
             // The three buffers must arrive as empty texts, because a failing layer may leave
             // some of them unwritten. Here only the first is filled before the failure, and the
             // answer still holds a record with "1" and two empty texts beside the code 1.
             EXPECT_CALL(at, SystemGetPdpContext(_, _, _)).WillOnce(Invoke([](char* cid, char* type, char* apn) {
                 EXPECT_EQ(cid[0], 0);
                 EXPECT_EQ(type[0], 0);
                 EXPECT_EQ(apn[0], 0);
                 std::strcpy(cid, "1");
                 return 1;
             }));
         },
         1,
         [](const QVariantMap& a) {
             SysIPType t = ValueAs<SysIPType>(a);
             EXPECT_EQ(t.pdpId, "1");
             EXPECT_EQ(t.ipType, "");
             EXPECT_TRUE(t.DNSStr.isNull());
         }},
        {"get ip type", MESSAGE_GET_IPTYPE, QVariantMap(),
         [](auto& at) {
             EXPECT_CALL(at, SystemGetPdpContext(_, _, _)).WillOnce(Invoke([](char* cid, char* type, char* apn) {
                 std::strcpy(cid, "1");
                 std::strcpy(type, "IP");
                 std::strcpy(apn, "web.example");
                 return 0;
             }));
         },
         0, [](const QVariantMap& a) { EXPECT_TRUE((ValueAs<SysIPType>(a) == SysIPType{"1", "IP", "web.example", QString()})); }},
        {"ecm connect", MESSAGE_MANUAL_CONNCT_ECM, Req(BLConnectDialinfo{"*99#", "user", "pw", "internet", "", "", 2}),
         [](auto& at) {
             // The numbers 0, 1 and 4 do not come from the request; its final 2 is passed as the
             // fifth argument. The access point goes before user and password, and the dial text
             // *99# is not passed on at all.
             EXPECT_CALL(at, SystemEcmManualConnect(0, 1, std::string("internet"), 4, 2, std::string("user"),
                                                    std::string("pw")))
                 .WillOnce(Return(0));
         },
         0, nullptr},
        {"ecm disconnect", MESSAGE_MANUAL_DISCONNCT_ECM, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, SystemEcmManualDisConnect()).WillOnce(Return(1)); }, 1, nullptr},
        {"set auto connect", MESSAGE_SET_ECM_AUTO_CONNECT, Req(SetECMAutoConnect{1, false}),
         [](auto& at) { EXPECT_CALL(at, SystemSetAutoConnect(1, false)).WillOnce(Return(0)); }, 0, nullptr},
        {"auto connect text stored also on failure", MESSAGE_GET_IS_ECM_AUTO_CONNECT, QVariantMap(),
         [](auto& at) {
             // The buffer must be empty on entry: the call fails without writing, and the empty
             // text is then what the answer holds beside the code 2.
             EXPECT_CALL(at, SystemGetAutoConnectStatus(_)).WillOnce(Invoke([](char* s) {
                 EXPECT_EQ(s[0], 0);
                 return 2;
             }));
         },
         2, [](const QVariantMap& a) { EXPECT_EQ(Value(a).toString(), ""); }},
        {"auto connect text", MESSAGE_GET_IS_ECM_AUTO_CONNECT, QVariantMap(),
         [](auto& at) { EXPECT_CALL(at, SystemGetAutoConnectStatus(_)).WillOnce(Invoke(FillCuref("1"))); }, 0,
         [](const QVariantMap& a) { EXPECT_EQ(Value(a).toString(), "1"); }},
    };
    for (const Row& row : rows)
        Run(row);
}

// Each row is put together from small builders: state and info create the expected calls, both
// joins them in order, and is compares the stored record.
TEST_F(BusinessOperatorTest, PinCheckStateReadsTheCountsOfTheState)
{
    // Expects one state read that delivers s and returns rc; with a non-zero rc the delivered
    // state has to be ignored.
    auto state = [](int s, int rc = 0) {
        return [s, rc](auto& at) { EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(s), Return(rc))); };
    };
    // Runs both builders inside one sequence, so the state must be read before the counts. The
    // returned lambda copies them, because it is called long after this one has returned.
    auto both = [](Expect a, Expect b) {
        return [a, b](StrictMock<MockAtSublayer>& at) {
            InSequence s;
            a(at);
            b(at);
        };
    };
    // The kind is matched exactly, so a row also fixes which code's counts are asked for after a
    // given state.
    auto info = [](int kind, TPinInfo counts, int rc = 0) {
        return [=](auto& at) { EXPECT_CALL(at, PINGetInfo(kind, _)).WillOnce(DoAll(SetArgReferee<1>(counts), Return(rc))); };
    };
    // Compares the fields one by one, so a failure names the count that is wrong.
    auto is = [](BLPinCheckState expected) {
        return [expected](const QVariantMap& a) {
            BLPinCheckState got = ValueAs<BLPinCheckState>(a);
            EXPECT_EQ(got.nState, expected.nState);
            EXPECT_EQ(got.nPinCnt, expected.nPinCnt);
            EXPECT_EQ(got.nPukCnt, expected.nPukCnt);
        };
    };
    // States 1 and 2 ask for the counts of kind 2, state 3 for those of kind 3; states 0 and 17
    // ask for none and report zeros. State 1 turns into 17 when no PUK attempts are left: with the
    // counts {3, 10} the answer is {1, 3, 10}, with {3, 0} it is {17, 3, 0}. When either read
    // fails, its code is passed up and nothing is stored, even though the mock has delivered
    // values.
    const Row rows[] = {
        {"ready", MESSAGE_PIN_CHECK_STATE, {}, both(state(1), info(2, {3, 10})), 0, is({1, 3, 10})},
        {"ready with no PUK attempts left is 17", MESSAGE_PIN_CHECK_STATE, {}, both(state(1), info(2, {3, 0})), 0,
         is({17, 3, 0})},
        {"ready, counts unreadable", MESSAGE_PIN_CHECK_STATE, {}, both(state(1), info(2, {3, 0}, 2)), 2, nullptr},
        {"PIN asked: counts of that code", MESSAGE_PIN_CHECK_STATE, {}, both(state(2), info(2, {2, 10})), 0,
         is({2, 2, 10})},
        {"PUK asked", MESSAGE_PIN_CHECK_STATE, {}, both(state(3), info(3, {0, 7})), 0, is({3, 0, 7})},
        {"state 0 reads no counts", MESSAGE_PIN_CHECK_STATE, {}, state(0), 0, is({0, 0, 0})},
        {"state 17 reads no counts", MESSAGE_PIN_CHECK_STATE, {}, state(17), 0, is({17, 0, 0})},
        {"state unreadable", MESSAGE_PIN_CHECK_STATE, {}, state(2, 11), 11, nullptr},
    };
    for (const Row& row : rows)
        Run(row);
}

// Three runs on the same operator: all texts valid, only some valid with no reference, and the
// identity read failing. The expectations are verified and cleared between them, so the calls of
// each run are counted separately.
TEST_F(BusinessOperatorTest, EquipmentInfoTakesTheValidTextsAndTriesTheReferenceTwice)
{
    EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(Invoke([](TEquipmentInfo& info) {
        // 255 sets all eight bits, one for each of the eight texts.
        FillEquipment(info, 255);
        return 0;
    }));
    // gMock plays these actions in order: the first attempt fails with 2, the second delivers the
    // reference, and the failure leaves no trace in the code.
    EXPECT_CALL(at, SystemGetCUREF(_)).WillOnce(Return(2)).WillOnce(Invoke(FillCuref("CU-REF-1")));
    QVariantMap answer;
    int code = -1;
    ASSERT_TRUE(op.dispatch(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, {}, answer, code));
    EXPECT_EQ(code, 0);
    BLEquipmentInfo info = ValueAs<BLEquipmentInfo>(answer);
    EXPECT_EQ(info.strManufacturer, "Netdeck Devices");
    EXPECT_EQ(info.strModel, "ND-3G200");
    EXPECT_EQ(info.strRevision, "REV1");
    EXPECT_EQ(info.strSerialNumber, "SN42");
    EXPECT_EQ(info.strImsi, "262019876543210");
    EXPECT_EQ(info.strMsisdn, "+491701234567");
    EXPECT_EQ(info.strHardwareVersion, "HW-0123456789-0123456"); // 21 characters
    // The bytes C3 A9 must have been read as UTF-8, which gives a single letter.
    EXPECT_EQ(info.strQCN, QString::fromUtf8("QCN é"));
    EXPECT_EQ(info.strComReference, "CU-REF-1");
    EXPECT_TRUE(info.strSN.isNull());

    // Texts whose bit is not set stay absent; a reference that fails twice too.
    ::testing::Mock::VerifyAndClearExpectations(&at);
    EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(Invoke([](TEquipmentInfo& info) {
        // 1 + 4 + 128 marks the manufacturer, the revision and the QCN text. The other five are
        // present in the record all the same and must come out null, not merely empty.
        FillEquipment(info, 1 | 4 | 128);
        return 0;
    }));
    // Exactly two attempts, neither fewer nor more. The missing reference does not spoil the
    // answer, whose code is still 0.
    EXPECT_CALL(at, SystemGetCUREF(_)).Times(2).WillRepeatedly(Return(1));
    // Removes the previous record, so the checks below cannot be met by the first run's values.
    answer.clear();
    ASSERT_TRUE(op.dispatch(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, {}, answer, code));
    EXPECT_EQ(code, 0);
    info = ValueAs<BLEquipmentInfo>(answer);
    EXPECT_EQ(info.strManufacturer, "Netdeck Devices");
    EXPECT_TRUE(info.strModel.isNull());
    EXPECT_EQ(info.strRevision, "REV1");
    EXPECT_TRUE(info.strSerialNumber.isNull());
    EXPECT_TRUE(info.strImsi.isNull());
    EXPECT_TRUE(info.strMsisdn.isNull());
    EXPECT_TRUE(info.strHardwareVersion.isNull());
    EXPECT_FALSE(info.strQCN.isNull());
    EXPECT_TRUE(info.strComReference.isNull());

    // The identity read failing is the answer.
    ::testing::Mock::VerifyAndClearExpectations(&at);
    // No reference read is expected here, so the strict mock also shows that the handler stops
    // after this failure.
    EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(Return(2));
    answer.clear();
    ASSERT_TRUE(op.dispatch(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, {}, answer, code));
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(answer.isEmpty());
}

// Without a SIM the diagnostics still answer 0 with what could be read, and
// the defaults for what could not.
TEST_F(BusinessOperatorTest, DiagnosticsWithoutSimUseTheDefaults)
{
    EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(Invoke([](TEquipmentInfo& info) {
        // The bits 16, 32 and 128 are missing, so the IMSI stays null below although the record
        // holds one.
        FillEquipment(info, 1 | 2 | 4 | 8 | 64);
        return 0;
    }));
    EXPECT_CALL(at, SystemGetCUREF(_)).WillOnce(Invoke(FillCuref("REF")));
    // This failure costs only the network fields, such as the operator name, and does not become
    // the code of the message.
    EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Return(11));
    // From here on the mocks deliver a plausible value together with a failure code. The answer
    // must use the default and not the delivered value: here 20 and not 2.
    EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(2), Return(11)));
    // The two registration reads differ only in the first argument, which gMock uses to tell them
    // apart. Both deliver 3 and fail, so both fields fall back to 5.
    EXPECT_CALL(at, NetworkGetRegState(1, _, nullptr, nullptr)).WillOnce(DoAll(SetArgReferee<1>(3), Return(1)));
    EXPECT_CALL(at, NetworkGetRegState(0, _, nullptr, nullptr)).WillOnce(DoAll(SetArgReferee<1>(3), Return(11)));
    // The delivered 1 is discarded and the attach state reads 0.
    EXPECT_CALL(at, NetworkGetPSAttachState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(2)));
    QVariantMap answer;
    int code = -1;
    ASSERT_TRUE(op.dispatch(MESSAGE_SYSTEM_GET_DIAG_INFO, {}, answer, code));
    EXPECT_EQ(code, 0);
    BLDiagInfo diag = ValueAs<BLDiagInfo>(answer);
    EXPECT_EQ(diag.strManufacturer, "Netdeck Devices");
    EXPECT_EQ(diag.strSerialNumber, "SN42");
    EXPECT_TRUE(diag.strImsi.isNull());
    EXPECT_TRUE(diag.strOperator.isNull());
    EXPECT_EQ(diag.nPinState, 20);
    EXPECT_EQ(diag.nGprsRegState, 5);
    EXPECT_EQ(diag.nNormalRegState, 5);
    EXPECT_EQ(diag.nPsAttachState, 0);

    // With everything readable the values come through.
    ::testing::Mock::VerifyAndClearExpectations(&at);
    // This time the identity fails: its texts stay null, the code is still 0, and no reference
    // read may follow.
    EXPECT_CALL(at, SystemGetEquipmentInfo(_)).WillOnce(Return(1));
    EXPECT_CALL(at, NetworkGetInfo(_)).WillOnce(Invoke([](TNetworkInfo& info) {
        info.baseInfo.mode = 1;
        std::strcpy(info.baseInfo.operatorName, "Op");
        info.signalLevel = 5;
        info.bearer = 7;
        info.psRegState = 9; // not carried into the diagnostics
        return 0;
    }));
    EXPECT_CALL(at, PINCheckState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
    // Different states, 3 for the argument 1 and 4 for the argument 0, show that the first ends up
    // in the GPRS field and the second in the normal one, and not the other way round.
    EXPECT_CALL(at, NetworkGetRegState(1, _, nullptr, nullptr)).WillOnce(DoAll(SetArgReferee<1>(3), Return(0)));
    EXPECT_CALL(at, NetworkGetRegState(0, _, nullptr, nullptr)).WillOnce(DoAll(SetArgReferee<1>(4), Return(0)));
    EXPECT_CALL(at, NetworkGetPSAttachState(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
    answer.clear();
    ASSERT_TRUE(op.dispatch(MESSAGE_SYSTEM_GET_DIAG_INFO, {}, answer, code));
    EXPECT_EQ(code, 0);
    diag = ValueAs<BLDiagInfo>(answer);
    EXPECT_TRUE(diag.strManufacturer.isNull());
    EXPECT_EQ(diag.nMode, 1);
    EXPECT_EQ(diag.strOperator, "Op");
    EXPECT_EQ(diag.nRssi, 5);
    EXPECT_EQ(diag.nBearer, 7);
    EXPECT_EQ(diag.nPinState, 1);
    EXPECT_EQ(diag.nGprsRegState, 3);
    EXPECT_EQ(diag.nNormalRegState, 4);
    EXPECT_EQ(diag.nPsAttachState, 1);
}

// The sleeper installed in SetUp only records the wait, so the test checks the three seconds
// without spending them.
TEST_F(BusinessOperatorTest, OperatorSearchWaitsThreeSecondsFirst)
{
    // Looking at the recorded waits inside the action proves the order: when the layer is called,
    // the wait must already be there.
    EXPECT_CALL(at, NetworkGetList(_)).WillOnce(Invoke([this](std::list<TNetworkListItem>& list) {
        EXPECT_EQ(slept.size(), 1u); // the wait came before the search
        // Zeroes the record, so whatever is not set below has a known value.
        TNetworkListItem item{};
        // This 1 is not carried over: the expected record has 0 as its first field.
        item.mode = 1;
        item.state = 2;
        std::strcpy(item.longName, "Netdeck Mobile");
        std::strcpy(item.shortName, "NDM");
        std::strcpy(item.numeric, "26201");
        item.accessTechnology = 2;
        list.push_back(item);
        return 0;
    }));
    QVariantMap answer;
    int code = -1;
    ASSERT_TRUE(op.dispatch(MESSAGE_NETWORK_GET_LIST, {}, answer, code));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(slept.size(), 1u);
    EXPECT_EQ(slept[0], std::chrono::seconds(3));
    EXPECT_EQ(ValueAs<QList<BLNetworkListItem>>(answer),
              (QList<BLNetworkListItem>{{0, 2, "Netdeck Mobile", "NDM", "26201", 2}}));
}

TEST_F(BusinessOperatorTest, SmsListConvertsEveryMessageAndStoresNothingWhenEmpty)
{
    EXPECT_CALL(at, SMSGetList(_)).WillOnce(Invoke([](std::list<TSmsListItem>& list) {
        TSmsListItem item{};
        item.nRef = 5;
        item.nStoreIn = 1;
        item.nTag = 0;
        item.nType = 0;
        // Class and completion are set to 1 on purpose, so that the zeros expected below show they
        // were left out.
        item.nClass = 1;
        item.nCompleted = 1;
        // Two characters too long: the answer is expected to keep the first 21.
        std::strcpy(item.szAddress, "+4917012345678901234567"); // 23 characters
        // A leap day, which a wrong conversion would easily turn into an invalid date. The last
        // number, 1, does not shift the time: 13:05:09 is expected back as local time.
        item.tDateTime = TSmsDateTime{2012, 2, 29, 13, 5, 9, 1};
        item.wstrContent = L"Grüße \xD83D\xDE00";
        list.push_back(item);
        return 0;
    }));
    QVariantMap answer;
    int code = -1;
    ASSERT_TRUE(op.dispatch(MESSAGE_SMS_GET_LIST, {}, answer, code));
    EXPECT_EQ(code, 0);
    auto items = ValueAs<QList<BLSmsListItem>>(answer);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].nRef, 5);
    EXPECT_EQ(items[0].nStoreIn, 1);
    EXPECT_EQ(items[0].nClass, 0); // only the list fields are carried
    EXPECT_EQ(items[0].nCompleted, 0);
    EXPECT_EQ(items[0].strAddress, "+49170123456789012345");
    EXPECT_EQ(items[0].dateTime, QDateTime(QDate(2012, 2, 29), QTime(13, 5, 9), Qt::LocalTime));
    EXPECT_EQ(items[0].strContent, QString::fromUtf8("Grüße 😀"));

    // gMock tries newer expectations first, so this one answers the second request although the
    // used-up one above is still registered.
    EXPECT_CALL(at, SMSGetList(_)).WillOnce(Return(0));
    answer.clear();
    ASSERT_TRUE(op.dispatch(MESSAGE_SMS_GET_LIST, {}, answer, code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(answer.contains(kValueObjectKey));
}

// The sender's length chooses the rule: from eight characters on it matches when it ends with a
// listed number, below that only when it equals one. So 99995555 matches 5555, but 9995555, one
// digit shorter, does not.
TEST_F(BusinessOperatorTest, FilterMatchesBySuffixFromEightCharactersAndExactlyBelow)
{
    int code = -1;
    QVariantMap answer;
    // Sends one filter configuration and checks that it is accepted. No AT call is expected, so
    // the strict mock shows that filters are kept in the operator alone.
    auto config = [&](bool on, const QString& target, QStringList numbers) {
        EXPECT_TRUE(op.dispatch(MESSAGE_CONFIG_FILTER_SMS, Req(BLSmsFilterConfig{on, target, numbers}), answer, code));
        EXPECT_EQ(code, 0);
    };
    config(true, "SpamGuard", {"", "12345678", "5555"});
    // Each target has a list of its own: this one is added beside SpamGuard's and does not replace
    // it.
    config(true, "OtherClient", {"0170"});
    config(true, "", {"999"}); // no target: ignored

    struct Case {
        const char* sender;
        const char* client; // null: no match
    } cases[] = {
        {"+4912345678", "SpamGuard"}, // 11 characters ending with a listed number
        {"12345678", "SpamGuard"},    // 8: suffix rule, equal is a suffix
        {"5555", "SpamGuard"},        // short and equal
        {"15555", nullptr},           // short, only ends with it
        {"99995555", "SpamGuard"},    // 8, ends with it
        {"9995555", nullptr},         // 7, ends with it but not equal
        {"0170", "OtherClient"},
        {"+49170", nullptr},
        {"", nullptr},
        {"+4999999999", nullptr}, // the empty entry matches nothing
        {"999", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        // The result is the target whose list matched. No match gives a null text, so the check
        // below asks for isNull() and not just for an empty one.
        QString client = op.isFilterListNumber(c.sender);
        if (c.client)
            EXPECT_EQ(client, c.client);
        else
            EXPECT_TRUE(client.isNull()) << qPrintable(client);
    }

    // Switching one target off drops its numbers even though the list sent along is empty, and
    // leaves the other target's list working.
    config(false, "SpamGuard", {});
    EXPECT_TRUE(op.isFilterListNumber("+4912345678").isNull());
    EXPECT_EQ(op.isFilterListNumber("0170"), "OtherClient");
}

// Three receptions: a filtered sender, another sender, and a failed read. A filtered message is
// still stored in the answer, together with the target that claimed it.
TEST_F(BusinessOperatorTest, ReceivedSmsFromAFilteredNumberIsDeletedAndAnswered44)
{
    // Builds the layer's answer for a given sender. It also checks that the modem's line arrives
    // unaltered, line breaks included, and delivers the packet type through a separate argument
    // and not in the item.
    auto received = [](const char* address) {
        return [address](const char* line, TSmsListItem& item, int& packetType) {
            EXPECT_STREQ(line, "\r\n+CMTI: \"SM\",3\r\n");
            item.nRef = 3;
            item.nStoreIn = 1;
            item.nClass = 4;
            item.nCompleted = 1;
            item.nTotalPacket = 2;
            item.nStatusReportStatus = 0;
            std::strcpy(item.szAddress, address);
            item.tDateTime = TSmsDateTime{2011, 1, 2, 3, 4, 5, 1};
            item.wstrContent = L"hello";
            packetType = 1;
            return 0;
        };
    };
    QVariantMap answer;
    int code = 0;
    EXPECT_TRUE(op.dispatch(MESSAGE_CONFIG_FILTER_SMS, Req(BLSmsFilterConfig{true, "SpamGuard", {"87654321"}}),
                            answer, code));

    // The sender has eleven characters and ends with the listed 87654321, so the suffix rule
    // applies.
    EXPECT_CALL(at, SMSOnReceive(_, _, _)).WillOnce(Invoke(received("+4987654321")));
    // The reference 3 comes from the item just read. The deletion fails with 1, but that does not
    // change the result of the reception.
    EXPECT_CALL(at, SMSDelete(3)).WillOnce(Return(1));
    answer.clear();
    EXPECT_EQ(op.OnReceiveSMS("\r\n+CMTI: \"SM\",3\r\n", answer), WORKER_ERR_SMS_FILTERED);
    EXPECT_EQ(answer.value(kRequesterKey).toString(), "SpamGuard");
    BLSmsListItem item = ValueAs<BLSmsListItem>(answer);
    // Taken from the separate packet type argument. Unlike in the listed messages, class,
    // completion and packet count are carried over here too.
    EXPECT_EQ(item.nPacketType, 1);
    EXPECT_EQ(item.nClass, 4);
    EXPECT_EQ(item.nCompleted, 1);
    EXPECT_EQ(item.nTotalPacket, 2);
    EXPECT_EQ(item.strContent, "hello");
    ::testing::Mock::VerifyAndClearExpectations(&at);

    // Anyone else's message is answered as it is, nothing deleted.
    EXPECT_CALL(at, SMSOnReceive(_, _, _)).WillOnce(Invoke(received("+4912345678")));
    answer.clear();
    // No deletion is expected this time, so the strict mock would report one.
    EXPECT_EQ(op.OnReceiveSMS("\r\n+CMTI: \"SM\",3\r\n", answer), 0);
    EXPECT_FALSE(answer.contains(kRequesterKey));
    EXPECT_EQ(ValueAs<BLSmsListItem>(answer).strAddress, "+4912345678");
    ::testing::Mock::VerifyAndClearExpectations(&at);

    // A failed read answers its code with nothing stored.
    EXPECT_CALL(at, SMSOnReceive(_, _, _)).WillOnce(Return(1));
    answer.clear();
    EXPECT_EQ(op.OnReceiveSMS("\r\n+CMTI: \"SM\",3\r\n", answer), 1);
    EXPECT_TRUE(answer.isEmpty());
}

// The handler turns the layer's wide text into a QString and keeps the status as it is; when the
// read fails, the code is passed up and the answer stays empty.
TEST_F(BusinessOperatorTest, ReceivedUssdCarriesStatusAndText)
{
    // StrEq compares the text of the line; a bare literal as matcher could not be relied on to do
    // so for a char pointer.
    EXPECT_CALL(at, UssdOnReceive(StrEq("+CUSD: 1"), _)).WillOnce(Invoke([](const char*, TUssdItem& item) {
        item.status = 1;
        item.text = L"Balance: 5 €";
        return 0;
    }));
    QVariantMap answer;
    EXPECT_EQ(op.OnReceiveUSSD("+CUSD: 1", answer), 0);
    EXPECT_TRUE((ValueAs<BLUssdReceive>(answer) == BLUssdReceive{1, QString::fromUtf8("Balance: 5 €")}));

    EXPECT_CALL(at, UssdOnReceive(_, _)).WillOnce(Return(1));
    answer.clear();
    EXPECT_EQ(op.OnReceiveUSSD("+CUSD: 2", answer), 1);
    EXPECT_TRUE(answer.isEmpty());
}

// An unknown name is reported by the return value alone. handlesMessage has to give the same
// verdict, and being static it can be asked without an operator.
TEST_F(BusinessOperatorTest, UnknownNamesAreNotTaken)
{
    QVariantMap answer;
    // A value no handler is expected to give, so the check after the loop shows that dispatch left
    // the code untouched.
    int code = 77;
    // The lower-case spelling of a real message shows that names are compared with regard to case.
    for (const char* name : {"MESSAGE_INIT_WORK_THREAD", "MESSAGE_NOPE", "message_sms_get_list", ""}) {
        EXPECT_FALSE(op.dispatch(name, {}, answer, code)) << name;
        EXPECT_FALSE(BusinessOperator::handlesMessage(name)) << name;
    }
    EXPECT_EQ(code, 77);
    EXPECT_TRUE(answer.isEmpty());
}

namespace {

// The connection messages over a real traffic counter on fake interface
// counters and a hand-driven clock.
class BusinessOperatorConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake is installed before any message is sent, so each reading of the interfaces
        // comes from the numbers the test sets.
        platform::InterfaceCounters::install(counters);
        // The lambda reads the member on each call, so a test moves the clock simply by changing
        // ticks.
        network.setTickSource([this] { return ticks; });
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
    }
    // Both globals and the installed counters outlive the fixture, so they are put back here for
    // the tests that follow.
    void TearDown() override
    {
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
        platform::InterfaceCounters::install(nullptr);
    }
    // Clears the shared answer first, so what a test finds in it afterwards comes from this
    // message alone. Returns the code, or -1 when the handler set none.
    int Send(const char* message, const QVariantMap& request = {})
    {
        answer.clear();
        int code = -1;
        EXPECT_TRUE(op.dispatch(message, request, answer, code));
        return code;
    }

    std::shared_ptr<platform::FakeInterfaceCounters> counters = std::make_shared<platform::FakeInterfaceCounters>();
    uint32_t ticks = 600;
    // Declared before the operator, which keeps pointers to this object and to the mock; members
    // are destroyed in reverse order, so both outlive it.
    NetworkOperator network{QString()};
    StrictMock<MockAtSublayer> at;
    BusinessOperator op{nullptr, &at, &network};
    QVariantMap answer;
};

} // namespace

TEST_F(BusinessOperatorConnectionTest, ConnectStatusIsStoredAlsoOnFailure)
{
    EXPECT_CALL(at, SystemGetConnectStatus(_)).WillOnce(DoAll(SetArgReferee<0>(1), Return(0)));
    EXPECT_EQ(Send(MESSAGE_CONNECT_STATUS), 0);
    EXPECT_EQ(Value(answer).toInt(), 1);

    // The mock fails without writing a state, so the -1 found below is the operator's own starting
    // value, stored in spite of the failure.
    EXPECT_CALL(at, SystemGetConnectStatus(_)).WillOnce(Return(2));
    EXPECT_EQ(Send(MESSAGE_CONNECT_STATUS), 2);
    ASSERT_TRUE(answer.contains(kValueObjectKey));
    EXPECT_EQ(Value(answer).toInt(), -1);
}

TEST_F(BusinessOperatorConnectionTest, PppStatusAndStatisticsFollowTheConnectionState)
{
    // With the state 0 set in SetUp, the message answers 1 and stores nothing; with 2 it answers 0
    // and stores the value 8.
    EXPECT_EQ(Send(MESSAGE_CONNECT_PPP_STATUS), 1);
    EXPECT_TRUE(answer.isEmpty());
    g_connectState = 2;
    EXPECT_EQ(Send(MESSAGE_CONNECT_PPP_STATUS), 0);
    EXPECT_EQ(Value(answer).toInt(), 8);

    // These bytes were counted before the first reading and must not show up in the statistics.
    counters->set("eth0", 1000, 500);
    EXPECT_EQ(Send(MESSAGE_CONNECT_GET_STATISTICS), 0); // the baseline
    // Only this increase is reported: the counters stand at 5096 and 2548, and less the baseline
    // of 1000 and 500 that gives 4096 and 2048.
    counters->add("eth0", 4096, 2048);
    // The clock runs at 60 ticks a second, so 120 ticks stand for the two seconds checked below.
    ticks += 2 * 60;
    EXPECT_EQ(Send(MESSAGE_CONNECT_GET_STATISTICS), 0);
    BLConnectStatistics s = ValueAs<BLConnectStatistics>(answer);
    EXPECT_EQ(s.nReceivedBytes, 4096u);
    EXPECT_EQ(s.nSentBytes, 2048u);
    EXPECT_GE(s.nDurationSeconds, 2u);
}

// With no dial-up operator the road ends at the PDP context: parameters are checked first, then
// the context is set, and a failure there is the answer.
TEST_F(BusinessOperatorConnectionTest, DialUpRoadWithoutADialUpOperator)
{
    // No parameter object at all gives 3; the two requests after it have one, but its access point
    // is refused with 1 before any AT call.
    EXPECT_EQ(Send(MESSAGE_CONNECT_DIALUP), 3);
    EXPECT_EQ(Send(MESSAGE_CONNECT_DIALUP, Req(BLConnectDialinfo{"*99#", "", "", "web\"x", "", "", 0})), 1);
    EXPECT_EQ(Send(MESSAGE_CONNECT_DIALUP,
                   Req(BLConnectDialinfo{"*99#", "", "", QString::fromLatin1("web\0" "x", 5), "", "", 0})),
              1);
    // This is the form of the call with two arguments: the access point and a null pointer. Its
    // failure code 5 comes back unchanged, and nothing is stored.
    EXPECT_CALL(at, SystemSetPdpContext(StrEq("web"), nullptr)).WillOnce(Return(5));
    EXPECT_EQ(Send(MESSAGE_CONNECT_DIALUP, Req(BLConnectDialinfo{"*99#", "", "", "web", "", "", 0})), 5);
    EXPECT_TRUE(answer.isEmpty());

    // Hanging up and initialising the modem both succeed here without an AT call, which the strict
    // mock would report.
    EXPECT_EQ(Send(MESSAGE_CONNECT_DISCONNECT), 0);
    EXPECT_EQ(Send(MESSAGE_MODEM_INIT), 0);
    EXPECT_FALSE(answer.contains(kValueObjectKey));
}
