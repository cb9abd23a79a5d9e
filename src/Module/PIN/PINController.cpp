/*
 * Runs the SIM lock dialogue: it asks the worker for the SIM state, opens the sheet that state
 * calls for, sends the typed codes and keeps the settings page in step. Control goes round in a
 * loop: a button sends a message, its answer leads to another state check, and
 * handleNotifyCheckPin decides from nState and _nCurrentActiveWindow what to show. That mode also
 * selects the length limits and the window for messages, so it has to be right before each check.
 * The constructor builds the widgets; initModule supplies the main window and the message channel.
 */
#include "PINController.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include "APPShell.h"
#include "AtCommon.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSSecureTextField.h"
#include "CNSSheet.h"
#include "CommonFunction.h"
#include "ConvertUtilty.h"
#include "ModuleNotifications.h"
#include "NotificationCenter.h"
#include "PageControls.h"
#include "SettingItemAgent.h"
#include "UserDefaults.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {


// Waits in seconds; scaled turns them into timer milliseconds. The first follows a verify answer,
// the second a failed or unusable answer, the third a sheet that found no window to open on.
constexpr double kRecheckSeconds = 1.0;
constexpr double kRetrySeconds = 1.0;
constexpr double kReopenSeconds = 0.1;

// The codes every field takes at most, and the PIN and PUK lengths.
constexpr int kFieldMax = 8;
// These limits serve the change and PUK sheet. The verify sheet takes its limits from
// minLengthForState and maxLengthForState, because they vary with the SIM state.
constexpr int kPinMin = 4;
constexpr int kPinMax = 8;
constexpr int kPukLength = 8;

// The sheets' sizes and the settings page's (top-left origin).
constexpr int kSheetWidth = 360;
constexpr int kVerifyHeight = 170;
constexpr int kModifyHeight = 230;
constexpr int kPageWidth = 456;
constexpr int kPageHeight = 332;

// Process-wide, like the status the shell keeps.
int g_lastPostedPinStatus = PINController::PIN_STATUS_NONE;
// Failed state checks in a row. A good answer sets it back to zero, and so does giving up after
// kFailedCheckLimit retries.
int g_failedCheckCount = 0;

// Answers that name a wrong code: the wrong-password and lock-PUK errors.
bool isWrongCode(int error)
{
    return error == 7 || error == 14 || error == 18 || error == 20 || error == 22 || error == 24;
}

// A whole code of digits only, of a length the modem accepts.
bool isCode(const QString& text, int min, int max)
{
    // The digit check gets a C string, which ends at the first null character, so a text with one
    // inside is turned down first: otherwise "1234", a null and more text would be judged by
    // "1234" alone.
    return !text.contains(QChar(0)) && AtIsDigitString(text.toLatin1().constData(), std::size_t(min), std::size_t(max));
}

QLabel* makeLabel(QWidget* parent, const QRect& rect, qreal fontSize = 12, bool bold = false)
{
    return PageMakeLabel(parent, rect, fontSize, bold);
}

CNSSecureTextField* makeField(QWidget* parent, const QRect& rect)
{
    auto* field = new CNSSecureTextField(parent);
    field->setGeometry(rect);
    // A starting limit of 8. showPinVerifyWindow raises it to 10 on the verify field for the
    // states that take longer codes.
    field->setTextLimitMax(kFieldMax);
    return field;
}

CNSFourImageButton* makePageButton(QWidget* parent, int x, int y)
{
    return CNSMakeDialogButton(parent, QString(), x, y);
}

} // namespace

int PINController::lastPostedStatus() { return g_lastPostedPinStatus; }
int PINController::failedCheckCount() { return g_failedCheckCount; }

PINController::PINController()
{
    // Builds a one-shot timer owned by the controller. With this as the connection's context, no
    // slot runs once the controller is gone. Starting a running timer restarts it, so each has at
    // most one shot pending.
    auto singleShot = [this](auto slot) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, slot);
        return timer;
    };
    _timerVerifyPin = singleShot([this] { sendCheckState(); });
    m_timerLockRetry = singleShot([this] { send(MESSAGE_PIN_GET_STATE); });
    m_timerCheckRetry = singleShot([this] { sendCheckState(); });
    m_timerReopenVerify = singleShot([this] { openVerifySheet(); });
    m_timerReopenModify = singleShot([this] { openModifySheet(); });

    // The sheets and the page are built in code where an interface file would be loaded.
    buildSheets();
    buildSettingPage();
    // The agent takes the page as an argument, so buildSettingPage has to run first.
    // "settingViewSelected" names the method below as a string, so a rename has to be made in both
    // places.
    _settingItemAgent = new SettingItemAgent(_viewPINSetting, qtTrId("IDS_SECURITY_SETTINGS"),
                                             qtTrId("IDS_SECURITY_SETTINGS"), "settingViewSelected", this);
    _settingItemAgent->setParent(this);
    // The page starts disabled and without Unblock; handleNotifyGetPINState enables it once the
    // lock state has been read.
    setSettingEnabled(false);
    _btnApply->setEnabled(false);
    _btnUnblockPIN->hide();
    // Comes last because it writes to the labels and buttons of both sheets and of the page, which
    // all have to exist.
    setTexts();
}

PINController::~PINController()
{
    // The registered handlers capture this, so they have to be gone before the object is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The sheets and the page were created without a parent, so they are deleted here. Deleting a
    // null pointer does nothing.
    delete _winPinVerify.data();
    delete _winPinModifyOrPuk.data();
    delete _viewPINSetting.data();
}

