/*
 * Sends USSD requests from an Account tab and shows the answers. A menu row picks a local HTML
 * page and, for services without a fixed code, shows an entry field; sending writes to the
 * history, opens a waiting window and starts a timer. The wait ends when a notification brings a
 * report or a send failure, when the timer fires, or on reset. A report of type 1 opens a reply
 * window, whose answer takes the same send-and-wait path. The constructor builds the widgets, but
 * requests need initModule() first, because it creates the notification object they go through;
 * reset() removes it, after which initModule() can run again.
 */
#include "AccountController_Tarvisel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>

#include "APPShell.h"
#include "BLEquipmentInfo.h"
#include "BLUssdReceive.h"
#include "Bundle.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSSheet.h"
#include "CNSTextField.h"
#include "CNSTextView.h"
#include "CNSWaitingWindow.h"
#include "CommonFunction.h"
#include "ImageTabItemAgent.h"
#include "NSTextFieldEx.h"
#include "SelectList.h"
#include "TabViewFrame.h"
#include "UserDefaults.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"
#include "Workspace.h"

namespace {

constexpr const char kEntryPage[] = "ACCOUNT_TAB_COMMON";
constexpr const char kHistoryPage[] = "ACCOUNT_TAB_HISTORY";
constexpr int kViewWidth = 660;
constexpr int kViewHeight = 356;
// The menu ends at 8 + 158 = 166, so a frame starting at 173 leaves a gap of 7 pixels between the
// two.
constexpr int kFrameX = 173;
constexpr int kFrameY = 14;
constexpr int kMenuX = 8;
constexpr int kMenuWidth = 158;
constexpr int kReplyLimit = 25;
// Must stay equal to the position of "vi" in kLanguageCodes, the last of its 24 entries;
// pagePathForRow() compares against it.
constexpr int kVietnamese = 23;

// The edition's own language table: position = index, compared exactly.
const char* const kLanguageCodes[24] = {"en", "nl", "fr", "de", "el", "it", "pl", "", "", "", "", "",
                                        "",   "",   "",   "",   "",   "",   "",   "", "", "", "", "vi"};
// Indexed by the Row enum in the header: the list items are added in this order, and the selected
// index is read back as a row number.
const char* const kRowTitles[5] = {"IDS_TARVISEL_BALANCE", "IDS_TARVISEL_HOTBILL", "IDS_TARVISEL_RECHARGE",
                                   "IDS_TARVISEL_COMMAND", "IDS_ACCOUNT_HISTORY"};
// These are file base names as well as an array indexed by row, so they are not translated and
// must match the HTML files, including the space in "Hot Bill".
const char* const kPageNames[4] = {"Balance", "Hot Bill", "Recharge", "Command"};
// The services with a fixed code; the others send what is typed.
const char* const kFixedCodes[2] = {"*101#", "*112#"};

} // namespace

