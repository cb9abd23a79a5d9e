/*
 * Lets the user pick a USSD code from a menu, fill in its gaps, send it and read the network's
 * answers, with a history of requests. Definitions are loaded from a data file chosen by the SIM's
 * IMSI; the selected row leads through a position map to the entry whose texts, inputs and buttons
 * fill the page. A send blocks the page until a report, a failure or the time-out arrives, and a
 * report that asks for a reply opens a small window from which the dialogue goes on. Messages flow
 * only between initModule and reset, which also returns the page to its default menu.
 */
#include "AccountController.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "APPShell.h"
#include "SkinScrollBar.h"
#include "BLEquipmentInfo.h"
#include "BLUssdReceive.h"
#include "Bundle.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSSheet.h"
#include "CNSTextView.h"
#include "CNSWaitingWindow.h"
#include "CommonFunction.h"
#include "ConvertUtilty.h"
#include "CUssdUility.h"
#include "ImageTabItemAgent.h"
#include "ModuleNotifications.h"
#include "NSTextFieldEx.h"
#include "NotificationCenter.h"
#include "SelectList.h"
#include "TabViewFrame.h"
#include "UserDefaults.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

constexpr const char kEntryPage[] = "ACCOUNT_TAB_COMMON";
constexpr const char kHistoryPage[] = "ACCOUNT_TAB_HISTORY";
// Stands between two history entries, not after the last one, because refreshHistory puts it in
// with a join.
constexpr const char kSeparator[] = "---------------------\r\n";

// The page view and its parts (Qt coordinates).
constexpr int kViewWidth = 660;
constexpr int kViewHeight = 356;
constexpr int kFrameX = 173;
constexpr int kFrameY = 14; // from the bottom; the frame is as high as the page less 28
constexpr int kMenuX = 8;
constexpr int kMenuWidth = 158;
constexpr int kMenuLabelHeight = 22;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 8;
constexpr int kButtonRightMargin = 40;
// Used when a definition gives an input no usable length, that is, a value below 1.
constexpr int kInputLimitFallback = 44;
constexpr int kReplyLimit = 25;

// "LANGUAGE_ID" of the definition files by language code.
struct LanguageRow {
    const char* code;
    int id;
};
// Order matters here: languageIdForCode takes the first row that fits when no exact or plain entry
// exists, so "zh-TW" gets 11 because "zh-Hant" stands before "zh-Hans". The row with the empty
// code is never returned.
constexpr LanguageRow kLanguages[] = {
    {"en", 0},      {"nl", 1},  {"fr", 2},  {"de", 3},      {"el", 4},       {"it", 5},  {"pl", 6},
    {"es-419", 7},  {"pt-BR", 8}, {"es", 9}, {"pt", 10},    {"zh-Hant", 11}, {"zh-Hans", 12}, {"hu", 13},
    {"ru", 14},     {"bg", 15}, {"ro", 16}, {"uk", 17},     {"ar", 20},      {"sr", 21}, {"mk", 22},
    {"vi", 23},     {"id", 24}, {"sq", 25}, {"da", 26},     {"hr", 27},      {"", 28},
};

QString g_accountDataFolder;

QString qs(const std::u16string& text) { return QString::fromStdU16String(text); }

// Counts capital "N" only, the same letter fillCode splits at, so the number of gaps tested equals
// the number fillCode sees.
int countN(const QString& code) { return static_cast<int>(code.count(QLatin1Char('N'))); }

// The template split at its "N"s once: the first gap takes input 1, the
// second input 2; later "N"s stay as they are. An input's own "N" is text.
QString fillCode(const QString& code, const QString& input1, const QString& input2)
{
    const QStringList parts = code.split(QLatin1Char('N'));
    QString out = parts.value(0);
    for (int i = 1; i < parts.size(); ++i) {
        if (i == 1)
            out += input1;
        else if (i == 2)
            out += input2;
        else
            out += QLatin1Char('N');
        out += parts.at(i);
    }
    return out;
}

} // namespace

AccountController::AccountController()
{
    // The widgets must exist before loadUIByData fills them, and the data must be loaded before
    // its tip can replace the default tool tip. With no IMSI known yet, the first menu comes from
    // the default file.
    awakeFromNib();
    m_toolTip = qtTrId("IDS_ACCOUNT");
    _strUSSDFilePath = getUSSDDataFileNameByIMSI(QString());
    loadUIByData();
    if (!_pAccountData.tip.empty())
        m_toolTip = qs(_pAccountData.tip);
    _tabItemAgent = new ImageTabItemAgent(_view, CommonFunction::imageNamed(QStringLiteral("Main_BTN_Account.png")),
                                          moduleIdentifier(), m_toolTip);
    _tabItemAgent->setParent(this);
    // The callback holds a bare pointer to this object, so the destructor has to remove the
    // observer before anything else goes.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kModuleTabChanged),
        [this](const platform::Notification& note) { handleModuleTabChanged(note); });
    connect(_btnReplySend, &QAbstractButton::clicked, this, &AccountController::actionReplySend);
    connect(_btnReplyClose, &QAbstractButton::clicked, this, &AccountController::actionReplyClose);
}