void PINController::buildSheets()
{
    auto* verify = new PageSheet(kSheetWidth, kVerifyHeight);
    verify->setObjectName(QStringLiteral("PinVerify"));
    _labelPinVerifyTitle = makeLabel(verify, QRect(24, 18, 312, 20), 13, true);
    _labelPinVerifyErrorInfo = makeLabel(verify, QRect(24, 44, 312, 18));
    _textPinVerifyPincode = makeField(verify, QRect(24, 70, 312, 24));
    // The callback is given by name. The four callBackText methods below are reached through such
    // strings, so their names have to match.
    _textPinVerifyPincode->setTextChangeCallback("callBackTextPinVerifyTextChange", this);
    _progressIndicatorPINVerify = PageMakeBusyBar(verify, QRect(24, 104, 100, 10));
    _btnPinVerifyOK = CNSMakeDialogButton(verify, QString(), 0, 0);
    _btnPinVerifyCancel = CNSMakeDialogButton(verify, QString(), 0, 0);
    // Cancel is placed first because OK is measured from it. With buttons 80 wide, Cancel stands
    // at 360 - 24 - 80 = 256 and OK at 256 - 10 - 80 = 166.
    _btnPinVerifyCancel->move(kSheetWidth - 24 - _btnPinVerifyCancel->width(), kVerifyHeight - 20 - _btnPinVerifyCancel->height());
    _btnPinVerifyOK->move(_btnPinVerifyCancel->x() - 10 - _btnPinVerifyOK->width(), _btnPinVerifyCancel->y());
    connect(_btnPinVerifyOK, &QAbstractButton::clicked, this, &PINController::actionVerifyPin);
    connect(_btnPinVerifyCancel, &QAbstractButton::clicked, this, &PINController::actionCancelVerifyPin);
    CNSSetSheetButtons(verify, _btnPinVerifyOK, _btnPinVerifyCancel);
    verify->hide();
    _winPinVerify = verify;

    auto* modify = new PageSheet(kSheetWidth, kModifyHeight);
    modify->setObjectName(QStringLiteral("PinModifyOrPuk"));
    _labelPinModifyOrPukTitle = makeLabel(modify, QRect(24, 18, 312, 20), 13, true);
    _labelPinModifyOrPukErrorInfo = makeLabel(modify, QRect(24, 42, 312, 18));
    _textPinModifyOrPuk = makeField(modify, QRect(24, 66, 312, 24));
    _labelNewPin = makeLabel(modify, QRect(24, 96, 150, 24));
    _textPinNewPin1 = makeField(modify, QRect(176, 96, 160, 24));
    _labelConfirm = makeLabel(modify, QRect(24, 126, 150, 24));
    _textPinNewPin2 = makeField(modify, QRect(176, 126, 160, 24));
    _textPinModifyOrPuk->setTextChangeCallback("callBackTextPinModifyOrPukTextChange", this);
    _textPinNewPin1->setTextChangeCallback("callBackTextPinNewPin1TextChange", this);
    _textPinNewPin2->setTextChangeCallback("callBackTextPinNewPin2TextChange", this);
    _progressIndicatorModifyOrPUK = PageMakeBusyBar(modify, QRect(24, 160, 100, 10));
    _btnPinModifyOK = CNSMakeDialogButton(modify, QString(), 0, 0);
    _btnPinModifyCancel = CNSMakeDialogButton(modify, QString(), 0, 0);
    _btnPinModifyCancel->move(kSheetWidth - 24 - _btnPinModifyCancel->width(), kModifyHeight - 20 - _btnPinModifyCancel->height());
    _btnPinModifyOK->move(_btnPinModifyCancel->x() - 10 - _btnPinModifyOK->width(), _btnPinModifyCancel->y());
    connect(_btnPinModifyOK, &QAbstractButton::clicked, this, &PINController::actionModifyOrVerifyPUK);
    connect(_btnPinModifyCancel, &QAbstractButton::clicked, this, &PINController::actionCancelModifyOrVerifyPUK);
    CNSSetSheetButtons(modify, _btnPinModifyOK, _btnPinModifyCancel);
    modify->hide();
    _winPinModifyOrPuk = modify;
}

void PINController::buildSettingPage()
{
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("PINSetting"));
    page->resize(kPageWidth, kPageHeight);
    _labelSecurity = makeLabel(page, QRect(16, 12, 420, 22), 14, true);
    _checkPinEnable = new CNSCheckBoxButton(page);
    _checkPinEnable->setBkImage(CommonFunction::imageNamed(QStringLiteral("Check_BTN.PNG")));
    _checkPinEnable->setFont(CommonFunction::fontOfSize(12));
    _checkPinEnable->setGeometry(28, 44, 300, 24);
    connect(_checkPinEnable, &QAbstractButton::clicked, this, &PINController::actionPinSettingPinEnableCheck);
    _labelSecurityPINModify = makeLabel(page, QRect(16, 88, 420, 22), 14, true);
    _btnChangePIN = makePageButton(page, 28, 118);
    connect(_btnChangePIN, &QAbstractButton::clicked, this, &PINController::actionChangePIN);
    // Placed from the real width of the Change button, with a gap of 12, so the two do not
    // overlap.
    _btnUnblockPIN = makePageButton(page, 28 + _btnChangePIN->width() + 12, 118);
    connect(_btnUnblockPIN, &QAbstractButton::clicked, this, &PINController::actionUnblockPIN);
    _btnCancel = makePageButton(page, 0, 0);
    _btnCancel->move(kPageWidth - 16 - _btnCancel->width(), kPageHeight - 16 - _btnCancel->height());
    connect(_btnCancel, &QAbstractButton::clicked, this, &PINController::actionCancel);
    _btnApply = makePageButton(page, 0, 0);
    _btnApply->move(_btnCancel->x() - 10 - _btnApply->width(), _btnCancel->y());
    connect(_btnApply, &QAbstractButton::clicked, this, &PINController::actionApply);
    _viewPINSetting = page;
}

