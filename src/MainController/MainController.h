#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "ModuleProtocol.h"

#include <QImage>

#include "StatusRules.h"

class CNSCheckBoxButton;
class CNSFourImageButton;
class CommunicationController;
class QPlainTextEdit;
class ShellSound;
class StatusBarView;
class GUIThreadAgent;
class ImageTabItemAgent;
class ImageTabViewBar;
class MainContentView;
class PluginManager;
class QLabel;
class QMenuBar;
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

    // --- the display: status bar, indicators, sounds, System and Diagnostics pages ---
    void updateSignalBar(int level);
    void updateNetworkBearerInfo(int bearer);
    void updateNetworkRoamInfo(int roamState);
    void setSMSStatusIndicator(int index);
    void showIconForSMS(int index);
    int getSMSStatusCount() const { return _nSMSUnreadCount; }
    void startSmsStatusTimer();
    void timerActionShowSMSIndicator();
    // The System page's stored switches read again (when the worker is ready).
    void initUserData();
    Q_INVOKABLE void SystemSettingSelected();
    bool resoreSystemSettingUIState();
    void updateApplyBtnState();
    Q_INVOKABLE void actionSystemCheckClick();
    Q_INVOKABLE void actionSystemSettingOK();
    Q_INVOKABLE void actionSystemSettingCancel();
    Q_INVOKABLE void actionDiagRefresh();
    Q_INVOKABLE void actionIncomingSMSBtn();

    StatusBarView* statusBar() const { return _statusBar; }
    QLabel* bearerLabel() const { return _labelBearer; }
    QLabel* signalView() const { return _imageViewSignal; }
    QLabel* connectionView() const { return _imageNetConnect; }
    QLabel* smsIndicatorView() const { return _imageViewMsg; }
    QLabel* roamingView() const { return _imageRoam; }
    int signalLevelShown() const { return _nSignalShown; }
    int smsPictureShown() const { return _nSMSPictureShown; }
    bool isSmsCycling() const { return _timerSMSStatus != nullptr; }
    const StatusRules::SmsIndicatorCycle& smsCycle() const { return _smsCycle; }
    ShellSound* connectedSound() const { return _sndConnected; }
    ShellSound* disconnectedSound() const { return _sndDisconnected; }
    ShellSound* smsIncomingSound() const { return _sndSMSIncoming; }
    CNSCheckBoxButton* connectedSoundBox() const { return _chkConnectedSoundEnable; }
    CNSCheckBoxButton* disconnectedSoundBox() const { return _chkDisconnectedSoundEnable; }
    CNSFourImageButton* systemApplyButton() const { return _btnSystemSettingApply; }
    CNSFourImageButton* systemCancelButton() const { return _btnSystemSettingCancel; }
    CNSFourImageButton* diagRefreshButton() const { return _btnDiagRefresh; }
    QString diagnosticsText() const { return _strDiagInfo; }
    QPlainTextEdit* diagnosticsView() const { return _lblDiag; }
    QWidget* systemPage() const { return _viewSystem; }
    QWidget* diagnosticsPage() const { return _viewDiagnostics; }
    // The process-wide roaming counter (every second "no service" report blanks the line).
    static StatusRules::RoamingCounter& roamingCounter();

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
    // The modem lacks a command Netdeck needs: the user is told which.
    void handleModemCommandUnsupported(const platform::Notification& note);
    void handleWillSleep(const platform::Notification& note);
    void handleWillAWAKE(const platform::Notification& note);
    void handleUsbUnplugged(const platform::Notification& note);
    void handlePinStatusUpdateNotification(const platform::Notification& note);
    void handleNetworkUpdateNotification(const platform::Notification& note);
    // The credential store failed: the user learns once that passwords last only this session.
    void handlePasswordsInMemory(const platform::Notification& note);
    // The status line shows the network's name from an update.
    void send(const char* message);
    int scaled(double seconds) const;

    void initStatusBar();
    void initSystemPage();
    void initDiagnosticsPage();
    void initMenus();
    void resetStatusDisplay();
    void handleConnectStateChange(const platform::Notification& note);
    void handleNewSMSCountChanged(const platform::Notification& note);
    void handleSMSFull(const platform::Notification& note);
    void handleSMSUnFull(const platform::Notification& note);
    void handleNotifySmsIncoming(const platform::Notification& note);
    void handleNotifyGetDiagInfo(const platform::Notification& note);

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
    // The window's own menu bar, shown where the desktop has no global one.
    QMenuBar* m_menuBar = nullptr;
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
    bool m_passwordsInMemoryShown = false;
    QString _strIMSI;
    int _numBearer = -1;
    double m_timerScale = 1.0;

    // The display.
    StatusBarView* _statusBar = nullptr;
    QLabel* _labelBearer = nullptr;
    QLabel* _imageViewSignal = nullptr;
    QLabel* _imageNetConnect = nullptr;
    QLabel* _imageViewMsg = nullptr;
    QLabel* _imageRoam = nullptr;
    QImage _imgSignal[6];
    QImage _imgSIMMsgFull, _imgMEMsgFull, _imgMsgIncomming, _imgNetConnect, _imgRoam;
    ShellSound* _sndConnected = nullptr;
    ShellSound* _sndDisconnected = nullptr;
    ShellSound* _sndSMSIncoming = nullptr;
    StatusRules::SmsIndicatorCycle _smsCycle;
    int _nSMSUnreadCount = 0;
    QTimer* _timerSMSStatus = nullptr;
    int _nSignalShown = 0;
    int _nSMSPictureShown = -1;
    // System page.
    bool _blConnectedSoundEnable = true;
    bool _blDisconnectedSoundEnable = true;
    CNSCheckBoxButton* _chkConnectedSoundEnable = nullptr;
    CNSCheckBoxButton* _chkDisconnectedSoundEnable = nullptr;
    CNSFourImageButton* _btnSystemSettingApply = nullptr;
    CNSFourImageButton* _btnSystemSettingCancel = nullptr;
    QWidget* _frameViewSoudSetting = nullptr;
    // Diagnostics page.
    QPlainTextEdit* _lblDiag = nullptr;
    QString _strDiagInfo;
    CNSFourImageButton* _btnDiagRefresh = nullptr;
};