AccountController::~AccountController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (_workNotification != nullptr) {
        // These must be the same three names that initModule registers; the handlers behind them
        // capture this object and must not outlive it.
        for (const char* name : {MESSAGE_USSD_SENDCMD, MESSAGE_RPT_RECEIVE_USSD, MESSAGE_SYSTEM_GET_EQUIPMENT_INFO})
            _workNotification->unregeditNotifySelector(QString::fromLatin1(name));
        delete _workNotification;
        _workNotification = nullptr;
    }
    CommonFunction::releaseTimer(_timerTracker);
    if (_winWaitting != nullptr)
        _winWaitting->closeMe();
    delete _winWaitting.data();
    delete _winCommonShow.data();
    // The history page joins the frame with the first menu; without one it is still ours.
    if (!m_historyPageAdded)
        delete _viewHistory;
    delete _tabViewFrame;
    delete _view.data();
}

// --- building -----------------------------------------------------------------

void AccountController::awakeFromNib()
{
    _view = new QWidget();
    _view->setObjectName(QStringLiteral("Account"));
    _view->setFixedSize(kViewWidth, kViewHeight);

    _lblMenu = new QLabel(_view);
    _lblMenu->setTextFormat(Qt::PlainText);
    _lblMenu->setGeometry(kMenuX, kFrameY, kMenuWidth, kMenuLabelHeight);
    _lblMenu->setFont(CommonFunction::fontOfSize(13.5, true));
    // What is left for the list: 356 less two margins of 14, the label's 22 and a gap of 4, which
    // makes 302.
    const qreal listHeight = kViewHeight - 2 * kFrameY - kMenuLabelHeight - 4;
    _selectList = new SelectList(QRectF(kMenuX, kFrameY, kMenuWidth, listHeight), _view);

    _tabViewFrame = new TabViewFrame(TAB_FRAME_TYPE_PLAIN, 2);
    QWidget* frame = _tabViewFrame->view();
    frame->setParent(_view);
    const QSizeF area = TabViewFrame::sizeForFrameByAreatype(2);
    CommonFunction::setFrame(frame, QRectF(kFrameX, kFrameY, area.width(), area.height()));
    const int pageWidth = int(area.width());

    // Built without a parent and handed to the tab frame further down, under the name that
    // switchTab later asks for.
    _viewCommon = new QWidget();
    _viewCommon->setObjectName(QString::fromLatin1(kEntryPage));
    _viewCommon->resize(area.toSize());
    _lblTitle = new QLabel(_viewCommon);
    _lblTitle->setTextFormat(Qt::PlainText);
    _lblTitle->setGeometry(20, 14, pageWidth - 40, 24);
    _lblTitle->setFont(CommonFunction::fontOfSize(13.5, true));
    _lblPrompt = new QLabel(_viewCommon);
    _lblPrompt->setTextFormat(Qt::PlainText);
    _lblPrompt->setWordWrap(true);
    _lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _lblPrompt->setGeometry(20, 46, pageWidth - 40, 84);
    // Two input rows, 38 apart: the first at 146, the second at 184. They are shared by all
    // entries and set up afresh for the one selected.
    for (int i = 0; i < 2; ++i) {
        _lblInput[i] = new QLabel(_viewCommon);
        _lblInput[i]->setTextFormat(Qt::PlainText);
        _lblInput[i]->setGeometry(20, 146 + i * 38, 170, 24);
        _txtInput[i] = new NSTextFieldEx(_viewCommon);
        _txtInput[i]->setGeometry(196, 146 + i * 38, pageWidth - 196 - kButtonRightMargin, 24);
        // The method is named as text, so the compiler won't notice if it is renamed; the string
        // must be changed with it. The same holds for the action name given to the menu list.
        _txtInput[i]->setTextChangeActionTarget(this, "callBackTextInputChangeForAllVersion");
    }
    const int buttonY = int(area.height()) - 24 - kButtonHeight;
    for (int i = 0; i < 4; ++i) {
        _btnCommand[i] = CNSMakeDialogButton(_viewCommon, QString(), 0, buttonY);
        _btnCommand[i]->setObjectName(QStringLiteral("command%1").arg(i + 1));
        CNSFourImageButton* button = _btnCommand[i];
        // The button is captured by value and passed on as the sender, which is how
        // actionUSSDSendCmd finds out which of the four was pressed.
        connect(button, &QAbstractButton::clicked, this, [this, button] { actionUSSDSendCmd(button); });
    }
    _tabViewFrame->addView(_viewCommon, QString::fromLatin1(kEntryPage));

    // Not added to the tab frame here; loadUIByData does that when it first has a menu to show.
    // Until then the destructor is responsible for it.
    _viewHistory = new QWidget();
    _viewHistory->setObjectName(QString::fromLatin1(kHistoryPage));
    _viewHistory->resize(area.toSize());
    _lblHistory = new QLabel(_viewHistory);
    _lblHistory->setTextFormat(Qt::PlainText);
    _lblHistory->setGeometry(20, 14, pageWidth - 40, 24);
    _lblHistory->setFont(CommonFunction::fontOfSize(13.5, true));
    _txtHistory = new CNSTextView(_viewHistory);
    _txtHistory->setReadOnly(true);
    SkinScrollBar::skin(_txtHistory);
    _txtHistory->setGeometry(20, 44, pageWidth - 40, int(area.height()) - 44 - 20);

    buildReplyWindow();

    _lblMenu->setText(qtTrId("IDS_ACCOUNT_USSD_COMMAND"));
    _lblHistory->setText(qtTrId("IDS_ACCOUNT_COMMAND_HISTORY"));
    // Needs the labels, inputs and command buttons made above, since it hides or clears them
    // without checking for null.
    setControlsHidden();
    _selectList->setFirstRowBold(true);
}

