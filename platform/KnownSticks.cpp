/*
 * Loads the bundled JSON table of USB sticks once and looks sticks up by vendor and product
 * number. The parser is separate from the loading, so it can be fed any JSON bytes. Damaged
 * entries are left out one by one, while a document that is not a JSON object yields an empty
 * table.
 */
#include "KnownSticks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#include "Bundle.h"

namespace platform {

namespace {

// Accepts only JSON strings holding hexadecimal digits: "12d1" gives 0x12d1, "10000" is 65536 and
// is refused. A JSON number turns into an empty string and fails too. On failure out keeps its old
// value.
bool hex16(const QJsonValue& value, uint16_t& out)
{
    bool ok = false;
    uint value16 = value.toString().toUInt(&ok, 16);
    if (!ok || value16 > 0xffff)
        return false;
    out = static_cast<uint16_t>(value16);
    return true;
}

} // namespace

QList<KnownStick> KnownSticks::parse(const QByteArray& json, QString* error)
{
    QJsonParseError parseError{};
    QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // error is written only here; skipped entries leave it untouched.
    if (!doc.isObject()) {
        if (error != nullptr)
            *error = parseError.errorString();
        return {};
    }
    QList<KnownStick> table;
    for (const QJsonValue& entry : doc.object().value(QStringLiteral("sticks")).toArray()) {
        QJsonObject o = entry.toObject();
        KnownStick stick;
        stick.name = o.value(QStringLiteral("name")).toString();
        if (!hex16(o.value(QStringLiteral("vendor")), stick.vendor) ||
            !hex16(o.value(QStringLiteral("product")), stick.product))
            continue;
        // A bad identifier in this list costs only itself, not the whole entry.
        for (const QJsonValue& p : o.value(QStringLiteral("products")).toArray()) {
            uint16_t product = 0;
            if (hex16(p, product))
                stick.products.append(product);
        }
        // find searches products alone, so the main identifier must be in it. With product "1001"
        // and products ["1003"], the list becomes 0x1003, 0x1001.
        if (!stick.products.contains(stick.product))
            stick.products.append(stick.product);
        for (const QJsonValue& p : o.value(QStringLiteral("diskModeProducts")).toArray()) {
            uint16_t product = 0;
            if (hex16(p, product))
                stick.diskModeProducts.append(product);
        }
        // -1 marks an interface that is absent or not a whole number.
        stick.atInterface = o.value(QStringLiteral("atInterface")).toInt(-1);
        stick.massStorageDriver = o.value(QStringLiteral("massStorageDriver")).toString();
        for (const QJsonValue& a : o.value(QStringLiteral("modeSwitch")).toArray())
            stick.modeSwitch.append(a.toString());
        table.append(stick);
    }
    return table;
}

const QList<KnownStick>& KnownSticks::all()
{
    // The lambda runs on the first call only, so an empty table from a failed load also stays for
    // the rest of the process.
    static const QList<KnownStick> table = [] {
        QString path = Bundle::pathForResource(QStringLiteral("KnownSticks"), QStringLiteral("json"));
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "netdeck: the table of known sticks is missing\n");
            return QList<KnownStick>{};
        }
        QString error;
        QList<KnownStick> parsed = parse(file.readAll(), &error);
        if (parsed.isEmpty())
            std::fprintf(stderr, "netdeck: the table of known sticks is unreadable: %s\n", qPrintable(error));
        return parsed;
    }();
    return table;
}

// The first match in table order wins and is returned as a copy. diskModeProducts is not searched,
// so a disk-mode identifier matches only if products lists it as well.
std::optional<KnownStick> KnownSticks::find(const QList<KnownStick>& table, uint16_t vendor, uint16_t product)
{
    for (const KnownStick& stick : table) {
        if (stick.vendor == vendor && stick.products.contains(product))
            return stick;
    }
    return std::nullopt;
}

} // namespace platform
