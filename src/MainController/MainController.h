#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "ModuleProtocol.h"

class CommunicationController;
class GUIThreadAgent;
class ImageTabItemAgent;
class ImageTabViewBar;
class MainContentView;
class PluginManager;
class QLabel;
class QTabWidget;
class QTimer;
class QWidget;
class SettingItemAgent;
class SettingsController;
class WorkNotification;
namespace platform {
struct Notification;
}

// The application delegate and the controller of the one main window: it
// builds the window and the modules, brings a found stick up module by
// module, follows removal, sleep and wake and the SIM state, resets every
// module when the stick goes, and asks before quitting.
class MainController : public QObject {
    Q_OBJECT
public:
    // How the shell gets its modules. A maker that is missing or gives none
    // leaves that module's place empty.
    struct ModuleMakers {
        std::function<ModuleProtocol*()> connector;
        std::function<ModuleProtocol*()> account;
        std::function<ModuleProtocol*()> pin;
        std::function<ModuleProtocol*()> onlineUpdate;
        std::function<ModuleProtocol*()> network;
        std::function<ModuleProtocol*()> statistics;
        std::function<ModuleProtocol*()> sms;
        std::function<ModuleProtocol*()> phoneBook;
    };
    // The application's own modules.
    static ModuleMakers defaultModuleMakers();

    // Device status values.
    enum { kDeviceReset = 0, kDeviceInitialising = 1, kDeviceReady = 2, kDeviceNone = 3 };
    // Main tab identifiers the shell itself gives.
    static constexpr const char* kConnectorIdentifier = "Connection_Dial";
    static constexpr const char* kHelpIdentifier = "HELP";

    explicit MainController(ModuleMakers makers = defaultModuleMakers(), QObject* parent = nullptr);
    ~MainController() override;

    // The whole start-up of the window and the worker.
    void awakeFromNib();
    QWidget* window() const;

    // Application delegate.
    void applicationDidFinishLaunching();
    // Asks the user; true when the application may end now.
    bool applicationShouldTerminate();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    // Switching, reached through the facade.
    Q_INVOKABLE void switch2Module(const QString& identifier);
    Q_INVOKABLE void switch2Setting(const QString& title);
    Q_INVOKABLE QString getCurrentModule();
    Q_INVOKABLE QString getCurrentSetting();

    void initModule();
    void getDeviceInfo();
    void startResetTimer(int seconds);
    void reset();
    // The status line from the device and SIM states; text is shown when they allow.
    void updateStatusInfo(const QString& text);

    // The worker is ready: its answers reach the shell through this sender.
    void CallBackServerSetupCompleteNotification(WorkNotification* workNotification);

    // Timers run this many times their nominal length (tests shorten them).
    void setTimerScale(double scale) { m_timerScale = scale; }

    // State, for the status line and for tests.
    int deviceStatus() const { return _deviceStatus; }
    int simStatus() const { return _simStatus; }
    bool resetSinceLastInit() const { return _blReset; }
    bool isSleeping() const { return _isSleepStatus; }
    bool isRetryPending() const;
    bool isWaitingForDevice() const { return _timerWaitDevice != nullptr; }
    QString keptImsi() const { return _strIMSI; }
    QString statusText() const;
    QLabel* statusLabel() const { return _labelStatus; }
    ImageTabViewBar* tabBar() const { return _tabBar; }
    QTabWidget* clientTabView() const { return _clientTabView; }
    SettingsController* settingsController() const { return _settingsController; }
    CommunicationController* communicationController() const { return _communicationController; }
    PluginManager* pluginManager() const { return _pluginManager.get(); }
    GUIThreadAgent* threadAgent() const { return _guiThreadAgent.get(); }

public slots:
    // The tab bar's tab-changed callback.
    void callbackModuleChanged(const QString& identifier);
    // The Help tab: opens the help document with the desktop's viewer.
    void actionHelp();
    void actionReset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initAppGUI();
    void loadModule();
    void initNotification();
    void addModuleTab(ModuleProtocol* module);
    void addSettingsPage(SettingItemAgent* agent);

    void initWorkThreadFinished(const platform::Notification& note);
    void handleGetEquipmentInfo(const platform::Notification& note);
    void handleDeviceFindOK(const platform::Notification& note);
    void handleWillSleep(const platform::Notification& note);
    void handleWillAWAKE(const platform::Notification& note);
    void handleUsbUnplugged(const platform::Notification& note);
    void handlePinStatusUpdateNotification(const platform::Notification& note);
    void handleNetworkUpdateNotification(const platform::Notification& note);
    // The status line shows the network's name from an update.
    void showNetworkName(const QVariantMap& update);
    void send(const char* message);
    int scaled(double seconds) const;

    ModuleMakers m_makers;
    std::unique_ptr<GUIThreadAgent> _guiThreadAgent;
    WorkNotification* _workNotification = nullptr; // the agent's, kept for the process
    std::unique_ptr<PluginManager> _pluginManager;

    std::unique_ptr<ModuleProtocol> _connectorController;
    std::unique_ptr<ModuleProtocol> _statisticsController;
    std::unique_ptr<ModuleProtocol> _onlineUpdateController;
    std::unique_ptr<ModuleProtocol> _accountController;
    std::unique_ptr<ModuleProtocol> _pinController;
    std::unique_ptr<ModuleProtocol> _networkController;
    SettingsController* _settingsController = nullptr;
    CommunicationController* _communicationController = nullptr;

    // The window.
    QPointer<QWidget> _window; // a MainContentView
    ImageTabViewBar* _tabBar = nullptr;
    QTabWidget* _clientTabView = nullptr;
    QLabel* _labelStatus = nullptr;
    ImageTabItemAgent* _helpTabAgent = nullptr;
    QWidget* _viewDiagnostics = nullptr;
    QWidget* _viewSystem = nullptr;
    SettingItemAgent* _diagnosticsItem = nullptr;
    SettingItemAgent* _systemItem = nullptr;

    int _deviceStatus = kDeviceReset;
    int _simStatus = 0;
    QTimer* _timerWaitDevice = nullptr;
    // The one re-initialisation timer: a reset stops it, a new retry restarts it.
    QTimer* _timerReset = nullptr;
    // Asks an incomplete equipment answer again, not at once.
    QTimer* m_timerEquipmentRetry = nullptr;
    bool _blReset = false;
    bool _blInitOperator = true;
    bool _blFristNetworkInfo = true;
    bool _isDeviceUnPlugged = false;
    bool _isSleepStatus = false;
    bool _bSimLockFlag = false;
    QString _strIMSI;
    int _numBearer = -1;
    double m_timerScale = 1.0;
};