// The window is made once, without a parent, and reused for every dialogue. openReplyWindow hangs
// it on a sheet parent and closeReplyWindow takes it off again; the destructor deletes it.
void AccountController::buildReplyWindow()
{
    auto* win = new QFrame();
    win->setObjectName(QStringLiteral("AccountReply"));
    win->setFixedSize(400, 250);
    win->setFrameStyle(QFrame::Box | QFrame::Plain);
    win->setAutoFillBackground(true);
    QPalette palette = win->palette();
    palette.setColor(QPalette::Window, QColor(0xf4, 0xf0, 0xe4));
    palette.setColor(QPalette::WindowText, QColor(0x9c, 0x72, 0x00));
    win->setPalette(palette);
    _txtCommonShow = new CNSTextView(win);
    _txtCommonShow->setReadOnly(true);
    _txtCommonShow->setGeometry(20, 20, 360, 130);
    _txtReply = new NSTextFieldEx(win);
    _txtReply->setGeometry(20, 162, 360, 24);
    // Replies are held to 25 characters of the digit, hash and star format, whereas the entry
    // page's inputs take their limits from the definitions.
    _txtReply->setMaxLength(kReplyLimit);
    _txtReply->setFormatType(INPUT_FORMAT_DIGIT_HASH_STAR);
    _btnReplyClose = CNSMakeDialogButton(win, qtTrId("IDS_CLOSE"), 0, 204);
    _btnReplySend = CNSMakeDialogButton(win, qtTrId("IDS_SEND"), 0, 204);
    // Placed from the right: Send ends at 380, flush with the reply field (20 + 360), and Close
    // ends 8 to the left of it. Send has to be moved first, because Close is measured from its
    // position.
    _btnReplySend->move(380 - _btnReplySend->width(), 204);
    _btnReplyClose->move(_btnReplySend->x() - kButtonGap - _btnReplyClose->width(), 204);
    CNSSetSheetButtons(win, _btnReplySend, _btnReplyClose);
    _winCommonShow = win;
}

// Leaves the buttons disabled as well as hidden. They become usable again through initModule, or
// through checkSendBtnState once the device has answered.
void AccountController::setControlsHidden()
{
    resetALLCompoment();
    _lblTitle->clear();
    _lblPrompt->clear();
    for (CNSFourImageButton* button : _btnCommand)
        button->setEnabled(false);
}

// --- the definitions ------------------------------------------------------------

void AccountController::setAccountDataFolder(const QString& folder)
{
    g_accountDataFolder = folder;
}

QString AccountController::accountDataFolder()
{
    if (!g_accountDataFolder.isEmpty())
        return g_accountDataFolder;
    // The default is a sibling of the resources folder: cleanPath turns
    // "/App/Resources/../AccountData" into "/App/AccountData".
    return QDir::cleanPath(platform::Bundle::resourcesPath() + QStringLiteral("/../AccountData"));
}

QString AccountController::getUSSDDataFileNameByIMSI(const QString& imsi) const
{
    return getUSSDDataFileNameByIMSI(imsi, accountDataFolder());
}

// Picks the file whose name up to the first dot is the longest prefix of the IMSI. With "001.dat"
// and "00101.dat", an IMSI starting "00101" gets the second and one starting "00102" the first.
// Without a match, or with an empty IMSI, "Default.dat" is used; if that is missing too, the
// result is an empty string.
QString AccountController::getUSSDDataFileNameByIMSI(const QString& imsi, const QString& folder)
{
    const QDir dir(folder);
    if (!imsi.isEmpty()) {
        QString best;
        qsizetype bestLength = 0;
        // Name order breaks ties between prefixes of the same length.
        const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            // QDir's name filter ignores case by default, so "00101.DAT" can get this far; this
            // test turns it away.
            if (file.suffix() != QLatin1String("dat"))
                continue;
            const QString prefix = file.fileName().section(QLatin1Char('.'), 0, 0);
            if (prefix.isEmpty() || !imsi.startsWith(prefix))
                continue;
            // Strictly greater, so that of two equally long prefixes the first in name order
            // stays.
            if (prefix.size() > bestLength) {
                best = file.absoluteFilePath();
                bestLength = prefix.size();
            }
        }
        if (!best.isEmpty())
            return best;
    }
    const QFileInfo fallback(dir.filePath(QStringLiteral("Default.dat")));
    return fallback.isFile() ? fallback.absoluteFilePath() : QString();
}

