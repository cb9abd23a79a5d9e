/*
 * Drives a set of file stores through failing writes and through damaged files, and checks what
 * stays on disk and what the user is told. A table of callbacks describes each store, so the test
 * bodies loop over it without knowing a store's own calls. Every round gets a fresh HOME, and the
 * fixture holds the open stores so that the callbacks of a round work on the same objects. In a
 * failure round the order matters: fill on a healthy disk, break the disk, open, change, heal,
 * then compare. Where no tmpfs can be mounted, a file size limit or the folder's permissions cause
 * the failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "AppConfig.h"
#include "CNSMatrix.h"
#include "FileSizeLimit.h"
#include "CNSPopupButton.h"
#include "LocalPhoneBookFile.h"
#include "MemoryCredentialStore.h"
#include "NotificationCenter.h"
#include "OnlineUpdateController.h"
#include "PropertyList.h"
#include "SMSStorage.h"
#include "ShellTestSupport.h"
#include "StoreNotice.h"
#include "TrafficStatics.h"

// GoogleTest owns the environment and deletes it, so this pointer must not be deleted here.
[[maybe_unused]] static auto* const kShellEnvironment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace {

// The per-SIM case uses the same number to fill and to reopen, since the list is looked up by it.
const QString kIMSI = QStringLiteral("262019876543210");

// A missing file and an empty one both give an empty array, so a comparison means something only
// once the expected bytes are known not to be empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small file system of the test's own, where it may mount one (CI may not
// allow it): it can be filled up and made read-only.
class SmallFilesystem {
public:
    SmallFilesystem(const QString& folder, int kilobytes) : m_folder(folder.toLocal8Bit()), m_size(kilobytes)
    {
        // The mount point must exist before mount() is called. If the mount is refused, it stays
        // an ordinary folder and mounted() is false.
        QDir().mkpath(folder);
        // NETDECK_TEST_NO_MOUNT tries the way CI goes where mounting is not allowed.
        m_mounted = qEnvironmentVariableIsEmpty("NETDECK_TEST_NO_MOUNT") &&
                    ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options().constData()) == 0;
    }
    ~SmallFilesystem()
    {
        // MNT_DETACH takes the mount out of the tree at once, even if a file on it is still open,
        // so the temporary folder around it can be removed.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

    // Takes every free block, so the next write finds none.
    void fill()
    {
        const QByteArray path = m_folder + "/filler";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        // An assertion returns from fill() alone: the test is marked as failed, but the caller
        // goes on.
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        // A 4096-byte write can fail while a few bytes still fit in the last block of the file.
        // Halving from 2048 down to 1 uses those up too.
        for (int size = 2048; size > 0; size /= 2) {
            while (::write(fd, block.constData(), size) > 0) {
            }
        }
        ::close(fd);
    }
    // fill() has closed its descriptor, so removing the name gives the blocks back right away.
    void unfill() { ::unlink((m_folder + "/filler").constData()); }

    bool setReadOnly(bool on)
    {
        // The mount options are passed again so that the remount changes nothing but the read-only
        // flag. The kernel refuses the change to read-only while a file there is open for writing,
        // so callers assert the result.
        const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        return ::mount(nullptr, m_folder.constData(), nullptr, flags, options().constData()) == 0;
    }

private:
    // A size of 512 gives "size=512k,mode=0700".
    QByteArray options() const { return QByteArray("size=") + QByteArray::number(m_size) + "k,mode=0700"; }

    QByteArray m_folder;
    int m_size;
    // Stays false after a refused mount, which keeps the destructor from unmounting anything.
    bool m_mounted = false;
};

// One store of the user's files, driven through its own code.
struct StoreCase {
    const char* name;
    const char* file; // in the user-data folder
    // Writes the store with content.
    std::function<void()> fill;
    // Opens the store on what is on disk.
    std::function<void()> open;
    // Changes the open store; true when it reports the change written.
    std::function<bool()> change;
    // How often the user was told that a change could not be written; no
    // function where the page of the store tells (not the store).
    std::function<int()> timesToldNotSaved;
    // The change still held after a failed write is written by the next one.
    std::function<bool()> writtenLater;
};

// Owns the file system, the temporary HOME and the stores open in the current round. The callbacks
// from cases() capture this fixture and are valid only while it lives.
class Stores : public ::testing::Test {
protected:
    enum class Failure { FullFilesystem, ReadOnlyFolder };
    void failWrites(Failure failure);

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        fs = std::make_unique<SmallFilesystem>(root.filePath("fs"), 512);
        RecordProperty("full disk", fs->mounted() ? "a small tmpfs" : "a file size limit");
        // The environment belongs to the whole process, so TearDown puts the old value back for
        // the tests that follow.
        oldHome = qgetenv("HOME");
        platform::Bundle::setResourcesPath(resources.path());
        // The observer object serves as the key for removing the registration. The lambda captures
        // this, so it must be removed before the fixture is destroyed.
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(StoreNotice::kStoreNotice),
            [this](const platform::Notification& n) { notices.append(n.userInfo); });
    }
    // Notices are cut off first, then the stores are closed while HOME still names their folder,
    // and last the file system under them is unmounted.
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        closeAll();
        platform::Bundle::setResourcesPath(QString());
        qputenv("HOME", oldHome);
        fs.reset();
    }

    // A new, empty home on the small file system (or beside it without one).
    void newHome()
    {
        closeAll();
        // Counts of notices are per round, so those of the store before must not carry over.
        notices.clear();
        // The first round uses fs/home-1 under the root folder when the mount worked, and home-1
        // directly under it otherwise.
        const QString home = (fs->mounted() ? root.filePath("fs") : root.path()) + QStringLiteral("/home-%1").arg(++homes);
        ASSERT_TRUE(QDir().mkpath(home));
        qputenv("HOME", home.toUtf8());
        AppConfig::getUserDataPath();
    }
    // The folder is asked for on every call and not remembered, because newHome() changes HOME
    // between rounds.
    QString dataFile(const QString& name) const { return AppConfig::getUserDataPath() + QLatin1Char('/') + name; }

    // Compares full paths, and each match adds 1. Two notices about this file and one about
    // another give 2.
    int noticesAbout(const QString& name) const
    {
        int n = 0;
        for (const QVariantMap& notice : notices)
            n += notice.value(StoreNotice::kFileKey).toString() == dataFile(name);
        return n;
    }

    // The traffic store was given a pointer to the configuration, so it is destroyed before it.
    void closeAll()
    {
        update.reset();
        traffic.reset();
        sms.reset();
        config.reset();
        contacts.reset();
    }

    // Replaces the open configuration, so references and pointers to the earlier one are no longer
    // valid after this call.
    AppConfig& openConfig()
    {
        config = std::make_unique<AppConfig>(&credentials);
        return *config;
    }

    // "Home" gives the account Home with the access point home.apn. No password is set.
    static APNInfoPtr profile(const QString& name)
    {
        auto p = std::make_shared<APNInfo>();
        p->strAccount = name;
        p->strApn = name.toLower() + QStringLiteral(".apn");
        return p;
    }

    // The text doubles as the marker that the SMS case searches for in the bytes of the file.
    static MessageItemPtr draft(const QString& text)
    {
        MessageItemPtr item = MessageItem::createMessageItemByNumbers({QStringLiteral("+4917012345")}, text);
        item->setBoxType(QStringLiteral("DRAFTDBOX"));
        return item;
    }

    // Builds the table anew for each caller. The first changes happen in fill with objects that
    // open then replaces, so open has to take its content from disk. A case without
    // timesToldNotSaved counts as told once, and one without writtenLater skips that check.
    std::vector<StoreCase> cases()
    {
        return {
            {"contacts", LocalPhoneBookFile::kFileName,
             [this] {
                 LocalPhoneBookFile file(dataFile(LocalPhoneBookFile::kFileName));
                 ASSERT_TRUE(file.write({PBMakeRecord("Ada", "0101", PB_STORE_LOCAL), PBMakeRecord("Bo", "0202", PB_STORE_LOCAL)}));
             },
             [this] {
                 contacts = std::make_unique<LocalPhoneBookFile>(dataFile(LocalPhoneBookFile::kFileName));
                 contactRecords = contacts->load();
             },
             [this] {
                 // The list stays in the fixture and write() takes it whole. After two failed
                 // changes it holds Ada, Bo and Cy twice, and a later write carries them along.
                 contactRecords.append(PBMakeRecord("Cy", "0303", PB_STORE_LOCAL));
                 return contacts->write(contactRecords);
             },
             nullptr,
             [this] { return contacts->write(contactRecords) && bytesOf(contacts->path()).contains("Cy"); }},

            {"local SMS", "LocalSMS.plist",
             [this] {
                 std::unique_ptr<SMSStorage> store(SMSStorage::initWithPath(dataFile("LocalSMS.plist")));
                 ASSERT_EQ(store->saveMessageItem(draft("kept draft")), 0);
             },
             [this] {
                 sms.reset(SMSStorage::initWithPath(dataFile("LocalSMS.plist")));
                 smsTold = 0;
             },
             [this] {
                 const bool written = sms->saveMessageItem(draft("new draft")) == 0;
                 // The notice is collected after every change and added up. Two failed changes
                 // must give 1 in total, so the second one has to yield nothing.
                 smsTold += sms->takeSaveFailureNotice();
                 return written;
             },
             [this] { return smsTold; },
             [this] { return sms->saveMessageData() == 0 && bytesOf(sms->path()).contains("new draft"); }},

            {"settings", "SystemConfig.plist",
             [this] {
                 openConfig().setConnectSoundEnable(false);
                 ASSERT_TRUE(config->saveConfigObject(QStringLiteral("kept"), QStringLiteral("KEPT")));
             },
             [this] { openConfig(); },
             [this] {
                 // Two values change here, a switch and a map, but the result is that of the
                 // second call. Both are looked for in the file later on.
                 config->setDisconnectSoundEnable(false);
                 return config->saveConfigObject(QVariantMap{{QStringLiteral("CONNECTTIME"), 60}},
                                                 QStringLiteral("SIMPLE_STATICS"));
             },
             [this] { return noticesAbout("SystemConfig.plist"); },
             [this] {
                 // A third setting, unrelated to the failed ones, causes the next write. The two
                 // changes held in memory have to go out with it.
                 config->setSMSValidityPeriod(2);
                 const QVariantMap file = platform::PropertyList::readFile(dataFile("SystemConfig.plist")).toMap();
                 return file.value("SOUND_DISCONNECT") == QStringLiteral("FALSE") && file.contains("SIMPLE_STATICS");
             }},

            {"daily traffic", TrafficStatics::kFileName,
             [this] {
                 TrafficStatics store(&openConfig());
                 ASSERT_TRUE(store.updateDateStatisticsWithItem({5, 7, 0, 0, 0}, QDateTime::currentDateTime()));
             },
             [this] {
                 // As the Statistics page does when it shows.
                 traffic = std::make_unique<TrafficStatics>(&openConfig());
                 traffic->arrayDateStatisticsFromDate(QDateTime::currentDateTime(), QDateTime::currentDateTime());
             },
             [this] { return traffic->updateDateStatisticsWithItem({100, 0, 0, 0, 0}, QDateTime::currentDateTime()); },
             [this] { return noticesAbout(TrafficStatics::kFileName); },
             [this] {
                 // Both failed bookings and this one, on top of what the file had.
                 traffic->updateDateStatisticsWithItem({1, 0, 0, 0, 0}, QDateTime::currentDateTime());
                 const QVariantMap file = platform::PropertyList::readFile(traffic->path()).toMap();
                 const QString day = TrafficStatics::dayKey(QDateTime::currentDateTime());
                 // The total has to be 206. One lost booking of 100 would give 106, and losing
                 // what the file had before would give 201.
                 return file.value(day).toMap().value(TrafficStatics::kNoRoamingSend).toULongLong() == 5u + 100u + 100u + 1u;
             }},

            {"connection profiles", "UserAPNList.plist",
             [this] {
                 openConfig().addUserAPNItem(profile("Home"));
                 ASSERT_EQ(config->getUserApnList().size(), 1);
             },
             [this] { openConfig(); },
             [this] {
                 // The list is returned by reference, so the profile is added in memory first and
                 // stays there when the write after it fails.
                 config->getUserApnList().append(profile("Travel"));
                 return config->writeUserApnListToFile() == 0;
             },
             nullptr,
             [this] { return config->writeUserApnListToFile() == 0 && bytesOf(dataFile("UserAPNList.plist")).contains("Travel"); }},

            {"per-SIM profiles", "UserIMSIAPNList.plist",
             [this] {
                 AppConfig& c = openConfig();
                 // The SIM has to be named first, as the next lines work on the list that belongs
                 // to it.
                 c.getFixApnByIMSI(kIMSI, QString());
                 c.getUserIMSIApnList().append(profile("Sim one"));
                 c.getUserIMSIApnList().append(profile("Sim two"));
                 // A default from the SIM's list keeps the list across starts.
                 c.setDefaultUserApnItemsByIndex(AppConfig::kIMSIListBase);
                 ASSERT_TRUE(bytesOf(dataFile("UserIMSIAPNList.plist")).contains("Sim two"));
             },
             [this] { openConfig().getFixApnByIMSI(kIMSI, QString()); },
             [this] {
                 config->getUserIMSIApnList().append(profile("Sim three"));
                 return config->writeUserIMSIApnListToFile() == 0;
             },
             nullptr,
             [this] {
                 return config->writeUserIMSIApnListToFile() == 0 &&
                        bytesOf(dataFile("UserIMSIAPNList.plist")).contains("Sim three");
             }},

            {"online-update settings", "OnlineUpdate.plist",
             [this] {
                 OnlineUpdateController page;
                 // The page is driven in three steps: select the row, run the matrix action, then
                 // apply. Row 0 ends up in the file as false and row 1 as true.
                 page.choice()->selectCellAtRow(0);
                 page.actionForMatrix();
                 page.actionForApply();
                 ASSERT_EQ(platform::PropertyList::readFile(dataFile("OnlineUpdate.plist")).toMap().value("Auto update"),
                           QVariant(false));
             },
             [this] { update = std::make_unique<OnlineUpdateController>(); },
             [this] {
                 update->choice()->selectCellAtRow(1);
                 update->actionForMatrix();
                 update->actionForApply();
                 // The page keeps the choice whatever the file got.
                 EXPECT_TRUE(update->isAuto());
                 // Applying gives no result, so the file is read instead. fill left false there,
                 // so true can only come from this change.
                 return platform::PropertyList::readFile(dataFile("OnlineUpdate.plist")).toMap().value("Auto update") ==
                        QVariant(true);
             },
             [this] { return noticesAbout("OnlineUpdate.plist"); },
             nullptr},
        };
    }

    // Declared before fs and so destroyed after it: the mount is gone by the time this folder is
    // removed.
    QTemporaryDir root;
    QTemporaryDir resources;
    std::unique_ptr<SmallFilesystem> fs;
    QByteArray oldHome;
    // Counts up for every new home, so no round meets files of an earlier one.
    int homes = 0;
    QObject observer;
    QList<QVariantMap> notices;
    // Kept in memory, so passwords do not depend on the broken disk. Declared before config, which
    // holds a pointer to it, so that it outlives it.
    platform::MemoryCredentialStore credentials;

    std::unique_ptr<AppConfig> config;
    std::unique_ptr<SMSStorage> sms;
    int smsTold = 0;
    std::unique_ptr<TrafficStatics> traffic;
    std::unique_ptr<OnlineUpdateController> update;
    std::unique_ptr<LocalPhoneBookFile> contacts;
    PBRecordList contactRecords;
};

} // namespace

// Every store, written with content, then changed twice while writes fail:
// the earlier file stays byte for byte, the caller gets a failure, the user is
// told once, and the change is written by the next write that can be made.
void Stores::failWrites(Failure failure)
{
    for (const StoreCase& store : cases()) {
        SCOPED_TRACE(store.name);
        newHome();
        // Writing has to work here; the failure begins further down.
        store.fill();
        const QString path = dataFile(store.file);
        const QByteArray before = bytesOf(path);
        // Without content, the comparison at the end would also pass for a file that was never
        // written.
        ASSERT_FALSE(before.isEmpty());
        const QString folder = AppConfig::getUserDataPath();
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

        // Declared outside the branch so that the limit lasts through opening and both changes,
        // until it is reset.
        std::unique_ptr<FileSizeLimit> limit;
        if (failure == Failure::FullFilesystem) {
            if (fs->mounted())
                fs->fill();
            else
                limit = std::make_unique<FileSizeLimit>();
        } else if (fs->mounted()) {
            ASSERT_TRUE(fs->setReadOnly(true));
        } else if (::geteuid() != 0) {
            // Taking away the write permission stops an ordinary user from creating or renaming
            // files in the folder. Root ignores these bits, hence the check before it.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            // Skipping returns from this function in the first round, before any store was opened
            // and with nothing to restore.
            GTEST_SKIP() << "no way to make a folder read-only for root without a mount";
        }

        // The store is opened with the failure already in place, so it must be able to read its
        // file without writing.
        store.open();
        const bool first = store.change();
        // The second attempt shows that a store goes on reporting failure to its caller while the
        // user is not told again.
        const bool second = store.change();
        const int told = store.timesToldNotSaved ? store.timesToldNotSaved() : 1;

        // The disk is healed before anything is compared. A failed expectation then leaves no
        // broken folder to the next round, and writtenLater can write.
        limit.reset();
        if (failure == Failure::FullFilesystem && fs->mounted())
            fs->unfill();
        if (failure == Failure::ReadOnlyFolder && fs->mounted())
            ASSERT_TRUE(fs->setReadOnly(false));
        // Runs whichever way the failure was made. Where the permissions were not touched, it
        // merely sets the owner's rights to 0700.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        // Compared before writtenLater runs, because that call changes the file.
        EXPECT_EQ(bytesOf(path), before) << "the earlier file was not left whole";
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), filesBefore) << "a half-written file was left behind";
        EXPECT_EQ(told, 1) << "the user is told once";
        if (store.writtenLater)
            EXPECT_TRUE(store.writtenLater()) << "the change was not kept for the next write";
    }
}

TEST_F(Stores, OnAFullFileSystemEveryStoreKeepsItsFileAndSaysSo)
{
    failWrites(Failure::FullFilesystem);
}

TEST_F(Stores, InAReadOnlyFolderEveryStoreKeepsItsFileAndSaysSo)
{
    failWrites(Failure::ReadOnlyFolder);
}

TEST_F(Stores, ADamagedFileIsSetAsideWholeAndTheUserToldWhere)
{
    // The two damages fail at different stages. The first breaks off inside a tag and is not
    // well-formed XML; the second parses, but has a string at the top where a store needs a
    // collection.
    const struct {
        const char* name;
        QByteArray bytes;
    } damages[] = {
        {"cut short", R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>ACCOUNT</key><str)"},
        {"a property list of the wrong kind", R"(<?xml version="1.0"?><plist version="1.0"><string>x</string></plist>)"},
    };
    for (const auto& damage : damages) {
        for (const StoreCase& store : cases()) {
            SCOPED_TRACE(std::string(damage.name) + ", " + store.name);
            newHome();
            const QString path = dataFile(store.file);
            {
                // The inner block closes the file, so the bytes are flushed to disk before the
                // store opens it.
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(damage.bytes);
            }
            store.open();

            const QStringList aside =
                QDir(AppConfig::getUserDataPath()).entryList({QString::fromLatin1(store.file) + ".damaged-*"});
            // Exactly one copy: none would mean the damaged data was lost or left in place. The
            // check also guards first() below.
            ASSERT_EQ(aside.size(), 1);
            const QString asidePath = dataFile(aside.first());
            EXPECT_EQ(bytesOf(asidePath), damage.bytes);
            // Stops here if there is no notice, since last() needs a list that is not empty.
            ASSERT_EQ(noticesAbout(store.file), 1);
            const QString text = notices.last().value(StoreNotice::kTextKey).toString();
            EXPECT_TRUE(text.contains(asidePath)) << qPrintable(text);
            // A text that still starts with IDS_ is a lookup key for which no translation was
            // found.
            EXPECT_FALSE(text.startsWith("IDS_")) << "no English text";
            // The store starts from its defaults and writes again.
            EXPECT_TRUE(store.change());
            // The store has written again by now, and that write must not have touched the copy.
            EXPECT_EQ(bytesOf(asidePath), damage.bytes);
        }
    }
}

#ifdef NETDECK_APP_BINARY
// Fills one home with the files of every store, runs the built program on it while writes fail,
// and compares the files afterwards.
TEST_F(Stores, TheApplicationStartedOnAFullHomeLosesNoFile)
{
    newHome();
    for (const StoreCase& store : cases())
        store.fill();
    // This process must have no store open while the program works on the same files.
    closeAll();
    const QDir folder(AppConfig::getUserDataPath());
    QMap<QString, QByteArray> before;
    for (const QString& name : folder.entryList(QDir::Files))
        before.insert(name, bytesOf(folder.filePath(name)));
    // Every case has a file of its own. Another count would mean that two share one, or that an
    // extra file appeared.
    ASSERT_EQ(before.size(), static_cast<qsizetype>(cases().size()));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", qgetenv("HOME"));
    // Lets the program start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // In a build with AddressSanitizer this turns off just the leak check at exit; memory errors
    // are still reported.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());
    if (fs->mounted()) {
        fs->fill();
    } else {
        // Runs in the child between fork and exec, so the limit affects the program and not this
        // test. Passing the limit would end the process with SIGXFSZ. With the signal ignored,
        // which exec keeps, the write fails with EFBIG instead.
        app.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small{};
            ::getrlimit(RLIMIT_FSIZE, &small);
            // Only the soft limit is lowered. The hard one stays as it was read, and a file cannot
            // grow past 16 bytes.
            small.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &small);
        });
    }
    app.start(QStringLiteral(NETDECK_APP_BINARY), {QStringLiteral("--simulated-stick")});
    ASSERT_TRUE(app.waitForStarted(10000));
    // Long enough for the stick to be found, the SIM read and every page started.
    app.waitForFinished(15000);
    // The wait returns early if the program exits or crashes, so a process still running after the
    // 15 seconds has come through its start.
    const bool ranThrough = app.state() == QProcess::Running;
    app.terminate();
    // The program gets five seconds to quit by itself and is then killed, so that nothing writes
    // while the files are compared.
    if (!app.waitForFinished(5000)) {
        app.kill();
        app.waitForFinished(5000);
    }
    if (fs->mounted())
        fs->unfill();
    EXPECT_TRUE(ranThrough) << "the application ended early";

    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(bytesOf(folder.filePath(it.key())), it.value()) << qPrintable(it.key());
    // The program may add files whose names start with log. Any other new name counts as a
    // leftover.
    for (const QString& name : folder.entryList(QDir::Files))
        EXPECT_TRUE(before.contains(name) || name.startsWith("log")) << "left behind: " << qPrintable(name);
}
#endif
