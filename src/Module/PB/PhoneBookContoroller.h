#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

#include "LocalPhoneBookFile.h"
#include "ModuleProtocol.h"
#include "CNSTableView.h"
#include "PBRecord.h"

class CNSButton;
class CNSFourImageButton;
class CNSPopupButton;
class CNSProgressBar;
class CNSSwitchButtons;
class CNSTableView;
class CNSTextField;
class ImageTabItemAgent;
class PBTableModel;
class PhoneBookSelectWindow;
class PhoneBookService;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class SelectList;
class WorkNotification;
namespace platform {
struct Notification;
}

// The Contacts page: the SIM's contacts (read and changed on the modem
// through the worker) and the computer's ("LocalPhoneBook.plist"), with
// add, edit, delete, search, sort, copying between the stores and Send SMS.
// It owns the contact lists that the lookup service and the picker read,
// and announces the service with "PB_INIT_COMPLETE" once the SIM is read.
// Multi-row SIM work sends each request from the previous answer's handler.
class PhoneBookContoroller : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    static constexpr int kLocalCapacity = LocalPhoneBookFile::kCapacity;
    static constexpr int kNameFieldLimit = 40;
    static constexpr int kNumberFieldLimit = 21;

    PhoneBookContoroller();
    ~PhoneBookContoroller() override;

    static QString moduleIdentifier();
    ImageTabItemAgent* imageTabItemAgent() override;
    QWidget* view() override { return _view; }
    int initModule() override;
    void reset() override;

    // Timers run this many times their nominal length (tests shorten them).
    void setTimerScale(double scale) { m_timerScale = scale; }

    // --- actions of the page's controls ---------------------------------------
    void selectStoreAreaTab(int store);
    void actionNew();
    void actionEdit();
    void actionDelete();
    void actionSendSMS();
    void actionCopyToSIM() { copyToStore(PB_STORE_SIM); }
    void actionCopyToLOCAL() { copyToStore(PB_STORE_LOCAL); }
    void actionCopyToME() {}
    void actionEditOK();
    void actionEditCancel();
    void actionOpenSearchBar();
    void actionTableViewDoubleClick();
    void tableViewDidClickTableColumn(int column);
    void controlTextDidChange();
    void searchNow();
    // Whether the name field's text followed by the inserted text fits the
    // name limit of the store chosen in the popup.
    bool callBackTxtNameLimitHandle(const QString& inserted) const;
    void updateTableView();
    void addPBItemToCurrentList(const PBRecord& record);
    // The store list's and the store tabs' selection callbacks.
    Q_INVOKABLE void actionStorageSelectChanged(QObject* list);
    Q_INVOKABLE void actionButtonStateChanged();
    // The delete confirmation's end (1: OK).
    Q_INVOKABLE void deleteSheetDidEnd(QWidget* sheet, int returnCode, const QVariant& context);
    // Non-zero vetoes the table's context menu.
    Q_INVOKABLE int initTableMenu();

    // --- what the page holds, for its users and tests ---------------------------
    const PBRecordList& simRecords() const { return _arraySimRecords; }
    const PBRecordList& localRecords() const { return _arrayLocalRecords; }
    const PBRecordList& allRecords() const { return _arrayAllRecords; }
    const PBRecordList& searchRecords() const { return _arraySearchRecords; }
    // The list the table shows now.
    const PBRecordList& shownList() const;
    int currentStore() const { return _nCurrentStoreSelected; }
    bool isSearchMode() const { return _blSearchListMode; }
    bool isDeviceOK() const { return _blDeviceOK; }
    bool isCopying() const { return _blAddNewCopy; }
    int simTotal() const { return _nSimTotal; }
    int simUsed() const { return _nSimUsed; }
    int simMaxNameLen() const { return _nSimMaxNameLen; }
    int simMaxNumberLen() const { return _nSimMaxNumberLen; }
    std::shared_ptr<PhoneBookService> service() const { return _pbService; }
    PhoneBookSelectWindow* selectWindow() const { return _winSelect; }
    QString localPhoneBookPath() const { return _strLocalPhoneBookPath; }
    LocalPhoneBookFile& localFile() { return m_localFile; }
    bool isLocalListLoaded() const { return m_localLoaded; }
    // The last notice the page showed, and how many it showed.
    QString lastMessage() const { return m_lastMessage; }
    int messageCount() const { return m_messageCount; }

    CNSTableView* tableView() const { return _tableView; }
    SelectList* storeList() const { return _selectListStore; }
    CNSFourImageButton* newButton() const { return _btnNew; }
    CNSFourImageButton* editButton() const { return _btnEdit; }
    CNSFourImageButton* deleteButton() const { return _btnDelete; }
    CNSFourImageButton* sendSmsButton() const { return _btnSendSMS; }
    CNSFourImageButton* copyButton() const { return _btnCopy; }
    CNSFourImageButton* searchButton() const { return _btnSearch; }
    CNSTextField* searchField() const { return _txtSearch; }
    QMenu* tableMenu() const { return _menuTable; }
    QMenu* copyMenu() const { return _menuCopy; }
    QAction* copyToSimAction() const { return _actCopyToSIM; }
    QAction* copyToPcAction() const { return _actCopyToPC; }
    QLabel* simCounter() const { return _lblSimCount; }
    QLabel* localCounter() const { return _lblLocalCount; }
    QWidget* editSheet() const { return _winEdit; }
    CNSTextField* nameField() const { return _txtName; }
    CNSTextField* numberField() const { return _txtNumber; }
    CNSPopupButton* editStorePopup() const { return _popupEditStore; }
    CNSFourImageButton* editOKButton() const { return _btnEditOK; }
    CNSFourImageButton* editCancelButton() const { return _btnEditCancel; }
    QLabel* editTitle() const { return _lblEditTitle; }
    bool isEditIndicatorRunning() const { return m_editBusy; }
    CNSProgressBar* progressBar() const { return _progressBar; }

