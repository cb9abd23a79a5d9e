/*
 * Runs the SMS page: builds its widgets, keeps the messages in one list per box and turns the
 * modem worker's answers into changes of those lists. initModule loads the local boxes, registers
 * the handlers and sends the first requests; the answers then lead from init to list, storage
 * state and service centre. Table, viewer, toolbar and menu draw on the current box and on
 * _arraySelectItem, which tableViewSelectionDidChange rebuilds from the selected rows. Modem
 * deletions go one at a time, an answer starting the next step. After a start, initModule does
 * nothing until reset has run.
 */
#include "SMSController.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileDialog>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSButton.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSProgressBar.h"
#include "CNSSheet.h"
#include "CNSSwitchButtons.h"
#include "CNSTableView.h"
#include "CommonFunction.h"
#include "ConvertUtilty.h"
#include "ImageTabItemAgent.h"
#include "PageControls.h"
#include "PopupWindow.h"
#include "SMSStorage.h"
#include "StoreFile.h"
#include "SleepWake.h"
#include "UserDefaults.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {
// Indexed by box number. The order has to match the box constants, because the list and incoming
// handlers turn the position of a matching name into the box that takes the message.
const char* const kBoxNames[SMSController::kBoxCount] = {MessageItem::kInbox, MessageItem::kOutbox,
                                                         MessageItem::kSendbox, MessageItem::kDraftbox,
                                                         MessageItem::kArchivebox};
// Same order as kBoxNames; buildPage uses the index as the button's id too.
const char* const kBoxTexts[SMSController::kBoxCount] = {"IDS_INBOX", "IDS_OUTBOX", "IDS_SENT_ITEMS",
                                                         "IDS_DRAFTS", "IDS_ARCHIVED"};
// Has to name the same messages as registerHandlers, since unregisterHandlers walks this list and
// would leave a missing one registered.
const char* const kHandledMessages[] = {
    MESSAGE_SMS_INIT,           MESSAGE_SMS_SEND,          MESSAGE_SMS_DELETE,
    MESSAGE_SMS_GET_SC,         MESSAGE_SMS_GET_STORAGE_STATE, MESSAGE_SMS_SET_SC,
    MESSAGE_SMS_SET_VALID_PERIOD, MESSAGE_SMS_GET_LIST,    MESSAGE_RPT_RECEIVE_SMS,
    MESSAGE_SMS_SET_STATUS_REPORT,
};

// A refused step of the start chain (a SIM not ready yet) is asked again after this.
constexpr double kRetrySeconds = 1.0;

// Zero means success; the handlers test it before they read the answer's value.
int answerError(const platform::Notification& note) { return WorkNotification::GetErrorCode(note.userInfo); }
QVariant answerValue(const platform::Notification& note) { return WorkNotification::GetValueObject(note.userInfo); }

// Nothing used is never full, so the 0/0 held before the first storage answer does not raise a
// warning. 20 of 20 is full, 19 of 20 is not.
bool isFull(int used, int total) { return used >= 1 && used == total; }

} // namespace

CNSFourImageButton* SMSController::makeButton(QWidget* parent, const QString& title)
{
    auto* button = new CNSFourImageButton(parent);
    button->awakeFromNib();
    button->setImageArray(CommonFunction::imageNamed(QStringLiteral("Common_Button")));
    button->setTitle(title);
    return button;
}

// The table of the current box: icon, from or to, subject, date and time.
class SMSTableModel : public QAbstractTableModel {
public:
    // Holds no rows of its own: data() reads the controller's current list at the moment of the
    // call. After that list changes, reload() is needed for the view to learn of it. As a child of
    // the controller, the model is deleted with it.
    explicit SMSTableModel(SMSController* owner) : QAbstractTableModel(owner), _owner(owner) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent is a cell, and cells of a flat table have no children.
        return parent.isValid() ? 0 : int(_owner->currentList().size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // A local deletion takes items out of the list and reloads the table only at the end, so
        // the view can still ask for rows that are gone. They get an empty value instead of a read
        // past the end.
        if (!index.isValid() || index.row() >= int(_owner->currentList().size()))
            return {};
        const MessageItemPtr& item = _owner->currentList().at(index.row());
        if (role == Qt::DecorationRole && index.column() == 0) {
            const QString name = _owner->iconName(item);
            return name.isEmpty() ? QVariant() : QVariant(CommonFunction::imageNamed(name));
        }
        if (role == Qt::DisplayRole && index.column() > 0)
            return _owner->cellText(index.row(), index.column());
        if (role == Qt::ForegroundRole && index.column() > 0) {
            // Blue marks unread messages in the Inbox alone; in other boxes the text is black
            // whatever the tag says.
            const bool blue = _owner->currentBox() == SMSController::kInbox && item->isUnread();
            return QColor(blue ? Qt::blue : Qt::black);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 1: {
            // The Archive is filled with copies of Inbox messages, so its column names a sender as
            // the Inbox does.
            const int box = _owner->currentBox();
            return qtTrId(box == SMSController::kInbox || box == SMSController::kArchive ? "IDS_CONTACT_FROM"
                                                                                          : "IDS_RECEIVER");
        }
        case 2: return qtTrId("IDS_SUBJECT");
        case 3: return qtTrId("IDS_DATE_TIME");
        default: return QString();
        }
    }
    void reload()
    {
        // A full reset also drops the view's selection, so whoever calls this has to select the
        // rows again.
        beginResetModel();
        endResetModel();
    }

private:
    SMSController* _owner;
};

SMSController::SMSController(QObject* parent) : QObject(parent)
{
    buildPage();
    buildFlashSheet();
    buildEditor();
    buildSettings();
    // The observers come after the build calls because their callbacks touch the widgets: a phone
    // book update reloads the table, and unplugging hides the storage counts.
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("PHONEBOOK_UPDATE"), [this](const platform::Notification&) { reloadTable(); });
    center.addObserver(this, QStringLiteral("PB_INIT_COMPLETE"),
                       [this](const platform::Notification& n) { handlePbInitComplete(n); });
    center.addObserver(this, QStringLiteral("PHONEBOOK_SELECTED"),
                       [this](const platform::Notification& n) { handlePhonebookSelected(n); });
    center.addObserver(this, QString::fromLatin1(MESSAGE_USB_UNPLUGGED), [this](const platform::Notification&) {
        _viewStoreUse->hide();
    });
    platform::NotificationCenter::workspaceCenter().addObserver(
        this, QString::fromLatin1(platform::SleepWake::kWillSleep),
        [this](const platform::Notification& n) { handleWillSleep(n); });
}

SMSController::~SMSController()
{
    // The callbacks capture this, so they are taken off both centres before anything they use is
    // destroyed. The sleep observer sits in the workspace centre and needs its own call.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::NotificationCenter::workspaceCenter().removeObserver(this);
    unregisterHandlers();
    delete _winEditor;
    // The flash sheet was created without a parent, so no Qt owner would delete it.
    delete _winFlash;
    delete _viewSettings;
}

ImageTabItemAgent* SMSController::imageTabItemAgent()
{
    // Built on the first call and kept, so later callers get the same agent.
    if (_tabItemAgent == nullptr) {
        _tabItemAgent = new ImageTabItemAgent(_viewPage, CommonFunction::imageNamed(QStringLiteral("Main_BTN_SMS.PNG")),
                                              moduleIdentifier(), qtTrId("IDS_SMS"));
        _tabItemAgent->setParent(this);
    }
    return _tabItemAgent;
}