AccountController_Tarvisel::AccountController_Tarvisel()
{
    // Set before awakeFromNib() because the page file loaded for a menu row depends on the
    // language index. The tab item agent comes after it, since it is handed the finished _view.
    _nCurrentlanguage =
        languageIndexForCode(platform::UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages")).value(0));
    awakeFromNib();
    _tabItemAgent = new ImageTabItemAgent(_view, CommonFunction::imageNamed(QStringLiteral("Main_BTN_Account.png")),
                                          moduleIdentifier(), qtTrId("IDS_ACCOUNT"));
    _tabItemAgent->setParent(this);
}

AccountController_Tarvisel::~AccountController_Tarvisel()
{
    // The registered callbacks capture this, so they are removed and their owner deleted before
    // the widgets they use are destroyed.
    if (_workNotification != nullptr) {
        for (const char* name : {MESSAGE_USSD_SENDCMD, MESSAGE_RPT_RECEIVE_USSD, MESSAGE_SYSTEM_GET_EQUIPMENT_INFO})
            _workNotification->unregeditNotifySelector(QString::fromLatin1(name));
        delete _workNotification;
    }
    CommonFunction::releaseTimer(_timerTracker);
    // The waiting window, the reply window and the view are held in QPointers, which turn null if
    // something else has already deleted the object; deleting a null pointer then does nothing.
    if (_winWaitting != nullptr)
        _winWaitting->closeMe();
    delete _winWaitting.data();
    delete _winReply.data();
    delete _tabViewFrame;
    delete _view.data();
}

// The comparison is exact and case-sensitive: "de" gives 3, while a code with a region such as
// "de-AT" matches nothing and gives 0, the position of English.
int AccountController_Tarvisel::languageIndexForCode(const QString& code)
{
    int index = 0;
    for (int i = 0; i < 24; ++i) {
        if (code == QLatin1String(kLanguageCodes[i]))
            index = i;
    }
    return index;
}

QString AccountController_Tarvisel::webPagesFolder()
{
    return QDir(platform::Bundle::resourcesPath()).filePath(QStringLiteral("WebUSSD"));
}

// Row 1 with language index 23 gives "Hot Bill_vt.html" inside the WebUSSD folder; with any other
// index it gives "Hot Bill.html". A missing Vietnamese file yields an empty path, with no fallback
// to the plain page. The history row has no page and is turned away by the range check, which also
// protects the array access.
QString AccountController_Tarvisel::pagePathForRow(int row, int languageIndex)
{
    if (row < RowBalance || row > RowCommand)
        return {};
    QString name = QString::fromLatin1(kPageNames[row]);
    if (languageIndex == kVietnamese)
        name += QStringLiteral("_vt");
    const QString path = QDir(webPagesFolder()).filePath(name + QStringLiteral(".html"));
    return QFileInfo(path).isFile() ? path : QString();
}

// Decides on the absolute address, so the caller must resolve relative links first. Schemes other
// than http, https and local files, such as "mailto", are dropped.
AccountController_Tarvisel::LinkPolicy AccountController_Tarvisel::linkPolicy(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return LinkPolicy::OpenInBrowser;
    if (!url.isLocalFile())
        return LinkPolicy::Drop;
    // A page of the bundle's own folder, after links and ".." are resolved.
    const QString folder = QFileInfo(webPagesFolder()).canonicalFilePath();
    // canonicalFilePath() returns an empty string for a file that does not exist, so a dead link
    // is dropped as well. The "/" added to the folder keeps a sibling such as "WebUSSD2/a.html"
    // from matching on the shared prefix.
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (folder.isEmpty() || file.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
        return LinkPolicy::Drop;
    return LinkPolicy::LoadInPlace;
}

// Compares against the ASCII range instead of using QChar::isDigit(), which would also accept
// digits of other scripts. The order is kept: "*1 0-1#" becomes "*101#".
QString AccountController_Tarvisel::filterCode(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('#'))
            out += c;
    }
    return out;
}

// --- building -----------------------------------------------------------------

