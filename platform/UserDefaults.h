#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

// The user's defaults: a property-list dictionary in the user's config folder
// ("~/.config/Netdeck/UserDefaults.plist"). Keys the system reads:
//   "AppleLanguages"     array of language codes, the interface language first;
//                        when not set, the system's preferred UI languages.
//   "CreatedModemNumber" number.
class UserDefaults {
public:
    static QVariant objectForKey(const QString& key);
    static QStringList stringArrayForKey(const QString& key);
    static qint64 integerForKey(const QString& key);
    // Stores the value; false when the file could not be written.
    static bool setObject(const QVariant& value, const QString& forKey);
    static bool removeObjectForKey(const QString& key);

    static QString storagePath();

    // Language codes in the form the Mac gives them: the language alone ("ar",
    // "en"), Chinese with its script ("zh-Hans", "zh-Hant"); duplicates dropped.
    static QStringList macLanguageCodes(const QStringList& uiLanguages);
};

} // namespace platform
