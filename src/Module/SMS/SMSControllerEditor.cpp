// The editor, the sending road, drafts and the SMS settings page.
#include "SMSController.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSMatrix.h"
#include "CNSProgressBar.h"
#include "CNSSheet.h"
#include "CNSTableView.h"
#include "CNSTextField.h"
#include "CNSTextView.h"
#include "CommonFunction.h"
#include "ConvertUtilty.h"
#include "SMSStorage.h"
#include "SMSTextCounter.h"
#include "SettingItemAgent.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {
// recipientsChanged cuts the field back to its first 100 pieces, so a pasted list of 103 names
// loses the last three.
constexpr int kMaxRecipients = 100;

// Turns the row of the validity popup into the period sent to the modem: 0 gives bWeek 255, 1
// gives bHour 6, 2 gives bDay 1, and anything else gives bWeek 1. handleNotifySmsSetValidPeriod
// runs this backwards by comparing results, so no two codes may give the same period.
BLSmsValidPeriod periodOfCode(int code)
{
    BLSmsValidPeriod period;
    switch (code) {
    case 0: period.bWeek = 255; break;
    case 1: period.bHour = 6; break;
    case 2: period.bDay = 1; break;
    default: period.bWeek = 1; break;
    }
    return period;
}

int answerErrorOf(const platform::Notification& note) { return WorkNotification::GetErrorCode(note.userInfo); }

// Null while there is no shell; callers test the result and then simply read or store nothing.
AppConfig* config() { return g_APPShell != nullptr ? g_APPShell->getAppConfig() : nullptr; }

// Drops one blank piece at the end, so "A;B;" counts as two recipients and an empty field as none.
// Blank pieces in the middle stay: "A;;B" counts as three here, although readRecipients skips the
// blank one.
QStringList pieces(const QString& field)
{
    QStringList out = field.split(QLatin1Char(';'));
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}
} // namespace

// --- layout ---------------------------------------------------------------------------------

void SMSController::buildEditor()
{
    // Has no parent widget and is a window of its own; openEditor attaches it to the main window
    // as a sheet.
    _winEditor = new QWidget(nullptr, Qt::Dialog);
    _winEditor->setObjectName(QStringLiteral("SMSEditorSheet"));
    _winEditor->resize(440, 300);
    auto* layout = new QVBoxLayout(_winEditor);
    auto* heading = new QLabel(qtTrId("IDS_EDIT_SMS"), _winEditor);
    heading->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
    layout->addWidget(heading);

    auto* recipients = new QHBoxLayout;
    _txtRecipients = new CNSTextField(_winEditor);
    _txtRecipients->setObjectName(QStringLiteral("SMSRecipients"));
    // The callback is named by a string, so the compiler will not notice if recipientsChanged is
    // renamed.
    _txtRecipients->setTextChangeCallback("recipientsChanged", this);
    // Qt emits textEdited for the user's typing but not for setText, so code that fills the field
    // has to call recipientsChanged itself, as openEditor and handlePhonebookSelected do.
    connect(_txtRecipients, &QLineEdit::textEdited, _txtRecipients, [this] { _txtRecipients->textDidChange(); });
    recipients->addWidget(new QLabel(qtTrId("IDS_RECEIVER") + QLatin1Char(':'), _winEditor));
    recipients->addWidget(_txtRecipients, 1);
    _btnPick = makeButton(_winEditor, QStringLiteral("+"));
    _btnPick->setAutosizeButton(false);
    _btnPick->setFixedSize(32, 26);
    _btnPick->setToolTip(qtTrId("IDS_CONTACTS"));
    connect(_btnPick, &QAbstractButton::clicked, this, &SMSController::actionPickContacts);
    recipients->addWidget(_btnPick);
    layout->addLayout(recipients);

    _textViewSmsEditor = new CNSTextView(_winEditor);
    _textViewSmsEditor->setObjectName(QStringLiteral("SMSEditorText"));
    _textViewSmsEditor->awakeFromNib();
    // The counter cuts; the view itself takes what is typed or pasted.
    _textViewSmsEditor->setTextLimitMax(1 << 20);
    _textViewSmsEditor->setTextChangeCallback("textChanged", this);
    layout->addWidget(_textViewSmsEditor, 1);

    auto* bottom = new QHBoxLayout;
    _lblSMSCharCount = new QLabel(QStringLiteral("0/1530"), _winEditor);
    _lblPacketCount = new QLabel(QStringLiteral("1"), _winEditor);
    // Room for the longest expected figures is reserved, so the part count beside it does not
    // shift while the digits grow.
    _lblSMSCharCount->setMinimumWidth(_lblSMSCharCount->fontMetrics().horizontalAdvance(QStringLiteral("0000/0000")));
    _lblPacketCount->setMinimumWidth(_lblPacketCount->fontMetrics().horizontalAdvance(QStringLiteral("00")));
    bottom->addWidget(_lblSMSCharCount);
    bottom->addWidget(_lblPacketCount);
    bottom->addStretch();
    _btnSend = makeButton(_winEditor, qtTrId("IDS_SEND"));
    _btnSave = makeButton(_winEditor, qtTrId("IDS_SAVE"));
    _btnEditorCancel = makeButton(_winEditor, qtTrId("IDS_CANCEL"));
    connect(_btnSend, &QAbstractButton::clicked, this, &SMSController::actionSend);
    connect(_btnSave, &QAbstractButton::clicked, this, &SMSController::actionSave);
    connect(_btnEditorCancel, &QAbstractButton::clicked, this, &SMSController::actionEditorCancel);
    CNSSetSheetButtons(_winEditor, _btnSend, _btnEditorCancel);
    bottom->addWidget(_btnSend);
    bottom->addWidget(_btnSave);
    bottom->addWidget(_btnEditorCancel);
    layout->addLayout(bottom);

    // Every first input of a keyboard field counts as a change of the text.
    platform::NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("TEXT_INPUTTING"),
                                                              [this](const platform::Notification&) {
                                                                  if (isEditorOpen())
                                                                      textChanged();
                                                              });
}

