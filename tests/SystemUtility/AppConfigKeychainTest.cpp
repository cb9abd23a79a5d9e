#include "ConfigFixture.h"

#include <QUuid>

#include "KeychainCredentialStore.h"

// The configuration store against the session's real Secret Service (the
// application object it needs is made by this program's widgets environment).
TEST_F(ConfigFixture, PasswordsMoveIntoTheRealSecretService)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: run through scripts/with-keyring.sh";
    platform::KeychainCredentialStore keychain(QStringLiteral("netdeck-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    writePlist(QStringLiteral("UserAPNList.plist"),
               QVariantList{QVariantMap{{QStringLiteral("ACCOUNT"), QStringLiteral("Old")},
                                        {QStringLiteral("APN"), QStringLiteral("old.apn")},
                                        {QStringLiteral("KEY_PASSWORD"), QStringLiteral("legacy-secret")}}});
    {
        AppConfig config(&keychain);
        ASSERT_EQ(config.getUserApnList().size(), 1);
        EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("legacy-secret"));
        config.addUserAPNItem(profile(QStringLiteral("New"), QStringLiteral("new-secret")));
    }
    QByteArray raw = rawData(QStringLiteral("UserAPNList.plist"));
    EXPECT_FALSE(raw.contains("KEY_PASSWORD"));
    EXPECT_FALSE(raw.contains("secret"));

    {
        AppConfig config(&keychain);
        ASSERT_EQ(config.getUserApnList().size(), 2);
        EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("legacy-secret"));
        EXPECT_EQ(config.getUserApnList()[1]->strPassword, QStringLiteral("new-secret"));
        config.deleteSingleUserApnItem(1);
        config.deleteSingleUserApnItem(0);
    }
    QString secret;
    EXPECT_EQ(keychain.get(QStringLiteral("UserAPNList/0"), &secret).error, platform::CredentialStore::Error::NotFound);
    EXPECT_EQ(keychain.get(QStringLiteral("UserAPNList/1"), &secret).error, platform::CredentialStore::Error::NotFound);
}
