/*
 * Runs the connection profile page: a list, an editor and an advanced view on three tabs of one
 * frame. The list shows the SIM's profiles first and the user's after them, and a row number is
 * turned into a store index from that order. A button changes the store, then the table is
 * rebuilt, the new list is posted to the rest of the application and the selection is dropped.
 * Notifications drive the remaining state: a good equipment answer opens the worker channel and
 * asks for the IP type, and the IP type can be changed only after that answer has come.
 */
#include "ConnectSetting.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSMatrix.h"
#include "CNSSecureTextField.h"
#include "CNSTextField.h"
#include "CNSUnlineFrameView.h"
#include "CommonFunction.h"
#include "NotificationCenter.h"
#include "TabViewFrame.h"
#include "UserDefaults.h"
#include "TableView/CNSTableView.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

QString latin(const char* text) { return QString::fromLatin1(text); }

// The index is the row in the IP type matrix, and index + 1 is what is saved as SYS_IP_TYPE: IPV6
// is row 1 and saved as 2. A new order would change the meaning of values already saved.
const char* const kIpTypes[] = {"IP", "IPV6", "IPV4V6"};

CNSFourImageButton* makeButton(QWidget* parent, const char* titleKey, const QRectF& frame)
{
    auto* button = new CNSFourImageButton(parent);
    button->setImageArray(CommonFunction::imageNamed(QStringLiteral("Common_Button")));
    button->setTitle(qtTrId(titleKey));
    CommonFunction::setFrame(button, frame);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QRectF& frame)
{
    auto* label = new QLabel(parent);
    // Profile names are shown through such a label. Left to detect the format itself, QLabel would
    // render a name that looks like markup instead of showing it as typed.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    CommonFunction::setFrame(label, frame);
    return label;
}

CNSTextField* makeField(QWidget* parent, const QRectF& frame)
{
    auto* field = new CNSTextField(parent);
    field->setTextLimitMax(ConnectSetting::kFieldLimit);
    CommonFunction::setFrame(field, frame);
    return field;
}

} // namespace

// The views come first, because the handlers and showAPNSetting below use the widgets without
// checking them. The page starts in the reset state, which handleConnectionReady ends; until then
// no SIM profile is made the default in place of a deleted one.
ConnectSetting::ConnectSetting(AppConfig* config) : m_config(config)
{
    buildViews();
    _blEditForAddNew = false;
    _isReset = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, latin(kConnectorReady), [this](const platform::Notification& n) { handleConnectionReady(n); });
    center.addObserver(this, latin(kConnectState),
                       [this](const platform::Notification& n) { handleConnectStateChange(n); });
    center.addObserver(this, latin(kSelectedProfileIndex),
                       [this](const platform::Notification& n) { handleNotifyConnectionProfileSelected(n); });
    center.addObserver(this, latin(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO),
                       [this](const platform::Notification& n) { handleGetEquipmentInfo(n); });
    center.addObserver(this, latin(MESSAGE_GET_IS_ECM_AUTO_CONNECT),
                       [this](const platform::Notification& n) { handleEcmAutoConnectStatus(n); });
    center.addObserver(this, latin(kSaveProfileToLocal), [this](const platform::Notification& n) { handleSaveProfile(n); });
    _nDialingProfileIndex = -1;
    returnToInitInterface(false);
    showAPNSetting();
}

ConnectSetting::~ConnectSetting()
{
    // The observers hold this and go first, so no notification reaches a half-destroyed page. The
    // view is fetched through the frame and therefore has to be deleted before it.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delete _workNotification;
    if (_tabViewFrame != nullptr)
        delete _tabViewFrame->view();
    delete _tabViewFrame;
}

AppConfig* ConnectSetting::config() const
{
    // A configuration given to the constructor wins over the shell's. The result can be null while
    // there is no shell, so callers check it at each use and do not keep it.
    if (m_config != nullptr)
        return m_config;
    return g_APPShell != nullptr ? g_APPShell->getAppConfig() : nullptr;
}

QWidget* ConnectSetting::view() const
{
    return _tabViewFrame != nullptr ? _tabViewFrame->view() : nullptr;
}

// --- views ------------------------------------------------------------------------

void ConnectSetting::buildViews()
{
    _tabViewFrame = new TabViewFrame(TAB_FRAME_TYPE_PLAIN, 2);
    _tabViewFrame->view()->setObjectName(QStringLiteral("ConnectSetting"));
    _tabViewFrame->addView(buildMainView(), latin(kTabMain));
    _tabViewFrame->addView(buildEditorView(), latin(kTabAdd));
    _tabViewFrame->addView(buildAdvancedView(), latin(kTabAdvanced));
    _ipType = 1;
    _stateAutoBtn = 0;
    _existLteDBApn = nullptr;
    // -1 is the value before the first network report and again after a reset;
    // handleNotifyNetworkGetInfo compares the next report with it.
    _networkBearer = -1;
    _curConnectStatus = CONNECTOR_CONNECT_STATE_DISCONNECTED;
}

