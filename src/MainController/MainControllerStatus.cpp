// The display half of the main window's controller: the status bar and its
// indicators, the sounds, the menus, and the shell's System and Diagnostics
// settings pages.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

#include "APPShell.h"
#include "SkinScrollBar.h"
#include "AppConfig.h"
#include "BLEquipmentInfo.h"
#include "BLSmsListItem.h"
#include "CNSBox.h"
#include "CNSCheckBoxButton.h"
#include "CNSDealWithImage.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CommonFunction.h"
#include "ConvertUtilty.h"
#include "MainController.h"
#include "ModuleNotifications.h"
#include "NetworkOperator.h"
#include "NotificationCenter.h"
#include "SettingsController.h"
#include "ShellSound.h"
#include "StatusBarView.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

constexpr int kBarWidth = 680;
constexpr int kBarHeight = 24;
// Label widths are fixed, not fitted to the text, because StatusBarView places an item once, when
// it is added: a longer text later does not push its neighbours.
constexpr int kStatusLabelWidth = 193;
constexpr int kBearerLabelWidth = 80;
// The strip of the header above the tab pictures, where the window's own menu bar goes.
constexpr int kMenuStripHeight = 22;
constexpr int kSmsCycleMs = 2000;

constexpr const char kValueObject[] = "VALUE_OBJECT";
constexpr const char kKeyStorage[] = "KEY_STORAGE";

// Null while there is no shell, so callers test the result each time and go on without stored
// settings.
AppConfig* config()
{
    return g_APPShell != nullptr ? g_APPShell->getAppConfig() : nullptr;
}

} // namespace

// The function-local static gives the whole process one counter, created on the first call.
// resetStatusDisplay does not touch its count.
StatusRules::RoamingCounter& MainController::roamingCounter()
{
    static StatusRules::RoamingCounter counter;
    return counter;
}

// --- the bar -------------------------------------------------------------------

void MainController::initStatusBar()
{
    _sndConnected = new ShellSound(QStringLiteral("Connected"), this);
    _sndDisconnected = new ShellSound(QStringLiteral("Disconnected"), this);
    _sndSMSIncoming = new ShellSound(QStringLiteral("NewSms"), this);
    _imgSIMMsgFull = CommonFunction::imageNamed(QStringLiteral("SMS_Status_SIM_FULL"));
    _imgMEMsgFull = CommonFunction::imageNamed(QStringLiteral("SMS_Status_ME_FULL"));
    _imgMsgIncomming = CommonFunction::imageNamed(QStringLiteral("SMS_Status_New"));
    _imgNetConnect = CommonFunction::imageNamed(QStringLiteral("Connection"));
    _imgRoam = CommonFunction::imageNamed(QStringLiteral("Roaming"));
    for (int level = 0; level < 6; ++level)
        _imgSignal[level] = CommonFunction::imageNamed(QStringLiteral("Signal_%1").arg(level));

    // Flags are cleared first: with one still set, setSMSStatusIndicator would keep the timer
    // going instead of stopping it. _imageViewMsg is created only further down, which is why
    // showIconForSMS tests it for null.
    _smsCycle.clear();
    setSMSStatusIndicator(-1);

    _imageNetConnect = StatusBarView::allocAndInitImageViewByImage(_imgNetConnect);
    _imageRoam = StatusBarView::allocAndInitImageViewByImage(_imgRoam);
    _imageViewSignal = StatusBarView::allocAndInitImageViewByImage(_imgSignal[0]);
    _imageViewMsg = StatusBarView::allocAndInitImageViewByImage(_imgMsgIncomming);
    // An explicit hide also keeps Qt from showing these views together with their parent window.
    for (QLabel* view : {_imageNetConnect, _imageRoam, _imageViewSignal, _imageViewMsg})
        view->hide();
    _nSignalShown = 0;

    _labelStatus = StatusBarView::allocAndInitLableByWidth(kStatusLabelWidth);
    _labelStatus->setText(qtTrId("IDS_NO_DEVICE"));
    _labelBearer = StatusBarView::allocAndInitLableByWidth(kBearerLabelWidth);

    _statusBar = new StatusBarView(QRectF(0, 0, kBarWidth, kBarHeight), _window);
    // The order of these calls is the layout. From the left: signal, status text. From the right
    // edge inwards: connection, SMS, roaming, bearer text. Each picture must be in its view by
    // now, as the bar takes the size from it.
    _statusBar->addStatusImageFromFront(_imageViewSignal);
    _statusBar->addStatusLableFromFront(_labelStatus);
    _statusBar->addStatusImageFromBack(_imageNetConnect);
    _statusBar->addStatusImageFromBack(_imageViewMsg);
    _statusBar->addStatusImageFromBack(_imageRoam);
    _statusBar->addStatusLableFromBack(_labelBearer);

    initMenus();
    // A connection may already be up when the bar is built, so the picture is taken from the
    // stored state. Only the low 16 bits are compared; 2 is also the value for which
    // handleConnectStateChange shows the picture.
    if (static_cast<int16_t>(g_connectState.load()) == 2)
        _imageNetConnect->show();
}

