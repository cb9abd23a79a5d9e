#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include "BLSmsListItem.h"
#include "MessageItem.h"
#include "ModuleProtocol.h"
#include "NotificationCenter.h"

class QAbstractButton;
class CNSFourImageButton;
class CNSMatrix;
class CNSProgressBar;
class CNSSwitchButtons;
class CNSTableView;
class CNSTextField;
class CNSTextView;
class ImageTabItemAgent;
class PhoneBookService;
class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QWidget;
class SMSStorage;
class SMSTableModel;
class SettingItemAgent;
class WorkNotification;

// The SMS page: five boxes (inbox, outbox, sent items, drafts, archive) of
// modem and local messages, the message table and viewer, the incoming road,
// deletion, archiving and export, the editor with its sending road and
// drafts, and the SMS settings page.
class SMSController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    enum Box { kInbox = 0, kOutbox = 1, kSentItems = 2, kDrafts = 3, kArchive = 4, kBoxCount = 5 };

    explicit SMSController(QObject* parent = nullptr);
    ~SMSController() override;

    static QString moduleIdentifier() { return QStringLiteral("SMS"); }
    ImageTabItemAgent* imageTabItemAgent() override;
    QWidget* view() override { return _viewPage; }
    int initModule() override;
    void reset() override;
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    Q_INVOKABLE void settingViewSelected() override;
    bool restoreUIState() override;

    // --- boxes and table --------------------------------------------------------
    void setCurrentBoxType(int box);
    int currentBox() const { return _nCurrentBoxSelected; }
    QList<MessageItemPtr>& boxList(int box);
    const QList<MessageItemPtr>& currentList() const;
    const QList<MessageItemPtr>& selection() const { return _arraySelectItem; }
    int unreadCount() const;
    // The names of the numbers joined by ";" (the number where no contact has it).
    QString displayNames(const QStringList& numbers, bool allItems = false) const;
    // The viewer text and the body of each exported message.
    QString messageDetail(const MessageItemPtr& item) const;
    QString cellText(int row, int column) const;
    QString iconName(const MessageItemPtr& item) const;
    // A click on a column header.
    void sortByColumn(int column);
    void selectRows(const QList<int>& rows);
    void reloadTable();
    // Writes the selected messages as the export file; false when it could not be written.
    bool exportSelectedMessages(const QString& path);
    static QByteArray exportBytes(const QList<MessageItemPtr>& items, const std::function<QString(const MessageItemPtr&)>& detail);
    // The context menu as it would open now (null when none is offered).
    QMenu* menuForCurrentState();
    MessageItemPtr messageFromRecord(const BLSmsListItem& record) const;

    // --- editor -------------------------------------------------------------
    void openEditorNew();
    void openEditorReply();
    void openEditorForward();
    void openEditorDraft(const MessageItemPtr& draft);
    bool isEditorOpen() const;
    // The numbers of the recipients field; false when a piece is neither a
    // contact nor a telephone number.
    bool readRecipients(QStringList& numbers) const;

    // --- widgets, for tests and the journey ------------------------------------
    QWidget* editorSheet() const { return _winEditor; }
    CNSTextField* recipientsField() const { return _txtRecipients; }
    CNSTextView* editorText() const { return _textViewSmsEditor; }
    QLabel* charCountLabel() const { return _lblSMSCharCount; }
    QLabel* packetCountLabel() const { return _lblPacketCount; }
    CNSFourImageButton* sendButton() const { return _btnSend; }
    CNSFourImageButton* saveButton() const { return _btnSave; }
    CNSFourImageButton* editorCancelButton() const { return _btnEditorCancel; }
    CNSFourImageButton* pickButton() const { return _btnPick; }
    CNSFourImageButton* toolbarButton(const char* name) const;
    QAbstractButton* boxButton(int box) const;
    CNSTableView* tableView() const { return _tableView; }
    QPlainTextEdit* viewer() const { return _viewer; }
    QLabel* simLabel() const { return _lblSim; }
    QLabel* meLabel() const { return _lblMe; }
    QWidget* storeIndication() const { return _viewStoreUse; }
    QWidget* flashSheet() const { return _winFlash; }
    QLabel* flashText() const { return _lblFlashText; }
    CNSFourImageButton* flashCancelButton() const { return _btnFlashCancel; }
    CNSProgressBar* progressBar() const { return _progressBar; }
    QWidget* settingsView() const { return _viewSettings; }
    CNSTextField* serviceCentreField() const { return _txtServiceCenter; }
    QComboBox* validityPopup() const { return _popupValidity; }
    CNSMatrix* alertChoice() const { return _matrixAlert; }
    CNSMatrix* reportChoice() const { return _matrixReport; }
    CNSFourImageButton* applyButton() const { return _btnApply; }
    CNSFourImageButton* settingsCancelButton() const { return _btnSettingsCancel; }
    SMSStorage* store() const { return _smsStorage.get(); }
    int keptValidity() const { return _nPreSetVP; }
    QString keptServiceCentre() const { return _strSMSCenter; }
    bool initComplete() const { return _blInitComplete; }
    BLSmsStorageState storageState() const { return _smsStorageState; }
    PhoneBookService* phoneBookService() const { return _phoneBookService.get(); }
    // Timers run this many times their nominal length (tests shorten them).
    void setTimerScale(double scale) { m_timerScale = scale; }