void AccountController_Tarvisel::awakeFromNib()
{
    _view = new QWidget();
    _view->setObjectName(QStringLiteral("Account_tarvisol"));
    _view->setFixedSize(kViewWidth, kViewHeight);

    _lblTitle = new QLabel(_view);
    _lblTitle->setTextFormat(Qt::PlainText);
    _lblTitle->setGeometry(kMenuX, kFrameY, kMenuWidth, 22);
    _lblTitle->setFont(CommonFunction::fontOfSize(13.5, true));
    _selectList = new SelectList(QRectF(kMenuX, kFrameY, kMenuWidth, kViewHeight - 2 * kFrameY - 26), _view);

    _tabViewFrame = new TabViewFrame(TAB_FRAME_TYPE_PLAIN, 2);
    QWidget* frame = _tabViewFrame->view();
    frame->setParent(_view);
    const QSizeF area = TabViewFrame::sizeForFrameByAreatype(2);
    CommonFunction::setFrame(frame, QRectF(kFrameX, kFrameY, area.width(), area.height()));
    // The positions below derive from the frame's size. The page view ends at pageHeight - 66,
    // which leaves 16 pixels above the code field at pageHeight - 50, and the field gives up 110
    // pixels on its right for the send button.
    const int pageWidth = int(area.width());
    const int pageHeight = int(area.height());

    _viewCommon = new QWidget();
    _viewCommon->setObjectName(QString::fromLatin1(kEntryPage));
    _viewCommon->resize(area.toSize());
    _webViewTitle = new QTextBrowser(_viewCommon);
    _webViewTitle->setGeometry(14, 14, pageWidth - 28, pageHeight - 80);
    // The page decides every followed link itself.
    _webViewTitle->setOpenLinks(false);
    _webViewTitle->setOpenExternalLinks(false);
    // With openLinks off, QTextBrowser still emits anchorClicked but does not navigate, so a click
    // changes the page only if the slot calls setSource().
    connect(_webViewTitle, &QTextBrowser::anchorClicked, this, &AccountController_Tarvisel::decidePolicyForNavigation);
    _txtUSSDCode = new CNSTextField(_viewCommon);
    _txtUSSDCode->setGeometry(14, pageHeight - 50, pageWidth - 28 - 110, 24);
    // The callback is given by name as a string, so the compiler will not notice if the slot is
    // renamed; the menu's action below works the same way.
    _txtUSSDCode->setTextChangeCallback("actionCodeChanged", this);
    _btnUSSDSend = CNSMakeDialogButton(_viewCommon, qtTrId("IDS_SEND"), 0, pageHeight - 51);
    _btnUSSDSend->move(pageWidth - 14 - _btnUSSDSend->width(), pageHeight - 51);
    CommonFunction::setTextBold2Button(_btnUSSDSend);
    connect(_btnUSSDSend, &QAbstractButton::clicked, this, &AccountController_Tarvisel::actionUSSDSend);
    _tabViewFrame->addView(_viewCommon, QString::fromLatin1(kEntryPage));

    _viewHistory = new QWidget();
    _viewHistory->setObjectName(QString::fromLatin1(kHistoryPage));
    _viewHistory->resize(area.toSize());
    _lblHistory = new QLabel(qtTrId("IDS_ACCOUNT_COMMAND_HISTORY"), _viewHistory);
    _lblHistory->setGeometry(20, 14, pageWidth - 40, 24);
    _lblHistory->setFont(CommonFunction::fontOfSize(13.5, true));
    _txtHistory = new CNSTextView(_viewHistory);
    _txtHistory->setReadOnly(true);
    _txtHistory->setGeometry(20, 44, pageWidth - 40, pageHeight - 64);
    _tabViewFrame->addView(_viewHistory, QString::fromLatin1(kHistoryPage));

    buildReplyWindow();

    _lblTitle->setText(qtTrId("IDS_ACCOUNT"));
    for (const char* title : kRowTitles)
        _selectList->addListItem(qtTrId(title));
    // The target is set after both pages and the reply window exist, because the selection handler
    // uses the tab frame, the page view and the code field.
    _selectList->setTarget(this);
    _selectList->setActionItemSelectedChanged("actionListSelectChanged");
    _selectList->selectItemByIndex(RowBalance);
    // The entry field and send button stay disabled until initModule() has created the
    // notification object that requests go through.
    setControlsEnabled(false);
}

// Builds the reply window without a parent and leaves it hidden; handleUSSDReceiveUSSD() attaches
// it to a window when a report asks for an answer. It is built once and reused for later
// dialogues.
void AccountController_Tarvisel::buildReplyWindow()
{
    auto* win = new QFrame();
    win->setObjectName(QStringLiteral("AccountTarviselReply"));
    win->setFixedSize(400, 250);
    win->setFrameStyle(QFrame::Box | QFrame::Plain);
    win->setAutoFillBackground(true);
    _lblReplyText = new QLabel(win);
    _lblReplyText->setTextFormat(Qt::PlainText);
    _lblReplyText->setWordWrap(true);
    _lblReplyText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _lblReplyText->setGeometry(20, 20, 360, 130);
    _txtReply = new NSTextFieldEx(win);
    _txtReply->setGeometry(20, 162, 360, 24);
    _txtReply->setMaxLength(kReplyLimit);
    _txtReply->setFormatType(INPUT_FORMAT_DIGIT_HASH_STAR);
    _btnReplyClose = CNSMakeDialogButton(win, qtTrId("IDS_CLOSE"), 0, 204);
    _btnReplySend = CNSMakeDialogButton(win, qtTrId("IDS_SEND"), 0, 204);
    // The send button's right edge lands at 380, in line with the reply field (20 + 360). It is
    // moved first because the close button is placed 8 pixels to the left of it.
    _btnReplySend->move(380 - _btnReplySend->width(), 204);
    _btnReplyClose->move(_btnReplySend->x() - 8 - _btnReplyClose->width(), 204);
    connect(_btnReplySend, &QAbstractButton::clicked, this, &AccountController_Tarvisel::actionReplySend);
    connect(_btnReplyClose, &QAbstractButton::clicked, this, &AccountController_Tarvisel::actionReplyClose);
    CNSSetSheetButtons(win, _btnReplySend, _btnReplyClose);
    _winReply = win;
}

