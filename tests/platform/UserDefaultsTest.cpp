/*
 * Tests stored user settings and the translation of system language tags into shorter codes. The
 * settings functions are static and take no folder, so the fixture steers them through the
 * environment and puts it back afterwards. The key AppleLanguages is special: while nothing is
 * stored under it, reading gives the languages of the system.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include "UserDefaults.h"

using platform::UserDefaults;

namespace {

// A home of its own, so the user's real defaults are never touched.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        // Has to be unset because, by the XDG convention, it takes precedence over the .config
        // folder below HOME and could lead back to the user's real settings.
        qunsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        // qgetenv gives an empty array for a variable that is not set, so one that was unset
        // before stays unset.
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QTemporaryDir home;
    QByteArray oldHome;
    QByteArray oldConfig;
};

} // namespace

TEST(UserDefaultsLanguages, SystemLanguagesBecomeMacLanguageCodes)
{
    // The region is dropped and repeats are removed in order of first appearance: ar-EG, ar,
    // en-US, en becomes ar, en. Chinese keeps a script instead, Hans for CN and Hant for TW. The
    // "C" locale names no language and is skipped, and underscores work like hyphens.
    const struct {
        QStringList ui;
        QStringList mac;
    } rows[] = {
        {{"ar_EG"}, {"ar"}},
        {{"ar-EG", "ar", "en-US", "en"}, {"ar", "en"}},
        {{"en-GB", "de-DE"}, {"en", "de"}},
        {{"zh-CN"}, {"zh-Hans"}},
        {{"zh-TW"}, {"zh-Hant"}},
        {{"pt-BR"}, {"pt"}},
        {{"he-IL"}, {"he"}},
        {{"C", "fr-FR"}, {"fr"}},
        {{}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ui.join(',').toStdString());
        EXPECT_EQ(UserDefaults::macLanguageCodes(row.ui), row.mac);
    }
}

TEST_F(UserDefaultsTest, AppleLanguagesDefaultsToTheSystemsAndCanBeSet)
{
    // The expected list is computed from the running system, so the test holds under any locale.
    EXPECT_EQ(UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages")),
              UserDefaults::macLanguageCodes(QLocale::system().uiLanguages()));

    ASSERT_TRUE(UserDefaults::setObject(QStringList{QStringLiteral("ar"), QStringLiteral("en")}, QStringLiteral("AppleLanguages")));
    EXPECT_EQ(UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages")),
              (QStringList{QStringLiteral("ar"), QStringLiteral("en")}));
    EXPECT_TRUE(UserDefaults::storagePath().startsWith(home.path()));

    ASSERT_TRUE(UserDefaults::removeObjectForKey(QStringLiteral("AppleLanguages")));
    // Removing the key brings the system's list back, not an empty one.
    EXPECT_EQ(UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages")),
              UserDefaults::macLanguageCodes(QLocale::system().uiLanguages()));
}

TEST_F(UserDefaultsTest, ValuesPersistAndOtherKeysStay)
{
    EXPECT_FALSE(UserDefaults::objectForKey(QStringLiteral("CreatedModemNumber")).isValid());
    ASSERT_TRUE(UserDefaults::setObject(3, QStringLiteral("CreatedModemNumber")));
    // Storing a second key must leave the first one in place, so a writer that replaces the whole
    // store has to carry the other entries over.
    ASSERT_TRUE(UserDefaults::setObject(QStringList{QStringLiteral("en")}, QStringLiteral("AppleLanguages")));
    EXPECT_EQ(UserDefaults::integerForKey(QStringLiteral("CreatedModemNumber")), 3);
    EXPECT_EQ(UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages")), QStringList{QStringLiteral("en")});
    // An invalid value is refused and does not delete the key: 3 is still there afterwards.
    // Deleting is the job of removeObjectForKey.
    EXPECT_FALSE(UserDefaults::setObject(QVariant(), QStringLiteral("CreatedModemNumber")));
    EXPECT_EQ(UserDefaults::integerForKey(QStringLiteral("CreatedModemNumber")), 3);
}
