/*
 * Runs the application shell: it builds the main window, tabs and settings pages, and turns the
 * worker's answers into module starts and status text. Control is a chain: the worker's setup
 * callback sends the initialisation, success leads to the PIN check, a ready PIN to the equipment
 * query, and complete equipment data to the network and connector modules. Timers repeat a failed
 * initialisation or equipment query. Unplugging, sleep or a missing SIM goes through reset(),
 * which puts shared flags and modules back so that the chain can run again.
 */
#include "MainController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QMenuBar>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "APPShell.h"
#include "AppConfig.h"
#include "BLEquipmentInfo.h"
#include "Bundle.h"
#include "CNSLog.h"
#include "CNSFourImageButton.h"
#include "CNSTabViewItems.h"
#include "CommonFunction.h"
#include "CommunicationController.h"
#include "GUIThreadAgent.h"
#include "ImageTabItemAgent.h"
#include "ImageTabViewBar.h"
#include "MainContentView.h"
#include "ModuleNotifications.h"
#include "NotificationCenter.h"
#include "PluginManager.h"
#include "SettingItemAgent.h"
#include "SettingsController.h"
#include "StoreNotice.h"
#include "TabViewFrame.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// Notifications between the modules and the shell.
constexpr const char kSelModeKey[] = "SELMODE";
constexpr const char kSpnNameKey[] = "SPNNAME";
constexpr int kConnectStateDisconnected = 3;

// The window's layout: the tab bar on top, the pages below it, the status strip at the bottom.
constexpr int kWindowWidth = 680;
constexpr int kWindowHeight = 480;
// The tab bar's 64 points end at this height, which leaves 480 - 400 - 64 = 16 points above it.
constexpr int kHeaderHeight = 80;   // the tabs stand on the page area's top edge
constexpr int kTabBarHeight = 64;
// A settings page's area beside the settings list.
constexpr int kSettingsPageWidth = 456;
constexpr int kSettingsPageHeight = 332;

// Seconds of the shell's timers.
constexpr double kWaitDeviceSeconds = 30.0;
// Wait before a failed initialisation is sent again; after a reset() the longer value below
// applies until one succeeds.
constexpr int kRetrySeconds = 2;
constexpr int kRetryAfterResetSeconds = 5;
constexpr int kUnpluggedRetrySeconds = 5;
constexpr int kWakeRetrySeconds = 1;
constexpr double kEquipmentRetrySeconds = 1.0;

} // namespace

// Makes just the window and the two retry timers; tabs, modules and the worker follow in
// awakeFromNib.
MainController::MainController(ModuleMakers makers, QObject* parent) : QObject(parent), m_makers(std::move(makers))
{
    // The window is made in code where an interface file would be loaded.
    auto* content = new MainContentView();
    content->setImage(QStringLiteral("Main_BK"));
    _window = content;
    _window->setFixedSize(kWindowWidth, kWindowHeight);
    // The filter is how eventFilter sees the window's Close event and can ask before quitting.
    _window->installEventFilter(this);

    // Made here, before anything can call reset() or isRetryPending(), which use the timer without
    // a null check.
    _timerReset = new QTimer(this);
    _timerReset->setSingleShot(true);
    connect(_timerReset, &QTimer::timeout, this, &MainController::actionReset);
    // Single-shot, so starting it again while it runs restarts the wait rather than queuing a
    // second query.
    m_timerEquipmentRetry = new QTimer(this);
    m_timerEquipmentRetry->setSingleShot(true);
    connect(m_timerEquipmentRetry, &QTimer::timeout, this, &MainController::getDeviceInfo);
}

MainController::~MainController()
{
    // First of all, so that no notification posted during the teardown reaches a handler that uses
    // a module already gone.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The worker goes first: its answers must find nothing half torn down.
    _guiThreadAgent.reset();
    if (g_APPShell != nullptr) {
        // The shell keeps this object as the target of its switch calls; it has to forget it
        // before the tab bar and the settings are deleted.
        APPShell_Internal::setMainTarget(nullptr);
        APPShell_Internal::setMainWindow(nullptr);
    }
    // The modules take their pages with them, then the window goes.
    _connectorController.reset();
    _accountController.reset();
    _pinController.reset();
    _onlineUpdateController.reset();
    _networkController.reset();
    _statisticsController.reset();
    // Both are also children of this object, but QObject would delete them after this body, when
    // the window has already gone.
    delete _communicationController;
    delete _settingsController;
    if (_window != nullptr)
        _window->removeEventFilter(this);
    delete _window.data();
}

