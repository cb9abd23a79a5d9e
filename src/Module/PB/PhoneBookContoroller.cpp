/*
 * Runs the contacts page over two stores: the SIM, reached through asynchronous worker messages,
 * and the computer's list, kept in a file. A start goes from initModule through a delayed list
 * request to the storage counts and then the field limits, and that last answer sets _blDeviceOK,
 * without which no contact can be added from the New button. The lists share their records by
 * pointer, so a change inside a record shows in all of them, while a change of a list needs
 * rebuildAllList. SIM changes enter the lists after the worker confirms them, local ones after the
 * file is written. SIM deletes and copies send one request at a time, with
 * _arrayCurrentSelectIndex as their queue.
 */
#include "PhoneBookContoroller.h"

#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "APPShell.h"
#include "AppConfig.h"
#include "BLParameters.h"
#include "CNSButton.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSPopupButton.h"
#include "CNSProgressBar.h"
#include "CNSSheet.h"
#include "CNSSwitchButtons.h"
#include "CNSTableView.h"
#include "CNSTextField.h"
#include "CStringUtility.h"
#include "CommonFunction.h"
#include "ConvertUtilty.h"
#include "ImageTabItemAgent.h"
#include "ModuleNotifications.h"
#include "NotificationCenter.h"
#include "PBTableModel.h"
#include "PhoneBookSelectWindow.h"
#include "PhoneBookService.h"
#include "SelectList.h"
#include "SkinTableHeaderCell.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

constexpr const char kPBSave[] = "PB_SAVE";
constexpr const char kPhonebookUpdate[] = "PHONEBOOK_UPDATE";
constexpr const char kSmsSend[] = "SMS_SEND";

// The wait before a SIM list read, used for the first request and again after a failed one.
constexpr double kListSeconds = 3.0;
constexpr double kSearchSeconds = 0.2;
// A storage or constraint read that failed is asked again after this long,
// not at once, so a busy SIM is not hammered.
constexpr double kRetrySeconds = 1.0;

// The page's layout (Qt coordinates inside the 660 x 326 page).
constexpr int kPageWidth = 660;
constexpr int kPageHeight = 326;
constexpr int kListX = 173;
constexpr int kTitleY = 266; // the title band's frame, bottom-left origin
constexpr int kTitleWidth = 479;
constexpr int kTitleHeight = 27;
constexpr int kTableTop = 64;
constexpr int kSearchHeight = 22;

QString ids(const char* key) { return qtTrId(key); }

// The fallback covers a null record, a missing field and text that is no number. The default of -1
// differs from both store numbers and from any stored location, so comparisons with it fail as
// they should.
int intOf(const PBRecord& record, const char* key, int fallback = -1)
{
    const QVariant value = PBField(record, key);
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? n : fallback;
}

} // namespace

// The page's table: the store picture, the name, the number of the shown list.
class PBTableModel : public PBTableModelBase {
public:
    PBTableModel(PhoneBookContoroller* owner) : PBTableModelBase(owner), m_owner(owner)
    {
        m_simImage = QPixmap::fromImage(CommonFunction::imageNamed(QStringLiteral("PAGE_Contact_SIM.ico")));
        m_pcImage = QPixmap::fromImage(CommonFunction::imageNamed(QStringLiteral("PAGE_Contact_PC.ico")));
    }
    // The model keeps no rows of its own but asks the page each time. Whoever changes what
    // shownList() returns must call redraw(), or the view goes on with the old number of rows.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_owner->shownList().size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const PBRecordList& list = m_owner->shownList();
        if (!index.isValid() || index.row() >= list.size())
            return {};
        const PBRecord& record = list.at(index.row());
        if (index.column() == 0) {
            if (role != Qt::DecorationRole)
                return {};
            // A record without a store field gives -1 here and gets the computer picture.
            return intOf(record, kPBStore) == PB_STORE_SIM ? m_simImage : m_pcImage;
        }
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        return PBText(record, index.column() == 1 ? kPBName : kPBNumber);
    }

private:
    PhoneBookContoroller* m_owner;
    QPixmap m_simImage;
    QPixmap m_pcImage;
};

// --- construction -------------------------------------------------------------------

PhoneBookContoroller::PhoneBookContoroller()
{
    // The order matters: buildMenus attaches to _btnCopy, _view and _tableView, which buildView
    // makes. buildView in turn already runs updateButtons, before the menu actions exist, which is
    // why that method tests _actNew first.
    buildView();
    buildEditSheet();
    buildMenus();
    _winSelect = new PhoneBookSelectWindow();
    _progressBar = new CNSProgressBar(static_cast<QWidget*>(nullptr), this);

    _timerSearchPB = nullptr;
    auto& center = platform::NotificationCenter::defaultCenter();
    // These two observers stay for the page's whole life, unlike the worker handlers, which
    // initModule registers and reset() takes off again.
    center.addObserver(this, QString::fromLatin1(kPBSave), [this](const platform::Notification& n) { handlePBSave(n); });
    center.addObserver(this, QString::fromLatin1(MESSAGE_USB_UNPLUGGED),
                       [this](const platform::Notification&) { handleUsbUnplugged(); });
}

PhoneBookContoroller::~PhoneBookContoroller()
{
    // Observers go first, so that no notification can reach a page whose widgets are already being
    // deleted.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // A holder of the service may outlive the page: it sees no lists from now on.
    if (_pbService != nullptr) {
        _pbService->setSimList(nullptr, nullptr, nullptr, nullptr);
        _pbService->setSelectWindow(nullptr);
    }
    // The picker, the edit sheet and the view are created without a parent, so the page has to
    // delete them itself.
    delete _winSelect;
    delete _winEdit.data();
    // The table asks the model, and the model asks this page: the table goes first.
    delete _tableView.data();
    delete _view.data();
}

QString PhoneBookContoroller::moduleIdentifier()
{
    return QStringLiteral("PHONEBOOK");
}

ImageTabItemAgent* PhoneBookContoroller::imageTabItemAgent()
{
    // Made at the first call and then reused; it takes _view, which the constructor has built by
    // then.
    if (_tabItemAgent == nullptr) {
        _tabItemAgent = new ImageTabItemAgent(_view, CommonFunction::imageNamed(QStringLiteral("Main_BTN_Contact.PNG")),
                                              moduleIdentifier(), ids("IDS_CONTACTS"));
        _tabItemAgent->setParent(this);
    }
    return _tabItemAgent;
}

namespace {
CNSFourImageButton* toolButton(QWidget* parent, const char* picture, const char* tip, int x, int y)
{
    auto* button = new CNSFourImageButton(parent);
    button->setImageArray(CommonFunction::imageNamed(QString::fromLatin1(picture)));
    button->move(x, y);
    button->setToolTip(qtTrId(tip));
    return button;
}

CNSButton* tabButton(QWidget* parent, const char* title, int x, int y)
{
    auto* button = new CNSButton(parent);
    button->move(x, y);
    button->setImage(CommonFunction::imageNamed(QStringLiteral("Table_BTN.PNG")));
    button->setCNSButtonType(CNS_BUTTON_TYPE_TOGGLE_HOVER);
    button->setCheckable(true);
    button->setTitle(qtTrId(title));
    return button;
}

QLabel* counterLabel(QWidget* parent, int x, int y)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(CommonFunction::fontOfSize(12));
    label->setGeometry(x, y, 90, 18);
    return label;
}
} // namespace