void SMSController::buildSettings()
{
    _viewSettings = new QWidget;
    _viewSettings->setObjectName(QStringLiteral("SMSSettingsPage"));
    auto* layout = new QVBoxLayout(_viewSettings);

    auto* centre = new QGroupBox(qtTrId("IDS_SERVICE_CENTER"), _viewSettings);
    auto* centreLayout = new QHBoxLayout(centre);
    _txtServiceCenter = new CNSTextField(centre);
    _txtServiceCenter->setTextFormatType(TEXT_FORMAT_TEL_NUMBER);
    _txtServiceCenter->setTextLimitMax(40);
    _txtServiceCenter->setTextChangeCallback("settingsControlChanged", this);
    connect(_txtServiceCenter, &QLineEdit::textEdited, _txtServiceCenter, [this] { _txtServiceCenter->textDidChange(); });
    centreLayout->addWidget(_txtServiceCenter);
    layout->addWidget(centre);

    auto* validity = new QGroupBox(qtTrId("IDS_VALIDITY_PERIOD"), _viewSettings);
    auto* validityLayout = new QHBoxLayout(validity);
    _popupValidity = new QComboBox(validity);
    // The order of the rows is the stored code, 0 to 3, and must match periodOfCode.
    for (const char* key : {"IDS_DEFAULT", "IDS_6_HOURS", "IDS_ONE_DAY", "IDS_ONE_WEEK"})
        _popupValidity->addItem(qtTrId(key));
    // activated reports the user's choice and not setCurrentIndex, so loading or restoring the
    // popup does not come back through here.
    connect(_popupValidity, &QComboBox::activated, this, [this] { settingsControlChanged(); });
    validityLayout->addWidget(_popupValidity);
    if (g_APPShell != nullptr && g_APPShell->isR2LLanguage())
        validityLayout->setAlignment(_popupValidity, Qt::AlignLeft);
    layout->addWidget(validity);

    // Builds one on/off group and hands the matrix back through the reference, so one lambda fills
    // both members. Row 0 means on and row 1 off; loading, comparing and applying the settings all
    // rely on that order.
    auto radios = [this](const char* title, CNSMatrix*& matrix) {
        auto* frame = new QGroupBox(qtTrId(title), _viewSettings);
        auto* frameLayout = new QHBoxLayout(frame);
        matrix = new CNSMatrix(frame);
        matrix->addRow(qtTrId("IDS_TURN_ON"));
        matrix->addRow(qtTrId("IDS_TURN_OFF"));
        matrix->setRadioImage(CommonFunction::imageNamed(QStringLiteral("Radio_BTN.PNG")));
        connect(matrix, &CNSMatrix::selectionChanged, this, [this] { settingsControlChanged(); });
        frameLayout->addWidget(matrix);
        frameLayout->addStretch();
        return frame;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(radios("IDS_DELIVERY_REPORT", _matrixReport));
    row->addWidget(radios("IDS_MESSAGE_ALERT", _matrixAlert));
    layout->addLayout(row);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    _btnApply = makeButton(_viewSettings, qtTrId("IDS_APPLY"));
    _btnSettingsCancel = makeButton(_viewSettings, qtTrId("IDS_CANCEL"));
    connect(_btnApply, &QAbstractButton::clicked, this, &SMSController::actionApply);
    connect(_btnSettingsCancel, &QAbstractButton::clicked, this, &SMSController::actionSettingsCancel);
    buttons->addWidget(_btnApply);
    buttons->addWidget(_btnSettingsCancel);
    layout->addLayout(buttons);
    // The page stays off until handleNotifySmsGetSc has brought the service centre, since before
    // that there is nothing to compare the field with.
    setSettingsEnabled(false);
}

// --- editor ------------------------------------------------------------------------------------

bool SMSController::isEditorOpen() const
{
    return _winEditor != nullptr && _winEditor->isVisible();
}

// Builds the text of the recipients field and, on the way, notes in _filledRecipients which number
// stands behind each shown name. Two numbers that both show as Anna give "Anna;Anna" and the entry
// Anna = [first, second], which readRecipients later hands out in that order. The key is trimmed
// because the lookup there is trimmed too. Callers that start a new message clear the map first;
// the contact picker adds to it.
QString SMSController::recipientsTextOf(const QStringList& numbers, bool allItems)
{
    QStringList names;
    for (const QString& number : numbers) {
        const QString name = nameOfNumber(number, allItems);
        const QString shown = name.isEmpty() ? number : name;
        // The name may be shared or only match the tail: remember whose it is.
        if (!shown.trimmed().isEmpty())
            _filledRecipients[shown.trimmed()].append(number);
        names.append(shown);
    }
    return names.join(QLatin1Char(';'));
}

// Shared last step of opening. Callers set _nLastShowEditState and _filledRecipients beforehand.
// Both change methods are called by hand, so that the counters and the Send and Save buttons fit
// the new contents before the sheet appears.
void SMSController::openEditor(const QString& recipients, const QString& text)
{
    _txtRecipients->setText(recipients);
    _textViewSmsEditor->setString(text);
    textChanged();
    recipientsChanged();
    CNSBeginSheet(_winEditor, mainWindow());
    _textViewSmsEditor->setFocus();
}

// State 0 means the text belongs to no draft, so Send and Save create a new message. State 1 means
// they change the draft in _currentEditMessage.
void SMSController::openEditorNew()
{
    _nLastShowEditState = 0;
    _filledRecipients.clear();
    _lblPacketCount->setText(QStringLiteral("1"));
    openEditor(QString(), QString());
}

// Works with exactly one selected message, whose numbers all become recipients; the text starts
// empty.
void SMSController::openEditorReply()
{
    if (_arraySelectItem.size() != 1)
        return;
    _nLastShowEditState = 0;
    _filledRecipients.clear();
    openEditor(recipientsTextOf(_arraySelectItem.first()->getNumbers(), false), QString());
}

// Takes over the text alone. The recipients field is empty, so Send stays off until someone is
// entered.
void SMSController::openEditorForward()
{
    if (_arraySelectItem.size() != 1)
        return;
    _nLastShowEditState = 0;
    _filledRecipients.clear();
    openEditor(QString(), _arraySelectItem.first()->getContent());
}

// The draft is held by pointer, not copied: a later Save or Send changes this same object in the
// drafts list. Cancel just lets go of it, which leaves the draft as it was.
void SMSController::openEditorDraft(const MessageItemPtr& draft)
{
    _nLastShowEditState = 1;
    _currentEditMessage = draft;
    _filledRecipients.clear();
    QStringList numbers = draft->getNumbers();
    // An empty number would show as a blank piece between two semicolons and count towards the
    // recipients.
    numbers.removeAll(QString());
    openEditor(recipientsTextOf(numbers, false), draft->getContent());
}

void SMSController::actionNew() { openEditorNew(); }
void SMSController::actionReply() { openEditorReply(); }
void SMSController::actionForward() { openEditorForward(); }

void SMSController::tableDoubleClicked()
{
    if (_nCurrentBoxSelected != kDrafts)
        return;
    const QModelIndex index = _tableView->currentIndex();
    // The table's current row is checked against the list, which may have become shorter than the
    // row suggests.
    if (!index.isValid() || index.row() >= currentList().size())
        return;
    openEditorDraft(currentList().at(index.row()));
}

// Forgets the draft, the remembered numbers and both fields. Whoever still needs any of these must
// read them before calling, as actionSend and saveDraft do.
void SMSController::closeEditor()
{
    _nLastShowEditState = 0;
    _currentEditMessage.reset();
    _filledRecipients.clear();
    _txtRecipients->clear();
    _textViewSmsEditor->setString(QString());
    if (_winEditor->isVisible())
        CNSEndSheet(_winEditor);
}

void SMSController::actionEditorCancel() { closeEditor(); }

// Recounts the text after each change and refreshes the figures. Save is enabled as soon as either
// the text or the recipients field has something in it, the same rule recipientsChanged applies
// from its side.
void SMSController::textChanged()
{
    const QString text = _textViewSmsEditor->string();
    _btnSave->setEnabled(!text.isEmpty() || !_txtRecipients->text().isEmpty());
    const SMSTextCount count = CountSMSText(text);
    // A text that is too long comes back shortened and replaces what is in the view; the cursor
    // goes to the end so that typing carries on there.
    if (count.cut) {
        _textViewSmsEditor->setString(count.text);
        _textViewSmsEditor->moveCursor(QTextCursor::End);
    }
    _nPacketCount = count.parts;
    _lblSMSCharCount->setText(QStringLiteral("%1/%2").arg(count.used).arg(count.capacity));
    _lblPacketCount->setText(QString::number(_nPacketCount));
}

// Keeps buttons, recipient count and the limit in step with the field. Send asks for recipients
// alone, so a message without text can be sent.
void SMSController::recipientsChanged()
{
    const QString field = _txtRecipients->text();
    _btnSend->setEnabled(!field.isEmpty());
    _btnSave->setEnabled(!field.isEmpty() || !_textViewSmsEditor->string().isEmpty());
    QStringList list = pieces(field);
    if (list.size() > kMaxRecipients) {
        list = list.mid(0, kMaxRecipients);
        QString cut;
        // Each kept piece gets its own semicolon, so the cut field ends with one. Whatever is
        // typed next starts piece 101 and is cut off again, rather than growing onto the name of
        // recipient 100.
        for (const QString& piece : list)
            cut += piece + QLatin1Char(';');
        _txtRecipients->setText(cut);
    }
    _nRecipientsCount = int(qMin<qsizetype>(list.size(), kMaxRecipients));
}

// Turns the field into telephone numbers, trying three sources for each piece: the numbers
// remembered when the name was filled in, the phone book, and the piece itself. It is all or
// nothing: the first piece that fits none of them gives false, and numbers then holds just the
// ones before it. An empty field gives true with no numbers, so actionSend checks for that as
// well.
bool SMSController::readRecipients(QStringList& numbers) const
{
    numbers.clear();
    // Each occurrence of a name takes the next number written under it.
    QMap<QString, QStringList> filled = _filledRecipients;
    // Blank pieces are passed over, so "A;;B;" yields two recipients and not an error.
    for (const QString& raw : _txtRecipients->text().split(QLatin1Char(';'))) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty())
            continue;
        const auto behind = filled.find(piece);
        // Asked before the phone book because a shared name would not tell which number was meant.
        // The last number under a name is left in place: with [n1, n2] behind Anna,
        // "Anna;Anna;Anna" gives n1, n2 and n2 again. The taking happens on the local copy, so the
        // field can be read again with the same result.
        if (behind != filled.end() && !behind->isEmpty()) {
            const QString number = behind->size() > 1 ? behind->takeFirst() : behind->first();
            if (ConvertUtilty::isTelNumerString(number)) {
                numbers.append(number);
                continue;
            }
        }
        const QString number = numberOfName(piece);
        // A result equal to the piece counts as no match; the piece then has to pass as a number
        // by itself below.
        if (number != piece && ConvertUtilty::isTelNumerString(number)) {
            numbers.append(number);
            continue;
        }
        if (ConvertUtilty::isTelNumerString(piece)) {
            numbers.append(piece);
            continue;
        }
        return false;
    }
    return true;
}

