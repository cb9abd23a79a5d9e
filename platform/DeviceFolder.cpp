/*
 * Keeps one process-wide device folder path under a mutex and lists that folder afresh on each
 * call, giving an empty list when it does not exist.
 */
#include "DeviceFolder.h"

#include <QDir>
#include <QMutex>

namespace platform {

namespace {
QMutex g_mutex;
QString g_path = QStringLiteral("/dev");
} // namespace

QString DeviceFolder::path()
{
    QMutexLocker lock(&g_mutex);
    return g_path;
}

void DeviceFolder::setPath(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    g_path = path;
}

QStringList DeviceFolder::entries()
{
    QDir dir(path());
    if (!dir.exists())
        return {};
    // Device nodes are neither regular files nor directories, so without QDir::System they would
    // be left out.
    return dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace platform