// Works in three passes, from exact to loose: "es-419" gives 7 at once, "es-MX" falls to the plain
// "es" and gives 9, and "zh-TW" has no plain entry and gives the first "zh" row, 11. An empty or
// unknown code gives 0, the same number as "en".
int AccountController::languageIdForCode(const QString& code)
{
    if (code.isEmpty())
        return 0;
    for (const LanguageRow& row : kLanguages) {
        if (*row.code != '\0' && code == QLatin1String(row.code))
            return row.id;
    }
    // A regional form takes its language: the plain entry first, else the
    // first entry of that language in table order.
    const QString language = code.left(2);
    for (const LanguageRow& row : kLanguages) {
        if (language == QLatin1String(row.code))
            return row.id;
    }
    for (const LanguageRow& row : kLanguages) {
        // Without the test for an empty code, the last row would match whatever is left, because
        // every string starts with an empty one.
        if (*row.code != '\0' && code.startsWith(QLatin1String(row.code).left(2)))
            return row.id;
    }
    return 0;
}

int AccountController::getCurrentLanguage() const
{
    const QStringList languages = platform::UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages"));
    // value(0) gives an empty string for an empty list, which languageIdForCode turns into 0.
    return languageIdForCode(languages.value(0));
}

int AccountController::paidTypeFromInternalType(int type)
{
    switch (type) {
    case 0: return 2;
    case 1: return 1;
    default: return 0;
    }
}

// Rebuilds the menu from the current file. The position map and the rows are cleared before the
// data is replaced, since they index into it; a pointer got from currentItem does not survive this
// call.
void AccountController::loadUIByData()
{
    setControlsHidden();
    _selectList->removeAllItem();
    _dictUSSDItemPostion.clear();
    m_currentRow = -1;
    m_historyRow = -1;
    _strCurrentSelection.clear();

    const int language = getCurrentLanguage();
    _pAccountData = _TAccountData();
    // Held in a variable because constData points into it, and both reads below use that pointer.
    const QByteArray path = _strUSSDFilePath.toUtf8();
    GetUSSDDataFromFile(_strUSSDFilePath.isEmpty() ? nullptr : path.constData(), _pAccountData, language);
    // A file may have nothing for the user's language; language 0 is then tried. If that yields no
    // groups either, the page stays blank, with no history row.
    if (_pAccountData.groups.empty() && language != 0)
        GetUSSDDataFromFile(_strUSSDFilePath.isEmpty() ? nullptr : path.constData(), _pAccountData, 0);
    if (_pAccountData.groups.empty()) {
        setControlsHidden();
        return;
    }

    _selectList->setListStly(SELECT_LIST_STYLE_TITLE_TEXT);
    _selectList->setTitleBgImage(CommonFunction::imageNamed(QStringLiteral("SettingTree_Group.png")));
    _selectList->setRowHight(38);

    int firstOfLastGroup = -1;
    for (int g = 0; g < int(_pAccountData.groups.size()); ++g) {
        const _TAccountGroupItem& group = _pAccountData.groups[g];
        // Groups marked 0 are listed for every paid type, others only for their own: with a
        // current type of 2, groups of 0 and 2 appear and a group of 1 does not.
        if (group.typeFor != 0 && group.typeFor != _nCurrentPaidType)
            continue;
        _selectList->addListTitleItem(qs(group.name));
        for (int i = 0; i < int(group.items.size()); ++i) {
            // Read before the item is added, so it is the index the item is about to get. Titles
            // are not put in the map, which is why selecting one changes nothing on the entry
            // page.
            const int row = _selectList->numberOfRowsInTableView();
            _selectList->addListItem(qs(group.items[i].name));
            // The pair counts skipped groups too: g indexes the loaded data, not the visible menu,
            // so filtering does not shift it.
            _dictUSSDItemPostion.insert(row, qMakePair(g, i));
            // Overwritten by each listed group that has items, so the entry preselected at the end
            // is the first one of the last such group.
            if (i == 0)
                firstOfLastGroup = row;
        }
    }
    // Done once for the life of the controller, though the menu is rebuilt on every reload. The
    // flag also tells the destructor that the frame now has the page.
    if (!m_historyPageAdded) {
        _tabViewFrame->addView(_viewHistory, QString::fromLatin1(kHistoryPage));
        m_historyPageAdded = true;
    }
    m_historyRow = _selectList->numberOfRowsInTableView();
    _selectList->addListItem(qtTrId("IDS_ACCOUNT_HISTORY"));
    _selectList->setTarget(this);
    _selectList->setActionItemSelectedChanged("actionListSelectChanged");
    if (firstOfLastGroup >= 0)
        _selectList->selectItemByIndex(firstOfLastGroup);
}

void AccountController::insertGroup(int group)
{
    if (group < 0 || group >= int(_pAccountData.groups.size()))
        return;
    const _TAccountGroupItem& item = _pAccountData.groups[group];
    _selectList->insertListItem(qs(item.name), group);
    for (int i = 0; i < int(item.items.size()); ++i)
        _selectList->insertListItem(qs(item.items[i].name), group + i);
    _selectList->reloadData();
}

void AccountController::removeGroup(int group)
{
    if (group < 0 || group >= int(_pAccountData.groups.size()))
        return;
    const _TAccountGroupItem& item = _pAccountData.groups[group];
    _selectList->removeItemByItemName(qs(item.name));
    for (const _TAccountUSSDItem& entry : item.items)
        _selectList->removeItemByItemName(qs(entry.name));
}

// --- the menu and the entry page ---------------------------------------------------

bool AccountController::isHistoryRow(int row) const
{
    // Both the stored row and a missing selection can be -1; without the first test they would
    // count as a match.
    return row >= 0 && row == m_historyRow;
}