// Places everything at fixed coordinates and leaves the page as it must look before any modem
// answer: SIM store selected, New disabled, store indicators hidden.
void PhoneBookContoroller::buildView()
{
    _view = new QWidget();
    _view->resize(kPageWidth, kPageHeight);

    // Stores: the list on the left, each with its picture and counter below.
    _selectListStore = new SelectList(QRectF(10, kPageHeight - 10 - 72, 150, 72), _view);
    _selectListStore->setListStly(SELECT_LIST_STYLE_ICON_TEXT);
    // The order of the items is their meaning: the row number is used directly as the store
    // number, 0 for the SIM and 1 for the computer.
    _selectListStore->addListItem(ids("IDS_SIM"), CommonFunction::imageNamed(QStringLiteral("PAGE_Contact_SIM.ico")));
    _selectListStore->addListItem(ids("IDS_PC"), CommonFunction::imageNamed(QStringLiteral("PAGE_Contact_PC.ico")));
    _selectListStore->setTarget(this);
    // The action is given by name as text, so renaming actionStorageSelectChanged without changing
    // this string would not be noticed when compiling. The same holds for the tabs' action below.
    _selectListStore->setActionItemSelectedChanged("actionStorageSelectChanged");

    _imgSim = CommonFunction::addImage(CommonFunction::imageNamed(QStringLiteral("PAGE_Contact_SIM.ico")), _view,
                                       QPointF(16, kPageHeight - 112 - 20));
    _imgSim->setToolTip(ids("IDS_CONTACT_MEMORY_TIPS_SIM"));
    _lblSimCount = counterLabel(_view, 42, 114);
    _lblSimCount->setToolTip(ids("IDS_CONTACT_MEMORY_TIPS_SIM"));
    _imgLocal = CommonFunction::addImage(CommonFunction::imageNamed(QStringLiteral("PAGE_Contact_PC.ico")), _view,
                                         QPointF(16, kPageHeight - 138 - 20));
    _imgLocal->setToolTip(ids("IDS_CONTACT_MEMORY_TIPS_PC"));
    _lblLocalCount = counterLabel(_view, 42, 140);
    _lblLocalCount->setToolTip(ids("IDS_CONTACT_MEMORY_TIPS_PC"));
    // The modem's own store is not offered.
    _imgMe = new QLabel(_view);
    _imgMe->setToolTip(ids("IDS_CONTACT_MEMORY_TIPS_ME"));
    _imgMe->hide();
    _lblMeCount = counterLabel(_view, 42, 166);
    _lblMeCount->hide();

    // The store tabs above the table.
    _switchStore = new CNSSwitchButtons(this);
    _btnTabSim = tabButton(_view, "IDS_SIM", kListX, 2);
    _btnTabLocal = tabButton(_view, "IDS_PC", kListX + 112, 2);
    _btnTabMe = tabButton(_view, "IDS_MODEM", kListX + 224, 2);
    _btnTabMe->hide();
    // The id given to a button is its store number; actionButtonStateChanged hands it on to
    // selectStoreAreaTab without translation.
    _switchStore->addButton(_btnTabSim, PB_STORE_SIM);
    _switchStore->addButton(_btnTabLocal, PB_STORE_LOCAL);
    _switchStore->setActionStateChangeSelector("actionButtonStateChanged", this);

    // The title band and the tool buttons on it.
    CommonFunction::addImage(CommonFunction::imageNamed(QStringLiteral("Profile_Adv_Edit_Title.PNG")), _view,
                             QPointF(kListX, kTitleY));
    // Turns the band's bottom-left origin into Qt's top-left one: 326 - 266 - 27 = 33 is the
    // band's top edge, and one pixel more puts the buttons at 34.
    const int toolY = kPageHeight - kTitleY - kTitleHeight + 1;
    _btnNew = toolButton(_view, "PB_BTN_New.png", "IDS_NEW_CONTACT", kListX + 8, toolY);
    _btnEdit = toolButton(_view, "PB_BTN_Edit.png", "IDS_EDIT", kListX + 40, toolY);
    _btnDelete = toolButton(_view, "PB_BTN_Delete.png", "IDS_DELETE", kListX + 72, toolY);
    _btnSendSMS = toolButton(_view, "PB_BTN_SMS.png", "IDS_SEND_SMS", kListX + 104, toolY);
    _btnCopy = toolButton(_view, "PB_BTN_Copy.png", "IDS_COPY_TO", kListX + 136, toolY);
    _btnSearch = toolButton(_view, "PB_BTN_Search.png", "IDS_SEARCH", kListX + kTitleWidth - 34, toolY);
    connect(_btnNew, &QAbstractButton::clicked, this, &PhoneBookContoroller::actionNew);
    connect(_btnEdit, &QAbstractButton::clicked, this, &PhoneBookContoroller::actionEdit);
    connect(_btnDelete, &QAbstractButton::clicked, this, &PhoneBookContoroller::actionDelete);
    connect(_btnSendSMS, &QAbstractButton::clicked, this, &PhoneBookContoroller::actionSendSMS);
    connect(_btnSearch, &QAbstractButton::clicked, this, &PhoneBookContoroller::actionOpenSearchBar);

    _txtSearch = new CNSTextField(_view);
    _txtSearch->setGeometry(kListX, kTableTop, kTitleWidth, kSearchHeight);
    _txtSearch->setTextLimitMax(kNameFieldLimit);
    _txtSearch->setPlaceholderText(ids("IDS_SEARCH"));
    _txtSearch->hide();
    connect(_txtSearch, &QLineEdit::textChanged, this, [this] { controlTextDidChange(); });

    _tableView = new CNSTableView(_view);
    _tableView->setHorizontalHeader(new SkinTableHeaderCell(Qt::Horizontal, _tableView));
    // The page is the model's parent, and the model reads the page's lists, so the destructor has
    // to delete the table before either goes.
    _model = new PBTableModel(this);
    _tableView->setModel(_model);
    _tableView->setGeometry(kListX, kTableTop, kTitleWidth, kPageHeight - kTableTop - 8);
    _tableView->verticalHeader()->hide();
    _tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->verticalHeader()->setDefaultSectionSize(22);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->setShowGrid(false);
    _tableView->setWordWrap(false);
    QHeaderView* header = _tableView->horizontalHeader();
    header->setSectionsMovable(false);
    // A click merely reports its column. The page sorts the record lists itself, so the indicator
    // stays hidden until sortShownList has run once.
    header->setSectionsClickable(true);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSortIndicatorShown(false);
    _tableView->setColumnWidth(0, 28);
    // Picture and name take 28 + 220 = 248 of the table's 479 pixels; the stretched last section
    // leaves the rest to the number.
    _tableView->setColumnWidth(1, 220);
    header->setStretchLastSection(true);
    connect(header, &QHeaderView::sectionClicked, this, &PhoneBookContoroller::tableViewDidClickTableColumn);
    connect(_tableView, &QAbstractItemView::doubleClicked, this, [this] { actionTableViewDoubleClick(); });
    // setModel gives the view a new selection model, so this connection has to come after it; made
    // earlier, it would listen to an object no longer in use.
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateButtons(); });

    _btnNew->setEnabled(false);
    showStoreIndicators(false);
    _switchStore->setSelectionByIntID(PB_STORE_SIM);
    _selectListStore->selectItemByIndex(PB_STORE_SIM);
    updateButtons();
}

void PhoneBookContoroller::buildMenus()
{
    _menuCopy = new QMenu(_view);
    _actCopyToSIM = _menuCopy->addAction(ids("IDS_SIM"), this, [this] { actionCopyToSIM(); });
    _actCopyToPC = _menuCopy->addAction(ids("IDS_PC"), this, [this] { actionCopyToLOCAL(); });
    connect(_btnCopy, &QAbstractButton::clicked, this, [this] {
        _menuCopy->popup(_btnCopy->mapToGlobal(QPoint(0, _btnCopy->height())));
    });

    _menuTable = new QMenu(_view);
    _actNew = _menuTable->addAction(ids("IDS_NEW_CONTACT"), this, [this] { actionNew(); });
    _actEdit = _menuTable->addAction(ids("IDS_EDIT"), this, [this] { actionEdit(); });
    _actSendSMS = _menuTable->addAction(ids("IDS_SEND_SMS"), this, [this] { actionSendSMS(); });
    _actDelete = _menuTable->addAction(ids("IDS_DELETE"), this, [this] { actionDelete(); });
    _menuTableCopy = _menuTable->addMenu(ids("IDS_COPY_TO"));
    _actTableCopyToSIM = _menuTableCopy->addAction(ids("IDS_SIM"), this, [this] { actionCopyToSIM(); });
    _actTableCopyToPC = _menuTableCopy->addAction(ids("IDS_PC"), this, [this] { actionCopyToLOCAL(); });
    _tableView->setMenu(_menuTable);
    _tableView->setInitMenuTarget(this, "initTableMenu");
    // The entries repeat the state of the tool buttons, so they are brought up to date just before
    // the menu shows.
    connect(_menuTable, &QMenu::aboutToShow, this, [this] { updateButtons(); });
}

