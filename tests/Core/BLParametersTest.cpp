#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QVariant>

#include <functional>
#include <vector>

#include "BLParameters.h"

namespace {

QByteArray Encode(const QVariant& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

QVariant Decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    QVariant value;
    in >> value;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    return value;
}

template <class T> QByteArray EncodeValue(const T& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

template <class T> QString DebugText(const T& value)
{
    QString text;
    QDebug(&text) << value;
    return text;
}

const QString kEmpty = QStringLiteral("");

BLSmsListItem FullSms()
{
    BLSmsListItem sms;
    sms.nPacketType = 1;
    sms.nRef = 7;
    sms.nStoreIn = 2;
    sms.nTag = 3;
    sms.nType = 4;
    sms.nClass = 0;
    sms.nCompleted = 1;
    sms.nTotalPacket = 3;
    sms.nStatusReportStatus = -1;
    sms.strAddress = "+491701234567";
    sms.dateTime = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::LocalTime);
    sms.strContent = QString::fromUtf16(u"Gr\u00fc\u00dfe \U0001F600\nline two");
    return sms;
}

struct Row {
    const char* name;
    QVariant value;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    auto add = [&](const char* name, auto value) { rows.push_back({name, QVariant::fromValue(value)}); };

    // Every class with its defaults.
    add("BLEquipmentInfo default", BLEquipmentInfo{});
    add("BLDiagInfo default", BLDiagInfo{});
    add("BLNetworkInfo default", BLNetworkInfo{});
    add("BLNetworkListItem default", BLNetworkListItem{});
    add("BLNetworkSet default", BLNetworkSet{});
    add("BLNetRegState default", BLNetRegState{});
    add("BLPinCheckState default", BLPinCheckState{});
    add("BLPINInfo default", BLPINInfo{});
    add("BLPINEnableInfo default", BLPINEnableInfo{});
    add("BLPINChangeInfo default", BLPINChangeInfo{});
    add("BLPINVerifyPukInfo default", BLPINVerifyPukInfo{});
    add("BLPbItem default", BLPbItem{});
    add("BLPBNewItem default", BLPBNewItem{});
    add("BLPBDeleteItem default", BLPBDeleteItem{});
    add("BLPBStorageInfo default", BLPBStorageInfo{});
    add("BLPbConstraint default", BLPbConstraint{});
    add("BLSmsListItem default", BLSmsListItem{});
    add("BLSmsSendItem default", BLSmsSendItem{});
    add("BLSmsValidPeriod default", BLSmsValidPeriod{});
    add("BLSmsStorageState default", BLSmsStorageState{});
    add("BLSmsReceive default", BLSmsReceive{});
    add("BLSmsFilterConfig default", BLSmsFilterConfig{});
    add("BLUssdSendCmdInfo default", BLUssdSendCmdInfo{});
    add("BLUssdReceive default", BLUssdReceive{});
    add("BLConnectDialinfo default", BLConnectDialinfo{});
    add("BLConnectStatistics default", BLConnectStatistics{});
    add("SysIPType default", SysIPType{});
    add("SetECMAutoConnect default", SetECMAutoConnect{});

    // Non-defaults, with absent and empty strings side by side.
    BLEquipmentInfo eq;
    eq.strManufacturer = "Netdeck Devices";
    eq.strModel = "ND-3G200";
    eq.strRevision = "ND200_V1.2.07";
    eq.strSerialNumber = "352099001761481";
    eq.strImsi = "262019876543210";
    eq.strMsisdn = kEmpty;
    eq.strHardwareVersion = "HW-ND200-B";
    eq.strComReference = QString(); // no reference read
    eq.strQCN = "QCN_ND200_0105";
    add("BLEquipmentInfo filled", eq);

    BLDiagInfo diag;
    diag.strManufacturer = "M";
    diag.strImsi = kEmpty;
    diag.nMode = 1;
    diag.nFormat = 2;
    diag.strOperator = "Telekom.de";
    diag.nAcT = 7;
    diag.strSpName = QString();
    diag.nRssi = 5;
    diag.nRoamState = 1;
    diag.nBearer = 10;
    diag.nPinState = 20;
    diag.nGprsRegState = 5;
    diag.nNormalRegState = -3;
    diag.nPsAttachState = 1;
    add("BLDiagInfo filled", diag);

    BLNetworkInfo net;
    net.nMode = 1;
    net.nFormat = 0;
    net.strOperator = QString::fromUtf16(u"T\u00e9l\u00e9");
    net.nAcT = 2;
    net.nDisplayMask = 3;
    net.strSpName = kEmpty;
    net.nRssi = 6;
    net.nRoamState = 4;
    net.nBearer = 11;
    net.nGprsState = 2;
    add("BLNetworkInfo filled", net);

