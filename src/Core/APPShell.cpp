/*
 * Keeps the application-wide state in static members, which APPShell_Internal writes and the
 * APPShell getters read back. Page switching holds no page logic: it calls a method by name on the
 * registered target, so the target and the selectors have to be set before a switch has any
 * effect. Device information is copied in and out under one mutex, and the device-found flag, the
 * auto-connect flag and the layout tool pointer are atomics. The remaining values have no lock and
 * rely on being used from the main thread.
 */
#include "APPShell.h"

#include <QMetaObject>
#include <QObject>

#include <cstdio>
#include <mutex>

#include "Bundle.h"
#include "DiagnosticLines.h"
#include "R2LTool.h"

APPShell* g_APPShell = nullptr;

std::atomic<bool> APPShell::_gDeviceOK{false};
QObject* APPShell::_mainTarget = nullptr;
QByteArray APPShell::_actionSwitch2Module;
QByteArray APPShell::_actionSwitch2Setting;
QByteArray APPShell::_getCurrentModule;
QByteArray APPShell::_getCurrentSetting;
DeviceInfo APPShell::_gDeviceInfo;
int APPShell::_gSIMState = 0;
int APPShell::_gPinEnable = 0;
QString APPShell::_gStrSPN;
AppConfig* APPShell::_gAppConfig = nullptr;
QWidget* APPShell::_gMainWindow = nullptr;
DeviceWorkRequestInterface* APPShell::g_workRequest = nullptr;
std::atomic<R2LTool*> APPShell::_gR2Ltool{nullptr};

namespace {

// The device information is written on the main thread and read by the
// worker's SMS callbacks too.
std::mutex g_deviceInfoLock;

// Does nothing until both a target and a selector are registered. The direct connection runs the
// method on the calling thread, before this returns.
void performWithIdentifier(QObject* target, const QByteArray& selector, const QString& identifier)
{
    if (target == nullptr || selector.isEmpty())
        return;
    QMetaObject::invokeMethod(target, selector.constData(), Qt::DirectConnection, Q_ARG(QString, identifier));
}

// The connection has to be direct: the method writes its return value into the local result, which
// must be filled before it is returned. With no target or selector, or when the call fails, the
// caller gets a null string.
QString performForText(QObject* target, const QByteArray& selector)
{
    QString result;
    if (target == nullptr || selector.isEmpty())
        return result;
    QMetaObject::invokeMethod(target, selector.constData(), Qt::DirectConnection, Q_RETURN_ARG(QString, result));
    return result;
}

// The found flag and the five texts; strSN is not carried.
void copyCarried(const DeviceInfo& from, DeviceInfo& to)
{
    to.blOK = from.blOK;
    to.strManufacturer = from.strManufacturer;
    to.strModel = from.strModel;
    to.strRevision = from.strRevision;
    to.strSerialNumber = from.strSerialNumber;
    to.strImsi = from.strImsi;
}

} // namespace

// Clearing leaves both strings null, which getVersion and getAppName take as not fetched yet. The
// device-found flag is static, so constructing another instance also resets it for the existing
// one.
APPShell::APPShell()
{
    _strVersion.clear();
    _strAppName.clear();
    _bAutoConnect = false;
    _gDeviceOK = false;
}

QWidget* APPShell::getMainWindow() const { return _gMainWindow; }
DeviceWorkRequestInterface* APPShell::getWorkRequester() const { return g_workRequest; }
AppConfig* APPShell::getAppConfig() const { return _gAppConfig; }
int APPShell::getPinEnable() const { return _gPinEnable; }
bool APPShell::getIfDeviceFoundOK() const { return _gDeviceOK.load(); }
int APPShell::getSIMState() const { return _gSIMState; }
QString APPShell::getSPN() const { return _gStrSPN; }

// Copies under the lock, so a reader on another thread gets all carried fields from the same
// update, not a mix of two devices.
void APPShell::getDeviceInfo(DeviceInfo& info) const
{
    std::lock_guard<std::mutex> lock(g_deviceInfoLock);
    copyCarried(_gDeviceInfo, info);
}