void PhoneBookContoroller::buildEditSheet()
{
    // The sheet is built once and reused for adding and editing; closing it hides it, and the
    // destructor deletes it.
    auto* sheet = new QWidget();
    sheet->setFixedSize(380, 206);
    sheet->setAutoFillBackground(true);
    QPalette pal = sheet->palette();
    pal.setColor(QPalette::Window, QColor(0xfb, 0xf8, 0xee));
    sheet->setPalette(pal);
    auto* edge = new QFrame(sheet);
    edge->setFrameStyle(QFrame::Box | QFrame::Plain);
    edge->setStyleSheet(QStringLiteral("QFrame { color: #9a968a; }"));
    edge->setGeometry(sheet->rect());
    edge->lower();
    _lblEditTitle = new QLabel(sheet);
    _lblEditTitle->setFont(CommonFunction::fontOfSize(14, true));
    _lblEditTitle->setGeometry(20, 14, 220, 24);
    _popupEditStore = new CNSPopupButton(sheet);
    // As in the store list, the position is the store number: actionEditOK reads currentIndex() as
    // the store.
    _popupEditStore->addItems({ids("IDS_SIM"), ids("IDS_PC")});
    _popupEditStore->setGeometry(380 - 20 - 130, 14, 130, 26);
    // Connected after the items are added, because adding to an empty box changes its current
    // index, and nameFieldChanged would then reach for _txtName, which is made further down. Later
    // on, a change of store has to check the name again, since the stores may have different
    // limits.
    connect(_popupEditStore, &QComboBox::currentIndexChanged, this, [this] { nameFieldChanged(); });

    auto* nameLabel = new QLabel(ids("IDS_NAME"), sheet);
    nameLabel->setGeometry(20, 56, 110, 22);
    _txtName = new CNSTextField(sheet);
    _txtName->setGeometry(130, 56, 230, 24);
    _txtName->setTextLimitMax(kNameFieldLimit);
    connect(_txtName, &QLineEdit::textChanged, this, [this] { nameFieldChanged(); });

    auto* numberLabel = new QLabel(ids("IDS_MOBILE_NUMBER"), sheet);
    numberLabel->setGeometry(20, 94, 110, 22);
    _txtNumber = new CNSTextField(sheet);
    _txtNumber->setGeometry(130, 94, 230, 24);
    _txtNumber->setTextFormatType(TEXT_FORMAT_TEL_NUMBER);
    // A starting value; handleConstraint replaces it once the SIM has reported its own limit.
    _txtNumber->setTextLimitMax(kNumberFieldLimit);
    connect(_txtNumber, &QLineEdit::textChanged, this, [this] { numberFieldChanged(); });

    _editIndicator = new QProgressBar(sheet);
    // A range from 0 to 0 makes the bar a busy indicator without a value, which fits a request
    // whose duration is unknown.
    _editIndicator->setRange(0, 0);
    _editIndicator->setTextVisible(false);
    _editIndicator->setGeometry(20, 206 - 16 - 20, 120, 12);
    _editIndicator->hide();
    // The buttons are counted from the right edge: Cancel at 380 - 20 - 92 = 268, and OK another
    // 92 plus a gap of 8 further left, at 168.
    _btnEditCancel = CNSMakeDialogButton(sheet, ids("IDS_CANCEL"), 380 - 20 - 92, 206 - 16 - 26);
    _btnEditOK = CNSMakeDialogButton(sheet, ids("IDS_OK"), 380 - 20 - 92 - 8 - 92, 206 - 16 - 26);
    connect(_btnEditOK, &QAbstractButton::clicked, this, &PhoneBookContoroller::actionEditOK);
    connect(_btnEditCancel, &QAbstractButton::clicked, this, &PhoneBookContoroller::actionEditCancel);
    CNSSetSheetButtons(sheet, _btnEditOK, _btnEditCancel);
    sheet->hide();
    _winEdit = sheet;
}

// --- start, stop and the worker's answers --------------------------------------------

int PhoneBookContoroller::scaled(double seconds) const
{
    // Gives milliseconds and drops any fraction: 3 seconds are 3000 at scale 1, and 1500 at scale
    // 0.5.
    return static_cast<int>(seconds * 1000.0 * m_timerScale);
}

QWidget* PhoneBookContoroller::mainWindow() const
{
    return g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
}

void PhoneBookContoroller::registerHandlers()
{
    _workNotification->regeditNotifySelector(MESSAGE_PB_INIT_LIST, [this](const platform::Notification& n) { handleInitList(n); });
    _workNotification->regeditNotifySelector(MESSAGE_PB_GET_STORAGE_INFO,
                                             [this](const platform::Notification& n) { handleStorageInfo(n); });
    _workNotification->regeditNotifySelector(MESSAGE_PB_GET_CONSTRAINT,
                                             [this](const platform::Notification& n) { handleConstraint(n); });
    _workNotification->regeditNotifySelector(MESSAGE_PB_ADD_ITEM, [this](const platform::Notification& n) { handleAddItem(n); });
    _workNotification->regeditNotifySelector(MESSAGE_PB_UPDATE_ITEM,
                                             [this](const platform::Notification& n) { handleUpdateItem(n); });
    _workNotification->regeditNotifySelector(MESSAGE_PB_DELETE_ITEM,
                                             [this](const platform::Notification& n) { handleDeleteItem(n); });
}

void PhoneBookContoroller::unregisterHandlers()
{
    if (_workNotification == nullptr)
        return;
    for (const char* message : {MESSAGE_PB_INIT_LIST, MESSAGE_PB_GET_STORAGE_INFO, MESSAGE_PB_GET_CONSTRAINT,
                                MESSAGE_PB_ADD_ITEM, MESSAGE_PB_UPDATE_ITEM, MESSAGE_PB_DELETE_ITEM})
        _workNotification->unregeditNotifySelector(QString::fromLatin1(message));
}

int PhoneBookContoroller::initModule()
{
    _progressBar->setModalWindow(mainWindow());
    // Created at the first start and kept over reset(), which only removes its handlers.
    if (_workNotification == nullptr)
        _workNotification = std::make_unique<WorkNotification>(this, g_APPShell != nullptr ? g_APPShell->getWorkRequester() : nullptr);
    // Handlers of an earlier start are taken off first, so a second start without a reset() begins
    // with none.
    unregisterHandlers();
    registerHandlers();
    m_started = true;
    startListTimer();
    // The file is read at once, while the SIM request still waits for its timer. The computer
    // contacts are therefore in place when handleInitList passes the lists to the picker and the
    // service.
    loadLocalList();
    return 0;
}

// Returns without a result: the answer arrives later in the handler registered for the same
// message. An invalid value means a message without an argument, and before initModule has run the
// message is dropped.
void PhoneBookContoroller::send(const char* message, const QVariant& value)
{
    if (_workNotification == nullptr)
        return;
    if (value.isValid())
        _workNotification->sendASyncWorkMessage(QString::fromLatin1(message),
                                                QVariantMap{{QString::fromLatin1(kValueObjectKey), value}});
    else
        _workNotification->sendASyncWorkMessage(QString::fromLatin1(message));
}

// Replaces a timer that is still waiting, so at most one list request is pending. handleInitList
// comes back here after each failure, with no limit on the number of tries.
void PhoneBookContoroller::startListTimer()
{
    CommonFunction::releaseTimer(_timerInitList);
    _timerInitList = new QTimer(this);
    _timerInitList->setSingleShot(true);
    connect(_timerInitList, &QTimer::timeout, this, [this] {
        CommonFunction::releaseTimer(_timerInitList);
        send(MESSAGE_PB_INIT_LIST);
    });
    _timerInitList->start(scaled(kListSeconds));
}

void PhoneBookContoroller::startRetry(QTimer*& timer, const char* message)
{
    CommonFunction::releaseTimer(timer);
    timer = new QTimer(this);
    timer->setSingleShot(true);
    // The lambda keeps the address of the caller's timer member, not its present value, so the
    // release reaches the member itself. Callers must therefore pass a member of this page, never
    // a local variable, and a message text that outlives the timer.
    QTimer** slot = &timer;
    connect(timer, &QTimer::timeout, this, [this, slot, message] {
        CommonFunction::releaseTimer(*slot);
        send(message);
    });
    timer->start(scaled(kRetrySeconds));
}

void PhoneBookContoroller::loadLocalList()
{
    _strLocalPhoneBookPath = QDir(AppConfig::getUserDataPath()).filePath(QString::fromLatin1(LocalPhoneBookFile::kFileName));
    m_localFile.setPath(_strLocalPhoneBookPath);
    _arrayLocalRecords = m_localFile.load();
    // From here on handlePBSave accepts contacts. The flag is set even when nothing could be read:
    // the list is then empty, and the file object itself refuses to write over a file it has to
    // keep.
    m_localLoaded = true;
    rebuildAllList();
    updateRecordIndication();
    redraw();
}

void PhoneBookContoroller::handleInitList(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        startListTimer();
        return;
    }
    // The answer is a complete list, not a change to the old one, so the records of the last read
    // go first. Old record pointers, such as the one held by an open edit sheet, no longer belong
    // to the SIM list afterwards.
    _arraySimRecords.clear();
    _arrayPhoneRecords.clear();
    const auto items = WorkNotification::GetValueObject(note.userInfo).value<QList<BLPbItem>>();
    for (const BLPbItem& item : items) {
        // Records of another store are logged and left out; otherwise their locations could be
        // mistaken for SIM locations in later updates and deletes.
        if (item.nStore != 0) {
            CNSLOG(CNSLOG_WARNNING, "pb item is invaild!");
            continue;
        }
        _arraySimRecords.append(PBMakeRecord(item.strName, item.strNumber, PB_STORE_SIM, item.nIndex));
    }
    if (_blSearchListMode) {
        // The results held the records of the last read.
        _arraySearchRecords.clear();
        if (_nCurrentStoreSelected == PB_STORE_SIM)
            runSearch();
    }
    redraw();
    send(MESSAGE_PB_GET_STORAGE_INFO);
    rebuildAllList();
    // The picker gets pointers to the page's own lists, so it follows later changes without
    // another call. That is also why the lists are emptied and refilled in place and not replaced
    // by other objects.
    _winSelect->setSimList(&_arraySimRecords, &_arrayPhoneRecords, &_arrayLocalRecords, &_arrayAllRecords);
    // Happens once per start, after the first successful read, so whoever waits for the
    // notification gets a service that already has its lists. A later read finds the service and
    // leaves it in place; rebuildAllList has told it to read again.
    if (_pbService == nullptr) {
        _pbService = std::make_shared<PhoneBookService>();
        _pbService->setSimList(&_arraySimRecords, &_arrayPhoneRecords, &_arrayLocalRecords, &_arrayAllRecords);
        _pbService->setSelectWindow(_winSelect);
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(PhoneBookService::kInitComplete), nullptr,
                                                           PhoneBookService::userInfoFor(_pbService));
    }
    showStoreIndicators(true);
}

