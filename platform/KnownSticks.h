#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace platform {

// The table of USB sticks the real backend recognises ("KnownSticks.json"
// in the resources): which USB identifiers belong to the stick, where its AT
// port is and how it is switched out of disk mode.
struct KnownStick {
    QString name;
    uint16_t vendor = 0;
    uint16_t product = 0;         // the identifiers the system knows the stick by
    QList<uint16_t> products;     // every product identifier it shows on USB
    QList<uint16_t> diskModeProducts; // those it shows in disk mode
    int atInterface = -1;         // USB interface number of the AT port
    QString massStorageDriver;    // driver class shown in disk mode
    QStringList modeSwitch;       // the mode-switch tool's arguments after -v/-p
};

class KnownSticks {
public:
    // The bundle's table; empty (and logged) when it is missing or damaged.
    static const QList<KnownStick>& all();
    // Parses a table; entries with bad identifiers are skipped.
    static QList<KnownStick> parse(const QByteArray& json, QString* error = nullptr);
    static std::optional<KnownStick> find(const QList<KnownStick>& table, uint16_t vendor, uint16_t product);
};

} // namespace platform
