/*
 * Drives a dial-up connection through the system's PPP services and runs a helper program for the
 * proxy setting. initModem must succeed first: it matches the device name to an interface, the
 * interface to an enabled service, and keeps the connection made for that service. Dialling,
 * hanging up and closing then work on this one connection and return 3 while there is none.
 * setProxy needs only the service name that initModem found, not a live connection.
 */
#include "ModemOperator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

#include "AppConfig.h"
#include "DiagnosticLines.h"
#include "Bundle.h"
#include "PropertyList.h"
#include "CNSLog.h"
#include "HelperProgram.h"

using namespace platform::ppp;

namespace {

constexpr int kMaxServiceNameBytes = 511;

} // namespace

ModemOperator::ModemOperator() : _pref(std::make_unique<platform::PppService>(QString::fromLatin1(kPreferencesClient))) {}

ModemOperator::ModemOperator(const QString& modemDeviceName) : ModemOperator()
{
    _strDeviceName = modemDeviceName;
}

ModemOperator::~ModemOperator() = default;

void ModemOperator::setServicePath()
{
    _servicePath = QDir(platform::Bundle::resourcesPath()).filePath(QStringLiteral("SetNetworkConfig"));
}

void ModemOperator::readProxySettings()
{
    // The user's copy first, else the one in the bundle.
    QString path = QDir(AppConfig::getUserDataPath()).filePath(QStringLiteral("ForTestProxy.plist"));
    if (!QFileInfo::exists(path))
        path = platform::Bundle::pathForResource(QStringLiteral("ForTestProxy"), QStringLiteral("plist"));
    QVariant settings = path.isEmpty() ? QVariant() : platform::PropertyList::readFile(path);
    // An unreadable or absent file gives an invalid value and fails this test as well; address and
    // port then keep what they held.
    if (settings.typeId() != QMetaType::QVariantMap) {
        CNSLOG(CNSLOG_ERROR, "ForTestProxy incorrect!!\n");
        return;
    }
    QVariantMap map = settings.toMap();
    // Kept for the getters only; setProxy takes its address and port from its caller.
    _strIP = map.value(QStringLiteral("Proxy address")).toString();
    _strPort = map.value(QStringLiteral("Proxy port")).toString();
}

int ModemOperator::dialByDialInfo(const BLConnectDialinfo& info)
{
    return dial(info.strDialNumber, info.strAccountName, info.strPassword, info.authType, info.strDNS1,
                info.strDNS2);
}

int ModemOperator::initModem()
{
    CNSLOG(CNSLOG_FOR_TEST, "in initModem");
    // The helper path and the proxy file are read before the device name is checked, so both are
    // available even when the result is 8.
    setServicePath();
    readProxySettings();
    if (_strDeviceName.isEmpty())
        return 8;

    // The lists below are read after the refresh, so a stick plugged in since the last call can be
    // found.
    _pref->refresh();
    _interfaceModem.reset();
    for (const auto& interface : _pref->interfaces()) {
        if (interface.bsdName == _strDeviceName) {
            _interfaceModem = interface;
            break;
        }
    }
    if (!_interfaceModem)
        return 1;

    for (const auto& service : _pref->services()) {
        if (!service.enabled || service.interfaceType != kSCNetworkInterfaceTypePPP ||
            service.underlyingBsdName != _interfaceModem->bsdName)
            continue;
        // A service that gives no connection is passed over and the next match is tried. Service,
        // name and connection are stored together only once a connection exists, so they describe
        // the same service.
        auto connection = _pref->createConnection(service.serviceId);
        if (connection == nullptr)
            continue;
        _serviceModem = service;
        _modemName = service.name;
        _connectionModem = std::move(connection);
        return 0;
    }
    return 2;
}

QVariantMap ModemOperator::DialOptions(const QString& dialNumber, const QString& accountName,
                                       const QString& password, int authType, const QStringList& dnsServers)
{
    QVariantMap ppp;
    ppp[kSCPropNetPPPAuthName] = accountName;
    ppp[kSCPropNetPPPAuthPassword] = password;
    ppp[kSCPropNetPPPCommRemoteAddress] = dialNumber;
    ppp[kSCPropNetPPPDisconnectOnIdle] = qint32(0);
    // The idle timer goes along although idle disconnect is switched off by the 0 above.
    ppp[kSCPropNetPPPDisconnectOnIdleTimer] = qint32(5400);
    // An echo request every 20 seconds and 15 unanswered ones before the peer counts as lost: a
    // dead link is noticed after roughly 20 * 15 = 300 seconds.
    ppp[kSCPropNetPPPLCPEchoInterval] = qint32(20);
    ppp[kSCPropNetPPPLCPEchoFailure] = qint32(15);
    // For other values the key is left out altogether, so the options name no protocol.
    if (authType == 1)
        ppp[kSCPropNetPPPAuthProtocol] = QVariantList{kSCValNetPPPAuthProtocolPAP};
    else if (authType == 2)
        ppp[kSCPropNetPPPAuthProtocol] = QVariantList{kSCValNetPPPAuthProtocolCHAP};

    QVariantMap modem;
    modem[kSCPropNetModemConnectionScript] = QString::fromLatin1(kConnectionScript);

    QVariantMap options;
    options[kSCEntNetPPP] = ppp;
    options[kSCEntNetModem] = modem;
    // The entity is absent rather than empty when no server is given; dial tests for the key
    // before it logs the servers.
    if (!dnsServers.isEmpty()) {
        QVariantMap dns;
        dns[kSCPropNetDNSServerAddresses] = QVariant(dnsServers);
        options[kSCEntNetDNS] = dns;
    }
    return options;
}

