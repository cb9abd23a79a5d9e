/*
 * Runs the keychain store against a real Secret Service: round trips, separation by service name,
 * absence of clear text on disk, and failure when no bus can be reached. The fixture gives each
 * test a store with a random service name and a list of used keys, which TearDown deletes. Calls
 * go through blocking helpers that need a Qt application, so SetUp creates one first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include "CredentialWait.h"
#include "KeychainCredentialStore.h"

using platform::CredentialStore;
using platform::KeychainCredentialStore;
using namespace credential_wait;

// These talk to the session's real Secret Service (the test command starts a
// private bus with an unlocked keyring).
namespace {

const char* kDeadBus = "unix:path=/nonexistent/netdeck-test-bus";

// QCoreApplication keeps references to argc and argv, so both are static and outlive this call. An
// application that already exists is reused, because Qt allows just one per process.
QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return instance;
}

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no session bus: run through scripts/with-keyring.sh";
    }
    void TearDown() override
    {
        // A key may be listed twice or already be deleted; the NotFound this gives is ignored.
        for (const QString& key : used)
            removeNow(store, key);
    }
    // Wrap a key in this when writing it, so that TearDown removes the entry even if an assertion
    // ends the test early. Later uses of the same key can pass the plain name.
    QString key(const QString& name)
    {
        used.append(name);
        return name;
    }
    // A service of its own, so a run never touches the application's entries.
    KeychainCredentialStore store{QStringLiteral("netdeck-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces)};
    QStringList used;
};

} // namespace

TEST_F(KeychainTest, StoresReadsReplacesAndDeletes)
{
    QString secret;
    EXPECT_EQ(readNow(store, key(QStringLiteral("UserAPNList/0")), &secret).error, CredentialStore::Error::NotFound);

    // The values cover plain ASCII, non-ASCII text with a tab and quotes, and an empty secret,
    // which has to read back as a stored value and not as NotFound. Each round overwrites the one
    // before.
    const QString values[] = {QStringLiteral("s3cret"), QStringLiteral("пароль 密码 \t\"'"), QStringLiteral("")};
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        CredentialStore::Result r = writeNow(store, key(QStringLiteral("UserAPNList/0")), value);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        // Without this marker, a read that never wrote to secret could pass on a value left from
        // earlier.
        secret = QStringLiteral("unchanged");
        ASSERT_TRUE(readNow(store, QStringLiteral("UserAPNList/0"), &secret).ok());
        EXPECT_EQ(secret, value);
    }

    ASSERT_TRUE(writeNow(store, key(QStringLiteral("UserAPNList/1")), QStringLiteral("other")).ok());
    // Deleting one key must leave its neighbour readable, and deleting it again must report
    // NotFound rather than success.
    ASSERT_TRUE(removeNow(store, QStringLiteral("UserAPNList/0")).ok());
    EXPECT_EQ(readNow(store, QStringLiteral("UserAPNList/0"), &secret).error, CredentialStore::Error::NotFound);
    EXPECT_EQ(removeNow(store, QStringLiteral("UserAPNList/0")).error, CredentialStore::Error::NotFound);
    ASSERT_TRUE(readNow(store, QStringLiteral("UserAPNList/1"), &secret).ok());
    EXPECT_EQ(secret, QStringLiteral("other"));
}

TEST_F(KeychainTest, ServicesAreKeptApart)
{
    KeychainCredentialStore other(store.service() + QStringLiteral("-other"));
    ASSERT_TRUE(writeNow(store, key(QStringLiteral("k")), QStringLiteral("mine")).ok());
    QString secret;
    EXPECT_EQ(readNow(other, QStringLiteral("k"), &secret).error, CredentialStore::Error::NotFound);
}

TEST_F(KeychainTest, NoClearTextCopyAnywhereInHome)
{
    // The random part ensures that a match can only come from this run's write.
    const QString secret = QStringLiteral("cleartext-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(writeNow(store, key(QStringLiteral("probe")), secret).ok());
    const QByteArray needle = secret.toUtf8();
    QDirIterator it(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    int scanned = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        // Files over 16 MiB and files that cannot be opened are skipped, so the search covers only
        // what it could read.
        if (f.size() > 16 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
            continue;
        ++scanned;
        EXPECT_FALSE(f.readAll().contains(needle)) << f.fileName().toStdString();
    }
    EXPECT_GT(scanned, 0);  // the keyring's own files are there
}

// Without a reachable store the calls fail; nothing falls back to a file.
TEST_F(KeychainTest, WithoutAStoreEveryCallFails)
{
    // The parent normally has a live bus, so it runs this same test again in a child whose bus
    // address is dead. The child finds kDeadBus here, skips this branch and makes the real checks,
    // which also ends the recursion.
    if (qgetenv("DBUS_SESSION_BUS_ADDRESS") != kDeadBus) {
        // The session bus is taken once per process: check in a fresh one.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(kDeadBus));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KeychainTest.WithoutAStoreEveryCallFails")});
        ASSERT_TRUE(child.waitForFinished(120000));
        QByteArray out = child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // The exit code is also 0 when the filter matches nothing or the test is skipped, so the
        // output must show that one test really passed.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    QString secret = QStringLiteral("unchanged");
    EXPECT_FALSE(writeNow(store, key(QStringLiteral("k")), QStringLiteral("v")).ok());
    EXPECT_FALSE(readNow(store, QStringLiteral("k"), &secret).ok());
    // A failed read must not touch the caller's string.
    EXPECT_EQ(secret, QStringLiteral("unchanged"));
    EXPECT_FALSE(removeNow(store, QStringLiteral("k")).ok());
}