void PhoneBookContoroller::handleStorageInfo(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        startRetry(m_timerStorageRetry, MESSAGE_PB_GET_STORAGE_INFO);
        return;
    }
    const auto info = WorkNotification::GetValueObject(note.userInfo).value<BLPBStorageInfo>();
    _nSimTotal = info.nSimTotal;
    _nSimUsed = info.nSimUsed;
    _nMeTotal = info.nMeTotal;
    _nMeUsed = info.nMeUsed;
    // The counts have to be stored before this call, which uses them to decide whether New is
    // enabled. It also moves a user who was looking at the computer contacts back to the SIM.
    selectStoreAreaTab(PB_STORE_SIM);
    updateRecordIndication();
    send(MESSAGE_PB_GET_CONSTRAINT);
}

void PhoneBookContoroller::handleConstraint(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        startRetry(m_timerConstraintRetry, MESSAGE_PB_GET_CONSTRAINT);
        return;
    }
    const auto limits = WorkNotification::GetValueObject(note.userInfo).value<BLPbConstraint>();
    _nMeMaxNumberLen = limits.nMeMaxNumberLen;
    _nMeMaxNameLen = limits.nMeMaxNameLen;
    _nSimMaxNumberLen = limits.nSimMaxNumberLen;
    _nSimMaxNameLen = limits.nSimMaxNameLen;
    // Zero or less means that no limit was reported, and the field keeps the one it has.
    if (_nSimMaxNumberLen > 0)
        _txtNumber->setTextLimitMax(_nSimMaxNumberLen);
    // Set before the indication is updated, because New is enabled there only with this flag.
    _blDeviceOK = true;
    updateRecordIndication();
}

void PhoneBookContoroller::reset()
{
    // The lists are emptied in place, so the pointers that the picker and the service hold stay
    // valid and show empty lists.
    _arrayLocalRecords.clear();
    _arraySimRecords.clear();
    _arrayPhoneRecords.clear();
    _arrayAllRecords.clear();
    recordsChanged(); // a holder of the service sees the emptied lists
    _arrayCurrentSelectIndex.clear();
    _arraySearchRecords.clear();
    // Stopping the timers keeps a delayed request or search from starting after the reset.
    CommonFunction::releaseTimer(_timerInitList);
    CommonFunction::releaseTimer(_timerSearchPB);
    CommonFunction::releaseTimer(m_timerStorageRetry);
    CommonFunction::releaseTimer(m_timerConstraintRetry);
    closeEditSheet();
    if (!_progressBar->isStoped())
        _progressBar->stop();
    // The picker shows these lists: it closes with them.
    if (_winSelect->isVisible())
        _winSelect->actionCancel();
    _winSelect->setSimList(&_arraySimRecords, &_arrayPhoneRecords, &_arrayLocalRecords, &_arrayAllRecords);
    // Switched off before the tab changes: selectStoreAreaTab would otherwise call
    // controlTextDidChange, and with text in the search field that starts a new timer after the
    // timers were released.
    _blSearchListMode = false;
    selectStoreAreaTab(PB_STORE_SIM);
    _nSimTotal = _nSimUsed = _nMeTotal = _nMeUsed = 0;
    _nMeMaxNumberLen = _nMeMaxNameLen = _nSimMaxNumberLen = _nSimMaxNameLen = 0;
    _nCopyToStore = 0;
    _nCurrentStoreSelected = PB_STORE_SIM;
    _blAddNewCopy = false;
    // Gives up the page's own share only. Someone else may still hold the service, which is why it
    // was told of the emptied lists above. With the pointer empty, the next successful list read
    // makes a new service and announces it.
    _pbService.reset();
    redraw();
    _btnNew->setEnabled(false);
    _blDeviceOK = false;
    m_localLoaded = false;
    m_started = false;
    updateRecordIndication();
    // The handlers go last; an answer still on its way finds none and cannot fill the emptied
    // lists.
    unregisterHandlers();
}

void PhoneBookContoroller::handleUsbUnplugged()
{
    // Only the pictures and counters disappear here. The records stay until reset(), and the next
    // successful list read shows the indicators again.
    showStoreIndicators(false);
}

void PhoneBookContoroller::showStoreIndicators(bool show)
{
    for (QWidget* w : {static_cast<QWidget*>(_imgSim), static_cast<QWidget*>(_imgLocal),
                       static_cast<QWidget*>(_lblSimCount), static_cast<QWidget*>(_lblLocalCount)})
        w->setVisible(show);
}

// --- lists, counters, buttons ------------------------------------------------------

void PhoneBookContoroller::rebuildAllList()
{
    // Joining the lists copies pointers, not contacts, so the combined list shares its records
    // with the stores. The order is SIM, modem, computer, and a lookup that takes the first match
    // follows it.
    _arrayAllRecords = _arraySimRecords + _arrayPhoneRecords + _arrayLocalRecords;
    recordsChanged();
}

// Must also be called when a record was changed in place: the lists look the same then, but names
// and numbers the service has read are out of date.
void PhoneBookContoroller::recordsChanged()
{
    // The lookup service keeps what it read of the lists until told.
    if (_pbService != nullptr)
        _pbService->recordsChanged();
}

PBRecordList& PhoneBookContoroller::storeList(int store)
{
    return store == PB_STORE_LOCAL ? _arrayLocalRecords : _arraySimRecords;
}

// Table rows and the numbers in _arrayCurrentSelectIndex are positions in this list. They lose
// their meaning when the search mode, the store, the order or the list itself changes.
const PBRecordList& PhoneBookContoroller::shownList() const
{
    if (_blSearchListMode)
        return _arraySearchRecords;
    return _nCurrentStoreSelected == PB_STORE_LOCAL ? _arrayLocalRecords : _arraySimRecords;
}

int PhoneBookContoroller::localFreePlaces() const
{
    // Not below zero even if the list were over its capacity; the cast gives std::max two values
    // of the same type.
    return std::max(0, kLocalCapacity - static_cast<int>(_arrayLocalRecords.size()));
}

// Before the storage answer both SIM counts are 0, and 0 >= 0 reports a full SIM, so nothing can
// be added to a store of unknown size. An unknown store number counts as full for the same reason.
bool PhoneBookContoroller::checkFullState(int store) const
{
    if (store == PB_STORE_SIM)
        return _nSimUsed >= _nSimTotal;
    if (store == PB_STORE_LOCAL)
        return _arrayLocalRecords.size() >= kLocalCapacity;
    return true;
}

void PhoneBookContoroller::updateRecordIndication()
{
    _lblSimCount->setText(QStringLiteral("%1/%2").arg(_nSimUsed).arg(_nSimTotal));
    _lblMeCount->setText(QStringLiteral("%1/%2").arg(_nMeUsed).arg(_nMeTotal));
    _lblLocalCount->setText(QStringLiteral("%1/%2").arg(_arrayLocalRecords.size()).arg(kLocalCapacity));
    // Set before updateButtons(), which copies the button's state to the menu entry.
    _btnNew->setEnabled(_blDeviceOK && !checkFullState(_nCurrentStoreSelected));
    updateButtons();
}

void PhoneBookContoroller::updateButtons()
{
    const int selected = _tableView->selectionModel() != nullptr
                             ? static_cast<int>(_tableView->selectionModel()->selectedRows().size())
                             : 0;
    _btnEdit->setEnabled(selected == 1);
    _btnDelete->setEnabled(selected >= 1);
    _btnSendSMS->setEnabled(selected >= 1);
    _btnCopy->setEnabled(selected >= 1);
    // The menu actions are created together in buildMenus, so testing one of them is enough to
    // know whether they all exist.
    if (_actNew != nullptr) {
        // Only the store that is not shown is offered as a target; copyToStore refuses a copy into
        // the same store as well.
        _actCopyToSIM->setVisible(_nCurrentStoreSelected == PB_STORE_LOCAL);
        _actCopyToPC->setVisible(_nCurrentStoreSelected == PB_STORE_SIM);
        _actNew->setEnabled(_btnNew->isEnabled());
        _actEdit->setEnabled(selected == 1);
        _actSendSMS->setEnabled(selected >= 1);
        _actDelete->setEnabled(selected >= 1);
        _actTableCopyToSIM->setVisible(_nCurrentStoreSelected == PB_STORE_LOCAL);
        _actTableCopyToPC->setVisible(_nCurrentStoreSelected == PB_STORE_SIM);
        _actTableCopyToSIM->setEnabled(selected >= 1);
        _actTableCopyToPC->setEnabled(selected >= 1);
    }
}

