/*
 * Gives configuration tests a private environment and the means to prepare and inspect it. SetUp
 * redirects the home folder and the resources path, then creates the log marker and the log, and
 * TearDown undoes the global settings. Tests put files in place with the write helpers, run the
 * configuration, and compare raw bytes, property lists or log text. Password reads are
 * asynchronous, so the helpers for them spin until the answer has come.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "AppConfig.h"
#include "Bundle.h"
#include "CNSLog.h"
#include "CredentialWait.h"
#include "MemoryCredentialStore.h"
#include "PropertyList.h"

// A temporary home and resources folder, an in-memory credential store and a
// log that is switched on, so every test sees what the store wrote and logged.
class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(resources.isValid());
        oldHome = qgetenv("HOME");
        // Set before getUserDataPath() is first called below, so that a path derived from HOME
        // falls inside the temporary folder.
        qputenv("HOME", home.path().toUtf8());
        platform::Bundle::setResourcesPath(resources.path());
        QFile openlog(AppConfig::getUserDataPath() + QStringLiteral("/OPENLOG"));
        // Opening a file does not create its folder, so this also fails when the data folder does
        // not exist yet.
        ASSERT_TRUE(openlog.open(QIODevice::WriteOnly));
        openlog.close();
        log = std::make_unique<CNSLog>(AppConfig::getUserDataPath(), home.filePath(QStringLiteral("logs")));
        // The global only borrows the log; the fixture keeps ownership.
        g_CNSLog = log.get();
    }

    void TearDown() override
    {
        // Cleared before the log is destroyed, so the global never points at a dead object.
        g_CNSLog = nullptr;
        log.reset();
        platform::Bundle::setResourcesPath(QString());
        qputenv("HOME", oldHome);
    }

    QString dataFile(const QString& name) const { return AppConfig::getUserDataPath() + QLatin1Char('/') + name; }

    QByteArray rawData(const QString& name) const
    {
        QFile f(dataFile(name));
        // A missing file and an empty one both give an empty array; use QFile::exists where the
        // difference matters.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QVariant plist(const QString& name) const { return platform::PropertyList::readFile(dataFile(name)); }

    void writePlist(const QString& name, const QVariant& value) const
    {
        // A fatal assertion leaves only this helper. The calling test runs on, already marked as
        // failed.
        ASSERT_TRUE(platform::PropertyList::writeFile(dataFile(name), value).ok());
    }

    void writeRaw(const QString& name, const QByteArray& bytes) const
    {
        QFile f(dataFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QString logText() const
    {
        QFile f(log->logFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A bundle text resource in UTF-16 with a byte-order mark, lines joined by CR LF.
    static void writeUtf16(const QString& path, const QStringList& lines, bool trailingCrLf = false,
                           bool bigEndian = false)
    {
        QString text = lines.join(QStringLiteral("\r\n"));
        if (trailingCrLf)
            text += QStringLiteral("\r\n");
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (QChar c : text) {
            // The bytes are split by hand, so the output does not depend on the machine's byte
            // order: U+0041 becomes 41 00 in little-endian and 00 41 in big-endian.
            char hi = static_cast<char>(c.unicode() >> 8);
            char lo = static_cast<char>(c.unicode() & 0xFF);
            bytes.append(bigEndian ? hi : lo);
            bytes.append(bigEndian ? lo : hi);
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    void writeResource(const QString& name, const QStringList& lines, bool trailingCrLf = false) const
    {
        // Resources are written little-endian here; a big-endian one needs writeUtf16 directly.
        writeUtf16(resources.filePath(name), lines, trailingCrLf);
    }

    static APNInfoPtr profile(const QString& account, const QString& password = QString())
    {
        auto p = std::make_shared<APNInfo>();
        p->strAccount = account;
        p->strApn = account.toLower() + QStringLiteral(".apn");
        // A null password leaves the field as constructed, while an empty one that is not null is
        // assigned.
        if (!password.isNull())
            p->strPassword = password;
        return p;
    }

    // Waits until the store has nothing left to ask the credential store.
    static void settle(AppConfig& config)
    {
        ASSERT_TRUE(credential_wait::spin([&] { return config.credentialsSettled(); }));
    }
    // The profile's password, read from the credential store when still there.
    static QString passwordOf(AppConfig& config, const APNInfoPtr& info)
    {
        QObject context;
        bool done = false;
        // The password is in the profile only once the callback has run, hence the wait before it
        // is returned.
        config.readPassword(info, &context, [&] { done = true; });
        EXPECT_TRUE(credential_wait::spin([&] { return done; }));
        return info->strPassword;
    }

    static QStringList accounts(const QList<APNInfoPtr>& list)
    {
        QStringList out;
        for (const APNInfoPtr& p : list)
            out.append(p->strAccount);
        return out;
    }

    // Members are destroyed in reverse order, so the log and the credential store are gone before
    // the temporary folders are removed.
    QTemporaryDir home;
    QTemporaryDir resources;
    QByteArray oldHome;
    platform::MemoryCredentialStore store;
    std::unique_ptr<CNSLog> log;
};