QWidget* MainController::window() const
{
    return _window;
}

int MainController::scaled(double seconds) const
{
    // Fractions of a millisecond are cut off. With a scale of 1 two seconds give 2000; with 0.01
    // they give 20.
    return static_cast<int>(seconds * 1000.0 * m_timerScale);
}

namespace {

// A message on the main window once it is up: a box opened before the window
// shows would end up behind it.
void showOnceVisible(QObject* owner, QPointer<QWidget> window, const QString& text)
{
    // Tied to owner, so the pending call is dropped if the owner is destroyed. A visible window
    // gets the message on the next turn of the event loop; otherwise the check repeats after 100
    // ms until the window shows or is gone.
    QTimer::singleShot(window != nullptr && window->isVisible() ? 0 : 100, owner, [owner, window, text] {
        if (window == nullptr || text.isEmpty())
            return;
        if (!window->isVisible())
            showOnceVisible(owner, window, text);
        else if (g_APPShell != nullptr)
            g_APPShell->messageOK(text, window);
    });
}

} // namespace

// The order matters: the observers are in place before the modules are made, and the window's
// parts exist before loadModule fills them. The function also starts the 30-second wait for a
// device.
void MainController::awakeFromNib()
{
    _deviceStatus = kDeviceInitialising;
    updateStatusInfo(QString());
    _timerWaitDevice = new QTimer(this);
    _timerWaitDevice->setSingleShot(true);
    // Runs if no device is reported in time; handleDeviceFindOK stops and removes the timer when
    // one is.
    connect(_timerWaitDevice, &QTimer::timeout, this, [this] {
        _deviceStatus = kDeviceNone;
        updateStatusInfo(QString());
    });
    _timerWaitDevice->start(scaled(kWaitDeviceSeconds));

    // Before the configuration store exists, so its one answer is never missed.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(AppConfig::kPasswordsInMemoryNotification),
        [this](const platform::Notification& note) { handlePasswordsInMemory(note); });
    // Before the stores open: what they say about their files reaches the user.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(StoreNotice::kStoreNotice), [this](const platform::Notification& note) {
            showOnceVisible(this, _window, note.userInfo.value(QString::fromLatin1(StoreNotice::kTextKey)).toString());
        });

    _guiThreadAgent = std::make_unique<GUIThreadAgent>(_window.data(), this);
    // This callback delivers the WorkNotification that send() needs, and with it begins the
    // exchange with the worker.
    _guiThreadAgent->setServerSetupCompleteTargetCallBack(
        [this](WorkNotification* notification) { CallBackServerSetupCompleteNotification(notification); });

    initAppGUI();
    loadModule();
    _numBearer = -1;
    _bSimLockFlag = false;
}

