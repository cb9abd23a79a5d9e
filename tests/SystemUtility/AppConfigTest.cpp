/*
 * Drives AppConfig through its getters, setters and APN profile calls, and compares what it holds
 * in memory with the property lists it leaves in the user data folder. The shared SetUp lays down
 * a small table of predefined profiles and one of operator names before a test body builds its
 * AppConfig. Values then travel from those tables or from a setter into the object, from there
 * into SystemConfig.plist, UserAPNList.plist or UserIMSIAPNList.plist, and back out through a
 * second AppConfig that stands for the next start. Tests that need other input replace the files
 * first and construct the object afterwards.
 */
#include "ConfigFixture.h"

#include <filesystem>

#include <QDateTime>
#include <QFileInfo>
#include <QPoint>
#include <QTimeZone>

namespace {

// Starts with 26201, which four predefined profiles carry. Its first six digits, 262011, are also
// a key in the PLMN table, so five-digit and six-digit codes can be told apart.
const QString kIMSI = QStringLiteral("262011234567890");
// Starts with 26202, the code of F0 to F3.
const QString kIMSI4 = QStringLiteral("262029876543210");

// name, MCC+MNC, dial, user, password, APN, auth, SPN, unused, DNS 1, DNS 2
QString line(const QString& name, const QString& code, const QString& spn, const QString& password = QStringLiteral("p"))
{
    // The position in the line gives a field its meaning, so the empty ninth field has to stay or
    // both DNS addresses would shift. The APN is derived from the name: "MVNO X" becomes
    // "mvnox.apn".
    return QStringList{name, code, QStringLiteral("*99#"), QStringLiteral("u"), password,
                       name.toLower().remove(QLatin1Char(' ')) + QStringLiteral(".apn"), QStringLiteral("2"), spn,
                       QString(), QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}
        .join(QLatin1Char('\t'));
}

class AppConfigTest : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The table covers the cases the selection must separate: 26201 has two plain profiles and
        // two sharing SPN X, 23410 has a single branded one, 310260 is a six-digit code, 26202
        // mixes three plain profiles with a branded one, and NoCode has an empty code, which as a
        // bare prefix would fit any IMSI.
        writeResource(QStringLiteral("PredefinedProfile"),
                      {line("OpA", "26201", ""), line("OpA2", "26201", ""), line("MVNO X", "26201", "X"),
                       line("MVNO X 2", "26201", "X"), line("Solo", "23410", "Brand"), line("NoCode", "", ""),
                       line("US", "310260", ""), line("F0", "26202", ""), line("F1", "26202", ""),
                       line("F2", "26202", ""), line("F3", "26202", "Brand3")});
        // 262011 extends 26201 by one digit, so a lookup by prefix instead of by whole code would
        // show up.
        writeResource(QStringLiteral("PLMN"), {QStringLiteral("262011\tSix digits"), QStringLiteral("23410\tO2")});
    }

    // Goes back to the file on each call, so expectations built on it test what was written and
    // not what the object remembers.
    QVariantMap systemConfig() const { return plist(QStringLiteral("SystemConfig.plist")).toMap(); }
    QVariantList imsiEntry(const QString& imsi) const
    {
        // An IMSI without an entry gives an empty list, the same result as an entry that holds no
        // profiles.
        return plist(QStringLiteral("UserIMSIAPNList.plist")).toMap().value(imsi).toList();
    }
};

} // namespace

