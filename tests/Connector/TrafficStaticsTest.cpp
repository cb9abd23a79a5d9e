#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/resource.h>

#include "ConnectorTestSupport.h"
#include "PropertyList.h"
#include "TrafficStatics.h"

namespace {

class TrafficStore : public ::testing::Test {
protected:
    QString file() const { return home.dataFile(QStringLiteral("DateTraffics.plist")); }
    QVariantMap onDisk() const { return platform::PropertyList::readFile(file()).toMap(); }
    TrafficStatics at(const QDateTime& when)
    {
        TrafficStatics store(home.config.get());
        store.setClock([when] { return when; });
        return store;
    }
    ConfigHome home;
    QDateTime noon = QDateTime(QDate(2026, 12, 18), QTime(12, 0));
};

TEST_F(TrafficStore, TheFirstBookingMakesTheFileAndBookingsOfADayAddUp)
{
    TrafficStatics store = at(noon);
    ASSERT_TRUE(store.updateDateStatisticsWithItem({10, 20, 30, 40, 99}, noon));
    ASSERT_TRUE(store.updateDateStatisticsWithItem({1, 2, 3, 4, 0}, noon.addSecs(3600)));
    const QVariantMap file = onDisk();
    EXPECT_TRUE(file.value("CREATION_TIME").toDateTime().isValid());
    const QVariantMap day = file.value("2026-12-18").toMap();
    EXPECT_EQ(day.value("NOROAMING SENDBYTES").toULongLong(), 11u);
    EXPECT_EQ(day.value("NOROAMING RECEIVEBYTES").toULongLong(), 22u);
    EXPECT_EQ(day.value("ROAMING SENDBYTES").toULongLong(), 33u);
    EXPECT_EQ(day.value("ROAMING RECEIVEBYTES").toULongLong(), 44u);
    EXPECT_EQ(file.size(), 2);

    // A booking for the day that ended goes to that day, and counts beyond 32 bits stay exact.
    const uint64_t big = (uint64_t(1) << 40) + 7;
    ASSERT_TRUE(store.updateDateStatisticsWithItem({big, 0, 0, 0, 0}, noon.addDays(-1)));
    EXPECT_EQ(onDisk().value("2026-12-17").toMap().value("NOROAMING SENDBYTES").toULongLong(), big);
}

TEST_F(TrafficStore, APeriodQueryReturnsTheDaysWithRecordsInOrderWithoutTheCreationTime)
{
    TrafficStatics store = at(noon);
    for (int d : {5, 1, 3, 9})
        store.updateDateStatisticsWithItem({uint64_t(d), 0, 0, 0, 0}, QDateTime(QDate(2026, 12, d), QTime(8, 0)));
    auto keys = [](const QVariantList& list) {
        QStringList out;
        for (const QVariant& v : list)
            out << v.toMap().firstKey();
        return out;
    };
    const QDateTime first(QDate(2026, 12, 1), QTime(23, 0));
    const QDateTime fifth(QDate(2026, 12, 5), QTime(0, 1));
    EXPECT_EQ(keys(store.arrayDateStatisticsFromDate(first, fifth)), QStringList({"2026-12-01", "2026-12-03", "2026-12-05"}));
    EXPECT_EQ(keys(store.arrayDateStatisticsFromDate(first.addDays(1), first.addDays(1))), QStringList());
    EXPECT_EQ(keys(store.arrayDateStatisticsFromDate(fifth, fifth)), QStringList({"2026-12-05"}));
    // Backwards: only the two ends.
    EXPECT_EQ(keys(store.arrayDateStatisticsFromDate(QDateTime(QDate(2026, 12, 9), QTime(1, 0)), first)),
              QStringList({"2026-12-09", "2026-12-01"}));
    EXPECT_EQ(store.arrayDateStatisticsFromDate(first, first).value(0).toMap().value("2026-12-01").toMap().value(
                  "NOROAMING SENDBYTES"),
              1);
}

TEST_F(TrafficStore, EveryQuerySeesTheFileAsItIsNow)
{
    TrafficStatics store = at(noon);
    ASSERT_TRUE(store.updateDateStatisticsWithItem({1, 1, 1, 1, 0}, noon));
    auto sentOn = [&](const QDateTime& day) {
        return at(noon).arrayDateStatisticsFromDate(day, day).value(0).toMap().value(TrafficStatics::dayKey(day)).toMap().value(
            "NOROAMING SENDBYTES");
    };
    EXPECT_EQ(sentOn(noon), 1);
    // Rewritten by someone else to the very same length: the next query has the new figure.
    QVariantMap file = onDisk();
    QVariantMap day = file.value("2026-12-18").toMap();
    day.insert("NOROAMING SENDBYTES", qint64(7));
    file.insert("2026-12-18", day);
    const qint64 before = QFileInfo(this->file()).size();
    ASSERT_TRUE(platform::PropertyList::writeFile(this->file(), file).ok());
    ASSERT_EQ(QFileInfo(this->file()).size(), before);
    EXPECT_EQ(sentOn(noon), 7);
    // A booking on the file read: the query after it answers as a parse of the file would.
    ASSERT_TRUE(at(noon).updateDateStatisticsWithItem({1, 1, 1, 1, 0}, noon));
    const QVariantList after = at(noon).arrayDateStatisticsFromDate(noon, noon);
    ASSERT_EQ(after.size(), 1);
    const QVariantMap parsed = onDisk().value("2026-12-18").toMap();
    const QVariantMap answered = after.first().toMap().value("2026-12-18").toMap();
    EXPECT_EQ(answered, parsed);
    for (auto it = parsed.constBegin(); it != parsed.constEnd(); ++it)
        EXPECT_EQ(answered.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
    EXPECT_EQ(answered.value("NOROAMING SENDBYTES"), 8);
    // And a file made unreadable as a list is handled as before, not answered from memory.
    QFile damaged(this->file());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a property list");
    damaged.close();
    EXPECT_FALSE(sentOn(noon).isValid());
}

TEST_F(TrafficStore, ADamagedFileIsMovedAsideBeforeANewOneIsMade)
{
    QFile damaged(file());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<?xml version=\"1.0\"?><plist><dict><key>2026-12-01</key>");
    damaged.close();

    TrafficStatics store = at(noon);
    ASSERT_TRUE(store.updateDateStatisticsWithItem({5, 0, 0, 0, 0}, noon));
    const QStringList aside = QDir(AppConfig::getUserDataPath()).entryList({"DateTraffics.plist.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(AppConfig::getUserDataPath()).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("2026-12-01"));
    EXPECT_EQ(onDisk().value("2026-12-18").toMap().value("NOROAMING SENDBYTES").toULongLong(), 5u);

    // A file that is a property list but not a dictionary is damaged too.
    ASSERT_TRUE(platform::PropertyList::writeFile(file(), QVariantList{1, 2}));
    store.updateDateStatisticsWithItem({1, 0, 0, 0, 0}, noon);
    EXPECT_EQ(QDir(AppConfig::getUserDataPath()).entryList({"DateTraffics.plist.damaged-*"}).size(), 2);
}

TEST_F(TrafficStore, AFileThatCannotBeReadIsNeverReplaced)
{
    // A folder in the file's place cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(file()));
    const QString marker = file() + QStringLiteral("/keep");
    QFile(marker).open(QIODevice::WriteOnly);
    TrafficStatics store = at(noon);
    EXPECT_FALSE(store.updateDateStatisticsWithItem({5, 0, 0, 0, 0}, noon));
    EXPECT_FALSE(store.updateDateStatisticsWithItem({6, 0, 0, 0, 0}, noon));
    EXPECT_TRUE(QFile::exists(marker));
    // The bookings are still there for this run.
    EXPECT_EQ(store.searchADateDictionaryForKey("2026-12-18").toMap().value("NOROAMING SENDBYTES").toULongLong(), 11u);
}

TEST_F(TrafficStore, AFileThatCannotBeMadeLeavesTheFiguresInMemory)
{
    // The user-data folder is a plain file: nothing can be written into it.
    const QString folder = AppConfig::getUserDataPath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile plain(folder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    TrafficStatics store = at(noon);
    EXPECT_FALSE(store.updateDateStatisticsWithItem({5, 0, 0, 0, 0}, noon));
    EXPECT_EQ(store.searchADateDictionaryForKey("2026-12-18").toMap().value("NOROAMING SENDBYTES").toULongLong(), 5u);
    // Later bookings add to what is held, not to a new empty record.
    EXPECT_FALSE(store.updateDateStatisticsWithItem({6, 0, 0, 0, 0}, noon));
    EXPECT_EQ(store.searchADateDictionaryForKey("2026-12-18").toMap().value("NOROAMING SENDBYTES").toULongLong(), 11u);
    QFile::remove(folder);
}

// A write that fails on a file that still reads (a full disk): the figures
// in memory are newer than the file's, and a query in between loses none.
TEST_F(TrafficStore, AQueryAfterAFailedWriteKeepsTheBookingsNotYetWritten)
{
    TrafficStatics store = at(noon);
    ASSERT_TRUE(store.updateDateStatisticsWithItem({5, 0, 0, 0, 0}, noon));
    auto sent = [&](const QVariantList& days) {
        return days.value(0).toMap().value("2026-12-18").toMap().value("NOROAMING SENDBYTES").toULongLong();
    };
    {
        // Nothing longer than a few bytes can be written for now.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = store.updateDateStatisticsWithItem({6, 0, 0, 0, 0}, noon);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldSignal);
        ASSERT_FALSE(written);
    }
    EXPECT_EQ(sent(store.arrayDateStatisticsFromDate(noon, noon)), 11u);
    ASSERT_TRUE(store.updateDateStatisticsWithItem({1, 0, 0, 0, 0}, noon));
    EXPECT_EQ(onDisk().value("2026-12-18").toMap().value("NOROAMING SENDBYTES").toULongLong(), 12u);
}

TEST_F(TrafficStore, TotalsAreKeptInTheSystemConfiguration)
{
    TrafficStatics store = at(noon);
    ASSERT_TRUE(store.saveStaticsRecord({uint64_t(1) << 33, 77, 5, 6, 3600}));
    const QVariantMap saved = home.config->getConfigObjectByKey("SIMPLE_STATICS").toMap();
    EXPECT_EQ(saved.value("NOROAMING SENDBYTES").toULongLong(), uint64_t(1) << 33);
    EXPECT_EQ(saved.value("CONNECTTIME").toULongLong(), 3600u);
    EXPECT_FALSE(saved.contains("ROAMING SENDBYTES"));
    // A new store reads them back, roaming counts left out.
    EXPECT_EQ(TrafficStatics(home.config.get()).getTotalStatics(),
              (TrafficStaticsItem{uint64_t(1) << 33, 77, 0, 0, 3600}));
}

} // namespace
