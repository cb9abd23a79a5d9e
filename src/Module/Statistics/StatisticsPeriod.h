#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>

// The figures of the statistics page's period table, in bytes before the
// shift to KB.
namespace StatisticsPeriod {

struct Row {
    uint64_t sent = 0;
    uint64_t received = 0;
    uint64_t total = 0;
    bool operator==(const Row&) const = default;
};

// Bytes as whole KB (the remainder dropped), written as an unsigned 64-bit number.
QString kbText(uint64_t bytes);

// One day's row: all four counters of the entry, and on today's row the
// running sums of the live connection.
Row dayRow(const QVariantMap& entry, bool isToday, uint64_t currentUp, uint64_t currentDown);

// The totals under the table: the non-roaming counters of every listed day,
// plus the live connection's sums once when today lies in the period.
Row totals(const QVariantList& days, bool todayInPeriod, uint64_t currentUp, uint64_t currentDown);

// Whether the day key lies in [from, to] (day keys compare in date order).
bool dayInPeriod(const QString& day, const QString& from, const QString& to);

} // namespace StatisticsPeriod
