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
    const QVariant root = platform::PropertyList::readFile(_strDateTrafficsPath, &result);
    if (result.ok() && root.typeId() == QMetaType::QVariantMap) {
        m_fileWritable = true;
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
    m_unsaved = !writeDateTrafficsToDictionary(_dictDateTraffics, _strDateTrafficsPath);
    return !m_unsaved;
}

QVariantList TrafficStatics::arrayDateStatisticsFromDate(const QDateTime& from, const QDateTime& to)
{
    const QString first = dayKey(from);
    const QString last = dayKey(to);
    _dictDateTraffics = getDateTrafficsDictionary();
    QVariantMap days = _dictDateTraffics;
    days.remove(key(kCreationTime));

    QVariantList result;
    auto entryOf = [&](const QString& day) { return QVariantMap{{day, days.value(day)}}; };
    if (days.contains(first))
        result.append(entryOf(first));
    if (first == last)
        return result;
    if (days.contains(last))
        result.append(entryOf(last));
    for (auto it = days.constBegin(); it != days.constEnd(); ++it) {
        const QString& day = it.key();
        if (!(first < day && day < last))
            continue;
        qsizetype at = result.size();
        for (qsizetype i = 0; i < result.size(); ++i) {
            if (result[i].toMap().firstKey() > day) {
                at = i;
                break;
            }
        }
        result.insert(at, entryOf(day));
    }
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
