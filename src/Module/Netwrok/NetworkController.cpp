/*
 * Runs the network settings page: a selection tab (automatic or manual network, mode preference)
 * and a search tab listing the networks found. Requests go to the worker through _workNotification
 * and come back to the handleNotify methods, so one answer often sends the next request: init,
 * then band, then mode, which enables the page. Beside that chain a one-shot timer polls the
 * registration and publishes it as "NETWROKINFO_UPDATE". _nNetworkSelection and _nNetworkModePref
 * hold what the modem confirmed, while the radio rows hold what the user picked; Apply and Cancel
 * work on the difference. The published connection state disables the page while a link is busy.
 * initModule must run before requests can be answered, and reset undoes it when the stick goes.
 */
#include "NetworkController.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>

#include "APPShell.h"
#include "AtCommon.h"
#include "AppConfig.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSMatrix.h"
#include "CNSSheet.h"
#include "CNSTabViewItems.h"
#include "CNSTableView.h"
#include "CNSWaitingWindow.h"
#include "CommonFunction.h"
#include "ConvertUtilty.h"
#include "ModuleNotifications.h"
#include "NotificationCenter.h"
#include "PageControls.h"
#include "SettingItemAgent.h"
#include "TabViewFrame.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

constexpr int kPinStatusNoSim = 2;
constexpr int kPinStatusPukRequired = 3;
// These repeat CONNECTOR_CONNECT_STATE_CONNECTED and CONNECTOR_CONNECT_STATE_DISCONNECTED of
// ConnectorDefines.h, so a change there must be made here too.
constexpr int kConnectStateConnected = 2;
constexpr int kConnectStateDisconnected = 3;

// Counted from the handling of one answer to the next request, not from request to request, so a
// slow modem is not asked again while it still works on an answer.
constexpr double kPollSeconds = 5.0;
constexpr double kRetrySeconds = 1.0;

// The mode rows' business codes, row by row.
constexpr int kModeRows[] = {0, 7, 1, 3};
// Runs parallel to kModeRows: the title at an index names the code at the same index, and setTexts
// relies on one matrix row per title. Adding a mode means extending both arrays and
// rowForBusinessMode.
const char* const kModeRowTitles[] = {"IDS_AUTO", "IDS_LTE_ONLY", "IDS_3G_ONLY", "IDS_GSM_ONLY"};

const QString kOperatorKey = QStringLiteral("OPERATOR");
const QString kServiceKey = QStringLiteral("SERVICE");
const QString kStateKey = QStringLiteral("STATE");

// "CONNECT_STATE" 0, 1 and 2: a link is being made or is up; the page stays disabled.
bool isLinkBusy(int connectState)
{
    // Other codes, 3 (disconnected) among them, count as free.
    return connectState == 0 || connectState == 1 || connectState == kConnectStateConnected;
}

// A numeric operator name as the modem reports it: MCC and MNC, 5 or 6 digits.
bool isNumericOperator(const QString& text)
{
    // The digit test gets a C string, which ends at its first NUL. Without the check in front,
    // "46001" followed by a NUL and more text would be judged by its first five digits alone.
    return !text.contains(QChar(0)) && AtIsDigitString(text.toLatin1().constData(), 5, 6);
}

} // namespace

// Row 1 gives 7. A matrix with no row chosen reports a row outside the table and gives -1, which
// sendSetMode drops instead of sending.
int NetworkController::businessModeForRow(int row)
{
    return row >= 0 && row < int(std::size(kModeRows)) ? kModeRows[row] : -1;
}

// The inverse of businessModeForRow, except that a code without a row of its own falls back to row
// 0, automatic: 7 gives row 1, but 2 gives row 0.
int NetworkController::rowForBusinessMode(int mode)
{
    switch (mode) {
    case 3: return 3;
    case 7: return 1;
    case 1: return 2;
    default: return 0;
    }
}

// Keeps the first entry of each numeric name, plus every entry whose nState is 2 even when its
// name was seen before. For "46001" with states 1, 2, 1 the first two stay and the third goes. The
// order of the list is preserved.
QList<BLNetworkListItem> NetworkController::filterNetworkList(const QList<BLNetworkListItem>& list)
{
    QList<BLNetworkListItem> kept;
    QStringList seen;
    for (const BLNetworkListItem& item : list) {
        if (item.nState != 2 && seen.contains(item.strNumericAlpha))
            continue;
        seen << item.strNumericAlpha;
        kept << item;
    }
    return kept;
}