void SMSController::actionPickContacts() { showContactPicker(); }

// Appends the chosen contacts to what is already in the field. _filledRecipients is not cleared
// here, because the names entered earlier still need their numbers.
void SMSController::handlePhonebookSelected(const platform::Notification& note)
{
    QStringList numbers;
    for (const QVariant& record : note.userInfo.value(QStringLiteral("KEY_VALUE_OBJECT")).toList())
        numbers.append(record.toMap().value(QStringLiteral("PB_NUMBER")).toString());
    if (numbers.isEmpty())
        return;
    QString field = _txtRecipients->text();
    const QString added = recipientsTextOf(numbers, true);
    // Without this separator "Bob" and an added "Anna" would run together as one unknown name.
    if (!field.isEmpty() && !field.endsWith(QLatin1Char(';')))
        field += QLatin1Char(';');
    _txtRecipients->setText(field + added);
    // setText does not emit textEdited, so the limit of 100 and the buttons are brought up to date
    // here.
    recipientsChanged();
}

// Opens a new message to the numbers in the notification. Unlike the contact picker it starts
// over: the remembered names are dropped and the field is replaced. With no numbers the editor
// opens empty.
void SMSController::handleSmsSendNotification(const platform::Notification& note)
{
    QStringList numbers;
    for (const QVariant& record : note.userInfo.value(QStringLiteral("KEY_VALUE_OBJECT")).toList())
        numbers.append(record.toMap().value(QStringLiteral("PB_NUMBER")).toString());
    _nLastShowEditState = 0;
    _filledRecipients.clear();
    openEditor(recipientsTextOf(numbers, false), QString());
}

