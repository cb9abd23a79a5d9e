#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace platform {

// The device registry: services with a class name, a name, properties and a
// parent in the "IOService" plane; matching by class and properties;
// first-match notices for services that appear and interest notices
// (termination) for services that go. Notices are delivered on the thread
// of the context object given when registering, through its event loop.
class Registry {
public:
    using ServiceId = uint64_t; // 0: none
    using NotificationId = uint64_t;

    // Results, in the platform's style: 0 success.
    static constexpr int kSuccess = 0;
    static constexpr int kNotFound = 0x2c0;     // no such service
    static constexpr int kUnsupported = 0x2c7;  // the service takes no such property
    static constexpr int kBadArgument = 0x2c2;

    // The message of an interest notice when its service is terminated.
    static constexpr uint32_t kMessageServiceIsTerminated = 0xe0000010;

    static Registry& instance();

    // --- Publishing (the simulated backends) ---
    ServiceId addService(const QString& className, const QString& name, ServiceId parent,
                         const QVariantMap& properties = {});
    // Terminates the service and everything below it.
    void removeService(ServiceId id);
    // The driver behind a service answers property sets with this handler.
    using PropertySetter = std::function<int(const QVariantMap&)>;
    void setPropertySetter(ServiceId id, PropertySetter setter);

    // --- Reading ---
    // Services of the class (or a subclass name equal to it), in creation order.
    int getMatchingServices(const QString& className, QList<ServiceId>& services,
                            const QVariantMap& properties = {}) const;
    int getParentEntry(ServiceId id, const QString& plane, ServiceId& parent) const;
    QString className(ServiceId id) const;
    QString name(ServiceId id) const;
    QVariant property(ServiceId id, const QString& key) const;
    // "IOService:/<root>/.../<name>"; empty when the service is gone.
    QString path(ServiceId id, const QString& plane) const;
    bool exists(ServiceId id) const;
    int setProperties(ServiceId id, const QVariantMap& properties);

    // --- Notices ---
    // Services of the class with the properties that appear from now on are
    // passed to the callback; the ones there already are returned in existing.
    NotificationId addMatchingNotification(const QString& className, const QVariantMap& properties,
                                           QObject* context, std::function<void(ServiceId)> callback,
                                           QList<ServiceId>& existing);
    // Messages about one service (termination).
    NotificationId addInterestNotification(ServiceId id, QObject* context,
                                           std::function<void(uint32_t message)> callback);
    void removeNotification(NotificationId id);

private:
    Registry() = default;
    struct Service {
        QString className;
        QString name;
        ServiceId parent = 0;
        QVariantMap properties;
        PropertySetter setter;
    };
    struct Watch {
        bool matching = false;
        QString className;
        QVariantMap properties;
        ServiceId service = 0;
        QPointer<QObject> context;
        std::function<void(ServiceId)> onMatch;
        std::function<void(uint32_t)> onMessage;
    };
    bool matches(const Service& service, const QString& className, const QVariantMap& properties) const;
    static void deliver(QObject* context, std::function<void()> fn);
    std::function<void(ServiceId)> matchHandler(NotificationId id) const;
    std::function<void(uint32_t)> messageHandler(NotificationId id) const;

    mutable std::recursive_mutex m_mutex;
    std::map<ServiceId, Service> m_services; // ordered by creation
    std::map<NotificationId, Watch> m_watches;
    ServiceId m_nextService = 1;
    NotificationId m_nextWatch = 1;
};

} // namespace platform
