/*
 * Keeps a tree of services and a table of watches, both under one recursive mutex. Adding or
 * removing a service collects the affected watches while locked, then posts a call to each watch's
 * context after unlocking. The posted call looks its handler up again by id when it runs, so
 * removing a watch also silences notices still in the queue. Service and watch ids count up from
 * 1, which leaves 0 free to mean none.
 */
#include "Registry.h"

#include <QMetaObject>
#include <QStringList>

#include <vector>

namespace platform {

// The object is never deleted, so the this pointers captured in queued notices stay valid until
// the process ends.
Registry& Registry::instance()
{
    static Registry* registry = new Registry();
    return *registry;
}

// The queued connection means a callback never runs inside addService or removeService, even on
// the context's own thread. A context already destroyed has a null pointer here and its notice is
// dropped.
void Registry::deliver(QObject* context, std::function<void()> fn)
{
    if (context != nullptr)
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

bool Registry::matches(const Service& service, const QString& className, const QVariantMap& properties) const
{
    if (service.className != className)
        return false;
    // A key the service lacks yields an invalid QVariant, which differs from any valid wanted
    // value. An empty property map matches every service of the class.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (service.properties.value(it.key()) != it.value())
            return false;
    }
    return true;
}

Registry::ServiceId Registry::addService(const QString& className, const QString& name, ServiceId parent,
                                         const QVariantMap& properties)
{
    // QPointer turns null if the context is destroyed between collecting the notice and posting
    // it.
    std::vector<std::pair<QPointer<QObject>, NotificationId>> notices;
    ServiceId id;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        id = m_nextService++;
        m_services[id] = Service{className, name, parent, properties, {}};
        for (auto& [wid, watch] : m_watches) {
            if (watch.matching && matches(m_services[id], watch.className, watch.properties))
                notices.emplace_back(watch.context, wid);
        }
    }
    for (auto& [context, wid] : notices) {
        // Only the watch id is captured, not the callback, so the registration is checked at
        // delivery time.
        deliver(context.data(), [this, wid = wid, id] {
            if (auto fn = matchHandler(wid))
                fn(id);
        });
    }
    return id;
}

void Registry::removeService(ServiceId id)
{
    std::vector<std::pair<QPointer<QObject>, NotificationId>> notices;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_services.find(id) == m_services.end())
            return;
        // The subtree, children first.
        std::vector<ServiceId> doomed{id};
        // The list grows while it is walked, which makes the search breadth-first; indexing stays
        // valid when the vector reallocates. If 1 has children 2 and 4, and 2 has child 3, the
        // list becomes 1, 2, 4, 3. Walked backwards, it removes 3, 4, 2, 1, so no service goes
        // before its children.
        for (std::size_t i = 0; i < doomed.size(); ++i) {
            for (auto& [sid, service] : m_services) {
                if (service.parent == doomed[i])
                    doomed.push_back(sid);
            }
        }
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            for (auto& [wid, watch] : m_watches) {
                // The watch itself stays in the table after its service has gone: the queued
                // notice still needs it, and removeNotification must end it.
                if (!watch.matching && watch.service == *it)
                    notices.emplace_back(watch.context, wid);
            }
            m_services.erase(*it);
        }
    }
    for (auto& [context, wid] : notices) {
        deliver(context.data(), [this, wid = wid] {
            if (auto fn = messageHandler(wid))
                fn(kMessageServiceIsTerminated);
        });
    }
}

void Registry::setPropertySetter(ServiceId id, PropertySetter setter)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_services.find(id);
    if (it != m_services.end())
        it->second.setter = std::move(setter);
}

int Registry::getMatchingServices(const QString& className, QList<ServiceId>& services,
                                  const QVariantMap& properties) const
{
    // Returns before clearing, so a bad argument leaves the caller's list untouched. Finding no
    // match is still a success, with an empty list.
    if (className.isEmpty())
        return kBadArgument;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    services.clear();
    for (const auto& [id, service] : m_services) {
        if (matches(service, className, properties))
            services.append(id);
    }
    return kSuccess;
}

