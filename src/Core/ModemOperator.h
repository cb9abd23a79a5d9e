#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "BLConnectDialinfo.h"
#include "PppService.h"

// Dials a PPP connection through the stick's modem interface with the
// platform's network configuration: finds the enabled PPP service bound to
// the modem's interface, starts it with the profile's number, account,
// password, authentication and DNS servers, stops it, and can set a proxy
// through the helper program "SetNetworkConfig" of the resources.
class ModemOperator {
public:
    // The preferences client name of the dial-up road.
    static constexpr const char* kPreferencesClient = "REZURUZiradOro";
    // The modem script named in the dial options.
    static constexpr const char* kConnectionScript = "ZKW_Netdeck";

    ModemOperator();
    explicit ModemOperator(const QString& modemDeviceName);
    ~ModemOperator();
    ModemOperator(const ModemOperator&) = delete;
    ModemOperator& operator=(const ModemOperator&) = delete;

    // 0 found, 1 no interface for the device name, 2 no enabled PPP service
    // on it, 8 no device name.
    int initModem();
    // 0 started, 3 not initialised, 4 the start failed.
    int dialByDialInfo(const BLConnectDialinfo& info);
    // 0 stopped, 3 not initialised, 5 the stop failed.
    int disconnectNetwork();
    // 0, or 3 when not initialised.
    int onApplicationClosed();

    std::shared_ptr<platform::PppConnection> connection() const { return _connectionModem; }
    bool isConnected() const { return _connectionModem != nullptr; }
    QString modemDeviceName() const { return _strDeviceName; }

    // Mode 0 sets the proxy address and port on the PPP service, mode 2
    // clears it; other modes do nothing.
    void setProxy(int mode, const QString& proxyAddress, const QString& proxyPort);

    // The dial options of a profile: the PPP, modem and (when a server is
    // given) DNS entities. Authentication 1 is PAP, 2 CHAP, others none.
    static QVariantMap DialOptions(const QString& dialNumber, const QString& accountName,
                                   const QString& password, int authType, const QStringList& dnsServers);
    // The options as text for the log, the password written as asterisks.
    static QString DescribeForLog(const QVariant& value, int indent = 0);

    QString servicePath() const { return _servicePath; }
    QString modemName() const { return _modemName; }
    QString proxyAddress() const { return _strIP; }
    QString proxyPort() const { return _strPort; }

private:
    int dial(const QString& dialNumber, const QString& accountName, const QString& password, int authType,
             const QString& dns1, const QString& dns2);
    void setServicePath();
    void readProxySettings();
    void release();

    std::unique_ptr<platform::PppService> _pref;
    std::optional<platform::NetworkInterface> _interfaceModem;
    std::optional<platform::NetworkService> _serviceModem;
    std::shared_ptr<platform::PppConnection> _connectionModem;
    QString _strDeviceName;
    QString _servicePath;
    QString _strIP;   // "Proxy address" of "ForTestProxy.plist"
    QString _strPort; // "Proxy port" of "ForTestProxy.plist"
    QString _modemName;
};