// Builds an application menu and an Edit menu on one bar, then styles and places that bar only
// when the platform does not show it natively. The lambdas keep their own copies of the names they
// use, because they run long after this method has returned.
void MainController::initMenus()
{
    const QString app = g_APPShell != nullptr ? g_APPShell->getAppName() : QString();
    auto* bar = new QMenuBar(_window);
    m_menuBar = bar;
    // A desktop with a global menu bar shows it there; elsewhere the window
    // shows it in its own header, above the tabs.
    bar->setNativeMenuBar(true);
    QMenu* appMenu = bar->addMenu(app);
    QAction* about = appMenu->addAction(qtTrId("IDS_ABOUT_PLUS").arg(app));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this, app] {
        if (g_APPShell != nullptr)
            g_APPShell->messageOK(QStringLiteral("%1 %2").arg(app, QCoreApplication::applicationVersion()), _window);
    });
    appMenu->addSeparator();
    QAction* hide = appMenu->addAction(qtTrId("IDS_MAC_HIDE").arg(app));
    hide->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(hide, &QAction::triggered, _window, &QWidget::showMinimized);
    appMenu->addAction(qtTrId("IDS_MAC_HIDE_OTHER"));
    appMenu->addSeparator();
    QAction* quit = appMenu->addAction(qtTrId("IDS_MAC_QUIT").arg(app));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(QKeySequence::Quit);
    // Quit closes the window instead of ending the application directly, so the window's close
    // handling runs first.
    connect(quit, &QAction::triggered, _window, &QWidget::close);
    QMenu* edit = bar->addMenu(qtTrId("IDS_EDIT"));
    const struct {
        const char* key;
        QKeySequence::StandardKey keys;
        const char* slot;
    } items[] = {
        {"IDS_MAC_UNDO", QKeySequence::Undo, "undo"},        {"IDS_MAC_REDO", QKeySequence::Redo, "redo"},
        {"IDS_MAC_CUT", QKeySequence::Cut, "cut"},           {"IDS_MAC_COPY", QKeySequence::Copy, "copy"},
        {"IDS_MAC_PASTE", QKeySequence::Paste, "paste"},     {"IDS_MAC_SELECT_ALL", QKeySequence::SelectAll, "selectAll"},
    };
    for (const auto& item : items) {
        QAction* action = edit->addAction(qtTrId(item.key));
        action->setShortcut(item.keys);
        // The text inputs have these keys themselves; the menu acts on the focused one.
        action->setShortcutContext(Qt::WidgetShortcut);
        const QByteArray slot(item.slot);
        connect(action, &QAction::triggered, this, [slot] {
            // The slot is called by name on whatever has the focus, so one table serves different
            // text widgets. Without a focused widget nothing happens; for a widget that lacks the
            // slot, Qt only logs a warning.
            if (QWidget* focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, slot.constData());
        });
    }
    if (!bar->isNativeMenuBar()) {
        bar->setObjectName(QStringLiteral("WindowMenuBar"));
        bar->setFont(CommonFunction::fontOfSize(12));
        bar->setAutoFillBackground(false);
        bar->setStyleSheet(QStringLiteral("QMenuBar { background: transparent; color: #3b2a00; }"
                                          "QMenuBar::item { background: transparent; padding: 2px 8px; }"
                                          "QMenuBar::item:selected { background: rgba(255, 255, 255, 90); }"));
        // Never taller than the menu strip: a size hint of 26 gives 22, one of 20 stays 20.
        const int height = std::min(bar->sizeHint().height(), kMenuStripHeight);
        bar->setGeometry(0, 0, kBarWidth, height);
        bar->show();
    }
}

