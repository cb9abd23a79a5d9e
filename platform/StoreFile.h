#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Files that hold the user's own data: replaced whole or not at all.
namespace StoreFile {

enum class Mode {
    OwnerOnly,    // readable and writable by the owner alone
    KeepExisting, // the modes of the file it replaces (owner only for a new one)
};

// Writes the bytes to a new file beside the path (a symbolic link: beside its
// target), checks every write, flushes the file to the disk, renames it over
// the path and flushes the folder, so the new name survives a power cut. On
// any error the new file is removed, the old one is left as it was, and the
// reason goes into error.
bool replace(const QString& path, const QByteArray& bytes, QString* error = nullptr, Mode mode = Mode::OwnerOnly);

// Moves a damaged file out of the way, to "<path>.damaged-<local time>" (with
// "-2", "-3"... when that exists), so nothing writes over what it still holds.
// The new path; empty when it could not be moved.
QString setAside(const QString& path);

} // namespace StoreFile

} // namespace platform