// --- sending ---------------------------------------------------------------------------------

void SMSController::actionSend()
{
    // Nothing is changed until every recipient has been resolved; with an invalid one the editor
    // stays open with its contents.
    QStringList numbers;
    if (!readRecipients(numbers) || numbers.isEmpty()) {
        if (g_APPShell != nullptr)
            g_APPShell->messageOK(qtTrId("IDS_INVALID_CONTACTS"), _winEditor);
        return;
    }
    // Text, numbers and draft are all taken out before closeEditor, which clears them.
    const QString text = _textViewSmsEditor->string();
    MessageItemPtr message;
    if (_nLastShowEditState == 1 && _currentEditMessage != nullptr) {
        message = _currentEditMessage;
        // A draft that is sent moves instead of being copied. It leaves the shown list and the
        // storage's own list, takes the edited contents and the outbox type, and
        // sendSMSByMessageItem then inserts it into the outbox.
        _boxes[kDrafts].removeOne(message);
        if (_smsStorage != nullptr)
            _smsStorage->getDarftList().removeOne(message);
        message->setNumbers(numbers);
        message->setContent(text);
        message->setSegment(CommonFunction::GetSegmentCountOfMessage(text));
        message->setBoxType(QString::fromLatin1(MessageItem::kOutbox));
    } else {
        message = MessageItem::createMessageItemByNumbers(numbers, text);
    }
    closeEditor();
    _progressBar->setTitle(qtTrId("IDS_SENDING"));
    // The bar counts recipients, not messages: handleNotifySmsSend adds one unit for each answer.
    _progressBar->setMaxValue(int(numbers.size()));
    _progressBar->setDisableCancel(true);
    _progressBar->setModalWindow(mainWindow());
    _progressBar->show();
    _progressBar->setCurrentValue(0);
    // Must be set before the first number goes out, because handleNotifySmsSend drops answers that
    // arrive while it is false.
    _blSending = true;
    sendSMSByMessageItem(message);
}

