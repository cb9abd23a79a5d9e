/*
 * Checks how the parameter classes are streamed, what their defaults are and what their debug text
 * shows. Rows supplies sample values wrapped in QVariants; the round-trip test puts each into an
 * answer dictionary, codes it with Code, reads it back with Decode and compares both values and
 * bytes. CodeValue writes a bare object without the QVariant wrapping, so the layout tests can
 * compare its bytes with fields written by hand. The fixture registers the types before each test,
 * since a QVariant holding a custom class is streamed by way of its registered type.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QVariantMap>

#include <functional>
#include <set>

#include "BLParameters.h"
#include "WorkerMessages.h"

namespace {

QByteArray Code(const QVariantMap& map)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << map;
    return bytes;
}

// Fails the calling test without stopping it when the stream reports an error or bytes are left
// over. The second check catches a read operator that takes fewer bytes than the write operator
// put in.
QVariantMap Decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    QVariantMap map;
    in >> map;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    return map;
}

// Only the object's own operator<< writes here, with no type id or class name in front.
// QDataStream adds no header either, so joining two results gives the same bytes as streaming both
// values one after the other.
template <class T> QByteArray CodeValue(const T& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

// Every number set here is non-zero, so a field lost in coding cannot pass for a zeroed one.
// Setting the fields by name keeps the sample independent of their declaration order.
BLSmsListItem SampleSms(int ref, const QString& address, const QString& content)
{
    BLSmsListItem item;
    item.nPacketType = 1;
    item.nRef = ref;
    item.nStoreIn = 2;
    item.nTag = 1;
    item.nType = 2;
    item.nClass = 4;
    item.nCompleted = 1;
    item.nTotalPacket = 3;
    item.nStatusReportStatus = 48;
    item.strAddress = address;
    item.dateTime = QDateTime(QDate(2011, 12, 31), QTime(23, 59, 58));
    item.strContent = content;
    return item;
}

struct RoundTripRow {
    const char* name;
    QVariant value;
};

std::vector<RoundTripRow> Rows()
{
    std::vector<RoundTripRow> rows;
    // The lambda is generic so that each value is wrapped under its exact static type, which the
    // round-trip test then expects from the decoded value.
    auto add = [&](const char* name, const auto& v) { rows.push_back({name, QVariant::fromValue(v)}); };

    add("BLEquipmentInfo default", BLEquipmentInfo{});
    add("BLEquipmentInfo filled",
        BLEquipmentInfo{"Maker", "Model", "Rev", "SN1", "262019876543210", "+4917", "HW1", "CU-REF", "QCN 7",
                        QString()});
    // Null and empty side by side: null must stay null, empty stay empty.
    add("BLEquipmentInfo null and empty", BLEquipmentInfo{QString(), QString(""), QString(), QString(""), QString(),
                                                          QString(""), QString(), QString(""), QString(), QString("")});
    add("BLDiagInfo default", BLDiagInfo{});
    add("BLDiagInfo filled", BLDiagInfo{"M", "Mo", "R", "S", "I", "MS", "H", 1, 2, "Op", 7, "SPN", 5, 1, 9, 20, 5, 5, 1});
    add("BLNetworkInfo default", BLNetworkInfo{});
    add("BLNetworkInfo filled", BLNetworkInfo{1, 2, QString::fromUtf8("Opérateur"), 7, 3, QString(""), 4, 1, 10, 3});
    add("BLNetworkListItem", BLNetworkListItem{0, 2, "Long name", "Short", "26201", 2});
    add("BLNetworkSet", BLNetworkSet{7, 1, 2, "26202", 0});
    // The negative state shows whether the sign survives the coding.
    add("BLNetRegState", BLNetRegState{1, -3});
    add("BLPinCheckState", BLPinCheckState{17, 3, 0});
    add("BLPINInfo", BLPINInfo{2, 10});
    add("BLPINEnableInfo on", BLPINEnableInfo{true, "1234"});
    add("BLPINEnableInfo off, empty code", BLPINEnableInfo{false, QString("")});
    add("BLPINChangeInfo", BLPINChangeInfo{"1111", "22222222"});
    add("BLPINVerifyPukInfo", BLPINVerifyPukInfo{"12345678", QString()});
    // The emoji lies beyond the basic plane and takes two UTF-16 units in a QString; both have to
    // come back.
    add("BLPbItem", BLPbItem{1, QString::fromUtf8("Zoë 😀"), "+49 170", 42});
    add("BLPBNewItem", BLPBNewItem{0, QString(""), "123"});
    add("BLPBDeleteItem", BLPBDeleteItem{1, 250});
    add("BLPBStorageInfo", BLPBStorageInfo{250, 12, 500, 0});
    add("BLPbConstraint", BLPbConstraint{40, 20, 20, 14});
    add("BLSmsListItem default", BLSmsListItem{});
    add("BLSmsListItem filled", SampleSms(7, "+491701234567", QString::fromUtf8("Grüße\n€")));
    add("BLSmsSendItem", BLSmsSendItem{"+4917", QString("")});
    // 255 is the largest value that fits the single byte this field is coded in.
    add("BLSmsValidPeriod", BLSmsValidPeriod{255, 6, 23});
    add("BLSmsStorageState", BLSmsStorageState{3, 100, 10, 50});
    add("BLSmsReceive default", BLSmsReceive{});
    add("BLSmsReceive nested", BLSmsReceive{2, SampleSms(9, "12345", "x")});
    add("BLSmsFilterConfig default", BLSmsFilterConfig{});
    add("BLSmsFilterConfig filled", BLSmsFilterConfig{true, "SpamGuard", {"12345678", QString(""), "999"}});
    add("BLUssdSendCmdInfo", BLUssdSendCmdInfo{1, "*100#"});
    add("BLUssdReceive", BLUssdReceive{2, QString::fromUtf8("Guthaben: 5 €")});
    add("BLConnectDialinfo", BLConnectDialinfo{"*99#", "user", "secret", "internet", "8.8.8.8", QString(), 2});
    // These values need their full width: 0xFFFFFFFF and 0x80000000 use the top bit of 32, and the
    // two byte counts do not fit 32 bits at all. A narrowed or sign-extended field would come back
    // changed.
    add("BLConnectStatistics", BLConnectStatistics{0xFFFFFFFFu, 0x123456789ABCull, 1ull << 40, 1, 2, 3, 0x80000000u});
    add("SysIPType", SysIPType{"1", "IPV4V6", "internet", QString()});
    add("SetECMAutoConnect default", SetECMAutoConnect{});
    add("SetECMAutoConnect filled", SetECMAutoConnect{1, false});
    add("list of BLNetworkListItem",
        QList<BLNetworkListItem>{{0, 1, "A", "a", "1", 0}, {0, 3, QString(), QString(""), "26203", 7}});
    add("list of BLPbItem", QList<BLPbItem>{{0, "Ann", "1", 1}, {1, QString(), QString(""), 2}});
    // A filled and a default item side by side, so the list also carries an item whose date is
    // invalid.
    add("list of BLSmsListItem", QList<BLSmsListItem>{SampleSms(1, "1", "a"), BLSmsListItem{}});
    // With no element to tell the class, only the type name stored with the QVariant brings the
    // list type back.
    add("empty list of BLSmsListItem", QList<BLSmsListItem>{});
    return rows;
}

class BLParametersTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the registration is repeated within one process.
    void SetUp() override { RegisterBLParameterTypes(); }
};

} // namespace

// Every class crosses inside an answer dictionary, as the thread bridge codes
// it, and comes back equal, with the same bytes when coded again (so null and
// empty texts and every field survive).
TEST_F(BLParametersTest, EveryClassRoundTripsInADictionary)
{
    // Several rows share a class; the set counts each type name once.
    std::set<QByteArray> classes;
    for (const RoundTripRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        // An object that reads too many or too few bytes shifts whatever follows it in the stream,
        // which damages the other entries or leaves Decode short of the end.
        QVariantMap answer{{kValueObjectKey, row.value}, {kErrorCodeKey, 5}, {kRequesterKey, "SMSModule"}};
        const QByteArray bytes = Code(answer);
        const QVariantMap back = Decode(bytes);
        const QVariant value = back.value(kValueObjectKey);
        // Stops the test at a wrong type, because the value comparisons after it would then mean
        // nothing.
        ASSERT_EQ(value.metaType(), row.value.metaType()) << value.typeName();
        EXPECT_TRUE(value == row.value);
        // QString's == takes null and empty as equal, so comparing values would miss one turning
        // into the other. The bytes differ: a null text is written with the length 0xFFFFFFFF, an
        // empty one with 0.
        EXPECT_EQ(Code(back), bytes);
        EXPECT_EQ(back.value(kErrorCodeKey).toInt(), 5);
        classes.insert(QByteArray(row.value.typeName()));
    }
    // The 28 classes and the three list types.
    EXPECT_EQ(classes.size(), 31u);
}

TEST_F(BLParametersTest, NullAndEmptyTextsStayApart)
{
    BLEquipmentInfo in;
    in.strManufacturer = QString();
    in.strModel = QString("");
    // The list holds a null and an empty text too, so the distinction is checked inside a nested
    // container as well.
    BLSmsFilterConfig filter{true, QString(""), {QString(), QString("")}};
    QVariantMap map{{"a", QVariant::fromValue(in)}, {"b", QVariant::fromValue(filter)}};
    const QVariantMap back = Decode(Code(map));

    const auto info = back.value("a").value<BLEquipmentInfo>();
    EXPECT_TRUE(info.strManufacturer.isNull());
    EXPECT_FALSE(info.strModel.isNull());
    EXPECT_TRUE(info.strModel.isEmpty());
    const auto f = back.value("b").value<BLSmsFilterConfig>();
    EXPECT_FALSE(f.target.isNull());
    ASSERT_EQ(f.filterList.size(), 2);
    EXPECT_TRUE(f.filterList[0].isNull());
    EXPECT_FALSE(f.filterList[1].isNull());
}

// The coded layout: fields in declaration order, with the given widths.
TEST_F(BLParametersTest, CodesFieldsInDeclarationOrderWithTheirWidths)
{
    QByteArray expected;
    {
        // The block ends the stream's life before the array is compared and then cleared for the
        // next case.
        QDataStream s(&expected, QIODevice::WriteOnly);
        s << quint8(1) << quint8(2) << quint8(3);
    }
    EXPECT_EQ(CodeValue(BLSmsValidPeriod{1, 2, 3}), expected);

    expected.clear();
    {
        QDataStream s(&expected, QIODevice::WriteOnly);
        // 36 bytes in all: two 64-bit counters in second and third place and five 32-bit numbers
        // around them.
        s << quint32(1) << quint64(2) << quint64(3) << quint32(4) << quint32(5) << quint32(6) << quint32(7);
    }
    EXPECT_EQ(CodeValue(BLConnectStatistics{1, 2, 3, 4, 5, 6, 7}), expected);

    expected.clear();
    {
        QDataStream s(&expected, QIODevice::WriteOnly);
        // The invalid date still takes its place between the two texts.
        s << qint32(9) << qint32(1) << qint32(2) << qint32(3) << qint32(4) << qint32(5) << qint32(6) << qint32(7)
          << qint32(8) << QString("addr") << QDateTime() << QString("text");
    }
    BLSmsListItem sms{9, 1, 2, 3, 4, 5, 6, 7, 8, "addr", QDateTime(), "text"};
    EXPECT_EQ(CodeValue(sms), expected);

    expected.clear();
    {
        QDataStream s(&expected, QIODevice::WriteOnly);
        s << true << QString("Client") << QStringList{"1"};
    }
    EXPECT_EQ(CodeValue(BLSmsFilterConfig{true, "Client", {"1"}}), expected);
}

TEST_F(BLParametersTest, PinFlagCrossesAsTrueFalseText)
{
    EXPECT_EQ(CodeValue(BLPINEnableInfo{true, "1"}), CodeValue(QString("TRUE")) + CodeValue(QString("1")));
    EXPECT_EQ(CodeValue(BLPINEnableInfo{false, "1"}), CodeValue(QString("FALSE")) + CodeValue(QString("1")));

    // Only the exact upper-case TRUE switches the flag on; any other text, the empty one included,
    // reads as false.
    for (const char* flag : {"TRUE", "true", "YES", "1", ""}) {
        SCOPED_TRACE(flag);
        QByteArray bytes = CodeValue(QString(flag)) + CodeValue(QString("0000"));
        QDataStream in(bytes);
        BLPINEnableInfo info;
        // Starting from true shows that an unknown text actively clears the flag and does not
        // merely leave it as it was.
        info.blPinEnable = true;
        in >> info;
        EXPECT_EQ(info.blPinEnable, QString(flag) == "TRUE");
        EXPECT_EQ(info.strPinCode, "0000");
    }
}

TEST_F(BLParametersTest, DefaultsAreZeroEmptyOrAbsent)
{
    // The one default here that is neither zero nor empty: the flag starts as true.
    EXPECT_TRUE(SetECMAutoConnect{}.bIsCfun);
    EXPECT_EQ(SetECMAutoConnect{}.nState, 0);
    EXPECT_TRUE(BLSmsFilterConfig{}.filterList.isEmpty());
    EXPECT_TRUE(BLSmsReceive{}.SmsItem == BLSmsListItem{});
    EXPECT_TRUE(BLNetworkInfo{}.strSpName.isNull());
    EXPECT_FALSE(BLSmsListItem{}.dateTime.isValid());
}

// Codes never appear in debug text, also when the object sits in a QVariant.
TEST_F(BLParametersTest, DebugTextMasksCodesAndPasswords)
{
    struct Row {
        const char* name;
        QVariant value;
        std::vector<QString> secrets;
    };
    const Row rows[] = {
        {"enable", QVariant::fromValue(BLPINEnableInfo{true, "4711"}), {"4711"}},
        {"change", QVariant::fromValue(BLPINChangeInfo{"1357", "2468"}), {"1357", "2468"}},
        {"puk", QVariant::fromValue(BLPINVerifyPukInfo{"87654321", "9753"}), {"87654321", "9753"}},
        {"dial", QVariant::fromValue(BLConnectDialinfo{"*99#", "alice", "hunter2pw", "web", "", "", 1}), {"hunter2pw"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString text;
        // The QDebug is a temporary, so the text is complete once this statement ends.
        QDebug(&text) << row.value;
        // Asking for the mask as well means that a class which prints nothing at all does not
        // pass.
        EXPECT_TRUE(text.contains("****")) << qPrintable(text);
        for (const QString& secret : row.secrets)
            EXPECT_FALSE(text.contains(secret)) << qPrintable(text);
    }
    // An empty password has nothing to hide: it is shown without the mask, while the user name
    // stays readable in the text.
    QString text;
    QDebug(&text) << BLConnectDialinfo{"*99#", "alice", "", "web", "", "", 1};
    EXPECT_TRUE(text.contains("alice"));
    EXPECT_FALSE(text.contains("****"));
}
