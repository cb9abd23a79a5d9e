/*
 * Simulates dial-up networking in memory. One shared backend holds the configuration, the failure
 * switches, a log of calls and the status of each service, all guarded by its mutex. Service
 * objects copy the configuration from it, and connection objects hold just a service identifier
 * and act on the backend directly. That mutex is not recursive, so code holding it must use the
 * backend's fields and not its locking methods.
 */
#include "PppService.h"

#include <QMutexLocker>

namespace platform {

SimulatedPpp& SimulatedPpp::instance()
{
    static SimulatedPpp backend;
    return backend;
}

void SimulatedPpp::reset()
{
    QMutexLocker lock(&m_lock);
    // Copies held by existing PppService objects are not touched; they change at their next
    // refresh.
    m_interfaces.clear();
    m_services.clear();
    m_unconnectable.clear();
    m_failStart = m_failStop = false;
    m_openedFor.clear();
    m_starts.clear();
    m_stops.clear();
    m_status.clear();
}

void SimulatedPpp::setConfiguration(QList<NetworkInterface> interfaces, QList<NetworkService> services)
{
    QMutexLocker lock(&m_lock);
    // Only the configuration is replaced; recorded calls and statuses carry over until reset.
    m_interfaces = std::move(interfaces);
    m_services = std::move(services);
}

void SimulatedPpp::setUnconnectable(const QStringList& serviceIds)
{
    QMutexLocker lock(&m_lock);
    m_unconnectable = serviceIds;
}

void SimulatedPpp::setFailStart(bool fail)
{
    QMutexLocker lock(&m_lock);
    m_failStart = fail;
}

void SimulatedPpp::setFailStop(bool fail)
{
    QMutexLocker lock(&m_lock);
    m_failStop = fail;
}

QStringList SimulatedPpp::openedFor() const
{
    QMutexLocker lock(&m_lock);
    return m_openedFor;
}

QList<SimulatedPpp::Start> SimulatedPpp::starts() const
{
    QMutexLocker lock(&m_lock);
    return m_starts;
}

QList<SimulatedPpp::Stop> SimulatedPpp::stops() const
{
    QMutexLocker lock(&m_lock);
    return m_stops;
}

PppStatus SimulatedPpp::status(const QString& serviceId) const
{
    QMutexLocker lock(&m_lock);
    // A service that was never started, or is unknown, counts as Disconnected.
    return m_status.value(serviceId, PppStatus::Disconnected);
}

// --- Preferences and connections ----------------------------------------------------

PppService::PppService(const QString& clientName) : m_clientName(clientName)
{
    SimulatedPpp& backend = SimulatedPpp::instance();
    QMutexLocker lock(&backend.m_lock);
    // Only the opening is recorded here; the interface and service lists stay empty until refresh.
    backend.m_openedFor.append(clientName);
}

void PppService::refresh()
{
    SimulatedPpp& backend = SimulatedPpp::instance();
    QMutexLocker lock(&backend.m_lock);
    m_interfaces = backend.m_interfaces;
    m_services = backend.m_services;
}

std::shared_ptr<PppConnection> PppService::createConnection(const QString& serviceId) const
{
    SimulatedPpp& backend = SimulatedPpp::instance();
    QMutexLocker lock(&backend.m_lock);
    if (serviceId.isEmpty() || backend.m_unconnectable.contains(serviceId))
        return nullptr;
    // Searches the backend's current services, not the copy from the last refresh, and does not
    // look at the enabled flag.
    for (const auto& service : backend.m_services) {
        if (service.serviceId == serviceId)
            return std::make_shared<PppConnection>(serviceId);
    }
    return nullptr;
}

bool PppConnection::start(const QVariantMap& options, bool linger)
{
    SimulatedPpp& backend = SimulatedPpp::instance();
    QMutexLocker lock(&backend.m_lock);
    // The attempt is logged before the failure switch is tested, so failed starts appear in the
    // record while the status stays unchanged.
    backend.m_starts.append({m_serviceId, options, linger});
    if (backend.m_failStart)
        return false;
    // Goes straight to Connected with no Connecting phase. The status is kept per identifier, so
    // every connection object of one service sees it.
    backend.m_status[m_serviceId] = PppStatus::Connected;
    return true;
}

bool PppConnection::stop(bool force)
{
    SimulatedPpp& backend = SimulatedPpp::instance();
    QMutexLocker lock(&backend.m_lock);
    // As with starts, a refused stop is logged too; force is recorded but does not alter the
    // outcome.
    backend.m_stops.append({m_serviceId, force});
    if (backend.m_failStop)
        return false;
    backend.m_status[m_serviceId] = PppStatus::Disconnected;
    return true;
}

PppStatus PppConnection::status() const
{
    return SimulatedPpp::instance().status(m_serviceId);
}

} // namespace platform