void PINController::setTexts()
{
    _labelSecurity->setText(qtTrId("IDS_SECURITY"));
    _labelSecurityPINModify->setText(qtTrId("IDS_SECURITY"));
    _btnPinVerifyOK->setTitle(qtTrId("IDS_OK"));
    _btnPinModifyOK->setTitle(qtTrId("IDS_OK"));
    _btnPinVerifyCancel->setTitle(qtTrId("IDS_CANCEL"));
    _btnPinModifyCancel->setTitle(qtTrId("IDS_CANCEL"));
    _btnCancel->setTitle(qtTrId("IDS_CANCEL"));
    _labelNewPin->setText(qtTrId("IDS_NEW_PIN"));
    _labelConfirm->setText(qtTrId("IDS_CONFIRM_NEW_PIN"));
    _btnApply->setTitle(qtTrId("IDS_APPLY"));
    _btnChangePIN->setTitle(qtTrId("IDS_CHANGE_PIN"));
    // The longer check for an empty list guards first(), which must not be called on one. When the
    // first language is exactly "hu", the Change button gets the smaller size 11.
    const QStringList languages = platform::UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages"));
    if (!languages.isEmpty() && languages.first() == QLatin1String("hu"))
        _btnChangePIN->setFont(CommonFunction::fontOfSize(11.0));
    _checkPinEnable->setText(qtTrId("IDS_PIN_ENABLE"));
    _btnUnblockPIN->setTitle(qtTrId("IDS_UNLOCK_SIM"));
}

int PINController::scaled(double seconds) const
{
    // The fraction of a millisecond is cut off. At a scale of 1, 0.1 seconds gives 100; at a scale
    // of 0.5, one second gives 500.
    return static_cast<int>(seconds * 1000.0 * m_timerScale);
}

// --- module protocol ---------------------------------------------------------------

int PINController::initModule()
{
    // Without a shell the main window stays null, and the methods that show a sheet then log and
    // return instead of opening one.
    _mainWin = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
    _workNotification = std::make_unique<WorkNotification>(this, g_APPShell != nullptr ? g_APPShell->getWorkRequester()
                                                                                       : nullptr);
    // A handler registered by an earlier start would take every answer twice.
    for (const char* message : {MESSAGE_PIN_CHECK_STATE, MESSAGE_PIN_GET_STATE, MESSAGE_PIN_VERIFY,
                                MESSAGE_PIN_VERIFY_PUK, MESSAGE_PIN_CHANGE, MESSAGE_PIN_ENABLE, MESSAGE_CONNECT_STATUS})
        platform::NotificationCenter::defaultCenter().removeObserver(this, QString::fromLatin1(message));
    using Handler = void (PINController::*)(const platform::Notification&);
    // Turns a member function into a callable that runs it on this controller. It captures the
    // bare this pointer, which is why the destructor removes the observers.
    auto bind = [this](Handler handler) {
        return [this, handler](const platform::Notification& note) { (this->*handler)(note); };
    };
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_PIN_CHECK_STATE),
                                             bind(&PINController::handleNotifyCheckPin));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_PIN_GET_STATE),
                                             bind(&PINController::handleNotifyGetPINState));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_PIN_VERIFY),
                                             bind(&PINController::handleNotifyPinVerify));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_PIN_VERIFY_PUK),
                                             bind(&PINController::handleNotifyPUKVerify));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_PIN_CHANGE),
                                             bind(&PINController::handleNotifyChangePin));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_PIN_ENABLE),
                                             bind(&PINController::handleNotifyPINEnable));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_CONNECT_STATUS),
                                             bind(&PINController::handleNotifyConnectStatus));
    return 0;
}

// The entry to the loop: it sends the question and returns at once. The result arrives later in
// handleNotifyCheckPin.
int PINController::checkPin()
{
    sendCheckState();
    return 0;
}

// Returns the controller to its state before the first answer: sheets closed and emptied, timers
// and counters cleared, page disabled. The widgets and the registered handlers stay, so the next
// checkPin works without another initModule.
void PINController::reset()
{
    closeWindow();
    _hasSimState = false;
    _simStateInfo = BLPinCheckState{};
    // A re-check or retry bound to the old stick must not reach the next one.
    _timerVerifyPin->stop();
    m_timerLockRetry->stop();
    m_timerCheckRetry->stop();
    m_timerReopenVerify->stop();
    m_timerReopenModify->stop();
    m_stateRetryCount = 0;
    m_refreshPending = false;
    m_refreshCancelled = false;
    setSettingEnabled(false);
    _btnUnblockPIN->hide();
    _blRequestPinEnable = false;
    _blPinEnabled = false;
    // Posts nothing, as NONE is not announced. It clears the remembered status, so that the next
    // SIM's status is posted even if it equals the last one.
    notifyUpdatePinState(PIN_STATUS_NONE);
}

SettingItemAgent* PINController::getSettingItemByID(const QString& identifier)
{
    // The identifier is compared with the translated title, not with the text key, so the caller
    // has to pass the translated string.
    return identifier == qtTrId("IDS_SECURITY_SETTINGS") ? _settingItemAgent : nullptr;
}

void PINController::settingViewSelected()
{
    restoreUIState();
}