// initStatusBar creates the bar after the views, so a non-null _statusBar proves that the views
// used here exist. The SMS flags are cleared before the indicator call, or a set flag would keep
// the rotation running over the reset bar.
void MainController::resetStatusDisplay()
{
    if (_statusBar == nullptr)
        return;
    _imageViewSignal->setPixmap(QPixmap::fromImage(_imgSignal[0]));
    _nSignalShown = 0;
    _imageViewSignal->hide();
    _labelBearer->clear();
    updateStatusInfo(QString());
    _imageRoam->hide();
    _imageNetConnect->hide();
    _smsCycle.clear();
    setSMSStatusIndicator(-1);
}

// Levels outside 0 to 5 have no picture and are dropped, which keeps the previous level. Only the
// picture changes: a view hidden by resetStatusDisplay is not shown again here.
void MainController::updateSignalBar(int level)
{
    if (level < 0 || level > 5)
        return;
    _imageViewSignal->setPixmap(QPixmap::fromImage(_imgSignal[level]));
    _nSignalShown = level;
}

// The member, the label and the configuration must change together: the diagnostics report is
// built from the member and would otherwise follow another bearer than the one displayed.
void MainController::updateNetworkBearerInfo(int bearer)
{
    _numBearer = bearer;
    _labelBearer->setText(ConvertUtilty::BearerStateToString(bearer));
    if (AppConfig* cfg = config())
        cfg->setBearer(bearer);
}

// The picture is hidden first, so state 1 alone leaves it visible. States 2 and 4 count, and every
// second one refreshes the status text; state 1 neither counts nor resets. The reports 2, 1, 4
// therefore refresh on the 4.
void MainController::updateNetworkRoamInfo(int roamState)
{
    _imageRoam->hide();
    if (roamState == 1) {
        _imageRoam->show();
    } else if (roamingCounter().report(roamState)) {
        updateStatusInfo(QString(""));
    }
}

// --- connection state --------------------------------------------------------------

void MainController::handleConnectStateChange(const platform::Notification& note)
{
    const QVariant value = note.userInfo.value(QString::fromLatin1(kKeyValueObject));
    if (!value.isValid()) {
        CNSLOG(CNSLOG_ERROR, "Connect state is NULL");
        return;
    }
    // Values other than 2 and 3 leave sound and picture alone. Without a configuration the sound
    // is skipped, but the picture still follows. The preference is read at this moment, so an
    // applied change counts from the next event.
    AppConfig* cfg = config();
    switch (value.toInt()) {
    case 2:
        if (cfg != nullptr && cfg->getConnectSoundEnable())
            _sndConnected->play();
        _imageNetConnect->show();
        break;
    case 3:
        if (cfg != nullptr && cfg->getDisconnectSoundEnable())
            _sndDisconnected->play();
        _imageNetConnect->hide();
        break;
    default:
        break;
    }
}

// --- SMS indicator ----------------------------------------------------------------

void MainController::handleNewSMSCountChanged(const platform::Notification& note)
{
    const QVariant value = note.userInfo.value(QString::fromLatin1(kValueObject));
    if (!value.isValid())
        return;
    // The count is stored before the indicator call because the tooltip is built from it. Zero
    // clears only the new-message flag: if a storage is full, -1 lets the rotation go on with that
    // picture; otherwise the timer stops and the view hides.
    _nSMSUnreadCount = value.toInt();
    if (_nSMSUnreadCount > 0) {
        _smsCycle.set(0, true);
        setSMSStatusIndicator(0);
    } else {
        _smsCycle.set(0, false);
        setSMSStatusIndicator(-1);
    }
}

// The sound depends only on the setting and comes before the payload is looked at, so it also
// plays for a message that raises no indicator, such as one with nClass 1 and nType 2. The unread
// count is left to handleNewSMSCountChanged.
void MainController::handleNotifySmsIncoming(const platform::Notification& note)
{
    AppConfig* cfg = config();
    if (cfg != nullptr && cfg->getSMSIncomingSoundEnable())
        _sndSMSIncoming->play();
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (!value.canConvert<BLSmsListItem>())
        return;
    const auto item = value.value<BLSmsListItem>();
    if (item.nClass != 0 && item.nType != 2) {
        _smsCycle.set(0, true);
        setSMSStatusIndicator(0);
    }
}

