/*
 * Tests a store that keeps text messages per SIM in a property list file, and the callbacks
 * through which an SMS engine lists, saves, deletes and marks them. A list has to be loaded for an
 * IMSI before a message can be saved; saving then picks a reference, keeps the list sorted by it
 * and writes the file. The fixture gives each test its own folder and swaps the store's wait for a
 * recorder, so failed writes cost no real time. Checks go to the list in memory, to the file, or
 * to both, since the two must agree.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "APPShell.h"
#include "CSmsUtility.h"
#include "PropertyList.h"
#include "SMSExt.h"

namespace {

// "How are you?" from +31641600986: 30 octets of TPDU after the service centre.
const char kDeliverPdu[] = "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07";
// Counts only the octets after the service centre part, not the whole string: 76 hex digits are 38
// octets, and 38 - 8 = 30.
constexpr int kDeliverTpduLength = 30;
const QString kImsiA = QStringLiteral("001010000000001");
const QString kImsiB = QStringLiteral("001010000000002");

// A null string, as QString() gives, leaves the unread tag out altogether, which lets a test build
// a record without one.
QVariantMap record(int ref, const QString& unread = QStringLiteral("TRUE"))
{
    QVariantMap r{{QStringLiteral("SMS_REF"), ref},
                  {QStringLiteral("SMS_PDU"), QStringLiteral("00")},
                  {QStringLiteral("SMS_PDU_LEN"), 1}};
    if (!unread.isNull())
        r.insert(QStringLiteral("SMS_UNREAD_TAG"), unread);
    return r;
}

QList<int> refsOf(const QVariantList& list)
{
    QList<int> refs;
    // A record without a reference would show up here as 0, because a missing value converts to 0.
    for (const QVariant& r : list)
        refs << r.toMap().value(QStringLiteral("SMS_REF")).toInt();
    return refs;
}

class SMSExtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("SmsInBoxPC.plist"));
    }
    // Each call gives a fresh store on the same path, which works like a restart of the program.
    // The wait hook points into the fixture, so a store must not outlive its test, and it is set
    // before any load or save can need it.
    std::unique_ptr<SMSExt> make()
    {
        auto store = std::make_unique<SMSExt>(path);
        store->setWait([this](int ms) { waits << ms; });
        return store;
    }
    // Reads the disk on every call, so it shows what was really written and not what a store holds
    // in memory.
    QVariantMap file() const { return platform::PropertyList::readFile(path).toMap(); }

    QTemporaryDir dir;
    QString path;
    QList<int> waits;
};

} // namespace

TEST_F(SMSExtTest, ReferencesCountUpFromOneAndTheFileKeepsTheRecords)
{
    auto store = make();
    ASSERT_NE(store->loadDataByIMSI(kImsiA), nullptr);
    int ref = -1;
    // The reference comes back through the third argument; -1 beforehand makes sure that a 1 was
    // really set by the call.
    EXPECT_TRUE(store->saveSMSByID(QStringLiteral("AABB"), 2, ref, true));
    EXPECT_EQ(ref, 1);
    EXPECT_TRUE(store->saveSMSByID(QStringLiteral("CCDD"), 2, ref, false));
    EXPECT_EQ(ref, 2);

    const QVariantList stored = file().value(kImsiA).toList();
    ASSERT_EQ(stored.size(), 2);
    const QVariantMap second = stored.at(1).toMap();
    EXPECT_EQ(second.value(QStringLiteral("SMS_REF")).toInt(), 2);
    EXPECT_EQ(second.value(QStringLiteral("SMS_PDU")).toString(), QStringLiteral("CCDD"));
    EXPECT_EQ(second.value(QStringLiteral("SMS_PDU_LEN")).toInt(), 2);
    // The unread mark is kept as the text TRUE or FALSE, not as a boolean.
    EXPECT_EQ(second.value(QStringLiteral("SMS_UNREAD_TAG")).toString(), QStringLiteral("FALSE"));

    // Read back unsorted: the list is sorted and counting goes on after the highest.
    ASSERT_TRUE(platform::PropertyList::writeFile(path, QVariantMap{{kImsiA, QVariantList{record(9), record(3), record(5)}}}));
    // A new store has nothing in memory, so what it returns must come from the file just
    // rewritten.
    auto again = make();
    EXPECT_EQ(refsOf(*again->loadDataByIMSI(kImsiA)), QList<int>({3, 5, 9}));
    // The result is a position in the sorted list, not a reference: in 3, 5, 9 the reference 5
    // stands at position 1. A reference that is not there gives -1.
    EXPECT_EQ(again->findItemByID(5), 1);
    EXPECT_EQ(again->findItemByID(4), -1);
    // The new reference is 9 + 1 = 10; the gaps at 4, 6, 7 and 8 are left alone while counting is
    // still possible.
    EXPECT_TRUE(again->saveSMSByID(QStringLiteral("00"), 1, ref, true));
    EXPECT_EQ(ref, 10);
}

TEST_F(SMSExtTest, PastTheCountedRangeTheLowestFreeReferenceIsTakenInItsPlace)
{
    QVariantList full;
    // Fills each reference that counting can give. Counting starts at 1, so 0 is the only one
    // still free.
    for (int r = 1; r <= SMSExt::kMaxCountedReference; ++r)
        full << record(r);
    ASSERT_TRUE(platform::PropertyList::writeFile(path, QVariantMap{{kImsiA, full}}));
    auto store = make();
    store->loadDataByIMSI(kImsiA);
    EXPECT_EQ(store->currentMaxIndex(), SMSExt::kMaxCountedReference);

    int ref = -1;
    EXPECT_TRUE(store->saveSMSByID(QStringLiteral("00"), 1, ref, true));
    // The highest reference is at the limit, so the search for the lowest free one starts, and it
    // begins at 0.
    EXPECT_EQ(ref, 0);
    EXPECT_EQ(refsOf(store->getSMSList()).first(), 0);
    EXPECT_TRUE(store->deleteSMSByID(7));
    EXPECT_TRUE(store->saveSMSByID(QStringLiteral("00"), 1, ref, true));
    EXPECT_EQ(ref, 7);
    // With 0 up to the limit all in use again, position and reference are the same number, so 7 at
    // position 7 proves that the record went into its gap and not to the end.
    EXPECT_EQ(store->findItemByID(7), 7);

    // Every reference in use: nothing is stored.
    const qsizetype before = store->getSMSList().size();
    // -1 means that no reference is free. The save then fails before it touches the list and
    // passes the -1 on to the caller.
    EXPECT_EQ(store->getSMSRef(), -1);
    EXPECT_FALSE(store->saveSMSByID(QStringLiteral("00"), 1, ref, true));
    EXPECT_EQ(ref, -1);
    EXPECT_EQ(store->getSMSList().size(), before);
}

TEST_F(SMSExtTest, OnceReferencesReachedTheLimitTheLowestFreeOneIsTakenAlsoAboveTheHighest)
{
    // Counting reached the limit and the messages were deleted since.
    ASSERT_TRUE(platform::PropertyList::writeFile(path, QVariantMap{{kImsiA, QVariantList{record(SMSExt::kMaxCountedReference)}}}));
    auto store = make();
    store->loadDataByIMSI(kImsiA);
    ASSERT_EQ(store->currentMaxIndex(), SMSExt::kMaxCountedReference);
    // Deleting the last message does not restart the counting: the store remembers that the limit
    // was reached, even with an empty list.
    ASSERT_TRUE(store->deleteSMSByID(SMSExt::kMaxCountedReference));
    ASSERT_TRUE(store->getSMSList().isEmpty());

    int ref = -1;
    // The first reference is 0, where a list that never reached the limit would start with 1. The
    // next two lie above the highest one in use, so the search must not stop at the end of the
    // list.
    for (int expected : {0, 1, 2}) {
        EXPECT_TRUE(store->saveSMSByID(QStringLiteral("00"), 1, ref, true));
        EXPECT_EQ(ref, expected) << "an emptied list takes messages again";
    }
    // A gap below the others is filled first, and the list stays in reference order.
    ASSERT_TRUE(store->deleteSMSByID(1));
    EXPECT_TRUE(store->saveSMSByID(QStringLiteral("00"), 1, ref, true));
    EXPECT_EQ(ref, 1);
    EXPECT_EQ(refsOf(store->getSMSList()), QList<int>({0, 1, 2}));
    // The file is compared too, because a list sorted only in memory would come back in another
    // order for other readers of the file.
    EXPECT_EQ(refsOf(file().value(kImsiA).toList()), QList<int>({0, 1, 2}));
}

TEST_F(SMSExtTest, ADamagedFileIsMovedAsideAndKeptWhole)
{
    // Made with the real writer, so that the cut case starts from valid bytes. It holds kImsiB
    // while the cases load kImsiA, which makes any leftover of the old content easy to see. The
    // folder is gone once the bytes are returned.
    const QByteArray good = [] {
        QTemporaryDir d;
        const QString p = d.filePath(QStringLiteral("x.plist"));
        platform::PropertyList::writeFile(p, QVariantMap{{kImsiB, QVariantList{record(1)}}});
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The cases go from unreadable bytes to well-formed lists with the wrong shape. The last two
    // spoil only the entry of kImsiB while kImsiA is loaded, so the whole file has to be checked
    // and not just the wanted SIM. The length 9 is given because the bytes start with a zero,
    // which would end a plain C string at once.
    const Case cases[] = {
        {"cut short", good.left(good.size() / 2)},
        {"not a property list", QByteArray("\x00\x01garbage", 9)},
        {"root is a list", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>")},
        {"a SIM's messages are not a list",
         QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>") + kImsiB.toLatin1() +
             "</key><string>x</string></dict></plist>"},
        {"a message is not a dictionary",
         QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>") + kImsiB.toLatin1() +
             "</key><array><integer>3</integer></array></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the files of the case before, including the one moved aside, so that each case
        // starts with an empty folder.
        for (const QString& stale : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(stale));
        {
            // The inner scope closes the file, which puts the bytes on disk before the store reads
            // them.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        auto store = make();
        ASSERT_NE(store->loadDataByIMSI(kImsiA), nullptr);
        EXPECT_TRUE(store->getSMSList().isEmpty());
        const QString aside = store->movedAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".damaged-"))) << aside.toStdString();

        // The next message starts a new file; the damaged one stays as it was.
        int ref = -1;
        ASSERT_TRUE(store->saveSMSByID(QStringLiteral("AB"), 1, ref, true));
        EXPECT_EQ(ref, 1);
        // Only the new SIM may be there: nothing of the damaged content is carried over into the
        // new file.
        EXPECT_EQ(file().keys(), QStringList{kImsiA});
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
    }

    // A good file and a missing one are read as they are, nothing moved.
    QFile::remove(path);
    // The temporary store lives until the end of the whole expression, so the returned list can
    // still be read here. A missing file gives an empty list, not a null pointer.
    EXPECT_TRUE(make()->loadDataByIMSI(kImsiA)->isEmpty());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good);
    }
    auto store = make();
    EXPECT_EQ(refsOf(*store->loadDataByIMSI(kImsiB)), QList<int>{1});
    EXPECT_TRUE(store->movedAsidePath().isEmpty());
}

TEST_F(SMSExtTest, EachSimKeepsItsOwnListAndAnEmptyImsiKeepsTheLoadedOne)
{
    auto store = make();
    int ref = -1;
    store->loadDataByIMSI(kImsiA);
    ASSERT_TRUE(store->saveSMSByID(QStringLiteral("A1"), 1, ref, true));
    ASSERT_TRUE(store->saveSMSByID(QStringLiteral("A2"), 1, ref, true));

    // A second SIM: its own, empty list; its first message is its reference 1.
    EXPECT_TRUE(store->loadDataByIMSI(kImsiB)->isEmpty());
    // Counting is kept per SIM, so the two messages of the first SIM do not push this one to 3.
    ASSERT_TRUE(store->saveSMSByID(QStringLiteral("B1"), 1, ref, true));
    EXPECT_EQ(ref, 1);
    // The file is shared by the SIMs, so saving for one must write the records of the other back
    // unchanged.
    EXPECT_EQ(file().value(kImsiA).toList().size(), 2);
    EXPECT_EQ(file().value(kImsiB).toList().size(), 1);

    // An empty IMSI loads nothing; the work goes on on the list loaded before.
    EXPECT_EQ(store->loadDataByIMSI(QString()), nullptr);
    EXPECT_EQ(store->loadedIMSI(), kImsiB);
    // Going back to the first SIM finds both of its messages, so switching loses nothing.
    EXPECT_EQ(refsOf(*store->loadDataByIMSI(kImsiA)), QList<int>({1, 2}));
}

TEST_F(SMSExtTest, AFailedWriteIsTriedThreeTimesAndTheRecordIsNotKept)
{
    // Nothing loaded yet: there is no list to write.
    auto unloaded = make();
    int ref = -1;
    // Without a loaded list the save fails at once, and no file is made for an unknown SIM.
    EXPECT_FALSE(unloaded->saveData());

    // A folder where the file should be: every write fails.
    ASSERT_TRUE(QDir().mkpath(path));
    auto store = make();
    store->loadDataByIMSI(kImsiA);
    EXPECT_FALSE(store->saveSMSByID(QStringLiteral("00"), 1, ref, true));
    // Three waits of one second each were asked for. With the real wait this test would stand
    // still for that long.
    EXPECT_EQ(waits, QList<int>({1000, 1000, 1000}));
    EXPECT_TRUE(store->getSMSList().isEmpty());
    // The caller still gets the number that was tried, although the save failed, so the return
    // value must be checked before the reference is used. The record itself has been taken out of
    // the list again.
    EXPECT_EQ(store->findItemByID(ref), -1);

    // Once the file can be written the same reference is handed out again.
    ASSERT_TRUE(QDir().rmdir(path));
    int next = -1;
    EXPECT_TRUE(store->saveSMSByID(QStringLiteral("00"), 1, next, true));
    // Equal references show that a failed save uses up no number.
    EXPECT_EQ(next, ref);
    EXPECT_EQ(store->getSMSList().size(), 1);
}

TEST_F(SMSExtTest, TheCallbacksAdaptTheEnginesCalls)
{
    ASSERT_TRUE(platform::PropertyList::writeFile(
        path, QVariantMap{{kImsiA, QVariantList{record(4), record(6, QString()), record(8, QStringLiteral("FALSE"))}}}));
    auto store = make();

    std::list<TSMSRecordInPC> records;
    // An empty IMSI is not an error for the engine: the callback returns 0 and leaves the records
    // empty.
    EXPECT_EQ(ImplGetSMSListInPC(store.get(), "", records), 0);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(ImplGetSMSListInPC(store.get(), kImsiA.toUtf8().constData(), records), 0);
    ASSERT_EQ(records.size(), 3u);
    auto it = records.begin();
    EXPECT_EQ(it->nRef, 4);
    EXPECT_EQ(it->nPduLen, 1);
    EXPECT_EQ(it->strPdu, "00");
    EXPECT_TRUE(it->bUnread);
    // A record without the tag counts as read; of the three, only the one marked TRUE is unread.
    EXPECT_FALSE((++it)->bUnread); // no unread tag
    EXPECT_FALSE((++it)->bUnread);

    // Saved as unread whatever the flag says.
    int ref = -1;
    EXPECT_EQ(ImplSaveSMSInPC(store.get(), kImsiA.toUtf8().constData(), "ABCD", 2, ref, false), 0);
    // The highest stored reference is 8, so the new message gets 9 although 5 and 7 are free.
    EXPECT_EQ(ref, 9);
    EXPECT_EQ(store->getSMSList().last().toMap().value(QStringLiteral("SMS_UNREAD_TAG")).toString(), QStringLiteral("TRUE"));
    EXPECT_EQ(ImplDeleteSMSInPC(store.get(), kImsiA.toUtf8().constData(), 6), 0);
    EXPECT_EQ(refsOf(file().value(kImsiA).toList()), QList<int>({4, 8, 9}));

    // Marking read works on the SIM in the stick; an unknown reference still writes.
    APPShell shell;
    APPShell* previous = g_APPShell;
    g_APPShell = &shell;
    DeviceInfo info;
    info.strImsi = kImsiA;
    APPShell_Internal::setDeviceInfo(info);
    // Despite its name the call marks the message as read: the tag of reference 4 turns from TRUE
    // to FALSE.
    EXPECT_EQ(ImpSetSMSUnReadInPC(store.get(), 4), 0);
    EXPECT_EQ(file().value(kImsiA).toList().first().toMap().value(QStringLiteral("SMS_UNREAD_TAG")).toString(),
              QStringLiteral("FALSE"));
    // Removing the file first makes the write visible: it can only exist afterwards if the call
    // wrote it again, although no message has reference 77.
    QFile::remove(path);
    EXPECT_EQ(ImpSetSMSUnReadInPC(store.get(), 77), 0);
    EXPECT_TRUE(QFile::exists(path));
    // The device info outlives the local shell, so it is cleared here to keep the test SIM out of
    // later tests.
    APPShell_Internal::setDeviceInfo(DeviceInfo());
    g_APPShell = previous;
}

TEST_F(SMSExtTest, TheSmsEngineListsMessagesKeptOnTheComputer)
{
    auto store = make();
    store->loadDataByIMSI(kImsiA);
    int ref = -1;
    ASSERT_TRUE(store->saveSMSByID(QString::fromLatin1(kDeliverPdu), kDeliverTpduLength, ref, true));

    CSmsUtility engine;
    // Must be the IMSI under which the message was saved above, otherwise the list for the engine
    // would be another SIM's.
    engine.SMSSetIMSI(kImsiA.toUtf8().constData());
    // The store pointer is the context that the callbacks take as their first argument, so it must
    // live as long as the engine may call them. The two zeros fill callback places that this test
    // does not use.
    engine.SMSRegisterPCCallback(store.get(), ImplGetSMSListInPC, ImplSaveSMSInPC, ImplDeleteSMSInPC, 0, 0,
                                 ImpSetSMSUnReadInPC);
    std::list<TSmsListItem> list;
    ASSERT_EQ(engine.SMSGetIncomingSMSInPC(list), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().wstrContent, L"How are you?");
    EXPECT_STREQ(list.front().szAddress, "+31641600986");
    EXPECT_EQ(list.front().nTag, 0); // unread
}

TEST(SMSExtInstance, OneSharedStoreUntilReleased)
{
    SMSExt* first = SMSExt::getInstance();
    EXPECT_EQ(SMSExt::getInstance(), first);
    SMSExt::releaseInstance();
    SMSExt* second = SMSExt::getInstance();
    // The new pointer is not compared with the first one, because the released memory may be
    // handed out again at the same address.
    EXPECT_NE(second, nullptr);
    // Leaves no shared store behind for tests that run later.
    SMSExt::releaseInstance();
}