// Sets the check box back to the lock state last read or confirmed. The result tells actionCancel
// whether there was an unsaved change to undo.
bool PINController::restoreUIState()
{
    bool changed = false;
    if (_checkPinEnable->isChecked() != _blPinEnabled) {
        _checkPinEnable->setChecked(_blPinEnabled);
        changed = true;
    }
    // Cancel is enabled and disabled along with the page, so it shows here whether the page is
    // live. On a disabled page Apply must not be switched on.
    if (_btnCancel->isEnabled())
        updateApplyBtnState();
    return changed;
}

// --- sending -----------------------------------------------------------------------

void PINController::send(const char* message, const QVariant& value)
{
    PageSend(_workNotification.get(), message, value);
}

// Starts the timer for another try and returns true, or returns false once kRetryLimit tries have
// been used. The count then starts from zero, so a later series gets its full number of tries.
bool PINController::retryLater(QTimer* timer, int& count)
{
    if (++count > kRetryLimit) {
        count = 0;
        return false;
    }
    timer->start(scaled(kRetrySeconds));
    return true;
}

void PINController::notifyUpdatePinState(int status)
{
    // A repeated status is dropped: READY, READY posts once, while READY, NONE, READY posts twice
    // because NONE clears the memory.
    if (status == g_lastPostedPinStatus)
        return;
    // Stored before the post, so an observer that leads back here during the post is compared with
    // the new status.
    g_lastPostedPinStatus = status;
    if (status == PIN_STATUS_NONE)
        return;
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kPinStatusUpdate), nullptr,
                                                       QVariantMap{{QString::fromLatin1(kPinStatusKey), status}});
}

void PINController::showMessage(const char* textId, QWidget* window)
{
    if (g_APPShell != nullptr)
        g_APPShell->messageOK(qtTrId(textId), window);
}

// --- the state check ----------------------------------------------------------------

void PINController::handleNotifyCheckPin(const platform::Notification& note)
{
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    // A failed check or an answer of another type leaves the stored state and the sheets as they
    // are. The question is repeated up to kFailedCheckLimit times, then the series ends until
    // something else asks.
    if (WorkNotification::GetErrorCode(note.userInfo) != 0 || !value.canConvert<BLPinCheckState>()) {
        if (++g_failedCheckCount <= kFailedCheckLimit)
            m_timerCheckRetry->start(scaled(kRetrySeconds));
        else
            g_failedCheckCount = 0;
        return;
    }
    g_failedCheckCount = 0;
    // Stored before the switch, because the methods called there read the state and the remaining
    // attempts from _simStateInfo and refuse to open a sheet while _hasSimState is false.
    _simStateInfo = value.value<BLPinCheckState>();
    _hasSimState = true;
    const int state = _simStateInfo.nState;
    // Failed answers return above, so a pending refresh and its cancel wait for the next good one.
    // A cancelled refresh still updates the stored state but posts no status and opens no sheet.
    if (m_refreshPending) {
        m_refreshPending = false;
        // The user closed the sheet while its refresh was on the way: it stays closed.
        if (m_refreshCancelled) {
            m_refreshCancelled = false;
            return;
        }
    }
    if (state <= 17)
        m_stateRetryCount = 0;

    switch (state) {
    case 0:
        notifyUpdatePinState(PIN_STATUS_NO_SIM);
        break;
    case 1:
        _btnUnblockPIN->hide();
        // With the SIM ready, the lock setting is read too; its answer fills the settings page.
        send(MESSAGE_PIN_GET_STATE);
        notifyUpdatePinState(PIN_STATUS_READY);
        // A change or enable that is still in progress gets its sheet again with fresh counts.
        // Successful answers set the mode to NONE first, so that they end in closeWindow here.
        if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_CHANGE)
            ShowModifyPinWindow();
        else if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_ENABLE)
            showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_ENABLE);
        else
            closeWindow();
        break;
    case 2:
    case 4:
    case 5:
    case 9:
    case 11:
    case 13:
    case 15:
        // The modify sheet goes first, so that a PUK sheet left from an earlier state does not
        // stay up beside the verify sheet. If a change was in progress, its sheet is opened again
        // just below.
        closeModifySheet();
        notifyUpdatePinState(PIN_STATUS_CODE_REQUIRED);
        PageStopBusyBar(_progressIndicatorPINVerify);
        PageStopBusyBar(_progressIndicatorModifyOrPUK);
        if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_CHANGE)
            ShowModifyPinWindow();
        else
            showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_CHECK);
        break;
    case 3:
        // Also closes a verify sheet that is still up, so a PIN that became blocked leads straight
        // to the PUK sheet.
        ShowModifyPinOrPukWindow(true);
        notifyUpdatePinState(PIN_STATUS_PUK_REQUIRED);
        break;
    case 6:
    case 10:
    case 12:
    case 14:
    case 16:
        closeModifySheet();
        notifyUpdatePinState(PIN_STATUS_CODE_REQUIRED);
        // These states ask for an unblocking code. Unblock stays on the page so that a user who
        // closes the sheet can return to it.
        _btnUnblockPIN->show();
        showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_CHECK);
        break;
    case 7:
    // These two states leave the status, the sheets and the timers untouched.
    case 8:
        break;
    case 17:
        notifyUpdatePinState(PIN_STATUS_MODEM_LOCKED);
        // Closed before the message, which is then attached to the main window and not to a sheet
        // that is going away.
        closeWindow();
        showMessage("IDS_MODEM_LOCKED", _mainWin);
        break;
    default:
        // An invalid SIM, or one the modem cannot read yet: ask a few more
        // times, then treat it as no usable SIM.
        if (!retryLater(m_timerCheckRetry, m_stateRetryCount)) {
            CNSLOG(CNSLOG_ERROR, "SIM state %d stays; no usable SIM", state);
            notifyUpdatePinState(PIN_STATUS_NO_SIM);
        }
        break;
    }
}

