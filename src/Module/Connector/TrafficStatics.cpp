#include "TrafficStatics.h"

#include <QDir>
#include <QFile>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSLog.h"
#include "PropertyList.h"
#include "StoreNotice.h"

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

QString key(const char* name) { return QString::fromLatin1(name); }

uint64_t counter(const QVariantMap& map, const char* name)
{
    bool ok = false;
    const qulonglong value = map.value(key(name)).toULongLong(&ok);
    return ok ? value : 0;
}

// Property lists keep signed 64-bit integers; counts beyond that are not reached.
QVariant number(uint64_t value) { return QVariant::fromValue(static_cast<qint64>(value)); }

// The file is read at every query and booking, but parsed again only when its
// bytes differ from the last read or the last booking's write: years of
// records take far longer to parse than to read and compare. Main thread
// only, as the store is.
struct RecordFileCache {
    QString path;
    QByteArray bytes;
    QVariant value;
};

RecordFileCache& recordFileCache()
{
    static RecordFileCache cache;
    return cache;
}

bool readBytes(const QString& path, QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QVariant readRecordFile(const QString& path, platform::PropertyList::Result* result)
{
    RecordFileCache& cache = recordFileCache();
    QByteArray data;
    if (!readBytes(path, data))
        return platform::PropertyList::readFile(path, result); // says why
    if (path == cache.path && data == cache.bytes && cache.value.isValid()) {
        *result = platform::PropertyList::Result{};
        return cache.value;
    }
    QVariant value = platform::PropertyList::fromData(data, result);
    cache.path = path;
    cache.bytes = result->ok() ? data : QByteArray();
    cache.value = result->ok() ? value : QVariant();
    return value;
}

// After a booking wrote a dictionary read from the file with one day's
// counters changed: what is on disk now parses back to that very dictionary
// (its other values came from a parse, the new counters are 64-bit integers),
// so the next query need not parse it.
void rememberWritten(const QString& path, const QVariantMap& dictionary)
{
    RecordFileCache& cache = recordFileCache();
    QByteArray data;
    if (readBytes(path, data))
        cache = RecordFileCache{path, data, dictionary};
    else
        cache = RecordFileCache{};
}

} // namespace

TrafficStatics::TrafficStatics(AppConfig* config)
    : m_config(config != nullptr ? config : (g_APPShell != nullptr ? g_APPShell->getAppConfig() : nullptr))
{
    loadStatics();
    _strDateTrafficsPath = AppConfig::getUserDataPath() + QLatin1Char('/') + key(kFileName);
}

QString TrafficStatics::dayKey(const QDateTime& date)
{
    return date.toLocalTime().toString(kDayFormat);
}

void TrafficStatics::loadStatics()
{
    if (m_config == nullptr)
        return;
    _dictTrafficStatics = m_config->getConfigObjectByKey(key(kSimpleStatics)).toMap();
    _DateResetTime = m_config->getConfigObjectByKey(key(kResetTime)).toDateTime();
}

TrafficStaticsItem TrafficStatics::getTotalStatics() const
{
    TrafficStaticsItem item;
    item.nNoRoamingSent = counter(_dictTrafficStatics, kNoRoamingSend);
    item.nNoRoamingReceived = counter(_dictTrafficStatics, kNoRoamingReceive);
    item.nConnectSeconds = static_cast<uint32_t>(counter(_dictTrafficStatics, kConnectTime));
    return item;
}

bool TrafficStatics::saveStaticsRecord(const TrafficStaticsItem& item)
{
    QVariantMap totals{
        {key(kNoRoamingSend), number(item.nNoRoamingSent)},
        {key(kNoRoamingReceive), number(item.nNoRoamingReceived)},
        {key(kConnectTime), number(item.nConnectSeconds)},
    };
    _dictTrafficStatics = totals;
    return m_config != nullptr && m_config->saveConfigObject(totals, key(kSimpleStatics));
}

QVariantMap TrafficStatics::newDictionary() const
{
    return QVariantMap{{key(kCreationTime), now()}};
}