void MainController::handlePasswordsInMemory(const platform::Notification& note)
{
    // One box is enough for the life of this object, however often the notification comes.
    if (m_passwordsInMemoryShown || _window == nullptr)
        return;
    m_passwordsInMemoryShown = true;
    // On the window, without holding anything up: the application goes on.
    auto* box = new QMessageBox(QMessageBox::Information, g_APPShell != nullptr ? g_APPShell->getAppName() : QString(),
                                qtTrId("IDS_PASSWORDS_KEPT_IN_MEMORY").arg(note.userInfo.value(QStringLiteral("REASON")).toString()),
                                QMessageBox::Ok, _window);
    box->setObjectName(QStringLiteral("PasswordsInMemory"));
    box->setTextFormat(Qt::PlainText);
    // show() returns at once and nobody keeps the pointer, so the box deletes itself when it is
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void MainController::initAppGUI()
{
    // Both flags mark work to be done once, on a network update after the start or after a
    // reset().
    _blFristNetworkInfo = true;
    _blInitOperator = true;
    _window->setWindowTitle(g_APPShell != nullptr ? g_APPShell->getAppName() : QString());

    _clientTabView = new QTabWidget(_window);
    // The tab widget serves as a stack of pages; choosing among them is left to the
    // ImageTabViewBar made in loadModule.
    CNSTabViewMakeTabless(_clientTabView);
    const QSizeF page = TabViewFrame::sizeForFrameByAreatype(1);
    // Centred across the window: a page 640 wide would start at x 20.
    _clientTabView->setGeometry((kWindowWidth - int(page.width())) / 2, kHeaderHeight + 10, int(page.width()),
                                int(page.height()));

    initStatusBar();
}

void MainController::addModuleTab(ModuleProtocol* module)
{
    // A module may be absent or have no tab of its own; neither case adds anything.
    if (module != nullptr && module->imageTabItemAgent() != nullptr)
        _tabBar->addTabByAgent(module->imageTabItemAgent());
}

void MainController::addSettingsPage(SettingItemAgent* agent)
{
    if (agent != nullptr)
        _settingsController->addSettingsItem(agent);
}

// Makes the modules, then the tabs and settings pages out of their agents, and finally opens the
// shell's switch calls and loads the plugins, which may rely on all of that.
void MainController::loadModule()
{
    auto make = [](const std::function<ModuleProtocol*()>& maker) {
        // An empty maker gives a null module, so the six modules made this way are tested before
        // use; the communication and settings controllers are made unconditionally.
        return std::unique_ptr<ModuleProtocol>(maker ? maker() : nullptr);
    };
    _connectorController = make(m_makers.connector);
    _accountController = make(m_makers.account);
    _pinController = make(m_makers.pin);
    _onlineUpdateController = make(m_makers.onlineUpdate);
    _networkController = make(m_makers.network);
    _statisticsController = make(m_makers.statistics);
    _communicationController = new CommunicationController(m_makers.sms, m_makers.phoneBook);
    _communicationController->setParent(this);
    _settingsController = new SettingsController();
    _settingsController->setParent(this);

    // The frame counts y from the window's bottom: 480 - 80 = 400, so the bar covers 16 to 80 from
    // the top and its lower edge meets the header height.
    _tabBar = new ImageTabViewBar(QRectF(0, kWindowHeight - kHeaderHeight, kWindowWidth, kTabBarHeight), _window);
    _tabBar->setMainContainer(_clientTabView);
    _tabBar->setLeftMargin(5);
    _tabBar->setTabInterval(0);
    // A newer child widget stacks above older ones, so the tab bar would cover the menu bar where
    // they overlap.
    if (m_menuBar != nullptr)
        m_menuBar->raise();

    // Help has no page, hence the null view; it names the actionHelp method of this object
    // instead.
    _helpTabAgent = new ImageTabItemAgent(nullptr, CommonFunction::imageNamed(QStringLiteral("Main_BTN_Help")),
                                          QString::fromLatin1(kHelpIdentifier), qtTrId("IDS_HELP"), this,
                                          "actionHelp");
    _helpTabAgent->setParent(this);

    addModuleTab(_connectorController.get());
    addModuleTab(_accountController.get());
    addModuleTab(_communicationController);
    addModuleTab(_statisticsController.get());
    addModuleTab(_settingsController);
    _tabBar->addTabByAgent(_helpTabAgent);
    // The first tab; the tab-changed callback comes later, so this posts nothing.
    const QString first = _connectorController != nullptr && _connectorController->imageTabItemAgent() != nullptr
                              ? _connectorController->imageTabItemAgent()->identifierString()
                              : (_accountController != nullptr && _accountController->imageTabItemAgent() != nullptr
                                     ? _accountController->imageTabItemAgent()->identifierString()
                                     : _communicationController->imageTabItemAgent()->identifierString());
    // The connector's tab if there is one, else the account's, else the communication tab, whose
    // controller exists in any case.
    _tabBar->selectTab(first);

    // The shell's own two settings pages; what they show is the status display's work.
    _viewDiagnostics = new QWidget();
    _viewDiagnostics->setObjectName(QStringLiteral("Diagnostics"));
    _viewDiagnostics->resize(kSettingsPageWidth, kSettingsPageHeight);
    initDiagnosticsPage();
    _diagnosticsItem = new SettingItemAgent(_viewDiagnostics, QStringLiteral("Diagnostics"), qtTrId("IDS_DIAGNOSTICS"));
    _diagnosticsItem->setParent(this);
    _viewSystem = new QWidget();
    _viewSystem->setObjectName(QStringLiteral("System"));
    _viewSystem->resize(kSettingsPageWidth, kSettingsPageHeight);
    initSystemPage();
    _systemItem = new SettingItemAgent(_viewSystem, QStringLiteral("Sysetm settings"), qtTrId("IDS_SYSTEM_SETTINGS"),
                                       "SystemSettingSelected", this);
    _systemItem->setParent(this);

    // Kept in a variable because the page is also the one selected at the end; addSettingsPage
    // passes over a null agent.
    SettingItemAgent* networkItem =
        _networkController != nullptr ? _networkController->getSettingItemByID(qtTrId("IDS_NETWORK_SETTINGS")) : nullptr;
    addSettingsPage(networkItem);
    if (_connectorController != nullptr)
        addSettingsPage(_connectorController->getSettingItemByID(QStringLiteral("CONNECTOR_SETTINGS_PROFILE")));
    addSettingsPage(_communicationController->getSettingItemByID(qtTrId("IDS_SMS_SETTINGS")));
    addSettingsPage(_systemItem);
    if (_pinController != nullptr)
        addSettingsPage(_pinController->getSettingItemByID(qtTrId("IDS_SECURITY_SETTINGS")));
    addSettingsPage(_diagnosticsItem);
    if (_onlineUpdateController != nullptr)
        addSettingsPage(_onlineUpdateController->getSettingItemByID(qtTrId("IDS_ONLINE_UPDATE")));
    if (networkItem != nullptr)
        _settingsController->switch2Setting(networkItem->identifier());

    APPShell_Internal::setMainTarget(this);
    // These strings name methods of this class, so renaming a method means changing its string
    // here too; the compiler does not notice a mismatch.
    APPShell_Internal::setSwith2ModuleSelector("switch2Module");
    APPShell_Internal::setSwith2SettingSelector("switch2Setting");
    APPShell_Internal::setCurrentModuleSelector("getCurrentModule");
    APPShell_Internal::setCurrentSettingSelector("getCurrentSetting");

    _tabBar->setTabChangedSelector("callbackModuleChanged", this);

    // Comes last because the plugins receive the shell, whose switch calls were connected just
    // above.
    _pluginManager = std::make_unique<PluginManager>();
    _pluginManager->loadPlugin();
    _pluginManager->initPluginWithAPPShell(g_APPShell);
}

// --- application delegate ------------------------------------------------------

void MainController::applicationDidFinishLaunching()
{
    if (_statisticsController != nullptr)
        _statisticsController->didFinishLaunching(this);
}

// Asks the user and returns true for Yes alone. As a side effect of Yes, a connection in state 1
// or 2 is announced as disconnected.
bool MainController::applicationShouldTerminate()
{
    QMessageBox box(_window);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(g_APPShell != nullptr ? g_APPShell->getAppName() : QString());
    box.setTextFormat(Qt::PlainText);
    box.setText(qtTrId("IDS_EXIT_PROMPT"));
    QPushButton* yes = box.addButton(qtTrId("IDS_COMMON_YES"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(qtTrId("IDS_COMMON_NO"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and closing the box count as No.
    box.setEscapeButton(no);
    box.exec();
    if (box.clickedButton() != yes)
        return false;
    if (_connectorController != nullptr) {
        const int status = _connectorController->connectStatus();
        // The observers of kConnectState, this class among them, are told state 3 so that they can
        // finish their work before the application goes.
        if (status == 1 || status == 2)
            platform::NotificationCenter::defaultCenter().post(
                QString::fromLatin1(kConnectState), nullptr,
                QVariantMap{{QString::fromLatin1(kKeyValueObject), kConnectStateDisconnected}});
    }
    return true;
}

bool MainController::applicationShouldHandleReopen(bool /*hasVisibleWindows*/)
{
    _window->show();
    _window->raise();
    _window->activateWindow();
    return true;
}

bool MainController::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the one window quits the application, after asking.
    if (watched == _window && event->type() == QEvent::Close) {
        // Ignored before asking, so that the window stays open when the user says No.
        event->ignore();
        if (applicationShouldTerminate())
            QCoreApplication::quit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- switching -------------------------------------------------------------------

void MainController::switch2Module(const QString& identifier)
{
    _tabBar->selectTab(identifier);
}

void MainController::switch2Setting(const QString& title)
{
    // The settings tab comes to the front first; then the page is chosen inside it.
    _tabBar->selectTab(SettingsController::moduleIdentifier());
    _settingsController->switch2Setting(title);
}

QString MainController::getCurrentModule()
{
    return _tabBar->currentSelection();
}

QString MainController::getCurrentSetting()
{
    return _settingsController->currentSelection();
}

void MainController::callbackModuleChanged(const QString& /*identifier*/)
{
    // The notification carries no identifier; an observer that needs one has to ask for the
    // current module.
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kModuleTabChanged));
}

void MainController::actionHelp()
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("Help"), QStringLiteral("pdf"));
    // An empty path means that the bundle has no such file; this is logged and the user sees
    // nothing.
    if (path.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "the help document is missing");
        return;
    }
    // A desktop without a program for PDF files: the user is told where the file is.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && g_APPShell != nullptr)
        g_APPShell->messageOK(qtTrId("IDS_HELP_NO_VIEWER").arg(QDir::toNativeSeparators(path)), _window);
}

// --- the worker ---------------------------------------------------------------

void MainController::send(const char* message)
{
    // Messages sent before the worker's setup callback are dropped, not queued. Answers come back
    // later through the handlers that initNotification registers.
    if (_workNotification != nullptr)
        _workNotification->sendASyncWorkMessage(QString::fromLatin1(message));
}

void MainController::initModule()
{
    // The answer arrives in initWorkThreadFinished, which arranges another attempt on an error.
    send(MESSAGE_INIT_WORK_THREAD);
}

void MainController::getDeviceInfo()
{
    // The answer arrives in handleGetEquipmentInfo, which asks again a second later, scaled, while
    // data is missing.
    send(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO);
}

void MainController::startResetTimer(int seconds)
{
    // Asleep, the wake starts the next initialisation.
    if (_isSleepStatus)
        return;
    // A later call replaces a wait that is still running, so there is one pending initialisation
    // at most.
    _timerReset->start(scaled(seconds));
}

void MainController::actionReset()
{
    initModule();
}

bool MainController::isRetryPending() const
{
    return _timerReset->isActive();
}

void MainController::CallBackServerSetupCompleteNotification(WorkNotification* workNotification)
{
    if (workNotification == nullptr)
        return;
    _workNotification = workNotification;
    _deviceStatus = kDeviceInitialising;
    // The handlers are registered before initModule sends the first message, so its answer cannot
    // arrive unheard.
    initNotification();
    initUserData();
    initModule();
}

void MainController::initNotification()
{
    using Handler = void (MainController::*)(const platform::Notification&);
    // Wraps a member function as a callback of the form both registries take. Messages from the
    // worker are registered with the WorkNotification, those between the modules with the
    // notification center.
    auto bind = [this](Handler handler) {
        return [this, handler](const platform::Notification& note) { (this->*handler)(note); };
    };
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_INIT_WORK_THREAD),
                                             bind(&MainController::initWorkThreadFinished));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO),
                                             bind(&MainController::handleGetEquipmentInfo));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_DEVICE_FIND),
                                             bind(&MainController::handleDeviceFindOK));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_WILL_SLEEP),
                                             bind(&MainController::handleWillSleep));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_WILL_AWAKE),
                                             bind(&MainController::handleWillAWAKE));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_SYSTEM_GET_DIAG_INFO),
                                             bind(&MainController::handleNotifyGetDiagInfo));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_RPT_RECEIVE_SMS),
                                             bind(&MainController::handleNotifySmsIncoming));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_MODEM_COMMAND_UNSUPPORTED),
                                             bind(&MainController::handleModemCommandUnsupported));
    auto& center = platform::NotificationCenter::defaultCenter();
    // These registrations end with the removeObserver call in the destructor.
    center.addObserver(this, QString::fromLatin1(kConnectState), bind(&MainController::handleConnectStateChange));
    center.addObserver(this, QStringLiteral("SMS_UNREAD_COUNT_CHANGED"),
                       bind(&MainController::handleNewSMSCountChanged));
    center.addObserver(this, QStringLiteral("SMS_STORE_FULL"), bind(&MainController::handleSMSFull));
    center.addObserver(this, QStringLiteral("SMS_STORE_UNFULL"), bind(&MainController::handleSMSUnFull));
    center.addObserver(this, QString::fromLatin1(MESSAGE_USB_UNPLUGGED), bind(&MainController::handleUsbUnplugged));
    center.addObserver(this, QString::fromLatin1(kPinStatusUpdate),
                       bind(&MainController::handlePinStatusUpdateNotification));
    center.addObserver(this, QString::fromLatin1(kNetworkInfoUpdate),
                       bind(&MainController::handleNetworkUpdateNotification));
}