// --- sheets -------------------------------------------------------------------------

QString PINController::titleForState(int state) const
{
    // The title follows the SIM state, not the mode. In state 1, where the change and enable
    // sheets can open, the default gives the PIN title.
    switch (state) {
    case 2: return qtTrId("IDS_PIN_CODE");
    case 3: return qtTrId("IDS_PUK_CODE");
    case 4:
    case 5: return qtTrId("IDS_PCK_CODE");
    case 9: return qtTrId("IDS_NCK_CODE");
    case 11: return qtTrId("IDS_NSCK_CODE");
    case 13: return qtTrId("IDS_SPCK_CODE");
    case 15: return qtTrId("IDS_CCK_CODE");
    case 6:
    case 10:
    case 12:
    case 14:
    case 16: return qtTrId("IDS_RCK_CODE");
    default: return qtTrId("IDS_PIN_CODE");
    }
}

int PINController::maxLengthForState(int state, int mode) const
{
    // Together with minLengthForState this gives the range the verify sheet accepts: 4 to 8 digits
    // in state 2, 6 to 10 in state 4 and 8 to 10 in state 9. In state 1 the mode decides, and
    // enabling the lock gives 8.
    switch (state) {
    case 2:
    case 3: return 8;
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16: return 10;
    default: return mode == PINCONTROLLER_ACTIVE_WIN_CHECK || mode == PINCONTROLLER_ACTIVE_WIN_ENABLE ? 8 : 10;
    }
}

int PINController::minLengthForState(int state) const
{
    // State 6 is named apart because it belongs with this group but lies outside 9 to 16.
    if (state == 6 || (state >= 9 && state <= 16))
        return 8;
    if (state == 4 || state == 5)
        return 6;
    return 4;
}

QString PINController::remainingText(int count) const
{
    return qtTrId("IDS_PIN_REMAINING").arg(count);
}

// Prepares the verify sheet for a mode and opens it. It needs a stored SIM state and a main
// window; without either it leaves the current mode unchanged.
void PINController::showPinVerifyWindow(int mode)
{
    if (!_hasSimState) {
        CNSLOG(CNSLOG_ERROR, "No state info. can not go on");
        return;
    }
    if (_mainWin == nullptr) {
        CNSLOG(CNSLOG_ERROR, "NO MainWindow!!");
        return;
    }
    // Set before openVerifySheet, whose ButtonStateChange reads the mode to choose the button and
    // the limits.
    _nCurrentActiveWindow = mode;
    const int state = _simStateInfo.nState;
    _labelPinVerifyTitle->setText(titleForState(state));
    _textPinVerifyPincode->setTextLimitMax(maxLengthForState(state, mode));
    // In the unblocking states the attempts left are counted by nPukCnt, in the others by nPinCnt.
    const bool unblock = state == 6 || state == 10 || state == 12 || state == 14 || state == 16;
    _labelPinVerifyErrorInfo->setText(remainingText(unblock ? _simStateInfo.nPukCnt : _simStateInfo.nPinCnt));
    clearVerifyField();
    PageStopBusyBar(_progressIndicatorPINVerify);
    openVerifySheet();
}

// Can run again from its timer, so it relies on what showPinVerifyWindow has already prepared and
// does not touch the text.
void PINController::openVerifySheet()
{
    QWidget* host = g_APPShell != nullptr ? g_APPShell->getModalWindow() : nullptr;
    // With no window to attach to, the same call is repeated after a short wait until there is
    // one.
    if (host == nullptr) {
        m_timerReopenVerify->start(scaled(kReopenSeconds));
        return;
    }
    // A sheet that is already up is not begun again. If the modal window is the verify sheet
    // itself, the main window is the host, since a sheet cannot hang on itself.
    if (!_winPinVerify->isVisible())
        CNSBeginSheet(_winPinVerify, host == _winPinVerify ? _mainWin.data() : host);
    // actionVerifyPin disables the field while a code is on its way; a refreshed sheet has to
    // accept typing again.
    _textPinVerifyPincode->setEnabled(true);
    _textPinVerifyPincode->setFocus();
    ButtonStateChange();
}

// One sheet serves two uses: with forPuk the first field takes the PUK and the PUK attempts are
// shown, otherwise it takes the current PIN and the PIN attempts are shown.
void PINController::ShowModifyPinOrPukWindow(bool forPuk)
{
    if (!_hasSimState) {
        CNSLOG(CNSLOG_ERROR, "No state info. can not go on");
        return;
    }
    if (_mainWin == nullptr) {
        CNSLOG(CNSLOG_ERROR, "Main Win is NULL");
        return;
    }
    int count = 0;
    if (forPuk) {
        // closeWindow sets the mode to NONE, so it has to come before the mode is set to PUK.
        if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_CHECK)
            closeWindow();
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_PUK;
        count = _simStateInfo.nPukCnt;
    } else {
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_CHANGE;
        count = _simStateInfo.nPinCnt;
    }
    _labelPinModifyOrPukTitle->setText(titleForState(_simStateInfo.nState));
    _labelPinModifyOrPukErrorInfo->setText(remainingText(count));
    _textPinModifyOrPuk->setFocus();
    clearModifyFields();
    PageStopBusyBar(_progressIndicatorModifyOrPUK);
    openModifySheet();
}

