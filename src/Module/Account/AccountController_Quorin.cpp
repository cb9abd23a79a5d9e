/*
 * Keeps a user-edited list of USSD commands, sends a typed or chosen command to the network and
 * logs each request and answer as text. The command list is loaded from the property list first,
 * then shown in the combo box; initModule must run before sending, because it creates the
 * notification object that carries requests out and answers back. A send starts a single-shot
 * timer that a failure, an answer, a timeout or leaving the tab ends. Editing works on a padded
 * copy of the list, which the table model reads and changes through setCell, and Save reduces it
 * to its complete rows. The file on disk is what cancelling the edit goes back to.
 */
#include "AccountController_Quorin.h"

#include <QAbstractTableModel>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include "APPShell.h"
#include "SkinScrollBar.h"
#include "AccountEditionSupport.h"
#include "AppConfig.h"
#include "BLUssdReceive.h"
#include "CNSComboBox.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSSheet.h"
#include "CNSTableView.h"
#include "CommonFunction.h"
#include "ImageTabItemAgent.h"
#include "ModuleNotifications.h"
#include "NotificationCenter.h"
#include "PropertyList.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// These two keys are used for both reading and writing the command file. Changing one would make
// entries in existing files read back with an empty name or code.
const QString kName = QStringLiteral("USSD_NAME");
const QString kCode = QStringLiteral("USSD_CODE");
constexpr int kViewWidth = 660;
constexpr int kViewHeight = 356;
const QString kDuplicateName = QStringLiteral("A command with this Name already exists.");
const QString kDuplicateCode = QStringLiteral("A command with this Code already exists.");
const QString kIncompleteRows = QStringLiteral("Name or code cannot be empty. Do you wish to continue?");

} // namespace

// The edit sheet's table: always 100 rows, the commands and then empty ones.
// The first row is the edition's own command and cannot be changed.
class QuorinCommandModel : public QAbstractTableModel {
public:
    explicit QuorinCommandModel(AccountController_Quorin* owner) : QAbstractTableModel(owner), m_owner(owner) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A table has no child rows, so a valid parent must give 0; the fixed row count applies to
        // the root alone.
        return parent.isValid() ? 0 : AccountController_Quorin::kTableRows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Name") : QStringLiteral("Code");
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Row 0 stays selectable but never gets the editable flag, so the view opens no editor on
        // it. setData and setCell refuse that row again, for callers that don't go through the
        // view.
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.row() != 0)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::BackgroundRole && index.row() == 0)
            return QColor(Qt::lightGray);
        // The edit role returns the same text as the display role, so an editor opens holding the
        // current value.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        const auto& rows = m_owner->_arrayUSSDCmdDisplayRecords;
        // The working copy is empty until actionEditCommand has padded it, while rowCount already
        // reports 100. Without this check, a view that asks early would read past the end of the
        // list.
        if (index.row() >= rows.size())
            return QString();
        return index.column() == 0 ? rows.at(index.row()).name : rows.at(index.row()).code;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || index.row() == 0)
            return false;
        // A non-empty result is the refusal text, which setCell has already shown to the user.
        // Returning false here leaves the old value in the cell and sends no change signal.
        if (!m_owner->setCell(index.row(), index.column(), value.toString()).isEmpty())
            return false;
        emit dataChanged(index, index);
        return true;
    }
    void reload()
    {
        // The owner replaces the working copy without any model signals, so a reset is what tells
        // the view to read the cells again. The row count is the same before and after.
        beginResetModel();
        endResetModel();
    }

private:
    AccountController_Quorin* m_owner;
};

QString AccountController_Quorin::moduleIdentifier()
{
    return QString::fromLatin1(AccountEdition::kModuleIdentifier);
}

QString AccountController_Quorin::commandFilePath()
{
    return QStringLiteral("%1/%2").arg(AppConfig::getUserDataPath(), QStringLiteral("USSDCommands.plist"));
}

