/*
 * Runs the dial page: it turns presses of one button into a dial or a hang-up, follows the link by
 * polling the worker, and books the traffic a connection carries. Requests leave through the
 * WorkNotification made in initModule(), and the answers move _nConnectStauts, from which the
 * button and the published state follow. A dial goes from actionForButtonConnect() through a
 * bearer query to performConnect(), dialByAPNInfo() and sendDial(); then the status poll and the
 * dial time limit take over. Setters change member state, and refreshViews() copies it into the
 * widgets. initModule() has to run before requests reach a worker, and reset() undoes it.
 */
#include "ConnectorController.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "APPShell.h"
#include "AppConfig.h"
#include "AtCommon.h"
#include "CNSBox.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSPopupButton/CNSPopupButton.h"
#include "CNSTextField.h"
#include "CommonFunction.h"
#include "ConnectSetting.h"
#include "ConvertUtilty.h"
#include "HelperProgram.h"
#include "ImageTabItemAgent.h"
#include "NotificationCenter.h"
#include "SettingItemAgent.h"
#include "TabViewFrame.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"
#include "Application.h"
#include "Bundle.h"
#include "UserDefaults.h"

#include <QProcess>

namespace {

constexpr const char kIdsConnect[] = "IDS_CONNECT";
constexpr const char kIdsDisconnect[] = "IDS_DISCONNECT";
constexpr int kLteFieldLimit = 64;
constexpr const char kDefaultDialNumber[] = "*99#";

QString latin(const char* text) { return QString::fromLatin1(text); }

void post(const char* name, const QVariantMap& userInfo = {})
{
    platform::NotificationCenter::defaultCenter().post(latin(name), nullptr, userInfo);
}

// The part of a counter that is new since the last booking; a counter below
// it belongs to a connection the page did not see end.
quint64 sinceBooked(quint64 now, quint64 booked) { return now >= booked ? now - booked : now; }

} // namespace

// Tries the first five digits of the IMSI against the whole list, then the first six, because a
// network code is two or three digits after the three-digit country code. For 310260123456789 that
// is "31026" first and "310260" second, so a five-digit match wins over a six-digit one. Among
// equal matches the first in the list is taken, and null means none fits.
APNInfoPtr findLteProfileForImsi(const QList<APNInfoPtr>& lteProfiles, const QString& imsi)
{
    for (int digits : {5, 6}) {
        // left() on a shorter text would return the text whole, so an empty IMSI could match a
        // profile that has no code.
        if (imsi.size() < digits)
            break;
        const QString prefix = imsi.left(digits);
        for (const APNInfoPtr& profile : lteProfiles) {
            if (profile != nullptr && profile->strMCCMNC == prefix)
                return profile;
        }
    }
    return nullptr;
}

bool isQuotableProfileText(const QString& text)
{
    // The check runs on the UTF-8 bytes. The temporary byte array lives until the end of this
    // statement, which is as long as the view into it is needed.
    return AtIsQuotableText(std::string_view(text.toUtf8().constData()));
}

// Timers, views and the traffic store are built before the observers are registered, because the
// handlers use them. m_clock is read from m_options, not from the parameter that was just moved
// out, so m_options must stay declared ahead of m_clock.
ConnectorController::ConnectorController(Options options) : m_options(std::move(options)), m_clock(m_options.clock)
{
    // A function-local static is initialised once per process, so several controllers still
    // register the list type a single time.
    static const int registered = [] {
        qRegisterMetaType<APNInfoList>();
        return 0;
    }();
    (void)registered;

    // A timer maker from the options replaces the real timers, which lets the caller decide when
    // they fire.
    PageTimerMaker maker = m_options.timers;
    if (!maker) {
        maker = [this](std::function<void()> fired) {
            return std::unique_ptr<PageTimer>(new QtPageTimer(std::move(fired), &m_timerScale));
        };
    }
    _timerStatusChecker = maker([this] { actionTimerStatusChecker(); });
    _dialTimer = maker([this] { actionDialTimeOut(); });

    buildViews();
    _tabAgent = new ImageTabItemAgent(_viewDial, CommonFunction::imageNamed(QStringLiteral("Main_BTN_Connect")),
                                      moduleIdentifier(), qtTrId("IDS_CONNECTION"));
    _tabAgent->setParent(this);

    _trafficStatics = std::make_unique<TrafficStatics>(config());
    if (m_clock)
        _trafficStatics->setClock(m_clock);
    // The running totals start from the stored ones, because saveTrafficInto() adds to this copy
    // and then writes it back whole.
    _trafficStaticsData = _trafficStatics->getTotalStatics();
    _dateLastRestTime = _trafficStatics->getLatestResetDate();

    auto& center = platform::NotificationCenter::defaultCenter();
    // The observers are registered under this object, so the destructor can take them off with one
    // call.
    center.addObserver(this, latin(kConnectionUpdateProfile),
                       [this](const platform::Notification& n) { handleUpdateConnectionProfile(n); });
    center.addObserver(this, latin(kNetworkInfoUpdate),
                       [this](const platform::Notification& n) { handleNetworkUpdateNotification(n); });
    center.addObserver(this, latin(platform::Application::kWillTerminate),
                       [this](const platform::Notification&) { applicationWillTerminate(); });
    center.addObserver(this, latin(MESSAGE_GET_IS_ECM_AUTO_CONNECT),
                       [this](const platform::Notification& n) { handleEcmAutoConnectStatus(n); });

    // The day that counted traffic is booked to. handleNotifyGetStatistics() compares it with the
    // clock to notice that a day has ended; while it is invalid, saves use the current time.
    _gDate = now();
    _connectSettingController = new ConnectSetting(config());
    // As a child object the settings page is deleted by QObject's clean-up, after the body of this
    // class's destructor has run.
    _connectSettingController->setParent(this);
    const QString title = qtTrId("IDS_CONNECTION_PROFILE");
    _settingItemAgent = new SettingItemAgent(_connectSettingController->view(), title, title, "gotoListInterface",
                                             _connectSettingController);
    _settingItemAgent->setParent(this);
    // With no statistics this fills m_figures with zero values, so the six texts exist before the
    // first connection.
    setUIStatistics(std::nullopt);

    // Today's record exists from the start.
    if (!_trafficStatics->getDateTrafficsDictionary().contains(TrafficStatics::dayKey(_gDate)))
        saveTrafficStaticsData();
}

