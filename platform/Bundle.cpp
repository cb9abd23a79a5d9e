/*
 * Answers where the application's resources lie and what it is called, the latter from build-time
 * constants. The folder is the override if one is set, else the installed one beside the
 * executable, else the build tree's. Only the override is shared state, and the mutex guards it.
 */
#include "Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform {

namespace {
QMutex g_mutex;
QString g_override;
} // namespace

QString Bundle::version() { return QStringLiteral(NETDECK_BUNDLE_VERSION); }

QString Bundle::name() { return QStringLiteral(NETDECK_BUNDLE_NAME); }

QString Bundle::resourcesPath()
{
    {
        // The lock ends with this block, so the file checks below run without it.
        QMutexLocker lock(&g_mutex);
        if (!g_override.isEmpty())
            return g_override;
    }
    // Installed: <prefix>/bin/netdeck with <prefix>/share/netdeck/resources.
    if (QCoreApplication::instance() != nullptr) {
        QDir app(QCoreApplication::applicationDirPath());
        QString installed = app.absoluteFilePath(QStringLiteral("../share/netdeck/resources"));
        if (QFileInfo(installed).isDir())
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(NETDECK_BUILD_RESOURCES);
}

QString Bundle::pathForResource(const QString& name, const QString& type)
{
    QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    // "Help" with "pdf" becomes "Help.pdf", and the first folder that holds it wins.
    for (const QString& folder : {resourcesPath(), QStringLiteral(NETDECK_SOURCE_RESOURCES)}) {
        QString path = QDir(folder).filePath(file);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void Bundle::setResourcesPath(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    g_override = path;
}

} // namespace platform