void MainController::initWorkThreadFinished(const platform::Notification& note)
{
    const int error = WorkNotification::GetErrorCode(note.userInfo);
    if (error != 0) {
        // The timer leads back to initModule through actionReset, so attempts go on until one
        // succeeds: 2 seconds apart at first, 5 seconds apart after a reset().
        startResetTimer(_blReset ? kRetryAfterResetSeconds : kRetrySeconds);
        return;
    }
    // Just the PIN module starts here. The others wait for its status, which arrives in
    // handlePinStatusUpdateNotification.
    if (_pinController != nullptr) {
        _pinController->initModule();
        _pinController->checkPin();
    }
    _deviceStatus = kDeviceReady;
    // Cleared on success alone, so the longer wait holds for the whole series of attempts after a
    // reset.
    _blReset = false;
}

void MainController::handlePinStatusUpdateNotification(const platform::Notification& note)
{
    if (note.userInfo.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "userinfo is NULL");
        return;
    }
    // The PIN status maps to _simStatus as 1 to 1, 2 to 3, 3 to 2, and 4 or 6 to 0; another value
    // leaves it as it was. The shell gets the result in each case.
    switch (note.userInfo.value(QString::fromLatin1(kPinStatusKey)).toInt()) {
    case 1:
        CNSLOG(CNSLOG_NORMAL, "PIN READY!!");
        if (_accountController != nullptr)
            _accountController->initModule();
        // Next link of the chain: the network and connector modules start when this query is
        // answered in full.
        getDeviceInfo();
        _simStatus = 1;
        break;
    case 2:
        // Has to come before the assignment, because reset() sets _simStatus to 0.
        reset();
        _simStatus = 3;
        updateStatusInfo(qtTrId("IDS_NO_SIM"));
        break;
    case 3:
        _simStatus = 2;
        updateStatusInfo(qtTrId("IDS_SIM_LOCKED"));
        // Remembered so that the locked text is replaced once the SIM is open and the equipment
        // data arrives.
        _bSimLockFlag = true;
        break;
    case 4:
    case 6:
        // A repeated report finds _simStatus already 0 and does not tear the modules down again.
        if (_simStatus != 0)
            reset();
        // Set after reset(), which leaves kDeviceReset behind, and before updateStatusInfo, which
        // reads it.
        _deviceStatus = kDeviceReady;
        _simStatus = 0;
        updateStatusInfo(qtTrId("IDS_SIM_LOCKED"));
        break;
    default:
        break;
    }
    // Comes after the switch since reset() also resets the shell's own state, and a value passed
    // earlier would be lost.
    APPShell_Internal::setSimState(_simStatus);
}