void SMSController::actionResend()
{
    if (_nCurrentBoxSelected != kOutbox || _arraySelectItem.isEmpty())
        return;
    // Stored messages are checked like a typed field: only telephone numbers go out.
    for (const MessageItemPtr& item : _arraySelectItem) {
        // All selected messages are checked before one is queued, so a single bad number, or a
        // message without numbers, stops the whole run before anything is sent.
        const QStringList numbers = item->getNumbers();
        if (numbers.isEmpty() ||
            !std::all_of(numbers.begin(), numbers.end(), [](const QString& n) { return ConvertUtilty::isTelNumerString(n); })) {
            messageOnMainWindow(qtTrId("IDS_INVALID_CONTACTS"));
            return;
        }
    }
    // Two messages with two and three numbers give a bar of five units.
    int total = 0;
    for (const MessageItemPtr& item : _arraySelectItem) {
        _arraySendItem.append(item);
        total += int(item->getNumbers().size());
    }
    if (isEditorOpen())
        closeEditor();
    _progressBar->setTitle(qtTrId("IDS_SENDING"));
    _progressBar->setMaxValue(total);
    _progressBar->setDisableCancel(true);
    _progressBar->setModalWindow(mainWindow());
    _progressBar->show();
    _progressBar->setCurrentValue(0);
    _blSending = true;
    // The last message queued goes first; the others wait in _arraySendItem until
    // handleNotifySmsSend takes them, also from the end.
    sendSMSByMessageItem(_arraySendItem.takeLast());
}

// Puts the message into the outbox before its first number goes out, so whatever is not accepted
// is still there to resend. From here the run is driven by answers: sendNextNumber sends one
// number, and handleNotifySmsSend decides what follows.
void SMSController::sendSMSByMessageItem(const MessageItemPtr& message)
{
    if (!_boxes[kOutbox].contains(message)) {
        _boxes[kOutbox].insert(0, message);
        if (_smsStorage != nullptr && message->getStore() == QLatin1String(MessageItem::kStoreLocal)) {
            // A message that the storage already lists is not handed over a second time; its
            // changed data is just written.
            if (!_smsStorage->getOutBoxList().contains(message))
                _smsStorage->saveMessageItem(message);
            else
                _smsStorage->saveMessageData();
        }
    } else {
        saveStore();
    }
    _currentSendMessageItem = message;
    // The run walks through this list while the message's own list shrinks with each success.
    // Indexing the shrinking list would skip numbers.
    _arraySendMessageNumbers = message->getNumbers();
    _nCurrentSendNumberIndex = 0;
    if (_nCurrentBoxSelected == kOutbox)
        reloadTable();
    sendNextNumber();
}

// Sends one number at a time. The index moves on before the answer comes, so the number being
// answered is the one at index - 1.
void SMSController::sendNextNumber()
{
    const QString number = _arraySendMessageNumbers.value(_nCurrentSendNumberIndex);
    ++_nCurrentSendNumberIndex;
    send(MESSAGE_SMS_SEND, QVariant::fromValue(BLSmsSendItem{number, _currentSendMessageItem->getContent()}));
}

// Books the answer for one number and picks the next step: next number, next message, or the end
// of the run. For A, B and C with B refused, A creates the sent item, C joins it, and the outbox
// message is left with B, which is then reported as failed.
void SMSController::handleNotifySmsSend(const platform::Notification& note)
{
    // Answers to sends requested elsewhere must not move this run on.
    if (WorkNotification::GetRequester(note.userInfo) != QLatin1String(metaObject()->className()))
        return;
    if (!_blSending || _currentSendMessageItem == nullptr)
        return;
    _progressBar->AddOneUnitValue();
    const QString number = _arraySendMessageNumbers.value(_nCurrentSendNumberIndex - 1);
    MessageItemPtr message = _currentSendMessageItem;
    if (answerErrorOf(note) == 0) {
        QStringList left = message->getNumbers();
        // Removes one occurrence only, so a number entered twice stays listed until its second
        // sending is answered.
        left.removeOne(number);
        message->getMessageDictionary()->insert(QLatin1String(MessageItem::kNumbers), left);
        // The first accepted number creates the entry in the sent items and the later ones are
        // added to it, so a message to several people appears there once.
        if (_sendSuccessMessageItem == nullptr) {
            _sendSuccessMessageItem = MessageItem::createMessageItemByNumbers(QStringList{number}, message->getContent());
            _sendSuccessMessageItem->setBoxType(QString::fromLatin1(MessageItem::kSendbox));
            _boxes[kSentItems].insert(0, _sendSuccessMessageItem);
            if (_smsStorage != nullptr)
                _smsStorage->saveMessageItem(_sendSuccessMessageItem);
        } else {
            QStringList sent = _sendSuccessMessageItem->getNumbers();
            sent.append(number);
            _sendSuccessMessageItem->setNumbers(sent);
            saveStore();
        }
        // With the last number accepted, nothing is left to resend and the message leaves the
        // outbox.
        if (left.isEmpty()) {
            _boxes[kOutbox].removeOne(message);
            if (_smsStorage != nullptr && message->getStore() == QLatin1String(MessageItem::kStoreLocal))
                _smsStorage->deletMessageItem(message);
        } else {
            saveStore();
        }
    }
    // Checked after the answer has been booked, so a number already accepted is recorded even when
    // the user cancels. Numbers not yet tried stay with the message in the outbox and are not
    // reported as failed.
    if (_progressBar->isCanceled()) {
        finishSendRun();
        return;
    }
    if (_nCurrentSendNumberIndex < _arraySendMessageNumbers.size()) {
        sendNextNumber();
        return;
    }
    // Accepted numbers have been struck off by now, so what the message still holds is what was
    // refused. The list gathers over all messages of the run and is shown once at the end.
    QStringList failed = message->getNumbers();
    failed.removeAll(QString());
    _arraySendFailedNumbers.append(failed);
    if (!_arraySendItem.isEmpty()) {
        _currentSendMessageItem.reset();
        // Without this reset the next message's numbers would be added to the sent item of the
        // previous one.
        _sendSuccessMessageItem.reset();
        _nCurrentSendNumberIndex = 0;
        sendSMSByMessageItem(_arraySendItem.takeLast());
        return;
    }
    finishSendRun();
}