// Returns null when no entry is selected. The indexes need no range check because the map is
// filled from the same data it points into, and both are renewed together in loadUIByData.
const _TAccountUSSDItem* AccountController::currentItem() const
{
    auto it = _dictUSSDItemPostion.constFind(m_currentRow);
    if (it == _dictUSSDItemPostion.constEnd())
        return nullptr;
    return &_pAccountData.groups[it->first].items[it->second];
}

void AccountController::actionListSelectChanged(QObject* /*sender*/)
{
    const int row = _selectList->selectionIndex();
    _strCurrentSelection = _selectList->selectionItemName();
    // Showing the history leaves m_currentRow alone and sends no cancel, so a look at it does not
    // disturb the entry selected before.
    if (isHistoryRow(row)) {
        _tabViewFrame->switchTab(QString::fromLatin1(kHistoryPage));
        refreshHistory();
        return;
    }
    if (!_dictUSSDItemPostion.contains(row))
        return;
    // Must be set before setUiForUSSDByTitle, which tests the row it is given but takes the entry
    // itself from currentItem.
    m_currentRow = row;
    _tabViewFrame->switchTab(QString::fromLatin1(kEntryPage));
    // Picking another entry gives up a dialogue that may still be open on the network.
    sendUSSDCancelCmd();
    // Emptied first, so that an input's initial text shows.
    clearInputs();
    _txtReply->clear();
    setUiForUSSDByTitle(row);
    // Comes last because the input flags depend on which fields the new entry shows and on their
    // initial text.
    callBackTextInputChangeForAllVersion();
}

void AccountController::resetALLCompoment()
{
    for (int i = 0; i < 4; ++i)
        _btnCommand[i]->hide();
    for (int i = 0; i < 2; ++i) {
        _lblInput[i]->hide();
        _txtInput[i]->hide();
    }
}

void AccountController::InitInputControlSettingByName(const _TAccountInputItem& input, int index)
{
    NSTextFieldEx* field = _txtInput[index];
    if (!input.limitation.empty()) {
        field->setFormatType(INPUT_FORMAT_USER_CHARSET);
        field->setUserLimitCharSetString(qs(input.limitation));
    } else {
        // The fields are reused, so an entry without a character set has to drop the one the
        // previous entry left.
        field->setFormatType(0);
    }
    field->setText(qs(input.defaultText));
    field->setMaxLength(input.maxLen < 1 ? kInputLimitFallback : input.maxLen);
    _lblInput[index]->setText(qs(input.title));
    _lblInput[index]->show();
    field->show();
}

// Expects the row to be the current one already. Without a matching entry the inputs and buttons
// just stay hidden. At most two inputs and four buttons of a definition are used; further ones are
// ignored.
void AccountController::setUiForUSSDByTitle(int row)
{
    resetALLCompoment();
    const _TAccountUSSDItem* item = _dictUSSDItemPostion.contains(row) ? currentItem() : nullptr;
    if (item == nullptr)
        return;
    _lblTitle->setText(qs(item->title));
    _lblPrompt->setText(qs(item->prompt));
    for (int i = 0; i < 2 && i < int(item->inputs.size()); ++i)
        InitInputControlSettingByName(item->inputs[i], i);

    // Right-aligned in one row, the first button rightmost.
    const int pageWidth = _viewCommon->width();
    int right = pageWidth - kButtonRightMargin;
    for (int i = 0; i < 4 && i < int(item->buttons.size()); ++i) {
        CNSFourImageButton* button = _btnCommand[i];
        button->setTitle(qs(item->buttons[i].name));
        const int width = std::max(button->sizeHint().width(), 92);
        button->resize(width, button->height());
        // On a page 480 wide with buttons of 92, the start is 440; the first button goes to 340
        // (440 - 8 - 92) and the second to 240. The gap is taken off for the first button as well.
        button->move(right - kButtonGap - width, button->y());
        right = button->x();
        button->show();
    }
    if (_blDeviceOK)
        checkSendBtnState();
}

void AccountController::clearInputs()
{
    for (NSTextFieldEx* field : _txtInput)
        field->clear();
}

void AccountController::callBackTextInputChangeForAllVersion()
{
    // isHidden tells whether the field itself was hidden, while isVisible would also be false
    // whenever the page is not on screen, and the flag would then be lost.
    _bCheckUserInput1 = !_txtInput[0]->isHidden() && !_txtInput[0]->text().isEmpty();
    _bCheckUserInput2 = !_txtInput[1]->isHidden() && !_txtInput[1]->text().isEmpty();
    checkSendBtnState();
}

// Enables each button by the gaps in its code: "*100#" can go at once, "*100*N#" wants a filled
// input, and "*100*N*N#" or more gaps want both. A single gap also passes when the entry shows no
// inputs. Until the device has answered, the buttons are left as they are.
void AccountController::checkSendBtnState()
{
    if (!_blDeviceOK)
        return;
    const _TAccountUSSDItem* item = currentItem();
    if (item == nullptr)
        return;
    const bool bothHidden = _txtInput[0]->isHidden() && _txtInput[1]->isHidden();
    for (int i = 0; i < 4 && i < int(item->buttons.size()); ++i) {
        const int gaps = countN(qs(item->buttons[i].code));
        bool enabled = false;
        if (gaps == 0)
            enabled = true;
        else if (gaps == 1)
            enabled = _bCheckUserInput1 || _bCheckUserInput2 || bothHidden;
        else
            enabled = _bCheckUserInput1 && _bCheckUserInput2;
        _btnCommand[i]->setEnabled(enabled);
    }
}