void MainController::handleGetEquipmentInfo(const platform::Notification& note)
{
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    const bool complete = [&] {
        // The type is checked first because value() on a variant of another type would quietly
        // give a default-made object.
        if (WorkNotification::GetErrorCode(note.userInfo) != 0 || !value.canConvert<BLEquipmentInfo>())
            return false;
        const auto info = value.value<BLEquipmentInfo>();
        // Each field must be there; an empty text is accepted.
        return !info.strImsi.isNull() && !info.strManufacturer.isNull() && !info.strModel.isNull() &&
               !info.strRevision.isNull() && !info.strSerialNumber.isNull();
    }();
    if (!complete) {
        // A modem that refuses one identity command is asked again, not hammered.
        m_timerEquipmentRetry->start(scaled(kEquipmentRetrySeconds));
        return;
    }
    const auto info = value.value<BLEquipmentInfo>();
    DeviceInfo device;
    device.blOK = true;
    device.strManufacturer = info.strManufacturer;
    device.strModel = info.strModel;
    device.strRevision = info.strRevision;
    device.strSerialNumber = info.strSerialNumber;
    device.strImsi = info.strImsi;
    // The shell gets the data before the two modules below start, so it is there if they ask for
    // it.
    APPShell_Internal::setDeviceInfo(device);
    _strIMSI = info.strImsi;
    send(MESSAGE_GET_IS_ECM_AUTO_CONNECT);
    if (_bSimLockFlag) {
        // Written to the label directly, without StatusRules; the flag is then cleared so that
        // this happens once per lock.
        _labelStatus->setText(qtTrId("IDS_NO_SERVICE"));
        _bSimLockFlag = false;
    }
    // These modules start here and not with the PIN module, as the identity of the stick and the
    // IMSI are known from this point on.
    if (_networkController != nullptr)
        _networkController->initModule();
    if (_connectorController != nullptr)
        _connectorController->initModule();
}