// Common end for finished and cancelled runs. It clears the state of the run, names the failed
// recipients in one message and drops the queue; queued messages were never taken out of the
// outbox, so they remain there.
void SMSController::finishSendRun()
{
    _blSending = false;
    _sendSuccessMessageItem.reset();
    _currentSendMessageItem.reset();
    _arraySendMessageNumbers.clear();
    _nCurrentSendNumberIndex = 0;
    _progressBar->stop();
    if (!_arraySendFailedNumbers.isEmpty()) {
        QString text = qtTrId("IDS_SMS_SEND_KO");
        text.replace(QStringLiteral("%@"), displayNames(_arraySendFailedNumbers));
        messageOnMainWindow(text);
    }
    _arraySendFailedNumbers.clear();
    _arraySendItem.clear();
    saveStore();
    // Asked after the last save, so that a failure of that save can be reported too.
    if (_smsStorage != nullptr && _smsStorage->takeSaveFailureNotice())
        messageOnMainWindow(qtTrId("IDS_SMS_LOCAL_SAVE_FAILED"));
    reloadTable();
}

// --- drafts --------------------------------------------------------------------------------------

void SMSController::actionSave() { saveDraft(false); }

// Stores the editor's contents as a draft and closes the editor. Recipients may be missing, but
// those entered must all resolve; otherwise nothing is saved and the editor stays open. atSleep
// only leaves out the message about a failed save.
void SMSController::saveDraft(bool atSleep)
{
    QStringList numbers;
    if (!_txtRecipients->text().isEmpty()) {
        // Also at sleep: a draft never quietly loses a recipient.
        if (!readRecipients(numbers)) {
            if (g_APPShell != nullptr)
                g_APPShell->messageOK(qtTrId("IDS_INVALID_CONTACTS"), _winEditor);
            return;
        }
    }
    const QString text = _textViewSmsEditor->string();
    // An opened draft is changed in place and keeps its position with a new date; anything else
    // becomes a new draft at the top of both the shown list and the storage's list.
    if (_nLastShowEditState == 1 && _currentEditMessage != nullptr) {
        _currentEditMessage->setNumbers(numbers);
        _currentEditMessage->setContent(text);
        _currentEditMessage->setSegment(CommonFunction::GetSegmentCountOfMessage(text));
        _currentEditMessage->setDateTime(QDateTime::currentDateTime());
        saveStore();
    } else {
        MessageItemPtr draft = MessageItem::createMessageItemByNumbers(numbers, text);
        draft->setBoxType(QString::fromLatin1(MessageItem::kDraftbox));
        _boxes[kDrafts].insert(0, draft);
        if (_smsStorage != nullptr) {
            _smsStorage->getDarftList().insert(0, draft);
            _smsStorage->saveMessageData();
        }
    }
    if (_nCurrentBoxSelected == kDrafts)
        reloadTable();
    closeEditor();
    if (!atSleep && _smsStorage != nullptr && _smsStorage->takeSaveFailureNotice())
        messageOnMainWindow(qtTrId("IDS_SMS_LOCAL_SAVE_FAILED"));
}

void SMSController::handleWillSleep(const platform::Notification&)
{
    if (isEditorOpen())
        saveDraft(true);
}

// --- settings page ---------------------------------------------------------------------------

SettingItemAgent* SMSController::getSettingItemByID(const QString& identifier)
{
    // Matched against the translated title, which also serves as the item's identifier. Other
    // identifiers get null. The agent is created on the first request and reused afterwards, with
    // this controller as its Qt parent and so its owner.
    if (identifier != qtTrId("IDS_SMS_SETTINGS"))
        return nullptr;
    if (_settingItemAgent == nullptr) {
        _settingItemAgent = new SettingItemAgent(_viewSettings, qtTrId("IDS_SMS_SETTINGS"), qtTrId("IDS_SMS_SETTINGS"),
                                                 "settingViewSelected", this);
        _settingItemAgent->setParent(this);
    }
    return _settingItemAgent;
}