QWidget* ConnectSetting::buildMainView()
{
    const QSizeF size = TabViewFrame::sizeForFrameByAreatype(2);
    _viewMain = new QWidget();
    _viewMain->resize(size.toSize());

    _tableModel = new QStandardItemModel(0, 1, this);
    _tableModel->setHorizontalHeaderLabels({qtTrId("IDS_PROFILE_LIST")});
    _tableView = new CNSTableView(_viewMain);
    _tableView->awakeFromNib();
    _tableView->setModel(_tableModel);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->verticalHeader()->hide();
    _tableView->horizontalHeader()->setStretchLastSection(true);
    _tableView->horizontalHeader()->setSectionsMovable(false);
    _tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont header = CommonFunction::fontOfSize(13, true);
    _tableView->horizontalHeader()->setFont(header);
    CommonFunction::setFrame(_tableView, QRectF(10, 110, 340, 210));
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Anything but exactly one selected row counts as no selection. The comparison with
        // m_selectedRow keeps a row that is already current from being processed again, which for
        // -1 would clear the editor fields.
        const QModelIndexList rows = _tableView->selectionModel()->selectedRows();
        const int row = rows.size() == 1 ? rows.first().row() : -1;
        if (row != m_selectedRow)
            selectTableRow(row);
    });
    connect(_tableView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { actionForDoubleClickTableView(index.row()); });

    _imgBtnAdd = makeButton(_viewMain, "IDS_ADD", QRectF(360, 294, 92, 26));
    _imgBtnEdit = makeButton(_viewMain, "IDS_EDIT", QRectF(360, 260, 92, 26));
    _imgBtnDelete = makeButton(_viewMain, "IDS_DELETE", QRectF(360, 226, 92, 26));
    _imgBtnSetDef = makeButton(_viewMain, "IDS_SET_DEFAULT", QRectF(360, 192, 92, 26));
    // Where the language's word for it is long.
    const QString language = platform::UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages")).value(0);
    if (language == QLatin1String("it"))
        _imgBtnSetDef->setFont(CommonFunction::fontOfSize(9));
    else if (language == QLatin1String("sr") || language == QLatin1String("hu"))
        _imgBtnSetDef->setToolTip(qtTrId("IDS_SET_DEFAULT"));
    connect(_imgBtnAdd, &QAbstractButton::clicked, this, [this] { actionForAddProfile(); });
    connect(_imgBtnEdit, &QAbstractButton::clicked, this, [this] { actionForEditProfile(); });
    connect(_imgBtnDelete, &QAbstractButton::clicked, this, [this] { actionForDelProfile(); });
    connect(_imgBtnSetDef, &QAbstractButton::clicked, this, [this] { actionForSetDefaultProfile(); });

    _frameViewDown = new CNSTitleView(QRectF(10, 20, 340, 80), _viewMain);
    _frameViewDown->setTitle(qtTrId("IDS_DEFAULT_PROFILE"));
    _txtDefaultAPN = makeLabel(_viewMain, QString(), QRectF(20, 35, 320, 20));

    _autoConnect = new CNSCheckBoxButton(_viewMain);
    _autoConnect->setBkImage(CommonFunction::imageNamed(QStringLiteral("Check_BTN.PNG")));
    _autoConnect->setButtonType(SkinButtonBase::Switch);
    CommonFunction::setFrame(_autoConnect, QRectF(360, 40, 16, 16));
    connect(_autoConnect, &QAbstractButton::clicked, this, [this](bool on) { actionSetAutoConnect(on); });
    // The modem's auto-connect is shown in the application, not changed from it.
    _autoConnect->hide();
    _autoConnect->setEnabled(false);
    return _viewMain;
}

QWidget* ConnectSetting::buildEditorView()
{
    const QSizeF size = TabViewFrame::sizeForFrameByAreatype(2);
    _viewAddProfile = new QWidget();
    _viewAddProfile->resize(size.toSize());
    const qreal labelX = 20, fieldX = 150, fieldW = 220, labelW = 125;
    _lblAdd = makeLabel(_viewAddProfile, qtTrId("IDS_PROFILE_NAME"), QRectF(labelX, 282, labelW, 20));
    _txtAccount = makeField(_viewAddProfile, QRectF(fieldX, 280, fieldW, 24));
    // The method is passed by its name in a string, which the compiler does not check: renaming
    // editTextChanged means changing it here and at the number field too.
    _txtAccount->setTextChangeCallback("editTextChanged", this);
    _lblAPN = makeLabel(_viewAddProfile, QStringLiteral("APN"), QRectF(labelX, 247, labelW, 20));
    _txtAPN = makeField(_viewAddProfile, QRectF(fieldX, 245, fieldW, 24));
    _lblName = makeLabel(_viewAddProfile, qtTrId("IDS_USER_NAME"), QRectF(labelX, 212, labelW, 20));
    _txtName = makeField(_viewAddProfile, QRectF(fieldX, 210, fieldW, 24));
    _lblPassword = makeLabel(_viewAddProfile, qtTrId("IDS_PASSWORD"), QRectF(labelX, 177, labelW, 20));
    _txtPassward = new CNSSecureTextField(_viewAddProfile);
    _txtPassward->setTextFormat(0);
    _txtPassward->setTextLimitMax(kFieldLimit);
    _txtPassward->setEchoMode(QLineEdit::Password);
    CommonFunction::setFrame(_txtPassward, QRectF(fieldX, 175, fieldW, 24));
    _lblType = makeLabel(_viewAddProfile, qtTrId("IDS_AUTH_TYPE"), QRectF(labelX, 142, labelW, 20));
    _authenProtocol = new QComboBox(_viewAddProfile);
    // The position in this list is the number stored in nAuthType: none is 0, PAP 1 and CHAP 2.
    // Reordering the items would change what saved profiles mean.
    _authenProtocol->addItems({qtTrId("IDS_NONE"), qtTrId("IDS_PAP"), qtTrId("IDS_CHAP")});
    CommonFunction::setFrame(_authenProtocol, QRectF(fieldX, 140, fieldW, 24));
    _lblNumber = makeLabel(_viewAddProfile, qtTrId("IDS_NUMBER"), QRectF(labelX, 107, labelW, 20));
    _txtNumber = makeField(_viewAddProfile, QRectF(fieldX, 105, fieldW, 24));
    _txtNumber->setTextFormatType(TEXT_FORMAT_TEL_NUMBER);
    _txtNumber->setTextChangeCallback("editTextChanged", this);
    // Though hidden, the number field is still filled by fillEditor and read back on save, so a
    // profile's dial number survives an edit.
    _lblNumber->hide();
    _txtNumber->hide();
    // Their state is not read: the pop-up chooses the authentication.
    _btnChap = new CNSCheckBoxButton(_viewAddProfile);
    _btnPap = new CNSCheckBoxButton(_viewAddProfile);
    _btnChap->hide();
    _btnPap->hide();

    _imgBtnAdvanced = makeButton(_viewAddProfile, "IDS_ADVANCED", QRectF(20, 20, 92, 26));
    _imgBtnSave = makeButton(_viewAddProfile, "IDS_SAVE", QRectF(258, 20, 92, 26));
    _imgBtnCancel = makeButton(_viewAddProfile, "IDS_CANCEL", QRectF(358, 20, 92, 26));
    connect(_imgBtnAdvanced, &QAbstractButton::clicked, this, [this] { actionForAdvancedInterface(); });
    connect(_imgBtnSave, &QAbstractButton::clicked, this, [this] { actionForSaveProfile(); });
    connect(_imgBtnCancel, &QAbstractButton::clicked, this, [this] { actionForCancelProfile(); });
    return _viewAddProfile;
}