void AccountController_Tarvisel::setControlsEnabled(bool enabled)
{
    _txtUSSDCode->setEnabled(enabled);
    _btnUSSDSend->setEnabled(enabled);
}

QWidget* AccountController_Tarvisel::currentPage() const
{
    return _tabViewFrame->tabView()->currentWidget();
}

// --- the menu and the pages --------------------------------------------------------

void AccountController_Tarvisel::actionListSelectChanged(QObject* /*sender*/)
{
    const int row = _selectList->selectionIndex();
    if (row == RowHistory) {
        _tabViewFrame->switchTab(QString::fromLatin1(kHistoryPage));
        refreshHistory();
        return;
    }
    if (row < RowBalance || row > RowCommand)
        return;
    _nCurrentSelectUSSDIndex = row;
    _tabViewFrame->switchTab(QString::fromLatin1(kEntryPage));
    switchUSSDMenuItem(row);
    sendUSSDCancelCmd();
}

// Only Recharge and Command show the entry field, as the other two services have fixed codes. Text
// typed for the previous service is cleared, so it cannot be sent under the new one. If no page
// file is found, the page already shown stays.
void AccountController_Tarvisel::switchUSSDMenuItem(int row)
{
    _btnUSSDSend->show();
    _txtUSSDCode->clear();
    _txtUSSDCode->setVisible(row == RowRecharge || row == RowCommand);
    const QString path = pagePathForRow(row, _nCurrentlanguage);
    if (!path.isEmpty())
        _webViewTitle->setSource(QUrl::fromLocalFile(path));
}

void AccountController_Tarvisel::decidePolicyForNavigation(const QUrl& link)
{
    // Links inside a page are relative to it.
    const QUrl url = _webViewTitle->source().resolved(link);
    CNSLOG(CNSLOG_NORMAL, "%s", qUtf8Printable(url.toString()));
    switch (linkPolicy(url)) {
    case LinkPolicy::LoadInPlace:
        _webViewTitle->setSource(url);
        break;
    case LinkPolicy::OpenInBrowser:
        platform::Workspace::openURL(url);
        break;
    case LinkPolicy::Drop:
        break;
    }
}

// Cleans typed and pasted text alike. The comparison avoids a needless setText() and also ends any
// repeated call that setText() sets off, because text that is already filtered comes back
// unchanged.
void AccountController_Tarvisel::actionCodeChanged()
{
    const QString text = _txtUSSDCode->text();
    const QString kept = filterCode(text);
    if (kept != text)
        _txtUSSDCode->setText(kept);
}

// --- requests -------------------------------------------------------------------

void AccountController_Tarvisel::actionUSSDSend()
{
    const int row = _nCurrentSelectUSSDIndex;
    const QString command =
        row == RowBalance || row == RowHotBill ? QString::fromLatin1(kFixedCodes[row]) : _txtUSSDCode->text();
    QWidget* main = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
    if (command.isEmpty()) {
        showMessage(qtTrId("IDS_INVALID_INPUT"), main);
        return;
    }
    _history.writeEntry(_btnUSSDSend->text(), command);
    refreshHistory();
    setUIBlock(true);
    AccountEdition::sendUSSD(_workNotification, 0, command, command);
}