int PhoneBookContoroller::initTableMenu()
{
    // A running copy or delete keeps its remaining rows in _arrayCurrentSelectIndex, and most menu
    // actions would overwrite that queue through fillSelectIndex. The three conditions are joined
    // before the ?: applies, so one of them is enough to give 1.
    const bool progressRunning = !_progressBar->isStoped();
    return progressRunning || !_blDeviceOK || editSheetVisible() ? 1 : 0;
}

// A model reset empties the selection without sending selectionChanged, so the buttons would keep
// their old state if they were not updated here.
void PhoneBookContoroller::redraw()
{
    _model->refresh();
    updateButtons();
}

void PhoneBookContoroller::updateTableView()
{
    _tableView->clearSelection();
    redraw();
}

void PhoneBookContoroller::fillSelectIndex()
{
    _arrayCurrentSelectIndex.clear();
    for (const QModelIndex& index : _tableView->selectionModel()->selectedRows())
        _arrayCurrentSelectIndex.append(index.row());
    // selectedRows() promises no order. Ascending order lets deletes and SIM copies work from the
    // end: of rows 1, 3 and 5, removing 5 first leaves 1 and 3 pointing at the same records.
    std::sort(_arrayCurrentSelectIndex.begin(), _arrayCurrentSelectIndex.end());
}

void PhoneBookContoroller::selectStoreAreaTab(int store)
{
    if (store > 2 || store < 0) {
        CNSLOG(CNSLOG_ERROR, "Error tab state %d", store);
        return;
    }
    if (_blSearchListMode) {
        // The old store's results must not stand for the new store's rows.
        _arraySearchRecords.clear();
        // Starts the delayed search again if there is text. It runs after this method has
        // finished, so it already searches the new store; until then the shown list is empty.
        controlTextDidChange();
    }
    // Set before the two selectors are moved. Their change actions may call back into this class,
    // and they stop when the chosen store equals this value.
    _nCurrentStoreSelected = store;
    _switchStore->setSelectionByIntID(store);
    if (_selectListStore->selectionIndex() != store)
        _selectListStore->selectItemByIndex(store);
    _btnNew->setEnabled(_blDeviceOK && !checkFullState(store));
    redraw();
    _tableView->clearSelection();
}

void PhoneBookContoroller::actionStorageSelectChanged(QObject* /*list*/)
{
    const int row = _selectListStore->selectionIndex();
    // A negative row means that nothing is selected; an equal one is the echo of a change made by
    // selectStoreAreaTab.
    if (row >= 0 && row != _nCurrentStoreSelected)
        selectStoreAreaTab(row);
}

void PhoneBookContoroller::actionButtonStateChanged()
{
    const int id = _switchStore->currentSelectButtonID();
    if (id >= 0 && id != _nCurrentStoreSelected)
        selectStoreAreaTab(id);
}

// Changes the list in memory only: the computer's file is not written and the SIM is not asked.
void PhoneBookContoroller::addPBItemToCurrentList(const PBRecord& record)
{
    storeList(_nCurrentStoreSelected).append(record);
    rebuildAllList();
    redraw();
}

// --- names and numbers ---------------------------------------------------------------

int PhoneBookContoroller::nameLimit(int store) const
{
    // The SIM's own limit counts once it is known. Until then, and for the computer store, the
    // general field limit applies.
    if (store == PB_STORE_SIM && _nSimMaxNameLen > 0)
        return _nSimMaxNameLen;
    return kNameFieldLimit;
}

// Measures the name by ParseContactNameConvert and not by its number of characters, since that is
// what the limits are compared with. A name that cannot be converted measures 0 and so passes
// nameFits. The converted buffer belongs to this method, which has to free it.
int PhoneBookContoroller::nameBytes(const QString& name)
{
    wchar_t* wide = ConvertUtilty::NSStringToWCharString(name);
    if (wide == nullptr)
        return 0;
    int length = 0;
    while (wide[length] != 0)
        ++length;
    const int bytes = ParseContactNameConvert(wide, length);
    std::free(wide);
    return bytes;
}

bool PhoneBookContoroller::nameFits(const QString& name, int store) const
{
    return nameBytes(name) <= nameLimit(store);
}

QString PhoneBookContoroller::cutNameToFit(const QString& name, int store) const
{
    QString cut = name;
    // The name is measured again after each cut, so the result follows nameBytes exactly, whatever
    // a single character costs. The loop ends at the empty name at the latest.
    while (!cut.isEmpty() && !nameFits(cut, store)) {
        cut.chop(1);
        // Never leave half a surrogate pair.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}

bool PhoneBookContoroller::isSimNumber(const QString& number) const
{
    if (!PBIsTelNumber(number))
        return false;
    // The SIM keeps an international number's "+" in its type, not its digits.
    const qsizetype digits = number.startsWith(QLatin1Char('+')) ? number.size() - 1 : number.size();
    // With a limit of 12, "+441234567890" fits: 13 characters, but 12 without the sign. While the
    // limit is unknown, only the kind of characters is checked.
    return _nSimMaxNumberLen <= 0 || digits <= _nSimMaxNumberLen;
}

bool PhoneBookContoroller::callBackTxtNameLimitHandle(const QString& inserted) const
{
    return nameFits(_txtName->text() + inserted, _popupEditStore->currentIndex());
}

// Both comparisons respect upper and lower case. Empty text would match each record, but
// controlTextDidChange ends the search in that case.
bool PhoneBookContoroller::isMatchSearchText(const PBRecord& record) const
{
    const QString text = _txtSearch->text();
    return PBText(record, kPBName).contains(text) || PBText(record, kPBNumber).contains(text);
}

// --- the edit sheet ------------------------------------------------------------------

bool PhoneBookContoroller::editSheetVisible() const
{
    return _winEdit != nullptr && _winEdit->isVisible();
}

// The key and the count are recorded even without a shell to show the message. A message meant for
// the sheet goes to the main window if the sheet is already closed.
void PhoneBookContoroller::alert(const QString& key, bool onSheet)
{
    m_lastMessage = key;
    ++m_messageCount;
    QWidget* window = onSheet && editSheetVisible() ? _winEdit.data() : mainWindow();
    if (g_APPShell != nullptr)
        g_APPShell->messageOK(ids(key.toLatin1().constData()), window);
}

// Ending the busy state does not simply enable OK: the two fields decide, as they may have been
// emptied while the request was running.
void PhoneBookContoroller::setEditBusy(bool busy)
{
    m_editBusy = busy;
    _editIndicator->setVisible(busy);
    if (busy)
        _btnEditOK->setEnabled(false);
    else
        numberFieldChanged();
}

void PhoneBookContoroller::nameFieldChanged()
{
    // The name is cut to what the chosen store can hold.
    const QString name = _txtName->text();
    const QString cut = cutNameToFit(name, _popupEditStore->currentIndex());
    if (cut != name) {
        // Without the blocker, setText would send textChanged and enter this method a second time.
        const QSignalBlocker block(_txtName);
        _txtName->setText(cut);
    }
    numberFieldChanged();
}

// The common rule for OK: no request running and both fields filled. The name field and the busy
// state come through here too, so none of them can enable the button against the others.
void PhoneBookContoroller::numberFieldChanged()
{
    _btnEditOK->setEnabled(!m_editBusy && !_txtName->text().isEmpty() && !_txtNumber->text().isEmpty());
}

void PhoneBookContoroller::openEditSheet(const QString& title, bool addNew, int store, bool storeEnabled)
{
    // A store without an entry in the popup, such as PB_STORE_ALL with its value 2, does not open
    // the sheet.
    if (store < 0 || store >= _popupEditStore->count())
        return;
    _lblEditTitle->setText(title);
    _blOpenEditForAddNew = addNew;
    _popupEditStore->setEnabled(storeEnabled);
    {
        // Callers fill the fields before they call. The signal is held back here, and
        // nameFieldChanged() runs once below, when the popup shows the right store and its limit
        // applies.
        const QSignalBlocker block(_popupEditStore);
        _popupEditStore->setCurrentIndex(store);
    }
    setEditBusy(false);
    nameFieldChanged();
    CNSBeginSheet(_winEdit, mainWindow());
    _txtName->setFocus();
}

void PhoneBookContoroller::closeEditSheet()
{
    m_editBusy = false;
    // Lets go of the edited record, so the sheet cannot save to it when it is opened again for
    // something else.
    m_editRecord.reset();
    if (_editIndicator != nullptr)
        _editIndicator->hide();
    if (_winEdit != nullptr) {
        _winEdit->close();
        CNSEndSheet(_winEdit);
    }
}

void PhoneBookContoroller::actionEditCancel()
{
    // A request already sent to the worker is not called back: if it succeeds, its answer still
    // changes the lists.
    closeEditSheet();
}

void PhoneBookContoroller::actionNew()
{
    // The button's state is the one gate for adding. The menu entry calls this method too and must
    // obey it.
    if (!_btnNew->isEnabled())
        return;
    _txtName->clear();
    _txtNumber->clear();
    openEditSheet(ids("IDS_NEW_CONTACT"), true, _nCurrentStoreSelected, true);
}

void PhoneBookContoroller::actionEdit()
{
    fillSelectIndex();
    const PBRecordList& list = shownList();
    PBRecord record;
    // With no single valid row the record stays null and the sheet opens with empty fields; a save
    // then ends in the message that the contact could not be saved.
    if (_arrayCurrentSelectIndex.size() == 1 && _arrayCurrentSelectIndex.first() < list.size())
        record = list.at(_arrayCurrentSelectIndex.first());
    // The view may move while the sheet is up (a storage answer, a pending search).
    m_editRecord = record;
    {
        // Cut once the popup shows the record's store, not the one chosen last.
        const QSignalBlocker block(_txtName);
        _txtName->setText(PBText(record, kPBName));
    }
    _txtNumber->setText(PBText(record, kPBNumber));
    // The store cannot be chosen here, since a change keeps the contact in its store; moving it
    // would take an add and a delete.
    openEditSheet(ids("IDS_EDIT_CONTACT"), false, _nCurrentStoreSelected, false);
}

void PhoneBookContoroller::actionTableViewDoubleClick()
{
    if (_tableView->selectionModel()->selectedRows().size() == 1)
        actionEdit();
}

void PhoneBookContoroller::actionEditOK()
{
    // Blocks a second click from the start, so each path that ends without a request has to clear
    // the state again. After a request to the SIM it stays set until the worker's answer; addLocal
    // and editLocal clear it themselves.
    setEditBusy(true);
    const QString name = _txtName->text();
    const QString number = _txtNumber->text();
    const int store = _popupEditStore->currentIndex();
    if (!nameFits(name, store)) {
        alert(QStringLiteral("IDS_INVALID_INPUT"), true);
        setEditBusy(false);
        return;
    }
    if (store == PB_STORE_SIM && !isSimNumber(number)) {
        // Nothing the SIM cannot take is ever sent to the modem.
        alert(QStringLiteral("IDS_INVALID_INPUT"), true);
        setEditBusy(false);
        return;
    }
    if (_blOpenEditForAddNew) {
        if (store == PB_STORE_SIM) {
            if (checkFullState(PB_STORE_SIM)) {
                alert(QStringLiteral("IDS_STORAGE_IS_FULL"), true);
                setEditBusy(false);
                return;
            }
            // Tells handleAddItem that the coming answer belongs to the sheet and not to a running
            // copy.
            _blAddNewCopy = false;
            send(MESSAGE_PB_ADD_ITEM, QVariant::fromValue(BLPBNewItem{PB_STORE_SIM, name, number}));
        } else {
            addLocal(name, number, true);
        }
        return;
    }
    // Change mode: the record the sheet was opened with.
    const PBRecord record = m_editRecord;
    if (record == nullptr) {
        alert(QStringLiteral("IDS_FAIL_TO_SAVE_CONTACT"), true);
        setEditBusy(false);
        return;
    }
    if (store == PB_STORE_SIM) {
        // The record itself is not touched yet. handleUpdateItem changes it after the SIM has
        // accepted the new values, and finds it again by the store and location sent here.
        send(MESSAGE_PB_UPDATE_ITEM,
             QVariant::fromValue(BLPbItem{intOf(record, kPBStore, 0), name, number, intOf(record, kPBIndex, 0)}));
    } else if (store == PB_STORE_LOCAL) {
        editLocal(record, name, number);
    } else {
        CNSLOG(CNSLOG_ERROR, "Store area error stroe = %d", store);
        setEditBusy(false);
    }
}

// --- adding ----------------------------------------------------------------------

bool PhoneBookContoroller::addLocalRecord(const QString& name, const QString& number)
{
    return addLocalRecords({PBMakeRecord(name, number, PB_STORE_LOCAL)});
}

// Expects that the caller has checked the free places and the numbers. On failure the lists stay
// as they were.
bool PhoneBookContoroller::addLocalRecords(const PBRecordList& records)
{
    PBRecordList candidate = _arrayLocalRecords;
    candidate.append(records);
    // Committed only once it is on disk, so a retry cannot add a second copy;
    // one write for them all, so a failure adds none of them.
    if (!m_localFile.write(candidate))
        return false;
    _arrayLocalRecords = candidate;
    // A new contact that fits the search text joins the results directly, so it shows without a
    // new search.
    if (_blSearchListMode && _nCurrentStoreSelected == PB_STORE_LOCAL) {
        for (const PBRecord& record : records) {
            if (isMatchSearchText(record))
                _arraySearchRecords.append(record);
        }
    }
    rebuildAllList();
    // Sent after the lists are complete, so an observer that looks up contacts at once finds the
    // new ones.
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kPhonebookUpdate));
    return true;
}