QWidget* ConnectSetting::buildAdvancedView()
{
    const QSizeF size = TabViewFrame::sizeForFrameByAreatype(2);
    _viewAdvance = new QWidget();
    _viewAdvance->resize(size.toSize());
    makeLabel(_viewAdvance, qtTrId("IDS_ADV_TITLE"), QRectF(20, 300, 440, 20))->setFont(CommonFunction::fontOfSize(13, true));
    const QImage radio = CommonFunction::imageNamed(QStringLiteral("Radio_BTN.PNG"));
    // Row 0 is dynamic and row 1 static in both matrices; the handler connected further down tests
    // for row 1.
    auto makeMatrix = [&](const QRectF& frame) {
        auto* matrix = new CNSMatrix(_viewAdvance);
        matrix->setCellSize(QSize(int(frame.width()), 22));
        matrix->addRow(qtTrId("IDS_DYNAMIC"));
        matrix->addRow(qtTrId("IDS_STATIC"));
        matrix->setRadioImage(radio);
        CommonFunction::setFrame(matrix, frame);
        return matrix;
    };
    makeLabel(_viewAdvance, qtTrId("IDS_IP_SETTING_BOX"), QRectF(20, 270, 200, 20));
    _matrixIPSet = makeMatrix(QRectF(20, 220, 170, 48));
    makeLabel(_viewAdvance, qtTrId("IDS_IP"), QRectF(195, 226, 110, 20));
    _setIpAddr = makeField(_viewAdvance, QRectF(300, 224, 150, 24));
    makeLabel(_viewAdvance, qtTrId("IDS_DNS_SETTING_BOX"), QRectF(20, 190, 200, 20));
    _matrixDNSSet = makeMatrix(QRectF(20, 140, 170, 48));
    makeLabel(_viewAdvance, qtTrId("IDS_PRIMARY_DNS"), QRectF(195, 162, 110, 20));
    _setDNSPrimary = makeField(_viewAdvance, QRectF(300, 160, 150, 24));
    makeLabel(_viewAdvance, qtTrId("IDS_SECONDARY_DNS"), QRectF(195, 132, 110, 20));
    _setDNSSecd = makeField(_viewAdvance, QRectF(300, 130, 150, 24));
    // The fields start locked, in step with an OK button that starts disabled; choosing static
    // unlocks both.
    for (CNSTextField* field : {_setIpAddr, _setDNSPrimary, _setDNSSecd}) {
        field->setText(QStringLiteral("0.0.0.0"));
        field->setEnabled(false);
    }
    _matrixIPType = new CNSMatrix(_viewAdvance);
    _matrixIPType->setCellSize(QSize(120, 22));
    for (const char* type : kIpTypes)
        _matrixIPType->addRow(latin(type));
    _matrixIPType->setRadioImage(radio);
    CommonFunction::setFrame(_matrixIPType, QRectF(20, 22, 120, 78));
    _matrixIPType->setEnabled(false);
    connect(_matrixIPType, &CNSMatrix::selectionChanged, this, [this](int row) { actionMatrixIpType(row); });

    _btnAdvOK = makeButton(_viewAdvance, "IDS_OK", QRectF(258, 20, 92, 26));
    _btnAdvCancel = makeButton(_viewAdvance, "IDS_CANCEL", QRectF(358, 20, 92, 26));
    _btnAdvOK->setEnabled(false);
    connect(_btnAdvOK, &QAbstractButton::clicked, this, [this] { actionAdvOK(); });
    connect(_btnAdvCancel, &QAbstractButton::clicked, this, [this] { actionAdvCancel(); });
    // Ties a matrix to the fields that its static row unlocks. The field list is captured by
    // value, since the parameter is gone when the signal comes. The fields are switched before OK
    // is worked out, because OK looks at both groups: with static DNS chosen, putting the address
    // back to dynamic leaves OK enabled, as the DNS field is still open.
    auto follow = [this](CNSMatrix* matrix, QList<CNSTextField*> fields) {
        connect(matrix, &CNSMatrix::selectionChanged, this, [this, fields](int row) {
            const bool fixed = row == 1;
            for (CNSTextField* field : fields)
                field->setEnabled(fixed);
            _btnAdvOK->setEnabled(fixed || _setIpAddr->isEnabled() || _setDNSPrimary->isEnabled());
        });
    };
    follow(_matrixIPSet, {_setIpAddr});
    follow(_matrixDNSSet, {_setDNSPrimary, _setDNSSecd});
    return _viewAdvance;
}

void ConnectSetting::switchTab(const char* tab)
{
    m_currentTab = latin(tab);
    _tabViewFrame->switchTab(m_currentTab);
}

// Sets the three buttons that act on a row. Add is left out because it needs no selection.
// selectTableRow calls this with true and then takes away what the row does not allow.
void ConnectSetting::returnToInitInterface(bool enable)
{
    _imgBtnEdit->setEnabled(enable);
    _imgBtnDelete->setEnabled(enable);
    _imgBtnSetDef->setEnabled(enable);
}

bool ConnectSetting::editEnabled() const { return _imgBtnEdit->isEnabled(); }
bool ConnectSetting::deleteEnabled() const { return _imgBtnDelete->isEnabled(); }
bool ConnectSetting::setDefaultEnabled() const { return _imgBtnSetDef->isEnabled(); }
QString ConnectSetting::editTitle() const { return _imgBtnEdit->text(); }
bool ConnectSetting::saveEnabled() const { return _imgBtnSave->isEnabled(); }
QString ConnectSetting::defaultProfileName() const { return _txtDefaultAPN->text(); }
bool ConnectSetting::ipTypeEnabled() const { return _matrixIPType->isEnabled(); }
int ConnectSetting::ipTypeCell() const { return _matrixIPType->selectedRow(); }
bool ConnectSetting::autoConnectEnabled() const { return _autoConnect->isEnabled(); }
bool ConnectSetting::autoConnectChecked() const { return _autoConnect->isChecked(); }

QStringList ConnectSetting::tableRows() const
{
    QStringList rows;
    for (int r = 0; r < _tableModel->rowCount(); ++r)
        rows << _tableModel->item(r)->text();
    return rows;
}

// Passes the worker channel as it stands; it is null until the first equipment answer without an
// error.
void ConnectSetting::send(const char* message, const QVariant& value)
{
    sendToWorker(_workNotification, message, value);
}

// --- the list ---------------------------------------------------------------------

void ConnectSetting::initOperatorName()
{
    // An optional without a value means that no SIM profiles are known, and reloadTable then
    // leaves it alone. It is emptied first, so a missing store, a device that is not ready or an
    // IMSI without a match drops the profiles of an earlier SIM. The first match is also kept for
    // the check on duplicate names.
    _strOperatorArray.reset();
    AppConfig* store = config();
    if (store == nullptr || g_APPShell == nullptr || !g_APPShell->getIfDeviceFoundOK())
        return;
    DeviceInfo device;
    g_APPShell->getDeviceInfo(device);
    const QList<APNInfoPtr> profiles = store->getFixApnByIMSI(device.strImsi, g_APPShell->getSPN());
    if (profiles.isEmpty())
        return;
    _simAPNInfo = profiles.first();
    _strOperatorArray = profiles;
}