public slots:
    // The counter and the recipients check, after every change of their field.
    void textChanged();
    void recipientsChanged();
    void actionNew();
    void actionReply();
    void actionForward();
    void actionDelete();
    void actionResend();
    void actionExport();
    void actionArchive();
    void actionSaveContact();
    void actionSend();
    void actionSave();
    void actionEditorCancel();
    void actionPickContacts();
    void actionFlashCancel();
    void actionApply();
    void actionSettingsCancel();
    void actionProgressCancel();
    void tableDoubleClicked();
    void boxChanged();
    void tableViewSelectionDidChange();
    void settingsControlChanged();
    // Sheet ends (APPShell calls them by name).
    // Builds the context menu; 0 when one is offered.
    Q_INVOKABLE int initMenu();
    Q_INVOKABLE void deleteSheetDidEnd(QWidget* sheet, int returnCode, QVariant context);

private:
    // A text button of the page's skin.
    static CNSFourImageButton* makeButton(QWidget* parent, const QString& title);
    void buildPage();
    void buildEditor();
    void buildFlashSheet();
    void buildSettings();
    void observeOnce();
    void registerHandlers();
    void unregisterHandlers();
    void send(const char* message, const QVariant& value = QVariant());
    // A refused step of the start chain is asked again a second later; reset drops it.
    void retryLater(const char* message);
    void postUnreadCount();
    void refreshStoreLabels();
    void setToolbarBySelection();
    void setPageEnabled(bool enabled);
    void saveStore();
    QWidget* mainWindow() const;
    void messageOnMainWindow(const QString& text);

    // answers
    void handleNotifySmsInit(const platform::Notification& note);
    void handleNotifySmsGetList(const platform::Notification& note);
    void handleNotifySmsGetStorageState(const platform::Notification& note);
    void handleNotifySmsDelete(const platform::Notification& note);
    void handleNotifySmsIncoming(const platform::Notification& note);
    void handleNotifySmsSend(const platform::Notification& note);
    void handleNotifySmsGetSc(const platform::Notification& note);
    void handleNotifySmsSetSc(const platform::Notification& note);
    void handleNotifySmsSetValidPeriod(const platform::Notification& note);
    void handleNotifySmsSetStatusReport(const platform::Notification& note);
    // notifications
    void handlePbInitComplete(const platform::Notification& note);
    void handleSmsSendNotification(const platform::Notification& note);
    void handlePhonebookSelected(const platform::Notification& note);
    void handleWillSleep(const platform::Notification& note);

    // incoming
    void showNextFlash();
    void showStatusReport(const BLSmsListItem& record, const MessageItemPtr& message);

    // deletion
    void deleteNextMessage();
    void finishDeletion();
    void writePendingDeletions();

    // sending
    void startSend(const MessageItemPtr& message);
    void sendSMSByMessageItem(const MessageItemPtr& message);
    void sendNextNumber();
    void finishSendRun();
    void closeEditor();
    void openEditor(const QString& recipients, const QString& text);
    // The recipients field from numbers, remembering which number each name stands for.
    QString recipientsTextOf(const QStringList& numbers, bool allItems);
    void saveDraft(bool atSleep);

    // settings
    void loadSettings();
    void setSettingsEnabled(bool enabled);
    void updateApplyState();
    bool restoreSettings();
    // One answer of an Apply came back; the last one tells the user how it went.
    void settingAnswered(bool refused, bool centre = false);

    // contact look-ups (nothing while no service is held)
    QString nameOfNumber(const QString& number, bool allItems) const;
    QString numberOfName(const QString& name) const;
    void showContactPicker();

    // page
    QWidget* _viewPage = nullptr;
    ImageTabItemAgent* _tabItemAgent = nullptr;
    CNSSwitchButtons* _switchBoxes = nullptr;
    QList<QAbstractButton*> _boxButtons;
    QMap<QString, CNSFourImageButton*> _toolbar;
    CNSTableView* _tableView = nullptr;
    SMSTableModel* _tableModel = nullptr;
    QPlainTextEdit* _viewer = nullptr;
    QWidget* _viewStoreUse = nullptr;
    QLabel* _lblSim = nullptr;
    QLabel* _lblMe = nullptr;
    QMenu* _menu = nullptr;
    QMap<QString, QAction*> _menuItems;
    bool _blPageEnabled = false;

    // flash sheet
    QWidget* _winFlash = nullptr;
    QLabel* _lblFlashFrom = nullptr;
    QLabel* _lblFlashDate = nullptr;
    QLabel* _lblFlashText = nullptr;
    CNSFourImageButton* _btnFlashCancel = nullptr;
    struct Flash {
        QString from, date, text;
    };
    QList<Flash> _flashQueue;

    // editor
    QWidget* _winEditor = nullptr;
    CNSTextField* _txtRecipients = nullptr;
    CNSTextView* _textViewSmsEditor = nullptr;
    QLabel* _lblSMSCharCount = nullptr;
    QLabel* _lblPacketCount = nullptr;
    CNSFourImageButton* _btnSend = nullptr;
    CNSFourImageButton* _btnSave = nullptr;
    CNSFourImageButton* _btnEditorCancel = nullptr;
    CNSFourImageButton* _btnPick = nullptr;
    int _nLastShowEditState = 0;
    MessageItemPtr _currentEditMessage;
    int _nPacketCount = 1;
    int _nRecipientsCount = 0;
    // Names the editor wrote into the recipients field itself, with the numbers behind each
    // in field order (two contacts may share a name).
    QMap<QString, QStringList> _filledRecipients;

    // settings page
    QWidget* _viewSettings = nullptr;
    SettingItemAgent* _settingItemAgent = nullptr;
    CNSTextField* _txtServiceCenter = nullptr;
    QComboBox* _popupValidity = nullptr;
    CNSMatrix* _matrixAlert = nullptr;
    CNSMatrix* _matrixReport = nullptr;
    CNSFourImageButton* _btnApply = nullptr;
    CNSFourImageButton* _btnSettingsCancel = nullptr;
    QString _strSMSCenter;
    QString _strSMSCenterSent;
    int _nPreSetVP = 0;
    int _nStoredVP = 0;
    bool _blSoundEnabled = true;
    bool _blDeliveryReportEnabled = false;
    // The answers an Apply still waits for, and what was refused among those come back.
    bool _blCentrePending = false;
    bool _blReportPending = false;
    bool _blValidityPending = false;
    bool _blCentreRefused = false;
    bool _blSettingRefused = false;

    // state
    QList<MessageItemPtr> _boxes[kBoxCount];
    int _nCurrentBoxSelected = kInbox;
    QList<MessageItemPtr> _arraySelectItem;
    std::unique_ptr<SMSStorage> _smsStorage;
    BLSmsStorageState _smsStorageState;
    bool _blStorageStateHeld = false;
    std::shared_ptr<PhoneBookService> _phoneBookService; // from the contacts page
    bool _blInitComplete = false;
    bool _blStarted = false;
    bool _blDeleteUnreadSMS = false;
    // A deletion removed local messages not yet written to the store (one write ends it).
    bool _blLocalDeletePending = false;
    // A deletion removed messages from the modem, whose storage use then changed.
    bool _blDeletedOnModem = false;
    int _nSMSNameOrder = 0;
    int _nSMSContentOrder = 0;
    int _nSMSDateOrder = 0;
    int _nLastFoucsColumns = 0;
    CNSProgressBar* _progressBar = nullptr;
    std::unique_ptr<WorkNotification> _workNotification;
    // Owns the pending retries of the start chain.
    std::unique_ptr<QObject> m_retries;
    double m_timerScale = 1.0;

    // deletion run
    QList<MessageItemPtr> _arrayDeleteItem;
    MessageItemPtr _deletingMessage;

    // sending run
    MessageItemPtr _currentSendMessageItem;
    QStringList _arraySendMessageNumbers;
    int _nCurrentSendNumberIndex = 0;
    MessageItemPtr _sendSuccessMessageItem;
    QStringList _arraySendFailedNumbers;
    QList<MessageItemPtr> _arraySendItem;
    bool _blSending = false;
};