void PhoneBookContoroller::addLocal(const QString& name, const QString& number, bool fromSheet)
{
    // The same limit as in checkFullState, written the other way round: at kLocalCapacity - 1
    // contacts one more still fits.
    if (_arrayLocalRecords.size() > kLocalCapacity - 1) {
        alert(QStringLiteral("IDS_STORAGE_IS_FULL"), fromSheet);
    } else if (!PBIsTelNumber(number)) {
        alert(QStringLiteral("IDS_FAIL_TO_ADD_CONTACT"), fromSheet);
    } else if (!addLocalRecord(name, number)) {
        alert(QStringLiteral("IDS_FAIL_TO_ADD_CONTACT"), fromSheet);
    } else {
        updateRecordIndication();
        closeEditSheet();
        redraw();
    }
    // Reached on success and on failure. After a failure the sheet is still open with its text,
    // and OK works again for another try.
    setEditBusy(false);
}

void PhoneBookContoroller::handleAddItem(const platform::Notification& note)
{
    // One message serves two flows: a contact typed in the sheet and the steps of a copy run. The
    // flag tells whose answer this is, and only the copy goes on to a next record.
    if (_blAddNewCopy) {
        if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
            _progressBar->stop();
            alert(QStringLiteral("IDS_FAIL_TO_COPY_CONTACT"), false);
            _blAddNewCopy = false;
            return;
        }
        // The answer brings back the request that was sent, and the value is the location the SIM
        // chose. The record is built from these two, so it does not matter what the fields or the
        // selection show by now.
        const auto request = WorkNotification::GetUserInfo(note.userInfo).value<BLPBNewItem>();
        const int index = WorkNotification::GetValueObject(note.userInfo).toInt();
        _progressBar->AddOneUnitValue();
        // The last entry is the row just copied; it stayed in the queue until the SIM confirmed
        // it.
        if (!_arrayCurrentSelectIndex.isEmpty())
            _arrayCurrentSelectIndex.removeLast();
        _arraySimRecords.prepend(PBMakeRecord(request.strName, request.strNumber, PB_STORE_SIM, index));
        ++_nSimUsed;
        rebuildAllList();
        updateRecordIndication();
        redraw();
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kPhonebookUpdate));
        // The count already includes the contact just added. With 249 of 250 places used before,
        // it is now 250, so the copy ends here even if rows are left.
        if (checkFullState(PB_STORE_SIM)) {
            alert(QStringLiteral("IDS_STORAGE_IS_FULL"), false);
            _progressBar->stop();
            endSimCopy();
            return;
        }
        // A cancel takes effect between two records: the contact already sent is still taken into
        // the list.
        if (!_arrayCurrentSelectIndex.isEmpty() && !_progressBar->isCanceled()) {
            copyNextToSim();
            return;
        }
        endSimCopy();
        return;
    }

    setEditBusy(false);
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        alert(QStringLiteral("IDS_FAIL_TO_ADD_CONTACT"), true);
        return;
    }
    const auto request = WorkNotification::GetUserInfo(note.userInfo).value<BLPBNewItem>();
    const int index = WorkNotification::GetValueObject(note.userInfo).toInt();
    closeEditSheet();
    PBRecord record = PBMakeRecord(request.strName, request.strNumber, PB_STORE_SIM, index);
    // New SIM contacts go to the front, which is why row 0 is selected below.
    _arraySimRecords.prepend(record);
    if (_blSearchListMode && _nCurrentStoreSelected == PB_STORE_SIM && isMatchSearchText(record))
        _arraySearchRecords.prepend(record);
    ++_nSimUsed;
    updateRecordIndication();
    rebuildAllList();
    if (_nCurrentStoreSelected == PB_STORE_SIM) {
        redraw();
        // Selected after redraw(), because the model reset in there would clear the selection
        // again.
        _tableView->selectRow(0);
    }
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kPhonebookUpdate));
}

// --- editing ---------------------------------------------------------------------