// --- sending -------------------------------------------------------------------------

void AccountController::actionUSSDSendCmd(QObject* sender)
{
    const _TAccountUSSDItem* item = currentItem();
    if (item == nullptr)
        return;
    int index = -1;
    for (int i = 0; i < 4 && i < int(item->buttons.size()); ++i) {
        if (sender == _btnCommand[i])
            index = i;
    }
    // A sender that is not one of this entry's buttons is ignored.
    if (index < 0)
        return;
    const QString title = qs(item->buttons[index].name);
    const QString code = qs(item->buttons[index].code);
    QString command = code;
    if (countN(code) > 0) {
        // The button can be enabled with nothing typed when an entry has a gap but no inputs, so
        // emptiness is tested here again before the template is filled.
        if (_txtInput[0]->text().isEmpty() && _txtInput[1]->text().isEmpty()) {
            showMessage(qtTrId("IDS_NO_USSD_SERVICE"));
            return;
        }
        command = fillCode(code, _txtInput[0]->text(), _txtInput[1]->text());
    }
    // The modem command has room for so many characters; a longer one is
    // refused whole rather than sent cut.
    if (command.size() > qsizetype(CUssdUility::kMaxTextLength)) {
        showMessage(qtTrId("IDS_USSD_TOO_LONG"));
        return;
    }
    // Written once the command has passed the checks, so a refused one leaves no trace in the
    // history. The history shows the filled command, unlike the log.
    WriteHistory(title, command);
    // A new command begins a new dialogue: the next question clears the reply window's text
    // instead of being added to it.
    m_dialogueShown = false;
    // The log shows the template with its gaps, never what was typed into them.
    sendCommand(command, code);
}

// Blocks the page and hands the command over; the outcome comes later through handleUSSDSendCmd,
// handleUSSDReceiveUSSD or actionTimeout. Callers pass a separate text for the log: the unfilled
// template for a command, a row of stars for a reply.
void AccountController::sendCommand(const QString& command, const QString& forLog)
{
    setUIBlock(true);
    if (command.isEmpty()) {
        setUIBlock(false);
        showMessage(qtTrId("IDS_NO_USSD_SERVICE"));
        return;
    }
    CNSLOG(CNSLOG_NORMAL, QStringLiteral("USSD Send: %1").arg(forLog));
    if (_workNotification == nullptr)
        return; // not started: the time-out ends the waiting
    BLUssdSendCmdInfo info;
    // 0 marks a send and 1 a cancel; handleUSSDSendCmd tells the two answers apart by this.
    info.nOpCode = 0;
    info.strCmdString = command;
    _workNotification->sendASyncWorkMessage(QString::fromLatin1(MESSAGE_USSD_SENDCMD),
                                            QVariantMap{{QString::fromLatin1(kValueObjectKey), QVariant::fromValue(info)}});
}

void AccountController::sendUSSDCancelCmd()
{
    // A page without its sender (before the start, after a reset) sends nothing.
    if (_workNotification == nullptr || g_APPShell == nullptr || !g_APPShell->getIfDeviceFoundOK())
        return;
    BLUssdSendCmdInfo info;
    info.nOpCode = 1;
    _workNotification->sendASyncWorkMessage(QString::fromLatin1(MESSAGE_USSD_SENDCMD),
                                            QVariantMap{{QString::fromLatin1(kValueObjectKey), QVariant::fromValue(info)}});
}

// Turning it on again while already on restarts the full waiting time. Turning it off when nothing
// is waiting is harmless, so the answer handlers call it without checking.
void AccountController::setUIBlock(bool on)
{
    if (on) {
        // Made at the first wait and kept for later ones. It has no cancel button, so the wait
        // ends by an answer, the time-out or a reset.
        if (_winWaitting == nullptr) {
            QWidget* main = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
            _winWaitting = new CNSWaitingWindow(QString(), main != nullptr ? main : _view->window());
            _winWaitting->setHidenCancelButton(true);
        }
        _winWaitting->showMe();
        CommonFunction::releaseTimer(_timerTracker);
        _timerTracker = new QTimer(this);
        _timerTracker->setSingleShot(true);
        connect(_timerTracker, &QTimer::timeout, this, &AccountController::actionTimeout);
        // The scale stretches or shortens the wait: at 0.5, every second of kAnswerSeconds counts
        // as 500 ms.
        _timerTracker->start(int(kAnswerSeconds * 1000.0 * m_timerScale));
        return;
    }
    // The timer has to go with the block, or it would report a time-out after the answer had come.
    CommonFunction::releaseTimer(_timerTracker);
    if (_winWaitting != nullptr)
        _winWaitting->closeMe();
}

void AccountController::showMessage(const QString& text)
{
    if (g_APPShell != nullptr)
        g_APPShell->messageOK(text, g_APPShell->getMainWindow());
}

// --- answers -------------------------------------------------------------------------