void PINController::openModifySheet()
{
    if (_mainWin == nullptr) {
        m_timerReopenModify->start(scaled(kReopenSeconds));
        return;
    }
    if (!_winPinModifyOrPuk->isVisible())
        CNSBeginSheet(_winPinModifyOrPuk, _mainWin);
    // The fields have just been emptied, so there is nothing to send yet. ButtonStateChange
    // enables OK once the three texts fit.
    _btnPinModifyOK->setEnabled(false);
    _textPinModifyOrPuk->setEnabled(true);
    _textPinNewPin1->setEnabled(true);
    _textPinNewPin2->setEnabled(true);
    _textPinModifyOrPuk->setFocus();
}

void PINController::clearVerifyField()
{
    _textPinVerifyPincode->clear();
}

void PINController::clearModifyFields()
{
    _textPinModifyOrPuk->clear();
    _textPinNewPin1->clear();
    _textPinNewPin2->clear();
}

void PINController::closeModifySheet()
{
    // The end-of-sheet work is done for a visible sheet, but the fields are emptied either way, so
    // no typed code stays behind in a hidden sheet.
    if (_winPinModifyOrPuk->isVisible()) {
        PageStopBusyBar(_progressIndicatorModifyOrPUK);
        _winPinModifyOrPuk->close();
        CNSEndSheet(_winPinModifyOrPuk);
    }
    clearModifyFields();
}

void PINController::closeWindow()
{
    if (_winPinVerify->isVisible()) {
        PageStopBusyBar(_progressIndicatorPINVerify);
        _winPinVerify->close();
        CNSEndSheet(_winPinVerify);
    }
    clearVerifyField();
    closeModifySheet();
    // Ends the current use. Callers that still need the old mode have to read it before calling
    // closeWindow.
    _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
}

// Gives the window a message should be attached to: the sheet of the current mode, or the main
// window when no sheet is in use.
QWidget* PINController::getCurrentActiveWin()
{
    switch (_nCurrentActiveWindow) {
    case PINCONTROLLER_ACTIVE_WIN_NONE: return _mainWin;
    case PINCONTROLLER_ACTIVE_WIN_CHANGE:
    case PINCONTROLLER_ACTIVE_WIN_PUK: return _winPinModifyOrPuk;
    case PINCONTROLLER_ACTIVE_WIN_CHECK:
    case PINCONTROLLER_ACTIVE_WIN_ENABLE: return _winPinVerify;
    default:
        CNSLOG(CNSLOG_ERROR, "CurrentActiveWindow not vaild value = %d", _nCurrentActiveWindow);
        return nullptr;
    }
}

// Decides whether the OK button of the sheet in use may be pressed. In mode NONE it touches
// neither button.
void PINController::ButtonStateChange()
{
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_CHECK ||
        _nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_ENABLE) {
        const int state = _simStateInfo.nState;
        _btnPinVerifyOK->setEnabled(isCode(_textPinVerifyPincode->text(), minLengthForState(state),
                                           maxLengthForState(state, _nCurrentActiveWindow)));
    } else if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_CHANGE ||
               _nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_PUK) {
        const bool puk = _nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_PUK;
        const QString first = _textPinModifyOrPuk->text();
        const QString new1 = _textPinNewPin1->text();
        const QString new2 = _textPinNewPin2->text();
        // A PUK must have exactly 8 digits, the current PIN 4 to 8. The second new PIN needs no
        // check of its own, as it has to equal the first: 1234, 5678, 5678 enables OK, while 1234,
        // 5678, 5679 does not.
        const bool firstOk = puk ? isCode(first, kPukLength, kPukLength) : isCode(first, kPinMin, kPinMax);
        _btnPinModifyOK->setEnabled(firstOk && isCode(new1, kPinMin, kPinMax) && new1 == new2);
    }
}

void PINController::callBackTextPinVerifyTextChange() { ButtonStateChange(); }
void PINController::callBackTextPinModifyOrPukTextChange() { ButtonStateChange(); }
void PINController::callBackTextPinNewPin1TextChange() { ButtonStateChange(); }
void PINController::callBackTextPinNewPin2TextChange() { ButtonStateChange(); }

// --- the code sheets' buttons ----------------------------------------------------------

void PINController::actionVerifyPin()
{
    _textPinVerifyPincode->setEnabled(false);
    if (_nCurrentActiveWindow != PINCONTROLLER_ACTIVE_WIN_CHECK &&
        _nCurrentActiveWindow != PINCONTROLLER_ACTIVE_WIN_ENABLE) {
        CNSLOG(CNSLOG_ERROR, "current state Error  state = %d", _nCurrentActiveWindow);
        return;
    }
    // Taken before clearVerifyField empties the field further down.
    const QString code = _textPinVerifyPincode->text();
    const int state = _simStateInfo.nState;
    if (!isCode(code, minLengthForState(state), maxLengthForState(state, _nCurrentActiveWindow))) {
        // Only a whole code of digits goes to the modem.
        _textPinVerifyPincode->setEnabled(true);
        ButtonStateChange();
        return;
    }
    PageRunBusyBar(_progressIndicatorPINVerify);
    // Keeps the same code from being sent twice, which could cost another attempt.
    _btnPinVerifyOK->setEnabled(false);
    // Enabling or disabling the lock needs the PIN together with the wanted setting, which
    // actionApply stored in _blRequestPinEnable.
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_ENABLE)
        send(MESSAGE_PIN_ENABLE, QVariant::fromValue(BLPINEnableInfo{_blRequestPinEnable, code}));
    else
        send(MESSAGE_PIN_VERIFY, code);
    clearVerifyField();
    _bPINStateChanged = true;
}