void ConnectSetting::updateOperatorArray()
{
    // Unlike initOperatorName this always leaves a value, if need be an empty list, so it is
    // called only where a SIM list is already in use.
    AppConfig* store = config();
    _strOperatorArray = store != nullptr ? store->getUserIMSIApnList() : APNInfoList{};
}

void ConnectSetting::showAPNSetting()
{
    // Returns to the list and works out the SIM profiles anew. Dropping m_lteOperator lets the
    // next reloadTable show the store's SIM profiles again in place of the LTE one.
    // initOperatorName has to run before the default's name is set: a default from the SIM is
    // shown only if that same object, compared by pointer, is in the list just found. The table
    // itself is not rebuilt here, so callers that changed the profiles also call reloadTable.
    switchTab(kTabMain);
    selectTableRow(-1);
    m_lteOperator = nullptr;
    initOperatorName();
    AppConfig* store = config();
    if (store != nullptr && store->isSetDefaultUserApn()) {
        const APNInfoPtr def = store->getDefaultUserAPNItem();
        if (!store->isFromIMSI()) {
            _txtDefaultAPN->setText(def != nullptr ? def->strAccount : QString());
        } else if (def != nullptr && _strOperatorArray && _strOperatorArray->contains(def)) {
            _txtDefaultAPN->setText(def->strAccount);
        }
    }
}

void ConnectSetting::gotoListInterface()
{
    // Changes the tab alone; the selection, the SIM list and the default's name stay, unlike with
    // showAPNSetting.
    switchTab(kTabMain);
}

APNInfoList ConnectSetting::profileList() const
{
    // The order matters beyond display, since row numbers, store indexes and the dialing index all
    // rest on it. With two SIM profiles, rows 0 and 1 are theirs and row 2 is the user's first.
    // Without a store only the SIM profiles are given.
    APNInfoList list;
    if (_strOperatorArray && !_strOperatorArray->isEmpty())
        list = *_strOperatorArray;
    if (AppConfig* store = config())
        list += store->getUserApnList();
    return list;
}

void ConnectSetting::sendUpdatApnInfoMessage()
{
    // The list is posted in the table's order, so that a profile index sent back later can be
    // compared with a row number directly.
    platform::NotificationCenter::defaultCenter().post(
        latin(kConnectionUpdateProfile), nullptr,
        QVariantMap{{latin(kKeyForUpdateProfile), QVariant::fromValue(profileList())}});
}

void ConnectSetting::reloadTable()
{
    // The SIM's profiles as the store now has them, or the LTE profile in their place.
    if (_strOperatorArray) {
        updateOperatorArray();
        // updateOperatorArray has just put the store's list back, so the LTE profile must be set
        // after it or it would vanish from the table on each reload.
        if (m_lteOperator != nullptr)
            _strOperatorArray = APNInfoList{m_lteOperator};
    }
    const APNInfoList rows = profileList();
    _tableModel->removeRows(0, _tableModel->rowCount());
    for (const APNInfoPtr& profile : rows) {
        auto* item = new QStandardItem(profile->strAccount);
        item->setEditable(false);
        _tableModel->appendRow(item);
    }
    sendUpdatApnInfoMessage();
}

int ConnectSetting::storeIndexOfRow(int row) const
{
    // SIM rows are told from user rows by the offset kIMSIListBase. Row 0 of a SIM list gives
    // exactly the base, the value actionForSetDefaultProfile tests for, and the user's first
    // profile gives 0.
    if (isOperatorRow(row))
        return AppConfig::kIMSIListBase + row;
    return userIndexOfRow(row);
}

void ConnectSetting::selectTableRow(int row)
{
    // A row beyond the table, as after a deletion, is treated as no selection.
    if (row >= _tableModel->rowCount())
        row = -1;
    m_selectedRow = row;
    {
        // Without the block, setting the selection here would run the handler connected in
        // buildMainView and enter this method again.
        const QSignalBlocker block(_tableView->selectionModel());
        if (row < 0)
            _tableView->clearSelection();
        else
            _tableView->selectRow(row);
    }
    // No selection also empties the editor, so calling this with -1 while a profile is being
    // edited discards what was typed.
    if (row < 0) {
        returnToInitInterface(false);
        newApnInterface();
        return;
    }
    returnToInitInterface(true);
    _imgBtnEdit->setTitle(qtTrId("IDS_EDIT"));
    // All three buttons are enabled at this point and the rules below only take away. The default
    // is expected at the head of the list it comes from. With two SIM profiles and a user default,
    // row 2 is that default and can be neither deleted nor set again, while row 3 allows both.
    AppConfig* store = config();
    const bool hasDefault = store != nullptr && store->isSetDefaultUserApn();
    const bool defaultFromSim = hasDefault && store->isFromIMSI();
    const bool defaultFromUser = hasDefault && !store->isFromIMSI();
    if (isOperatorRow(row)) {
        // SIM profiles can be looked at but not changed or deleted, hence the other title on the
        // edit button.
        _imgBtnDelete->setEnabled(false);
        _imgBtnEdit->setTitle(qtTrId("IDS_VIEW"));
        if (defaultFromSim && row == 0)
            _imgBtnSetDef->setEnabled(false);
        return;
    }
    if (_strOperatorArray && row == operatorCount() && defaultFromUser) {
        _imgBtnSetDef->setEnabled(false);
        _imgBtnDelete->setEnabled(false);
    }
    if (!_strOperatorArray && row == 0 && hasDefault) {
        if (defaultFromSim) {
            _imgBtnSetDef->setEnabled(true);
        } else {
            _imgBtnSetDef->setEnabled(false);
            _imgBtnDelete->setEnabled(false);
        }
    }
    // The profile being dialed must stay in the list, whichever kind of default is set; -1 means
    // that none is being dialed.
    if (_nDialingProfileIndex != -1 && row == _nDialingProfileIndex)
        _imgBtnDelete->setEnabled(false);
}

// --- the editor -------------------------------------------------------------------