int Registry::getParentEntry(ServiceId id, const QString& plane, ServiceId& parent) const
{
    if (plane != QLatin1String("IOService"))
        return kBadArgument;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_services.find(id);
    // A root service has parent 0 and reports kNotFound, just like an unknown id; the output is
    // not written in either case.
    if (it == m_services.end() || it->second.parent == 0)
        return kNotFound;
    parent = it->second.parent;
    return kSuccess;
}

QString Registry::className(ServiceId id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_services.find(id);
    return it == m_services.end() ? QString() : it->second.className;
}

QString Registry::name(ServiceId id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_services.find(id);
    return it == m_services.end() ? QString() : it->second.name;
}

QVariant Registry::property(ServiceId id, const QString& key) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_services.find(id);
    return it == m_services.end() ? QVariant() : it->second.properties.value(key);
}

bool Registry::exists(ServiceId id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_services.find(id) != m_services.end();
}

QString Registry::path(ServiceId id, const QString& plane) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QStringList names;
    // Climbs from the service to its root, putting each name in front. Names Root, Hub and Disk in
    // the plane "IOService" give "IOService:/Root/Hub/Disk". One missing ancestor makes the whole
    // path empty.
    for (ServiceId at = id; at != 0;) {
        auto it = m_services.find(at);
        if (it == m_services.end())
            return {};
        names.prepend(it->second.name);
        at = it->second.parent;
    }
    return plane + QStringLiteral(":/") + names.join(QLatin1Char('/'));
}

int Registry::setProperties(ServiceId id, const QVariantMap& properties)
{
    PropertySetter setter;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        auto it = m_services.find(id);
        if (it == m_services.end())
            return kNotFound;
        // A copy is taken so the handler survives if its service is removed while the call runs.
        setter = it->second.setter;
    }
    // Called unlocked: the driver may change the registry in answer.
    return setter ? setter(properties) : kUnsupported;
}

Registry::NotificationId Registry::addMatchingNotification(const QString& className, const QVariantMap& properties,
                                                           QObject* context, std::function<void(ServiceId)> callback,
                                                           QList<ServiceId>& existing)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    NotificationId id = m_nextWatch++;
    Watch watch;
    watch.matching = true;
    watch.className = className;
    watch.properties = properties;
    watch.context = context;
    watch.onMatch = std::move(callback);
    m_watches[id] = std::move(watch);
    // Registering and listing share one lock, so a service is either listed here or announced
    // later, never both and never missed. The mutex must be recursive because this call locks it
    // again.
    getMatchingServices(className, existing, properties);
    return id;
}

Registry::NotificationId Registry::addInterestNotification(ServiceId service, QObject* context,
                                                           std::function<void(uint32_t)> callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // No id is ever 0, so 0 tells the caller that the service does not exist and nothing was
    // registered.
    if (m_services.find(service) == m_services.end())
        return 0;
    NotificationId id = m_nextWatch++;
    Watch watch;
    watch.service = service;
    watch.context = context;
    watch.onMessage = std::move(callback);
    m_watches[id] = std::move(watch);
    return id;
}

// A notice is delivered only while its registration stands.
std::function<void(Registry::ServiceId)> Registry::matchHandler(NotificationId id) const
{
    // The handler is copied out so that it runs unlocked and may call the registry, even to remove
    // its own watch.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_watches.find(id);
    return it == m_watches.end() ? nullptr : it->second.onMatch;
}

std::function<void(uint32_t)> Registry::messageHandler(NotificationId id) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_watches.find(id);
    return it == m_watches.end() ? nullptr : it->second.onMessage;
}

// Called on the context's thread, this rules out later callbacks. From another thread, a callback
// already copied out may still run.
void Registry::removeNotification(NotificationId id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_watches.erase(id);
}

} // namespace platform
