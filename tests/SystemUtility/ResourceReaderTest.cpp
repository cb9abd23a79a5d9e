/*
 * Tests how AppConfig reads tab-separated UTF-16 resource files into profile and network rows. The
 * first fixture writes small files by hand and checks the parsed fields together with the error
 * lines in the log. The second reads the generated resources through the bundle and checks their
 * format, their size and some known entries. Both rely on the log: a rejected line leaves a
 * message containing "incorrect", so its absence means that no line was rejected.
 */
#include "ConfigFixture.h"

#include <QRegularExpression>

namespace {

class ResourceReaderTest : public ConfigFixture {
protected:
    int logCount(const QString& text) const { return static_cast<int>(logText().count(text)); }
};

} // namespace

TEST_F(ResourceReaderTest, ProfileLinesOfSevenToElevenFieldsAndBadLines)
{
    // The field order is account, code, dial number, user, password, APN, authentication type,
    // SPN, a ninth field not checked here, then the two DNS addresses. Seven fields are the least
    // a line may have, so "Six" must be dropped.
    const QStringList lines{
        QStringLiteral("Full\t26201\t*99#\tuser\tpw\tapn.full\t2\tSPN\tx\t1.1.1.1\t2.2.2.2"),
        QStringLiteral("Seven\t26202\t\t\t\tapn.seven\t1"),
        QStringLiteral("Eight\t26203\t\t\t\tapn.eight\t 1x\tSPN8"),
        QStringLiteral("Ten\t26204\t\t\t\tapn.ten\t0\t\t\t9.9.9.9"),
        QStringLiteral("Six\t26205\t\t\t\tapn.six"),
    };
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // Each pass starts with an empty log, otherwise the second would also count the two errors
        // of the first. The old log must still exist here, because it supplies the path. The
        // assignment below then destroys it, so g_CNSLog has to be pointed at the new object.
        QFile::remove(log->logFilePath());
        log = std::make_unique<CNSLog>(AppConfig::getUserDataPath(), home.filePath(QStringLiteral("logs")));
        g_CNSLog = log.get();
        writeUtf16(resources.filePath(QStringLiteral("PredefinedProfile")), lines, true, bigEndian);

        QList<APNInfoPtr> list = AppConfig::readProfileResource(resources.filePath(QStringLiteral("PredefinedProfile")));
        // An ASSERT, because the index accesses below need all four entries.
        ASSERT_EQ(accounts(list), (QStringList{"Full", "Seven", "Eight", "Ten"}));
        const APNInfo& full = *list[0];
        EXPECT_EQ(full.strMCCMNC, QStringLiteral("26201"));
        EXPECT_EQ(full.strDialNum, QStringLiteral("*99#"));
        EXPECT_EQ(full.strUserName, QStringLiteral("user"));
        EXPECT_EQ(full.strPassword, QStringLiteral("pw"));
        EXPECT_EQ(full.strApn, QStringLiteral("apn.full"));
        EXPECT_EQ(full.nAuthType, 2);
        EXPECT_EQ(full.strSPN, QStringLiteral("SPN"));
        EXPECT_EQ(full.strDNS1, QStringLiteral("1.1.1.1"));
        EXPECT_EQ(full.strDNS2, QStringLiteral("2.2.2.2"));

        EXPECT_EQ(list[1]->nAuthType, 1);
        // A field beyond the end of the line is null, which isNull() tells apart from one that is
        // present but empty.
        EXPECT_TRUE(list[1]->strSPN.isNull());
        EXPECT_TRUE(list[1]->strDNS1.isNull());
        // The text is " 1x": the leading space and the trailing letter are tolerated and the
        // number is still 1. A strict QString::toInt would give 0 here.
        EXPECT_EQ(list[2]->nAuthType, 1);
        EXPECT_EQ(list[2]->strSPN, QStringLiteral("SPN8"));
        EXPECT_TRUE(list[2]->strDNS1.isNull());
        // The tenth field is filled although the line ends before the eleventh, so each optional
        // field is taken on its own and not only as part of a full line.
        EXPECT_EQ(list[3]->strDNS1, QStringLiteral("9.9.9.9"));
        EXPECT_TRUE(list[3]->strDNS2.isNull());

        // The short line and the empty text after the last CR LF.
        EXPECT_EQ(logCount(QStringLiteral("FixAPN list incorrect!! in 4 lien")), 1);
        // The numbers in the messages count from zero: the six-field line is the fifth and is
        // reported as 4, the empty rest as 5.
        EXPECT_EQ(logCount(QStringLiteral("FixAPN list incorrect!! in 5 lien")), 1);
        // Two in total means that none of the four accepted lines was reported as well.
        EXPECT_EQ(logCount(QStringLiteral("FixAPN list incorrect!!")), 2);
        EXPECT_EQ(logCount(QStringLiteral("[-CNSLOG_ERROR-]:")), 2);
    }
}

TEST_F(ResourceReaderTest, PLMNRowsNeedExactlyTwoFields)
{
    writeResource(QStringLiteral("PLMN"),
                  {QStringLiteral("26201\tTelekom"), QStringLiteral("20801\tOrange F"), QStringLiteral("bad"),
                   QStringLiteral("1\t2\t3")},
                  true);
    QList<AppConfig::PLMNRow> rows = AppConfig::readPLMNResource(resources.filePath(QStringLiteral("PLMN")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].MCCMNC, QStringLiteral("20801"));
    EXPECT_EQ(rows[1].OP_NAME, QStringLiteral("Orange F"));
    // Rows 0 and 1 are good. Row 2 has one field, row 3 has three, and 4 is the empty text after
    // the last line break. Too many fields cost a row its place just as too few do.
    EXPECT_EQ(logCount(QStringLiteral("PLMN list incorrect!! in 2 lien")), 1);
    EXPECT_EQ(logCount(QStringLiteral("PLMN list incorrect!! in 3 lien")), 1);
    EXPECT_EQ(logCount(QStringLiteral("PLMN list incorrect!! in 4 lien")), 1);
}