NetworkController::NetworkController()
{
    // One-shot timers: each run must be started again by an answer handler, so requests cannot
    // pile up behind a modem that is slow to answer.
    auto singleShot = [this](auto slot) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, slot);
        return timer;
    };
    _timerQueryNetworkInfo = singleShot([this] { actionQueryNetworkInfo(); });
    m_timerInitRetry = singleShot([this] { send(MESSAGE_NETWORK_INIT); });
    m_timerModeRetry = singleShot([this] { send(NETWORK_GET_MODE); });

    _nNetMode = -1;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kConnectState),
                       [this](const platform::Notification& note) { handleConnectStateChange(note); });
    center.addObserver(this, QString::fromLatin1(kPinStatusUpdate),
                       [this](const platform::Notification& note) { handlePinStatusUpdateNotification(note); });

    // The page is built in code where an interface file would be loaded.
    _tabViewFrame = new TabViewFrame(TAB_FRAME_TYPE_PLAIN, 2);
    _tabViewFrame->setParent(this);
    // Both views must exist before settingEnabled and setTexts below, which use their widgets
    // without a null check.
    buildSelectionView();
    buildSearchView();
    _tabViewFrame->addView(_viewSettingNetworkSelection, QString::fromLatin1(kSelectionTab));
    _tabViewFrame->addView(_viewSettingNetworkSearch, QString::fromLatin1(kSearchTab));
    _tabViewFrame->switchTab(QString::fromLatin1(kSelectionTab));
    // The callback is given by name as a string, so renaming settingViewSelected means changing
    // this text as well; the compiler will not notice.
    _settingItemAgent = new SettingItemAgent(_tabViewFrame->view(), qtTrId("IDS_NETWORK_SETTINGS"),
                                             qtTrId("IDS_NETWORK_SETTINGS"), "settingViewSelected", this);
    _settingItemAgent->setParent(this);
    settingEnabled(false);
    // -1 means nothing reported yet. It differs from both 0 and 1, so the first report selects its
    // row whichever of the two it carries.
    _nNetworkSelection = -1;
    _nNetworkModePref = -1;
    _blFristGetNetworkSelection = true;
    setTexts();
}

NetworkController::~NetworkController()
{
    // The observers registered in the constructor capture this object, so they have to go before
    // it does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Neither window is given this object as its parent, so they are deleted by hand; deleting a
    // null pointer does nothing.
    delete _wndProgress.data();
    delete _winWaiting.data();
    QWidget* page = _tabViewFrame->view();
    if (page != nullptr && page->parentWidget() != nullptr)
        delete page; // taken by the settings container; it goes with this page
}

void NetworkController::buildSelectionView()
{
    const QSizeF size = TabViewFrame::sizeForFrameByAreatype(2);
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("NetworkSelection"));
    view->resize(size.toSize());

    _frameViewNWSelection = PageMakeLabel(view, QRect(16, 10, 420, 22), 14, true);
    _matrixNetworkSelection = new CNSMatrix(view);
    // Row 0 is automatic and row 1 manual, the same numbers as nMode in the modem's report.
    // isUIDataChanged and restoreRows use row and mode interchangeably because of this.
    _matrixNetworkSelection->addRow(QString());
    _matrixNetworkSelection->addRow(QString());
    _matrixNetworkSelection->setCellSize(QSize(300, 22));
    _matrixNetworkSelection->setRadioImage(CommonFunction::imageNamed(QStringLiteral("Radio_BTN.PNG")));
    _matrixNetworkSelection->setGeometry(28, 38, 300, 48);
    connect(_matrixNetworkSelection, &CNSMatrix::selectionChanged, this, &NetworkController::actionNetworkSelection);

    _boxModePref = new QWidget(view);
    _boxModePref->setGeometry(0, 96, int(size.width()), 140);
    _frameViewNWMode = PageMakeLabel(_boxModePref, QRect(16, 0, 420, 22), 14, true);
    _matrixModePref = new CNSMatrix(_boxModePref);
    for (int row = 0; row < int(std::size(kModeRows)); ++row)
        _matrixModePref->addRow(QString());
    _matrixModePref->setCellSize(QSize(300, 22));
    _matrixModePref->setRadioImage(CommonFunction::imageNamed(QStringLiteral("Radio_BTN.PNG")));
    _matrixModePref->setGeometry(28, 28, 300, 104);
    connect(_matrixModePref, &CNSMatrix::selectionChanged, this, &NetworkController::actionNetworkModePref);

    // The band choice is not offered.
    _frameViewNWBandSet = new QWidget(view);
    _matrixNetworkBandSet = new CNSMatrix(_frameViewNWBandSet);
    _frameViewNWBandSet->hide();
    _matrixNetworkBandSet->hide();

    // Buttons are laid out from the right edge, so Cancel is placed first and Apply is measured
    // from it. On a page 500 wide with buttons 80 wide, Cancel starts at 500 - 40 - 80 = 380 and
    // Apply at 380 - 10 - 80 = 290.
    _btnSettingCancel = CNSMakeDialogButton(view, QString(), 0, 0);
    _btnSettingCancel->move(int(size.width()) - 40 - _btnSettingCancel->width(),
                            int(size.height()) - 20 - _btnSettingCancel->height());
    _btnSettingApply = CNSMakeDialogButton(view, QString(), 0, 0);
    _btnSettingApply->move(_btnSettingCancel->x() - 10 - _btnSettingApply->width(), _btnSettingCancel->y());
    connect(_btnSettingApply, &QAbstractButton::clicked, this, &NetworkController::actionNetworkSelectionApply);
    connect(_btnSettingCancel, &QAbstractButton::clicked, this, &NetworkController::actionNetworkSelectionCancel);
    _viewSettingNetworkSelection = view;
}

