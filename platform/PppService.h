#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform {

// Keys of the dial options handed to PppConnection::start: a dictionary of
// entities ("PPP", "Modem", "DNS"), each a dictionary of properties.
namespace ppp {
inline const QString kSCEntNetPPP = QStringLiteral("PPP");
inline const QString kSCEntNetModem = QStringLiteral("Modem");
inline const QString kSCEntNetDNS = QStringLiteral("DNS");
inline const QString kSCPropNetPPPAuthName = QStringLiteral("AuthName");
inline const QString kSCPropNetPPPAuthPassword = QStringLiteral("AuthPassword");
inline const QString kSCPropNetPPPAuthProtocol = QStringLiteral("AuthProtocol");
inline const QString kSCPropNetPPPCommRemoteAddress = QStringLiteral("CommRemoteAddress");
inline const QString kSCPropNetPPPDisconnectOnIdle = QStringLiteral("DisconnectOnIdle");
inline const QString kSCPropNetPPPDisconnectOnIdleTimer = QStringLiteral("DisconnectOnIdleTimer");
inline const QString kSCPropNetPPPLCPEchoInterval = QStringLiteral("LCPEchoInterval");
inline const QString kSCPropNetPPPLCPEchoFailure = QStringLiteral("LCPEchoFailure");
inline const QString kSCValNetPPPAuthProtocolPAP = QStringLiteral("PAP");
inline const QString kSCValNetPPPAuthProtocolCHAP = QStringLiteral("CHAP");
inline const QString kSCPropNetModemConnectionScript = QStringLiteral("ConnectionScript");
inline const QString kSCPropNetDNSServerAddresses = QStringLiteral("ServerAddresses");
inline const QString kSCNetworkInterfaceTypePPP = QStringLiteral("PPP");
} // namespace ppp

struct NetworkInterface {
    QString bsdName; // "ttyACM0", "wwan0", ...
    QString type;    // "Modem", "Ethernet", ...
};

// A network service of the current set. A PPP service sits on top of an
// underlying interface (the modem).
struct NetworkService {
    QString serviceId;
    QString name;
    bool enabled = true;
    QString interfaceType;     // "PPP" for a dial-up service
    QString underlyingBsdName; // the interface the service dials through
};

enum class PppStatus { Invalid = -1, Disconnected = 0, Connecting = 1, Connected = 2, Disconnecting = 3 };

// The connection object of one PPP service.
class PppConnection {
public:
    explicit PppConnection(QString serviceId) : m_serviceId(std::move(serviceId)) {}
    QString serviceId() const { return m_serviceId; }
    // Starts the service with the dial options; false when it could not start.
    bool start(const QVariantMap& options, bool linger);
    // Stops it; force brings it down even when others use it.
    bool stop(bool force);
    PppStatus status() const;

private:
    QString m_serviceId;
};

// The network preferences, opened for a client name: interfaces, the
// services of the current set, and their connection objects.
class PppService {
public:
    explicit PppService(const QString& clientName);
    QString clientName() const { return m_clientName; }
    // Reads the configuration anew.
    void refresh();
    QList<NetworkInterface> interfaces() const { return m_interfaces; }
    QList<NetworkService> services() const { return m_services; }
    // Null when no connection object can be made for the service.
    std::shared_ptr<PppConnection> createConnection(const QString& serviceId) const;

private:
    QString m_clientName;
    QList<NetworkInterface> m_interfaces;
    QList<NetworkService> m_services;
};

// The simulated backend: the configuration that the simulated stick or a
// test sets up, and a record of everything the system asked of it.
class SimulatedPpp {
public:
    static SimulatedPpp& instance();

    struct Start {
        QString serviceId;
        QVariantMap options;
        bool linger = false;
    };
    struct Stop {
        QString serviceId;
        bool force = false;
    };

    void reset();
    void setConfiguration(QList<NetworkInterface> interfaces, QList<NetworkService> services);
    // Services for which no connection object can be made.
    void setUnconnectable(const QStringList& serviceIds);
    void setFailStart(bool fail);
    void setFailStop(bool fail);

    QStringList openedFor() const;
    QList<Start> starts() const;
    QList<Stop> stops() const;
    PppStatus status(const QString& serviceId) const;

private:
    friend class PppService;
    friend class PppConnection;

    mutable QMutex m_lock;
    QList<NetworkInterface> m_interfaces;
    QList<NetworkService> m_services;
    QStringList m_unconnectable;
    bool m_failStart = false;
    bool m_failStop = false;
    QStringList m_openedFor;
    QList<Start> m_starts;
    QList<Stop> m_stops;
    QMap<QString, PppStatus> m_status;
};

} // namespace platform
