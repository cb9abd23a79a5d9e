#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

#include "BLParameters.h"
#include "ConnectorDefines.h"

class AppConfig;
class CNSCheckBoxButton;
class CNSFourImageButton;
class CNSMatrix;
class CNSSecureTextField;
class CNSTableView;
class CNSTextField;
class CNSTitleView;
class QComboBox;
class QLabel;
class QStandardItemModel;
#include <QWidget>
class TabViewFrame;
class WorkNotification;
namespace platform {
struct Notification;
}

// The settings page of connection profiles: the current SIM's operator
// profiles (view only) followed by the user's own (add, edit, delete), the
// default profile, and the modem's PDP IP type. It keeps the Connect page's
// list in step ("CONNECTION_UPDATE_PROFILE") and follows its
// "CONNECT_STATE", "SELECTED PROFILE INDEX" and "save profile to local".
//
// Table row r is operator profile r below the operator count c, else user
// profile r - c; towards the store an operator profile is 90000 + its
// position, a user profile its position.
class ConnectSetting : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTabMain = "TAB_ITEM_MAIN";
    static constexpr const char* kTabAdd = "TAB_ITEM_ADD";
    static constexpr const char* kTabAdvanced = "TAB_ITEM_ADVANCED";
    static constexpr int kFieldLimit = 64;

    // Without a store, the facade's.
    explicit ConnectSetting(AppConfig* config = nullptr);
    ~ConnectSetting() override;

    static QString moduleIdentifier() { return QStringLiteral("Connector"); }
    QWidget* view() const;
    void reset();
    void initModule() { showAPNSetting(); }

    // --- the user ---
    Q_INVOKABLE void gotoListInterface();
    void selectTableRow(int row); // -1: none
    void actionForAddProfile();
    void actionForEditProfile();
    void actionForDoubleClickTableView(int row);
    Q_INVOKABLE void editTextChanged();
    void actionForSaveProfile();
    void actionForCancelProfile();
    void actionForDelProfile();
    Q_INVOKABLE void deleteSheetDidEnd(QWidget* sheet, int returnCode, const QVariant& context);
    void actionForSetDefaultProfile();
    void actionMatrixIpType(int cell);
    void actionSetAutoConnect(bool on);
    Q_INVOKABLE void autoConnectSheetDidEnd(QWidget* sheet, int returnCode, const QVariant& context);
    void actionForAdvancedInterface();
    void actionAdvOK();
    void actionAdvCancel();

    // --- notifications and worker answers ---
    void handleConnectionReady(const platform::Notification& note);
    void handleConnectStateChange(const platform::Notification& note);
    void handleNotifyConnectionProfileSelected(const platform::Notification& note);
    void handleNotifyNetworkGetInfo(const platform::Notification& note);
    void handleSaveProfile(const platform::Notification& note);
    void handleGetEquipmentInfo(const platform::Notification& note);
    void handleGetIPTypeInfo(const platform::Notification& note);
    void handleSetIPType(const platform::Notification& note);
    void handleEcmAutoConnectStatus(const platform::Notification& note);

    void showAPNSetting();
    void reloadTable();
    // The profile list as the Connect page gets it.
    APNInfoList profileList() const;

    // --- state, for the views and for tests ---
    QString currentTab() const { return m_currentTab; }
    QStringList tableRows() const;
    int operatorCount() const { return _strOperatorArray ? int(_strOperatorArray->size()) : 0; }
    bool hasOperatorArray() const { return _strOperatorArray.has_value(); }
    // The store index of a table row (operator rows from 90000).
    int storeIndexOfRow(int row) const;
    int selectedRow() const { return m_selectedRow; }
    bool editEnabled() const;
    bool deleteEnabled() const;
    bool setDefaultEnabled() const;
    QString editTitle() const;
    bool saveEnabled() const;
    QString defaultProfileName() const;
    bool ipTypeEnabled() const;
    int ipTypeCell() const;
    int lastModifyIndex() const { return _nLastModifyIndex; }
    bool isEditingNew() const { return _blEditForAddNew; }
    int dialingProfileIndex() const { return _nDialingProfileIndex; }
    bool autoConnectEnabled() const;
    bool autoConnectChecked() const;
    CNSTextField* nameField() const { return _txtAccount; }
    CNSTextField* apnField() const { return _txtAPN; }
    CNSTextField* userNameField() const { return _txtName; }
    CNSSecureTextField* passwordField() const { return _txtPassward; }
    QComboBox* authPopup() const { return _authenProtocol; }
    CNSFourImageButton* addButton() const { return _imgBtnAdd; }
    CNSFourImageButton* saveButton() const { return _imgBtnSave; }
    CNSTableView* tableView() const { return _tableView; }