void NetworkController::buildSearchView()
{
    const QSizeF size = TabViewFrame::sizeForFrameByAreatype(2);
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("NetworkSearch"));
    view->resize(size.toSize());
    _lblWinTitle = PageMakeLabel(view, QRect(16, 10, 420, 22), 14, true);
    _lblSearchTitle = PageMakeLabel(view, QRect(16, 34, 420, 18));

    _tableModel = new QStandardItemModel(0, 3, this);
    _tableNetworks = new CNSTableView(view);
    _tableNetworks->awakeFromNib();
    _tableNetworks->setModel(_tableModel);
    _tableNetworks->setGeometry(16, 56, int(size.width()) - 56, 190);
    _tableNetworks->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableNetworks->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableNetworks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableNetworks->verticalHeader()->hide();
    _tableNetworks->horizontalHeader()->setSectionsMovable(false);
    // A header that takes no clicks gives the user no way to sort. That matters because
    // actionSelect uses the table's row number as an index into _arrayNetworkListData.
    _tableNetworks->horizontalHeader()->setSectionsClickable(false);
    _tableNetworks->horizontalHeader()->setStretchLastSection(true);
    _tableNetworks->setColumnWidth(0, 200);
    _tableNetworks->setColumnWidth(1, 90);
    // Connected after setModel, since setting a model gives the view a new selection model and a
    // connection to the earlier one would no longer fire.
    connect(_tableNetworks->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChangedInTable(); });

    _progressIndicator = PageMakeBusyBar(view, QRect(16, 254, 120, 10));
    _progressSelect = PageMakeBusyBar(view, QRect(16, 254, 120, 10));

    _btnCancel = CNSMakeDialogButton(view, QString(), 0, 0);
    _btnCancel->move(int(size.width()) - 40 - _btnCancel->width(), int(size.height()) - 20 - _btnCancel->height());
    _btnSelect = CNSMakeDialogButton(view, QString(), 0, 0);
    _btnSelect->move(_btnCancel->x() - 10 - _btnSelect->width(), _btnCancel->y());
    _btnSearch = CNSMakeDialogButton(view, QString(), 0, 0);
    _btnSearch->move(_btnSelect->x() - 10 - _btnSearch->width(), _btnCancel->y());
    connect(_btnSearch, &QAbstractButton::clicked, this, &NetworkController::actionSearchNetwork);
    connect(_btnSelect, &QAbstractButton::clicked, this, &NetworkController::actionSelect);
    connect(_btnCancel, &QAbstractButton::clicked, this, &NetworkController::actionCancel);
    _btnSelect->setEnabled(false);
    _viewSettingNetworkSearch = view;

    // Made once and kept hidden; actionSelect shows it as a sheet while the modem registers, and
    // handleNotifyNetworkSet or reset takes it down.
    auto* progress = new PageSheet(360, 90);
    progress->setObjectName(QStringLiteral("SelectProgress"));
    _progressApply = PageMakeBusyBar(progress, QRect(30, 40, 300, 12));
    progress->hide();
    _wndProgress = progress;
}

void NetworkController::setTexts()
{
    _lblWinTitle->setText(qtTrId("IDS_MANUALLY_SELECTION"));
    _btnSearch->setTitle(qtTrId("IDS_REFRESH"));
    _btnSelect->setTitle(qtTrId("IDS_SELECT"));
    _btnCancel->setTitle(qtTrId("IDS_CANCEL"));
    _btnSettingApply->setTitle(qtTrId("IDS_APPLY"));
    _btnSettingCancel->setTitle(qtTrId("IDS_CANCEL"));
    _tableModel->setHorizontalHeaderLabels(
        {qtTrId("IDS_OPERATOR_NAME"), qtTrId("IDS_SERVICE"), qtTrId("IDS_STATE")});
    _frameViewNWSelection->setText(qtTrId("IDS_NETWORK_SELECTION"));
    _frameViewNWMode->setText(qtTrId("IDS_NETWORK_MODE"));
    _matrixNetworkSelection->cellAtRow(0)->setText(qtTrId("IDS_AUTO"));
    _matrixNetworkSelection->cellAtRow(1)->setText(qtTrId("IDS_MANUAL"));
    for (int row = 0; row < int(std::size(kModeRowTitles)); ++row)
        _matrixModePref->cellAtRow(row)->setText(qtTrId(kModeRowTitles[row]));
}

QWidget* NetworkController::pageView() const { return _tabViewFrame->view(); }

int NetworkController::scaled(double seconds) const
{
    // Seconds to milliseconds, shortened by the scale: 5.0 gives 5000 at scale 1 and 50 at scale
    // 0.01.
    return static_cast<int>(seconds * 1000.0 * m_timerScale);
}

bool NetworkController::isPolling() const { return _timerQueryNetworkInfo->isActive(); }