// Observers go first, so no notification reaches an object that is half torn down. The sheet is
// deleted by itself because it is a window of its own, not a child of the dial view.
ConnectorController::~ConnectorController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delete _workNotification;
    delete _lteInputApnWnd.data();
    delete _viewDial.data();
}

// A store given in the options wins over the application's. The result is null when there is
// neither, which is why the dialling and list code tests it before use.
AppConfig* ConnectorController::config() const
{
    if (m_options.config != nullptr)
        return m_options.config;
    return g_APPShell != nullptr ? g_APPShell->getAppConfig() : nullptr;
}

bool ConnectorController::deviceFound() const
{
    return g_APPShell != nullptr && g_APPShell->getIfDeviceFoundOK();
}

// --- views ------------------------------------------------------------------------

void ConnectorController::buildViews()
{
    const QSizeF page = TabViewFrame::sizeForFrameByAreatype(1);
    // Made without a parent, so the destructor has to delete it.
    _viewDial = new QWidget();
    _viewDial->setObjectName(QStringLiteral("ConnectDialController"));
    _viewDial->resize(page.toSize());

    _boxFrame = new CNSBox(QString(), _viewDial);
    CommonFunction::setFrame(_boxFrame, QRectF(170, 90, 320, 180));

    _lblConnectTitle = new QLabel(_viewDial);
    _lblConnectTitle->setTextFormat(Qt::PlainText);
    _lblConnectTitle->setFont(CommonFunction::fontOfSize(13, true));
    CommonFunction::setFrame(_lblConnectTitle, QRectF(200, 225, 260, 20));
    _lblConnectTitle->setText(qtTrId("IDS_PROFILE_NAME"));

    _popupButton = new CNSPopupButton(_viewDial);
    _popupButton->awakeFromNib();
    CommonFunction::setFrame(_popupButton, QRectF(200, 190, 260, 26));
    // activated() is sent for a choice by the user, not for setCurrentIndex(). That keeps
    // refreshViews() from feeding its own selection back into m_selectedRow.
    connect(_popupButton, QOverload<int>::of(&QComboBox::activated), this, [this](int row) { m_selectedRow = row; });

    _imgBtnConnect = new CNSFourImageButton(_viewDial);
    _imgBtnConnect->setImageArray(CommonFunction::imageNamed(QStringLiteral("Common_Button")));
    CommonFunction::setFrame(_imgBtnConnect, QRectF(284, 130, 92, 26));
    connect(_imgBtnConnect, &QAbstractButton::clicked, this, [this] { actionForButtonConnect(); });

    _progressIndicator = new QProgressBar(_viewDial);
    _progressIndicator->setRange(0, 0); // busy
    _progressIndicator->setTextVisible(false);
    CommonFunction::setFrame(_progressIndicator, QRectF(230, 105, 200, 10));

    // awakeFromNib: nothing to dial yet.
    m_rowTitles.clear();
    m_selectedRow = -1;
    m_buttonEnabled = false;
    m_listEnabled = false;
    m_buttonTitleKey = latin(kIdsConnect);
    _bHadDial = false;
    _bIsAutoConnect = false;
    // True means the next press under the "connect" title asks the worker for the bearer first.
    // False lets the action go straight on to performConnect().
    _bConnectBtnPress = true;
    _nBearer = -1;
    buildLteSheet();
    refreshViews();
}