void ConnectSetting::newApnInterface()
{
    // The starting point for each opening of the editor. fillEditor skips empty values, so without
    // clearing here a profile without a user name would show the one of the profile opened before.
    // Save stays off until a name is typed or the caller enables it, and callers that want the
    // fields locked must lock them after this call.
    for (QLineEdit* field : {static_cast<QLineEdit*>(_txtAccount), static_cast<QLineEdit*>(_txtAPN),
                             static_cast<QLineEdit*>(_txtNumber), static_cast<QLineEdit*>(_txtName),
                             static_cast<QLineEdit*>(_txtPassward)})
        field->clear();
    enableEditControllers(true);
    _imgBtnSave->setEnabled(false);
    _authenProtocol->setCurrentIndex(0);
    _txtAccount->setFocus();
}

// The authentication pop-up is not covered: opening a SIM profile disables it separately, and both
// save and cancel enable it again.
void ConnectSetting::enableEditControllers(bool enable)
{
    // A profile that cannot be changed shows its fields greyed, not as fields that ignore keys.
    for (QLineEdit* field : {static_cast<QLineEdit*>(_txtAccount), static_cast<QLineEdit*>(_txtAPN),
                             static_cast<QLineEdit*>(_txtNumber), static_cast<QLineEdit*>(_txtName),
                             static_cast<QLineEdit*>(_txtPassward)}) {
        field->setReadOnly(!enable);
        field->setEnabled(enable);
    }
    _btnChap->setEnabled(enable);
    _btnPap->setEnabled(enable);
}

void ConnectSetting::fillEditor(const APNInfo& info)
{
    if (!info.strAccount.isEmpty())
        _txtAccount->setText(info.strAccount);
    if (!info.strApn.isEmpty())
        _txtAPN->setText(info.strApn);
    // A number outside 0 to 2 is shown as none; saving the profile then stores 0 in its place.
    _authenProtocol->setCurrentIndex(info.nAuthType >= 0 && info.nAuthType < 3 ? info.nAuthType : 0);
    if (!info.strDialNum.isEmpty())
        _txtNumber->setText(info.strDialNum);
    if (!info.strUserName.isEmpty())
        _txtName->setText(info.strUserName);
    if (!info.strPassword.isEmpty())
        _txtPassward->setText(info.strPassword);
}

void ConnectSetting::showPasswordWhenRead(const APNInfoPtr& info)
{
    // Set even if the password is already there, so that a read still running for the profile
    // opened before no longer matches and its password is not put into this editor.
    m_editorProfile = info;
    AppConfig* store = config();
    if (store == nullptr || !AppConfig::passwordPending(*info))
        return;
    store->readPassword(info, this, [this, info] {
        // Only into the editor still showing this profile, and never over what the user typed.
        if (m_editorProfile.lock() == info && _txtPassward->text().isEmpty() && !info->strPassword.isEmpty())
            _txtPassward->setText(info->strPassword);
    });
}

void ConnectSetting::actionForAddProfile()
{
    switchTab(kTabAdd);
    _blEditForAddNew = true;
    // Forgetting the profile keeps a password that is still being read out of the blank editor.
    m_editorProfile.reset();
    newApnInterface();
}

void ConnectSetting::actionForEditProfile()
{
    _imgBtnEdit->setTitle(qtTrId("IDS_EDIT"));
    const int row = m_selectedRow;
    if (row < 0)
        return;
    // The edit button reads View on a SIM row, and the double-click path opens such a profile with
    // its fields locked.
    if (isOperatorRow(row)) {
        actionForDoubleClickTableView(row);
        return;
    }
    AppConfig* store = config();
    const int index = userIndexOfRow(row);
    // The row was selected earlier and the store may hold fewer profiles by now, so the index is
    // checked before the editor opens.
    if (store == nullptr || index < 0 || index >= store->getUserApnList().size())
        return;
    switchTab(kTabAdd);
    _blEditForAddNew = false;
    // Clearing switches Save off, so it is enabled afterwards: an existing profile may be saved
    // without a change. The index kept here tells the save which profile to overwrite and the name
    // check which one to skip.
    newApnInterface();
    _imgBtnSave->setEnabled(true);
    _nLastModifyIndex = index;
    fillEditor(*store->getUserApnList().at(index));
    showPasswordWhenRead(store->getUserApnList().at(index));
}

void ConnectSetting::actionForDoubleClickTableView(int row)
{
    if (row < 0 || row >= _tableModel->rowCount())
        return;
    if (!isOperatorRow(row)) {
        // actionForEditProfile works on m_selectedRow, so the selection is brought to the clicked
        // row before it is called.
        if (m_selectedRow != row)
            selectTableRow(row);
        actionForEditProfile();
        return;
    }
    // A SIM profile opens for reading only. The fields are locked last, because newApnInterface
    // unlocks them.
    switchTab(kTabAdd);
    _blEditForAddNew = false;
    newApnInterface();
    _authenProtocol->setEnabled(false);
    fillEditor(*_strOperatorArray->at(row));
    showPasswordWhenRead(_strOperatorArray->at(row));
    enableEditControllers(false);
}

void ConnectSetting::editTextChanged()
{
    // The name is trimmed for this test only: three spaces keep Save off, while a name with a
    // leading space passes and is stored with it.
    _imgBtnSave->setEnabled(!_txtAccount->text().trimmed().isEmpty());
}

bool ConnectSetting::detectProfileNameIsExist(const QString& name) const
{
    AppConfig* store = config();
    if (store == nullptr)
        return false;
    // Compares whole names, case included. When editing, the profile's own entry is skipped: with
    // A and B in the list and A open, saving as A passes and as B is refused. The SIM profile's
    // name counts as taken only if there is at least one other user profile.
    const QList<APNInfoPtr>& users = store->getUserApnList();
    bool othersExist = false;
    for (int i = 0; i < users.size(); ++i) {
        if (!_blEditForAddNew && i == _nLastModifyIndex)
            continue;
        othersExist = true;
        if (users[i]->strAccount == name)
            return true;
    }
    return othersExist && _simAPNInfo != nullptr && _simAPNInfo->strAccount == name;
}