void APPShell::switch2Modual(const QString& module)
{
    performWithIdentifier(_mainTarget, _actionSwitch2Module, module);
}

void APPShell::switch2Setting(const QString& setting)
{
    NETDECK_DIAGNOSTIC("switch2Setting comming....");
    performWithIdentifier(_mainTarget, _actionSwitch2Setting, setting);
}

QString APPShell::getCurrentModule()
{
    NETDECK_DIAGNOSTIC("getCurrentModule comming....");
    return performForText(_mainTarget, _getCurrentModule);
}

QString APPShell::getCurrentSettingItem()
{
    NETDECK_DIAGNOSTIC("getCurrentModule comming....");
    return performForText(_mainTarget, _getCurrentSetting);
}

bool APPShell::isR2LLanguage() const
{
    // Loaded once, so the null check and the call use the same pointer even if the tool is
    // replaced in between. Without a tool the layout counts as left-to-right.
    R2LTool* tool = _gR2Ltool.load();
    return tool != nullptr && tool->isRTLlanguage();
}

// Fetched on first use and cached in the member. The test is for null, not empty, so an empty but
// non-null version is kept and not fetched again.
QString APPShell::getVersion()
{
    if (_strVersion.isNull())
        _strVersion = platform::Bundle::version();
    return _strVersion;
}

QString APPShell::getAppName()
{
    if (_strAppName.isNull())
        _strAppName = platform::Bundle::name();
    return _strAppName;
}

void APPShell::setAutoConnect(bool on) { _bAutoConnect = on; }
bool APPShell::getAutoConnectFlag() const { return _bAutoConnect.load(); }

// ---- APPShell_Internal ----

void APPShell_Internal::setR2LTool(R2LTool* tool) { _gR2Ltool = tool; }
// This and the other pointer setters store the raw pointer without taking ownership, so the object
// has to outlive its use through the facade.
void APPShell_Internal::setMainWindow(QWidget* window) { _gMainWindow = window; }
void APPShell_Internal::setWorkResponser(DeviceWorkRequestInterface* worker) { g_workRequest = worker; }
void APPShell_Internal::setAppConfig(AppConfig* config) { _gAppConfig = config; }

void APPShell_Internal::setDeviceInfo(const DeviceInfo& info)
{
    std::lock_guard<std::mutex> lock(g_deviceInfoLock);
    copyCarried(info, _gDeviceInfo);
}

void APPShell_Internal::setSimState(int state) { _gSIMState = state; }
void APPShell_Internal::setPinEnable(int enable) { _gPinEnable = enable; }
void APPShell_Internal::setSPN(const QString& spn) { _gStrSPN = spn; }
void APPShell_Internal::setMainTarget(QObject* target) { _mainTarget = target; }
// The selector setters copy the characters into a QByteArray, so the caller's buffer need not stay
// alive.
void APPShell_Internal::setSwith2ModuleSelector(const char* selector) { _actionSwitch2Module = selector; }
void APPShell_Internal::setSwith2SettingSelector(const char* selector) { _actionSwitch2Setting = selector; }
void APPShell_Internal::setCurrentModuleSelector(const char* selector) { _getCurrentModule = selector; }
void APPShell_Internal::setCurrentSettingSelector(const char* selector) { _getCurrentSetting = selector; }
void APPShell_Internal::setDeviceFoundOK(bool found) { _gDeviceOK = found; }

// The device-found flag, the auto-connect flag, the registered pointers and the selectors keep
// their values; whoever needs the flag lowered calls setDeviceFoundOK.
void APPShell_Internal::reset()
{
    _gPinEnable = 0;
    _gSIMState = 0;
    {
        // Copying from a default DeviceInfo sets blOK to false and empties the carried texts. The
        // inner block releases the lock as soon as that is done.
        std::lock_guard<std::mutex> lock(g_deviceInfoLock);
        copyCarried(DeviceInfo(), _gDeviceInfo);
    }
    _gStrSPN.clear();
}
