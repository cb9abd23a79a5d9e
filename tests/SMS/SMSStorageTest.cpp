/*
 * Checks the SMS store against a real property list in a temporary folder, and the defaults of the
 * message items it holds. The store tests change it through saveMessageItem, deletMessageItem or
 * saveMessageData and then read the file back with PropertyList, past the store, so that memory
 * and disk are judged apart. Return codes carry the outcome: 0 for saved, 1 for a write that
 * failed, 3 for a box the store does not take.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "PropertyList.h"
#include "SMSStorage.h"

namespace {

// googletest builds a new fixture for each test, so no test sees another's file; QTemporaryDir
// deletes the folder with the fixture.
class Store : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("LocalSMS.plist")); }
    // The file need not exist: several tests open a store on the empty folder. The caller owns the
    // returned store.
    std::unique_ptr<SMSStorage> open() { return std::unique_ptr<SMSStorage>(SMSStorage::initWithPath(path())); }
    QVariantMap file() const { return platform::PropertyList::readFile(path()).toMap(); }
    // The file is closed when f leaves scope, so the bytes are on disk before a store opens it. A
    // failed ASSERT leaves only this helper, not the calling test.
    void write(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static MessageItemPtr message(const QString& box, const QString& text)
    {
        MessageItemPtr item = MessageItem::createMessageItemByNumbers({QStringLiteral("+4917012345")}, text);
        item->setBoxType(box);
        return item;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Store, BoxesGoUnderTheirFileKeysAndUnknownKeysSurvive)
{
    // DRAFT is absent on purpose: its list must read as empty and the key must appear with the
    // first draft. OTHER is a key outside the boxes.
    write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>OUTBOX</key><array/><key>SENDBOX</key><array/>
<key>ACHIEVEBOX</key><array/><key>OTHER</key><string>kept</string></dict></plist>)");
    auto store = open();
    EXPECT_TRUE(store->getDarftList().isEmpty());
    // The box name in the item and the key in the file differ: DRAFTDBOX is stored under DRAFT,
    // ACHIVEBOX under ACHIEVEBOX.
    ASSERT_EQ(store->saveMessageItem(message(QStringLiteral("DRAFTDBOX"), QStringLiteral("draft"))), 0);
    ASSERT_EQ(store->saveMessageItem(message(QStringLiteral("ACHIVEBOX"), QStringLiteral("kept copy"))), 0);
    EXPECT_EQ(store->saveMessageItem(message(QStringLiteral("INBOX"), QStringLiteral("never"))), 3);

    const QVariantMap root = file();
    EXPECT_EQ(root.value("OTHER").toString(), QStringLiteral("kept"));
    EXPECT_EQ(root.value("OUTBOX").toList().size(), 0);
    ASSERT_EQ(root.value("DRAFT").toList().size(), 1);
    EXPECT_EQ(root.value("DRAFT").toList()[0].toMap().value("CONTENT").toString(), QStringLiteral("draft"));
    ASSERT_EQ(root.value("ACHIEVEBOX").toList().size(), 1);
    EXPECT_FALSE(root.contains("DRAFTDBOX"));
    EXPECT_FALSE(root.contains("INBOX"));

    // Reopened, every field reads back as it was written.
    auto again = open();
    ASSERT_EQ(again->getDarftList().size(), 1);
    const MessageItemPtr draft = again->getDarftList().first();
    EXPECT_EQ(draft->getNumbers(), QStringList{QStringLiteral("+4917012345")});
    EXPECT_EQ(draft->getBoxType(), QStringLiteral("DRAFTDBOX"));
    EXPECT_EQ(draft->getStore(), QStringLiteral("LOCAL"));
    EXPECT_EQ(draft->getSegment(), 1);
    // The first store is still open and supplies the expected time, so precision lost on the way
    // through the file would show here.
    EXPECT_EQ(draft->getDateTime(), store->getDarftList().first()->getDateTime());
}

TEST_F(Store, AnEditThroughTheItemIsWrittenWithoutAddingItAgain)
{
    auto store = open();
    MessageItemPtr item = message(QStringLiteral("OUTBOX"), QStringLiteral("first"));
    ASSERT_EQ(store->saveMessageItem(item), 0);
    // The store shares the item with its caller, so this edit reaches the stored entry without a
    // second saveMessageItem, which would risk a duplicate.
    item->setContent(QStringLiteral("second"));
    ASSERT_EQ(store->saveMessageData(), 0);
    const QVariantList outbox = file().value("OUTBOX").toList();
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox[0].toMap().value("CONTENT").toString(), QStringLiteral("second"));
}

TEST_F(Store, DeletingOneOfTwoEqualEntriesDeletesThatOneOnly)
{
    auto store = open();
    MessageItemPtr a = message(QStringLiteral("SENDBOX"), QStringLiteral("same"));
    // The copy has equal contents but is another object, so the store can tell the two apart only
    // by identity.
    MessageItemPtr b = a->copyMe();
    ASSERT_EQ(*a->getMessageDictionary(), *b->getMessageDictionary());
    store->saveMessageItem(a);
    store->saveMessageItem(b);
    ASSERT_EQ(store->deletMessageItem(b), 0);
    ASSERT_EQ(store->getSendBoxList().size(), 1);
    // Compares the pointers; comparing contents could not show which of the two was left.
    EXPECT_EQ(store->getSendBoxList().first(), a);
    EXPECT_EQ(file().value("SENDBOX").toList().size(), 1);
}

TEST_F(Store, ADamagedFileIsMovedAsideAndANewStoreStarts)
{
    // The damage sits one level deeper in each row: the text, the root, a box, an entry of a box.
    // The last three parse well and fail only on their types.
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"not a property list", "this is no plist"},
        {"root is an array", R"(<?xml version="1.0"?><plist version="1.0"><array/></plist>)"},
        {"box is a string", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>DRAFT</key><string>x</string></dict></plist>)"},
        {"entry is a number", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>OUTBOX</key><array><integer>1</integer></array></dict></plist>)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one folder, so the file saved and the one set aside by the previous row
        // must go first.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        write(row.bytes);
        auto store = open();
        ASSERT_FALSE(store->movedAsidePath().isEmpty());
        QFile aside(store->movedAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), row.bytes);
        // Opening leaves the path free; the new file appears with the first save.
        EXPECT_FALSE(QFile::exists(path()));
        ASSERT_EQ(store->saveMessageItem(message(QStringLiteral("OUTBOX"), QStringLiteral("new"))), 0);
        EXPECT_EQ(file().value("OUTBOX").toList().size(), 1);
    }
}

TEST_F(Store, AFailedWriteKeepsTheChangeTellsOnceAndIsRetried)
{
    auto store = open();
    ASSERT_EQ(store->saveMessageItem(message(QStringLiteral("OUTBOX"), QStringLiteral("one"))), 0);
    // A folder in the file's place: nothing can be written there.
    ASSERT_TRUE(QFile::rename(path(), path() + QStringLiteral(".kept")));
    // The inner folder keeps the blocking one from being empty, so a plain directory removal
    // cannot clear it either.
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/blocker")));
    EXPECT_EQ(store->saveMessageItem(message(QStringLiteral("OUTBOX"), QStringLiteral("two"))), 1);
    EXPECT_EQ(store->saveMessageItem(message(QStringLiteral("OUTBOX"), QStringLiteral("three"))), 1);
    // Two writes have failed, yet there is one notice, and taking it clears it.
    EXPECT_TRUE(store->takeSaveFailureNotice());
    EXPECT_FALSE(store->takeSaveFailureNotice());
    EXPECT_EQ(store->getOutBoxList().size(), 3);
    ASSERT_TRUE(QDir(path()).removeRecursively());
    // One successful save writes the whole memory state, so "two" and "three" reach the disk now,
    // though their own saves failed.
    ASSERT_EQ(store->saveMessageData(), 0);
    EXPECT_EQ(file().value("OUTBOX").toList().size(), 3);
    EXPECT_FALSE(store->takeSaveFailureNotice());
}

TEST(MessageModel, FactoryDefaultsAndSetters)
{
    MessageItemPtr bare = MessageItem::createMessageItem({}, QString(), QString(), QString(), QDateTime(), 0, QString());
    // Qt treats a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(bare->getContent(), QStringLiteral(""));
    EXPECT_TRUE(bare->getNumbers().isEmpty());
    EXPECT_EQ(bare->getReadTag(), QStringLiteral("READ"));
    EXPECT_EQ(bare->getStore(), QStringLiteral("LOCAL"));
    EXPECT_EQ(bare->getBoxType(), QStringLiteral("OUTBOX"));
    EXPECT_EQ(bare->getSegment(), 1);
    EXPECT_TRUE(bare->getDateTime().isValid());
    bare->setNumbers({});
    // The setter turns an empty list into one empty number, whereas the factory above keeps it
    // empty.
    EXPECT_EQ(bare->getNumbers(), QStringList{QString()});
    EXPECT_EQ(MessageItem().getSegment(), 1);
    // A single SMS holds 160 characters of the GSM 7-bit alphabet, so 161 need a second segment.
    EXPECT_EQ(MessageItem::createMessageItemByNumbers({}, QString(161, QLatin1Char('a')))->getSegment(), 2);
}