// Flag 1 stands for the SIM and flag 2 for the modem storage, the same numbers showIconForSMS
// draws. The cycle moves to the new flag, so its picture comes at the next tick, not at once; the
// tooltip changes immediately.
void MainController::handleSMSFull(const platform::Notification& note)
{
    const QString storage = note.userInfo.value(QString::fromLatin1(kKeyStorage)).toString();
    if (storage == QLatin1String("SIM")) {
        _smsCycle.set(1, true);
        _smsCycle.setIndex(1);
        setSMSStatusIndicator(1);
        _imageViewMsg->setToolTip(qtTrId("IDS_SMS_SIM_STORAGE_FULL"));
    } else if (storage == QLatin1String("ME")) {
        _smsCycle.set(2, true);
        _smsCycle.setIndex(2);
        setSMSStatusIndicator(2);
        _imageViewMsg->setToolTip(qtTrId("IDS_SMS_MODEM_STORAGE_FULL"));
    } else {
        CNSLOG(CNSLOG_ERROR, "error mem store!!");
    }
}

// Clears one storage flag and passes -1, which keeps the cycle's position. With flags 0 and 1 set,
// freeing the SIM leaves 0 in the rotation; with flag 1 alone, the timer stops and the view hides.
void MainController::handleSMSUnFull(const platform::Notification& note)
{
    const QString storage = note.userInfo.value(QString::fromLatin1(kKeyStorage)).toString();
    if (storage == QLatin1String("SIM"))
        _smsCycle.set(1, false);
    else if (storage == QLatin1String("ME"))
        _smsCycle.set(2, false);
    else
        CNSLOG(CNSLOG_ERROR, "error mem store!!");
    setSMSStatusIndicator(-1);
}

// Callers change the flags first; this method then decides from them. With no flag set, the index
// is drawn at once, and -1 hides the view. With a flag set nothing is drawn here: an index other
// than -1 only sets where the next tick starts.
void MainController::setSMSStatusIndicator(int index)
{
    if (!_smsCycle.anySet()) {
        CommonFunction::releaseTimer(_timerSMSStatus);
        showIconForSMS(index);
        return;
    }
    if (index != -1)
        _smsCycle.setIndex(index);
    startSmsStatusTimer();
}

// A running timer is left alone, so a burst of notifications neither adds timers nor restarts the
// interval, which would delay the next picture.
void MainController::startSmsStatusTimer()
{
    if (_timerSMSStatus != nullptr)
        return;
    _timerSMSStatus = new QTimer(this);
    // Dividing by 1000.0 passes seconds: 2000 becomes 2.0. Integer division would drop fractions,
    // turning 1500 into 1.
    _timerSMSStatus->setInterval(scaled(kSmsCycleMs / 1000.0));
    connect(_timerSMSStatus, &QTimer::timeout, this, &MainController::timerActionShowSMSIndicator);
    _timerSMSStatus->start();
}

// With flags 0 and 2 set and the cycle at 0, successive ticks draw 0, 2, 0, 2. A result of -1
// means there is nothing to draw and leaves the view as it is.
void MainController::timerActionShowSMSIndicator()
{
    const int shown = _smsCycle.tick();
    if (shown >= 0)
        showIconForSMS(shown);
}

void MainController::showIconForSMS(int index)
{
    if (_imageViewMsg == nullptr)
        return;
    _nSMSPictureShown = index;
    switch (index) {
    case 0:
        _imageViewMsg->setPixmap(QPixmap::fromImage(_imgMsgIncomming));
        // Built anew at each turn of the cycle, so a changed count reaches the tooltip with the
        // next redraw.
        _imageViewMsg->setToolTip(qtTrId("IDS_NEW_SMS_TIPS").arg(_nSMSUnreadCount));
        _imageViewMsg->show();
        break;
    case 1:
        _imageViewMsg->setPixmap(QPixmap::fromImage(_imgSIMMsgFull));
        _imageViewMsg->setToolTip(qtTrId("IDS_SMS_SIM_STORAGE_FULL"));
        _imageViewMsg->show();
        break;
    case 2:
        _imageViewMsg->setPixmap(QPixmap::fromImage(_imgMEMsgFull));
        _imageViewMsg->setToolTip(qtTrId("IDS_SMS_MODEM_STORAGE_FULL"));
        _imageViewMsg->show();
        break;
    default:
        _nSMSPictureShown = -1;
        _imageViewMsg->hide();
        _imageViewMsg->setPixmap(QPixmap());
        break;
    }
}