// The sheet is built without a parent; performConnect() puts it under the main window before
// opening it, since a window-modal dialog blocks the window it belongs to.
void ConnectorController::buildLteSheet()
{
    auto* sheet = new QDialog();
    sheet->setObjectName(QStringLiteral("LteApnSheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setFixedSize(360, 170);
    _lteInputApnWnd = sheet;

    _lteTextTip = new QLabel(sheet);
    _lteTextTip->setTextFormat(Qt::PlainText);
    _lteTextTip->setWordWrap(true);
    _lteTextTip->setText(qtTrId("IDS_LTE_APN_TIP"));
    CommonFunction::setFrame(_lteTextTip, QRectF(20, 120, 320, 40));

    _lteProfileNameText = new QLabel(sheet);
    _lteProfileNameText->setTextFormat(Qt::PlainText);
    _lteProfileNameText->setText(qtTrId("IDS_PROFILE_NAME"));
    CommonFunction::setFrame(_lteProfileNameText, QRectF(20, 90, 110, 20));
    _lteInputProfileName = new CNSTextField(sheet);
    _lteInputProfileName->setTextLimitMax(kLteFieldLimit);
    CommonFunction::setFrame(_lteInputProfileName, QRectF(140, 88, 200, 24));

    _lteApnText = new QLabel(sheet);
    _lteApnText->setTextFormat(Qt::PlainText);
    _lteApnText->setText(QStringLiteral("APN"));
    CommonFunction::setFrame(_lteApnText, QRectF(20, 55, 110, 20));
    _lteInputApn = new CNSTextField(sheet);
    _lteInputApn->setTextLimitMax(kLteFieldLimit);
    CommonFunction::setFrame(_lteInputApn, QRectF(140, 53, 200, 24));

    const QImage strip = CommonFunction::imageNamed(QStringLiteral("Common_Button"));
    _btnLteApnOK = new CNSFourImageButton(sheet);
    _btnLteApnOK->setImageArray(strip);
    _btnLteApnOK->setTitle(qtTrId("IDS_OK"));
    CommonFunction::setFrame(_btnLteApnOK, QRectF(150, 12, 92, 26));
    connect(_btnLteApnOK, &QAbstractButton::clicked, this, [this] { actionInputLteOK(); });
    _btnLteCancel = new CNSFourImageButton(sheet);
    _btnLteCancel->setImageArray(strip);
    _btnLteCancel->setTitle(qtTrId("IDS_CANCEL"));
    CommonFunction::setFrame(_btnLteCancel, QRectF(250, 12, 92, 26));
    connect(_btnLteCancel, &QAbstractButton::clicked, this, [this] { actionInputLteCancel(); });
}

// performConnect() asks this before it clears the input fields, so what the user has typed in an
// open sheet is kept.
bool ConnectorController::lteSheetShown() const
{
    return _lteInputApnWnd != nullptr && _lteInputApnWnd->isVisible();
}

// Works in one direction: the members hold the state and the widgets are made to match. A widget
// changed directly would be overwritten at the next call, so change the member and call this.
void ConnectorController::refreshViews()
{
    if (_imgBtnConnect != nullptr) {
        _imgBtnConnect->setEnabled(m_buttonEnabled);
        _imgBtnConnect->setTitle(qtTrId(m_buttonTitleKey.toLatin1().constData()));
    }
    if (_popupButton != nullptr) {
        QStringList shown;
        for (int i = 0; i < _popupButton->count(); ++i)
            shown << _popupButton->itemText(i);
        // This runs for button and busy changes too, so the popup is refilled just when its rows
        // differ from the wanted titles.
        if (shown != m_rowTitles) {
            _popupButton->clear();
            _popupButton->addItems(m_rowTitles);
        }
        _popupButton->setCurrentIndex(m_selectedRow);
        _popupButton->setEnabled(m_listEnabled);
    }
    if (_progressIndicator != nullptr)
        _progressIndicator->setVisible(m_busyShown);
}

void ConnectorController::setButtonEnabled(bool enabled)
{
    m_buttonEnabled = enabled;
    refreshViews();
}

// Takes a translation key, not the shown text. The key is part of the page's logic:
// actionForButtonConnect() and handleNotifyConnectStatus() compare it to tell a dial from a
// hang-up.
void ConnectorController::setButtonTitle(const char* key)
{
    m_buttonTitleKey = latin(key);
    refreshViews();
}

void ConnectorController::setListEnabled(bool enabled)
{
    m_listEnabled = enabled;
    refreshViews();
}

void ConnectorController::setBusy(bool shown)
{
    m_busyShown = shown;
    refreshViews();
}

// A row outside the list becomes -1, no selection. With three rows, 2 is kept while 3 and -2 both
// give -1.
void ConnectorController::selectRow(int row)
{
    m_selectedRow = row >= 0 && row < m_rowTitles.size() ? row : -1;
    refreshViews();
}

// open() returns at once, so the caller goes on while the alert is still showing. The box deletes
// itself when closed, and without a main window it hangs on the dial view.
void ConnectorController::showAlert(const QString& title, const QString& text, const QString& button)
{
    auto* box = new QMessageBox(g_APPShell != nullptr && g_APPShell->getMainWindow() != nullptr
                                    ? g_APPShell->getMainWindow()
                                    : _viewDial.data());
    box->setObjectName(QStringLiteral("ConnectorAlert"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->addButton(button, QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// --- module protocol --------------------------------------------------------------

SettingItemAgent* ConnectorController::getSettingItemByID(const QString& identifier)
{
    return identifier == latin(kSettingsProfileId) ? _settingItemAgent : nullptr;
}

int ConnectorController::initModule()
{
    // Deleting the earlier link first means a second call replaces it, and its handlers do not
    // stay bound beside the new ones.
    delete _workNotification;
    _workNotification = new WorkNotification(this, g_APPShell != nullptr ? g_APPShell->getWorkRequester() : nullptr);
    using Handler = void (ConnectorController::*)(const platform::Notification&);
    // Wraps a member function into the callable that the registration takes, bound to this
    // controller.
    auto bind = [this](Handler handler) {
        return [this, handler](const platform::Notification& n) { (this->*handler)(n); };
    };
    _workNotification->regeditNotifySelector(latin(MESSAGE_MODEM_INIT), bind(&ConnectorController::handleNotifyModemInit));
    _workNotification->regeditNotifySelector(latin(MESSAGE_CONNECT_STATUS),
                                             bind(&ConnectorController::handleNotifyConnectStatus));
    _workNotification->regeditNotifySelector(latin(MESSAGE_CONNECT_GET_STATISTICS),
                                             bind(&ConnectorController::handleNotifyGetStatistics));
    _workNotification->regeditNotifySelector(latin(NETWORK_GET_BEARER),
                                             bind(&ConnectorController::handleNotifyNetworkGetBearer));
    // Posted after the four handlers are bound, so an answer to a request that a listener sets off
    // finds its handler in place.
    post(kConnectorReady);
    return 0;
}

// Brings the page back to having no stick: the list, the worker link and the connection's counters
// go, while the booked totals stay. Until initModule() runs again, send() drops its messages.
void ConnectorController::reset()
{
    // Timers bound to the old stick must not act on the next one, nor a dial
    // still waiting for its password.
    ++m_dialSerial;
    _timerStatusChecker->stop();
    _dialTimer->stop();
    m_buttonEnabled = false;
    m_listEnabled = false;
    m_rowTitles.clear();
    m_selectedRow = -1;
    if (_workNotification != nullptr) {
        for (const char* message : {MESSAGE_MODEM_INIT, MESSAGE_CONNECT_STATUS, MESSAGE_CONNECT_GET_STATISTICS,
                                    NETWORK_GET_BEARER})
            _workNotification->unregeditNotifySelector(latin(message));
        delete _workNotification;
        _workNotification = nullptr;
    }
    _bConnectBtnPress = true;
    _connectSettingController->reset();
    _isRoaming = false;
    _nGprsState = 4;
    _strOperator.clear();
    _arrAPNInfoRetain.clear();
    m_dialledRowTitle.clear();
    _nConnectStauts = WORKER_CONNECT_STATUS_DISCONNECTED;
    // What the connection carried and no save booked yet is not lost with it.
    if (_lastReceivedConnectStatics.has_value())
        saveTrafficStaticsData();
    _lastReceivedConnectStatics.reset();
    // The booked mark must go together with the last counters. A mark of 500 bytes left over would
    // make the next connection's first 700 count as 200.
    m_booked = BLConnectStatistics{};
    _gDate = QDateTime();
    // The titles and the operator are empty by now, so this also leaves the button disabled.
    updateBtnConnectStatebyTitle(kIdsConnect);
    setBusy(false);
    _bHadDial = false;
    g_bFlagFirstStatistic = false;
}

// Without a sender the message is dropped silently, which is the case before initModule() and
// after reset(). An invalid value means the message has no argument and goes out without a map.
void sendToWorker(WorkNotification* sender, const char* message, const QVariant& value)
{
    if (sender == nullptr)
        return;
    if (value.isValid())
        sender->sendASyncWorkMessage(latin(message), QVariantMap{{latin(kValueObjectKey), value}});
    else
        sender->sendASyncWorkMessage(latin(message));
}

void ConnectorController::send(const char* message, const QVariant& value)
{
    sendToWorker(_workNotification, message, value);
}

// --- the button -------------------------------------------------------------------

void ConnectorController::updateBtnConnectStatebyTitle(const char* titleKey)
{
    // The button needs a filled list, a known operator and a settled link, where -1, status
    // unknown, counts as settled. If these hold and a device is present, it is enabled unless
    // auto-connect is on. If they hold without a device, it keeps the state it had. A null title
    // key leaves the title alone.
    const int w = _nConnectStauts;
    const bool settled = w == -1 || w == WORKER_CONNECT_STATUS_DISCONNECTED || w == WORKER_CONNECT_STATUS_CONNECTED;
    if (m_rowTitles.isEmpty() || _strOperator.isEmpty() || !settled)
        m_buttonEnabled = false;
    else if (deviceFound())
        m_buttonEnabled = !_bIsAutoConnect;
    if (titleKey != nullptr)
        m_buttonTitleKey = latin(titleKey);
    refreshViews();
}

// A dial passes through here twice. The press finds the flag set, clears it, asks for the bearer
// and returns; the answer calls this again, and now performConnect() runs and the flag is set for
// the next press. Under the "disconnect" title the first pass already reaches performConnect().
// The button is disabled while the query is out, so a second click cannot ask twice.
void ConnectorController::actionForButtonConnect()
{
    if (m_buttonTitleKey == latin(kIdsConnect) && _bConnectBtnPress) {
        _bConnectBtnPress = false;
        setButtonEnabled(false);
        send(NETWORK_GET_BEARER);
        return;
    }
    performConnect();
    _bConnectBtnPress = true;
}

void ConnectorController::handleNotifyNetworkGetBearer(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        // The next press asks again; the button must not stay dead.
        _bConnectBtnPress = true;
        updateBtnConnectStatebyTitle();
        return;
    }
    // Were the flag still true here, the call below would send the bearer query again instead of
    // dialling.
    _bConnectBtnPress = false;
    _nBearer = WorkNotification::GetValueObject(note.userInfo).toString().toInt();
    actionForButtonConnect();
}

// Common start of the three ways to dial: the chosen profile, the matching LTE profile and the
// typed one. The time limit runs from here, so it includes the time spent reading a password.
void ConnectorController::startDialing()
{
    setBusy(true);
    setButtonEnabled(false);
    // A timer left from an earlier dial must not cut this one off.
    _timerStatusChecker->stop();
    _dialTimer->stop();
    _dialTimer->start(kDialTimeoutSeconds);
}

// The link status, not the button's title, decides what happens. Connecting or connected means
// hang up, disconnected or unknown (-1) means dial, and other states are ignored. On LTE a profile
// of the operator's is replaced by the one that fits the IMSI, or by what the user types into the
// sheet; a profile of the user's own is dialled as chosen.
void ConnectorController::performConnect()
{
    const int w = _nConnectStauts;
    if (w == WORKER_CONNECT_STATUS_CONNECTING || w == WORKER_CONNECT_STATUS_CONNECTED) {
        selectRow(_nCurProfileIndex);
        processDisconnect();
        return;
    }
    if (w != -1 && w != WORKER_CONNECT_STATUS_DISCONNECTED)
        return;
    setListEnabled(false);
    const int row = m_selectedRow;
    // Popup rows and _arrAPNInfoRetain share their positions, so the row indexes the list
    // directly. No selection (-1) ends in the warning below.
    const APNInfoPtr profile = row >= 0 && row < _arrAPNInfoRetain.size() ? _arrAPNInfoRetain[row] : nullptr;
    if (profile == nullptr) {
        showAlert(qtTrId("IDS_COMMON_WARNING"), qtTrId("IDS_DIALUP_CANTFIND"), qtTrId("IDS_COMMON_OK"));
        return;
    }
    // The row dialled is the one "SELECTED PROFILE INDEX" names and the hang-up shows again.
    _nCurProfileIndex = row;
    m_dialledRowTitle = m_rowTitles.value(row);
    AppConfig* store = config();
    // Membership is tested by pointer, not by content. The list that comes with the update
    // notification must therefore carry the store's own objects; a copy of a user profile would be
    // treated as the operator's.
    const bool usersOwn = store != nullptr && store->getUserApnList().contains(profile);
    if (_nBearer == kBearerLte && !usersOwn) {
        DeviceInfo device;
        if (g_APPShell != nullptr)
            g_APPShell->getDeviceInfo(device);
        // Without a store, or with an IMSI shorter than five digits, nothing is found and the
        // sheet asks the user instead.
        const APNInfoPtr lte =
            store != nullptr ? findLteProfileForImsi(store->getLteApnList(), device.strImsi) : nullptr;
        if (lte != nullptr) {
            startDialing();
            postSaveProfileToLocal(lte, true);
            dialByAPNInfo(lte);
            setListEnabled(false);
        } else {
            // No dial has begun on this branch. It goes on from actionInputLteOK(), or
            // actionInputLteCancel() gives the button and the list back.
            setBusy(false);
            if (!lteSheetShown()) {
                _lteInputProfileName->clear();
                _lteInputApn->clear();
                QWidget* main = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
                // setParent() without flags would turn the dialog into a plain child drawn inside
                // the main window. Passing its own flags keeps it a separate window.
                if (main != nullptr && _lteInputApnWnd->parentWidget() != main)
                    _lteInputApnWnd->setParent(main, _lteInputApnWnd->windowFlags());
                _lteInputApnWnd->open();
            }
        }
        return;
    }
    startDialing();
    dialByAPNInfo(profile);
}

// For a typed profile the user name, password and authentication go out as empty texts, not as
// missing keys. The authentication type travels as text, so 2 becomes "2", and the last entry
// tells the two sources apart.
void ConnectorController::postSaveProfileToLocal(const APNInfoPtr& info, bool fromDatabase)
{
    post(kSaveProfileToLocal, QVariantMap{
                                  {latin(kLteProfileName), info->strAccount},
                                  {latin(kLteProfileApn), info->strApn},
                                  {latin(kLteProfileUserName), fromDatabase ? info->strUserName : QString("")},
                                  {latin(kLteProfilePassword), fromDatabase ? info->strPassword : QString("")},
                                  {latin(kLteProfileAuth),
                                   fromDatabase ? QStringLiteral("%1").arg(info->nAuthType) : QString("")},
                                  {latin(kLteProfileApnExistDb), fromDatabase},
                              });
}

// Both texts must be filled in and pass the quoting check. A failed check leaves the sheet open
// with its contents, so the user can correct them.
void ConnectorController::actionInputLteOK()
{
    const QString name = _lteInputProfileName->text();
    const QString apn = _lteInputApn->text();
    if (name.isEmpty() || apn.isEmpty() || !isQuotableProfileText(apn) || !isQuotableProfileText(name)) {
        showAlert(QString(), qtTrId("IDS_INVALID_APN_OR_PROFILE_NAME"), qtTrId("IDS_OK"));
        return;
    }
    _lteInputApnWnd->hide();
    startDialing();
    auto typed = std::make_shared<APNInfo>();
    typed->strAccount = name;
    typed->strApn = apn;
    postSaveProfileToLocal(typed, false);
    // The dialled profile carries the APN alone. sendDial() then falls back to the default number
    // and sends an empty login; the typed name serves just the saved profile.
    auto dialled = std::make_shared<APNInfo>();
    dialled->strApn = apn;
    setListEnabled(false);
    dialByAPNInfo(dialled);
}

// actionForButtonConnect() disabled the button and performConnect() the list on the way to the
// sheet. Both must be enabled again here, since no status answer will follow to do it.
void ConnectorController::actionInputLteCancel()
{
    _lteInputApnWnd->hide();
    setButtonEnabled(true);
    setListEnabled(true);
}

// The profile must not be null. The connecting state is published before the password is there, so
// the page already shows the dial as busy while the credential store is read.
void ConnectorController::dialByAPNInfo(const APNInfoPtr& info)
{
    setButtonEnabled(false);
    sendModuleNotificationConnectStateChange(CONNECTOR_CONNECT_STATE_CONNECTING);
    AppConfig* store = config();
    // When the password is not pending, the dial goes out within this call.
    if (store != nullptr && AppConfig::passwordPending(*info)) {
        // The password is read when it is needed; the dial goes on from the answer.
        const int dial = ++m_dialSerial;
        // The number taken above marks this dial. If dial 4 is waiting and reset() raises the
        // serial to 5, the late answer compares 4 with 5 and sends nothing.
        store->readPassword(info, this, [this, info, dial] {
            if (dial == m_dialSerial)
                sendDial(info);
        });
        return;
    }
    sendDial(info);
}

// Sends the request, then sets the title and the connecting status before the first poll can
// answer. The "disconnect" title matters: with it, handleNotifyConnectStatus() reads an early
// "disconnected" as a dial still under way.
void ConnectorController::sendDial(const APNInfoPtr& info)
{
    BLConnectDialinfo dial;
    // A profile without a number is dialled with *99#, so profiles typed into the sheet work too.
    dial.strDialNumber = info->strDialNum.isEmpty() ? latin(kDefaultDialNumber) : info->strDialNum;
    dial.strAccountName = info->strUserName;
    dial.strPassword = info->strPassword;
    dial.strAPN = info->strApn;
    dial.strDNS1 = info->strDNS1;
    dial.strDNS2 = info->strDNS2;
    dial.authType = info->nAuthType;
    _lastApnInfo = info;
    send(MESSAGE_MANUAL_CONNCT_ECM, QVariant::fromValue(dial));
    setButtonTitle(kIdsDisconnect);
    _nConnectStauts = WORKER_CONNECT_STATUS_CONNECTING;
    setupTimerToQueryConnectStatus();
}

// The page takes the link as down before the worker confirms it. The title has to change back
// before the status answer arrives: with "disconnect" still showing and _bHadDial false, as after
// a timed-out dial, the "disconnected" answer would be turned into connecting again.
void ConnectorController::processDisconnect()
{
    setButtonEnabled(false);
    _nConnectStauts = WORKER_CONNECT_STATUS_DISCONNECTED;
    setButtonTitle(kIdsConnect);
    setBusy(true);
    send(MESSAGE_MANUAL_DISCONNCT_ECM);
    send(MESSAGE_CONNECT_STATUS);
}

// --- timers -----------------------------------------------------------------------

void ConnectorController::setupTimerToQueryConnectStatus()
{
    // handleNotifyConnectStatus() calls this again after an answer for as long as the link is to
    // be watched, so polling goes on from answer to answer.
    _timerStatusChecker->start(kStatusPollSeconds);
}

// The two answers have different jobs: the status decides whether to poll again, the statistics
// feed the figures and the booking.
void ConnectorController::actionTimerStatusChecker()
{
    if (_workNotification == nullptr)
        return;
    send(MESSAGE_CONNECT_STATUS);
    send(MESSAGE_CONNECT_GET_STATISTICS);
}

// A dial that takes too long is ended the same way as a hang-up. The status test matters because
// the link may have failed or been hung up while the timer was running.
void ConnectorController::actionDialTimeOut()
{
    if (_nConnectStauts == WORKER_CONNECT_STATUS_CONNECTING)
        processDisconnect();
}

// --- the link ---------------------------------------------------------------------

void ConnectorController::handleNotifyConnectStatus(const platform::Notification& note)
{
    // A failed query tells nothing about the link, so the state is kept. It is asked again unless
    // the link is known to be down and auto-connect is off.
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        if (_nConnectStauts != WORKER_CONNECT_STATUS_DISCONNECTED || _bIsAutoConnect)
            setupTimerToQueryConnectStatus();
        return;
    }
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    // No status (-1) is taken like any other value: the poll goes on until the modem tells.
    int status = value.isValid() ? value.toInt() : -1;
    // Just after a dial the modem may still report the old "disconnected". Until a connected
    // answer has set _bHadDial, such a report counts as connecting and the poll goes on; the dial
    // time limit ends a dial that stays there. Once _bHadDial is set, the same report is taken as
    // a real loss of the link.
    if (status == WORKER_CONNECT_STATUS_DISCONNECTED && m_buttonTitleKey == latin(kIdsDisconnect) && !_bHadDial)
        status = WORKER_CONNECT_STATUS_CONNECTING;

    switch (status) {
    case WORKER_CONNECT_STATUS_CONNECTING:
        _nConnectStauts = status;
        g_connectState = status;
        // A link that goes back from connected to connecting gets the same grace for
        // "disconnected" reports as a new dial.
        _bHadDial = false;
        sendModuleNotificationConnectStateChange(CONNECTOR_CONNECT_STATE_CONNECTING);
        setupTimerToQueryConnectStatus();
        break;
    case WORKER_CONNECT_STATUS_CONNECTED:
        _nConnectStauts = status;
        g_connectState = status;
        // The link came up in time, so the limit must not end it later.
        _dialTimer->stop();
        _bHadDial = true;
        sendModuleNotificationConnectStateChange(CONNECTOR_CONNECT_STATE_CONNECTED);
        _bConnectBtnPress = false;
        if (_bIsAutoConnect) {
            setButtonEnabled(false);
            setListEnabled(false);
        }
        setupTimerToQueryConnectStatus();
        break;
    case WORKER_CONNECT_STATUS_DISCONNECTED:
        _nConnectStauts = status;
        g_connectState = status;
        // With auto-connect a link that is down is expected to return. Polling goes on, nothing is
        // published, and the counters are not cleared.
        if (_bIsAutoConnect) {
            setupTimerToQueryConnectStatus();
            break;
        }
        _timerStatusChecker->stop();
        _bConnectBtnPress = true;
        g_bFlagFirstStatistic = false;
        setUIStatistics(std::nullopt);
        // Already published as down: the save of the change will not come.
        if (nLastState == CONNECTOR_CONNECT_STATE_DISCONNECTED && _lastReceivedConnectStatics.has_value())
            saveTrafficStaticsData();
        // This has to precede the clearing below, because the save inside it still needs the last
        // counters.
        sendModuleNotificationConnectStateChange(CONNECTOR_CONNECT_STATE_DISCONNECTED);
        // The connection is booked; a later save has nothing of it left.
        _lastReceivedConnectStatics.reset();
        m_booked = BLConnectStatistics{};
        _gDate = QDateTime();
        _bHadDial = false;
        break;
    default:
        // No state is published for an unknown status, so listeners keep the last one they were
        // given.
        _nConnectStauts = status;
        g_connectState = status;
        CNSLOG(CNSLOG_ERROR, "Unkown Connect status: %d!!", status);
        setupTimerToQueryConnectStatus();
        break;
    }
}

// Repeats are dropped here, so a poll that finds the same state again neither posts nor saves a
// second time. For a change, the button, the booking and the profile index come before the state
// itself, so listeners to kConnectState find them up to date.
void ConnectorController::sendModuleNotificationConnectStateChange(int state)
{
    if (state == nLastState)
        return;
    if (state == CONNECTOR_CONNECT_STATE_CONNECTED || state == CONNECTOR_CONNECT_STATE_DISCONNECTED)
        setBusy(false);
    else
        setBusy(true);
    if (state == CONNECTOR_CONNECT_STATE_CONNECTED)
        updateBtnConnectStatebyTitle(kIdsDisconnect);
    if (state == CONNECTOR_CONNECT_STATE_CONNECTING)
        post(kSelectedProfileIndex, {{latin(kKeyForProfileIndex), _nCurProfileIndex}});
    if (state == CONNECTOR_CONNECT_STATE_DISCONNECTED) {
        updateBtnConnectStatebyTitle(kIdsConnect);
        saveTrafficStaticsData();
        setUIStatistics(std::nullopt);
        // An index of -1 says that no profile is in use.
        post(kSelectedProfileIndex, {{latin(kKeyForProfileIndex), -1}});
    }
    // Set before the post, so a listener whose reaction leads back here with the same state
    // returns at once.
    nLastState = state;
    post(kConnectState, {{latin(kKeyValueObject), state}});
}

// --- traffic ----------------------------------------------------------------------

void ConnectorController::handleNotifyGetStatistics(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return;
    const QDateTime current = now();
    if (!_gDate.isValid())
        _gDate = current;
    // Must run before the new counters replace the old ones. If the last answer before midnight
    // said 800 bytes and the first one after it says 1000, the old day is booked up to 800 and the
    // new day gets the other 200 at the next save.
    if (TrafficStatics::dayKey(_gDate) != TrafficStatics::dayKey(current)) {
        // What was counted up to the last answer belongs to the day that ended.
        saveTrafficInto(_gDate);
        _gDate = current;
    }
    // An answer asked before the link went down belongs to a connection
    // that is booked and forgotten already.
    if (_nConnectStauts == WORKER_CONNECT_STATUS_DISCONNECTED && !_lastReceivedConnectStatics.has_value())
        return;
    // An answer of zero seconds is ignored, so it cannot replace real counters that are still
    // waiting to be booked.
    const auto statistics = answerObject<BLConnectStatistics>(note);
    if (!statistics || statistics->nDurationSeconds == 0)
        return;
    _lastReceivedConnectStatics = statistics;
    setUIStatistics(statistics);
}

// Without statistics the figures become zero. While roaming the byte counts are shown as zero, but
// the time and the rates are still given. The figures are rebuilt in any state and posted just
// while connected.
void ConnectorController::setUIStatistics(const std::optional<BLConnectStatistics>& statistics)
{
    quint32 seconds = 0;
    quint64 sent = 0;
    quint64 received = 0;
    quint32 upRate = 0;
    quint32 downRate = 0;
    if (statistics.has_value()) {
        seconds = statistics->nDurationSeconds;
        upRate = statistics->nSentBPS;
        downRate = statistics->nReceivedBPS;
        if (!_isRoaming) {
            sent = statistics->nSentBytes;
            received = statistics->nReceivedBytes;
        }
    }
    const QString b = QStringLiteral("B");
    const QString perSecond = QStringLiteral("B/S");
    // The position gives the meaning: time, up rate, down rate, sent, received, total. Keep this
    // order when changing the list.
    m_figures = QStringList{
        ConvertUtilty::secondToTimeFormat(seconds),      ConvertUtilty::byte2String(upRate) + perSecond,
        ConvertUtilty::byte2String(downRate) + perSecond, ConvertUtilty::byte2String(sent) + b,
        ConvertUtilty::byte2String(received) + b,         ConvertUtilty::byte2String(sent + received) + b,
    };
    if (_nConnectStauts != WORKER_CONNECT_STATUS_CONNECTED)
        return;
    post(kNotifyTrafficStatistics, QVariantMap{
                                       {latin(kKeyForNotifyTrafficStatistics), m_figures},
                                       {latin(kKeyForUpRate), static_cast<int>(upRate)},
                                       {latin(kKeyForDownRate), static_cast<int>(downRate)},
                                   });
}

// After a hang-up or a reset the day has been cleared, and the save goes to the current one.
void ConnectorController::saveTrafficStaticsData()
{
    saveTrafficInto(_gDate.isValid() ? _gDate : now());
}

// The counters run from the start of the connection, so the part already booked is taken off.
// Counters of 1000 and then 1500 book 1000 and then 500; one that falls to 300 is a new connection
// and books all 300. Without statistics the totals and an empty item are still written, which is
// how the constructor gets today's record made.
void ConnectorController::saveTrafficInto(const QDateTime& day)
{
    // Each save books only what the connection carried since the last one.
    TrafficStaticsItem fresh;
    if (_lastReceivedConnectStatics.has_value()) {
        const BLConnectStatistics& last = *_lastReceivedConnectStatics;
        const quint64 sent = sinceBooked(last.nSentBytes, m_booked.nSentBytes);
        const quint64 received = sinceBooked(last.nReceivedBytes, m_booked.nReceivedBytes);
        // The result is at most the counter itself, so narrowing it back loses nothing.
        const quint32 seconds = static_cast<quint32>(sinceBooked(last.nDurationSeconds, m_booked.nDurationSeconds));
        _trafficStaticsData.nNoRoamingSent += sent;
        _trafficStaticsData.nNoRoamingReceived += received;
        _trafficStaticsData.nConnectSeconds += seconds;
        if (_isRoaming) {
            fresh.nRoamingSent = sent;
            fresh.nRoamingReceived = received;
        } else {
            fresh.nNoRoamingSent = sent;
            fresh.nNoRoamingReceived = received;
        }
        // Moving the mark makes a repeated save harmless: with no new answer in between, the next
        // one books zero.
        m_booked = last;
    }
    _trafficStatics->saveStaticsRecord(_trafficStaticsData);
    _trafficStatics->updateDateStatisticsWithItem(fresh, day);
}

// Books what the running connection has carried since the last save; the link itself is left as it
// is.
void ConnectorController::applicationWillTerminate()
{
    saveTrafficStaticsData();
}

// --- the profile list and the network ----------------------------------------------

void ConnectorController::handleUpdateConnectionProfile(const platform::Notification& note)
{
    // A new list is ignored while a link is up or being made, because _nCurProfileIndex must go on
    // pointing at the row that was dialled.
    if (_nConnectStauts != -1 && _nConnectStauts != WORKER_CONNECT_STATUS_DISCONNECTED)
        return;
    m_rowTitles.clear();
    m_selectedRow = -1;
    const APNInfoList profiles = note.userInfo.value(latin(kKeyForUpdateProfile)).value<APNInfoList>();
    // With no titles left, the update below disables the button, and no row stays selected.
    if (profiles.isEmpty()) {
        updateBtnConnectStatebyTitle();
        return;
    }
    for (const APNInfoPtr& profile : profiles) {
        const QString name = profile != nullptr ? profile->strAccount : QString();
        // Titles are made unique because the dialled row is found again by its title. Names Home,
        // Home, Home_1 become Home, Home_1, Home_1_1, since a title is compared with those already
        // given out. A null profile still gets a row, which keeps rows and profiles in step.
        QString title = name;
        for (int n = 1; m_rowTitles.contains(title); ++n)
            title = QStringLiteral("%1_%2").arg(name).arg(n);
        m_rowTitles.append(title);
    }
    int row = 0;
    AppConfig* store = config();
    // The list that comes after a connection keeps the row that was dialled.
    const int dialled = m_dialledRowTitle.isEmpty() ? -1 : int(m_rowTitles.indexOf(m_dialledRowTitle));
    m_dialledRowTitle.clear();
    if (dialled >= 0) {
        // The dialled row goes before the default profile. The remembered title was cleared above,
        // so it counts for one list; the next one falls back to the default.
        row = dialled;
    } else if (store != nullptr && store->isSetDefaultUserApn() && !store->isFromIMSI()) {
        // The first user row follows the operator rows the list really has
        // (on LTE one profile stands in for the SIM's).
        const QList<APNInfoPtr>& users = store->getUserApnList();
        // With one operator row and two user rows this stops at 1. If none of the user's profiles
        // is in the list, the search runs off the end and row 0 is used.
        while (row < profiles.size() && !users.contains(profiles[row]))
            ++row;
        if (row == profiles.size())
            row = 0;
    }
    // The list and the titles have the same length and order from here on, which performConnect()
    // relies on when it turns a row into a profile.
    _arrAPNInfoRetain = profiles;
    _nCurProfileIndex = row;
    selectRow(row);
    m_listEnabled = true;
    updateBtnConnectStatebyTitle();
}

// A missing ROAMSTATE reads as not roaming, and a missing OPERATOR as an empty name, which
// disables the button. A missing GPRSSTATE keeps the last value.
void ConnectorController::handleNetworkUpdateNotification(const platform::Notification& note)
{
    if (note.userInfo.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "userinfo is NULL");
        return;
    }
    _isRoaming = note.userInfo.value(QStringLiteral("ROAMSTATE")).toInt() == 1;
    const QVariant gprs = note.userInfo.value(QStringLiteral("GPRSSTATE"));
    if (gprs.isValid() && gprs.toInt() != _nGprsState) {
        _nGprsState = gprs.toInt();
        updateBtnConnectStatebyTitle();
    }
    const QString op = note.userInfo.value(QStringLiteral("OPERATOR")).toString();
    if (op != _strOperator) {
        _strOperator = op;
        updateBtnConnectStatebyTitle();
    }
}

// The answer is the text "0" or "1"; other values change nothing. On "1" the page behaves as if a
// dial were under way, though none is sent: it shows "disconnect" with the button and list locked,
// and polls until the modem's own connection comes up. On "0" just the flag changes, and the
// button follows at its next update.
void ConnectorController::handleEcmAutoConnectStatus(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return;
    const QString value = WorkNotification::GetValueObject(note.userInfo).toString();
    if (value == QLatin1String("0")) {
        _bIsAutoConnect = false;
    } else if (value == QLatin1String("1")) {
        _bIsAutoConnect = true;
        setBusy(true);
        setButtonEnabled(false);
        setButtonTitle(kIdsDisconnect);
        setListEnabled(false);
        sendModuleNotificationConnectStateChange(CONNECTOR_CONNECT_STATE_CONNECTING);
        _nConnectStauts = WORKER_CONNECT_STATUS_CONNECTING;
        setupTimerToQueryConnectStatus();
    }
}

// --- the dial-up road (nothing starts it: the page connects over ECM) -----------------

void ConnectorController::modemInit()
{
    send(MESSAGE_MODEM_INIT);
}

void ConnectorController::handleNotifyModemInit(const platform::Notification& note)
{
    switch (WorkNotification::GetErrorCode(note.userInfo)) {
    case 0:
        updateBtnConnectStatebyTitle();
        _isModemInitComplete = true;
        break;
    case WORKER_ERR_NO_DEV_NAME:
        CNSLOG(CNSLOG_ERROR, "WORKER_ERR_NO_DEV_NAME");
        break;
    case WORKER_ERR_NO_MODE_DEV:
        CNSLOG(CNSLOG_ERROR, "WORKER_ERR_NO_MODE_DEV");
        modemInit();
        break;
    case WORKER_ERR_NO_PPP_SERVICE:
        // The first report of a missing service has it created and asks again; if creating it
        // fails, the application ends. Later reports just ask again, up to 19 times, to give the
        // new service time to appear.
        if (!_blReqNetworkService) {
            if (createModemService(WorkNotification::GetValueObject(note.userInfo).toString()) == 0) {
                _blReqNetworkService = true;
                CNSLOG(CNSLOG_NORMAL, "Modem Service create success!");
                modemInit();
            } else {
                CNSLOG(CNSLOG_FATAL_ERROR, "Modem Service create faild!");
                platform::Application::terminate();
            }
        } else if (++m_modemServiceAttempts <= 19) {
            CNSLOG(CNSLOG_NORMAL, "Service not find  try again!!");
            modemInit();
        }
        break;
    default:
        break;
    }
}

// Returns the helper's exit code, with 0 as success. The call blocks until the helper has
// finished.
int ConnectorController::createModemService(const QString& deviceName)
{
    const QString tool = platform::Bundle::resourcesPath() + QStringLiteral("/ZKWModemService");
    // As QProcess::execute answers for a program that cannot start.
    if (!HelperProgram::isRunnable(tool))
        return -2;
    const QString key = QStringLiteral("CreatedModemNumber");
    // The number is stored before the helper runs, so a failed try uses it up and the next name is
    // new. A stored 4 gives ZKWMODEM5.
    const qint64 number = platform::UserDefaults::integerForKey(key) + 1;
    platform::UserDefaults::setObject(number, key);
    // Started directly with its arguments, never through a shell.
    return QProcess::execute(tool, {deviceName, QStringLiteral("ZKWMODEM%1").arg(number)});
}