// Sends operation 1 with no text and opens no waiting window, since nothing depends on the result.
// Without a notification object or a detected device it does nothing, which lets the menu handler
// call it at any time.
void AccountController_Tarvisel::sendUSSDCancelCmd()
{
    if (_workNotification == nullptr || g_APPShell == nullptr || !g_APPShell->getIfDeviceFoundOK())
        return;
    AccountEdition::sendUSSD(_workNotification, 1, QString(), QString());
}

// Turning the block on starts the answer timer and turning it off stops it, so a wait always has a
// time limit. isWaiting() in the header looks at this timer pointer, not at the window.
void AccountController_Tarvisel::setUIBlock(bool on)
{
    if (on) {
        if (_winWaitting == nullptr) {
            QWidget* main = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
            _winWaitting = new CNSWaitingWindow(QString(), main != nullptr ? main : _view->window());
            // With the cancel button hidden, the user cannot end the wait; it ends through a
            // report, a failed send, the timeout or reset().
            _winWaitting->setHidenCancelButton(true);
        }
        _winWaitting->showMe();
        // A timer left from an earlier request is released first; otherwise it could fire in the
        // middle of the new wait and report a timeout too early.
        CommonFunction::releaseTimer(_timerTracker);
        _timerTracker = new QTimer(this);
        _timerTracker->setSingleShot(true);
        connect(_timerTracker, &QTimer::timeout, this, &AccountController_Tarvisel::actionTimeout);
        // The scale multiplies the wait, so 0.5 halves it; setTimerScale() affects timers started
        // afterwards, not one already running.
        _timerTracker->start(int(AccountEdition::kAnswerSeconds * 1000.0 * m_timerScale));
        return;
    }
    CommonFunction::releaseTimer(_timerTracker);
    if (_winWaitting != nullptr)
        _winWaitting->closeMe();
}

void AccountController_Tarvisel::showMessage(const QString& text, QWidget* window)
{
    if (g_APPShell != nullptr)
        g_APPShell->messageOK(text, window);
}

// Call this after each change to _history, because the text view holds its own copy. Line ends are
// turned into "\n" in that copy; the stored history keeps its own.
void AccountController_Tarvisel::refreshHistory()
{
    QString shown = _history.text();
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    _txtHistory->setString(shown);
}

// Handles the result of handing over a request, not the network's answer. Success changes nothing:
// the waiting window stays until the report or the timeout arrives. A failure ends the wait and is
// noted in the history.
void AccountController_Tarvisel::handleUSSDSendCmd(const platform::Notification& note)
{
    const QVariant sent = WorkNotification::GetUserInfo(note.userInfo);
    // A failed cancel is ignored, because the user did not ask for it directly and no wait belongs
    // to it.
    if (sent.canConvert<BLUssdSendCmdInfo>() && sent.value<BLUssdSendCmdInfo>().nOpCode == 1)
        return;
    if (WorkNotification::GetErrorCode(note.userInfo) == 0)
        return;
    setUIBlock(false);
    _history.addLine(qtTrId("IDS_NO_USSD_SERVICE"));
    refreshHistory();
    showMessage(qtTrId("IDS_NO_USSD_SERVICE"), g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr);
}

// Ends the wait before looking at the contents, so a report that cannot be read does not leave the
// window blocked. Both entry fields are emptied too, which keeps an earlier reply out of the next
// prompt.
void AccountController_Tarvisel::handleUSSDReceiveUSSD(const platform::Notification& note)
{
    setUIBlock(false);
    _txtUSSDCode->clear();
    _txtReply->clear();
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (!value.canConvert<BLUssdReceive>())
        return;
    const auto report = value.value<BLUssdReceive>();
    if (!report.strContent.isEmpty()) {
        _history.addLine(report.strContent);
        // Type 1 expects an answer. If the reply window is already open, just its text is
        // replaced, as starting the sheet a second time would attach it twice.
        if (report.nReportType == 1) {
            _lblReplyText->setText(report.strContent);
            if (!isReplyWindowOpen()) {
                QWidget* parent = g_APPShell != nullptr ? g_APPShell->getModalWindow() : nullptr;
                CNSBeginSheet(_winReply, parent != nullptr ? parent : _view->window());
                _txtReply->setFocus();
            }
        } else {
            // The message belongs to the window the user is working in; the main window stands in
            // when the application has no active one.
            QWidget* key = QApplication::activeWindow();
            if (key == nullptr && g_APPShell != nullptr)
                key = g_APPShell->getMainWindow();
            showMessage(report.strContent, key);
        }
    }
    // Checked apart from the contents: a type 5 report with text shows that text first and then
    // adds the timeout line, while one without text just adds the line and closes the reply
    // window.
    if (report.nReportType == 5) {
        _history.addLine(qtTrId("IDS_TIME_OUT"));
        closeReplyWindow();
    }
    refreshHistory();
}