// Takes an update that may carry some of the keys: signal, bearer and roaming are touched when
// their key is present and otherwise keep what they show.
void MainController::handleNetworkUpdateNotification(const platform::Notification& note)
{
    if (note.userInfo.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "userinfo is NULL");
        return;
    }
    CNSLOG(CNSLOG_NORMAL, "Network update");
    const QVariantMap& info = note.userInfo;
    APPShell_Internal::setSPN(info.value(QString::fromLatin1(kSpnNameKey)).toString());
    // The first update after a start or a reset() announces the connector as ready; the SPN is
    // handed to the shell before that.
    if (_blInitOperator) {
        _blInitOperator = false;
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kConnectorReady));
    }
    if (info.contains(QStringLiteral("RSSI")))
        updateSignalBar(info.value(QStringLiteral("RSSI")).toInt());
    const StatusRules::OperatorName name = StatusRules::operatorDisplayName(
        info.value(QStringLiteral("OPERATOR")), info.value(QString::fromLatin1(kSpnNameKey)),
        info.value(QStringLiteral("DISPLAYMASK"), 0).toInt());
    // A usable name shows both the text and the signal picture. The other cases hide the picture,
    // and BothEmpty alone also replaces the text, so with NoNames the previous text stays.
    switch (name.kind) {
    case StatusRules::OperatorName::NoNames:
        _imageViewSignal->hide();
        break;
    case StatusRules::OperatorName::BothEmpty:
        _imageViewSignal->hide();
        updateStatusInfo(qtTrId("IDS_NO_SERVICE"));
        break;
    case StatusRules::OperatorName::Name:
        if (name.name.isEmpty()) {
            _imageViewSignal->hide();
        } else {
            updateStatusInfo(name.name);
            _imageViewSignal->show();
        }
        break;
    }
    if (info.contains(QStringLiteral("BEARER")))
        updateNetworkBearerInfo(info.value(QStringLiteral("BEARER")).toInt());
    // Roaming is updated when the update has an operator name to go with it; state 3 is passed
    // over.
    if (name.kind == StatusRules::OperatorName::Name && !name.name.isEmpty() &&
        info.contains(QStringLiteral("ROAMSTATE")) && info.value(QStringLiteral("ROAMSTATE")).toInt() != 3)
        updateNetworkRoamInfo(info.value(QStringLiteral("ROAMSTATE")).toInt());
    // The flag waits for an update that carries the selection mode: one with a signal value alone
    // does not use it up. The communication module thus starts once per start or reset().
    if (note.userInfo.contains(QString::fromLatin1(kSelModeKey)) && _blFristNetworkInfo) {
        _blFristNetworkInfo = false;
        send(MESSAGE_SYSTEM_GET_DIAG_INFO);
        _communicationController->initModule();
    }
}