QWidget* SMSController::mainWindow() const
{
    // Null while there is no application shell; messageOnMainWindow then shows nothing.
    return g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
}

void SMSController::messageOnMainWindow(const QString& text)
{
    if (g_APPShell != nullptr)
        g_APPShell->messageOK(text, mainWindow());
}

// --- layout ----------------------------------------------------------------------------

void SMSController::buildPage()
{
    _viewPage = new QWidget;
    _viewPage->setObjectName(QStringLiteral("SMSPage"));
    auto* outer = new QHBoxLayout(_viewPage);
    outer->setContentsMargins(6, 6, 6, 6);

    auto* boxes = new QVBoxLayout;
    _switchBoxes = new CNSSwitchButtons(this);
    for (int box = 0; box < kBoxCount; ++box) {
        // Toggle buttons, so the chosen box stays marked.
        auto* button = new CNSButton(_viewPage);
        button->setCNSButtonType(CNS_BUTTON_TYPE_TOGGLE_HOVER);
        button->setImage(CommonFunction::imageNamed(QStringLiteral("Table_BTN.PNG")));
        // Freezes the size the button has once its image is set, so the layout cannot stretch it.
        button->setFixedSize(button->size());
        button->setTitle(qtTrId(kBoxTexts[box]));
        button->setCheckable(true);
        // The box number doubles as the button's id in the group, which boxChanged reads back as
        // the box to show.
        _switchBoxes->addButton(button, box);
        _boxButtons.append(button);
        boxes->addWidget(button);
    }
    _switchBoxes->setSelectionByIntID(kInbox);
    // Longer words for "Archive" in a few languages need a smaller face.
    const QString language = platform::UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages")).value(0);
    // An empty language list gives an empty string, which matches none of these and leaves the
    // font alone.
    if (language == QLatin1String("pl") || language == QLatin1String("it") || language == QLatin1String("nl") ||
        language == QLatin1String("el")) {
        QFont font = _boxButtons.at(kArchive)->font();
        font.setPointSize(language == QLatin1String("pl") ? 9 : 11);
        _boxButtons.at(kArchive)->setFont(font);
    }
    boxes->addStretch();

    _viewStoreUse = new QWidget(_viewPage);
    auto* storeLayout = new QVBoxLayout(_viewStoreUse);
    storeLayout->setContentsMargins(0, 0, 0, 0);
    // Adds one row of picture and count. The label goes back through the reference, so
    // refreshStoreLabels can rewrite its text later.
    auto addStore = [&](const char* picture, const char* tip, QLabel*& label) {
        auto* row = new QHBoxLayout;
        auto* image = new QLabel(_viewStoreUse);
        image->setPixmap(QPixmap::fromImage(CommonFunction::imageNamed(QString::fromLatin1(picture))));
        image->setToolTip(qtTrId(tip));
        label = new QLabel(QStringLiteral("0/0"), _viewStoreUse);
        label->setTextFormat(Qt::PlainText);
        // Leaves room for four digits on both sides, so a count that grows from 9/50 to 10/50 does
        // not shift the layout.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000/0000")));
        row->addWidget(image);
        row->addWidget(label);
        row->addStretch();
        storeLayout->addLayout(row);
    };
    addStore("PAGE_SMS_SIM.ico", "IDS_SMS_MEMORY_TIPS_SIM", _lblSim);
    addStore("Page_SMS_ME.ico", "IDS_SMS_MEMORY_TIPS_ME", _lblMe);
    boxes->addWidget(_viewStoreUse);
    // Hidden until handleNotifySmsGetList has a list to count; unplugging the device hides it
    // again.
    _viewStoreUse->hide();
    outer->addLayout(boxes);

    auto* right = new QVBoxLayout;
    auto* toolbar = new QHBoxLayout;
    // The names are the keys under which the rest of the class finds these buttons, so a change
    // here has to be made there as well. The slots are matched by text at run time: a misspelt one
    // still compiles and then does nothing when clicked.
    const struct {
        const char* name;
        const char* tip;
        const char* slot;
    } tools[] = {
        {"New", "IDS_NEW_SMS", SLOT(actionNew())},        {"Reply", "IDS_REPLY", SLOT(actionReply())},
        {"Forward", "IDS_FORWARD", SLOT(actionForward())}, {"Delete", "IDS_DELETE", SLOT(actionDelete())},
        {"Resend", "IDS_RESEND", SLOT(actionResend())},
    };
    for (const auto& tool : tools) {
        CNSFourImageButton* button = makeButton(_viewPage, qtTrId(tool.tip));
        button->setToolTip(qtTrId(tool.tip));
        button->setEnabled(false);
        connect(button, SIGNAL(clicked()), this, tool.slot);
        _toolbar.insert(QString::fromLatin1(tool.name), button);
        toolbar->addWidget(button);
    }
    // Shown for the Outbox only; setCurrentBoxType and setToolbarBySelection switch it.
    _toolbar.value(QStringLiteral("Resend"))->hide();
    toolbar->addStretch();
    right->addLayout(toolbar);

    _tableModel = new SMSTableModel(this);
    _tableView = new CNSTableView(_viewPage);
    _tableView->awakeFromNib();
    _tableView->setModel(_tableModel);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->horizontalHeader()->setSectionsMovable(false);
    _tableView->horizontalHeader()->setSectionsClickable(true);
    _tableView->horizontalHeader()->setStretchLastSection(true);
    _tableView->verticalHeader()->hide();
    _tableView->setColumnWidth(0, 28);
    _tableView->setColumnWidth(1, 130);
    _tableView->setColumnWidth(2, 220);
    _tableView->setWordWrap(false);
    connect(_tableView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });
    connect(_tableView, &QAbstractItemView::doubleClicked, this, [this] { tableDoubleClicked(); });
    // setModel gives the view a new selection model, so this connection has to come after it and
    // would be lost if a model were set again.
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    _menu = new QMenu(_viewPage);
    _tableView->setMenu(_menu);
    _tableView->setInitMenuTarget(this, "initMenu");
    right->addWidget(_tableView, 3);

    _viewer = new QPlainTextEdit(_viewPage);
    _viewer->setReadOnly(true);
    right->addWidget(_viewer, 2);
    outer->addLayout(right, 1);
    // Set last. When the Inbox was preselected above there was no selector yet, so boxChanged
    // could not run before the table existed.
    _switchBoxes->setActionStateChangeSelector("boxChanged", this);
    // The page stays off until the modem's list has arrived; handleNotifySmsGetList turns it on.
    setPageEnabled(false);
}

// --- start and reset ---------------------------------------------------------------------