QString NetworkController::currentTab() const
{
    QTabWidget* tabs = _tabViewFrame->tabView();
    return tabs != nullptr && tabs->currentWidget() == _viewSettingNetworkSearch ? QString::fromLatin1(kSearchTab)
                                                                                 : QString::fromLatin1(kSelectionTab);
}

int NetworkController::rowCount() const { return _tableModel->rowCount(); }

QString NetworkController::rowText(int row, const QString& key) const
{
    // A row outside the list or an unknown key gives an empty string.
    return row >= 0 && row < _arrayNetworkTableInfo.size() ? _arrayNetworkTableInfo.at(row).value(key).toString()
                                                            : QString();
}

// --- module protocol ---------------------------------------------------------------

int NetworkController::initModule()
{
    _mainWin = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
    // A new sender for each start, since reset destroys the old one. The handlers are registered
    // before the first send below, so the answer to MESSAGE_NETWORK_INIT finds its handler in
    // place.
    _workNotification = std::make_unique<WorkNotification>(this, g_APPShell != nullptr ? g_APPShell->getWorkRequester()
                                                                                       : nullptr);
    using Handler = void (NetworkController::*)(const platform::Notification&);
    // Turns a member function into the callable the registration takes. It captures this object,
    // so the registrations must not outlive it.
    auto bind = [this](Handler handler) {
        return [this, handler](const platform::Notification& note) { (this->*handler)(note); };
    };
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_NETWORK_INIT),
                                             bind(&NetworkController::handleNotifyNetworkInit));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_NETWORK_GET_INFO),
                                             bind(&NetworkController::handleNotifyNetworkGetInfo));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_NETWORK_GET_LIST),
                                             bind(&NetworkController::handleNotifyNetworkGetList));
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_NETWORK_SET),
                                             bind(&NetworkController::handleNotifyNetworkSet));
    _workNotification->regeditNotifySelector(QString::fromLatin1(NETWORK_GET_BAND),
                                             bind(&NetworkController::handleNotifyNetworkGetBand));
    _workNotification->regeditNotifySelector(QString::fromLatin1(NETWORK_GET_MODE),
                                             bind(&NetworkController::handleNotifyNetworkGetMode));
    _workNotification->regeditNotifySelector(QString::fromLatin1(NETWORK_SET_MODE),
                                             bind(&NetworkController::handleNetworkSetMode));
    send(MESSAGE_NETWORK_INIT);
    return 0;
}

// Returns the page to its state before initModule. _connectState and _nPinStatus are left as they
// are: they hold the last notification received, and the next stick's mode answer is still judged
// by that connection state.
void NetworkController::reset()
{
    _blFristGetNetworkSelection = true;
    if (_hasResultList) {
        _arrayNetworkListData.clear();
        _arrayNetworkTableInfo.clear();
        _tableModel->removeRows(0, _tableModel->rowCount());
        _hasResultList = false;
        _btnSearch->setEnabled(false);
        _btnSelect->setEnabled(false);
    }
    if (_workNotification != nullptr) {
        // The handlers are taken off while the sender still exists; it is destroyed a few lines
        // further down. A message added in initModule belongs in this list too.
        for (const char* message : {MESSAGE_NETWORK_INIT, MESSAGE_NETWORK_GET_INFO, MESSAGE_NETWORK_GET_LIST,
                                    MESSAGE_NETWORK_SET, NETWORK_GET_BAND, NETWORK_GET_MODE, NETWORK_SET_MODE})
            _workNotification->unregeditNotifySelector(QString::fromLatin1(message));
    }
    // Nothing reported yet, as at the start: the next stick's first report
    // selects its row even when it is automatic (0).
    _nNetworkSelection = -1;
    _nNetworkModePref = -1;
    _blWaitSetMode = 0;
    settingEnabled(false);
    _workNotification.reset();
    // Nothing bound to the old stick may start a second chain on the next one.
    _timerQueryNetworkInfo->stop();
    m_timerInitRetry->stop();
    m_timerModeRetry->stop();
    // Makes the next report look its operator name up again instead of reusing the old stick's.
    _hasLastNetworkInfo = false;
    if (_winWaiting != nullptr)
        _winWaiting->closeMe();
    // The sheet is ended only when it is up; most resets find it hidden.
    if (_wndProgress != nullptr && _wndProgress->isVisible())
        CNSEndSheet(_wndProgress);
    _tabViewFrame->switchTab(QString::fromLatin1(kSelectionTab));
}

SettingItemAgent* NetworkController::getSettingItemByID(const QString& identifier)
{
    // This module has a single settings page, so the identifier is not looked at.
    return _settingItemAgent;
}

void NetworkController::settingViewSelected()
{
    // Opening the page starts from the confirmed values: choices made earlier but not applied are
    // dropped.
    _tabViewFrame->switchTab(QString::fromLatin1(kSelectionTab));
    restoreRows();
    updateApplyBtnState();
}

// --- sending -----------------------------------------------------------------------

void NetworkController::send(const char* message, const QVariant& value)
{
    PageSend(_workNotification.get(), message, value);
}

void NetworkController::sendSetMode(int businessMode)
{
    // No mode row chosen: there is no mode to ask for.
    if (businessMode < 0)
        return;
    send(NETWORK_SET_MODE, businessMode);
}