void AccountController::handleUSSDSendCmd(const platform::Notification& note)
{
    // The answer carries the request it belongs to. One to a cancel is dropped here, since
    // otherwise its failure would unblock the page and show an error for a command still under
    // way.
    const QVariant sent = WorkNotification::GetUserInfo(note.userInfo);
    if (sent.canConvert<BLUssdSendCmdInfo>() && sent.value<BLUssdSendCmdInfo>().nOpCode == 1)
        return;
    // Success only means the command was accepted; the page stays blocked until the network's
    // report or the time-out.
    if (WorkNotification::GetErrorCode(note.userInfo) == 0)
        return;
    setUIBlock(false);
    showMessage(qtTrId("IDS_NO_USSD_SERVICE"));
    clearInputs();
    _txtReply->clear();
    callBackTextInputChangeForAllVersion();
}

// Ends the wait whatever the report holds, then sorts it: type 5 closes the dialogue, an empty
// text is dropped, type 1 is a question that opens the reply window, and the rest is shown as a
// message.
void AccountController::handleUSSDReceiveUSSD(const platform::Notification& note)
{
    setUIBlock(false);
    clearInputs();
    _txtReply->clear();
    callBackTextInputChangeForAllVersion();
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (!value.canConvert<BLUssdReceive>())
        return;
    const auto report = value.value<BLUssdReceive>();
    // The network's time-out ends the dialogue, whether or not it says why.
    if (report.nReportType == 5) {
        closeReplyWindow();
        return;
    }
    if (report.strContent.isEmpty())
        return;
    if (report.nReportType == 1) {
        QString line = report.strContent;
        // The pair goes first, so that "A\r\nB" becomes "A B" with one space; replacing the single
        // characters first would leave two.
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        addHistoryLine(line);
        // The old text is cleared at the first question of a dialogue; the later ones are added
        // below it.
        if (!m_dialogueShown) {
            _txtCommonShow->setString(QString());
            m_dialogueShown = true;
        }
        // Each question of the dialogue on a line of its own.
        _txtCommonShow->moveCursor(QTextCursor::End);
        if (!_txtCommonShow->toPlainText().isEmpty())
            _txtCommonShow->insertPlainText(QStringLiteral("\n"));
        _txtCommonShow->insertPlainText(report.strContent);
        openReplyWindow();
        return;
    }
    addHistoryLine(report.strContent);
    showMessage(report.strContent);
}

// Unblocks first, which also drops the timer, then leaves the page as a failed send does, with the
// time-out noted under the request in the history.
void AccountController::actionTimeout()
{
    setUIBlock(false);
    showMessage(qtTrId("IDS_TIME_OUT"));
    clearInputs();
    _txtReply->clear();
    callBackTextInputChangeForAllVersion();
    addHistoryLine(qtTrId("IDS_TIME_OUT"));
}

void AccountController::handleGetEquipmentInfo(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return;
    // Set before the menu is reloaded: loadUIByData disables the buttons, and checkSendBtnState
    // enables them again only with this flag on.
    _blDeviceOK = true;
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (!value.canConvert<BLEquipmentInfo>())
        return;
    _strIMSI = value.value<BLEquipmentInfo>().strImsi;
    // Without an IMSI or a file for it, the menu already on show is kept.
    if (_strIMSI.isEmpty())
        return;
    const QString path = getUSSDDataFileNameByIMSI(_strIMSI);
    if (path.isEmpty())
        return;
    _strUSSDFilePath = path;
    loadUIByData();
}

void AccountController::handleModuleTabChanged(const platform::Notification& /*note*/)
{
    const QString now = g_APPShell != nullptr ? g_APPShell->getCurrentModule() : QString();
    // _lastModuleID still names the tab shown before this change, so the test is true when the
    // Account tab is being left, and an open dialogue is then cancelled. It must therefore be
    // updated after the test.
    if (_lastModuleID == moduleIdentifier())
        sendUSSDCancelCmd();
    _lastModuleID = now;
}

// --- the reply window ------------------------------------------------------------

bool AccountController::isReplyWindowOpen() const
{
    return _winCommonShow != nullptr && _winCommonShow->isVisible();
}

void AccountController::openReplyWindow()
{
    // When a further question arrives with the window open, its text has already been added and
    // nothing more is needed.
    if (isReplyWindowOpen())
        return;
    QWidget* parent = g_APPShell != nullptr ? g_APPShell->getModalWindow() : nullptr;
    CNSBeginSheet(_winCommonShow, parent != nullptr ? parent : _view->window());
    _txtReply->setFocus();
}

void AccountController::closeReplyWindow()
{
    if (!isReplyWindowOpen())
        return;
    CNSEndSheet(_winCommonShow);
    // The sheet it hung on may be a passing message that is deleted when
    // dismissed; the page keeps its reply window.
    _winCommonShow->setParent(nullptr);
}

void AccountController::actionReplySend()
{
    closeReplyWindow();
    // Still there after closing, because closeReplyWindow does not touch the field. An empty reply
    // closes the window and sends nothing.
    const QString reply = _txtReply->text();
    if (reply.isEmpty())
        return;
    WriteHistory(_btnReplySend->text(), reply);
    // m_dialogueShown is left as it is, so the network's next question joins the text of this
    // dialogue. The log gets one star per character.
    sendCommand(reply, QString(reply.size(), QLatin1Char('*')));
}