void PhoneBookContoroller::editLocal(const PBRecord& record, const QString& name, const QString& number)
{
    bool written = false;
    // contains() compares the pointers, not the texts, so the record has to be one of those now in
    // the list. If the list was loaded again or the record deleted meanwhile, nothing is written
    // and the save is reported as failed.
    if (PBIsTelNumber(number) && _arrayLocalRecords.contains(record)) {
        PBRecordList candidate;
        candidate.reserve(_arrayLocalRecords.size());
        for (const PBRecord& r : _arrayLocalRecords) {
            if (r != record) {
                candidate.append(r);
                continue;
            }
            // A copy of the dictionary gets the new values for the file. Changing the shared
            // record here would show the edit in the lists even if the write then failed.
            auto changed = std::make_shared<QVariantMap>(*r);
            changed->insert(kPBName, name);
            changed->insert(kPBNumber, number);
            candidate.append(changed);
        }
        written = m_localFile.write(candidate);
    }
    setEditBusy(false);
    if (!written) {
        alert(QStringLiteral("IDS_FAIL_TO_SAVE_CONTACT"), false);
        return;
    }
    // On disk: now the record itself changes, in every list that holds it.
    record->insert(kPBName, name);
    record->insert(kPBNumber, number);
    // The lists hold the same records as before, so the combined list needs no rebuilding; only
    // the texts the lookup service has read are out of date.
    recordsChanged();
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kPhonebookUpdate));
    closeEditSheet();
    redraw();
}

void PhoneBookContoroller::handleUpdateItem(const platform::Notification& note)
{
    setEditBusy(false);
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        alert(QStringLiteral("IDS_FAIL_TO_SAVE_CONTACT"), true);
        return;
    }
    closeEditSheet();
    // The record the request named, wherever the selection is now.
    const auto request = WorkNotification::GetUserInfo(note.userInfo).value<BLPbItem>();
    for (const PBRecord& record : _arraySimRecords) {
        // Store and location together identify a SIM contact, since names and numbers may occur
        // twice. A record without a location gives -1 and is passed over.
        if (intOf(record, kPBStore) != request.nStore || intOf(record, kPBIndex) != request.nIndex)
            continue;
        record->insert(kPBName, request.strName);
        record->insert(kPBNumber, request.strNumber);
        // After the edit the contact may no longer fit the search text, and then it leaves the
        // results.
        if (_blSearchListMode && !isMatchSearchText(record))
            _arraySearchRecords.removeAll(record);
        break;
    }
    rebuildAllList();
    redraw();
}

// --- deleting --------------------------------------------------------------------

void PhoneBookContoroller::actionDelete()
{
    if (_tableView->selectionModel()->selectedRows().isEmpty())
        return;
    // Nothing is deleted here. The answer comes to deleteSheetDidEnd, which is given by name and
    // must keep that name; without a shell to ask, no delete takes place.
    if (g_APPShell != nullptr)
        g_APPShell->messageOKCancelWithSelector(ids("IDS_CONTACT_DELETE_REQUEST"), mainWindow(), "deleteSheetDidEnd",
                                                QVariant(), this);
}

void PhoneBookContoroller::deleteSheetDidEnd(QWidget* /*sheet*/, int returnCode, const QVariant& /*context*/)
{
    if (returnCode != 1)
        return;
    // The rows are read after the answer, so what is deleted is what is selected at that moment
    // and not what was selected when the question came up.
    fillSelectIndex();
    if (_arrayCurrentSelectIndex.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "the count of delete list is 0");
        return;
    }
    _progressBar->setTitle(ids("IDS_DELETING"));
    _progressBar->setMaxValue(static_cast<int>(_arrayCurrentSelectIndex.size()));
    // The SIM takes one request per contact, so a progress window goes along. The computer's
    // contacts go in one file write, which is over when the call returns.
    if (_nCurrentStoreSelected == PB_STORE_SIM) {
        _progressBar->setModalWindow(mainWindow());
        _progressBar->show();
        deleteNextSim();
    } else {
        deleteLocalRows();
    }
    rebuildAllList();
}

void PhoneBookContoroller::deleteNextSim()
{
    const PBRecordList& list = shownList();
    // Rows that are gone meanwhile are passed over.
    while (!_arrayCurrentSelectIndex.isEmpty() && _arrayCurrentSelectIndex.last() >= list.size())
        _arrayCurrentSelectIndex.removeLast();
    if (_arrayCurrentSelectIndex.isEmpty()) {
        _progressBar->stop();
        return;
    }
    const PBRecord& record = list.at(_arrayCurrentSelectIndex.last());
    // The row stays in the queue until handleDeleteItem has the confirmation and removes it, then
    // calls back here for the next one.
    send(MESSAGE_PB_DELETE_ITEM,
         QVariant::fromValue(BLPBDeleteItem{intOf(record, kPBStore, 0), intOf(record, kPBIndex, 0)}));
}

void PhoneBookContoroller::handleDeleteItem(const platform::Notification& note)
{
    // One failure ends the whole run: the remaining rows are dropped, while contacts deleted
    // before it stay deleted.
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        _progressBar->stop();
        alert(QStringLiteral("IDS_CONTACTS_DELETE_KO"), false);
        _arrayCurrentSelectIndex.clear();
        return;
    }
    const auto request = WorkNotification::GetUserInfo(note.userInfo).value<BLPBDeleteItem>();
    _progressBar->AddOneUnitValue();
    // The record is looked for by the request's store and location, because in search mode the row
    // counts in the results and not in the SIM list.
    for (qsizetype i = 0; i < _arraySimRecords.size(); ++i) {
        const PBRecord record = _arraySimRecords.at(i);
        if (intOf(record, kPBStore) == request.nStoreIn && intOf(record, kPBIndex) == request.nIndex) {
            _arraySimRecords.removeAt(i);
            _arraySearchRecords.removeAll(record);
            break;
        }
    }
    if (_nSimUsed > 0)
        --_nSimUsed;
    rebuildAllList();
    updateRecordIndication();
    redraw();
    // The rows still waiting are smaller than the one just removed, so they point at the same
    // records as before.
    if (!_arrayCurrentSelectIndex.isEmpty())
        _arrayCurrentSelectIndex.removeLast();
    if (!_arrayCurrentSelectIndex.isEmpty() && !_progressBar->isCanceled())
        deleteNextSim();
}

void PhoneBookContoroller::deleteLocalRows()
{
    // Works on copies of both lists, which replace the real ones only after the file is written; a
    // failed write loses nothing on the page.
    PBRecordList candidate = _arrayLocalRecords;
    PBRecordList results = _arraySearchRecords;
    // Goes from the highest row down, as each removal moves the rows behind it. For rows 1 and 3
    // of A B C D E this removes D and then B; going upwards, it would remove B and then E.
    for (auto it = _arrayCurrentSelectIndex.crbegin(); it != _arrayCurrentSelectIndex.crend(); ++it) {
        const int row = *it;
        if (_blSearchListMode) {
            if (row >= results.size())
                continue;
            // In search mode the row belongs to the results, so the store's copy is searched for
            // the same record pointer instead of using the row.
            candidate.removeAll(results.at(row));
            results.removeAt(row);
        } else if (row < candidate.size()) {
            candidate.removeAt(row);
        }
    }
    _arrayCurrentSelectIndex.clear();
    if (!m_localFile.write(candidate)) {
        alert(QStringLiteral("IDS_CONTACTS_DELETE_KO"), false);
        return;
    }
    _arrayLocalRecords = candidate;
    _arraySearchRecords = results;
    rebuildAllList();
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kPhonebookUpdate));
    updateRecordIndication();
    updateTableView();
}

// --- copying between the stores ----------------------------------------------------

void PhoneBookContoroller::copyToStore(int store)
{
    if (store != PB_STORE_SIM && store != PB_STORE_LOCAL)
        return;
    fillSelectIndex();
    // Copying into the store on show would only double its contacts.
    if (_arrayCurrentSelectIndex.isEmpty() || store == _nCurrentStoreSelected)
        return;
    if (checkFullState(store)) {
        alert(QStringLiteral("IDS_STORAGE_IS_FULL"), false);
        return;
    }
    _nCopyToStore = store;
    if (store == PB_STORE_LOCAL) {
        copyToLocal();
    } else {
        _progressBar->setTitle(ids("Copying..."));
        _progressBar->setMaxValue(static_cast<int>(_arrayCurrentSelectIndex.size()));
        _progressBar->setModalWindow(mainWindow());
        _progressBar->show();
        _progressBar->setCurrentValue(0);
        // Cleared before the first step, so a number skipped in an earlier copy is not reported
        // again for this one.
        m_copySkippedInvalid = false;
        copyNextToSim();
    }
    rebuildAllList();
}

