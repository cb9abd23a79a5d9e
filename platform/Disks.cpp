/*
 * Forwards volume lookups and eject requests to one replaceable backend. Each call takes its own
 * shared_ptr under the mutex, so the backend runs unlocked and outlives a concurrent setBackend.
 */
#include "Disks.h"

#include <QMutex>

namespace platform {

namespace {
QMutex g_mutex;
std::shared_ptr<Disks::Backend> g_backend;
} // namespace

void Disks::setBackend(std::shared_ptr<Backend> backend)
{
    QMutexLocker lock(&g_mutex);
    g_backend = std::move(backend);
}

std::shared_ptr<Disks::Backend> Disks::backend()
{
    QMutexLocker lock(&g_mutex);
    return g_backend;
}

QString Disks::volumePathWithBSDPath(const QString& bsdPath)
{
    auto b = backend();
    return b ? b->volumeUrl(bsdPath) : QString();
}

int Disks::runDiskTool(const QStringList& arguments)
{
    auto b = backend();
    // Without a backend the status is 1, nonzero like a failed tool's.
    return b ? b->eject(arguments) : 1;
}

} // namespace platform