private:
    void buildViews();
    QWidget* buildMainView();
    QWidget* buildEditorView();
    QWidget* buildAdvancedView();
    void switchTab(const char* tab);
    void returnToInitInterface(bool enable);
    void newApnInterface();
    void enableEditControllers(bool enable);
    void fillEditor(const APNInfo& info);
    // Puts the profile's password into the editor once the credential store gives it.
    void showPasswordWhenRead(const APNInfoPtr& info);
    void initOperatorName();
    void updateOperatorArray();
    void applyLteProfile(const APNInfoPtr& profile);
    void sendUpdatApnInfoMessage();
    bool detectProfileNameIsExist(const QString& name) const;
    bool isOperatorRow(int row) const { return _strOperatorArray && row < int(_strOperatorArray->size()); }
    int userIndexOfRow(int row) const { return row - operatorCount(); }
    void showDefaultName();
    void send(const char* message, const QVariant& value = QVariant());
    AppConfig* config() const;

    AppConfig* m_config;
    QString m_currentTab;
    int m_selectedRow = -1;
    std::weak_ptr<APNInfo> m_editorProfile; // the profile the editor shows

    // Views.
    TabViewFrame* _tabViewFrame = nullptr;
    QPointer<QWidget> _viewMain;
    QPointer<QWidget> _viewAddProfile;
    QPointer<QWidget> _viewAdvance;
    CNSTitleView* _frameViewDown = nullptr;
    QLabel* _lblAdd = nullptr;
    QLabel* _lblAPN = nullptr;
    QLabel* _lblType = nullptr;
    QLabel* _lblNumber = nullptr;
    QLabel* _lblName = nullptr;
    QLabel* _lblPassword = nullptr;
    CNSFourImageButton* _imgBtnAdd = nullptr;
    CNSFourImageButton* _imgBtnEdit = nullptr;
    CNSFourImageButton* _imgBtnDelete = nullptr;
    CNSFourImageButton* _imgBtnSetDef = nullptr;
    CNSFourImageButton* _imgBtnSave = nullptr;
    CNSFourImageButton* _imgBtnCancel = nullptr;
    CNSFourImageButton* _imgBtnAdvanced = nullptr;
    CNSTextField* _txtAccount = nullptr;
    CNSTextField* _txtAPN = nullptr;
    CNSTextField* _txtNumber = nullptr;
    CNSTextField* _txtName = nullptr;
    CNSSecureTextField* _txtPassward = nullptr;
    QComboBox* _authenProtocol = nullptr;
    CNSCheckBoxButton* _btnChap = nullptr;
    CNSCheckBoxButton* _btnPap = nullptr;
    CNSTableView* _tableView = nullptr;
    QStandardItemModel* _tableModel = nullptr;
    QLabel* _txtDefaultAPN = nullptr;
    CNSMatrix* _matrixIPSet = nullptr;
    CNSMatrix* _matrixDNSSet = nullptr;
    CNSMatrix* _matrixIPType = nullptr;
    CNSTextField* _setIpAddr = nullptr;
    CNSTextField* _setDNSPrimary = nullptr;
    CNSTextField* _setDNSSecd = nullptr;
    CNSFourImageButton* _btnAdvOK = nullptr;
    CNSFourImageButton* _btnAdvCancel = nullptr;
    CNSCheckBoxButton* _autoConnect = nullptr;

    // The page's state.
    bool _blEditForAddNew = false;
    int _nLastModifyIndex = 0;
    QString _strOperatorName;
    // A copy of the SIM's profiles; the store's own list is never changed here.
    std::optional<APNInfoList> _strOperatorArray;
    // An LTE profile standing in for the SIM's profiles while it applies.
    APNInfoPtr m_lteOperator;
    APNInfoPtr _simAPNInfo;
    bool _isReset = true;
    int _nDialingProfileIndex = -1;
    int _ipType = 1;
    QString _strIPSet, _strDNSPrimary, _strDNSSecnd;
    WorkNotification* _workNotification = nullptr;
    bool m_networkInfoObserved = false;
    int _stateAutoBtn = 0;
    APNInfoPtr _existLteDBApn;
    int _networkBearer = -1;
    int _curConnectStatus = CONNECTOR_CONNECT_STATE_DISCONNECTED;
    // The modem's context as last read: a change of the IP type keeps its APN.
    std::optional<SysIPType> m_lastIpType;
};