// --- start-up chain ------------------------------------------------------------------

void NetworkController::handleNotifyNetworkInit(const platform::Notification& note)
{
    // Asked again until the modem takes it (a SIM may be ready late); a reset stops it.
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        m_timerInitRetry->start(scaled(kRetrySeconds));
        return;
    }
    // Polling starts as soon as the modem accepted the init, without waiting for the band and mode
    // answers, so the rest of the application gets signal and operator early.
    startQueryTimer();
    send(NETWORK_GET_BAND);
}

// Reached at start-up and again after each answer to MESSAGE_NETWORK_SET. Asking for the mode only
// once the band has arrived keeps these requests one after the other.
void NetworkController::handleNotifyNetworkGetBand(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return;
    _nBand = WorkNotification::GetValueObject(note.userInfo).toInt();
    send(NETWORK_GET_MODE);
}

void NetworkController::handleNotifyNetworkGetMode(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        m_timerModeRetry->start(scaled(kRetrySeconds));
        return;
    }
    _nMode = WorkNotification::GetValueObject(note.userInfo).toInt();
    // The confirmed row is stored before the matrix is touched. If a link is busy,
    // settingEnabled(false) below clears the rows again, and the later disconnect restores them
    // from this value: code 7 is kept as row 1 through the whole connection.
    _nNetworkModePref = rowForBusinessMode(_nMode);
    _matrixModePref->selectCellAtRow(_nNetworkModePref);
    // Not while a link is being made or is up: the disconnect enables the page.
    settingEnabled(!isLinkBusy(_connectState));
    // Has to follow settingEnabled, which switches Apply on together with the other controls
    // although nothing may have changed yet.
    updateApplyBtnState();
}

// --- information poll ----------------------------------------------------------------

void NetworkController::startQueryTimer()
{
    // Starting a running timer replaces its pending run, so a second call moves the next poll and
    // does not add another one.
    _timerQueryNetworkInfo->start(scaled(kPollSeconds));
}

void NetworkController::actionQueryNetworkInfo()
{
    if (_workNotification != nullptr)
        send(MESSAGE_NETWORK_GET_INFO);
}

QString NetworkController::operatorNameByNumeric(const QString& numeric) const
{
    AppConfig* config = g_APPShell != nullptr ? g_APPShell->getAppConfig() : nullptr;
    // Without a configuration store the name is a null string, which the callers treat like an
    // unknown operator.
    return config != nullptr ? config->getOperatorNameByNumeric(numeric) : QString();
}

void NetworkController::handleNotifyNetworkGetInfo(const platform::Notification& note)
{
    const int error = WorkNotification::GetErrorCode(note.userInfo);
    // With a PUK required (3) the failure is expected, and polling goes on so that an unlocked SIM
    // is noticed. Otherwise the state is published as no SIM, and the timer is not restarted:
    // polling resumes with the next successful init answer.
    if (error == WORKER_ERR_SIM_FAILURE) {
        if (_nPinStatus == kPinStatusPukRequired) {
            startQueryTimer();
            return;
        }
        CNSLOG(CNSLOG_ERROR, "WORKER_ERR_SIM_FAILURE!!!\n");
        // This page observes the same notification, so the post also sets its own _nPinStatus to
        // 2.
        platform::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(kPinStatusUpdate), nullptr,
            QVariantMap{{QString::fromLatin1(kPinStatusKey), kPinStatusNoSim}});
        return;
    }
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    // Other errors and answers of the wrong type publish nothing: listeners keep the last figures,
    // and the modem is asked again after the usual interval.
    if (error != 0 || !value.canConvert<BLNetworkInfo>()) {
        startQueryTimer();
        return;
    }
    const BLNetworkInfo info = value.value<BLNetworkInfo>();
    // Compared with the last report, not with the selected row, so a choice the user has not
    // applied yet survives the polls. While the modem keeps reporting 0, a click on manual stays;
    // the row moves only when the reported mode changes.
    if (info.nMode != _nNetworkSelection) {
        _nNetworkSelection = info.nMode;
        if (_nNetworkSelection == 0 || _nNetworkSelection == 1)
            _matrixNetworkSelection->selectCellAtRow(_nNetworkSelection);
    }

    QString name;
    // Polls mostly repeat the same operator, so the looked-up name is reused until the numeric
    // code changes. What is kept is the lookup's result, possibly empty; the fallback below is
    // worked out afresh each time.
    if (_hasLastNetworkInfo && _LastNetworkInfo.strOperator == info.strOperator) {
        name = _LastOperatorName;
    } else {
        name = operatorNameByNumeric(info.strOperator);
        _LastOperatorName = name;
    }
    if (name.isNull())
        name = QStringLiteral("");
    // A network the bundled list does not name (abroad, a test network) is
    // still a registration: its numeric code is the name of last resort,
    // as in the search list.
    if (name.isEmpty() && !info.strOperator.isEmpty())
        name = info.strOperator;
    const QString spn = info.strSpName.isNull() ? QStringLiteral("") : info.strSpName;
    // False when neither a name nor a numeric code is there. Signal and bearer are then published
    // as 0 and -1 whatever the modem said, so a reading of 20 without an operator does not show as
    // reception.
    const bool known = !name.isEmpty();

    QVariantMap update;
    update.insert(QStringLiteral("RSSI"), known ? info.nRssi : 0);
    update.insert(QStringLiteral("OPERATOR"), name);
    update.insert(QStringLiteral("BEARER"), known ? info.nBearer : -1);
    update.insert(QStringLiteral("ROAMSTATE"), info.nRoamState);
    update.insert(QStringLiteral("SELMODE"), info.nMode);
    update.insert(QStringLiteral("DISPLAYMASK"), info.nDisplayMask);
    update.insert(QStringLiteral("SPNNAME"), spn);
    update.insert(QStringLiteral("GPRSSTATE"), info.nGprsState);
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kNetworkInfoUpdate), nullptr, update);
    _LastNetworkInfo = info;
    _hasLastNetworkInfo = true;

    // A modem found in manual mode needs the user to pick a network, so the page is opened and a
    // search started, once per start or reset. An automatic report leaves the flag set; it also
    // drops when the user presses Apply.
    if (_blFristGetNetworkSelection && _nNetworkSelection == 1) {
        _blFristGetNetworkSelection = false;
        if (g_APPShell != nullptr)
            g_APPShell->switch2Setting(qtTrId("IDS_NETWORK_SETTINGS"));
        actionNetworkSelectionApply();
    }
    startQueryTimer();
}

