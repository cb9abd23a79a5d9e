/*
 * Turns stored day entries and the live connection's sums into table rows and totals, with a
 * missing counter read as zero; it keeps no state, so each result depends on the arguments alone.
 */
#include "StatisticsPeriod.h"

#include "TrafficStatics.h"

namespace StatisticsPeriod {

namespace {
uint64_t counter(const QVariantMap& entry, const char* name)
{
    bool ok = false;
    const qulonglong value = entry.value(QString::fromLatin1(name)).toULongLong(&ok);
    return ok ? value : 0;
}
} // namespace

QString kbText(uint64_t bytes)
{
    // Shifting by 10 divides by 1024 and drops the rest: 1023 gives "0", 2047 gives "1" and 2048
    // gives "2".
    return QString::number(static_cast<qulonglong>(bytes >> 10));
}

Row dayRow(const QVariantMap& entry, bool isToday, uint64_t currentUp, uint64_t currentDown)
{
    Row row;
    row.sent = counter(entry, TrafficStatics::kNoRoamingSend) + counter(entry, TrafficStatics::kRoamingSend);
    row.received = counter(entry, TrafficStatics::kNoRoamingReceive) + counter(entry, TrafficStatics::kRoamingReceive);
    if (isToday) {
        row.sent += currentUp;
        row.received += currentDown;
    }
    row.total = row.sent + row.received;
    return row;
}

Row totals(const QVariantList& days, bool todayInPeriod, uint64_t currentUp, uint64_t currentDown)
{
    Row sum;
    for (const QVariant& day : days) {
        const QVariantMap one = day.toMap();
        // QMap::first() must not be called on an empty map, so such a day is skipped. Otherwise
        // the value of the lowest key is taken as the day's entry.
        if (one.isEmpty())
            continue;
        const QVariantMap entry = one.first().toMap();
        sum.sent += counter(entry, TrafficStatics::kNoRoamingSend);
        sum.received += counter(entry, TrafficStatics::kNoRoamingReceive);
    }
    if (todayInPeriod) {
        sum.sent += currentUp;
        sum.received += currentDown;
    }
    sum.total = sum.sent + sum.received;
    return sum;
}

bool dayInPeriod(const QString& day, const QString& from, const QString& to)
{
    return from <= day && day <= to;
}

} // namespace StatisticsPeriod