int SMSController::initModule()
{
    // Once until the next reset: a second start would list everything twice.
    if (_blStarted)
        return 0;
    _blStarted = true;
    _smsStorage = std::make_unique<SMSStorage>();
    for (auto& box : _boxes)
        box.clear();
    // These four boxes come from the local store at once. The Inbox stays empty until the modem's
    // list arrives, which then adds modem messages to the other boxes too.
    _boxes[kOutbox] = _smsStorage->getOutBoxList();
    _boxes[kSentItems] = _smsStorage->getSendBoxList();
    _boxes[kDrafts] = _smsStorage->getDarftList();
    _boxes[kArchive] = _smsStorage->getAchieveBoxList();
    _arraySelectItem.clear();
    _arraySendFailedNumbers.clear();

    loadSettings();
    // The bar is made once and outlives reset, which just stops it. Its modal window is set at
    // every start because the main window may be a different one by then.
    if (_progressBar == nullptr) {
        _progressBar = new CNSProgressBar(QStringLiteral("Sending..."), mainWindow(), this);
        _progressBar->setTarget(this);
    }
    _progressBar->setModalWindow(mainWindow());

    // Made anew for each start, since reset destroys it. It has to exist before registerHandlers
    // and the first send.
    _workNotification = std::make_unique<WorkNotification>(this, g_APPShell != nullptr ? g_APPShell->getWorkRequester() : nullptr);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removed before it is added, so this controller is left with one SMS_SEND observer and a
    // request to send is not handled twice.
    center.removeObserver(this, QStringLiteral("SMS_SEND"));
    center.addObserver(this, QStringLiteral("SMS_SEND"),
                       [this](const platform::Notification& n) { handleSmsSendNotification(n); });
    // The handlers are in place before the first request goes out, so no answer can arrive
    // unheard.
    registerHandlers();

    send(MESSAGE_SMS_SET_STATUS_REPORT, ConvertUtilty::BOOLToNSStringBOOL(_blDeliveryReportEnabled));
    BLSmsValidPeriod period;
    // One field is set and the others keep their defaults: choice 1 gives six hours, choice 2 one
    // day, and a value other than 0, 1 or 2 ends as one week.
    switch (_nPreSetVP) {
    case 0: period.bWeek = 255; break;
    case 1: period.bHour = 6; break;
    case 2: period.bDay = 1; break;
    default: period.bWeek = 1; break;
    }
    send(MESSAGE_SMS_SET_VALID_PERIOD, QVariant::fromValue(period));
    // This request alone drives the start chain; the two settings sent before it have handlers of
    // their own.
    send(MESSAGE_SMS_INIT);
    reloadTable();
    return 0;
}

void SMSController::registerHandlers()
{
    auto reg = [this](const char* message, void (SMSController::*handler)(const platform::Notification&)) {
        _workNotification->regeditNotifySelector(QString::fromLatin1(message),
                                                 [this, handler](const platform::Notification& n) { (this->*handler)(n); });
    };
    reg(MESSAGE_SMS_INIT, &SMSController::handleNotifySmsInit);
    reg(MESSAGE_SMS_SEND, &SMSController::handleNotifySmsSend);
    reg(MESSAGE_SMS_DELETE, &SMSController::handleNotifySmsDelete);
    reg(MESSAGE_SMS_GET_SC, &SMSController::handleNotifySmsGetSc);
    reg(MESSAGE_SMS_GET_STORAGE_STATE, &SMSController::handleNotifySmsGetStorageState);
    reg(MESSAGE_SMS_SET_SC, &SMSController::handleNotifySmsSetSc);
    reg(MESSAGE_SMS_SET_VALID_PERIOD, &SMSController::handleNotifySmsSetValidPeriod);
    reg(MESSAGE_SMS_SET_STATUS_REPORT, &SMSController::handleNotifySmsSetStatusReport);
    reg(MESSAGE_SMS_GET_LIST, &SMSController::handleNotifySmsGetList);
    reg(MESSAGE_RPT_RECEIVE_SMS, &SMSController::handleNotifySmsIncoming);
}

void SMSController::unregisterHandlers()
{
    // The destructor calls this as well, possibly after reset has already released the object or
    // when no start ever happened.
    if (_workNotification == nullptr)
        return;
    for (const char* message : kHandledMessages)
        _workNotification->unregeditNotifySelector(QString::fromLatin1(message));
}

void SMSController::send(const char* message, const QVariant& value)
{
    // Before initModule and after reset there is nobody to send to; the request is dropped, so
    // callers need no check of their own.
    if (_workNotification != nullptr)
        PageSend(_workNotification.get(), message, value);
}

void SMSController::retryLater(const char* message)
{
    // The waiting calls hang on this object: when reset destroys it, Qt drops them, and no request
    // of the old session reaches the next one. The message pointer is kept until the timer fires,
    // so it has to outlive the delay, as a constant does. With a scale of 1 the wait is 1000 ms,
    // with 0.1 it is 100 ms.
    if (m_retries == nullptr)
        m_retries = std::make_unique<QObject>();
    QTimer::singleShot(static_cast<int>(kRetrySeconds * 1000.0 * m_timerScale), m_retries.get(),
                       [this, message] { send(message); });
}

// The order matters. Pending removals are written while _smsStorage still exists, the boxes and
// the selection are emptied before the table is reloaded, and the handlers are taken off while
// _workNotification is still there.
void SMSController::reset()
{
    m_retries.reset();
    _blCentrePending = _blReportPending = _blValidityPending = false;
    _blCentreRefused = _blSettingRefused = false;
    _blSending = false;
    _currentSendMessageItem.reset();
    _sendSuccessMessageItem.reset();
    _arraySendMessageNumbers.clear();
    _arraySendItem.clear();
    _nCurrentSendNumberIndex = 0;
    // With this list empty and _deletingMessage null, a deletion under way cannot go on: a step
    // already queued finds nothing left, and a late answer from the modem is ignored.
    _arrayDeleteItem.clear();
    _deletingMessage.reset();
    // What a cut-short deletion removed is still written.
    writePendingDeletions();
    _blDeletedOnModem = false;
    for (auto& box : _boxes)
        box.clear();
    // Already empty when reloadTable runs below, so it has no selection to restore.
    _arraySelectItem.clear();
    _arraySendFailedNumbers.clear();
    _flashQueue.clear();
    if (_winFlash->isVisible())
        CNSEndSheet(_winFlash);
    closeEditor();
    if (_progressBar != nullptr)
        _progressBar->stop();
    _blInitComplete = false;
    _blStorageStateHeld = false;
    _smsStorageState = BLSmsStorageState{};
    _switchBoxes->setSelectionByIntID(kInbox);
    _nCurrentBoxSelected = kInbox;
    reloadTable();
    setPageEnabled(false);
    setSettingsEnabled(false);
    refreshStoreLabels();
    unregisterHandlers();
    platform::NotificationCenter::defaultCenter().removeObserver(this, QStringLiteral("SMS_SEND"));
    _workNotification.reset();
    _smsStorage.reset();
    _phoneBookService.reset();
    // Cleared at the end, because initModule returns at once while it is set.
    _blStarted = false;
}

void SMSController::setPageEnabled(bool enabled)
{
    // setToolbarBySelection also tests this flag, so a selection change on a disabled page cannot
    // switch a button on.
    _blPageEnabled = enabled;
    _toolbar.value(QStringLiteral("New"))->setEnabled(enabled);
    _tableView->setEnabled(enabled);
    for (QAbstractButton* button : _boxButtons)
        button->setEnabled(enabled);
    // Enabling leaves these four alone: whether they apply depends on the selection, which
    // setToolbarBySelection judges.
    if (!enabled) {
        for (const QString& name : {QStringLiteral("Reply"), QStringLiteral("Forward"), QStringLiteral("Delete"),
                                    QStringLiteral("Resend")})
            _toolbar.value(name)->setEnabled(false);
    }
}

// --- answers of the start chain ---------------------------------------------------------

void SMSController::handleNotifySmsInit(const platform::Notification& note)
{
    // There is no limit on the tries. While the modem refuses, the step is asked again after each
    // wait and the page stays disabled.
    if (answerError(note) != 0) {
        retryLater(MESSAGE_SMS_INIT);
        return;
    }
    send(MESSAGE_SMS_GET_LIST);
}