// --- notifications -------------------------------------------------------------------

void NetworkController::handleConnectStateChange(const platform::Notification& note)
{
    const QVariant value = note.userInfo.value(QString::fromLatin1(kKeyValueObject));
    // A notification without a code is ignored and the last known state stays in force.
    if (!value.isValid()) {
        CNSLOG(CNSLOG_ERROR, "Connect state is NULL");
        return;
    }
    _connectState = value.toInt();
    if (isLinkBusy(_connectState)) {
        settingEnabled(false);
    } else if (_connectState == kConnectStateDisconnected) {
        // Enabling comes first, then the rows, then Apply, which is worked out from the rows and
        // from the enabled flag.
        settingEnabled(true);
        // Disabling cleared the rows; show the confirmed choice again.
        restoreRows();
        updateApplyBtnState();
    }
}

void NetworkController::handlePinStatusUpdateNotification(const platform::Notification& note)
{
    const QVariant value = note.userInfo.value(QString::fromLatin1(kPinStatusKey));
    if (!value.isValid()) {
        CNSLOG(CNSLOG_ERROR, "userinfo is NULL");
        return;
    }
    // Only stored here; the next information answer with a SIM failure reads it to tell a locked
    // SIM from a missing one.
    _nPinStatus = value.toInt();
}

// --- the selection tab -----------------------------------------------------------------

void NetworkController::settingEnabled(bool enabled)
{
    // Remembered because updateApplyBtnState also runs on later clicks and answers, and must not
    // switch Apply on in a disabled page.
    m_settingsEnabled = enabled;
    _matrixNetworkSelection->setEnabled(enabled);
    _matrixModePref->setEnabled(enabled);
    _btnSettingApply->setEnabled(enabled);
    _btnSettingCancel->setEnabled(enabled);
    _btnSearch->setEnabled(enabled);
    _btnSelect->setEnabled(enabled);
    if (!enabled) {
        _matrixNetworkSelection->deselectAllCells();
        _matrixModePref->deselectAllCells();
    }
}

// Before the first report there is nothing to compare with, so the answer is no. Afterwards,
// either matrix differing from its confirmed row is enough.
bool NetworkController::isUIDataChanged() const
{
    if (_nNetworkSelection < 0)
        return false;
    return _matrixNetworkSelection->selectedRow() != _nNetworkSelection ||
           _matrixModePref->selectedRow() != _nNetworkModePref;
}

void NetworkController::updateApplyBtnState()
{
    // In manual mode Apply also starts a search, so it is offered even when nothing changed:
    // confirmed row 1 and selected row 1 leave it enabled, while row 0 on both sides disables it.
    const bool manual = _matrixNetworkSelection->selectedRow() == 1 && _connectState != kConnectStateConnected;
    // A disabled page keeps its Apply disabled.
    _btnSettingApply->setEnabled(m_settingsEnabled && (isUIDataChanged() || manual));
}

void NetworkController::restoreRows()
{
    _matrixModePref->selectCellAtRow(_nNetworkModePref);
    _matrixNetworkSelection->selectCellAtRow(_nNetworkSelection);
}

void NetworkController::actionNetworkSelection()
{
    const int row = _matrixNetworkSelection->selectedRow();
    if (row == 1 || (row == 0 && _nNetworkSelection == 0))
        _boxModePref->show();
    updateApplyBtnState();
}

void NetworkController::actionNetworkModePref()
{
    updateApplyBtnState();
}

