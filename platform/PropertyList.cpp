/*
 * Converts between libplist node trees and QVariant by two mutually recursive walks, one for each
 * direction. Reading goes from file to bytes to node tree to QVariant; writing builds a whole tree
 * first, turns it into XML and only then hands the bytes to StoreFile. Failure travels up the
 * recursion as an invalid QVariant or an empty Node, with the cause left in a Result, so one bad
 * value anywhere inside rejects the whole document.
 */
#include "PropertyList.h"

#include "StoreFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <memory>

namespace platform {

namespace {

using Result = PropertyList::Result;
using Error = PropertyList::Error;

// Seconds between the Unix epoch and the property-list epoch (2001-01-01 UTC).
constexpr qint64 kPlistEpoch = 978307200;

// plist_free releases a node with everything below it, so a Node may own only a root or a subtree
// not yet attached. Once a child joins a parent, the parent owns it and the Node must have
// released it, or it would be freed twice.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

Result fail(Error error, const QString& message) { return Result{error, message}; }

// An invalid QVariant means failure and nothing else: empty strings, lists and maps still give
// valid ones. Containers test isValid on each child and give up at the first that fails.
QVariant toVariant(plist_t node, Result* result);

QVariant dictToVariant(plist_t node, Result* result)
{
    QVariantMap map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    if (it == nullptr)
        return map;
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        // The key is a copy that must be freed on each pass, while the value still belongs to the
        // tree and must not be. A null value marks the end of the dictionary.
        plist_dict_next_item(node, it, &key, &value);
        if (value == nullptr) {
            free(key);
            break;
        }
        QString name = QString::fromUtf8(key ? key : "");
        free(key);
        QVariant v = toVariant(value, result);
        if (!v.isValid()) {
            // The iterator is a separate allocation which the root's guard does not cover, so the
            // early exit frees it too.
            free(it);
            return {};
        }
        map.insert(name, v);
    }
    free(it);
    return map;
}

QVariant toVariant(plist_t node, Result* result)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return dictToVariant(node, result);
    case PLIST_ARRAY: {
        QVariantList list;
        uint32_t n = plist_array_get_size(node);
        list.reserve(static_cast<qsizetype>(n));
        for (uint32_t i = 0; i < n; ++i) {
            QVariant v = toVariant(plist_array_get_item(node, i), result);
            if (!v.isValid())
                return {};
            list.append(v);
        }
        return list;
    }
    case PLIST_STRING: {
        char* s = nullptr;
        plist_get_string_val(node, &s);
        QString text = QString::fromUtf8(s ? s : "");
        free(s);
        return text;
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return QVariant(b != 0);
    }
    case PLIST_UINT: {
        // The library keeps every integer as 64 bits; negative numbers come back
        // in two's complement.
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return QVariant(static_cast<qint64>(u));
    }
    // A UID is read as a plain integer. The distinction is lost: writing the value back gives an
    // integer node.
    case PLIST_UID: {
        uint64_t u = 0;
        plist_get_uid_val(node, &u);
        return QVariant(static_cast<qint64>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return QVariant(d);
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // The sum is 64-bit because kPlistEpoch is, so 32-bit seconds cannot overflow it. For
        // example, sec 1 and usec 500000 give 978307201 * 1000 + 500 = 978307201500 ms.
        qint64 ms = (kPlistEpoch + sec) * 1000 + usec / 1000;
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    }
    case PLIST_DATA: {
        char* data = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &data, &length);
        // The explicit length keeps zero bytes inside the data, and the bytes are copied before
        // the library's buffer is freed.
        QByteArray bytes(data ? data : "", static_cast<qsizetype>(data ? length : 0));
        free(data);
        return bytes;
    }
    default:
        if (result)
            *result = fail(Error::Malformed, QStringLiteral("unknown property-list node"));
        return {};
    }
}

Node fromVariant(const QVariant& value, Result* result);

Node stringNode(const QString& text, Result* result)
{
    // A C string cannot carry U+0000; refuse rather than cut the text short.
    if (text.contains(QChar(0))) {
        *result = fail(Error::Unsupported, QStringLiteral("string holds U+0000"));
        return {};
    }
    return Node(plist_new_string(text.toUtf8().constData()));
}

// Takes a QVariantMap or a QVariantHash, which share the iterator calls used here. A map is
// written in key order, a hash in no fixed order. On failure the partly built dictionary is freed
// by its Node on return.
Node dictNode(const auto& map, Result* result)
{
    Node dict(plist_new_dict());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.key().contains(QChar(0))) {
            *result = fail(Error::Unsupported, QStringLiteral("key holds U+0000"));
            return {};
        }
        Node child = fromVariant(it.value(), result);
        if (!child)
            return {};
        // The dictionary takes over the child, hence release() and not get(). The UTF-8 temporary
        // lives until the call returns, long enough for the library to copy the key.
        plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child.release());
    }
    return dict;
}

Node arrayNode(const QVariantList& list, Result* result)
{
    Node array(plist_new_array());
    for (const QVariant& item : list) {
        Node child = fromVariant(item, result);
        if (!child)
            return {};
        plist_array_append_item(array.get(), child.release());
    }
    return array;
}