    BLNetworkListItem op{0, 3, QString(64, QLatin1Char('L')), "Short", "262011", 7};
    add("BLNetworkListItem filled", op);
    add("BLNetworkSet filled", BLNetworkSet{4, 1, 2, "26201", 7});
    add("BLNetworkSet without operator", BLNetworkSet{3, 1, 2, QString(), 2});
    add("BLNetRegState filled", BLNetRegState{1, 5});
    add("BLPinCheckState filled", BLPinCheckState{17, 3, 0});
    add("BLPINInfo filled", BLPINInfo{-1, 10});
    add("BLPINEnableInfo on", BLPINEnableInfo{true, "1234"});
    add("BLPINEnableInfo off, empty code", BLPINEnableInfo{false, kEmpty});
    add("BLPINChangeInfo filled", BLPINChangeInfo{"1234", kEmpty});
    add("BLPINVerifyPukInfo filled", BLPINVerifyPukInfo{"12345678", "4321"});
    add("BLPbItem filled", BLPbItem{0, QString::fromUtf16(u"\u0416ena"), "+4930123", 250});
    add("BLPBNewItem filled", BLPBNewItem{1, kEmpty, "*100#"});
    add("BLPBDeleteItem filled", BLPBDeleteItem{1, 2});
    add("BLPBStorageInfo filled", BLPBStorageInfo{250, 3, 500, 0});
    add("BLPbConstraint filled", BLPbConstraint{40, 30, 20, 14});
    add("BLSmsListItem filled", FullSms());
    BLSmsListItem noDate = FullSms();
    noDate.dateTime = QDateTime();
    noDate.strAddress = kEmpty;
    noDate.strContent = QString();
    add("BLSmsListItem no date, empty address", noDate);
    add("BLSmsSendItem filled", BLSmsSendItem{"+491701234567", QString(765, QLatin1Char('x'))});
    add("BLSmsValidPeriod filled", BLSmsValidPeriod{255, 6, 23});
    add("BLSmsStorageState filled", BLSmsStorageState{3, 100, 25, 30});
    add("BLSmsReceive nested", BLSmsReceive{2, FullSms()});
    add("BLSmsFilterConfig filled", BLSmsFilterConfig{true, "SMSModuleController", {"12345678", kEmpty, "+4917"}});
    add("BLSmsFilterConfig off, no list", BLSmsFilterConfig{false, "SMSModuleController", {}});
    add("BLUssdSendCmdInfo filled", BLUssdSendCmdInfo{0, "*100#"});
    add("BLUssdSendCmdInfo cancel", BLUssdSendCmdInfo{1, QString()});
    add("BLUssdReceive filled", BLUssdReceive{1, QString::fromUtf16(u"Guthaben: 5,00 \u20ac")});
    add("BLConnectDialinfo filled",
        BLConnectDialinfo{"*99#", "user", "p\"w,d", "web.example", kEmpty, QString(), 2});
    add("BLConnectStatistics filled",
        BLConnectStatistics{4294967295u, 18446744073709551615ull, 1ull << 40, 1, 2, 3, 4294967295u});
    add("SysIPType filled", SysIPType{"1", "IPV4V6", "internet", QString()});
    add("SysIPType all empty", SysIPType{kEmpty, kEmpty, kEmpty, kEmpty});
    add("SetECMAutoConnect filled", SetECMAutoConnect{1, false});

    // Arrays of parameter objects, as answers carry them.
    QVariantList list{QVariant::fromValue(op), QVariant::fromValue(BLNetworkListItem{})};
    rows.push_back({"array of operators", list});
    QVariantList smsList{QVariant::fromValue(FullSms()), QVariant::fromValue(noDate)};
    rows.push_back({"array of messages", smsList});
    return rows;
}

} // namespace

TEST(BLParameters, EveryClassSurvivesCodingFieldByField)
{
    RegisterBLParameterTypes();
    const auto rows = Rows();
    QSet<QByteArray> classes;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.value.isValid());
        if (row.value.metaType().id() != QMetaType::QVariantList)
            classes.insert(row.value.metaType().name());
        const QByteArray bytes = Encode(row.value);
        const QVariant back = Decode(bytes);
        ASSERT_EQ(back.metaType(), row.value.metaType());
        EXPECT_EQ(back, row.value);
        // Absent and empty strings code differently, so equal bytes after a
        // second coding show that each stayed what it was.
        EXPECT_EQ(Encode(back), bytes);
    }
    EXPECT_EQ(classes.size(), 28);
}

TEST(BLParameters, AbsentAndEmptyStringsStayApart)
{
    BLEquipmentInfo eq;
    eq.strMsisdn = kEmpty;
    QDataStream in(EncodeValue(eq));
    BLEquipmentInfo back;
    back.strMsisdn = "stale";
    back.strComReference = "stale";
    in >> back;
    EXPECT_TRUE(back.strComReference.isNull());
    EXPECT_FALSE(back.strMsisdn.isNull());
    EXPECT_TRUE(back.strMsisdn.isEmpty());

    QDataStream in2(EncodeValue(BLSmsFilterConfig{true, "X", {kEmpty, QString()}}));
    BLSmsFilterConfig filter;
    in2 >> filter;
    ASSERT_EQ(filter.filterList.size(), 2);
    EXPECT_FALSE(filter.filterList[0].isNull());
    EXPECT_TRUE(filter.filterList[1].isNull());
}