QVariantMap TrafficStatics::getDateTrafficsDictionary()
{
    platform::PropertyList::Result result;
    const QVariant root = readRecordFile(_strDateTrafficsPath, &result);
    m_loadedFromFile = false;
    if (result.ok() && root.typeId() == QMetaType::QVariantMap) {
        m_fileWritable = true;
        m_loadedFromFile = true;
        return root.toMap();
    }
    if (result.error == platform::PropertyList::Error::ReadFailed) {
        // It may still hold the user's history: keep it and count in memory.
        if (m_fileWritable)
            CNSLOG(CNSLOG_ERROR, "%s cannot be read, not replaced: %s", kFileName, qUtf8Printable(result.message));
        m_fileWritable = false;
        return _dictDateTraffics.isEmpty() ? newDictionary() : _dictDateTraffics;
    }
    m_fileWritable = true;
    if (result.error != platform::PropertyList::Error::NotFound) {
        // Damaged: moved aside, never lost, before a new one is made.
        if (StoreNotice::setAside(_strDateTrafficsPath, result.ok() ? QStringLiteral("not a dictionary") : result.message)
                .isEmpty()) {
            m_fileWritable = false;
            return _dictDateTraffics.isEmpty() ? newDictionary() : _dictDateTraffics;
        }
    }
    QVariantMap fresh = newDictionary();
    if (!writeDateTrafficsToDictionary(fresh, _strDateTrafficsPath)) {
        CNSLOG(CNSLOG_ERROR, "%s cannot be made; the figures are kept in memory", kFileName);
        // What earlier bookings hold in memory is all there is of them.
        if (!_dictDateTraffics.isEmpty())
            return _dictDateTraffics;
    }
    return fresh;
}

bool TrafficStatics::writeDateTrafficsToDictionary(const QVariantMap& dictionary, const QString& path)
{
    const platform::PropertyList::Result r = platform::PropertyList::writeFile(path, dictionary);
    if (!r.ok()) {
        CNSLOG(CNSLOG_ERROR, "file write error!!! %s", qUtf8Printable(r.message));
        StoreNotice::notSaved(path, r.message);
    } else {
        StoreNotice::saved(path);
    }
    return r.ok();
}

bool TrafficStatics::updateDateStatisticsWithItem(const TrafficStaticsItem& item, const QDateTime& date)
{
    // After a failed write the figures in memory are newer than the file's.
    if (!m_unsaved)
        _dictDateTraffics = getDateTrafficsDictionary();
    const QString day = dayKey(date.isValid() ? date : now());
    QVariantMap entry = _dictDateTraffics.value(day).toMap();
    entry[key(kNoRoamingReceive)] = number(counter(entry, kNoRoamingReceive) + item.nNoRoamingReceived);
    entry[key(kNoRoamingSend)] = number(counter(entry, kNoRoamingSend) + item.nNoRoamingSent);
    entry[key(kRoamingReceive)] = number(counter(entry, kRoamingReceive) + item.nRoamingReceived);
    entry[key(kRoamingSend)] = number(counter(entry, kRoamingSend) + item.nRoamingSent);
    _dictDateTraffics.insert(day, entry);
    if (!m_fileWritable)
        return false;
    const bool written = writeDateTrafficsToDictionary(_dictDateTraffics, _strDateTrafficsPath);
    m_unsaved = !written;
    if (written && m_loadedFromFile)
        rememberWritten(_strDateTrafficsPath, _dictDateTraffics);
    return written;
}

QVariantList TrafficStatics::arrayDateStatisticsFromDate(const QDateTime& from, const QDateTime& to)
{
    const QString first = dayKey(from);
    const QString last = dayKey(to);
    // After a failed write the figures in memory are newer than the file's.
    if (!m_unsaved)
        _dictDateTraffics = getDateTrafficsDictionary();
    const QVariantMap& days = _dictDateTraffics;
    const QString creation = key(kCreationTime);
    auto has = [&](const QString& day) { return day != creation && days.contains(day); };

    QVariantList result;
    auto entryOf = [&](const QString& day) { return QVariantMap{{day, days.value(day)}}; };
    if (has(first))
        result.append(entryOf(first));
    if (first == last)
        return result;
    // The keys strictly between run in order in the map, each one sorts
    // after the first day and before the last: they go between the two.
    if (first < last) {
        for (auto it = days.upperBound(first); it != days.constEnd() && it.key() < last; ++it) {
            if (it.key() != creation)
                result.append(QVariantMap{{it.key(), it.value()}});
        }
    }
    if (has(last))
        result.append(entryOf(last));
    return result;
}

QVariant TrafficStatics::searchADateDictionaryForKey(const QString& day) const
{
    return _dictDateTraffics.value(day);
}

bool TrafficStatics::saveResetDate()
{
    if (m_config == nullptr)
        return false;
    _DateResetTime = now();
    m_config->saveConfigObject(_DateResetTime, key(kResetTime));
    return saveStaticsRecord(TrafficStaticsItem{});
}

bool TrafficStatics::removeAllStatisticsItems()
{
    return QFile::remove(_strDateTrafficsPath);
}

QString TrafficStatics::getDateTimeStringYMD(const QDateTime& date)
{
    return date.toLocalTime().toString(kDayFormat);
}

QString TrafficStatics::getDateTimeStringHMS(const QDateTime& date)
{
    return date.toLocalTime().toString(QStringLiteral("HH-mm-ss"));
}
