#pragma once

#include <QString>

// What the stores tell the user about their files: a damaged file that was
// set aside, a change that could not be written. Each notice is posted on the
// default notification centre as kStoreNotice with the file and the text to
// show; the shell shows it on the main window.
namespace StoreNotice {

inline constexpr const char kStoreNotice[] = "STORE_NOTICE";
inline constexpr const char kFileKey[] = "STORE_FILE"; // the store's file
inline constexpr const char kTextKey[] = "STORE_TEXT"; // the localised text

// Moves the damaged file aside (logged with why) and tells the user where it
// went. The new path; empty when it could not be moved (logged, not posted).
QString setAside(const QString& path, const QString& why);

// A write of the file failed: the user is told once, until the file is
// written again (saved).
void notSaved(const QString& path, const QString& why);
void saved(const QString& path);

// Any other notice about the file.
void post(const QString& path, const QString& text);

} // namespace StoreNotice