void PhoneBookContoroller::copyToLocal()
{
    // A copy of the list object, sharing its data, so the rows stay right whatever happens to the
    // page's lists during the copy.
    const PBRecordList source = shownList();
    const int free = localFreePlaces();
    int taken = 0;
    bool leftOut = false;
    PBRecordList copies;
    for (int row : _arrayCurrentSelectIndex) {
        if (row >= source.size())
            continue;
        // With 3 places free and 5 rows with valid numbers chosen, the first 3 are copied and the
        // full store is reported at the end.
        if (taken >= free) {
            leftOut = true;
            break;
        }
        ++taken;
        const QString number = PBText(source.at(row), kPBNumber);
        if (!PBIsTelNumber(number))
            continue;
        copies.append(PBMakeRecord(PBText(source.at(row), kPBName), number, PB_STORE_LOCAL));
    }
    // The file is written once for the whole copy.
    const bool failed = !copies.isEmpty() && !addLocalRecords(copies);
    _arrayCurrentSelectIndex.clear();
    updateRecordIndication();
    redraw();
    // One message at most: a failed write matters more than rows left out, since in that case none
    // of the copies was stored.
    if (failed)
        alert(QStringLiteral("IDS_FAIL_TO_ADD_CONTACT"), false);
    else if (leftOut)
        alert(QStringLiteral("IDS_STORAGE_IS_FULL"), false);
}

// Sends one request and returns; handleAddItem removes the row and calls again. For rows 0, 2 and
// 4, where the number in row 4 is unusable, it skips 4, sends 2 and leaves 0 for the next call.
void PhoneBookContoroller::copyNextToSim()
{
    _blAddNewCopy = true;
    const PBRecordList& source = shownList();
    while (!_arrayCurrentSelectIndex.isEmpty()) {
        const int row = _arrayCurrentSelectIndex.last();
        // Tested in each round and again at each call, because confirmed contacts have raised
        // _nSimUsed since the last request.
        if (checkFullState(PB_STORE_SIM)) {
            _progressBar->stop();
            alert(QStringLiteral("IDS_STORAGE_IS_FULL"), false);
            endSimCopy();
            return;
        }
        // A row that no longer exists gives a null record. It is passed over like a bad number,
        // but without the message at the end, as there was no contact to report.
        const PBRecord record = row < source.size() ? source.at(row) : PBRecord();
        const QString number = PBText(record, kPBNumber);
        if (record == nullptr || !isSimNumber(number)) {
            // A number the SIM cannot take is passed over, never sent.
            m_copySkippedInvalid = m_copySkippedInvalid || record != nullptr;
            _arrayCurrentSelectIndex.removeLast();
            _progressBar->AddOneUnitValue();
            continue;
        }
        // A name that is too long is shortened, while a number is either sent whole or not at all:
        // a cut number would reach someone else.
        const QString name = cutNameToFit(PBText(record, kPBName), PB_STORE_SIM);
        send(MESSAGE_PB_ADD_ITEM, QVariant::fromValue(BLPBNewItem{_nCopyToStore, name, number}));
        return;
    }
    // Reached when the remaining rows were all passed over; no answer will come that could end the
    // copy.
    endSimCopy();
}

void PhoneBookContoroller::endSimCopy()
{
    // Without this the next answer to an add from the sheet would be taken for a step of the copy.
    _blAddNewCopy = false;
    _arrayCurrentSelectIndex.clear();
    if (m_copySkippedInvalid) {
        // Taken back before the message is shown, so that the skipped numbers are reported once
        // per copy, however many there were.
        m_copySkippedInvalid = false;
        alert(QStringLiteral("IDS_INVALID_INPUT"), false);
    }
}

// --- Send SMS, saving from the SMS page ------------------------------------------------

void PhoneBookContoroller::actionSendSMS()
{
    fillSelectIndex();
    const PBRecordList& list = shownList();
    PBRecordList chosen;
    for (int row : _arrayCurrentSelectIndex) {
        if (row < list.size())
            chosen.append(list.at(row));
    }
    // The receiver gets plain copies, so it cannot change the page's records, and later edits here
    // do not reach it.
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kSmsSend), nullptr,
                                                       {{QString::fromLatin1(kKeyValueObject), PBRecordsToVariantList(chosen)}});
}

void PhoneBookContoroller::handlePBSave(const platform::Notification& note)
{
    // Before the computer list is loaded a save could write over it.
    if (!m_localLoaded || note.userInfo.isEmpty())
        return;
    const QVariantMap record = note.userInfo.value(QString::fromLatin1(kValueObjectKey)).toMap();
    {
        // Cut once the popup shows the target store.
        const QSignalBlocker block(_txtName);
        _txtName->setText(record.value(kPBName).toString());
    }
    _txtNumber->setText(record.value(kPBNumber).toString());
    bool ok = false;
    int store = record.value(kPBStore).toInt(&ok);
    // A missing, unreadable or unknown store falls back to the SIM; the value 2, for instance, has
    // no entry in the popup. The user can still choose the other store in the sheet.
    if (!ok || (store != PB_STORE_SIM && store != PB_STORE_LOCAL))
        store = PB_STORE_SIM;
    // Opens the sheet for a new contact; nothing is stored until the user confirms with OK.
    openEditSheet(ids("IDS_NEW_CONTACT"), true, store, true);
}

// --- searching and sorting --------------------------------------------------------------

void PhoneBookContoroller::actionOpenSearchBar()
{
    const int shift = kSearchHeight + 2;
    QRect table = _tableView->geometry();
    if (!m_searchBarOpen) {
        m_searchBarOpen = true;
        // The shift is 22 + 2 = 24, so the top moves from 64 to 88. setTop leaves the bottom edge
        // where it is, and the table gets shorter. Closing takes off the same amount, so the table
        // returns to its old place.
        table.setTop(table.top() + shift);
        _tableView->setGeometry(table);
        _txtSearch->clear();
        _txtSearch->show();
        _txtSearch->setFocus();
    } else {
        m_searchBarOpen = false;
        table.setTop(table.top() - shift);
        _tableView->setGeometry(table);
        // If there was text, this sends textChanged, and controlTextDidChange already leaves the
        // search mode. The steps below make the end state the same for a field that was empty.
        _txtSearch->clear();
        _blSearchListMode = false;
        CommonFunction::releaseTimer(_timerSearchPB);
        _txtSearch->hide();
        redraw();
    }
}

void PhoneBookContoroller::controlTextDidChange()
{
    // An emptied field brings back the full list at once, without the delay.
    if (_txtSearch->text().isEmpty()) {
        CommonFunction::releaseTimer(_timerSearchPB);
        _blSearchListMode = false;
        _arraySearchRecords.clear();
        redraw();
        return;
    }
    CommonFunction::releaseTimer(_timerSearchPB);
    // Each change of the text starts the wait again, so the list is searched once the typing
    // pauses for 0.2 seconds and not for each letter.
    _timerSearchPB = new QTimer(this);
    _timerSearchPB->setSingleShot(true);
    connect(_timerSearchPB, &QTimer::timeout, this, &PhoneBookContoroller::searchNow);
    _timerSearchPB->start(scaled(kSearchSeconds));
}

void PhoneBookContoroller::searchNow()
{
    // Without a waiting timer there is no search to bring forward, and a direct call does nothing.
    if (_timerSearchPB == nullptr)
        return;
    CommonFunction::releaseTimer(_timerSearchPB);
    runSearch();
}

void PhoneBookContoroller::runSearch()
{
    _arraySearchRecords.clear();
    // Searches the whole store and not the last results, so that shortening the text can bring
    // contacts back.
    for (const PBRecord& record : storeList(_nCurrentStoreSelected)) {
        if (isMatchSearchText(record))
            _arraySearchRecords.append(record);
    }
    // Set before redraw(), because the model asks shownList(), which gives the results only in
    // this mode.
    _blSearchListMode = true;
    redraw();
}

void PhoneBookContoroller::tableViewDidClickTableColumn(int column)
{
    // The picture column has no order of its own.
    if (shownList().isEmpty() || (column != 1 && column != 2))
        return;
    sortShownList(column);
}

void PhoneBookContoroller::sortShownList(int column)
{
    QHeaderView* header = _tableView->horizontalHeader();
    int& order = column == 1 ? _nPBNameOrder : _nPBNumberOrder;
    // The order is turned before it is used: from 0 it becomes 1 and sorts descending, and the
    // next click on the column sorts ascending. Name and number remember their orders separately.
    order = order == 0 ? 1 : 0;
    const char* key = column == 1 ? kPBName : kPBNumber;
    // In search mode only the results are sorted and the store keeps its order. Otherwise the
    // store's list itself is rearranged; for the computer store that order is not written here,
    // but goes into the file with the next change.
    PBRecordList& list = _blSearchListMode ? _arraySearchRecords : storeList(_nCurrentStoreSelected);
    const bool descending = order == 1;
    // A missing field sorts as ""; equal texts keep their order.
    std::stable_sort(list.begin(), list.end(), [key, descending](const PBRecord& a, const PBRecord& b) {
        // Upper case on both sides makes the order independent of case. Numbers are compared as
        // text too, so "10" comes before "9".
        const QString ta = PBText(a, key).toUpper();
        const QString tb = PBText(b, key).toUpper();
        // Descending order swaps the two sides instead of negating the result. A negated
        // comparison would be true for equal texts, which std::stable_sort does not allow.
        return descending ? tb < ta : ta < tb;
    });
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    _nLastFoucsColumns = column;
    // The combined list is joined again so that it follows the new order, and the lookup service
    // is told through it to read again.
    rebuildAllList();
    redraw();
}