void ConnectSetting::actionForSaveProfile()
{
    AppConfig* store = config();
    if (store == nullptr)
        return;
    const QString name = _txtAccount->text();
    const QString number = _txtNumber->text();
    const QString user = _txtName->text();
    const QString password = _txtPassward->text();
    const QString apn = _txtAPN->text();
    const int auth = _authenProtocol->currentIndex();
    QWidget* main = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
    // The connect command carries these inside quotes.
    if (!isQuotableProfileText(apn) || !isQuotableProfileText(user) || !isQuotableProfileText(password)) {
        if (g_APPShell != nullptr)
            g_APPShell->messageOK(qtTrId("IDS_INVALID_APN_OR_PROFILE_NAME"), main);
        return;
    }
    if (detectProfileNameIsExist(name)) {
        if (g_APPShell != nullptr)
            g_APPShell->messageOK(qtTrId("IDS_PROFILE_NAME_EXISTS"), main);
        return;
    }
    // One filling for both cases, working on the object it is given. For a new profile that is a
    // fresh object, and for an existing one the very object in the store's list.
    auto fill = [&](APNInfo& info) {
        info.strAccount = name;
        info.strDialNum = number;
        info.strUserName = user;
        // An empty field over a password the store has not given keeps that one.
        if (!password.isEmpty() || !AppConfig::passwordPending(info)) {
            info.strPassword = password;
            info.strPasswordKey = QString();
        }
        info.strApn = apn;
        info.nAuthType = auth;
    };
    int written = 0;
    if (_blEditForAddNew) {
        auto info = std::make_shared<APNInfo>();
        fill(*info);
        written = store->addUserAPNItem(info);
    } else {
        // The index dates from when the editor was opened; if the list has become shorter since,
        // nothing is written.
        if (_nLastModifyIndex < 0 || _nLastModifyIndex >= store->getUserApnList().size())
            return;
        const APNInfoPtr info = store->getUserApnList().at(_nLastModifyIndex);
        // info shares its object with the store's list, so the new values are in memory before
        // saveUserAPNItem is called and remain there if that call reports an error.
        fill(*info);
        written = store->saveUserAPNItem(_nLastModifyIndex, info);
    }
    // From here on a late password read finds no profile to match and leaves the fields alone.
    m_editorProfile.reset();
    _authenProtocol->setEnabled(true);
    showAPNSetting();
    reloadTable();
    // The store keeps the change in memory and writes it with the list's next write.
    if (written != 0 && g_APPShell != nullptr)
        g_APPShell->messageOK(qtTrId("IDS_PROFILE_NOT_SAVED"), main);
}

void ConnectSetting::actionForCancelProfile()
{
    // Nothing has to be undone, as edits live in the widgets until they are saved. The pop-up is
    // enabled because viewing a SIM profile disabled it.
    _authenProtocol->setEnabled(true);
    showAPNSetting();
}

// --- delete and default -----------------------------------------------------------

void ConnectSetting::actionForDelProfile()
{
    if (m_selectedRow < 0 || isOperatorRow(m_selectedRow) || g_APPShell == nullptr)
        return;
    // The row travels with the question as its context, so the answer applies to the profile asked
    // about even if the selection has moved. The handler is given by name in a string.
    g_APPShell->messageOKCancelWithSelector(qtTrId("IDS_DELETE_ITEM_PROMPT"), g_APPShell->getMainWindow(),
                                            "deleteSheetDidEnd", m_selectedRow, this);
}

void ConnectSetting::deleteSheetDidEnd(QWidget* /*sheet*/, int returnCode, const QVariant& context)
{
    AppConfig* store = config();
    if (returnCode != 1 || store == nullptr)
        return;
    // The selected row is used only if the answer carries no context. The row is checked again,
    // since the SIM list may have changed while the question was open.
    const int row = context.isValid() ? context.toInt() : m_selectedRow;
    if (row < 0 || isOperatorRow(row))
        return;
    const int index = userIndexOfRow(row);
    // The user's first profile is the default here, so another is chosen before it is deleted: the
    // SIM's first one if a SIM list is known and the page is not in the reset state. Otherwise the
    // label is just emptied.
    if (index == 0 && store->isSetDefaultUserApn() && !store->isFromIMSI()) {
        _txtDefaultAPN->clear();
        if (!_isReset && _strOperatorArray && !_strOperatorArray->isEmpty())
            store->setDefaultUserApnItemsByIndex(AppConfig::kIMSIListBase);
    }
    // The deletion comes before the reload, which reads the store again and posts the shortened
    // list.
    store->deleteSingleUserApnItem(index);
    reloadTable();
    selectTableRow(-1);
    showAPNSetting();
}

void ConnectSetting::showDefaultName()
{
    // Shows a SIM default without asking whether it is in the current list, which showAPNSetting
    // does ask. With no default set the label is left as it is, so callers that remove one clear
    // the label themselves.
    AppConfig* store = config();
    if (store == nullptr || !store->isSetDefaultUserApn())
        return;
    const APNInfoPtr def = store->getDefaultUserAPNItem();
    if (def != nullptr)
        _txtDefaultAPN->setText(def->strAccount);
}

void ConnectSetting::actionForSetDefaultProfile()
{
    AppConfig* store = config();
    if (store == nullptr || m_selectedRow < 0)
        return;
    // The first place of either list is where a current default is looked for, so choosing it
    // again there removes the default. Any other index, for example kIMSIListBase + 1, goes to the
    // last branch and always sets one.
    const int index = storeIndexOfRow(m_selectedRow);
    const bool hasDefault = store->isSetDefaultUserApn();
    if (index == AppConfig::kIMSIListBase) {
        if (hasDefault && store->isFromIMSI()) {
            store->removeDefaultApnItems();
            _txtDefaultAPN->clear();
        } else {
            store->setDefaultUserApnItemsByIndex(index);
        }
    } else if (index == 0) {
        if (hasDefault && !store->isFromIMSI()) {
            store->removeDefaultApnItems();
            _txtDefaultAPN->clear();
            _imgBtnSetDef->setTitle(qtTrId("IDS_SET_DEFAULT"));
        } else {
            store->setDefaultUserApnItemsByIndex(index);
        }
    } else {
        store->setDefaultUserApnItemsByIndex(index);
        if (!_isReset && _strOperatorArray)
            updateOperatorArray();
    }
    // The label is refreshed from the store and the lists are read again. The selection is then
    // dropped, as its row may no longer stand for the same profile.
    showDefaultName();
    reloadTable();
    selectTableRow(-1);
}

// --- notifications ----------------------------------------------------------------

void ConnectSetting::handleConnectionReady(const platform::Notification& /*note*/)
{
    // Ends the reset state. The SIM profiles must be found before the check for a missing default,
    // because the first of them is what becomes the default. showDefaultName follows for the same
    // reason: showAPNSetting had filled the label before that choice was made.
    _isReset = false;
    showAPNSetting();
    reloadTable();
    selectTableRow(-1);
    AppConfig* store = config();
    if (store != nullptr && !store->isSetDefaultUserApn() && _strOperatorArray && !_strOperatorArray->isEmpty())
        store->setDefaultUserApnItemsByIndex(AppConfig::kIMSIListBase);
    showDefaultName();
}