MessageItemPtr SMSController::messageFromRecord(const BLSmsListItem& record) const
{
    // A record from neither the SIM nor the modem memory gives null, and the callers have to test
    // for that.
    QString storage;
    if (record.nStoreIn == 1)
        storage = QString::fromLatin1(MessageItem::kStoreSim);
    else if (record.nStoreIn == 2)
        storage = QString::fromLatin1(MessageItem::kStoreMe);
    else {
        CNSLOG(CNSLOG_ERROR, "Error stroe = %d", record.nStoreIn);
        return nullptr;
    }
    QString box;
    QString tag;
    // Tags 2 and 3 leave the read tag null, for which createMessageItem puts in READ. Any other
    // number leaves the box null too, which becomes OUTBOX. A record with store 1 and tag 0 ends
    // as an unread SIM message in the Inbox.
    switch (record.nTag) {
    case 0: box = QString::fromLatin1(MessageItem::kInbox), tag = QString::fromLatin1(MessageItem::kUnread); break;
    case 1: box = QString::fromLatin1(MessageItem::kInbox), tag = QString::fromLatin1(MessageItem::kRead); break;
    case 2: box = QString::fromLatin1(MessageItem::kOutbox); break;
    case 3: box = QString::fromLatin1(MessageItem::kSendbox); break;
    default: break;
    }
    MessageItemPtr item = MessageItem::createMessageItem(QStringList{record.strAddress}, record.strContent, tag,
                                                         storage, record.dateTime, record.nRef, box);
    // A list read carries no part count: keep the computed one.
    if (record.nTotalPacket > 0)
        item->setSegment(record.nTotalPacket);
    return item;
}

void SMSController::handleNotifySmsGetList(const platform::Notification& note)
{
    if (answerError(note) != 0) {
        retryLater(MESSAGE_SMS_GET_LIST);
        return;
    }
    // Every list read numbers the modem's messages anew: the old ones go first.
    for (auto& box : _boxes)
        box.erase(std::remove_if(box.begin(), box.end(), [](const MessageItemPtr& m) { return m->isOnModem(); }),
                  box.end());
    // A value of another type converts to an empty list, which leaves just the local messages in
    // the boxes.
    const auto records = answerValue(note).value<QList<BLSmsListItem>>();
    for (const BLSmsListItem& record : records) {
        MessageItemPtr item = messageFromRecord(record);
        if (item == nullptr)
            continue;
        // The name in the message decides the box. The item is appended unsorted here; the order
        // is made once for all boxes below.
        for (int box = 0; box < kBoxCount; ++box) {
            if (item->getBoxType() == QLatin1String(kBoxNames[box])) {
                _boxes[box].append(item);
                break;
            }
        }
    }
    setPageEnabled(true);
    // The view may still hold rows chosen before the lists were rebuilt. They are dropped, and
    // each successful list read brings the user back to the Inbox.
    _tableView->clearSelection();
    setCurrentBoxType(kInbox);
    // Newest first; messages with equal times keep the order in which they stood.
    // setCurrentBoxType has already drawn the table, so the rows moved here need the reload that
    // follows.
    for (auto& box : _boxes) {
        std::stable_sort(box.begin(), box.end(), [](const MessageItemPtr& a, const MessageItemPtr& b) {
            return a->getDateTime() > b->getDateTime();
        });
    }
    reloadTable();
    postUnreadCount();
    send(MESSAGE_SMS_GET_STORAGE_STATE);
    _viewStoreUse->show();
}

void SMSController::handleNotifySmsGetStorageState(const platform::Notification& note)
{
    if (answerError(note) != 0) {
        retryLater(MESSAGE_SMS_GET_STORAGE_STATE);
        return;
    }
    const auto state = answerValue(note).value<BLSmsStorageState>();
    auto& center = platform::NotificationCenter::defaultCenter();
    auto post = [&](const char* name, const char* storage) {
        center.post(QString::fromLatin1(name), this, {{QStringLiteral("KEY_STORAGE"), QString::fromLatin1(storage)}});
    };
    // The end of a full state can be told only against an earlier answer, so the first one posts
    // no SMS_STORE_UNFULL. A SIM going from 20/20 to 19/20 posts it once.
    if (_blStorageStateHeld) {
        if (isFull(_smsStorageState.nSimUsed, _smsStorageState.nSimTotal) && !isFull(state.nSimUsed, state.nSimTotal))
            post("SMS_STORE_UNFULL", "SIM");
        if (isFull(_smsStorageState.nMeUsed, _smsStorageState.nMeTotal) && !isFull(state.nMeUsed, state.nMeTotal))
            post("SMS_STORE_UNFULL", "ME");
    }
    // Posted for every answer that finds the store full, not just on the change: two answers of
    // 20/20 in a row post it twice.
    if (isFull(state.nSimUsed, state.nSimTotal))
        post("SMS_STORE_FULL", "SIM");
    if (isFull(state.nMeUsed, state.nMeTotal))
        post("SMS_STORE_FULL", "ME");
    _smsStorageState = state;
    _blStorageStateHeld = true;
    refreshStoreLabels();
    // This answer also follows a deletion on the modem. Only while the start is incomplete does it
    // lead on to the service centre.
    if (!_blInitComplete)
        send(MESSAGE_SMS_GET_SC);
}

void SMSController::refreshStoreLabels()
{
    _lblMe->setText(QStringLiteral("%1/%2").arg(_smsStorageState.nMeUsed).arg(_smsStorageState.nMeTotal));
    _lblSim->setText(QStringLiteral("%1/%2").arg(_smsStorageState.nSimUsed).arg(_smsStorageState.nSimTotal));
}

int SMSController::unreadCount() const
{
    // Only the Inbox counts; an unread tag in another box does not change the number.
    return int(std::count_if(_boxes[kInbox].begin(), _boxes[kInbox].end(),
                             [](const MessageItemPtr& m) { return m->isUnread(); }));
}

void SMSController::postUnreadCount()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("SMS_UNREAD_COUNT_CHANGED"), this,
                                                       {{QLatin1String(kValueObjectKey), unreadCount()}});
}

void SMSController::saveStore()
{
    // There is no store before initModule or after reset. The result of the save is not passed on:
    // finishDeletion and actionArchive ask takeSaveFailureNotice about it.
    if (_smsStorage == nullptr)
        return;
    _smsStorage->saveMessageData();
}

// --- incoming ---------------------------------------------------------------------------------