AccountController_Quorin::AccountController_Quorin()
{
    _strFilePath = commandFilePath();
    // On a first start the list is created with one entry, Balance with *212#, and written at
    // once. An existing file that can't be read is not overwritten here; the list then starts
    // empty.
    if (!QFile::exists(_strFilePath)) {
        _arrayUSSDCmdRec = {Command{QStringLiteral("Balance"), QStringLiteral("*212#")}};
        writeCommandFile();
    } else {
        readCommandFile();
    }
    // The order matters: fillComboList needs the combo box built here, and the tab item below
    // needs the view.
    awakeFromNib();
    fillComboList();
    _tabItemAgent = new ImageTabItemAgent(_view, CommonFunction::imageNamed(QStringLiteral("Main_BTN_Account.png")),
                                          moduleIdentifier(), qtTrId("IDS_ACCOUNT"));
    _tabItemAgent->setParent(this);
}

AccountController_Quorin::~AccountController_Quorin()
{
    // The observer and both selectors hold lambdas that capture this object, so they are removed
    // before anything they touch is destroyed.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (_workNotification != nullptr) {
        _workNotification->unregeditNotifySelector(QString::fromLatin1(MESSAGE_USSD_SENDCMD));
        _workNotification->unregeditNotifySelector(QString::fromLatin1(MESSAGE_RPT_RECEIVE_USSD));
        delete _workNotification;
    }
    CommonFunction::releaseTimer(_timerTracker);
    // The three top-level widgets are held by QPointer, so one that has already been destroyed
    // elsewhere reads as null, and deleting null does nothing.
    delete _winMessage.data();
    delete _winEdit.data();
    delete _view.data();
}

// --- the command file ---------------------------------------------------------------

bool AccountController_Quorin::readCommandFile()
{
    platform::PropertyList::Result result;
    const QVariant root = platform::PropertyList::readFile(_strFilePath, &result);
    // The old list is cleared only after the file has proved to hold a list. A missing or
    // malformed file therefore returns false and leaves the commands in memory as they were.
    if (!result.ok() || root.typeId() != QMetaType::QVariantList)
        return false;
    _arrayUSSDCmdRec.clear();
    for (const QVariant& item : root.toList()) {
        // An item that isn't a map converts to an empty one and becomes a command with two empty
        // strings; fillComboList leaves out such nameless entries.
        const QVariantMap map = item.toMap();
        _arrayUSSDCmdRec.append(Command{map.value(kName).toString(), map.value(kCode).toString()});
    }
    return true;
}

bool AccountController_Quorin::writeCommandFile() const
{
    // Entries are written in list order, which keeps the locked first command in row 0 the next
    // time the file is read.
    QVariantList list;
    for (const Command& c : _arrayUSSDCmdRec)
        list.append(QVariantMap{{kName, c.name}, {kCode, c.code}});
    if (!platform::PropertyList::writeFile(_strFilePath, list)) {
        CNSLOG(CNSLOG_ERROR, "file write error!!!");
        return false;
    }
    return true;
}

// --- building -----------------------------------------------------------------------