void SMSController::settingViewSelected() { restoreSettings(); }

bool SMSController::restoreUIState() { return restoreSettings(); }

void SMSController::loadSettings()
{
    if (AppConfig* c = config()) {
        _nPreSetVP = c->getSMSValidityPeriod();
        _blSoundEnabled = c->getSMSIncomingSoundEnable();
        _blDeliveryReportEnabled = c->getSMSDeliveryReportEnable();
    }
    // Two copies of the period are kept: _nPreSetVP is what the page last asked for, _nStoredVP
    // what was last accepted and is returned to after a refusal.
    _nStoredVP = _nPreSetVP;
    // A stored code outside 0 to 3 would select no row; 7, for instance, is shown as 3.
    _popupValidity->setCurrentIndex(qBound(0, _nPreSetVP, 3));
    _matrixAlert->selectCellAtRow(_blSoundEnabled ? 0 : 1);
    _matrixReport->selectCellAtRow(_blDeliveryReportEnabled ? 0 : 1);
}

// Switches all controls together, Apply included. After enabling, call updateApplyState, or Apply
// stays on with nothing changed. Disabling also empties the service centre field.
void SMSController::setSettingsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{_matrixAlert, _matrixReport, _txtServiceCenter,
                                                      _popupValidity, _btnApply, _btnSettingsCancel})
        w->setEnabled(enabled);
    if (!enabled) {
        _txtServiceCenter->clear();
        _btnApply->setEnabled(false);
    }
}

// Apply is on only if the page differs from the kept values and the service centre has been read.
// The period is clamped as in loadSettings, so an out-of-range stored code does not look like a
// change.
void SMSController::updateApplyState()
{
    const bool same = (_matrixAlert->selectedRow() == 0) == _blSoundEnabled &&
                      (_matrixReport->selectedRow() == 0) == _blDeliveryReportEnabled &&
                      _popupValidity->currentIndex() == qBound(0, _nPreSetVP, 3) &&
                      _txtServiceCenter->text() == _strSMSCenter;
    _btnApply->setEnabled(!same && _blInitComplete);
}

void SMSController::settingsControlChanged() { updateApplyState(); }

// Sends each changed setting as its own request and marks it pending. The handlers clear the
// marks, and settingAnswered gives one message when the last answer is in. The alert sound
// concerns no modem and is stored at once.
void SMSController::actionApply()
{
    const QString centre = _txtServiceCenter->text();
    const int code = _popupValidity->currentIndex();
    // The centre goes to the SIM: only a telephone number, checked before anything is sent.
    if (centre != _strSMSCenter && !ConvertUtilty::isTelNumerString(centre)) {
        messageOnMainWindow(qtTrId("IDS_SMS_CENTER_INVALID"));
        return;
    }
    _btnApply->setEnabled(false);
    // If an earlier Apply is still waiting for answers, its refusals must be kept for the message
    // to come; they are reset only when nothing is outstanding.
    const bool waiting = _blCentrePending || _blReportPending || _blValidityPending;
    if (!waiting)
        _blCentreRefused = _blSettingRefused = false;
    bool changed = false;
    if ((_matrixAlert->selectedRow() == 0) != _blSoundEnabled) {
        _blSoundEnabled = !_blSoundEnabled;
        if (AppConfig* c = config())
            c->setSMSIncomingSoundEnable(_blSoundEnabled);
        changed = true;
    }
    if (centre != _strSMSCenter) {
        // Remembered apart from _strSMSCenter, which takes this value over only when the modem
        // accepts it.
        _strSMSCenterSent = centre;
        _blCentrePending = true;
        send(MESSAGE_SMS_SET_SC, centre);
    }
    // The modem's answers decide what is kept: the flag and the code are stored once accepted.
    if ((_matrixReport->selectedRow() == 0) != _blDeliveryReportEnabled) {
        _blDeliveryReportEnabled = !_blDeliveryReportEnabled;
        _blReportPending = true;
        send(MESSAGE_SMS_SET_STATUS_REPORT, ConvertUtilty::BOOLToNSStringBOOL(_blDeliveryReportEnabled));
    }
    if (code != _nPreSetVP) {
        _nPreSetVP = code;
        _blValidityPending = true;
        send(MESSAGE_SMS_SET_VALID_PERIOD, QVariant::fromValue(periodOfCode(code)));
    }
    // With the sound as the only change no answer will arrive, so success is reported here. If
    // something is pending, settingAnswered does it.
    if (!waiting && !_blCentrePending && !_blReportPending && !_blValidityPending && changed)
        messageOnMainWindow(qtTrId("IDS_SETTING_OK"));
}