void PINController::actionModifyOrVerifyPUK()
{
    const QString first = _textPinModifyOrPuk->text();
    // Also stops a second press after sending, because the fields are emptied then.
    if (first.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "puk code NULL");
        return;
    }
    if (_nCurrentActiveWindow != PINCONTROLLER_ACTIVE_WIN_CHANGE &&
        _nCurrentActiveWindow != PINCONTROLLER_ACTIVE_WIN_PUK) {
        CNSLOG(CNSLOG_ERROR, "window status error:PINCONTROLLER_ACTIVE_WIN_NONE");
        return;
    }
    // The button's enabled state serves as the test result, so it is worked out afresh from the
    // present texts before it is read.
    ButtonStateChange();
    if (!_btnPinModifyOK->isEnabled())
        return; // not whole codes of digits, or the new PINs differ
    const QString newPin = _textPinNewPin1->text();
    PageRunBusyBar(_progressIndicatorModifyOrPUK);
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_PUK)
        send(MESSAGE_PIN_VERIFY_PUK, QVariant::fromValue(BLPINVerifyPukInfo{first, newPin}));
    else
        send(MESSAGE_PIN_CHANGE, QVariant::fromValue(BLPINChangeInfo{first, newPin}));
    _btnPinModifyOK->setEnabled(false);
    clearModifyFields();
    _bPUKChanged = true;
}

void PINController::actionCancelVerifyPin()
{
    // If a refresh is on its way, its answer must not open the sheet again; handleNotifyCheckPin
    // reads this mark. With none pending the mark stays false and later checks act normally.
    m_refreshCancelled = m_refreshPending;
    // The mode is read here because closeWindow at the end clears it.
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_CHECK) {
        notifyUpdatePinState(PIN_STATUS_PUK_REQUIRED);
        _btnUnblockPIN->show();
    }
    _btnPinVerifyOK->setEnabled(false);
    closeWindow();
}

void PINController::actionCancelModifyOrVerifyPUK()
{
    m_refreshCancelled = m_refreshPending;
    if (_nCurrentActiveWindow == PINCONTROLLER_ACTIVE_WIN_PUK) {
        notifyUpdatePinState(PIN_STATUS_PIN_BLOCKED);
        _btnUnblockPIN->show();
    } else {
        // Giving up a PIN change leaves nothing to unblock, unlike giving up the PUK above.
        _btnUnblockPIN->hide();
    }
    closeWindow();
}

// --- answers to the code messages ----------------------------------------------------

void PINController::handleNotifyPinVerify(const platform::Notification& note)
{
    const int error = WorkNotification::GetErrorCode(note.userInfo);
    // A wrong code stops the busy bar, tells the user and asks for the state again, which brings
    // back the emptied sheet with the new number of attempts.
    if (isWrongCode(error)) {
        PageStopBusyBar(_progressIndicatorPINVerify);
        showMessage("IDS_INCORRECT_CODE", getCurrentActiveWin());
        refreshSheets();
    } else if (error == WORKER_ERR_SIM_PUK_REQUIRED) {
        PageStopBusyBar(_progressIndicatorPINVerify);
        // The PUK sheet follows once the user has read that the PIN is blocked.
        if (g_APPShell != nullptr)
            g_APPShell->messageOKWithSelector(qtTrId("IDS_PIN_BLOCKED"), getCurrentActiveWin(), "blockedSheetDidEnd",
                                              QVariant(), this);
    } else {
        // Success and the remaining errors are treated alike: the SIM state is asked for after one
        // second, and that answer decides whether the sheet closes.
        _timerVerifyPin->start(scaled(kRecheckSeconds));
    }
}

void PINController::handleNotifyPUKVerify(const platform::Notification& note)
{
    const int error = WorkNotification::GetErrorCode(note.userInfo);
    if (isWrongCode(error) || error == WORKER_ERR_SIM_PUK_REQUIRED)
        showMessage("IDS_INCORRECT_CODE", getCurrentActiveWin());
    else
        CNSLOG(CNSLOG_NORMAL, "Error state nErr = %d", error);
    // Sent whatever the result. After success the ready state closes the sheet; after a wrong PUK
    // state 3 shows it again with the attempts left.
    sendCheckState();
}

void PINController::handleNotifyChangePin(const platform::Notification& note)
{
    const int error = WorkNotification::GetErrorCode(note.userInfo);
    if (error == 0) {
        _btnPinModifyOK->setEnabled(true);
        // Cleared before the check, because the ready state would otherwise open the change sheet
        // again for the mode CHANGE.
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
        sendCheckState();
        return;
    }
    // Read for failures only. A missing value converts to 0, which is not the PUK state 3 tested
    // below.
    const int state = WorkNotification::GetValueObject(note.userInfo).toInt();
    CNSLOG(CNSLOG_NORMAL, "+++++++++[numPinState intValue] = %d+++++++", state);
    CNSLOG(CNSLOG_NORMAL, "+++++++++nErr = %d++++++++++", error);
    if (isWrongCode(error)) {
        showMessage("IDS_INCORRECT_CODE", getCurrentActiveWin());
        refreshSheets();
    } else if (error == 1) {
        // A general error can still mean that the last attempt is used up. State 3 shows this and
        // is handled like the explicit PUK error; other states are checked again.
        if (state == 3) {
            blocked();
        } else {
            sendCheckState();
        }
    } else if (error == WORKER_ERR_SIM_PUK_REQUIRED) {
        blocked();
    }
    PageStopBusyBar(_progressIndicatorModifyOrPUK);
}