void ConnectSetting::handleConnectStateChange(const platform::Notification& note)
{
    const QVariant value = note.userInfo.value(latin(kKeyValueObject));
    if (!value.isValid()) {
        CNSLOG(CNSLOG_ERROR, "Connect state is NULL");
        return;
    }
    _curConnectStatus = value.toInt();
    // The IP type is locked once connected. States other than connected and disconnected leave the
    // selector as it was; on disconnecting, the profile list is posted again as well.
    if (_curConnectStatus == CONNECTOR_CONNECT_STATE_CONNECTED) {
        _matrixIPType->setEnabled(false);
    } else if (_curConnectStatus == CONNECTOR_CONNECT_STATE_DISCONNECTED) {
        sendUpdatApnInfoMessage();
        // Only a type read from the modem can be changed: a change needs its context.
        _matrixIPType->setEnabled(m_lastIpType.has_value());
    }
}

void ConnectSetting::handleNotifyConnectionProfileSelected(const platform::Notification& note)
{
    // A notification without an index means that no profile is being dialed. The index counts rows
    // of the posted list, SIM profiles first, so it is compared with the selected row as it
    // stands, and Delete is updated at once without a new selection.
    _nDialingProfileIndex = note.userInfo.value(latin(kKeyForProfileIndex), -1).toInt();
    if (m_selectedRow >= 0)
        _imgBtnDelete->setEnabled(m_selectedRow != _nDialingProfileIndex && !isOperatorRow(m_selectedRow));
}

void ConnectSetting::applyLteProfile(const APNInfoPtr& profile)
{
    // The profile is remembered as well as listed, since reloadTable reads the SIM list from the
    // store and has to put this one back. Where no SIM list is known the profile is only
    // remembered and gets no row.
    m_lteOperator = profile;
    if (_strOperatorArray)
        _strOperatorArray = APNInfoList{profile};
}

void ConnectSetting::handleNotifyNetworkGetInfo(const platform::Notification& note)
{
    const auto answer = answerObject<BLNetworkInfo>(note);
    if (!answer)
        return;
    const BLNetworkInfo& info = *answer;
    CNSLOG(CNSLOG_NORMAL, "handleNotifyNetworkGetInfo, line 2590, %d", info.nMode);
    // Acts on a change of bearer, not on each report: of two LTE reports in a row the first swaps
    // in the LTE profile and the second does nothing. The table is rebuilt even if no profile fits
    // the IMSI.
    if (info.nBearer == kBearerLte && _networkBearer != kBearerLte) {
        CNSLOG(CNSLOG_NORMAL, "LTE net for test, line 2588");
        AppConfig* store = config();
        if (store != nullptr && g_APPShell != nullptr && g_APPShell->getIfDeviceFoundOK()) {
            DeviceInfo device;
            g_APPShell->getDeviceInfo(device);
            if (const APNInfoPtr lte = findLteProfileForImsi(store->getLteApnList(), device.strImsi))
                applyLteProfile(lte);
        }
        reloadTable();
        selectTableRow(-1);
    } else if (info.nBearer != kBearerLte && _networkBearer == kBearerLte &&
               _curConnectStatus == CONNECTOR_CONNECT_STATE_DISCONNECTED) {
        CNSLOG(CNSLOG_NORMAL, "not LTE net,_networkBearer = %d changed, or connect status is "
                              "CONNECTOR_CONNECT_STATE_DISCONNECTED, line 2649",
               _networkBearer);
        // Having left LTE while disconnected, showAPNSetting forgets the LTE profile and the
        // reload lists the store's SIM profiles again. While a connection is up the list is not
        // touched.
        showAPNSetting();
        reloadTable();
    } else if (info.nBearer != kBearerLte) {
        CNSLOG(CNSLOG_NORMAL, "not LTE net for test, line 2636");
    }
    // Stored last, because the branches above compare the new bearer with the former one.
    _networkBearer = info.nBearer;
}

void ConnectSetting::handleSaveProfile(const platform::Notification& note)
{
    if (note.userInfo.isEmpty())
        return;
    auto info = std::make_shared<APNInfo>();
    info->strAccount = note.userInfo.value(latin(kLteProfileName)).toString();
    info->strApn = note.userInfo.value(latin(kLteProfileApn)).toString();
    info->strUserName = note.userInfo.value(latin(kLteProfileUserName)).toString();
    info->strPassword = note.userInfo.value(latin(kLteProfilePassword)).toString();
    // The number arrives as text; a missing or unreadable one becomes 0, which is none in the
    // authentication list.
    info->nAuthType = note.userInfo.value(latin(kLteProfileAuth)).toString().toInt();
    _existLteDBApn = note.userInfo.value(latin(kLteProfileApnExistDb)).toBool() ? info : nullptr;
    // The profile a dial took stands in for nothing: the list the user chose from stays as it is.
    _strOperatorName = info->strAccount;
}

void ConnectSetting::handleGetEquipmentInfo(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return;
    // Created once and kept through resets, so a later equipment answer only asks for the IP type
    // again. Both answer handlers are registered before the request goes out.
    if (_workNotification == nullptr) {
        _workNotification = new WorkNotification(this, g_APPShell != nullptr ? g_APPShell->getWorkRequester() : nullptr);
        _workNotification->regeditNotifySelector(latin(MESSAGE_GET_IPTYPE),
                                                 [this](const platform::Notification& n) { handleGetIPTypeInfo(n); });
        _workNotification->regeditNotifySelector(latin(MESSAGE_IPTYPE_SETTING),
                                                 [this](const platform::Notification& n) { handleSetIPType(n); });
    }
    send(MESSAGE_GET_IPTYPE);
    // The flag keeps repeated equipment answers from adding the observer again, which would handle
    // each report more than once. Network reports are thus followed only after a device has
    // answered.
    if (!m_networkInfoObserved) {
        m_networkInfoObserved = true;
        platform::NotificationCenter::defaultCenter().addObserver(
            this, latin(MESSAGE_NETWORK_GET_INFO), [this](const platform::Notification& n) { handleNotifyNetworkGetInfo(n); });
    }
    _autoConnect->setEnabled(true);
}

// --- IP type and auto-connect -------------------------------------------------------