// Calls itself for nested values, one level deeper each time, at four spaces a level. For the dial
// options at indent 0, the PPP key stands at 4 spaces, its entries at 8 and its closing brace at 4
// again.
QString ModemOperator::DescribeForLog(const QVariant& value, int indent)
{
    QString pad(indent * 4, QLatin1Char(' '));
    QString inner((indent + 1) * 4, QLatin1Char(' '));
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QString out = QStringLiteral("{\n");
        for (auto it = map.begin(); it != map.end(); ++it) {
            // The password never reaches the log.
            QString text = it.key() == kSCPropNetPPPAuthPassword ? QStringLiteral("\"********\"")
                                                                  : DescribeForLog(it.value(), indent + 1);
            out += inner + it.key() + QStringLiteral(" = ") + text + QStringLiteral(";\n");
        }
        return out + pad + QLatin1Char('}');
    }
    // Tested by conversion and not by type, so that a QStringList such as the DNS servers is
    // listed too. Strings are kept out here and quoted below.
    if (value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString) {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << inner + DescribeForLog(item, indent + 1);
        return QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) + QLatin1Char('\n') + pad + QLatin1Char(')');
    }
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    return value.toString();
}

int ModemOperator::dial(const QString& dialNumber, const QString& accountName, const QString& password,
                        int authType, const QString& dns1, const QString& dns2)
{
    QStringList dnsServers;
    // The order is kept and empty entries are dropped: an empty first and a filled second server
    // give a list of one, two empty ones give no DNS entity.
    for (const QString& dns : {dns1, dns2}) {
        if (!dns.isEmpty())
            dnsServers << dns;
    }
    CNSLOG(CNSLOG_FOR_TEST, "in dialByNumber");
    if (_connectionModem == nullptr)
        return 3;

    QVariantMap options = DialOptions(dialNumber, accountName, password, authType, dnsServers);
    if (options.contains(kSCEntNetDNS))
        CNSLOG(CNSLOG_NORMAL, "DSN \n%s", qPrintable(DescribeForLog(options.value(kSCEntNetDNS))));
    CNSLOG(CNSLOG_NORMAL, "START DIAL!! \n%s", qPrintable(DescribeForLog(options)));

    if (!_connectionModem->start(options, false)) {
        CNSLOG(CNSLOG_NORMAL, "Failed connect");
        return 4;
    }
    return 0;
}

// Keeps the connection object after the stop, so a later dial can use it again without another
// initModem. onApplicationClosed lets it go.
int ModemOperator::disconnectNetwork()
{
    if (g_CNSLog != nullptr)
        g_CNSLog->PrintCurrentFunction(__func__);
    if (_connectionModem == nullptr)
        return 3;
    CNSLOG(CNSLOG_FOR_TEST, "network connect begin Stop");
    if (!_connectionModem->stop(true)) {
        CNSLOG(CNSLOG_ERROR, "ERR_MODEM_FAIL_DISCONNECT");
        return 5;
    }
    return 0;
}

int ModemOperator::onApplicationClosed()
{
    CNSLOG(CNSLOG_FOR_TEST, "in dialByNumber");
    if (_connectionModem == nullptr)
        return 3;
    // Only a link that is fully up is stopped. A failed stop is logged but does not hold up the
    // release, and the result is still 0.
    if (_connectionModem->status() == platform::PppStatus::Connected && !_connectionModem->stop(true))
        CNSLOG(CNSLOG_ERROR, "connection stop faild!!");
    release();
    return 0;
}

// After this, dialling and hanging up return 3 until initModem succeeds again. A caller that took
// the shared pointer from connection() keeps that object alive. The modem name stays, so setProxy
// still works.
void ModemOperator::release()
{
    _connectionModem.reset();
    _serviceModem.reset();
    _interfaceModem.reset();
}

void ModemOperator::setProxy(int mode, const QString& proxyAddress, const QString& proxyPort)
{
    if (_servicePath.isEmpty())
        setServicePath();
    // The name is empty until initModem has found a service, so a call before that ends here.
    if (_servicePath.isEmpty() || _modemName.isEmpty()) {
        NETDECK_DIAGNOSTIC("setProxy:Not set the serviceName or servicePath == nil!");
        return;
    }
    if (mode != 0 && mode != 2)
        return;

    // The service name goes as UTF-8 of at most 511 bytes, cut between characters.
    QString name = _modemName;
    // chop removes one UTF-16 unit, so a character made of a surrogate pair needs the second chop,
    // or half of it would remain. A name of 171 three-byte characters takes 513 bytes; one pass
    // cuts it to 510 and the loop ends.
    while (name.toUtf8().size() > kMaxServiceNameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    // Mode 0 passes four arguments, mode 2 only the mode and the name.
    QStringList arguments{QString::number(mode), name};
    if (mode == 0)
        arguments << proxyAddress << proxyPort;

    // Started directly with an argument list: no shell reads the service
    // name or the proxy address.
    NETDECK_DIAGNOSTIC("%s %s", qPrintable(_servicePath), qPrintable(arguments.join(QLatin1Char(' '))));
    if (!HelperProgram::isRunnable(_servicePath))
        return;
    QProcess process;
    process.start(_servicePath, arguments);
    // Waits without a time limit, so the calling thread stands still until the helper ends. The
    // process object is local, and its destructor would kill a helper that was still running.
    if (process.waitForStarted())
        process.waitForFinished(-1);
}