void SMSController::handleNotifySmsIncoming(const platform::Notification& note)
{
    // This is a report and not an answer to a request, so after an error there is nothing to ask
    // again.
    if (answerError(note) != 0)
        return;
    const auto record = answerValue(note).value<BLSmsListItem>();
    MessageItemPtr message = messageFromRecord(record);
    if (message == nullptr) {
        reloadTable();
        return;
    }
    // A status report may carry class 0 in its unused fields: it is a report first.
    if (record.nType == 2) {
        showStatusReport(record, message);
        return;
    }
    // A class 0 message lives in the queue and on the sheet alone: it enters no box and changes
    // neither the unread nor the storage count. Names and date are turned into text now, so a
    // later phone book change does not alter them.
    if (record.nClass == 0) {
        _flashQueue.append(Flash{displayNames(message->getNumbers()),
                                 ConvertUtilty::DateStringWithoutZone(message->getDateTime()), message->getContent()});
        // While the sheet is up the message waits in the queue, and actionFlashCancel brings it
        // forward. Three that arrive together are shown one after another in that order.
        if (!_winFlash->isVisible())
            showNextFlash();
        return;
    }
    // A message whose box name matches none of the known ones stays with this default.
    int box = kInbox;
    for (int b = 0; b < kBoxCount; ++b) {
        if (message->getBoxType() == QLatin1String(kBoxNames[b]))
            box = b;
    }
    QList<MessageItemPtr>& list = _boxes[box];
    bool replaced = false;
    // Packet types 2 and 3 may belong to a message already listed, found by its modem reference.
    // Local messages are passed over, since their reference says nothing about the modem. The
    // listed pointer itself is exchanged, so code still holding the old item no longer finds it in
    // the list.
    if (record.nPacketType == 2 || record.nPacketType == 3) {
        for (MessageItemPtr& listed : list) {
            if (listed->isOnModem() && listed->getMessageRef() == message->getMessageRef()) {
                listed = message;
                replaced = true;
                break;
            }
        }
    }
    // A part or a replacement with nothing to replace is shown all the same.
    if (!replaced)
        list.insert(0, message);
    // Type 3 leaves both counts alone. Type 2 takes one more place even when it replaced a row: a
    // SIM at 19/20 goes to 20/20 and SMS_STORE_FULL is posted.
    if (record.nPacketType != 3) {
        // Until the first storage answer there is no figure to count on from.
        if (_blStorageStateHeld) {
            int* used = nullptr;
            int total = 0;
            if (message->getStore() == QLatin1String(MessageItem::kStoreSim)) {
                used = &_smsStorageState.nSimUsed;
                total = _smsStorageState.nSimTotal;
            } else {
                used = &_smsStorageState.nMeUsed;
                total = _smsStorageState.nMeTotal;
            }
            ++*used;
            refreshStoreLabels();
            if (*used == total)
                platform::NotificationCenter::defaultCenter().post(QStringLiteral("SMS_STORE_FULL"), this,
                                                                   {{QStringLiteral("KEY_STORAGE"), message->getStore()}});
        }
        postUnreadCount();
    }
    // The list has just changed under the view's selected rows. Clearing them here also empties
    // _arraySelectItem and the viewer, so the reload has nothing to restore.
    _tableView->clearSelection();
    reloadTable();
}

void SMSController::showNextFlash()
{
    // Callers first make sure that the sheet is hidden, because the labels below are overwritten
    // in place.
    if (_flashQueue.isEmpty())
        return;
    const Flash flash = _flashQueue.takeFirst();
    _lblFlashFrom->setText(qtTrId("IDS_CONTACT_FROM") + QStringLiteral(": ") + flash.from);
    _lblFlashDate->setText(qtTrId("IDS_DATE_TIME") + QStringLiteral(": ") + flash.date);
    _lblFlashText->setText(flash.text);
    CNSBeginSheet(_winFlash, mainWindow());
}

void SMSController::actionFlashCancel()
{
    CNSEndSheet(_winFlash);
    // The next one was already taken off the modem: show it now, unless one that came
    // meanwhile is already up (it would be covered and lost).
    QTimer::singleShot(0, this, [this] {
        if (!_winFlash->isVisible())
            showNextFlash();
    });
}

