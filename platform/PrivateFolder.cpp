/*
 * Creates a folder path one component at a time with mkdir, so each new folder gets its owner-only
 * mode at creation. An empty path fails, and a folder already there returns early.
 */
#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace platform {

bool makePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // Walk down from the root, making each missing folder in turn.
    qsizetype from = 1;
    while (from <= absolute.size()) {
        qsizetype slash = absolute.indexOf(QLatin1Char('/'), from);
        if (slash < 0)
            slash = absolute.size();
        const QByteArray part = QFile::encodeName(absolute.left(slash));
        // EEXIST steps over folders already there; a plain file in the way fails a later mkdir or
        // the final isDir.
        if (::mkdir(part.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        from = slash + 1;
    }
    return QFileInfo(absolute).isDir();
}

} // namespace platform
