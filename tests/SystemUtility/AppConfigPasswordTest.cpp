#include "ConfigFixture.h"

namespace {

const QString kIMSI = QStringLiteral("262011234567890");
const QString kOtherIMSI = QStringLiteral("234101112223334");

QVariantMap profileDict(const QString& account, const QString& legacyPassword = QString())
{
    QVariantMap d{{QStringLiteral("ACCOUNT"), account},     {QStringLiteral("MCCMNC"), QStringLiteral("")},
                  {QStringLiteral("DIALNUM"), QStringLiteral("*99#")}, {QStringLiteral("USER_NAME"), QStringLiteral("u")},
                  {QStringLiteral("APN"), QStringLiteral("apn")},      {QStringLiteral("AUTHTYPE"), 1},
                  {QStringLiteral("PROXY"), QStringLiteral("")}};
    if (!legacyPassword.isNull())
        d.insert(QStringLiteral("KEY_PASSWORD"), legacyPassword);
    return d;
}

class AppConfigPasswordTest : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        writeResource(QStringLiteral("PredefinedProfile"),
                      {QStringLiteral("OpA\t26201\t*99#\tu\top-secret-a\tapn.a\t2\t\t\t1.1.1.1\t2.2.2.2"),
                       QStringLiteral("OpB\t26201\t*99#\tu\top-secret-b\tapn.b\t2\t\t\t\t")});
    }
    QString stored(const QString& key) const { return store.entries().value(key, QStringLiteral("<none>")); }
    QStringList storedKeys() const
    {
        QStringList keys = store.entries().keys();
        keys.sort();
        return keys;
    }
};

} // namespace

TEST_F(AppConfigPasswordTest, PasswordsGoToTheStoreAndNeverIntoTheListFiles)
{
    {
        AppConfig config(&store);
        APNInfoPtr p = profile(QStringLiteral("Mine"), QStringLiteral("my-secret-1"));
        p->strSPN = QStringLiteral("spn");
        p->strDNS1 = QStringLiteral("8.8.8.8");
        config.addUserAPNItem(p);
        config.getFixApnByIMSI(kIMSI, QString());
    }
    for (const QString& file : {QStringLiteral("UserAPNList.plist"), QStringLiteral("UserIMSIAPNList.plist")}) {
        SCOPED_TRACE(file.toStdString());
        QByteArray raw = rawData(file);
        ASSERT_FALSE(raw.isEmpty());
        EXPECT_FALSE(raw.contains("KEY_PASSWORD"));
        EXPECT_FALSE(raw.contains("secret"));
    }
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("my-secret-1"));
    EXPECT_EQ(stored(QStringLiteral("UserIMSIAPNList/") + kIMSI + QStringLiteral("/1")), QStringLiteral("op-secret-b"));

    AppConfig config(&store);
    ASSERT_EQ(config.getUserApnList().size(), 1);
    const APNInfo& back = *config.getUserApnList()[0];
    EXPECT_EQ(back.strPassword, QStringLiteral("my-secret-1"));
    EXPECT_EQ(back.strAccount, QStringLiteral("Mine"));
    EXPECT_EQ(back.strApn, QStringLiteral("mine.apn"));
    EXPECT_TRUE(back.strSPN.isNull());
    EXPECT_TRUE(back.strDNS1.isNull());
    EXPECT_TRUE(back.strDNS2.isNull());
}