void SMSController::buildFlashSheet()
{
    _winFlash = new QWidget(nullptr, Qt::Dialog);
    _winFlash->setObjectName(QStringLiteral("SMSNewMessageSheet"));
    _winFlash->resize(360, 200);
    auto* layout = new QVBoxLayout(_winFlash);
    _lblFlashFrom = new QLabel(_winFlash);
    _lblFlashDate = new QLabel(_winFlash);
    _lblFlashText = new QLabel(_winFlash);
    for (QLabel* label : {_lblFlashFrom, _lblFlashDate, _lblFlashText}) {
        // A label guesses at rich text by default. As plain text, a message that contains HTML
        // tags shows them as they were typed.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch();
    _btnFlashCancel = makeButton(_winFlash, qtTrId("IDS_CANCEL"));
    connect(_btnFlashCancel, &QAbstractButton::clicked, this, &SMSController::actionFlashCancel);
    layout->addWidget(_btnFlashCancel, 0, Qt::AlignRight);
}

void SMSController::showStatusReport(const BLSmsListItem& record, const MessageItemPtr& message)
{
    // The report's own text comes first. When it is empty, status 0 reads as delivered and any
    // other status as failed. Nothing is added to a box, so the popup is the one place where the
    // report appears.
    QString text = message->getContent();
    if (text.isEmpty())
        text = qtTrId(record.nStatusReportStatus == 0 ? "IDS_SMS_DELIVERED_OK" : "IDS_SMS_DELIVERED_KO");
    // All three values go in through one call, so a percent sign with a digit in a name or message
    // is not mistaken for the next placeholder.
    const QString body = QStringLiteral("%1\n%2\n%3")
                             .arg(displayNames(message->getNumbers()), text,
                                  ConvertUtilty::DateStringWithoutZone(message->getDateTime()));
    PopupWindow* popup = PopupWindow::NewInstance();
    popup->showByTitle(qtTrId("IDS_DELIVERY_REPORT"), body, 10);
}

// --- table -------------------------------------------------------------------------------

QList<MessageItemPtr>& SMSController::boxList(int box)
{
    // A number out of range is clamped instead of refused: -1 gives the Inbox, and one past the
    // end gives the last box.
    return _boxes[qBound(0, box, kBoxCount - 1)];
}

const QList<MessageItemPtr>& SMSController::currentList() const
{
    // Used as an index without a check, which relies on setCurrentBoxType refusing numbers out of
    // range.
    return _boxes[_nCurrentBoxSelected];
}

void SMSController::setCurrentBoxType(int box)
{
    if (box < 0 || box >= kBoxCount) {
        CNSLOG(CNSLOG_ERROR, "Error tab state %d", box);
        return;
    }
    _switchBoxes->setSelectionByIntID(box);
    _nCurrentBoxSelected = box;
    CNSFourImageButton* resend = _toolbar.value(QStringLiteral("Resend"));
    resend->setVisible(box == kOutbox);
    resend->setEnabled(false);
    reloadTable();
    _tableView->clearSelection();
    // Called directly because clearing an already empty selection emits no signal, while the
    // toolbar still has to follow the new box.
    tableViewSelectionDidChange();
}

void SMSController::boxChanged()
{
    const int box = _switchBoxes->currentSelectButtonID();
    if (box < 0) {
        CNSLOG(CNSLOG_ERROR, "Error id");
        return;
    }
    setCurrentBoxType(box);
}

QAbstractButton* SMSController::boxButton(int box) const
{
    return box >= 0 && box < _boxButtons.size() ? _boxButtons.at(box) : nullptr;
}

CNSFourImageButton* SMSController::toolbarButton(const char* name) const
{
    // An unknown name gives null.
    return _toolbar.value(QString::fromLatin1(name));
}

void SMSController::reloadTable()
{
    // The selection is kept by message, not by row.
    const QList<MessageItemPtr> selected = _arraySelectItem;
    // The reset drops the view's selection without a selectionChanged signal, so _arraySelectItem
    // still lists the old messages. The copy taken above is what gets restored, because selecting
    // rows again rebuilds _arraySelectItem.
    _tableModel->reload();
    QList<int> rows;
    if (!selected.isEmpty()) {
        // Rows by message in one pass, not a search of the list per message.
        QHash<const MessageItem*, int> rowOf;
        rowOf.reserve(currentList().size());
        // Runs from the bottom up so that an upper row overwrites a lower one: a message listed at
        // rows 2 and 5 ends with row 2.
        for (qsizetype row = currentList().size() - 1; row >= 0; --row)
            rowOf.insert(currentList().at(row).get(), int(row)); // the first row wins
        for (const MessageItemPtr& item : selected) {
            // -1 stands for a message that has left the current box, and it is not selected again.
            const int row = rowOf.value(item.get(), -1);
            if (row >= 0)
                rows.append(row);
        }
    }
    // With no row left to select, no signal will come either; the handler is then called directly,
    // so that the list of selected messages, the viewer and the toolbar are emptied.
    if (!rows.isEmpty())
        selectRows(rows);
    else if (!_arraySelectItem.isEmpty())
        tableViewSelectionDidChange();
}

void SMSController::selectRows(const QList<int>& rows)
{
    // One range per run of neighbouring rows: the selection model's cost
    // grows with its ranges, and select-all is a single run.
    QList<int> sorted;
    sorted.reserve(rows.size());
    // Rows that no longer exist are dropped here, including the -1 that indexOf gives for a
    // message not found.
    for (int row : rows) {
        if (row >= 0 && row < _tableModel->rowCount())
            sorted.append(row);
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QItemSelection selection;
    // Rows 5, 1, 2, 2 and 9 have become 1, 2, 5, 9 and give three ranges: 1 to 2, 5, and 9.
    for (qsizetype i = 0; i < sorted.size();) {
        qsizetype end = i;
        while (end + 1 < sorted.size() && sorted[end + 1] == sorted[end] + 1)
            ++end;
        // Spans all four columns, because selectedRows() reports a row only when every column of
        // it is selected.
        selection.select(_tableModel->index(sorted[i], 0), _tableModel->index(sorted[end], 3));
        i = end + 1;
    }
    _tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QString SMSController::displayNames(const QStringList& numbers, bool allItems) const
{
    QStringList names;
    names.reserve(numbers.size());
    // One entry per number, in the given order: with 111 known as Ann and 222 unknown, the result
    // is Ann;222. sortByColumn uses the same text as its key for column 1.
    for (const QString& number : numbers) {
        const QString name = nameOfNumber(number, allItems);
        names.append(name.isEmpty() ? number : name);
    }
    return names.join(QLatin1Char(';'));
}

QString SMSController::iconName(const MessageItemPtr& item) const
{
    // A modem message tagged neither READ nor UNREAD gets an empty name, for which the model draws
    // no icon. Apart from unread messages in LOCAL_INBOX, everything not on the modem shares the
    // plain computer picture.
    const QString store = item->getStore();
    const bool unread = item->isUnread();
    const bool read = item->getReadTag() == QLatin1String(MessageItem::kRead);
    if (store == QLatin1String(MessageItem::kStoreSim))
        return read ? QStringLiteral("PAGE_SMS_SIM.ico") : unread ? QStringLiteral("Page_SMS_SIM_Unread.ico") : QString();
    if (store == QLatin1String(MessageItem::kStoreMe))
        return read ? QStringLiteral("Page_SMS_ME.ico") : unread ? QStringLiteral("Page_SMS_Me_Unread.ico") : QString();
    if (store == QLatin1String(MessageItem::kStoreLocalInbox) && unread)
        return QStringLiteral("PAGE_SMS_PC_Unread.ico");
    return QStringLiteral("PAGE_SMS_PC.ico");
}

QString SMSController::cellText(int row, int column) const
{
    if (row < 0 || row >= currentList().size())
        return QString();
    const MessageItemPtr& item = currentList().at(row);
    switch (column) {
    case 1: return displayNames(item->getNumbers());
    case 2: return item->getContent();
    case 3:
        // A modem message outside the Inbox shows no date in the table, while a local one does in
        // any box.
        if (item->getStore() == QLatin1String(MessageItem::kStoreLocal) ||
            item->getBoxType() == QLatin1String(MessageItem::kInbox))
            return ConvertUtilty::DateStringWithoutZone(item->getDateTime());
        return QString();
    default: return QString();
    }
}

QString SMSController::messageDetail(const MessageItemPtr& item) const
{
    const bool inbox = item->getBoxType() == QLatin1String(MessageItem::kInbox);
    QStringList parts;
    for (const QString& number : item->getNumbers()) {
        const QString name = nameOfNumber(number, false);
        // A known number reads Ann(111), an unknown one just 222.
        parts.append(name.isEmpty() ? number : QStringLiteral("%1(%2)").arg(name, number));
    }
    const QDateTime when = item->getDateTime();
    // The line ends are CR and LF because exportSelectedMessages writes this same text to a file.
    // All values are filled in by one call, so percent signs in the message stay as they are.
    return QStringLiteral("%1:%2\r\n%3:%4\r\n%5%6")
        .arg(qtTrId(inbox ? "IDS_CONTACT_FROM" : "IDS_RECEIVER"), parts.join(QLatin1Char(';')),
             qtTrId("IDS_DATE_TIME"), when.isValid() ? ConvertUtilty::DateStringWithoutZone(when) : QString(),
             QString(29, QLatin1Char('-')) + QStringLiteral("\r\n"), item->getContent());
}

void SMSController::tableViewSelectionDidChange()
{
    QList<int> rows;
    for (const QModelIndex& index : _tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows() need not follow the table, so the rows are sorted; deletion, archive and
    // export then work from the top down.
    std::sort(rows.begin(), rows.end());
    _arraySelectItem.clear();
    for (int row : rows) {
        // The list can be shorter than the rows the view still shows, as during a local deletion.
        if (row < currentList().size())
            _arraySelectItem.append(currentList().at(row));
    }
    setToolbarBySelection();
    // The viewer shows a single message; for none or several it stays empty and nothing is marked
    // as read.
    if (_arraySelectItem.size() != 1) {
        _viewer->clear();
        return;
    }
    const MessageItemPtr item = _arraySelectItem.first();
    _viewer->setPlainText(messageDetail(item));
    if (!item->isUnread())
        return;
    // The tag has to change before the reselection at the end. That runs this method once more,
    // and the inner run then stops at the test above instead of going round again.
    item->setReadTag(QString::fromLatin1(MessageItem::kRead));
    // The read tag of a LOCAL message is kept in the store's file, so it is written at once.
    if (item->getStore() == QLatin1String(MessageItem::kStoreLocal))
        saveStore();
    // Only the modem keeps a read flag; a local copy's reference means nothing there.
    if (item->isOnModem() && _workNotification != nullptr) {
        // No handler is registered for the answer to this request; the next list read brings the
        // modem's own flag.
        QVariantMap request{{QLatin1String(kUnreadRefKey), item->getMessageRef()},
                            {QLatin1String(kUnreadTagKey), QStringLiteral("FALSE")}};
        _workNotification->sendASyncWorkMessage(QString::fromLatin1(MESSAGE_SMS_SET_UNREAD_STATUS), request);
    }
    postUnreadCount();
    // The reset redraws the icon and the text colour but loses the selection, so the message is
    // looked up and selected again.
    _tableModel->reload();
    selectRows({int(currentList().indexOf(item))});
}

void SMSController::setToolbarBySelection()
{
    // menuForCurrentState repeats these conditions for its entries, so the two have to change
    // together. With two messages chosen in the Outbox, Delete and Resend are on while Reply and
    // Forward are off.
    const int n = int(_arraySelectItem.size());
    const int box = _nCurrentBoxSelected;
    auto set = [this](const char* name, bool on) { _toolbar.value(QString::fromLatin1(name))->setEnabled(on && _blPageEnabled); };
    set("Reply", n == 1 && (box == kInbox || box == kArchive));
    set("Forward", n == 1);
    set("Delete", n >= 1);
    set("Resend", n >= 1 && box == kOutbox);
    _toolbar.value(QStringLiteral("Resend"))->setVisible(box == kOutbox);
}

void SMSController::sortByColumn(int column)
{
    // Column 0 holds the icon and has no order of its own.
    if (currentList().isEmpty() || column < 1 || column > 3)
        return;
    QHeaderView* header = _tableView->horizontalHeader();
    header->setSortIndicatorShown(false);
    QList<MessageItemPtr>& list = _boxes[_nCurrentBoxSelected];
    Qt::SortOrder indicator = Qt::AscendingOrder;
    if (column == 1) {
        // Flipped before it is used: 0 is ascending, so a click after an ascending sort sets 1 and
        // sorts downwards. The order is kept per column and shared by all boxes.
        _nSMSNameOrder = _nSMSNameOrder == 0 ? 1 : 0;
        // The names are looked up once per message and not inside the comparison. For 1000
        // messages that is 1000 rounds of look-ups instead of two for each of several thousand
        // comparisons.
        QList<std::pair<QString, MessageItemPtr>> keyed;
        for (const MessageItemPtr& item : list)
            keyed.append({displayNames(item->getNumbers()), item});
        const bool ascending = _nSMSNameOrder == 0;
        // The downward sort swaps the operands rather than negating the result, because
        // std::stable_sort needs equal names to compare false both ways. Equal names keep their
        // earlier order, so a list sorted by date first stays in date order within a name.
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        for (qsizetype i = 0; i < keyed.size(); ++i)
            list[i] = keyed[i].second;
        indicator = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    } else if (column == 2) {
        _nSMSContentOrder = _nSMSContentOrder == 0 ? 1 : 0;
        // Here 0 stands for descending, and for dates it stands for newest first, unlike the name
        // column.
        const bool descending = _nSMSContentOrder == 0;
        std::stable_sort(list.begin(), list.end(), [descending](const MessageItemPtr& a, const MessageItemPtr& b) {
            return descending ? b->getContent() < a->getContent() : a->getContent() < b->getContent();
        });
        indicator = descending ? Qt::AscendingOrder : Qt::DescendingOrder;
    } else {
        _nSMSDateOrder = _nSMSDateOrder == 0 ? 1 : 0;
        const bool newest = _nSMSDateOrder == 0;
        std::stable_sort(list.begin(), list.end(), [newest](const MessageItemPtr& a, const MessageItemPtr& b) {
            return newest ? a->getDateTime() > b->getDateTime() : a->getDateTime() < b->getDateTime();
        });
        indicator = newest ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
    _nLastFoucsColumns = column;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, indicator);
    // Selected messages stay selected at their new rows, because the reload finds them by message.
    reloadTable();
}

// --- context menu -------------------------------------------------------------------------

QMenu* SMSController::menuForCurrentState()
{
    const bool progressRunning = _progressBar != nullptr && _progressBar->progressWin() != nullptr &&
                                 _progressBar->progressWin()->isVisible();
    // setPageEnabled switches the New button with the page, so its state stands for the whole page
    // here. A visible progress window or an open editor also means no menu.
    if (progressRunning || !_toolbar.value(QStringLiteral("New"))->isEnabled() || isEditorOpen())
        return nullptr;
    // Clearing the menu deletes its actions, so the pointers kept in _menuItems have to go at the
    // same time.
    _menu->clear();
    _menuItems.clear();
    const int n = int(_arraySelectItem.size());
    const int box = _nCurrentBoxSelected;
    auto add = [this](const QString& key, const QString& title, bool enabled, void (SMSController::*slot)()) {
        QAction* action = _menu->addAction(title);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        _menuItems.insert(key, action);
    };
    add(QStringLiteral("New"), qtTrId("IDS_NEW_SMS"), true, &SMSController::actionNew);
    add(QStringLiteral("Reply"), qtTrId("IDS_REPLY"), n == 1 && (box == kInbox || box == kArchive), &SMSController::actionReply);
    add(QStringLiteral("Forward"), qtTrId("IDS_FORWARD"), n == 1, &SMSController::actionForward);
    add(QStringLiteral("Resend"), qtTrId("IDS_RESEND"), n >= 1 && box == kOutbox, &SMSController::actionResend);
    add(QStringLiteral("Delete"), qtTrId("IDS_DELETE"), n >= 1, &SMSController::actionDelete);
    add(QStringLiteral("Export"), qtTrId("Export"), n >= 1, &SMSController::actionExport);
    // Outside the Inbox the entry is greyed, in line with the test in actionArchive; in the
    // Archive itself it is left out.
    if (n >= 1 && box != kArchive)
        add(QStringLiteral("Archive"), qtTrId("IDS_ARCHIVE"), box == kInbox, &SMSController::actionArchive);
    add(QStringLiteral("SaveContact"), qtTrId("IDS_SAVE_CONTACT"), n == 1, &SMSController::actionSaveContact);
    return _menu;
}

int SMSController::initMenu()
{
    // The table view knows this method by its name as text. It gives 0 when the menu was filled
    // and 1 when the current state has none.
    return menuForCurrentState() != nullptr ? 0 : 1;
}

// --- deletion ------------------------------------------------------------------------------

void SMSController::actionDelete()
{
    if (_arraySelectItem.isEmpty() || g_APPShell == nullptr)
        return;
    // Nothing is deleted yet: the sheet is given the method's name as text, so renaming
    // deleteSheetDidEnd means changing this string too.
    g_APPShell->messageOKCancelWithSelector(qtTrId("IDS_SMS_DELETE_REQUEST"), mainWindow(), "deleteSheetDidEnd",
                                            QVariant(), this);
}

void SMSController::deleteSheetDidEnd(QWidget*, int returnCode, QVariant)
{
    if (returnCode != 1)
        return;
    // Copied because clearing the selection below empties _arraySelectItem through
    // tableViewSelectionDidChange.
    _arrayDeleteItem = _arraySelectItem;
    if (_arrayDeleteItem.isEmpty())
        return;
    _progressBar->setTitle(qtTrId("IDS_DELETING"));
    // One unit per message; the deletion steps add a unit after each message while the run goes
    // on.
    _progressBar->setMaxValue(int(_arrayDeleteItem.size()));
    _progressBar->setDisableCancel(false);
    _progressBar->setCancelAction("actionProgressCancel");
    _progressBar->setModalWindow(mainWindow());
    _progressBar->show();
    _tableView->clearSelection();
    // These flags gather what the run has done, and finishDeletion acts on them, so they start out
    // clear.
    _blDeleteUnreadSMS = false;
    _blLocalDeletePending = false;
    _blDeletedOnModem = false;
    deleteNextMessage();
}

// The progress bar is given this name, but there is nothing to do: the deletion asks isCanceled()
// after each message.
void SMSController::actionProgressCancel() {}

// Takes one step. A local message goes at once and the next step is queued through the event loop,
// which lets the bar repaint and Cancel be clicked. A modem message is sent off, and
// handleNotifySmsDelete takes the next step. For a local, a SIM and another local message, the
// steps run from the timer, from the answer, and then to finishDeletion.
void SMSController::deleteNextMessage()
{
    if (_arrayDeleteItem.isEmpty()) {
        finishDeletion();
        return;
    }
    MessageItemPtr item = _arrayDeleteItem.first();
    if (item->getStore() == QLatin1String(MessageItem::kStoreLocal)) {
        // The message is taken from the box now on display, so the current box must not change
        // while a deletion runs.
        _boxes[_nCurrentBoxSelected].removeOne(item);
        _arrayDeleteItem.removeFirst();
        // The store is written once, when the deletion ends.
        if (_smsStorage != nullptr && _smsStorage->removeMessageItem(item) == 0)
            _blLocalDeletePending = true;
        // Tested after the removal: a cancel keeps the messages still waiting, but the one in hand
        // is gone.
        if (_progressBar->isStoped() || _progressBar->isCanceled())
            _arrayDeleteItem.clear();
        else
            _progressBar->AddOneUnitValue();
        if (!_arrayDeleteItem.isEmpty())
            QTimer::singleShot(0, this, [this] { deleteNextMessage(); });
        else
            finishDeletion();
        return;
    }
    // Remembered before the request goes out, because the answer's handler ignores anything that
    // arrives while no message is awaited.
    _deletingMessage = item;
    send(MESSAGE_SMS_DELETE, item->getMessageRef());
}

void SMSController::handleNotifySmsDelete(const platform::Notification& note)
{
    // An answer that no deletion waits for, such as a late one after reset, changes nothing.
    if (_deletingMessage == nullptr)
        return;
    MessageItemPtr item = _deletingMessage;
    // Released before the next step, which may set it to the following message.
    _deletingMessage.reset();
    if (answerError(note) != 0) {
        // One refusal ends the whole run, and the messages still waiting stay where they are.
        _arrayDeleteItem.clear();
        _progressBar->stop();
        messageOnMainWindow(qtTrId("IDS_SMS_DELETE_KO"));
        // What was deleted before the error still counts.
        finishDeletion();
        return;
    }
    // Only noted here, so the new unread count is posted once at the end and not for every
    // message.
    if (item->isUnread())
        _blDeleteUnreadSMS = true;
    _blDeletedOnModem = true;
    _boxes[_nCurrentBoxSelected].removeOne(item);
    _arrayDeleteItem.removeOne(item);
    if (_progressBar->isStoped() || _progressBar->isCanceled())
        _arrayDeleteItem.clear();
    else
        _progressBar->AddOneUnitValue();
    reloadTable();
    if (!_arrayDeleteItem.isEmpty()) {
        deleteNextMessage();
        return;
    }
    finishDeletion();
}

void SMSController::writePendingDeletions()
{
    if (!_blLocalDeletePending)
        return;
    // Cleared before the write, so a second call does not write again.
    _blLocalDeletePending = false;
    // One atomic write: on failure the file keeps every message and the
    // removals stay in memory for the next save.
    saveStore();
}

void SMSController::finishDeletion()
{
    _progressBar->stop();
    writePendingDeletions();
    reloadTable();
    // Posted after the removals, so observers get the final number.
    if (_blDeleteUnreadSMS) {
        postUnreadCount();
        _blDeleteUnreadSMS = false;
    }
    // Local messages take no room on the modem.
    if (_blDeletedOnModem) {
        _blDeletedOnModem = false;
        // If the store was full before, the answer to this request is what posts SMS_STORE_UNFULL.
        send(MESSAGE_SMS_GET_STORAGE_STATE);
    }
    // Asked after the write above, so a failure of that very write is told to the user.
    if (_smsStorage != nullptr && _smsStorage->takeSaveFailureNotice())
        messageOnMainWindow(qtTrId("IDS_SMS_LOCAL_SAVE_FAILED"));
}

// --- archive, export, save contact ----------------------------------------------------------

void SMSController::actionArchive()
{
    // The menu greys the entry outside the Inbox; this test holds for other callers too.
    if (_nCurrentBoxSelected != kInbox || _smsStorage == nullptr)
        return;
    for (const MessageItemPtr& item : _arraySelectItem) {
        // The store, box and reference are changed on a copy, because the original stays in the
        // Inbox and on the modem with its own values.
        MessageItemPtr copy = item->copyMe();
        copy->setStore(QString::fromLatin1(MessageItem::kStoreLocal));
        copy->setBoxType(QString::fromLatin1(MessageItem::kArchivebox));
        // A local copy has no modem reference.
        copy->setMessageRef(0);
        // The box and the store share this one item, so later edits reach both. It goes to the end
        // of the list and stays there until the next sort.
        _boxes[kArchive].append(copy);
        _smsStorage->addMessageItem(copy);
    }
    // One atomic write for the whole selection.
    if (!_arraySelectItem.isEmpty())
        _smsStorage->saveMessageData();
    if (_smsStorage->takeSaveFailureNotice())
        messageOnMainWindow(qtTrId("IDS_SMS_LOCAL_SAVE_FAILED"));
}

QByteArray SMSController::exportBytes(const QList<MessageItemPtr>& items,
                                      const std::function<QString(const MessageItemPtr&)>& detail)
{
    // A line of 47 equals signs goes before each message, the first one included.
    QString text;
    for (const MessageItemPtr& item : items)
        text += QStringLiteral("\r\n") + QString(47, QLatin1Char('=')) + QStringLiteral("\r\n") + detail(item);
    // UTF-16 with the low byte first, announced by the byte order mark. The bytes are split by
    // hand, so the result does not depend on the machine: A becomes 41 00 and the euro sign,
    // U+20AC, becomes AC 20. A character outside the basic plane is two QChars and is written as
    // its surrogate pair. An empty list gives the mark alone.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    return bytes;
}

bool SMSController::exportSelectedMessages(const QString& path)
{
    // Reads _arraySelectItem at the time of the call, which is why actionExport swaps its own list
    // in first.
    const QByteArray bytes = exportBytes(_arraySelectItem, [this](const MessageItemPtr& m) { return messageDetail(m); });
    // Not QSaveFile: it can report success after a failed write at close.
    QString error;
    if (!platform::StoreFile::replace(path, bytes, &error, platform::StoreFile::Mode::KeepExisting)) {
        CNSLOG(CNSLOG_ERROR, "SMS export to %s failed: %s", qPrintable(path), qPrintable(error));
        messageOnMainWindow(qtTrId("IDS_SMS_EXPORT_FAILED"));
        return false;
    }
    return true;
}

void SMSController::actionExport()
{
    if (_arraySelectItem.isEmpty())
        return;
    auto* panel = new QFileDialog(mainWindow());
    panel->setObjectName(QStringLiteral("SMSExportPanel"));
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->selectFile(QStringLiteral("SMSBackup.txt"));
    panel->setWindowModality(Qt::WindowModal);
    // Copied now because open() does not block: a message that arrives while the panel is up
    // clears the selection.
    const QList<MessageItemPtr> chosen = _arraySelectItem;
    connect(panel, &QFileDialog::fileSelected, this, [this, chosen](const QString& path) {
        // The chosen messages stand in for the selection during this one call, and the user's
        // current selection is put back afterwards.
        const QList<MessageItemPtr> keep = _arraySelectItem;
        _arraySelectItem = chosen;
        exportSelectedMessages(path);
        _arraySelectItem = keep;
    });
    // Also covers a cancelled panel. deleteLater waits until the signal handlers now running are
    // done, so the panel is not destroyed under them.
    connect(panel, &QDialog::finished, panel, &QObject::deleteLater);
    panel->open();
}

void SMSController::actionSaveContact()
{
    if (_arraySelectItem.size() != 1)
        return;
    const QString number = _arraySelectItem.first()->getFristNumber();
    // This only posts the request; the contact is stored by whoever observes PB_SAVE. The name is
    // left empty, and a missing number is sent as an empty string that is not null.
    platform::NotificationCenter::defaultCenter().post(
        QStringLiteral("PB_SAVE"), this,
        {{QLatin1String(kValueObjectKey), QVariantMap{{QStringLiteral("PB_NAME"), QString()},
                                                      {QStringLiteral("PB_NUMBER"), number.isNull() ? QString("") : number},
                                                      {QStringLiteral("PB_STORE"), 1}}}});
}