Node dateNode(const QDateTime& date, Result* result)
{
    if (!date.isValid()) {
        *result = fail(Error::Unsupported, QStringLiteral("invalid date"));
        return {};
    }
    // The library keeps 32-bit seconds and writes XML dates to the second.
    qint64 ms = date.toMSecsSinceEpoch();
    // Rounds down to whole seconds, also before 1970, where plain division would round towards
    // zero. For example, -1500 ms gives -((1500 + 999) / 1000) = -2, and -1000 ms gives -1. The
    // epoch shift comes after the rounding.
    qint64 sec = (ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000)) - kPlistEpoch;
    // Signed 32-bit seconds around 2001 reach from December 1932 to January 2069; a date outside
    // would wrap in the cast below.
    if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max()) {
        *result = fail(Error::Unsupported, QStringLiteral("date out of range"));
        return {};
    }
    return Node(plist_new_date(static_cast<int32_t>(sec), 0));
}

// Result must not be null here or in the helpers, as failures write through it unchecked; callers
// pass a local one. An empty Node always comes with the reason set, except when the library itself
// returns no node.
Node fromVariant(const QVariant& value, Result* result)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return dictNode(value.toMap(), result);
    case QMetaType::QVariantHash:
        return dictNode(value.toHash(), result);
    case QMetaType::QVariantList:
        return arrayNode(value.toList(), result);
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& s : value.toStringList())
            list.append(s);
        return arrayNode(list, result);
    }
    case QMetaType::QString:
        return stringNode(value.toString(), result);
    case QMetaType::Bool:
        return Node(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return Node(plist_new_uint(static_cast<uint64_t>(value.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        qulonglong u = value.toULongLong();
        // Reading casts integers to qint64, so 2^63 would come back as a negative number. The
        // largest value accepted is 2^63 - 1.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            *result = fail(Error::Unsupported, QStringLiteral("integer beyond 64-bit signed range"));
            return {};
        }
        return Node(plist_new_uint(static_cast<uint64_t>(u)));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = value.toDouble();
        if (!std::isfinite(d)) {
            *result = fail(Error::Unsupported, QStringLiteral("real is not finite"));
            return {};
        }
        return Node(plist_new_real(d));
    }
    case QMetaType::QDateTime:
        return dateNode(value.toDateTime(), result);
    case QMetaType::QDate:
        // Taking midnight in UTC keeps the calendar day the same whatever the local time zone. The
        // value reads back as a QDateTime, not as a QDate.
        return dateNode(value.toDate().startOfDay(QTimeZone::utc()), result);
    case QMetaType::QByteArray: {
        QByteArray bytes = value.toByteArray();
        return Node(plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size())));
    }
    default:
        *result = fail(Error::Unsupported,
                       QStringLiteral("no property-list form for %1").arg(QString::fromLatin1(value.typeName() ? value.typeName() : "invalid")));
        return {};
    }
}

} // namespace

QVariant PropertyList::fromData(const QByteArray& data, Result* result)
{
    if (result)
        *result = Result{};
    // The parser takes a 32-bit length, so a larger size would be cut by the cast below and only
    // part of the data parsed.
    if (data.isEmpty() || data.size() > std::numeric_limits<uint32_t>::max()) {
        if (result)
            *result = fail(Error::Malformed, QStringLiteral("empty or oversized property list"));
        return {};
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (root == nullptr) {
        if (result)
            *result = fail(Error::Malformed, QStringLiteral("not a property list"));
        return {};
    }
    Node guard(root);
    // A local Result lets the walk report its error even when the caller passed null, and is
    // copied out only if wanted.
    Result local;
    QVariant value = toVariant(root, &local);
    if (result)
        *result = local;
    return value;
}

QVariant PropertyList::readFile(const QString& path, Result* result)
{
    QFile file(path);
    if (!file.exists()) {
        if (result)
            *result = fail(Error::NotFound, path);
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (result)
            *result = fail(Error::ReadFailed, file.errorString());
        return {};
    }
    QByteArray data = file.readAll();
    // readAll returns whatever it got before an error, so without this check a partial read would
    // be reported as malformed data.
    if (file.error() != QFileDevice::NoError) {
        if (result)
            *result = fail(Error::ReadFailed, file.errorString());
        return {};
    }
    return fromData(data, result);
}

QByteArray PropertyList::toXml(const QVariant& value, Result* result)
{
    Result local;
    Node root = fromVariant(value, &local);
    if (!root) {
        if (result)
            *result = local;
        return {};
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (xml == nullptr) {
        if (result)
            *result = fail(Error::Unsupported, QStringLiteral("could not write XML"));
        return {};
    }
    // Copies the text, since the library's buffer is freed on the next line by the library's own
    // function.
    QByteArray out(xml, static_cast<qsizetype>(length));
    plist_to_xml_free(xml);
    if (result)
        *result = Result{};
    return out;
}

PropertyList::Result PropertyList::writeFile(const QString& path, const QVariant& value)
{
    Result result;
    // The conversion finishes before the file is touched, so a value with no property-list form
    // leaves the old file as it was.
    QByteArray xml = toXml(value, &result);
    if (!result)
        return result;
    // Not QSaveFile: it can report success after a failed write and put an
    // empty file in the old one's place.
    QString error;
    if (!StoreFile::replace(path, xml, &error, StoreFile::Mode::OwnerOnly))
        return fail(Error::WriteFailed, error);
    return {};
}

// Does the full conversion and throws the tree away, so it accepts just what fromVariant accepts
// and costs as much as building the tree for a write.
bool PropertyList::isValid(const QVariant& value)
{
    Result result;
    Node node = fromVariant(value, &result);
    return static_cast<bool>(node);
}

} // namespace platform