void MainController::actionIncomingSMSBtn()
{
    switch2Module(QStringLiteral("SMS"));
}

// --- System page --------------------------------------------------------------------

void MainController::initSystemPage()
{
    _frameViewSoudSetting = new CNSBox(qtTrId("IDS_SOUND_NOTIFICATION"), _viewSystem);
    CommonFunction::setFrame(_frameViewSoudSetting, QRectF(10, 200, 436, 110));
    const QImage check = CommonFunction::imageNamed(QStringLiteral("Check_BTN.PNG"));
    _chkConnectedSoundEnable = new CNSCheckBoxButton(_frameViewSoudSetting);
    _chkConnectedSoundEnable->setBkImage(check);
    _chkConnectedSoundEnable->setText(qtTrId("IDS_CONNECT_PROMPT"));
    CommonFunction::setFrame(_chkConnectedSoundEnable, QRectF(16, 50, 400, 20));
    _chkDisconnectedSoundEnable = new CNSCheckBoxButton(_frameViewSoudSetting);
    _chkDisconnectedSoundEnable->setBkImage(check);
    _chkDisconnectedSoundEnable->setText(qtTrId("IDS_DISCONNECT_PROMPT"));
    CommonFunction::setFrame(_chkDisconnectedSoundEnable, QRectF(16, 20, 400, 20));
    // Qt emits clicked for user clicks but not for setChecked. Code that sets the boxes itself,
    // such as initUserData, must call updateApplyBtnState afterwards.
    for (CNSCheckBoxButton* box : {_chkConnectedSoundEnable, _chkDisconnectedSoundEnable})
        connect(box, &QAbstractButton::clicked, this, &MainController::actionSystemCheckClick);

    _btnSystemSettingApply = new CNSFourImageButton(_viewSystem);
    _btnSystemSettingApply->setImageArray(CommonFunction::imageNamed(QStringLiteral("Common_Button")));
    _btnSystemSettingApply->setTitle(qtTrId("IDS_APPLY"));
    CommonFunction::setFrame(_btnSystemSettingApply, QRectF(250, 10, 90, 26));
    _btnSystemSettingCancel = new CNSFourImageButton(_viewSystem);
    _btnSystemSettingCancel->setImageArray(CommonFunction::imageNamed(QStringLiteral("Common_Button")));
    _btnSystemSettingCancel->setTitle(qtTrId("IDS_CANCEL"));
    CommonFunction::setFrame(_btnSystemSettingCancel, QRectF(350, 10, 90, 26));
    connect(_btnSystemSettingApply, &QAbstractButton::clicked, this, &MainController::actionSystemSettingOK);
    connect(_btnSystemSettingCancel, &QAbstractButton::clicked, this, &MainController::actionSystemSettingCancel);
    _btnSystemSettingApply->setEnabled(false);
}

// The two bool members hold the last applied settings, the baseline for later comparisons. Without
// a configuration they keep their current values. They are loaded even before the page exists;
// both boxes are created together, so testing one is enough.
void MainController::initUserData()
{
    if (AppConfig* cfg = config()) {
        _blConnectedSoundEnable = cfg->getConnectSoundEnable();
        _blDisconnectedSoundEnable = cfg->getDisconnectSoundEnable();
    }
    if (_chkConnectedSoundEnable == nullptr)
        return;
    _chkConnectedSoundEnable->setChecked(_blConnectedSoundEnable);
    _chkDisconnectedSoundEnable->setChecked(_blDisconnectedSoundEnable);
    updateApplyBtnState();
}

// Compares the boxes with the applied values instead of noting that something was clicked, so
// ticking a box and unticking it again disables Apply.
void MainController::updateApplyBtnState()
{
    if (_btnSystemSettingApply == nullptr)
        return;
    const bool changed = _chkConnectedSoundEnable->isChecked() != _blConnectedSoundEnable ||
                         _chkDisconnectedSoundEnable->isChecked() != _blDisconnectedSoundEnable;
    _btnSystemSettingApply->setEnabled(changed);
}

void MainController::actionSystemCheckClick()
{
    updateApplyBtnState();
}