TEST_F(ResourceReaderTest, MissingResourcesGiveEmptyListsSilently)
{
    AppConfig config(&store);
    EXPECT_TRUE(config.getFixedApnList().isEmpty());
    EXPECT_TRUE(config.getLteApnList().isEmpty());
    EXPECT_EQ(config.getOperatorNameByNumeric(QStringLiteral("26201")), QStringLiteral(""));
    EXPECT_TRUE(AppConfig::readProfileResource(QString()).isEmpty());
    // An absent file must not be logged like a malformed one; both kinds of bad-line message
    // contain this word.
    EXPECT_FALSE(logText().contains(QStringLiteral("incorrect")));
}

// The resources the build makes from the provider database.
class GeneratedResourcesTest : public ConfigFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, so that the path set after it is the one in force when
        // the test asks the bundle for a file.
        ConfigFixture::SetUp();
        platform::Bundle::setResourcesPath(QString());
    }
    static QString resource(const char* name)
    {
        return platform::Bundle::pathForResource(QString::fromLatin1(name), QString());
    }
};

TEST_F(GeneratedResourcesTest, OperatorNamesOfWellKnownNetworks)
{
    QList<AppConfig::PLMNRow> rows = AppConfig::readPLMNResource(resource("PLMN"));
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(rows.size(), 500);
    AppConfig config(&store);
    // The table holds five-digit codes and, with 310260, one whose network part has three digits.
    const struct {
        const char* code;
        const char* name;
    } known[] = {{"20801", "Orange"}, {"23410", "O2"}, {"310260", "T-Mobile"}, {"46000", "China Mobile"},
                 {"26202", "Vodafone"}};
    for (const auto& k : known)
        EXPECT_EQ(config.getOperatorNameByNumeric(QString::fromLatin1(k.code)), QString::fromUtf8(k.name)) << k.code;
    QSet<QString> codes;
    for (const auto& row : rows) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{5,6}$")).match(row.MCCMNC).hasMatch()) << row.MCCMNC.toStdString();
        EXPECT_FALSE(row.OP_NAME.isEmpty());
        codes.insert(row.MCCMNC);
    }
    // Equal sizes mean that no code occurs twice, so a lookup by code has just one possible row.
    EXPECT_EQ(codes.size(), rows.size());
    EXPECT_FALSE(logText().contains(QStringLiteral("incorrect")));
}

TEST_F(GeneratedResourcesTest, EveryProfileLineHoldsElevenFields)
{
    for (const char* name : {"PredefinedProfile", "Predefined_LTEProfile"}) {
        SCOPED_TRACE(name);
        QFile f(resource(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
        // The two bytes of the byte order mark are skipped, and the rest is halved to get UTF-16
        // units: a file of 10 bytes holds 4.
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        // A final line break would make split() return an extra empty entry, which fails the check
        // for eleven fields and which the reader would log as incorrect.
        EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        ASSERT_GT(lines.size(), 500);
        for (const QString& l : lines)
            ASSERT_EQ(l.split(QLatin1Char('\t')).size(), 11) << l.toStdString();

        QList<APNInfoPtr> list = AppConfig::readProfileResource(resource(name));
        // The reader drops lines it rejects, so equal counts show that it accepted every one.
        ASSERT_EQ(list.size(), lines.size());
        for (const APNInfoPtr& p : list) {
            ASSERT_FALSE(p->strApn.isEmpty()) << p->strAccount.toStdString();
            ASSERT_FALSE(p->strMCCMNC.isEmpty());
            ASSERT_GE(p->nAuthType, 0);
            ASSERT_LE(p->nAuthType, 2);
            // Not null means that the eleventh field was present, even where it is empty.
            ASSERT_FALSE(p->strDNS2.isNull());
        }
    }
    EXPECT_FALSE(logText().contains(QStringLiteral("incorrect")));
}

TEST_F(GeneratedResourcesTest, ProfilesForASIMOfAWellKnownNetwork)
{
    AppConfig config(&store);
    // An IMSI begins with the country and network code, here 262 and 01, which gives the 26201
    // expected below.
    const QString imsi = QStringLiteral("262011234567890");
    QList<APNInfoPtr> own = config.getFixApnByIMSI(imsi, QString());
    ASSERT_FALSE(own.isEmpty());
    for (const APNInfoPtr& p : own) {
        EXPECT_EQ(p->strMCCMNC, QStringLiteral("26201"));
        EXPECT_TRUE(p->strSPN.isEmpty());
    }
    // The same IMSI with a provider name must give only that provider's profile, while the call
    // without a name must give only profiles whose SPN is empty.
    QList<APNInfoPtr> virtualOperator = config.getFixApnByIMSI(imsi, QStringLiteral("Congstar"));
    ASSERT_EQ(virtualOperator.size(), 1);
    EXPECT_EQ(virtualOperator[0]->strAccount, QStringLiteral("Congstar"));
    EXPECT_EQ(virtualOperator[0]->strApn, QStringLiteral("internet.t-mobile"));

    // One LTE profile per code, found the way the Connect page looks.
    int matches = 0;
    // left(5) yields 26201. This comparison suits codes of five digits only.
    for (const APNInfoPtr& p : config.getLteApnList())
        matches += p->strMCCMNC == imsi.left(5) ? 1 : 0;
    EXPECT_EQ(matches, 1);
}