TEST_F(AppConfigTest, FirstStartHasNothingAndWritesEachDefaultBackOnFirstRead)
{
    ASSERT_TRUE(QFileInfo(QDir(home.path()).filePath(QStringLiteral("Documents/Netdeck User Data"))).isDir());
    AppConfig config(&store);
    EXPECT_TRUE(config.getUserApnList().isEmpty());
    EXPECT_TRUE(config.getUserIMSIApnList().isEmpty());
    EXPECT_EQ(config.getDefaultUserAPNItem(), nullptr);
    EXPECT_FALSE(config.isSetDefaultUserApn());
    EXPECT_EQ(config.getCurrentBearer(), -1);
    // Asking for lists, default and bearer must not create the file; it first appears when a
    // switch is read below.
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("SystemConfig.plist"))));

    // Unlike the switches, the validity period answers 0 without storing it. The check after the
    // loop repeats this once the file exists, because a missing file alone would not prove it.
    EXPECT_EQ(config.getSMSValidityPeriod(), 0);
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("SystemConfig.plist"))));

    // Pairs the stored key with its getter, so a getter wired to the wrong key fails here. The
    // delivery report is the one switch that starts off.
    const struct {
        const char* key;
        bool (AppConfig::*getter)();
        bool expected;
    } rows[] = {
        {"SOUND_CONNECT", &AppConfig::getConnectSoundEnable, true},
        {"SOUND_DISCONNECT", &AppConfig::getDisconnectSoundEnable, true},
        {"SOUND_SMS_INCOMING", &AppConfig::getSMSIncomingSoundEnable, true},
        {"SOUND_SMS_DELIVERY_REPORT", &AppConfig::getSMSDeliveryReportEnable, false},
        {"AUTO_CONNECT", &AppConfig::getAutoConnectState, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ((config.*row.getter)(), row.expected);
        EXPECT_EQ(systemConfig().value(QString::fromLatin1(row.key)),
                  QVariant(row.expected ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    }
    EXPECT_FALSE(systemConfig().contains(QStringLiteral("SMS_VP")));
}

TEST_F(AppConfigTest, OnlyTheExactTextFALSEReadsAsOff)
{
    // The comparison is with the text, case included: "false", "NO", a real boolean false and the
    // number 0 leave the switch on.
    const struct {
        const char* name;
        QVariant stored;
        bool expected;
    } rows[] = {
        {"FALSE", QStringLiteral("FALSE"), false}, {"false", QStringLiteral("false"), true},
        {"NO", QStringLiteral("NO"), true},        {"empty", QStringLiteral(""), true},
        {"TRUE", QStringLiteral("TRUE"), true},    {"boolean false", QVariant(false), true},
        {"number 0", QVariant(0), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The file is replaced before the object is built, so a row does not see the state of the
        // previous one.
        writePlist(QStringLiteral("SystemConfig.plist"), QVariantMap{{QStringLiteral("SOUND_DISCONNECT"), row.stored}});
        AppConfig config(&store);
        EXPECT_EQ(config.getDisconnectSoundEnable(), row.expected);
        // A stored value is read, never replaced by the default.
        EXPECT_EQ(systemConfig().value(QStringLiteral("SOUND_DISCONNECT")).toString(), row.stored.toString());
    }
}

TEST_F(AppConfigTest, SettersWriteAtOnceAndTheNextStartReadsThem)
{
    {
        AppConfig config(&store);
        // The five switches are set to the opposite of their defaults; a lost write would
        // otherwise go unnoticed, as the default would give the same answer.
        config.setConnectSoundEnable(false);
        config.setDisconnectSoundEnable(false);
        config.setSMSIncomingSoundEnable(false);
        config.setSMSDeliveryReportEnable(true);
        config.setAutoConnect(false);
        config.setSMSValidityPeriod(3);
    }
    QVariantMap file = systemConfig();
    EXPECT_EQ(file.value(QStringLiteral("SOUND_CONNECT")), QVariant(QStringLiteral("FALSE")));
    EXPECT_EQ(file.value(QStringLiteral("SOUND_SMS_DELIVERY_REPORT")), QVariant(QStringLiteral("TRUE")));
    // The period is handed over as a plain 3 and comes back from the property list as a 64-bit
    // integer.
    EXPECT_EQ(file.value(QStringLiteral("SMS_VP")).typeId(), QMetaType::LongLong);

    AppConfig config(&store);
    EXPECT_FALSE(config.getConnectSoundEnable());
    EXPECT_FALSE(config.getDisconnectSoundEnable());
    EXPECT_FALSE(config.getSMSIncomingSoundEnable());
    EXPECT_TRUE(config.getSMSDeliveryReportEnable());
    EXPECT_FALSE(config.getAutoConnectState());
    EXPECT_EQ(config.getSMSValidityPeriod(), 3);
}

TEST_F(AppConfigTest, UserDataFolderAndTheParentsItMakesAreTheUsersAlone)
{
    namespace fs = std::filesystem;
    auto mode = [](const QString& path) { return fs::status(path.toStdString()).permissions(); };
    // The fixture's fresh home had neither folder.
    EXPECT_EQ(mode(home.filePath("Documents")), fs::perms::owner_all);
    EXPECT_EQ(mode(AppConfig::getUserDataPath()), fs::perms::owner_all);

    // A Documents folder of the user's own keeps its mode.
    QTemporaryDir other;
    // Equals mode 0755. It is set explicitly below because the mode mkdir gives depends on the
    // process umask.
    const auto shared = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
    ASSERT_TRUE(QDir(other.path()).mkdir("Documents"));
    fs::permissions(other.filePath("Documents").toStdString(), shared);
    // The path follows HOME at the time of the call, so changing the variable is enough to move
    // it. The fixture's value is put back before the checks, which leaves the environment right
    // whatever they report.
    qputenv("HOME", other.path().toUtf8());
    const QString path = AppConfig::getUserDataPath();
    qputenv("HOME", home.path().toUtf8());
    EXPECT_EQ(path, other.filePath("Documents/Netdeck User Data"));
    EXPECT_EQ(mode(other.filePath("Documents")), shared);
    EXPECT_EQ(mode(path), fs::perms::owner_all);
}

TEST_F(AppConfigTest, ChoosesTheSIMsProfiles)
{
    // An SPN match wins and yields one profile. Without one, several candidates are reduced to
    // those that have no SPN, so 26202 gives F0, F1 and F2 but not F3. A sole candidate is kept
    // even if branded: for 23410 the request "X" finds no match under that code and still ends at
    // Solo.
    const struct {
        const char* name;
        QString imsi;
        QString spn;
        QStringList expected;
    } rows[] = {
        {"SPN carried by two: the first only", kIMSI, "X", {"MVNO X"}},
        {"no SPN: the operator's own", kIMSI, "", {"OpA", "OpA2"}},
        {"unknown SPN: as without", kIMSI, "Nobody", {"OpA", "OpA2"}},
        {"one match keeps its SPN", "234101112223334", "", {"Solo"}},
        {"SPN must match the code too", "234101112223334", "X", {"Solo"}},
        {"three-digit MNC", "310260123456789", "", {"US"}},
        {"several with one SPN among them", kIMSI4, "", {"F0", "F1", "F2"}},
        {"no operator: empty prefix matches nothing", "999991234567890", "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one home and kIMSI occurs in several of them. The list saved by the first
        // row, just MVNO X, must not keep the second from choosing OpA and OpA2 afresh; no default
        // has been set here.
        AppConfig config(&store);
        QList<APNInfoPtr> result = config.getFixApnByIMSI(row.imsi, row.spn);
        EXPECT_EQ(accounts(result), row.expected);
        EXPECT_EQ(accounts(config.getUserIMSIApnList()), row.expected);
        // The selection is also saved under the IMSI, so memory and file have to agree in size.
        EXPECT_EQ(imsiEntry(row.imsi).size(), row.expected.size());
    }
}

TEST_F(AppConfigTest, FindsPredefinedProfilesByPrefix)
{
    AppConfig config(&store);
    QList<APNInfoPtr> found;
    // The plain search looks at the code alone and ignores the SPN, hence four hits where
    // getFixApnByIMSI narrows the same IMSI to two or one.
    EXPECT_EQ(config.findApnItemByIMSI(kIMSI, &found), 4);
    EXPECT_EQ(accounts(found), (QStringList{"OpA", "OpA2", "MVNO X", "MVNO X 2"}));
    // Without a list to fill, the count is 0 even though profiles match.
    EXPECT_EQ(config.findApnItemByIMSI(kIMSI, nullptr), 0);
}

TEST_F(AppConfigTest, ProfileIndexBelowAndAbove90000)
{
    AppConfig config(&store);
    config.addUserAPNItem(profile("U0"));
    config.addUserAPNItem(profile("U1"));
    // Fills the list that indexes from 90000 upwards refer to; until a SIM has been looked up
    // there is nothing to address.
    config.getFixApnByIMSI(kIMSI4, QString());
    ASSERT_EQ(config.getUserIMSIApnList().size(), 3);

    // One number addresses both lists: below 90000 it is a position in the user's list, from 90000
    // on the position in the SIM's list is the number minus 90000. So 90002 replaces entry 2, F2,
    // and 1 replaces U1.
    config.saveUserAPNItem(90000, profile("S0"));
    config.saveUserAPNItem(90002, profile("S2"));
    config.saveUserAPNItem(1, profile("U1b"));
    EXPECT_EQ(accounts(config.getUserIMSIApnList()), (QStringList{"S0", "F1", "S2"}));
    EXPECT_EQ(accounts(config.getUserApnList()), (QStringList{"U0", "U1b"}));
    EXPECT_EQ(imsiEntry(kIMSI4).value(2).toMap().value(QStringLiteral("ACCOUNT")), QVariant(QStringLiteral("S2")));
    EXPECT_EQ(plist(QStringLiteral("UserAPNList.plist")).toList().value(1).toMap().value(QStringLiteral("ACCOUNT")),
              QVariant(QStringLiteral("U1b")));

    // Just outside both ranges. 89999 still counts as a user position and is far past two entries;
    // 90003 becomes 3, one past the last of three. The log shows the number after the subtraction,
    // hence 3 and not 90003.
    config.saveUserAPNItem(89999, profile("nowhere"));
    config.saveUserAPNItem(90003, profile("nowhere"));
    EXPECT_EQ(accounts(config.getUserApnList()), (QStringList{"U0", "U1b"}));
    EXPECT_EQ(accounts(config.getUserIMSIApnList()), (QStringList{"S0", "F1", "S2"}));
    EXPECT_TRUE(logText().contains(QStringLiteral("index is over max count nIndex = 89999")));
    EXPECT_TRUE(logText().contains(QStringLiteral("index is over max count nIndex = 3")));

    // Past the end, so nothing is removed; the next call then takes out U0.
    config.deleteSingleUserApnItem(5);
    config.deleteSingleUserApnItem(0);
    EXPECT_EQ(accounts(config.getUserApnList()), (QStringList{"U1b"}));
    EXPECT_EQ(plist(QStringLiteral("UserAPNList.plist")).toList().size(), 1);
}

TEST_F(AppConfigTest, DefaultFromTheSIMsListIsSwappedToTheTopAndKeptForThatSIM)
{
    // Here F3 has no SPN, so four profiles are selected. With an entry on either side of the
    // chosen one's way up, swapping can be told from moving: a swap of 2 and 0 gives F2, F1, F0,
    // F3, a move would give F2, F0, F1, F3.
    writeResource(QStringLiteral("PredefinedProfile"),
                  {line("F0", "26202", ""), line("F1", "26202", ""), line("F2", "26202", ""), line("F3", "26202", "")});
    {
        AppConfig config(&store);
        ASSERT_EQ(config.getFixApnByIMSI(kIMSI4, QString()).size(), 4);
        EXPECT_EQ(config.setDefaultUserApnItemsByIndex(90002), 0);
        EXPECT_EQ(accounts(config.getUserIMSIApnList()), (QStringList{"F2", "F1", "F0", "F3"}));
        EXPECT_TRUE(config.isSetDefaultUserApn());
        EXPECT_TRUE(config.isFromIMSI());
        EXPECT_EQ(config.getDefaultUserAPNItem()->strAccount, QStringLiteral("F2"));
        // The mark holds the IMSI and a flag, not the profile itself. Which profile is the default
        // follows from its place at the top of that SIM's saved list, so the order of the list
        // must survive saving.
        EXPECT_EQ(systemConfig().value(QStringLiteral("default APN info")),
                  QVariant(QVariantMap{{QStringLiteral("default IMSI"), kIMSI4}, {QStringLiteral("if setDefault"), QStringLiteral("TRUE")}}));
    }
    {
        // The next start takes the saved list for this SIM, not the predefined one.
        AppConfig config(&store);
        EXPECT_EQ(accounts(config.getFixApnByIMSI(kIMSI4, QString())), (QStringList{"F2", "F1", "F0", "F3"}));
        EXPECT_EQ(config.getDefaultUserAPNItem()->strAccount, QStringLiteral("F2"));
        // Another SIM has no default.
        config.getFixApnByIMSI(kIMSI, QString());
        EXPECT_FALSE(config.isSetDefaultUserApn());
        EXPECT_EQ(config.getDefaultUserAPNItem(), nullptr);
    }
    {
        // Its saved list is gone: the mark is cleared in memory only.
        QFile::remove(dataFile(QStringLiteral("UserIMSIAPNList.plist")));
        AppConfig config(&store);
        // With no saved list the predefined order returns, and F0 at the top was never chosen by
        // the user, so the mark must not apply to it.
        EXPECT_EQ(accounts(config.getFixApnByIMSI(kIMSI4, QString())), (QStringList{"F0", "F1", "F2", "F3"}));
        EXPECT_FALSE(config.isSetDefaultUserApn());
        EXPECT_EQ(systemConfig().value(QStringLiteral("default APN info")).toMap().value(QStringLiteral("if setDefault")),
                  QVariant(QStringLiteral("TRUE")));
    }
}

TEST_F(AppConfigTest, DefaultFromTheUserListAndItsRemoval)
{
    AppConfig config(&store);
    // The result is 0 here, for a stranger below and for a successful choice alike, so callers
    // must ask isSetDefaultUserApn or look at the list to learn whether anything changed.
    EXPECT_EQ(config.setDefaultUserApnItemsByIndex(0), 0);  // empty list: nothing
    EXPECT_FALSE(config.isSetDefaultUserApn());

    config.addUserAPNItem(profile("U0"));
    config.addUserAPNItem(profile("U1"));
    config.setDefaultUserApnItemsByIndex(7);
    EXPECT_FALSE(config.isSetDefaultUserApn());

    config.setDefaultUserApnItemsByIndex(1);
    EXPECT_EQ(accounts(config.getUserApnList()), (QStringList{"U1", "U0"}));
    // A temporary second object reads the list back, which shows that the swap reached the file.
    EXPECT_EQ(accounts(AppConfig(&store).getUserApnList()), (QStringList{"U1", "U0"}));
    EXPECT_TRUE(config.isSetDefaultUserApn());
    EXPECT_FALSE(config.isFromIMSI());
    EXPECT_EQ(config.getDefaultUserAPNItem()->strAccount, QStringLiteral("U1"));
    // A user default applies whatever SIM is in.
    config.getFixApnByIMSI(kIMSI, QString());
    EXPECT_TRUE(config.isSetDefaultUserApn());

    // Choosing by profile instead of by index: entry 1 is U0 by now, so the swap restores the
    // first order.
    config.setDefaultUserApnItems(config.getUserApnList()[1]);
    EXPECT_EQ(accounts(config.getUserApnList()), (QStringList{"U0", "U1"}));
    EXPECT_EQ(config.setDefaultUserApnItems(profile("stranger")), 0);
    EXPECT_EQ(accounts(config.getUserApnList()), (QStringList{"U0", "U1"}));

    config.removeDefaultApnItems();
    EXPECT_FALSE(config.isSetDefaultUserApn());
    EXPECT_EQ(config.getDefaultUserAPNItem(), nullptr);
    // Removal keeps the entry and turns its flag to FALSE instead of dropping the key.
    EXPECT_EQ(systemConfig().value(QStringLiteral("default APN info")),
              QVariant(QVariantMap{{QStringLiteral("default IMSI"), QStringLiteral("")}, {QStringLiteral("if setDefault"), QStringLiteral("FALSE")}}));
}

TEST_F(AppConfigTest, SaveConfigObjectKeepsEveryPropertyListType)
{
    // UTC and whole seconds, because an XML property list date carries no fraction of a second and
    // no other zone.
    const QDateTime when(QDate(2012, 10, 5), QTime(14, 3, 22), QTimeZone::utc());
    // Value and expectation are separate since a type may widen on the way: the int 3 returns as a
    // 64-bit 3. The int64 row lies below the 32-bit minimum, and the data row gives its length
    // because it contains a zero byte.
    const struct {
        const char* key;
        QVariant value;
        QVariant expected;
    } rows[] = {
        {"dictionary", QVariantMap{{"a", QStringLiteral("b")}, {"n", qint64(1)}}, QVariantMap{{"a", QStringLiteral("b")}, {"n", qint64(1)}}},
        {"array", QVariantList{qint64(1), QStringLiteral("x"), true}, QVariantList{qint64(1), QStringLiteral("x"), true}},
        {"string", QStringLiteral("Grüße"), QStringLiteral("Grüße")},
        {"SYS_IP_TYPE", 3, qint64(3)},
        {"int64", qint64(-9000000000LL), qint64(-9000000000LL)},
        {"real", 1234.5678, 1234.5678},
        {"boolean", false, false},
        {"RESETTIME", when, when},
        {"data", QByteArray("\x00\xff", 2), QByteArray("\x00\xff", 2)},
    };
    {
        AppConfig config(&store);
        for (const auto& row : rows)
            EXPECT_TRUE(config.saveConfigObject(row.value, QString::fromLatin1(row.key))) << row.key;
        // A point has no property list type, so it is refused and leaves no key behind. The save
        // after it shows that the refusal does not spoil later writes.
        EXPECT_FALSE(config.saveConfigObject(QPoint(1, 2), QStringLiteral("point")));
        EXPECT_FALSE(config.getConfigObjectByKey(QStringLiteral("point")).isValid());
        EXPECT_TRUE(config.saveConfigObject(QStringLiteral("after"), QStringLiteral("later")));
    }
    AppConfig config(&store);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        QVariant back = config.getConfigObjectByKey(QString::fromLatin1(row.key));
        // Compared on its own because QVariant equality converts between number types, so an int 3
        // would equal a 64-bit 3.
        EXPECT_EQ(back.typeId(), row.expected.typeId());
        EXPECT_EQ(back, row.expected);
    }
    EXPECT_EQ(config.getConfigObjectByKey(QStringLiteral("later")), QVariant(QStringLiteral("after")));
}

TEST_F(AppConfigTest, DamagedFilesReadAsEmptyAndAreReplacedByTheNextWrite)
{
    // Cut off in the middle of a key; the next file has a binary property list's opening bytes
    // followed by text that is no such list.
    writeRaw(QStringLiteral("SystemConfig.plist"), "<?xml version=\"1.0\"?><plist><dict><key>SOUND_CONNECT");
    writeRaw(QStringLiteral("UserAPNList.plist"), "bplist00garbage");
    writeRaw(QStringLiteral("UserIMSIAPNList.plist"), "\x00\x01\x02");
    AppConfig config(&store);
    EXPECT_TRUE(config.getUserApnList().isEmpty());
    EXPECT_TRUE(config.getConnectSoundEnable());
    // Reading the switch wrote its default back, and that write replaced the damaged file with a
    // readable one.
    EXPECT_EQ(systemConfig().value(QStringLiteral("SOUND_CONNECT")), QVariant(QStringLiteral("TRUE")));
    EXPECT_EQ(accounts(config.getFixApnByIMSI(kIMSI, QString())), (QStringList{"OpA", "OpA2"}));
    EXPECT_EQ(imsiEntry(kIMSI).size(), 2);
    config.addUserAPNItem(profile("U0"));
    EXPECT_EQ(plist(QStringLiteral("UserAPNList.plist")).toList().size(), 1);
}

TEST_F(AppConfigTest, FailedWritesAreLoggedAndTheValuesStayInMemory)
{
    AppConfig config(&store);
    // The list is stored under an IMSI, so before any SIM lookup the write reports 1 and creates
    // nothing.
    EXPECT_EQ(config.writeUserIMSIApnListToFile(), 1);  // no SIM yet
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("UserIMSIAPNList.plist"))));

    // A folder in the files' place cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(dataFile(QStringLiteral("SystemConfig.plist"))));
    ASSERT_TRUE(QDir().mkpath(dataFile(QStringLiteral("UserAPNList.plist"))));
    ASSERT_TRUE(QDir().mkpath(dataFile(QStringLiteral("UserIMSIAPNList.plist"))));

    config.setConnectSoundEnable(false);
    EXPECT_FALSE(config.getConnectSoundEnable());
    // False means that the value did not reach the disk; it is held in memory all the same, as the
    // next line shows.
    EXPECT_FALSE(config.saveConfigObject(QStringLiteral("v"), QStringLiteral("k")));
    EXPECT_EQ(config.getConfigObjectByKey(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    EXPECT_EQ(config.writeSystemConfigToFile(), 1);
    EXPECT_TRUE(logText().contains(QStringLiteral("[-CNSLOG_ERROR-]:")));
    EXPECT_TRUE(logText().contains(QStringLiteral("config file write error!!!")));

    config.addUserAPNItem(profile("U0"));
    EXPECT_EQ(accounts(config.getUserApnList()), QStringList{"U0"});
    EXPECT_EQ(config.writeUserApnListToFile(), 1);
    config.getFixApnByIMSI(kIMSI, QString());
    EXPECT_EQ(config.getUserIMSIApnList().size(), 2);
    EXPECT_EQ(config.writeUserIMSIApnListToFile(), 1);
    // The search text is also the tail of "config file write error!!!", so failures of the system
    // configuration count here along with those of the two profile lists.
    EXPECT_GE(logText().count(QStringLiteral("file write error!!!")), 3);
}

TEST_F(AppConfigTest, OperatorNamesMatchTheWholeCode)
{
    AppConfig config(&store);
    EXPECT_EQ(config.getOperatorNameByNumeric(QStringLiteral("23410")), QStringLiteral("O2"));
    EXPECT_EQ(config.getOperatorNameByNumeric(QStringLiteral("262011")), QStringLiteral("Six digits"));
    // The table has 262011, which begins with these five digits, yet the result is empty: neither
    // a shorter nor a longer code may stand in for the exact one.
    EXPECT_EQ(config.getOperatorNameByNumeric(QStringLiteral("26201")), QStringLiteral(""));
    EXPECT_EQ(config.getOperatorNameByNumeric(QStringLiteral("")), QStringLiteral(""));
}

TEST_F(AppConfigTest, UserDataFolderIsMadeWithItsParents)
{
    // SetUp has already made the data folder, so the whole home goes, and the assertion below
    // makes sure of it. Otherwise the final check could pass on the old folder without
    // getUserDataPath creating anything.
    QDir(home.path()).removeRecursively();
    ASSERT_FALSE(QFileInfo::exists(home.path()));
    QString path = AppConfig::getUserDataPath();
    EXPECT_EQ(path, home.path() + QStringLiteral("/Documents/Netdeck User Data"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}