void MainController::handleModemCommandUnsupported(const platform::Notification& note)
{
    const QString command = WorkNotification::GetValueObject(note.userInfo).toString();
    if (command.isEmpty() || g_APPShell == nullptr)
        return;
    QString sticks = platform::Bundle::pathForResource(QStringLiteral("KnownSticks"), QStringLiteral("json"));
    // If the file is not in the bundle the message still names it, without a folder.
    if (sticks.isEmpty())
        sticks = QStringLiteral("KnownSticks.json");
    g_APPShell->messageOK(qtTrId("IDS_MODEM_COMMAND_UNSUPPORTED").arg(command, sticks), window());
}

// Puts the display back to initialising and ends the wait begun in awakeFromNib. It may run again
// for a later device, hence the null check on the timer.
void MainController::handleDeviceFindOK(const platform::Notification& /*note*/)
{
    _isDeviceUnPlugged = false;
    _deviceStatus = kDeviceInitialising;
    updateStatusInfo(QString());
    if (_timerWaitDevice != nullptr) {
        _timerWaitDevice->stop();
        // The pointer is set to null along with this, so that a second report does not touch the
        // deleted timer.
        _timerWaitDevice->deleteLater();
        _timerWaitDevice = nullptr;
    }
    _pluginManager->initPluginNotification();
    send(MESSAGE_SYSTEM_GET_DIAG_INFO);
}