TEST_F(AppConfigPasswordTest, AnOldClearTextPasswordIsReadAndMovedToTheStore)
{
    writePlist(QStringLiteral("UserAPNList.plist"),
               QVariantList{profileDict(QStringLiteral("Old0"), QStringLiteral("old-pw-0")), profileDict(QStringLiteral("Old1"))});
    writePlist(QStringLiteral("UserIMSIAPNList.plist"),
               QVariantMap{{kOtherIMSI, QVariantList{profileDict(QStringLiteral("SimOld"), QStringLiteral("old-sim-pw"))}}});
    store.set(QStringLiteral("UserAPNList/1"), QStringLiteral("stored-pw-1"));

    AppConfig config(&store);
    ASSERT_EQ(config.getUserApnList().size(), 2);
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("old-pw-0"));
    EXPECT_EQ(config.getUserApnList()[1]->strPassword, QStringLiteral("stored-pw-1"));
    EXPECT_EQ(config.getUserApnList()[0]->nAuthType, 1);

    EXPECT_FALSE(rawData(QStringLiteral("UserAPNList.plist")).contains("KEY_PASSWORD"));
    EXPECT_FALSE(rawData(QStringLiteral("UserIMSIAPNList.plist")).contains("KEY_PASSWORD"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("old-pw-0"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/1")), QStringLiteral("stored-pw-1"));
    EXPECT_EQ(stored(QStringLiteral("UserIMSIAPNList/") + kOtherIMSI + QStringLiteral("/0")), QStringLiteral("old-sim-pw"));
}

TEST_F(AppConfigPasswordTest, AnOldPasswordStaysInItsFileWhileTheStoreIsDown)
{
    writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("Old0"), QStringLiteral("old-pw-0"))});
    store.setAvailable(false);
    {
        AppConfig config(&store);
        EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("old-pw-0"));
        config.addUserAPNItem(profile(QStringLiteral("New"), QStringLiteral("new-pw")));
        QByteArray raw = rawData(QStringLiteral("UserAPNList.plist"));
        EXPECT_TRUE(raw.contains("old-pw-0"));
        EXPECT_FALSE(raw.contains("new-pw"));  // never a new clear-text copy
        EXPECT_EQ(raw.count("KEY_PASSWORD"), 1);
        EXPECT_TRUE(logText().contains(QStringLiteral("password store error!!!")));

        // Once the user changes it, the old text is not kept.
        config.getUserApnList()[0]->strPassword = QStringLiteral("changed");
        config.writeUserApnListToFile();
        raw = rawData(QStringLiteral("UserAPNList.plist"));
        EXPECT_FALSE(raw.contains("KEY_PASSWORD"));
        EXPECT_FALSE(raw.contains("changed"));
    }
    writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("Old0"), QStringLiteral("old-pw-0"))});
    { AppConfig config(&store); }
    store.setAvailable(true);
    AppConfig config(&store);
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("old-pw-0"));
    EXPECT_FALSE(rawData(QStringLiteral("UserAPNList.plist")).contains("KEY_PASSWORD"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("old-pw-0"));
}

TEST_F(AppConfigPasswordTest, AShorterListLeavesNoPasswordBehind)
{
    AppConfig config(&store);
    config.addUserAPNItem(profile(QStringLiteral("A"), QStringLiteral("pw-a")));
    config.addUserAPNItem(profile(QStringLiteral("B"), QStringLiteral("pw-b")));
    config.addUserAPNItem(profile(QStringLiteral("C"), QStringLiteral("pw-c")));
    config.deleteSingleUserApnItem(0);
    EXPECT_EQ(storedKeys(), (QStringList{"UserAPNList/0", "UserAPNList/1"}));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("pw-b"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/1")), QStringLiteral("pw-c"));
    config.deleteSingleUserApnItem(0);
    config.deleteSingleUserApnItem(0);
    EXPECT_TRUE(storedKeys().isEmpty());

    // The SIM's list shrinks from two profiles to one.
    const QString prefix = QStringLiteral("UserIMSIAPNList/") + kIMSI;
    config.getFixApnByIMSI(kIMSI, QString());
    EXPECT_EQ(storedKeys(), (QStringList{prefix + "/0", prefix + "/1"}));
    config.getUserIMSIApnList().removeLast();
    config.writeUserIMSIApnListToFile();
    EXPECT_EQ(storedKeys(), QStringList{prefix + "/0"});

    // A later start knows how many the file had.
    AppConfig next(&store);
    next.getFixApnByIMSI(QStringLiteral("999990000000000"), QString());
    EXPECT_EQ(storedKeys(), QStringList{prefix + "/0"});
}

TEST_F(AppConfigPasswordTest, ALockedStoreAtStartDoesNotLosePasswordsLater)
{
    writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("A")), profileDict(QStringLiteral("B"))});
    store.set(QStringLiteral("UserAPNList/0"), QStringLiteral("pw-a"));
    store.set(QStringLiteral("UserAPNList/1"), QStringLiteral("pw-b"));
    store.setAvailable(false);
    AppConfig config(&store);
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral(""));
    EXPECT_TRUE(logText().contains(QStringLiteral("password read error!!!")));

    store.setAvailable(true);
    // The default swap moves B to the top before anything is written.
    config.setDefaultUserApnItemsByIndex(1);
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("pw-b"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/1")), QStringLiteral("pw-a"));
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("pw-b"));
}
