#include "ConfigFixture.h"

#include <QTimer>
#include <QUuid>

#include "KeychainCredentialStore.h"

// The configuration store against the session's real Secret Service (the
// application object it needs is made by this program's widgets environment).
class KeychainConfigTest : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no session bus: run through scripts/with-keyring.sh";
    }
    platform::KeychainCredentialStore keychain{QStringLiteral("netdeck-test-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces)};
};

TEST_F(KeychainConfigTest, PasswordsMoveIntoTheRealSecretService)
{
    writePlist(QStringLiteral("UserAPNList.plist"),
               QVariantList{QVariantMap{{QStringLiteral("ACCOUNT"), QStringLiteral("Old")},
                                        {QStringLiteral("APN"), QStringLiteral("old.apn")},
                                        {QStringLiteral("KEY_PASSWORD"), QStringLiteral("legacy-secret")}}});
    {
        AppConfig config(&keychain);
        ASSERT_EQ(config.getUserApnList().size(), 1);
        EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("legacy-secret"));
        config.addUserAPNItem(profile(QStringLiteral("New"), QStringLiteral("new-secret")));
        settle(config);
        EXPECT_FALSE(config.passwordsInMemoryOnly());
    }
    QByteArray raw = rawData(QStringLiteral("UserAPNList.plist"));
    EXPECT_FALSE(raw.contains("KEY_PASSWORD"));
    EXPECT_FALSE(raw.contains("secret"));

    {
        AppConfig config(&keychain);
        ASSERT_EQ(config.getUserApnList().size(), 2);
        EXPECT_EQ(passwordOf(config, config.getUserApnList()[0]), QStringLiteral("legacy-secret"));
        EXPECT_EQ(passwordOf(config, config.getUserApnList()[1]), QStringLiteral("new-secret"));
        config.deleteSingleUserApnItem(1);
        config.deleteSingleUserApnItem(0);
        settle(config);
    }
    QString secret;
    EXPECT_EQ(credential_wait::readNow(keychain, QStringLiteral("UserAPNList/0"), &secret).error,
              platform::CredentialStore::Error::NotFound);
    EXPECT_EQ(credential_wait::readNow(keychain, QStringLiteral("UserAPNList/1"), &secret).error,
              platform::CredentialStore::Error::NotFound);
}

// A second save handled while the first one waits for the Secret Service: the
// first must not be iterating a list the second changes. The passwords of a
// new session are not read yet, so the first save has the store to ask.
TEST_F(KeychainConfigTest, ASecondSaveWhileTheFirstWaitsForTheStoreKeepsBoth)
{
    {
        AppConfig earlier(&keychain);
        for (int i = 0; i < 6; ++i)
            earlier.addUserAPNItem(profile(QStringLiteral("P%1").arg(i), QStringLiteral("pw-%1").arg(i)));
        settle(earlier);
    }
    AppConfig config(&keychain);
    ASSERT_EQ(config.getUserApnList().size(), 6);
    // The second save's append must move the list.
    config.getUserApnList().squeeze();
    QTimer::singleShot(0, [&] { config.addUserAPNItem(profile(QStringLiteral("Second"), QStringLiteral("pw-second"))); });
    const APNInfoPtr first = config.getUserApnList()[0];
    first->strPassword = QStringLiteral("pw-first");
    first->strPasswordKey = QString();
    config.saveUserAPNItem(0, first);
    ASSERT_TRUE(credential_wait::spin([&] { return config.getUserApnList().size() == 7 && config.credentialsSettled(); }));

    AppConfig next(&keychain);
    ASSERT_EQ(accounts(next.getUserApnList()), (QStringList{"P0", "P1", "P2", "P3", "P4", "P5", "Second"}));
    EXPECT_EQ(passwordOf(next, next.getUserApnList()[0]), QStringLiteral("pw-first"));
    EXPECT_EQ(passwordOf(next, next.getUserApnList()[3]), QStringLiteral("pw-3"));
    EXPECT_EQ(passwordOf(next, next.getUserApnList()[6]), QStringLiteral("pw-second"));
    while (!next.getUserApnList().isEmpty())
        next.deleteSingleUserApnItem(0);
    settle(next);
}
