/*
 * Keeps a dictionary in one property-list file and reads that file again on every lookup, so
 * nothing is cached between calls. A change reads the whole map, alters one key and writes the map
 * back, all under one mutex. The typed getters go through objectForKey, which supplies the
 * system's languages while AppleLanguages is not stored.
 */
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QStandardPaths>

#include "PrivateFolder.h"
#include "PropertyList.h"

namespace platform {

namespace {

// Not recursive: readAll and writeAll take no lock and rely on their caller holding it. Calling
// objectForKey while holding it would deadlock.
QMutex g_mutex;

const QString kAppleLanguages = QStringLiteral("AppleLanguages");

QVariantMap readAll()
{
    return PropertyList::readFile(UserDefaults::storagePath()).toMap();
}

bool writeAll(const QVariantMap& map)
{
    QString path = UserDefaults::storagePath();
    makePrivateFolder(QFileInfo(path).absolutePath());
    return PropertyList::writeFile(path, map).ok();
}

} // namespace

QString UserDefaults::storagePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Netdeck/UserDefaults.plist");
}

QStringList UserDefaults::macLanguageCodes(const QStringList& uiLanguages)
{
    QStringList codes;
    for (const QString& name : uiLanguages) {
        QLocale locale(name);
        // A name QLocale cannot parse becomes the C locale and is skipped here.
        if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
            continue;
        QString code = QLocale::languageToCode(locale.language());
        if (locale.language() == QLocale::Chinese) {
            bool traditional = locale.script() == QLocale::TraditionalChineseScript;
            code += traditional ? QStringLiteral("-Hant") : QStringLiteral("-Hans");
        }
        // Order is kept, so "en-US", "zh-TW", "en-GB" gives "en", "zh-Hant".
        if (!code.isEmpty() && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

QVariant UserDefaults::objectForKey(const QString& key)
{
    QVariant value;
    {
        QMutexLocker lock(&g_mutex);
        value = readAll().value(key);
    }
    if (!value.isValid() && key == kAppleLanguages)
        return macLanguageCodes(QLocale::system().uiLanguages());
    return value;
}

QStringList UserDefaults::stringArrayForKey(const QString& key)
{
    QVariant value = objectForKey(key);
    // The AppleLanguages fallback arrives as a QStringList, not as a list of variants.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList out;
    for (const QVariant& item : value.toList()) {
        // One item that is not a string empties the whole result.
        if (item.typeId() != QMetaType::QString)
            return {};
        out.append(item.toString());
    }
    return out;
}

qint64 UserDefaults::integerForKey(const QString& key)
{
    return objectForKey(key).toLongLong();
}

bool UserDefaults::setObject(const QVariant& value, const QString& forKey)
{
    if (!PropertyList::isValid(value))
        return false;
    QMutexLocker lock(&g_mutex);
    QVariantMap map = readAll();
    map.insert(forKey, value);
    return writeAll(map);
}

bool UserDefaults::removeObjectForKey(const QString& key)
{
    QMutexLocker lock(&g_mutex);
    QVariantMap map = readAll();
    // An absent key counts as success and leaves the file unwritten.
    if (map.remove(key) == 0)
        return true;
    return writeAll(map);
}

} // namespace platform