void MainController::SystemSettingSelected()
{
    resoreSystemSettingUIState();
}

// Puts the boxes back to the applied values and tells whether at least one differed, which
// actionSystemSettingCancel needs. initSystemPage must have run.
bool MainController::resoreSystemSettingUIState()
{
    if (auto* box = qobject_cast<CNSBox*>(_frameViewSoudSetting))
        box->setTitle(qtTrId("IDS_SOUND_NOTIFICATION"));
    bool changed = false;
    if (_chkConnectedSoundEnable->isChecked() != _blConnectedSoundEnable) {
        _chkConnectedSoundEnable->setChecked(_blConnectedSoundEnable);
        changed = true;
    }
    if (_chkDisconnectedSoundEnable->isChecked() != _blDisconnectedSoundEnable) {
        _chkDisconnectedSoundEnable->setChecked(_blDisconnectedSoundEnable);
        changed = true;
    }
    updateApplyBtnState();
    return changed;
}

// Writes only the settings that differ and moves the baseline along with each, so the next
// comparison finds box and member equal. One message confirms both changes.
void MainController::actionSystemSettingOK()
{
    _btnSystemSettingApply->setEnabled(false);
    AppConfig* cfg = config();
    bool written = false;
    if (_chkConnectedSoundEnable->isChecked() != _blConnectedSoundEnable) {
        _blConnectedSoundEnable = _chkConnectedSoundEnable->isChecked();
        if (cfg != nullptr)
            cfg->setConnectSoundEnable(_blConnectedSoundEnable);
        written = true;
    }
    if (_chkDisconnectedSoundEnable->isChecked() != _blDisconnectedSoundEnable) {
        _blDisconnectedSoundEnable = _chkDisconnectedSoundEnable->isChecked();
        if (cfg != nullptr)
            cfg->setDisconnectSoundEnable(_blDisconnectedSoundEnable);
        written = true;
    }
    if (written && g_APPShell != nullptr)
        g_APPShell->messageOK(qtTrId("IDS_SETTING_OK"), _window);
}

// With unapplied edits, a click only reverts them; a click that finds nothing to revert goes to
// the network settings page.
void MainController::actionSystemSettingCancel()
{
    if (!resoreSystemSettingUIState())
        switch2Setting(qtTrId("IDS_NETWORK_SETTINGS"));
}

// --- Diagnostics page -----------------------------------------------------------

void MainController::initDiagnosticsPage()
{
    _lblDiag = new QPlainTextEdit(_viewDiagnostics);
    _lblDiag->setReadOnly(true);
    _lblDiag->setFrameShape(QFrame::NoFrame);
    SkinScrollBar::skin(_lblDiag);
    CommonFunction::setFrame(_lblDiag, QRectF(10, 46, 436, 276));
    _btnDiagRefresh = new CNSFourImageButton(_viewDiagnostics);
    _btnDiagRefresh->setImageArray(CommonFunction::imageNamed(QStringLiteral("Common_Button")));
    _btnDiagRefresh->setTitle(qtTrId("IDS_REFRESH"));
    CommonFunction::setFrame(_btnDiagRefresh, QRectF(350, 10, 90, 26));
    _btnDiagRefresh->setEnabled(false);
    connect(_btnDiagRefresh, &QAbstractButton::clicked, this, &MainController::actionDiagRefresh);
}

// Empties the old report before asking, so stale values are not read as the answer. The button
// stays off until handleNotifyGetDiagInfo fills the page, which keeps it from sending a second
// request meanwhile.
void MainController::actionDiagRefresh()
{
    _strDiagInfo.clear();
    _lblDiag->clear();
    _btnDiagRefresh->setEnabled(false);
    send(MESSAGE_SYSTEM_GET_DIAG_INFO);
}

// A payload of another type is ignored and the page keeps its state. The bearer passed on is the
// one last given to updateNetworkBearerInfo; it decides which parts the report has.
void MainController::handleNotifyGetDiagInfo(const platform::Notification& note)
{
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (!value.canConvert<BLDiagInfo>())
        return;
    _strDiagInfo = StatusRules::diagnosticsText(value.value<BLDiagInfo>(),
                                                g_APPShell != nullptr ? g_APPShell->getAppName() : QString(), _numBearer);
    _lblDiag->setPlainText(_strDiagInfo);
    _btnDiagRefresh->setEnabled(true);
}