void PINController::refreshSheets()
{
    // The state check opens the sheet in use again, emptied, with the attempts the SIM has left.
    m_refreshPending = true;
    m_refreshCancelled = false;
    sendCheckState();
}

void PINController::blockedSheetDidEnd(QWidget* /*sheet*/, int /*returnCode*/, const QVariant& /*context*/)
{
    // By the time the message is closed, a reset may have ended the sheet. Mode NONE then keeps
    // the refresh from opening one.
    if (_nCurrentActiveWindow != PINCONTROLLER_ACTIVE_WIN_NONE)
        refreshSheets();
}

// Shared by the change and enable answers. It does not open the PUK sheet itself: the Unblock
// button starts a check, and state 3 then opens it.
void PINController::blocked()
{
    notifyUpdatePinState(PIN_STATUS_PIN_BLOCKED);
    showMessage("IDS_PIN_BLOCKED", getCurrentActiveWin());
    // The shell resets every module on a blocked SIM; Unblock is the way on to the PUK.
    _btnUnblockPIN->show();
}

void PINController::handleNotifyPINEnable(const platform::Notification& note)
{
    const int error = WorkNotification::GetErrorCode(note.userInfo);
    if (error == 0) {
        // The lock state changes here, after the SIM has accepted the request. Until then
        // _blPinEnabled keeps the old value, to which Cancel can return.
        _blPinEnabled = _blRequestPinEnable;
        showMessage("IDS_SETTING_OK", _mainWin);
        // As after a PIN change, the mode is cleared first; the ready state would otherwise show
        // the enable sheet again.
        _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
        sendCheckState();
    } else if (isWrongCode(error)) {
        showMessage("IDS_INCORRECT_CODE", getCurrentActiveWin());
        refreshSheets();
    } else if (error == WORKER_ERR_SIM_PUK_REQUIRED) {
        blocked();
    } else {
        sendCheckState();
        CNSLOG(CNSLOG_ERROR, "unexpect result code %d", error);
    }
    PageStopBusyBar(_progressIndicatorPINVerify);
}

// --- the settings page ----------------------------------------------------------------

void PINController::handleNotifyGetPINState(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        // Asked again until it is read: the page stays disabled without it.
        m_timerLockRetry->start(scaled(kRetrySeconds));
        return;
    }
    _blPinEnabled = ConvertUtilty::NSStringBOOLToBOOL(WorkNotification::GetValueObject(note.userInfo).toString());
    // The box is set before the page is enabled, so that it equals _blPinEnabled and Apply starts
    // disabled.
    _checkPinEnable->setChecked(_blPinEnabled);
    setSettingEnabled(true);
    // Has to follow setSettingEnabled(true), which enables the button regardless. A PIN can be
    // changed from here only while the lock is on.
    _btnChangePIN->setEnabled(_blPinEnabled);
}

void PINController::setSettingEnabled(bool enabled)
{
    if (!enabled)
        _checkPinEnable->setChecked(false);
    // A false argument switches Apply off by itself, even when clearing the box above has made it
    // differ from _blPinEnabled.
    _btnApply->setEnabled(enabled && _checkPinEnable->isChecked() != _blPinEnabled && !_bPUKChanged &&
                          !_bPINStateChanged);
    _btnCancel->setEnabled(enabled);
    _checkPinEnable->setEnabled(enabled);
    _btnChangePIN->setEnabled(enabled);
}

void PINController::updateApplyBtnState()
{
    // Apply is available just while the box differs from the known lock state, so ticking and
    // unticking it switches Apply off again.
    _btnApply->setEnabled(_checkPinEnable->isChecked() != _blPinEnabled);
}

void PINController::actionPinSettingPinEnableCheck()
{
    updateApplyBtnState();
}

void PINController::actionApply()
{
    if (_checkPinEnable->isChecked() != _blPinEnabled) {
        // Remembered because the request is not sent yet: the verify sheet asks for the PIN first,
        // and actionVerifyPin then sends both together.
        _blRequestPinEnable = _checkPinEnable->isChecked();
        enablePin(_blRequestPinEnable);
    }
}

// Opens the sheet for both directions; the argument is not used, as the wanted setting is in
// _blRequestPinEnable.
void PINController::enablePin(bool /*enable*/)
{
    showPinVerifyWindow(PINCONTROLLER_ACTIVE_WIN_ENABLE);
}

void PINController::actionCancel()
{
    // The first press undoes an unsaved tick and stays on the page. With nothing to undo, it
    // leaves for the network settings.
    if (!restoreUIState() && g_APPShell != nullptr)
        g_APPShell->switch2Setting(qtTrId("IDS_NETWORK_SETTINGS"));
}

void PINController::actionChangePIN()
{
    ShowModifyPinWindow();
}

void PINController::actionUnblockPIN()
{
    // The answer to the state check chooses the sheet, so the same button serves the PUK and the
    // other unblocking codes.
    checkPin();
}

void PINController::handleNotifyConnectStatus(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return;
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    // A missing value would convert to 0 and be taken for the idle case, which enables the page.
    if (!value.isValid())
        return;
    switch (value.toInt()) {
    case 0:
        setSettingEnabled(true);
        // Follows setSettingEnabled(true) for the same reason as in handleNotifyGetPINState: the
        // Change button depends on the lock being on.
        _btnChangePIN->setEnabled(_blPinEnabled);
        break;
    case 1:
    case 2:
        // No lock switch and no PIN change while a link is being made or is up.
        _btnApply->setEnabled(false);
        _checkPinEnable->setEnabled(false);
        _btnChangePIN->setEnabled(false);
        break;
    default:
        break;
    }
}