// The raw entries, their texts and the table rows are cleared together, because the same index
// must mean the same network in each of them.
void NetworkController::clearResultList()
{
    _arrayNetworkListData.clear();
    _arrayNetworkTableInfo.clear();
    _tableModel->removeRows(0, _tableModel->rowCount());
}

// The window is made at the first search and shown again at later ones. It stays up until the list
// answer or a reset closes it.
void NetworkController::showWaitingWindow()
{
    if (_winWaiting == nullptr)
        _winWaiting = CNSWaitingWindow::popupWaitingWindowWithTitle(qtTrId("IDS_SEARCHING"), _mainWin);
    else
        _winWaiting->showMe();
}

void NetworkController::actionNetworkSelectionApply()
{
    _btnSearch->setEnabled(true);
    _blFristGetNetworkSelection = false;
    const int modeRow = _matrixModePref->selectedRow();
    const int code = businessModeForRow(modeRow);
    // Manual sends no network choice yet; that happens in actionSelect once a network is picked. A
    // changed mode goes out before the search: with row 0 confirmed and row 1 chosen, mode 7 is
    // sent first and the list request second.
    if (_matrixNetworkSelection->selectedRow() == 1) {
        clearResultList();
        _tabViewFrame->switchTab(QString::fromLatin1(kSearchTab));
        _nNetMode = code;
        if (modeRow != _nNetworkModePref)
            sendSetMode(code);
        send(MESSAGE_NETWORK_GET_LIST);
        showWaitingWindow();
        return;
    }
    // Anything but a confirmed 0, the unreported -1 included, first asks the modem for automatic
    // selection. When it is already automatic, the mode request alone is enough.
    if (_nNetworkSelection != 0) {
        BLNetworkSet automatic;
        automatic.nMask = 1;
        automatic.nMode = 0;
        send(MESSAGE_NETWORK_SET, QVariant::fromValue(automatic));
        sendSetMode(code);
    } else {
        _nNetMode = code;
        sendSetMode(code);
    }
}

// Nothing was sent for the pending choice, so going back to the confirmed rows is all there is to
// undo.
void NetworkController::actionNetworkSelectionCancel()
{
    restoreRows();
    updateApplyBtnState();
}

// --- the search tab ----------------------------------------------------------------------

void NetworkController::actionSearchNetwork()
{
    showWaitingWindow();
    // Unlike Apply, a refresh leaves the present list in the table; the answer replaces it only
    // when it succeeds.
    send(MESSAGE_NETWORK_GET_LIST);
}

void NetworkController::actionCancel()
{
    // Leaves the search without choosing a network. A mode request Apply already sent is not taken
    // back.
    _tabViewFrame->switchTab(QString::fromLatin1(kSelectionTab));
    restoreRows();
    updateApplyBtnState();
}

QString NetworkController::getOperator(const BLNetworkListItem& item) const
{
    // The first text that is not empty wins: the configured name, then the long, the short and the
    // numeric one. An unlisted "00101" without a long name but with the short name "TEST" shows as
    // "TEST".
    QString name = operatorNameByNumeric(item.strNumericAlpha);
    if (name.isEmpty())
        name = item.strLongAlpha;
    if (name.isEmpty())
        name = item.strShortAlpha;
    if (name.isEmpty())
        name = item.strNumericAlpha;
    return name;
}

void NetworkController::handleNotifyNetworkGetList(const platform::Notification& note)
{
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (WorkNotification::GetErrorCode(note.userInfo) == 0 && value.canConvert<QList<BLNetworkListItem>>()) {
        // Cleared only once a usable list is in hand. A successful but empty list therefore
        // empties the table, while an error leaves its rows untouched.
        clearResultList();
        _hasResultList = true;
        _arrayNetworkListData = value.value<QList<BLNetworkListItem>>();
        for (const BLNetworkListItem& item : std::as_const(_arrayNetworkListData)) {
            QVariantMap row{{kOperatorKey, getOperator(item)},
                            {kServiceKey, ConvertUtilty::NetworkServiceToString(item.nAcT)},
                            {kStateKey, ConvertUtilty::NetworkStateToString(item.nState)}};
            _arrayNetworkTableInfo << row;
            QList<QStandardItem*> cells;
            for (const QString& key : {kOperatorKey, kServiceKey, kStateKey}) {
                auto* cell = new QStandardItem(row.value(key).toString());
                cell->setEditable(false);
                cells << cell;
            }
            // The model takes ownership of the cells. Rows are appended in list order, which keeps
            // the table row equal to the list index.
            _tableModel->appendRow(cells);
        }
    }
    // Done for errors too, or a failed search would leave the waiting window standing over the
    // page.
    if (_winWaiting != nullptr)
        _winWaiting->closeMe();
    _btnSearch->setEnabled(!isLinkBusy(_connectState));
}

void NetworkController::selectionChangedInTable()
{
    const bool any = !_tableNetworks->selectionModel()->selectedRows().isEmpty();
    // The search button doubles as the sign that the page is free: a busy link or a selection
    // still under way has it disabled, and then a click on a row must not offer Select.
    _btnSelect->setEnabled(any && _btnSearch->isEnabled());
}

