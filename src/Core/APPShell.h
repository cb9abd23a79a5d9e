#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <atomic>

class AppConfig;
class R2LTool;
class QObject;
class QWidget;
class DeviceWorkRequestInterface;

// The stick's identity as the shell accepted it. strSN is not carried.
struct DeviceInfo {
    bool blOK = false;
    QString strManufacturer;
    QString strModel;
    QString strRevision;
    QString strSerialNumber;
    QString strImsi;
    QString strSN;
};

// The application-wide facade, reached through g_APPShell. Its process-wide
// values are set through APPShell_Internal. Main thread, except the device-found
// flag (worker and hot-plug threads), isR2LLanguage (also the worker) and the
// auto-connect flag.
//
// Page switching: the target is the main window's controller; the selectors are
// names of its invokable methods: switch-to-module and switch-to-setting take a
// QString identifier, current-module and current-setting return a QString.
//
// Message sheets are window-modal and return at once. When one ends, the
// delegate's end method and then its dismiss method are invoked by name with
// (QWidget* sheet, int returnCode, QVariant context); returnCode is 1 for the
// default button and 0 for the alternate one.
class APPShell {
public:
    APPShell();
    virtual ~APPShell() = default;
    APPShell(const APPShell&) = delete;
    APPShell& operator=(const APPShell&) = delete;

    QWidget* getMainWindow() const;
    DeviceWorkRequestInterface* getWorkRequester() const;
    AppConfig* getAppConfig() const;
    int getPinEnable() const;
    bool getIfDeviceFoundOK() const;
    int getSIMState() const;
    QString getSPN() const;
    // Fills the found flag and the five texts; the caller's strSN stays as it was.
    void getDeviceInfo(DeviceInfo& info) const;

    void switch2Modual(const QString& module);
    void switch2Setting(const QString& setting);
    QString getCurrentModule();
    QString getCurrentSettingItem();

    bool isR2LLanguage() const;

    QString getVersion();
    QString getAppName();

    void setAutoConnect(bool on);
    bool getAutoConnectFlag() const;

    // Widget side (built into core_gui).
    void R2LWindow(QWidget* window);
    void R2LWiew(QWidget* view);
    // The innermost sheet on the window, or the window itself.
    QWidget* getAttachedSheet(QWidget* window);
    QWidget* getModalWindow();
    void messageInformationalAlert(const QString& message, const QString& DefaultButton,
                                   const QString& AlternateButton, const char* EndAction,
                                   const char* CancelAction, const QVariant& Context, QWidget* ModalWin,
                                   QObject* ModalDelegate);
    void messageOK(const QString& message, QWidget* ModalWin);
    void messageOKWithSelector(const QString& message, QWidget* ModalWin, const char* EndAction,
                               const QVariant& Context, QObject* ModalDelegate);
    void messageOKCancelWithSelector(const QString& message, QWidget* ModalWin, const char* EndAction,
                                     const QVariant& Context, QObject* ModalDelegate);
    void MessageOKSheetDidEnd(QWidget* window);

protected:
    static std::atomic<bool> _gDeviceOK;
    static QObject* _mainTarget;
    static QByteArray _actionSwitch2Module;
    static QByteArray _actionSwitch2Setting;
    static QByteArray _getCurrentModule;
    static QByteArray _getCurrentSetting;
    static DeviceInfo _gDeviceInfo;
    static int _gSIMState;
    static int _gPinEnable;
    static QString _gStrSPN;
    static AppConfig* _gAppConfig;
    static QWidget* _gMainWindow;
    static DeviceWorkRequestInterface* g_workRequest;
    static std::atomic<R2LTool*> _gR2Ltool;

private:
    QString _strVersion;
    QString _strAppName;
    bool _isNeedToClose = false;
    std::atomic<bool> _bAutoConnect{false};
};

// Setters of the facade's process-wide values, for the shell, the bridge and the worker.
class APPShell_Internal : public APPShell {
public:
    static void setR2LTool(R2LTool* tool);
    static void setMainWindow(QWidget* window);
    static void setWorkResponser(DeviceWorkRequestInterface* worker);
    static void setAppConfig(AppConfig* config);
    static void setDeviceInfo(const DeviceInfo& info);
    static void setSimState(int state);
    static void setPinEnable(int enable);
    static void setSPN(const QString& spn);
    static void setMainTarget(QObject* target);
    static void setSwith2ModuleSelector(const char* selector);
    static void setSwith2SettingSelector(const char* selector);
    static void setCurrentModuleSelector(const char* selector);
    static void setCurrentSettingSelector(const char* selector);
    static void setDeviceFoundOK(bool found);
    // Clears the per-device values: PIN state, SIM state, device information, SPN.
    static void reset();
};

// The one facade; made by the thread agent, kept for the process.
extern APPShell* g_APPShell;