void ConnectSetting::handleGetIPTypeInfo(const platform::Notification& note)
{
    const auto answer = answerObject<SysIPType>(note);
    if (!answer)
        return;
    const SysIPType& type = *answer;
    // The whole answer is kept, because a later change must send its APN back unchanged.
    m_lastIpType = type;
    // The comparison ignores case: an answer of ipv4v6 selects row 2 and saves 3. An unknown type
    // shows row 0 but leaves the saved value alone.
    const QString upper = type.ipType.toUpper();
    int cell = -1;
    for (int i = 0; i < 3; ++i) {
        if (upper == latin(kIpTypes[i]))
            cell = i;
    }
    {
        // Without the block, showing the type just read would run actionMatrixIpType and send it
        // to the modem as a change.
        const QSignalBlocker block(_matrixIPType);
        _matrixIPType->selectCellAtRow(cell < 0 ? 0 : cell);
    }
    if (cell >= 0 && config() != nullptr)
        config()->saveConfigObject(cell + 1, QStringLiteral("SYS_IP_TYPE"));
    _matrixIPType->setEnabled(true);
}

void ConnectSetting::actionMatrixIpType(int cell)
{
    // Without the modem's context its APN is unknown, and a change would erase it.
    if (!m_lastIpType.has_value())
        return;
    SysIPType type;
    type.pdpId = QStringLiteral("1");
    // Row 2 sends IPV4V6 and saves 3. A row outside the three sends IP and saves nothing. The
    // value is saved as soon as the request is sent, without waiting for the answer;
    // handleSetIPType deals with a refusal.
    type.ipType = latin(cell >= 0 && cell < 3 ? kIpTypes[cell] : kIpTypes[0]);
    type.APNStr = m_lastIpType->APNStr;
    if (cell >= 0 && cell < 3)
        _ipType = cell;
    send(MESSAGE_IPTYPE_SETTING, QVariant::fromValue(type));
    if (cell >= 0 && cell < 3 && config() != nullptr)
        config()->saveConfigObject(cell + 1, QStringLiteral("SYS_IP_TYPE"));
}

void ConnectSetting::handleSetIPType(const platform::Notification& note)
{
    // After a failure the selector and the saved value already show the type that was not taken.
    // Asking again brings the modem's real one, and handleGetIPTypeInfo puts both back to it.
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        send(MESSAGE_GET_IPTYPE);
        return;
    }
    // The modem now holds the new type with the same APN.
    const QVariant sent = WorkNotification::GetUserInfo(note.userInfo);
    if (m_lastIpType.has_value() && sent.canConvert<SysIPType>())
        m_lastIpType->ipType = sent.value<SysIPType>().ipType;
}

void ConnectSetting::handleEcmAutoConnectStatus(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return;
    const QString value = WorkNotification::GetValueObject(note.userInfo).toString();
    // Any other value changes nothing but still enables the box. setChecked does not raise
    // clicked, so showing the state does not bring up the question of actionSetAutoConnect.
    if (value == QLatin1String("0") || value == QLatin1String("1")) {
        const bool on = value == QLatin1String("1");
        _autoConnect->setChecked(on);
        _stateAutoBtn = on ? 1 : 0;
        if (g_APPShell != nullptr)
            g_APPShell->setAutoConnect(on);
    }
    _autoConnect->setEnabled(true);
}

void ConnectSetting::actionSetAutoConnect(bool on)
{
    // Holds the wanted state while the question is open, since the question passes no context;
    // autoConnectSheetDidEnd reads it from here.
    _stateAutoBtn = on ? 1 : 0;
    if (g_APPShell != nullptr)
        g_APPShell->messageOKCancelWithSelector(qtTrId("IDS_WARNING_RESET"), g_APPShell->getMainWindow(),
                                                "autoConnectSheetDidEnd", QVariant(), this);
}

void ConnectSetting::autoConnectSheetDidEnd(QWidget* /*sheet*/, int returnCode, const QVariant& /*context*/)
{
    if (returnCode == 1) {
        ::SetECMAutoConnect setting;
        setting.nState = _stateAutoBtn;
        setting.bIsCfun = true;
        send(MESSAGE_SET_ECM_AUTO_CONNECT, QVariant::fromValue(setting));
        _autoConnect->setChecked(_stateAutoBtn == 1);
        // Locked while the change is under way; the next auto-connect or equipment answer without
        // an error opens it again.
        _autoConnect->setEnabled(false);
    } else {
        // The click has already turned the box, so a refusal turns it back: after a click that
        // asked for on, the wanted state is 1 and the box is cleared.
        _autoConnect->setChecked(_stateAutoBtn != 1);
    }
}

// --- advanced ---------------------------------------------------------------------

void ConnectSetting::actionForAdvancedInterface()
{
    switchTab(kTabAdvanced);
}

void ConnectSetting::actionAdvOK()
{
    // The texts are taken over only here, so leaving by Cancel keeps the values of the last OK. No
    // profile is written at this point.
    _strIPSet = _setIpAddr->text();
    _strDNSPrimary = _setDNSPrimary->text();
    _strDNSSecnd = _setDNSSecd->text();
    switchTab(kTabAdd);
}

void ConnectSetting::actionAdvCancel()
{
    switchTab(kTabAdd);
}

// --- reset ------------------------------------------------------------------------

void ConnectSetting::reset()
{
    // Takes the page back to where no device is known. The SIM list and the LTE profile are
    // dropped before the list is posted, so listeners get the user's profiles alone.
    _isReset = true;
    _networkBearer = -1;
    _matrixIPType->setEnabled(false);
    _nDialingProfileIndex = -1;
    _imgBtnEdit->setTitle(qtTrId("IDS_EDIT"));
    returnToInitInterface(false);
    _strOperatorArray.reset();
    m_lteOperator = nullptr;
    newApnInterface();
    sendUpdatApnInfoMessage();
    AppConfig* store = config();
    // With the SIM gone only a default of the user's own is still named; one from the SIM leaves
    // the label empty, though the store keeps it.
    const APNInfoPtr def = store != nullptr && store->isSetDefaultUserApn() && !store->isFromIMSI()
                               ? store->getDefaultUserAPNItem()
                               : nullptr;
    _txtDefaultAPN->setText(def != nullptr ? def->strAccount : QString());
    reloadTable();
    selectTableRow(-1);
    _autoConnect->setEnabled(false);
    _simAPNInfo = nullptr;
    // Keeps the IP type locked until the modem has answered again, as both the enabling on
    // disconnect and actionMatrixIpType ask for this value.
    m_lastIpType.reset();
}