void NetworkController::actionSelect()
{
    const QModelIndexList rows = _tableNetworks->selectionModel()->selectedRows();
    // Select may be enabled without a chosen row, since settingEnabled switches it on with the
    // other buttons.
    if (rows.isEmpty())
        return;
    const int index = rows.first().row();
    if (index < 0 || index >= _arrayNetworkListData.size()) {
        CNSLOG(CNSLOG_ERROR, "Wrong index select! index is %d", index);
        return;
    }
    const BLNetworkListItem& item = _arrayNetworkListData.at(index);
    // nFormat must tell which kind of name strOperator carries: 2 numeric, 0 long, 1 short.
    // "46001" goes out with format 2; an entry with no usable name sends nothing and leaves the
    // buttons as they were.
    BLNetworkSet set;
    // Only a well-formed numeric name goes back to the modem as one.
    if (isNumericOperator(item.strNumericAlpha)) {
        set.strOperator = item.strNumericAlpha;
        set.nFormat = 2;
    } else if (!item.strLongAlpha.isEmpty()) {
        set.strOperator = item.strLongAlpha;
        set.nFormat = 0;
    } else if (!item.strShortAlpha.isEmpty()) {
        set.strOperator = item.strShortAlpha;
        set.nFormat = 1;
    } else {
        return;
    }
    set.nMask = 15;
    set.nMode = 1;
    set.nAcT = item.nAcT;
    _progressSelect->hide();
    // Both stay off until handleNotifyNetworkSet, so no second choice or search is started while
    // the modem registers.
    _btnSelect->setEnabled(false);
    _btnSearch->setEnabled(false);
    send(MESSAGE_NETWORK_SET, QVariant::fromValue(set));
    if (_mainWin != nullptr) {
        // A range from 0 to 0 makes the bar run without an end value, as the time the registration
        // takes is not known.
        _progressApply->setRange(0, 0);
        _progressApply->show();
        CNSBeginSheet(_wndProgress, _mainWin);
    }
}

void NetworkController::handleNotifyNetworkSet(const platform::Notification& note)
{
    // The automatic request from Apply is answered here too, and it raises no sheet, hence the
    // test.
    if (_wndProgress != nullptr && _wndProgress->isVisible()) {
        _progressApply->hide();
        CNSEndSheet(_wndProgress);
    }
    // Cleared while the search button is still off after a selection, so selectionChangedInTable
    // turns Select off; searching is allowed again just after.
    _tableNetworks->clearSelection();
    _progressSelect->hide();
    _btnSearch->setEnabled(!isLinkBusy(_connectState));
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        if (g_APPShell != nullptr)
            g_APPShell->messageOK(qtTrId("IDS_SELECT_KO"), _mainWin);
        // After a refusal the old entries are dropped, and the user has to refresh before choosing
        // again.
        clearResultList();
    } else if (g_APPShell != nullptr) {
        // The end of the message calls back by name, so this text must match the method
        // MessageOKSheetDidEnd below.
        g_APPShell->messageOKWithSelector(qtTrId("IDS_SELECT_OK"), _mainWin, "MessageOKSheetDidEnd", QVariant(),
                                          this);
    }
    // Sent after success and failure alike: the band answer leads to the mode answer, which reads
    // the confirmed mode back and settles which controls are enabled.
    send(NETWORK_GET_BAND);
}

void NetworkController::MessageOKSheetDidEnd(QWidget* sheet, int returnCode, QVariant /*contextInfo*/)
{
    // The shell finishes its own sheet first; only return code 1 then leads back to the selection
    // tab, other codes leave the search tab open.
    if (g_APPShell != nullptr)
        g_APPShell->MessageOKSheetDidEnd(sheet);
    if (returnCode == 1)
        _tabViewFrame->switchTab(QString::fromLatin1(kSelectionTab));
}

void NetworkController::handleNetworkSetMode(const platform::Notification& note)
{
    const bool failed = WorkNotification::GetErrorCode(note.userInfo) != 0;
    if (failed) {
        // The modem kept its old mode, so the row the user picked gives way to the confirmed one.
        _matrixModePref->selectCellAtRow(_nNetworkModePref);
    } else {
        // The mode is read with GetUserInfo, not with GetValueObject as in the other answers. A
        // code of 7 makes row 1 the confirmed one, and Apply no longer counts it as a change.
        const int code = WorkNotification::GetUserInfo(note.userInfo).toInt();
        _nNetworkModePref = rowForBusinessMode(code);
        _matrixModePref->selectCellAtRow(_nNetworkModePref);
        CNSLOG(CNSLOG_NORMAL, "-----------------network mode set successful:is--------------%d", code);
    }
    // The automatic choice ends here; a refused mode is not reported as done.
    if (_matrixNetworkSelection->selectedRow() == 0 && g_APPShell != nullptr)
        g_APPShell->messageOK(qtTrId(failed ? "IDS_SELECT_KO" : "IDS_SELECT_OK"), _mainWin);
    updateApplyBtnState();
    _blWaitSetMode = 0;
}
