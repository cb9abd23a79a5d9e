#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <functional>

class AppConfig;

// Traffic counts of one period, in bytes and seconds.
struct TrafficStaticsItem {
    uint64_t nNoRoamingSent = 0;
    uint64_t nNoRoamingReceived = 0;
    uint64_t nRoamingSent = 0;
    uint64_t nRoamingReceived = 0;
    uint32_t nConnectSeconds = 0;
    bool operator==(const TrafficStaticsItem&) const = default;
};

// The traffic figures on disk: per-day records in "DateTraffics.plist" in the
// user-data folder, the running totals ("SIMPLE_STATICS") and the last reset
// date ("RESETTIME") in the system configuration. Every booking and query reads
// the file again, so several instances see each other's bookings. Main thread.
class TrafficStatics {
public:
    static constexpr const char* kFileName = "DateTraffics.plist";
    static constexpr const char* kCreationTime = "CREATION_TIME";
    static constexpr const char* kNoRoamingSend = "NOROAMING SENDBYTES";
    static constexpr const char* kNoRoamingReceive = "NOROAMING RECEIVEBYTES";
    static constexpr const char* kRoamingSend = "ROAMING SENDBYTES";
    static constexpr const char* kRoamingReceive = "ROAMING RECEIVEBYTES";
    static constexpr const char* kConnectTime = "CONNECTTIME";
    static constexpr const char* kSaveTime = "SAVE_TIME";
    static constexpr const char* kSimpleStatics = "SIMPLE_STATICS";
    static constexpr const char* kResetTime = "RESETTIME";

    // Without a configuration store, the facade's.
    explicit TrafficStatics(AppConfig* config = nullptr);

    // The local calendar day of the date as "yyyy-MM-dd": the key of the
    // day's record, and what a day change compares.
    static QString dayKey(const QDateTime& date);

    TrafficStaticsItem getTotalStatics() const;
    bool saveStaticsRecord(const TrafficStaticsItem& item);
    QDateTime getLatestResetDate() const { return _DateResetTime; }

    // Adds the item's four byte counts to the record of the date's day.
    bool updateDateStatisticsWithItem(const TrafficStaticsItem& item, const QDateTime& date);
    // One-entry maps {day key: record} of the days from..to that have records.
    QVariantList arrayDateStatisticsFromDate(const QDateTime& from, const QDateTime& to);
    // The file's dictionary; a missing file is made, a damaged one is moved
    // aside first, one that cannot be read is left alone (the store then works
    // on what it holds in memory).
    QVariantMap getDateTrafficsDictionary();
    bool writeDateTrafficsToDictionary(const QVariantMap& dictionary, const QString& path);
    QVariant searchADateDictionaryForKey(const QString& key) const;

    // Not used by the pages.
    bool saveResetDate();
    bool removeAllStatisticsItems();
    QString getKeyOfDate() const { return dayKey(now()); }
    static QString getDateTimeStringYMD(const QDateTime& date);
    static QString getDateTimeStringHMS(const QDateTime& date);

    QString path() const { return _strDateTrafficsPath; }
    // Tests move the clock.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    void loadStatics();
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    QVariantMap newDictionary() const;

    AppConfig* m_config;
    QVariantMap _dictTrafficStatics;
    QDateTime _DateResetTime;
    QString _strDateTrafficsPath;
    QVariantMap _dictDateTraffics;
    // False while the file on disk could not be read: it is never overwritten then.
    bool m_fileWritable = true;
    // The last booking could not be written: the next one starts from memory.
    bool m_unsaved = false;
    // The loaded dictionary is what the file held (not a fresh or in-memory one).
    bool m_loadedFromFile = false;
    std::function<QDateTime()> m_clock;
};