// Also serves as the way into sleep, called by handleWillSleep.
void MainController::handleUsbUnplugged(const platform::Notification& /*note*/)
{
    if (g_CNSLog != nullptr)
        g_CNSLog->PrintCurrentFunction(__func__);
    _isDeviceUnPlugged = true;
    reset();
    // Diagnostics describe the device that has gone, so the stored text and the page are emptied
    // and refreshing is disabled.
    _strDiagInfo.clear();
    if (_lblDiag != nullptr)
        _lblDiag->clear();
    if (_btnDiagRefresh != nullptr)
        _btnDiagRefresh->setEnabled(false);
    // Has to follow reset(), which sets kDeviceReset; the status line is then built from this
    // value.
    _deviceStatus = kDeviceNone;
    updateStatusInfo(QString());
    // reset() stops the retry timer, so the new wait can start only after it. During sleep the
    // call does nothing.
    startResetTimer(kUnpluggedRetrySeconds);
}

void MainController::handleWillSleep(const platform::Notification& note)
{
    // Set before the call below so that its startResetTimer starts no retry while the computer
    // sleeps.
    _isSleepStatus = true;
    handleUsbUnplugged(note);
}

void MainController::handleWillAWAKE(const platform::Notification& /*note*/)
{
    // A wake without a sleep before it changes nothing; otherwise it would initialise a device
    // that is already working.
    if (!_isSleepStatus)
        return;
    // Cleared first, since startResetTimer returns at once while the flag is set.
    _isSleepStatus = false;
    startResetTimer(kWakeRetrySeconds);
}

// Returns the flags, modules, plugins, timers and display to the state before a device was ready.
// It starts no new attempt; a caller that wants one sets its own status and starts the timer
// afterwards.
void MainController::reset()
{
    _blFristNetworkInfo = true;
    _blInitOperator = true;
    // Makes initWorkThreadFinished use the longer wait until an initialisation succeeds.
    _blReset = true;
    _simStatus = 0;
    _deviceStatus = kDeviceReset;

    for (ModuleProtocol* module : {_onlineUpdateController.get(), _networkController.get(), _pinController.get()}) {
        if (module != nullptr)
            module->reset();
    }
    APPShell_Internal::reset();
    // Needs no null check, unlike the modules in the two loops, because loadModule makes this
    // controller in any case.
    _communicationController->reset();
    for (ModuleProtocol* module : {_connectorController.get(), _accountController.get(), _statisticsController.get()}) {
        if (module != nullptr)
            module->reset();
    }
    _pluginManager->reset();

    // A retry bound to the old stick would start a second chain.
    _timerReset->stop();
    // Otherwise an equipment query for the old device could go out after the reset.
    m_timerEquipmentRetry->stop();
    _numBearer = -1;

    resetStatusDisplay();
    updateStatusInfo(QString(""));
    APPShell_Internal::reset();

    CNSLOG(CNSLOG_NORMAL, "_strIMSI");
    _strIMSI.clear();
    _bSimLockFlag = false;
}

// --- status line ------------------------------------------------------------------

void MainController::updateStatusInfo(const QString& text)
{
    // awakeFromNib calls this before initAppGUI has run, when there may be no label yet.
    if (_labelStatus == nullptr)
        return;
    // The line is worked out from both status values and the text at this moment. Changing
    // _deviceStatus or _simStatus does not redraw it, so callers set them first and then call
    // this.
    _labelStatus->setText(StatusRules::statusLine(_deviceStatus, _simStatus, text));
}

QString MainController::statusText() const
{
    // Without a label the result is a null string, which also counts as empty.
    return _labelStatus != nullptr ? _labelStatus->text() : QString();
}