// Called by each handler after it has cleared its own pending mark. It collects refusals and stays
// silent until no mark is left: if the centre is accepted and the report refused while the period
// is open, the failure is shown once the period is answered. A refused setting outranks a refused
// centre.
void SMSController::settingAnswered(bool refused, bool centre)
{
    if (refused)
        (centre ? _blCentreRefused : _blSettingRefused) = true;
    updateApplyState();
    if (_blCentrePending || _blReportPending || _blValidityPending)
        return;
    if (_blSettingRefused)
        messageOnMainWindow(qtTrId("IDS_SETTING_FAILED"));
    else if (_blCentreRefused)
        messageOnMainWindow(qtTrId("Faild to set SMS Center"));
    else
        messageOnMainWindow(qtTrId("IDS_SETTING_OK"));
    _blCentreRefused = _blSettingRefused = false;
}

void SMSController::handleNotifySmsSetSc(const platform::Notification& note)
{
    if (!_blCentrePending)
        return;
    _blCentrePending = false;
    const bool refused = answerErrorOf(note) != 0;
    // Refused: the old number stays kept, so Apply stays on for another try.
    if (!refused)
        _strSMSCenter = _strSMSCenterSent;
    settingAnswered(refused, true);
}

void SMSController::handleNotifySmsGetSc(const platform::Notification& note)
{
    if (answerErrorOf(note) != 0) {
        // No centre, no page: the request is repeated later and the controls stay as they are.
        retryLater(MESSAGE_SMS_GET_SC);
        return;
    }
    _strSMSCenter = WorkNotification::GetValueObject(note.userInfo).toString();
    _txtServiceCenter->setText(_strSMSCenter);
    // Set before updateApplyState, which keeps Apply off while this is false. That call also has
    // to follow setSettingsEnabled, which has just turned Apply on.
    _blInitComplete = true;
    setSettingsEnabled(true);
    updateApplyState();
}

void SMSController::handleNotifySmsSetValidPeriod(const platform::Notification& note)
{
    const auto sent = WorkNotification::GetUserInfo(note.userInfo).value<BLSmsValidPeriod>();
    // The answer carries the period that was sent, not its code, so the code is found by
    // comparison. bHour 6 matches code 1; a period matching none of 0 to 2 counts as 3.
    int code = 3;
    for (int c = 0; c < 3; ++c) {
        if (periodOfCode(c) == sent)
            code = c;
    }
    // A refusal resets the page only if it still asks for the refused code; a newer choice made in
    // the meantime is left alone.
    const bool refused = answerErrorOf(note) != 0;
    if (!refused) {
        _nStoredVP = code;
        if (AppConfig* c = config())
            c->setSMSValidityPeriod(code);
    } else if (_nPreSetVP == code) {
        // Refused: the modem keeps the previous period, so the page shows it again.
        _nPreSetVP = _nStoredVP;
        _popupValidity->setCurrentIndex(qBound(0, _nPreSetVP, 3));
    }
    // The start chain sets the period too; only an Apply's answer is reported.
    if (!_blValidityPending) {
        updateApplyState();
        return;
    }
    _blValidityPending = false;
    settingAnswered(refused);
}

void SMSController::handleNotifySmsSetStatusReport(const platform::Notification& note)
{
    if (!_blReportPending)
        return;
    _blReportPending = false;
    // The value comes back as the text that actionApply sent, so the answer is judged by what was
    // asked and not by the present state of the radio buttons.
    const bool sent = WorkNotification::GetUserInfo(note.userInfo).toString() == QLatin1String("TRUE");
    const bool refused = answerErrorOf(note) != 0;
    if (!refused) {
        if (AppConfig* c = config())
            c->setSMSDeliveryReportEnable(sent);
    } else if (_blDeliveryReportEnabled == sent) {
        // Refused: the modem keeps the other setting, and so does the page.
        _blDeliveryReportEnabled = !sent;
        _matrixReport->selectCellAtRow(_blDeliveryReportEnabled ? 0 : 1);
    }
    settingAnswered(refused);
}

// Puts the kept values back on the page and returns true if a control had to change;
// actionSettingsCancel depends on that result.
bool SMSController::restoreSettings()
{
    bool restored = false;
    auto select = [&restored](CNSMatrix* matrix, int row) {
        if (matrix->selectedRow() != row) {
            matrix->selectCellAtRow(row);
            restored = true;
        }
    };
    select(_matrixAlert, _blSoundEnabled ? 0 : 1);
    if (_popupValidity->currentIndex() != qBound(0, _nPreSetVP, 3)) {
        _popupValidity->setCurrentIndex(qBound(0, _nPreSetVP, 3));
        restored = true;
    }
    // An empty centre means that none is known, so the field is left alone.
    if (!_strSMSCenter.isEmpty() && _txtServiceCenter->text() != _strSMSCenter) {
        _txtServiceCenter->setText(_strSMSCenter);
        restored = true;
    }
    select(_matrixReport, _blDeliveryReportEnabled ? 0 : 1);
    updateApplyState();
    return restored;
}

void SMSController::actionSettingsCancel()
{
    // The first Cancel undoes the changes. With nothing to undo, Cancel leaves for the network
    // settings.
    if (!restoreSettings() && g_APPShell != nullptr)
        g_APPShell->switch2Setting(qtTrId("IDS_NETWORK_SETTINGS"));
}