TEST(BLParameters, FieldsAreCodedInDeclarationOrderWithTheirWidths)
{
    // int, int
    QDataStream reg(EncodeValue(BLNetRegState{1, 5}));
    qint32 first = 0, second = 0;
    reg >> first >> second;
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 5);
    EXPECT_TRUE(reg.atEnd());

    // Three unsigned bytes.
    EXPECT_EQ(EncodeValue(BLSmsValidPeriod{1, 2, 3}), QByteArray("\x01\x02\x03", 3));

    // 32-bit, two 64-bit, four 32-bit.
    QDataStream stats(EncodeValue(BLConnectStatistics{1, 2, 3, 4, 5, 6, 7}));
    quint32 duration;
    quint64 sent, received;
    quint32 rates[4];
    stats >> duration >> sent >> received >> rates[0] >> rates[1] >> rates[2] >> rates[3];
    EXPECT_TRUE(stats.atEnd());
    EXPECT_EQ(duration, 1u);
    EXPECT_EQ(sent, 2u);
    EXPECT_EQ(received, 3u);
    EXPECT_EQ(rates[3], 7u);

    // The PIN request flag travels as a text; the code follows it.
    QDataStream pin(EncodeValue(BLPINEnableInfo{true, "1234"}));
    QString flag, code;
    pin >> flag >> code;
    EXPECT_EQ(flag, "TRUE");
    EXPECT_EQ(code, "1234");

    // The ECM setting: int then bool.
    QDataStream ecm(EncodeValue(SetECMAutoConnect{3, true}));
    qint32 state;
    bool cfun = false;
    ecm >> state >> cfun;
    EXPECT_EQ(state, 3);
    EXPECT_TRUE(cfun);
    EXPECT_TRUE(ecm.atEnd());
}

TEST(BLParameters, PinRequestFlagReadsTrueOnlyFromTrue)
{
    struct Case {
        QString text;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{"TRUE", true}, {"true", false}, {"YES", false}, {"1", false},
                                           {"", false}, {QString(), false}}) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << c.text << QString("0000");
        QDataStream in(bytes);
        BLPINEnableInfo info;
        info.blPinEnable = !c.expected;
        in >> info;
        EXPECT_EQ(info.blPinEnable, c.expected) << c.text.toStdString();
        EXPECT_EQ(info.strPinCode, "0000");
    }
}

TEST(BLParameters, DefaultsAsMade)
{
    EXPECT_TRUE(SetECMAutoConnect{}.bIsCfun);
    EXPECT_EQ(SetECMAutoConnect{}.nState, 0);
    EXPECT_TRUE(BLSmsFilterConfig{}.filterList.isEmpty());
    EXPECT_FALSE(BLSmsFilterConfig{}.onORoff);
    EXPECT_EQ(BLSmsReceive{}.SmsItem, BLSmsListItem{});
    EXPECT_TRUE(BLEquipmentInfo{}.strSN.isNull());
    EXPECT_FALSE(BLSmsListItem{}.dateTime.isValid());
}

TEST(BLParameters, DebugTextsHideCodesAndPasswords)
{
    const std::vector<std::pair<QString, const char*>> texts = {
        {DebugText(BLPINEnableInfo{true, "2468"}), "2468"},
        {DebugText(BLPINChangeInfo{"2468", "1357"}), "2468"},
        {DebugText(BLPINChangeInfo{"2468", "1357"}), "1357"},
        {DebugText(BLPINVerifyPukInfo{"86420864", "1357"}), "86420864"},
        {DebugText(BLPINVerifyPukInfo{"86420864", "1357"}), "1357"},
        {DebugText(BLConnectDialinfo{"*99#", "bob", "s3cret!", "web", {}, {}, 1}), "s3cret!"},
    };
    for (const auto& [text, secret] : texts) {
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("****"))) << text.toStdString();
    }
    // Other fields stay readable.
    const QString dial = DebugText(BLConnectDialinfo{"*99#", "bob", "s3cret!", "web", {}, {}, 1});
    EXPECT_TRUE(dial.contains("bob"));
    EXPECT_TRUE(dial.contains("web"));
    EXPECT_TRUE(DebugText(BLSmsValidPeriod{255, 1, 2}).contains("bWeek: 255"));
    // A debug text of a whole array with a dial-info inside hides it too.
    const QVariantList list{QVariant::fromValue(BLConnectDialinfo{"", "", "hunter2", "", {}, {}, 0})};
    EXPECT_FALSE(DebugText(list).contains("hunter2"));
}
