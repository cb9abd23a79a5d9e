#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Property-list files (XML or binary on read, XML on write) mapped to QVariant:
//   dictionary -> QVariantMap, array -> QVariantList, string -> QString,
//   integer -> qint64, real -> double, boolean -> bool, date -> QDateTime (UTC,
//   whole seconds), data -> QByteArray.
// On write QVariantHash, QStringList, the other integer types, float and QDate are
// accepted as well; anything else is refused, so a file never holds a value that
// would not read back.
class PropertyList {
public:
    enum class Error {
        None,
        NotFound,     // no such file
        ReadFailed,   // the file exists but could not be read
        Malformed,    // not a property list
        Unsupported,  // a value that has no property-list form
        WriteFailed,  // the file could not be replaced
    };

    struct Result {
        Error error = Error::None;
        QString message;
        bool ok() const { return error == Error::None; }
        explicit operator bool() const { return ok(); }
    };

    // The file's root object; an invalid QVariant on failure.
    static QVariant readFile(const QString& path, Result* result = nullptr);
    // Replaces the file atomically with the value as XML, readable by the owner
    // only; on any error (a full disk, a read-only folder) the old file stays whole.
    static Result writeFile(const QString& path, const QVariant& value);

    static QVariant fromData(const QByteArray& data, Result* result = nullptr);
    static QByteArray toXml(const QVariant& value, Result* result = nullptr);

    // Whether the value (and everything inside it) has a property-list form.
    static bool isValid(const QVariant& value);
};

} // namespace platform