void AccountController::actionReplyClose()
{
    closeReplyWindow();
    // The user has ended the dialogue: the network is told, and the next question starts with an
    // empty window.
    m_dialogueShown = false;
    sendUSSDCancelCmd();
}

// --- history --------------------------------------------------------------------------

void AccountController::WriteHistory(const QString& title, const QString& code)
{
    // Makes room by dropping the oldest entry, so the list does not grow beyond
    // kMaxHistoryEntries.
    if (m_historyEntries.size() >= kMaxHistoryEntries)
        m_historyEntries.removeFirst();
    // The three texts go into one arg call, which fills the places in a single pass; chained calls
    // would also replace a "%2" that happened to be part of a title or code.
    m_historyEntries.append(QStringLiteral("%1 %2(%3)\r\n")
                                .arg(ConvertUtilty::DateStringWithoutZone(QDateTime::currentDateTime()), title, code));
    _nHistoryCount = int(m_historyEntries.size());
    refreshHistory();
}

void AccountController::addHistoryLine(const QString& text)
{
    // Lines belong to a request; before the first one there is no history.
    if (m_historyEntries.isEmpty())
        return;
    // Answers are added to the newest entry, so a request and what came back stay together between
    // two separators.
    m_historyEntries.last() +=
        QStringLiteral("%1 %2\r\n").arg(ConvertUtilty::DateStringWithoutZone(QDateTime::currentDateTime()), text);
    refreshHistory();
}

void AccountController::refreshHistory()
{
    _strHistory = m_historyEntries.join(QString::fromLatin1(kSeparator));
    QString shown = _strHistory;
    // _strHistory keeps the "\r\n" line ends; the copy for the text view uses plain "\n". Moving
    // the cursor to the end brings the newest entry into view.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    _txtHistory->setString(shown);
    _txtHistory->moveCursor(QTextCursor::End);
}

// --- life cycle ------------------------------------------------------------------------

int AccountController::initModule()
{
    // A repeated call does nothing, so the handlers are not registered twice. After reset the
    // pointer is null and the page can be started again.
    if (_workNotification != nullptr)
        return 0;
    DeviceWorkRequestInterface* worker = g_APPShell != nullptr ? g_APPShell->getWorkRequester() : nullptr;
    _workNotification = new WorkNotification(this, worker);
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_USSD_SENDCMD),
                                             [this](const platform::Notification& n) { handleUSSDSendCmd(n); });
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_RPT_RECEIVE_USSD),
                                             [this](const platform::Notification& n) { handleUSSDReceiveUSSD(n); });
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO),
                                             [this](const platform::Notification& n) { handleGetEquipmentInfo(n); });
    // Before the device has answered, checkSendBtnState does not touch the buttons, so they are
    // enabled here without regard to gaps.
    for (CNSFourImageButton* button : _btnCommand)
        button->setEnabled(true);
    // The tab shown now, so that leaving the Account tab is seen the first time too.
    if (g_APPShell != nullptr)
        _lastModuleID = g_APPShell->getCurrentModule();
    return 0;
}

void AccountController::reset()
{
    // Noted first, because setUIBlock(false) below closes the waiting window and the question
    // could no longer be answered.
    const bool wasWaiting = _winWaitting != nullptr && _winWaitting->window() != nullptr &&
                            _winWaitting->window()->isVisible();
    // Goes before the menu is reloaded: with no sender left, sendUSSDCancelCmd returns early and
    // nothing is sent to a device that is gone.
    if (_workNotification != nullptr) {
        for (const char* name : {MESSAGE_USSD_SENDCMD, MESSAGE_RPT_RECEIVE_USSD, MESSAGE_SYSTEM_GET_EQUIPMENT_INFO})
            _workNotification->unregeditNotifySelector(QString::fromLatin1(name));
        delete _workNotification;
        _workNotification = nullptr;
    }
    m_historyEntries.clear();
    _strHistory.clear();
    _nHistoryCount = 0;
    refreshHistory();
    _lastModuleID.clear();
    _strIMSI.clear();
    _blDeviceOK = false;
    // The dialogue went with the device.
    closeReplyWindow();
    m_dialogueShown = false;
    // The IMSI left with the device, so the menu goes back to the default file.
    _strUSSDFilePath = getUSSDDataFileNameByIMSI(QString());
    loadUIByData();
    _bCheckUserInput1 = false;
    _bCheckUserInput2 = false;
    setUIBlock(false);
    // The user hears of the removal here only if a request was cut off by it.
    if (wasWaiting) {
        auto* alert = new QMessageBox(QMessageBox::Warning, g_APPShell != nullptr ? g_APPShell->getAppName() : QString(),
                                      qtTrId("IDS_DEVICE_REMOVED"));
        alert->setObjectName(QStringLiteral("AccountDeviceRemoved"));
        alert->setTextFormat(Qt::PlainText);
        alert->addButton(qtTrId("IDS_OK"), QMessageBox::AcceptRole);
        alert->setWindowModality(Qt::ApplicationModal);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        // open returns at once, so reset finishes while the alert is still showing;
        // WA_DeleteOnClose then frees it when it is closed.
        alert->open();
    }
}
