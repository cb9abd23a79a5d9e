/*
 * Tests whether a path is an executable file and keeps, under a mutex, the set of paths already
 * reported, so that repeated attempts do not flood the log.
 */
#include "HelperProgram.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include "CNSLog.h"

namespace {

QMutex g_mutex;
QSet<QString> g_missingLogged;

} // namespace

bool HelperProgram::isRunnable(const QString& path)
{
    const QFileInfo info(path);
    const bool runnable = !path.isEmpty() && info.isFile() && info.isExecutable();
    QMutexLocker lock(&g_mutex);
    if (runnable) {
        g_missingLogged.remove(path);
    } else if (!g_missingLogged.contains(path)) {
        g_missingLogged.insert(path);
        CNSLOG(CNSLOG_ERROR, "helper program %s is missing or not executable; not started", qUtf8Printable(path));
    }
    return runnable;
}