void AccountController_Quorin::awakeFromNib()
{
    _view = new QWidget();
    _view->setObjectName(QStringLiteral("Account_Quorin"));
    _view->setFixedSize(kViewWidth, kViewHeight);

    _lblPrompt = new QLabel(_view);
    _lblPrompt->setGeometry(20, 16, kViewWidth - 40, 22);
    _comboCommand = new CNSComboBox(_view);
    _comboCommand->setEditable(true);
    _comboCommand->setGeometry(20, 44, 360, 26);
    _comboCommand->setTextLimitMax(kTextLimit);
    // The slot is given by name as a string, so renaming comboTextChanged means changing this text
    // too.
    _comboCommand->setTextChangeCallback("comboTextChanged", this);
    // The activated signal comes from a choice by the user, not from index changes made in code,
    // so refilling the list doesn't run comboItemChosen.
    connect(_comboCommand, &QComboBox::activated, this, &AccountController_Quorin::comboItemChosen);
    _btnSend = CNSMakeDialogButton(_view, QString(), 392, 44);
    _btnEdit = CNSMakeDialogButton(_view, QString(), 0, 44);
    // A wider face for the longer title: the strip stretched to four quarters of 120.
    const QImage strip = CommonFunction::imageNamed(QStringLiteral("Common_Button"));
    if (!strip.isNull())
        _btnEdit->setImageArray(strip.scaled(4 * 120, strip.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The position is worked out from the button's width after the image is set, which puts its
    // right edge at 660 - 20 = 640, level with the history box.
    _btnEdit->move(kViewWidth - 20 - _btnEdit->width(), 44);
    connect(_btnSend, &QAbstractButton::clicked, this, &AccountController_Quorin::actionSendCmd);
    connect(_btnEdit, &QAbstractButton::clicked, this, &AccountController_Quorin::actionEditCommand);
    _txtHistory = new QTextEdit(_view);
    _txtHistory->setGeometry(20, 86, kViewWidth - 40, kViewHeight - 106);
    _txtHistory->setFont(QFont(QStringLiteral("Arial"), 14));
    _txtHistory->setReadOnly(true);
    SkinScrollBar::skin(_txtHistory);
    buildEditSheet();

    _btnSend->setTitle(QStringLiteral("Send"));
    _btnEdit->setTitle(QStringLiteral("Edit Command"));
    _lblPrompt->setText(QStringLiteral("Enter the command code or select the command from the drop-down list."));
    _btnSend->setEnabled(false);
    _comboCommand->setEditText(QString());
}

void AccountController_Quorin::buildEditSheet()
{
    _winEdit = new QDialog();
    _winEdit->setObjectName(QStringLiteral("QuorinEditCommands"));
    _winEdit->setFixedSize(420, 320);
    _tableView = new CNSTableView(_winEdit);
    _tableView->awakeFromNib();
    // The model is a child of the controller, not of the table, and reads the controller's working
    // copy directly.
    _model = new QuorinCommandModel(this);
    _tableView->setModel(_model);
    _tableView->setGeometry(16, 16, 388, 240);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectItems);
    _tableView->horizontalHeader()->setSectionsMovable(false);
    _tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _tableView->verticalHeader()->hide();
    // The limit matches the combo box's, so a code entered in the table fits there whole when it
    // is chosen.
    _tableView->setMaxInputLength(kTextLimit);
    _tableView->setFocusPolicy(Qt::StrongFocus);
    _btnEditCancel = CNSMakeDialogButton(_winEdit, QStringLiteral("Cancel"), 0, 274);
    // The buttons are laid out from the right: Cancel ends at 404, the table's right edge (16 +
    // 388), and Save ends 10 pixels before Cancel starts.
    _btnEditCancel->move(404 - _btnEditCancel->width(), 274);
    _btnSave = CNSMakeDialogButton(_winEdit, QStringLiteral("Save"), 0, 274);
    _btnSave->move(_btnEditCancel->x() - 10 - _btnSave->width(), 274);
    connect(_btnSave, &QAbstractButton::clicked, this, &AccountController_Quorin::actionSave);
    connect(_btnEditCancel, &QAbstractButton::clicked, this, &AccountController_Quorin::actionEditCancel);
    CNSSetSheetButtons(_winEdit, _btnSave, _btnEditCancel);

    _winMessage = new QDialog();
    _winMessage->setObjectName(QStringLiteral("QuorinMessage"));
    _winMessage->setFixedSize(360, 140);
    _lblMessage = new QLabel(_winMessage);
    _lblMessage->setTextFormat(Qt::PlainText);
    _lblMessage->setWordWrap(true);
    _lblMessage->setGeometry(20, 20, 320, 56);
    _btnMessageCancel = CNSMakeDialogButton(_winMessage, QStringLiteral("Cancel"), 0, 94);
    _btnMessageCancel->move(340 - _btnMessageCancel->width(), 94);
    _btnMessageOK = CNSMakeDialogButton(_winMessage, QStringLiteral("OK"), 0, 94);
    _btnMessageOK->move(_btnMessageCancel->x() - 10 - _btnMessageOK->width(), 94);
    connect(_btnMessageOK, &QAbstractButton::clicked, this, &AccountController_Quorin::actionMessageOK);
    connect(_btnMessageCancel, &QAbstractButton::clicked, this, &AccountController_Quorin::actionMessageCancel);
    CNSSetSheetButtons(_winMessage, _btnMessageOK, _btnMessageCancel);
}

void AccountController_Quorin::fillComboList()
{
    // Clearing and refilling an editable combo box changes its edit text, since the first item
    // added becomes current. The user's text is saved here and put back at the end, so a save in
    // the edit sheet doesn't lose a half-typed command.
    const QString text = _comboCommand->currentText();
    _comboCommand->clear();
    for (const Command& c : std::as_const(_arrayUSSDCmdRec)) {
        // The name is what the list shows and the code travels as item data, which comboItemChosen
        // reads back.
        if (!c.name.isEmpty())
            _comboCommand->addItem(c.name, c.code);
    }
    _comboCommand->setEditText(text);
}

// --- sending --------------------------------------------------------------------------

void AccountController_Quorin::comboTextChanged()
{
    _btnSend->setEnabled(!_comboCommand->currentText().isEmpty());
}

void AccountController_Quorin::comboItemChosen(int index)
{
    // Qt has put the chosen name in the edit field by now, but actionSendCmd sends whatever text
    // is there. Replacing it with the code makes choosing Balance send *212# and not the word. An
    // entry without a code leaves the field empty and Send disabled.
    const QString code = _comboCommand->itemData(index).toString();
    _comboCommand->setEditText(code);
    _btnSend->setEnabled(!code.isEmpty());
}

void AccountController_Quorin::appendHistory(const QString& text)
{
    _strHistory += text;
    // The whole text is set again on each call, which moves the view back to the top. The scroll
    // maximum is read afterwards, when it covers the new lines.
    _txtHistory->setPlainText(_strHistory);
    _txtHistory->verticalScrollBar()->setValue(_txtHistory->verticalScrollBar()->maximum());
}

void AccountController_Quorin::actionSendCmd()
{
    // The text is copied first because startWaiting empties the combo box before the command is
    // sent.
    const QString command = _comboCommand->currentText();
    // Both values go into one arg call, so a command that itself contains something like %1 is not
    // taken for a place marker. The answer line written later ends with two newlines, leaving a
    // blank line between exchanges.
    appendHistory(QStringLiteral("%1:%2\n").arg(_btnSend->text(), command));
    if (g_APPShell != nullptr && g_APPShell->getIfDeviceFoundOK()) {
        startWaiting();
        AccountEdition::sendUSSD(_workNotification, 0, command, command);
        _comboCommand->setEditText(QString());
    } else {
        // Without a shell or a ready device nothing is sent and no wait starts, so the failure is
        // logged at once and the combo box stays usable.
        _btnSend->setEnabled(false);
        _comboCommand->setEditText(QString());
        appendHistory(QStringLiteral("Receive:Failed\n\n"));
    }
}

void AccountController_Quorin::startWaiting()
{
    // Disabling the combo box as well as Send keeps the user from starting a second request while
    // this one is open.
    _btnSend->setEnabled(false);
    _comboCommand->setEditText(QString());
    _comboCommand->setEnabled(false);
    // Any earlier timer is released first, so a stale one can't end the new wait early.
    CommonFunction::releaseTimer(_timerTracker);
    _timerTracker = new QTimer(this);
    _timerTracker->setSingleShot(true);
    connect(_timerTracker, &QTimer::timeout, this, &AccountController_Quorin::actionTimeout);
    // The length is in seconds and QTimer takes milliseconds. With a scale of 0.01 the wait lasts
    // a hundredth of its normal length.
    _timerTracker->start(int(AccountEdition::kAnswerSeconds * 1000.0 * m_timerScale));
}

void AccountController_Quorin::stopWaiting()
{
    // Send is not enabled again here, because the field was emptied when the wait began; typing or
    // choosing a command enables it.
    CommonFunction::releaseTimer(_timerTracker);
    _comboCommand->setEnabled(true);
}

void AccountController_Quorin::actionTimeout()
{
    stopWaiting();
    appendHistory(QStringLiteral("Receive:%1\n\n").arg(qtTrId("IDS_TIME_OUT")));
}

void AccountController_Quorin::handleUSSDSendCmd(const platform::Notification& note)
{
    // A report on a request with opcode 1 is dropped even when it carries an error, so it neither
    // ends a wait nor logs a failure. For other requests success changes nothing either: the wait
    // goes on until the network's answer or the timeout.
    const QVariant sent = WorkNotification::GetUserInfo(note.userInfo);
    if (sent.canConvert<BLUssdSendCmdInfo>() && sent.value<BLUssdSendCmdInfo>().nOpCode == 1)
        return;
    if (WorkNotification::GetErrorCode(note.userInfo) == 0)
        return;
    stopWaiting();
    appendHistory(QStringLiteral("Receive:Failed\n\n"));
}

void AccountController_Quorin::handleUSSDReceiveUSSD(const platform::Notification& note)
{
    // The wait ends before the report is examined, so even a value of an unexpected type frees the
    // combo box.
    stopWaiting();
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (!value.canConvert<BLUssdReceive>())
        return;
    const auto report = value.value<BLUssdReceive>();
    // The two checks are independent: a report of type 5 that also has content writes two entries,
    // first the content and then the timeout text.
    if (!report.strContent.isEmpty())
        appendHistory(QStringLiteral("Receive:%1\n\n").arg(report.strContent));
    if (report.nReportType == 5)
        appendHistory(QStringLiteral("Receive:%1\n\n").arg(qtTrId("IDS_TIME_OUT")));
}

void AccountController_Quorin::handleModuleTabChanged(const platform::Notification& /*note*/)
{
    const QString now = g_APPShell != nullptr ? g_APPShell->getCurrentModule() : QString();
    // The module recorded at the previous notification tells whether this tab is the one being
    // left. Arriving here only records the identifier; the next notification then sends opcode 1
    // with empty text, if a device is ready, and ends the wait.
    if (_lastModuleID == moduleIdentifier()) {
        if (_workNotification != nullptr && g_APPShell != nullptr && g_APPShell->getIfDeviceFoundOK())
            AccountEdition::sendUSSD(_workNotification, 1, QString(), QString());
        stopWaiting();
    }
    _lastModuleID = now;
}

// --- editing the list ---------------------------------------------------------------------

void AccountController_Quorin::actionEditCommand()
{
    _arrayUSSDCmdDisplayRecords = _arrayUSSDCmdRec;
    // With 3 commands this adds 97 empty rows. A list longer than 100 keeps its extra entries: the
    // table doesn't show them, but the duplicate check and Save still include them.
    while (_arrayUSSDCmdDisplayRecords.size() < kTableRows)
        _arrayUSSDCmdDisplayRecords.append(Command{});
    _model->reload();
    QWidget* main = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
    CNSBeginSheet(_winEdit, main != nullptr ? main : _view->window());
}

QString AccountController_Quorin::setCell(int row, int column, const QString& value)
{
    // An out-of-range row, or the locked row 0, stores nothing and also returns an empty string,
    // so an empty result alone doesn't prove that the value was stored.
    if (row <= 0 || row >= _arrayUSSDCmdDisplayRecords.size())
        return QString();
    // The row's own value does not count against it.
    if (!value.isEmpty()) {
        for (int other = 0; other < _arrayUSSDCmdDisplayRecords.size(); ++other) {
            if (other == row)
                continue;
            const Command& c = _arrayUSSDCmdDisplayRecords.at(other);
            // Only the same column is compared, exactly and with case: a second "Balance" is
            // refused, while "balance" is accepted. Empty values skip this loop, since the padding
            // rows are empty too and clearing a cell must stay possible.
            if ((column == 0 ? c.name : c.code) == value) {
                const QString refusal = column == 0 ? kDuplicateName : kDuplicateCode;
                showMessage(refusal, false);
                return refusal;
            }
        }
    }
    Command& c = _arrayUSSDCmdDisplayRecords[row];
    (column == 0 ? c.name : c.code) = value;
    return QString();
}

void AccountController_Quorin::showMessage(const QString& text, bool withCancel)
{
    _lblMessage->setText(text);
    // Cancel is offered only for a question; a plain notice has just OK.
    _btnMessageCancel->setHidden(!withCancel);
    CNSBeginSheet(_winMessage, _winEdit);
}

void AccountController_Quorin::actionSave()
{
    // While a message is up, such as a duplicate refusal, Save does nothing, so the user answers
    // it first and the one message sheet isn't reused for a second text.
    if (_winMessage->isVisible())
        return;
    QList<Command> complete;
    bool halfRows = false;
    for (const Command& c : std::as_const(_arrayUSSDCmdDisplayRecords)) {
        // Balance with *212# is kept, a name without a code sets halfRows, and a fully empty row
        // is dropped silently. The half rows are left out of the new list in either case.
        if (!c.name.isEmpty() && !c.code.isEmpty())
            complete.append(c);
        else if (!c.name.isEmpty() || !c.code.isEmpty())
            halfRows = true;
    }
    // The list in memory and the combo box change before the user is asked about half rows. The
    // file is written only below or after OK, which is why cancelling the edit reads it again.
    _arrayUSSDCmdRec = complete;
    fillComboList();
    if (!halfRows) {
        writeCommandFile();
        closeEditSheet();
        return;
    }
    m_askingToSave = true;
    showMessage(kIncompleteRows, true);
}

void AccountController_Quorin::actionMessageOK()
{
    // OK serves both kinds of message. For a duplicate notice the flag is false and only the
    // message closes; for the save question the complete rows are written and the edit sheet
    // closes too.
    CNSEndSheet(_winMessage);
    if (!m_askingToSave)
        return;
    m_askingToSave = false;
    writeCommandFile();
    closeEditSheet();
}

void AccountController_Quorin::actionMessageCancel()
{
    // The edit sheet stays open and its working copy still holds the half rows, so the user can
    // complete them and save again.
    m_askingToSave = false;
    CNSEndSheet(_winMessage);
}

void AccountController_Quorin::actionEditCancel()
{
    closeEditSheet();
    // Nothing changes on disk: the list is what the file holds.
    readCommandFile();
    fillComboList();
}

void AccountController_Quorin::closeEditSheet()
{
    if (_winEdit->isVisible())
        CNSEndSheet(_winEdit);
}

// --- life cycle ------------------------------------------------------------------------

int AccountController_Quorin::initModule()
{
    // Both guards let this run more than once. After a reset the notification object is built
    // anew, while the tab observer, which reset leaves in place, is not added a second time.
    if (_workNotification == nullptr) {
        _workNotification =
            new WorkNotification(this, g_APPShell != nullptr ? g_APPShell->getWorkRequester() : nullptr);
        _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_USSD_SENDCMD),
                                                 [this](const platform::Notification& n) { handleUSSDSendCmd(n); });
        _workNotification->regeditNotifySelector(
            QString::fromLatin1(MESSAGE_RPT_RECEIVE_USSD),
            [this](const platform::Notification& n) { handleUSSDReceiveUSSD(n); });
    }
    if (!m_observingTabs) {
        m_observingTabs = true;
        platform::NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(kModuleTabChanged),
            [this](const platform::Notification& n) { handleModuleTabChanged(n); });
    }
    return 0;
}

void AccountController_Quorin::reset()
{
    if (_workNotification != nullptr) {
        _workNotification->unregeditNotifySelector(QString::fromLatin1(MESSAGE_USSD_SENDCMD));
        _workNotification->unregeditNotifySelector(QString::fromLatin1(MESSAGE_RPT_RECEIVE_USSD));
        delete _workNotification;
        _workNotification = nullptr;
    }
    // With the last module forgotten, the next tab change isn't taken for leaving this tab and
    // sends nothing.
    _lastModuleID.clear();
    _btnSend->setEnabled(false);
}
