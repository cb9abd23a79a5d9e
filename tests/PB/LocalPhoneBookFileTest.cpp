/*
 * Checks what the contacts file's load does with files that are too long, too big or just large
 * enough. A test writes generated XML, loads it through LocalPhoneBookFile and compares the
 * records, the path the original was moved to and the bytes left on disk. Too many contacts are
 * cut to the capacity, while a file too big in bytes is put aside without being read. In both
 * cases the original has to survive byte for byte.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LocalPhoneBookFile.h"
#include "NotificationCenter.h"
#include "PropertyList.h"
#include "StoreNotice.h"

namespace {

// A file that cannot be opened gives an empty array, so a comparison with the original bytes fails
// instead of passing by accident.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Names beyond ASCII, so that where the file is cut is counted in bytes right.
QString nameOf(int i) { return QStringLiteral("Zoë 🙂 %1").arg(i, 5, 10, QLatin1Char('0')); }

// Builds the file's XML in memory. The index is padded to fixed widths, so entry 42 has the number
// 0170000042 and the entry a cut ends at can be named exactly. A given long name is used for every
// contact.
QByteArray contactsFile(int count, const QString& longName = QString())
{
    QVariantList items;
    for (int i = 0; i < count; ++i) {
        items.append(QVariantMap{{QStringLiteral("PB_NAME"), longName.isEmpty() ? nameOf(i) : longName},
                                 {QStringLiteral("PB_NUMBER"), QStringLiteral("0170%1").arg(i, 6, 10, QLatin1Char('0'))},
                                 {QStringLiteral("PB_STORE"), 1}});
    }
    return platform::PropertyList::toXml(items);
}

} // namespace

TEST(LocalPhoneBookFile, OfAFileWithMoreContactsThanTheStoreHoldsOnlyTheFirstAreReadAndTheWholeFileIsKept)
{
    const struct {
        const char* name;
        int contacts;
    } rows[] = {
        {"small enough to be read whole", 1600},
        {"read only as far as the store holds", 12000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(LocalPhoneBookFile::kFileName));
        const QByteArray original = contactsFile(row.contacts);
        {
            // The block closes the file, and so flushes it, before the store opens it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        QObject observer;
        QStringList texts;
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(StoreNotice::kStoreNotice),
            [&](const platform::Notification& n) { texts.append(n.userInfo.value(StoreNotice::kTextKey).toString()); });

        LocalPhoneBookFile file(path);
        const PBRecordList records = file.load();
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);

        // The capacity is 1500, so the last record kept is index 1499, with the number 0170001499.
        ASSERT_EQ(records.size(), LocalPhoneBookFile::kCapacity);
        EXPECT_EQ(PBText(records.first(), kPBName), nameOf(0));
        EXPECT_EQ(PBText(records.last(), kPBName), nameOf(LocalPhoneBookFile::kCapacity - 1));
        EXPECT_EQ(PBText(records.last(), kPBNumber), QStringLiteral("0170001499"));
        // Every contact is still in the file kept aside; the store's file holds what is shown.
        ASSERT_FALSE(file.movedAsidePath().isEmpty());
        EXPECT_EQ(bytesOf(file.movedAsidePath()), original);
        // The store's own file has been written again with the 1500 kept contacts. That is why the
        // second load below finds nothing to cut and moves nothing.
        EXPECT_EQ(platform::PropertyList::readFile(path).toList().size(), LocalPhoneBookFile::kCapacity);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.first().contains(file.movedAsidePath())) << qPrintable(texts.first());
        EXPECT_TRUE(texts.first().contains(QStringLiteral("1500"))) << qPrintable(texts.first());

        // The next start reads them all, and tells nothing more.
        LocalPhoneBookFile again(path);
        EXPECT_EQ(again.load().size(), LocalPhoneBookFile::kCapacity);
        EXPECT_TRUE(again.movedAsidePath().isEmpty());
    }
}

TEST(LocalPhoneBookFile, AFileTooBigForTheContactsItMayHoldIsSetAsideUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(LocalPhoneBookFile::kFileName));
    // Three contacts, each with a name of millions of characters.
    const QByteArray original = contactsFile(3, QString(3 << 20, QLatin1Char('x')));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    LocalPhoneBookFile file(path);
    EXPECT_TRUE(file.load().isEmpty());
    ASSERT_FALSE(file.movedAsidePath().isEmpty());
    EXPECT_EQ(bytesOf(file.movedAsidePath()), original);
    // The original was moved, not copied, and no new file took its place.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(LocalPhoneBookFile, ALargeFileOfNoMoreContactsThanTheStoreHoldsIsReadWholeAndStaysPut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(LocalPhoneBookFile::kFileName));
    // Long names make it larger than a full store usually is.
    const QByteArray original = contactsFile(LocalPhoneBookFile::kCapacity, QString(1000, QChar(0x00E9)));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    LocalPhoneBookFile file(path);
    EXPECT_EQ(file.load().size(), LocalPhoneBookFile::kCapacity);
    EXPECT_TRUE(file.movedAsidePath().isEmpty());
    EXPECT_EQ(bytesOf(path), original);
}