void AccountController_Tarvisel::actionTimeout()
{
    setUIBlock(false);
    showMessage(qtTrId("IDS_TIME_OUT"), g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr);
    _history.addLine(qtTrId("IDS_TIME_OUT"));
    refreshHistory();
}

// Counts the device as ready only if the call succeeded and the IMSI is not empty. Any other
// answer leaves the state as it was; _blDeviceOK goes back to false in reset().
void AccountController_Tarvisel::handleGetEquipmentInfo(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return;
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (!value.canConvert<BLEquipmentInfo>() || value.value<BLEquipmentInfo>().strImsi.isEmpty())
        return;
    _blDeviceOK = true;
    setControlsEnabled(true);
}

// --- the reply window ------------------------------------------------------------

bool AccountController_Tarvisel::isReplyWindowOpen() const
{
    return _winReply != nullptr && _winReply->isVisible();
}

// Does nothing when the window is not open, so callers need not check first.
void AccountController_Tarvisel::closeReplyWindow()
{
    if (!isReplyWindowOpen())
        return;
    CNSEndSheet(_winReply);
    // The sheet it hung on may be a passing message that is deleted when
    // dismissed; the page keeps its reply window.
    _winReply->setParent(nullptr);
}

void AccountController_Tarvisel::actionReplySend()
{
    closeReplyWindow();
    // Closing the window does not touch the field, so the reply can still be read here. An empty
    // reply closes the window and sends nothing.
    const QString reply = _txtReply->text();
    if (reply.isEmpty())
        return;
    _history.addRequestLine(_btnReplySend->text(), reply);
    refreshHistory();
    setUIBlock(true);
    // The third argument is the reply itself and the fourth a masked form of equal length: "1234"
    // is accompanied by "****".
    AccountEdition::sendUSSD(_workNotification, 0, reply, QString(reply.size(), QLatin1Char('*')));
}

// Closing without an answer also cancels the dialogue, since the network would otherwise still be
// waiting for a reply.
void AccountController_Tarvisel::actionReplyClose()
{
    closeReplyWindow();
    sendUSSDCancelCmd();
}

// --- life cycle -----------------------------------------------------------------

int AccountController_Tarvisel::initModule()
{
    if (_workNotification != nullptr)
        return 0;
    _workNotification =
        new WorkNotification(this, g_APPShell != nullptr ? g_APPShell->getWorkRequester() : nullptr);
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_USSD_SENDCMD),
                                             [this](const platform::Notification& n) { handleUSSDSendCmd(n); });
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_RPT_RECEIVE_USSD),
                                             [this](const platform::Notification& n) { handleUSSDReceiveUSSD(n); });
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO),
                                             [this](const platform::Notification& n) { handleGetEquipmentInfo(n); });
    setControlsEnabled(true);
    _history.clear();
    refreshHistory();
    return 0;
}

void AccountController_Tarvisel::reset()
{
    // Stops the timer first, so that no timeout from the old session can write into the cleared
    // history.
    setUIBlock(false);
    if (_workNotification != nullptr) {
        for (const char* name : {MESSAGE_USSD_SENDCMD, MESSAGE_RPT_RECEIVE_USSD, MESSAGE_SYSTEM_GET_EQUIPMENT_INFO})
            _workNotification->unregeditNotifySelector(QString::fromLatin1(name));
        delete _workNotification;
        // The null pointer is what lets the next initModule() run its setup again instead of
        // returning early.
        _workNotification = nullptr;
    }
    _history.clear();
    refreshHistory();
    _blDeviceOK = false;
    setControlsEnabled(false);
}
