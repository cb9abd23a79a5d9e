/*
 * Hands addresses and program paths to the desktop, or to a replacement function when one is set.
 * Both calls copy the replacement under the mutex and run it after unlocking, so it may itself set
 * another one without deadlock.
 */
#include "Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>

namespace platform {

namespace {
QMutex g_mutex;
Workspace::UrlOpener g_opener;
Workspace::ApplicationLauncher g_launcher;
} // namespace

bool Workspace::openURL(const QUrl& url)
{
    UrlOpener opener;
    {
        QMutexLocker lock(&g_mutex);
        opener = g_opener;
    }
    // Checked before the replacement too, so it does not see invalid addresses.
    if (!url.isValid())
        return false;
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

bool Workspace::isLaunchableApplication(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable();
}

bool Workspace::launchApplication(const QString& path)
{
    ApplicationLauncher launcher;
    {
        QMutexLocker lock(&g_mutex);
        launcher = g_launcher;
    }
    // A replacement gets the path unchecked; the executable test guards the real start alone.
    if (launcher)
        return launcher(path);
    if (!isLaunchableApplication(path))
        return false;
    return QProcess::startDetached(path, QStringList());
}

void Workspace::setURLOpener(UrlOpener opener)
{
    QMutexLocker lock(&g_mutex);
    g_opener = std::move(opener);
}

void Workspace::setApplicationLauncher(ApplicationLauncher launcher)
{
    QMutexLocker lock(&g_mutex);
    g_launcher = std::move(launcher);
}

} // namespace platform