private:
    // Fills the results from the current store with the field's text, now.
    void runSearch();
    void buildView();
    void buildEditSheet();
    void buildMenus();

    // Worker answers.
    void handleInitList(const platform::Notification& note);
    void handleStorageInfo(const platform::Notification& note);
    void handleConstraint(const platform::Notification& note);
    void handleAddItem(const platform::Notification& note);
    void handleUpdateItem(const platform::Notification& note);
    void handleDeleteItem(const platform::Notification& note);
    void handlePBSave(const platform::Notification& note);
    void handleUsbUnplugged();
    void registerHandlers();
    void unregisterHandlers();

    void send(const char* message, const QVariant& value = QVariant());
    void startListTimer();
    void startRetry(QTimer*& timer, const char* message);
    int scaled(double seconds) const;

    void loadLocalList();
    void rebuildAllList();
    void recordsChanged();
    void updateRecordIndication();
    bool checkFullState(int store) const;
    int localFreePlaces() const;
    void showStoreIndicators(bool show);
    void updateButtons();
    void redraw();
    void fillSelectIndex();
    PBRecordList& storeList(int store);
    bool isMatchSearchText(const PBRecord& record) const;

    // Names: the bytes a name takes on the SIM, the limit of a store, and the
    // longest beginning of a name that fits it.
    int nameLimit(int store) const;
    static int nameBytes(const QString& name);
    bool nameFits(const QString& name, int store) const;
    QString cutNameToFit(const QString& name, int store) const;
    // A number the SIM can take: the allowed characters and the SIM's length.
    bool isSimNumber(const QString& number) const;
    void nameFieldChanged();
    void numberFieldChanged();
    void openEditSheet(const QString& title, bool addNew, int store, bool storeEnabled);
    void closeEditSheet();
    void setEditBusy(bool busy);
    bool editSheetVisible() const;
    QWidget* mainWindow() const;
    void alert(const QString& key, bool onSheet);

    void addLocal(const QString& name, const QString& number, bool fromSheet);
    bool addLocalRecord(const QString& name, const QString& number);
    bool addLocalRecords(const PBRecordList& records);
    void editLocal(const PBRecord& record, const QString& name, const QString& number);
    void deleteNextSim();
    void deleteLocalRows();
    void copyToStore(int store);
    void copyToLocal();
    void copyNextToSim();
    void endSimCopy();
    void sortShownList(int column);

    // The page's interface.
    // Guarded: the window that shows the page may go first at exit.
    QPointer<QWidget> _view;
    ImageTabItemAgent* _tabItemAgent = nullptr;
    SelectList* _selectListStore = nullptr;
    CNSSwitchButtons* _switchStore = nullptr;
    CNSButton* _btnTabSim = nullptr;
    CNSButton* _btnTabLocal = nullptr;
    CNSButton* _btnTabMe = nullptr;
    QLabel* _imgSim = nullptr;
    QLabel* _imgLocal = nullptr;
    QLabel* _imgMe = nullptr;
    QLabel* _lblSimCount = nullptr;
    QLabel* _lblLocalCount = nullptr;
    QLabel* _lblMeCount = nullptr;
    CNSFourImageButton* _btnNew = nullptr;
    CNSFourImageButton* _btnEdit = nullptr;
    CNSFourImageButton* _btnDelete = nullptr;
    CNSFourImageButton* _btnSendSMS = nullptr;
    CNSFourImageButton* _btnCopy = nullptr;
    CNSFourImageButton* _btnSearch = nullptr;
    CNSTextField* _txtSearch = nullptr;
    QPointer<CNSTableView> _tableView;
    PBTableModel* _model = nullptr;
    QMenu* _menuTable = nullptr;
    QMenu* _menuCopy = nullptr;
    QAction* _actNew = nullptr;
    QAction* _actEdit = nullptr;
    QAction* _actSendSMS = nullptr;
    QAction* _actDelete = nullptr;
    QAction* _actCopyToSIM = nullptr;
    QAction* _actCopyToPC = nullptr;
    QMenu* _menuTableCopy = nullptr;
    QAction* _actTableCopyToSIM = nullptr;
    QAction* _actTableCopyToPC = nullptr;

    // The edit sheet.
    QPointer<QWidget> _winEdit;
    QLabel* _lblEditTitle = nullptr;
    CNSPopupButton* _popupEditStore = nullptr;
    CNSTextField* _txtName = nullptr;
    CNSTextField* _txtNumber = nullptr;
    QProgressBar* _editIndicator = nullptr;
    CNSFourImageButton* _btnEditOK = nullptr;
    CNSFourImageButton* _btnEditCancel = nullptr;
    bool m_editBusy = false;
    // The record the sheet changes in change mode, taken when it opened.
    PBRecord m_editRecord;

    PhoneBookSelectWindow* _winSelect = nullptr;
    CNSProgressBar* _progressBar = nullptr;
    std::unique_ptr<WorkNotification> _workNotification;

    // The lists.
    PBRecordList _arraySimRecords;
    PBRecordList _arrayPhoneRecords;
    PBRecordList _arrayLocalRecords;
    PBRecordList _arrayAllRecords;
    PBRecordList _arraySearchRecords;
    QList<int> _arrayCurrentSelectIndex;

    int _nCurrentStoreSelected = PB_STORE_SIM;
    bool _blSearchListMode = false;
    int _nSimTotal = 0;
    int _nSimUsed = 0;
    int _nMeTotal = 0;
    int _nMeUsed = 0;
    int _nMeMaxNumberLen = 0;
    int _nMeMaxNameLen = 0;
    int _nSimMaxNumberLen = 0;
    int _nSimMaxNameLen = 0;
    bool _blDeviceOK = false;
    bool _blOpenEditForAddNew = true;
    bool _blAddNewCopy = false;
    int _nCopyToStore = 0;
    bool m_copySkippedInvalid = false;
    int _nPBNameOrder = 0;
    int _nPBNumberOrder = 0;
    int _nLastFoucsColumns = -1;
    QString _strLocalPhoneBookPath;
    std::shared_ptr<PhoneBookService> _pbService;
    QTimer* _timerInitList = nullptr;
    QTimer* _timerSearchPB = nullptr;
    QTimer* m_timerStorageRetry = nullptr;
    QTimer* m_timerConstraintRetry = nullptr;
    bool m_searchBarOpen = false;
    bool m_started = false;
    bool m_localLoaded = false;
    LocalPhoneBookFile m_localFile;
    QString m_lastMessage;
    int m_messageCount = 0;
    double m_timerScale = 1.0;
};
