/*
 * Manages eight user-defined shortcut tiles, with a page to edit and sort them and a small panel
 * of buttons to open them. The page works on a copy, _dictShortcutData, keyed by row number; edits
 * and moves change that copy until the page's OK writes it to the configuration or Cancel reads
 * the stored tiles back. The panel, its clicks and the launch on connection read the stored tiles,
 * so they do not see unsaved changes. Every tile opens through openTile, which picks the way by
 * the tile's type.
 */
#include "ShortCutController.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSPopupButton.h"
#include "CNSSheet.h"
#include "CNSTableView.h"
#include "CNSTextField.h"
#include "CommonFunction.h"
#include "ImageTabItemAgent.h"
#include "NotificationCenter.h"
#include "Workspace.h"

namespace {

// This key names the configuration entry and the next six name the fields of a tile map. They are
// part of the stored data: with a changed text, tiles saved earlier are no longer found.
const QString kShortCutData = QStringLiteral("Short Cut Data");
const QString kName = QStringLiteral("Short Cut Name");
const QString kImage = QStringLiteral("Short Cut Image");
const QString kType = QStringLiteral("Short Cut Type");
const QString kTypeName = QStringLiteral("Short Cut Type Name");
const QString kSoftwareLaunch = QStringLiteral("Short Cut Software Launch");
const QString kNetConnected = QStringLiteral("Short Cut Net Connected");
// Serves both as the text of an empty row and as the name saved for a tile whose name was left
// empty.
const QString kBlank = QStringLiteral("Blank");
const QString kConnectState = QStringLiteral("CONNECT_STATE");
const QString kKeyValueObject = QStringLiteral("KEY_VALUE_OBJECT");
// The state value at which handleConnectStateChange launches the flagged tiles.
constexpr int kConnected = 2;

constexpr int kPageWidth = 660;
constexpr int kPageHeight = 356;
constexpr int kRowHeight = 25;
constexpr int kPanelWidth = 137;
constexpr int kPanelHeight = 128;
constexpr int kDialogWidth = 440;
constexpr int kDialogHeight = 300;

// Keys count from zero while the table shows numbers from one: the row shown as 1 is stored under
// "0".
QString keyOf(int row)
{
    return QString::number(row);
}

// Gives both the entries of the type popup and the label beside the target field, so the two read
// alike. The type for no shortcut yields an empty text here; the popup has its own entry for it.
QString typeLabelText(int type)
{
    switch (type) {
    case ShortCutController::TypeApplication:
        return QStringLiteral("Application");
    case ShortCutController::TypeEmail:
        return QStringLiteral("email client profile");
    case ShortCutController::TypeWeb:
        return QStringLiteral("Internet Browser profile");
    default:
        return QString();
    }
}

} // namespace

// The position in this table is the tag of the panel button, 0 to 3, which shortCutBtnPress uses
// to find the address again.
const ShortCutController::BuiltInTile ShortCutController::kBuiltInTiles[kBuiltInCount] = {
    {"ShortCut_Web1.png", "https://www.wikipedia.org/"},
    {"ShortCut_Web2.png", "https://www.openstreetmap.org/"},
    {"ShortCut_Web3.png", "https://duckduckgo.com/"},
    {"ShortCut_Web4.png", "https://www.debian.org/"},
};

// The page's table: always eight rows of 25 points; number, name and picture of each row's tile.
class ShortCutTableModel : public QAbstractTableModel {
public:
    // The owner is both the QObject parent and the source of the data. The model keeps no tiles of
    // its own, so a change to the owner's map shows reliably only after reload().
    explicit ShortCutTableModel(ShortCutController* owner) : QAbstractTableModel(owner), m_owner(owner) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A valid parent would ask for children of a cell; a flat table has none.
        return parent.isValid() ? 0 : ShortCutController::kTileCount;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        // The order must match the column cases in data(): name, number, picture.
        static const char* const kHeaders[] = {"IDS_SHORTCUT_COLUMN_NAME", "IDS_SHORTCUT_COLUMN_NUMBER",
                                               "IDS_SHORTCUT_COLUMN_PICTURE"};
        return section >= 0 && section < 3 ? qtTrId(kHeaders[section]) : QVariant();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // A missing key gives an empty map, which the columns below turn into "Blank" and the
        // default icon.
        const QVariantMap tile = m_owner->_dictShortcutData.value(keyOf(index.row())).toMap();
        switch (index.column()) {
        case 0:
            if (role == Qt::DisplayRole)
                return tile.isEmpty() ? kBlank : tile.value(kName).toString();
            break;
        case 1:
            if (role == Qt::DisplayRole)
                return index.row() + 1;
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
            break;
        case 2:
            if (role == Qt::DecorationRole) {
                QImage picture;
                const QString path = tile.value(kImage).toString();
                if (!tile.isEmpty() && !path.isEmpty())
                    picture.load(path);
                // An empty path, a deleted file and an unreadable format all leave the image null
                // and end in the same default icon.
                if (picture.isNull())
                    picture = m_owner->_imgDefaultIcon;
                // The proportions are kept inside 20 by 20: a picture of 40 by 20 becomes 20 by
                // 10.
                return picture.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            break;
        default:
            break;
        }
        return {};
    }
    // A model reset makes the view drop its selection, so callers that want to keep a row must
    // remember it and select it again afterwards.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ShortCutController* m_owner;
};

// The order matters: awakeFromNib creates the view that the tab item needs and loads the fallback
// pictures, and initModule then fills the table and the panel from the configuration.
ShortCutController::ShortCutController(AppConfig* config) : m_config(config)
{
    awakeFromNib();
    _imageTabAgent = new ImageTabItemAgent(_view, CommonFunction::imageNamed(QStringLiteral("Main_BTN_Account")),
                                           moduleIdentifier(), qtTrId("Favoritos"));
    _imageTabAgent->setParent(this);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kConnectState, [this](const platform::Notification& n) { handleConnectStateChange(n); });
    initModule();
}

ShortCutController::~ShortCutController()
{
    // Unregistered first, so no notification can run the handler while the windows are being
    // deleted. The pointers read null for a window that its parent has already deleted, and
    // deleting null does nothing.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delete _editShortCutWindow.data();
    delete _winShortCutInMainInterface.data();
    delete _view.data();
}

// The configuration given to the constructor wins over the shell's. With neither the result is
// null, which callers have to test.
AppConfig* ShortCutController::config() const
{
    if (m_config != nullptr)
        return m_config;
    return g_APPShell != nullptr ? g_APPShell->getAppConfig() : nullptr;
}

QVariantMap ShortCutController::storedTiles() const
{
    AppConfig* store = config();
    // Nothing stored yet: the page starts with eight empty rows.
    return store != nullptr ? store->getConfigObjectByKey(kShortCutData).toMap() : QVariantMap();
}

// Replaces the working copy with the stored tiles, so unsaved edits are lost when it is called
// again. The panel is built the first time and only refreshed after that.
int ShortCutController::initModule()
{
    _dictShortcutData = storedTiles();
    reloadTable();
    initShortCutUIInMainWindow();
    return 0;
}

void ShortCutController::awakeFromNib()
{
    _view = new QWidget();
    _view->setObjectName(QStringLiteral("ShortCut"));
    _view->resize(kPageWidth, kPageHeight);

    _tableView = new CNSTableView(_view);
    _tableView->awakeFromNib();
    _model = new ShortCutTableModel(this);
    _tableView->setModel(_model);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->setShowGrid(true);
    _tableView->verticalHeader()->hide();
    _tableView->verticalHeader()->setDefaultSectionSize(kRowHeight);
    _tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    _tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _tableView->setColumnWidth(1, 60);
    _tableView->setColumnWidth(2, 80);
    _tableView->setIconSize(QSize(20, 20));
    // The height is the header plus 8 rows of 25 plus 4 spare: with a header of 24 that is 24 +
    // 200 + 4 = 228, room for all the rows.
    _tableView->setGeometry(20, 20, 440, _tableView->horizontalHeader()->sizeHint().height() + kTileCount * kRowHeight + 4);
    // Must come after setModel, because the view gets a new selection model with each model and a
    // connection to the former one would stay silent.
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(_tableView, &QAbstractItemView::doubleClicked, this, [this] { actionEditShortCut(); });

    _imageView = new QLabel(_view);
    _imageView->setPixmap(QPixmap::fromImage(CommonFunction::imageNamed(QStringLiteral("box.png"))));
    _imageView->setGeometry(500, 24, 48, 48);

    auto button = [this](const char* title, int x, int y) {
        CNSFourImageButton* b = CNSMakeDialogButton(_view, qtTrId(title), x, y);
        return b;
    };
    _btnNewShortCut = button("IDS_SHORTCUT_EDIT", 490, 90);
    _btnUpPosition = button("IDS_SHORTCUT_UP", 490, 126);
    _btnDownPosition = button("IDS_SHORTCUT_DOWN", 490, 162);
    _btnOK = button("IDS_OK", 0, 0);
    _btnCancel = button("IDS_CANCEL", 0, 0);
    // Both buttons are made at 0, 0 and moved once their widths are known. With a width of 80
    // each, Cancel goes to 660 - 20 - 80 = 560 and OK to 560 - 12 - 80 = 468.
    _btnCancel->move(kPageWidth - 20 - _btnCancel->width(), kPageHeight - 20 - _btnCancel->height());
    _btnOK->move(_btnCancel->x() - 12 - _btnOK->width(), _btnCancel->y());
    connect(_btnNewShortCut, &QAbstractButton::clicked, this, &ShortCutController::actionEditShortCut);
    connect(_btnUpPosition, &QAbstractButton::clicked, this, &ShortCutController::actionUpPositon);
    connect(_btnDownPosition, &QAbstractButton::clicked, this, &ShortCutController::actionDownPosition);
    connect(_btnOK, &QAbstractButton::clicked, this, &ShortCutController::actionSaveMovePosition);
    connect(_btnCancel, &QAbstractButton::clicked, this, &ShortCutController::actionCancelMovePosition);
    // At the start no row is selected and nothing has changed. The selection handler enables the
    // first group, edit, up and down; a change to the tiles enables OK and Cancel.
    for (QWidget* w : {static_cast<QWidget*>(_btnOK), static_cast<QWidget*>(_btnCancel),
                       static_cast<QWidget*>(_btnNewShortCut), static_cast<QWidget*>(_btnUpPosition),
                       static_cast<QWidget*>(_btnDownPosition)})
        w->setEnabled(false);

    // These four pictures are the fallbacks for tiles without a usable picture of their own, so
    // they must be loaded before the panel is first drawn.
    _imgApplication = CommonFunction::imageNamed(QStringLiteral("MMI-2.png"));
    _imgEmailClient = CommonFunction::imageNamed(QStringLiteral("MMI-3.png"));
    _imgNetConnected = CommonFunction::imageNamed(QStringLiteral("MMI-1.png"));
    _imgDefaultIcon = CommonFunction::imageNamed(QStringLiteral("Empty.png"));
    CommonFunction::addImage(CommonFunction::imageNamed(QStringLiteral("Page_ShortCut.png")), _view, QPointF(0, 0),
                             CommonFunction::Ordering::Below, nullptr);
    buildEditWindow();
}

void ShortCutController::buildEditWindow()
{
    // Without a shell the dialog has no parent; in both cases the destructor can delete it through
    // the guarded pointer.
    _editShortCutWindow = new QDialog(g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr);
    QDialog* d = _editShortCutWindow;
    d->setFixedSize(kDialogWidth, kDialogHeight);
    d->setWindowModality(Qt::WindowModal);

    auto* typeTitle = new QLabel(qtTrId("IDS_SHORTCUT_TYPE"), d);
    typeTitle->setGeometry(24, 24, 120, 24);
    _popupButton = new CNSPopupButton(d);
    _popupButton->awakeFromNib();
    // The position of an entry is used directly as the tile type, so this order must follow the
    // type values. Reordering the entries would change what a choice saves.
    _popupButton->addItems({qtTrId("IDS_SHORTCUT_TYPE_NONE"), typeLabelText(TypeApplication), typeLabelText(TypeEmail),
                            typeLabelText(TypeWeb)});
    _popupButton->setGeometry(150, 24, 200, 24);
    // The activated signal comes only from a choice by the user. Setting the index in code does
    // not send it, so filling the form from a stored tile does not run actionPopmenu, which would
    // clear the fields.
    connect(_popupButton, &QComboBox::activated, this, [this](int) { actionPopmenu(); });

    _lblShortCutName = new QLabel(qtTrId("IDS_SHORTCUT_NAME"), d);
    _lblShortCutName->setGeometry(24, 64, 120, 24);
    _txtEditShortCutName = new CNSTextField(d);
    _txtEditShortCutName->setGeometry(150, 64, 200, 24);
    _txtEditShortCutName->setTextLimitMax(64);

    _lblShortCutTypeName = new QLabel(d);
    _lblShortCutTypeName->setGeometry(24, 100, 120, 24);
    _lblShortCutTypeName->setWordWrap(true);
    _txtEditShortCutApplication = new CNSTextField(d);
    _txtEditShortCutApplication->setGeometry(150, 100, 200, 24);
    _txtEditShortCutApplication->setTextLimitMax(1024);
    _btnBrowserApplication = CNSMakeDialogButton(d, qtTrId("IDS_SHORTCUT_BROWSE"), 0, 0);
    _btnBrowserApplication->setGeometry(356, 99, 72, _btnBrowserApplication->height());

    _lblShortCutImagePath = new QLabel(qtTrId("IDS_SHORTCUT_PICTURE"), d);
    _lblShortCutImagePath->setGeometry(24, 136, 120, 24);
    _txtEditShortCutImage = new CNSTextField(d);
    _txtEditShortCutImage->setGeometry(150, 136, 200, 24);
    // The picture path comes only from the file dialog; the field just shows it.
    _txtEditShortCutImage->setReadOnly(true);
    _btnBrowserImage = CNSMakeDialogButton(d, qtTrId("IDS_SHORTCUT_BROWSE"), 0, 0);
    _btnBrowserImage->setGeometry(356, 135, 72, _btnBrowserImage->height());
    _editShortCutImageView = new QLabel(d);
    _editShortCutImageView->setGeometry(24, 172, 36, 36);
    // Scales a picture of whatever size to the label's 36 by 36.
    _editShortCutImageView->setScaledContents(true);

    const QImage checkStrip = CommonFunction::imageNamed(QStringLiteral("Check_BTN"));
    _btnSoftwareLaunch = new CNSCheckBoxButton(d);
    _btnSoftwareLaunch->setBkImage(checkStrip);
    _btnSoftwareLaunch->setText(qtTrId("IDS_SHORTCUT_SOFTWARE_LAUNCH"));
    _btnSoftwareLaunch->setGeometry(150, 174, 270, 22);
    _btnNetConnected = new CNSCheckBoxButton(d);
    _btnNetConnected->setBkImage(checkStrip);
    _btnNetConnected->setText(qtTrId("IDS_SHORTCUT_NET_CONNECTED"));
    _btnNetConnected->setGeometry(150, 202, 270, 22);

    _btnEditShortCutCancel = CNSMakeDialogButton(d, qtTrId("IDS_CANCEL"), 0, 0);
    // Placed from the right edge as on the page: with widths of 80, Cancel starts at 440 - 24 - 80
    // = 336 and OK at 336 - 12 - 80 = 244.
    _btnEditShortCutCancel->move(kDialogWidth - 24 - _btnEditShortCutCancel->width(), kDialogHeight - 44);
    _btnEditShortCutOk = CNSMakeDialogButton(d, qtTrId("IDS_OK"), 0, 0);
    _btnEditShortCutOk->move(_btnEditShortCutCancel->x() - 12 - _btnEditShortCutOk->width(), kDialogHeight - 44);

    _txtEditShortCutImage->setReadOnly(true);
    // The method is given by its name as text, so renaming it means changing these two strings;
    // the compiler does not check them.
    _txtEditShortCutName->setTextChangeCallback("checkEditShortCutOkButton", this);
    _txtEditShortCutApplication->setTextChangeCallback("checkEditShortCutOkButton", this);
    connect(_btnBrowserImage, &QAbstractButton::clicked, this, &ShortCutController::actionBrowserImage);
    connect(_btnBrowserApplication, &QAbstractButton::clicked, this, &ShortCutController::actionBrowserApp);
    connect(_btnEditShortCutOk, &QAbstractButton::clicked, this, &ShortCutController::actionEditShortCutOk);
    connect(_btnEditShortCutCancel, &QAbstractButton::clicked, this, &ShortCutController::actionEditShortCutCancel);
    CommonFunction::addImage(CommonFunction::imageNamed(QStringLiteral("background_atEditShortcut.png")), d,
                             QPointF(0, 0), CommonFunction::Ordering::Below, nullptr);
}

void ShortCutController::reloadTable()
{
    if (_model != nullptr)
        _model->reload();
}

// The view selects whole rows and one at a time, so the first entry is the only one; -1 stands for
// no selection.
int ShortCutController::selectedRow() const
{
    const QModelIndexList rows = _tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Up needs a row above and Down a row below: row 0 leaves Up disabled, row 7 leaves Down disabled,
// and with no selection all three are off.
void ShortCutController::tableViewSelectionDidChange()
{
    const int row = selectedRow();
    _btnNewShortCut->setEnabled(row >= 0);
    _btnUpPosition->setEnabled(row > 0);
    _btnDownPosition->setEnabled(row >= 0 && row < kTileCount - 1);
}

void ShortCutController::actionUpPositon()
{
    changeTableViewItem(true);
}

void ShortCutController::actionDownPosition()
{
    changeTableViewItem(false);
}

// Swaps the selected tile with its neighbour in the working copy. At either end, or without a
// selection, it returns before the page is marked as changed.
void ShortCutController::changeTableViewItem(bool up)
{
    const int row = selectedRow();
    const int neighbour = up ? row - 1 : row + 1;
    if (row < 0 || neighbour < 0 || neighbour >= kTileCount)
        return;
    needToSaveMovePosition = true;
    _btnOK->setEnabled(true);
    _btnCancel->setEnabled(true);
    const QString a = keyOf(row);
    const QString b = keyOf(neighbour);
    // Both tiles are copied before their keys are removed. An empty row stays absent from the map:
    // moving a tile from row 2 down to an empty row 3 removes "2" and inserts only "3".
    const QVariant tileA = _dictShortcutData.value(a);
    const QVariant tileB = _dictShortcutData.value(b);
    _dictShortcutData.remove(a);
    _dictShortcutData.remove(b);
    if (tileA.isValid())
        _dictShortcutData.insert(b, tileA);
    if (tileB.isValid())
        _dictShortcutData.insert(a, tileB);
    reloadTable();
    // The reload dropped the selection, so the moved tile is selected at its new row; pressing the
    // button again moves the same tile further.
    _tableView->selectRow(neighbour);
    tableViewSelectionDidChange();
}

void ShortCutController::actionSaveMovePosition()
{
    if (!needToSaveMovePosition)
        return;
    AppConfig* store = config();
    // On failure the flag and both buttons stay as they are, so the user can try again or cancel.
    if (store == nullptr || !store->saveConfigObject(_dictShortcutData, kShortCutData)) {
        CNSLOG(CNSLOG_FATAL_ERROR, "Error: ShortCut Save Changing the Sort Data failed!");
        return;
    }
    // Runs only after the save, because the panel draws the stored tiles and would otherwise show
    // the old ones.
    UpdateShortCutUIInMainWindow();
    needToSaveMovePosition = false;
    _btnOK->setEnabled(false);
    _btnCancel->setEnabled(false);
}

void ShortCutController::actionCancelMovePosition()
{
    if (!needToSaveMovePosition)
        return;
    // Reading the stored tiles back undoes all moves and edits since the last save in one step.
    _dictShortcutData = storedTiles();
    reloadTable();
    needToSaveMovePosition = false;
    // The row selected before may now hold a different tile, so the selection is dropped and the
    // row buttons are switched off with it.
    _tableView->clearSelection();
    tableViewSelectionDidChange();
    _btnOK->setEnabled(false);
    _btnCancel->setEnabled(false);
}

// Also reached by a double click. The form is filled before open(), which returns at once; the
// dialog's OK asks for the selected row again, so the selection must not change while the dialog
// is up.
void ShortCutController::actionEditShortCut()
{
    if (selectedRow() < 0)
        return;
    setEditShortcutUIData();
    _editShortCutWindow->open();
}

// A type other than the three known ones gets the picture of an empty tile.
QImage ShortCutController::typePicture(int type) const
{
    switch (type) {
    case TypeApplication:
        return _imgApplication;
    case TypeEmail:
        return _imgEmailClient;
    case TypeWeb:
        return _imgNetConnected;
    default:
        return _imgDefaultIcon;
    }
}

void ShortCutController::setPicture(const QString& path, int type)
{
    QImage picture;
    if (!path.isEmpty())
        picture.load(path);
    // An empty path and a file that does not load both fall back to the picture of the type.
    if (picture.isNull())
        picture = typePicture(type);
    _editShortCutImageView->setPixmap(QPixmap::fromImage(picture));
}

// The type popup with its title and the dialog's two buttons are not in this list, so they stay
// usable when no type is chosen.
void ShortCutController::setFieldsHidden(bool hidden)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             _lblShortCutName, _txtEditShortCutName, _lblShortCutTypeName, _txtEditShortCutApplication,
             _btnBrowserApplication, _lblShortCutImagePath, _txtEditShortCutImage, _btnBrowserImage,
             _editShortCutImageView, _btnSoftwareLaunch, _btnNetConnected})
        w->setHidden(hidden);
}

// The form of a type: which of the browse button, the check boxes and the
// editable address it has, its picture and its label.
void ShortCutController::showTypeForm(int type, bool clear)
{
    // Everything is shown first and then hidden by type, so nothing remains hidden from the type
    // shown before.
    setFieldsHidden(false);
    // Set when the user picks another type, because a program path makes no sense as an address.
    // It is not set for a stored tile, whose values are already in the fields.
    if (clear) {
        _txtEditShortCutName->clear();
        _txtEditShortCutApplication->clear();
        _txtEditShortCutImage->clear();
        _btnSoftwareLaunch->setState(false);
        _btnNetConnected->setState(false);
    }
    const bool email = type == TypeEmail;
    const bool application = type == TypeApplication;
    _btnBrowserApplication->setHidden(!application);
    _btnSoftwareLaunch->setHidden(email);
    _btnNetConnected->setHidden(email);
    // A program can only be picked with the browse button; an address is typed.
    _txtEditShortCutApplication->setReadOnly(application);
    _lblShortCutTypeName->setText(typeLabelText(type));
    // Without clearing, the path is read from the picture field, so the caller has to fill that
    // field before this call.
    setPicture(clear ? QString() : _txtEditShortCutImage->text(), type);
}

void ShortCutController::setEditShortcutUIData()
{
    const QVariantMap tile = _dictShortcutData.value(keyOf(selectedRow())).toMap();
    if (tile.isEmpty()) {
        // Records the type the form now shows, so that choosing the same entry again in
        // actionPopmenu leaves the fields alone.
        oldPopMenuIndex = TypeNone;
        _txtEditShortCutName->clear();
        _txtEditShortCutApplication->clear();
        _txtEditShortCutImage->clear();
        _popupButton->setCurrentIndex(TypeNone);
        _btnSoftwareLaunch->setState(false);
        _btnNetConnected->setState(false);
        // With no type chosen OK means removing the tile, which needs no input.
        _btnEditShortCutOk->setEnabled(true);
        setFieldsHidden(true);
        return;
    }
    const int type = tile.value(kType).toInt();
    oldPopMenuIndex = type;
    _txtEditShortCutName->setText(tile.value(kName).toString());
    _txtEditShortCutImage->setText(tile.value(kImage).toString());
    _txtEditShortCutApplication->setText(tile.value(kTypeName).toString());
    // A stored type outside the known range selects the entry for no shortcut in the popup.
    _popupButton->setCurrentIndex(type >= TypeNone && type <= TypeWeb ? type : TypeNone);
    _btnSoftwareLaunch->setState(tile.value(kSoftwareLaunch).toInt() != 0);
    _btnNetConnected->setState(tile.value(kNetConnected).toInt() != 0);
    showTypeForm(type, false);
    checkEditShortCutOkButton();
}

void ShortCutController::actionPopmenu()
{
    const int type = _popupButton->currentIndex();
    // Picking the current type again must not wipe what was typed.
    if (type == oldPopMenuIndex)
        return;
    oldPopMenuIndex = type;
    if (type == TypeNone) {
        setFieldsHidden(true);
        _btnEditShortCutOk->setEnabled(true);
        return;
    }
    showTypeForm(type, true);
    _txtEditShortCutName->setFocus();
    // The target field has just been cleared; checkEditShortCutOkButton enables OK again once it
    // holds text.
    _btnEditShortCutOk->setEnabled(false);
}

// Only the target is required. A missing name is replaced on saving, and a missing picture falls
// back to the one of the type.
void ShortCutController::checkEditShortCutOkButton()
{
    _btnEditShortCutOk->setEnabled(!_txtEditShortCutApplication->text().isEmpty());
}

void ShortCutController::actionBrowserImage()
{
    isFromBrowserImage = true;
    auto* panel = new QFileDialog(_editShortCutWindow);
    // The dialog is shown without waiting for a result, so it has to outlive this method; it
    // deletes itself when closed.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilter(QStringLiteral("(*.jpg *.JPG *.png *.PNG *.ico *.ICO)"));
    panel->setWindowModality(Qt::WindowModal);
    // The flag is captured with the connection, so the chosen path reaches the picture field
    // whichever browse button is used later.
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) { openPanelDidEnd(path, true); });
    panel->open();
}

void ShortCutController::actionBrowserApp()
{
    isFromBrowserImage = false;
    // Applications are programs; the system's own are under /usr/bin.
    auto* panel = new QFileDialog(_editShortCutWindow, QString(), QStringLiteral("/usr/bin"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    // Lists only files that can be executed, while AllDirs keeps the folders visible so the user
    // can move through them.
    panel->setFilter(QDir::Files | QDir::Executable | QDir::AllDirs | QDir::NoDotAndDotDot);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) { openPanelDidEnd(path, false); });
    panel->open();
}

void ShortCutController::openPanelDidEnd(const QString& path, bool fromBrowserImage)
{
    if (path.isEmpty())
        return;
    if (fromBrowserImage) {
        _txtEditShortCutImage->setText(path);
        // The type now in the popup decides the fallback, as the chosen file may not load as a
        // picture.
        setPicture(path, _popupButton->currentIndex());
    } else {
        _txtEditShortCutApplication->setText(path);
    }
    checkEditShortCutOkButton();
}

// Builds a new tile map from the form and puts it in the working copy; fields of the former tile
// that are not set here are gone. The configuration stays untouched until the page's own OK.
void ShortCutController::actionEditShortCutOk()
{
    const QString key = keyOf(selectedRow());
    const int type = _popupButton->currentIndex();
    if (type == TypeNone) {
        // Removing the key, and not storing an empty tile, is what makes the row read as empty
        // everywhere.
        _dictShortcutData.remove(key);
    } else {
        QVariantMap tile;
        const QString name = _txtEditShortCutName->text();
        tile.insert(kName, name.isEmpty() ? kBlank : name);
        // Left out when there is no picture, and readers treat the missing field like an empty
        // path.
        if (!_txtEditShortCutImage->text().isEmpty())
            tile.insert(kImage, _txtEditShortCutImage->text());
        // Numbers are stored as text, "1" and not 1; the readers convert them with toInt.
        tile.insert(kType, QString::asprintf("%d", type));
        tile.insert(kTypeName, _txtEditShortCutApplication->text());
        const bool email = type == TypeEmail;
        // The condition groups as (not email and checked) ? 1 : 0, so an email tile gets "0" for
        // both flags whatever its hidden check boxes hold.
        tile.insert(kSoftwareLaunch, QString::asprintf("%d", !email && _btnSoftwareLaunch->state() ? 1 : 0));
        tile.insert(kNetConnected, QString::asprintf("%d", !email && _btnNetConnected->state() ? 1 : 0));
        _dictShortcutData.insert(key, tile);
    }
    needToSaveMovePosition = true;
    _btnOK->setEnabled(true);
    _btnCancel->setEnabled(true);
    // Taken before the reload, which drops the selection.
    const int row = selectedRow();
    reloadTable();
    _tableView->selectRow(row);
    closeEditWindow();
}

void ShortCutController::actionEditShortCutCancel()
{
    closeEditWindow();
}

void ShortCutController::closeEditWindow()
{
    // Takes the focus from the field used last, so it does not remain the dialog's focus widget
    // after hiding.
    if (QWidget* focus = _editShortCutWindow->focusWidget())
        focus->clearFocus();
    if (_editShortCutWindow->isVisible())
        _editShortCutWindow->hide();
}

QString ShortCutController::webAddress(const QString& typed)
{
    const QString address = typed.trimmed();
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return address;
    return QStringLiteral("http://") + address;
}

// Returns what the launch or open call reports; a type without a case here opens nothing and gives
// false.
bool ShortCutController::openTile(const QVariantMap& tile)
{
    const QString target = tile.value(kTypeName).toString();
    switch (tile.value(kType).toInt()) {
    case TypeApplication:
        // The file may have changed since it was chosen: only an executable file is started, with no arguments.
        if (!platform::Workspace::isLaunchableApplication(target)) {
            CNSLOG(CNSLOG_ERROR, "not an application: %s", qUtf8Printable(target));
            return false;
        }
        return platform::Workspace::launchApplication(target);
    case TypeWeb:
        return platform::Workspace::openURL(QUrl(webAddress(target)));
    case TypeEmail: {
        // Built from parts and not parsed from one string, so a question mark in the target stays
        // in the address and does not begin a query with further mail fields.
        QUrl mail;
        mail.setScheme(QStringLiteral("mailto"));
        mail.setPath(target);
        return platform::Workspace::openURL(mail);
    }
    default:
        return false;
    }
}

// Goes through the rows in order and opens each program or web tile whose flag is set; a missing
// flag counts as 0 and email tiles are skipped. The result of openTile is ignored, so one tile
// that fails does not stop the following ones.
void ShortCutController::launchByConfig(const QString& flagKey)
{
    // What the user saved, not what the page holds unsaved.
    const QVariantMap saved = storedTiles();
    for (int row = 0; row < kTileCount; ++row) {
        const QVariantMap tile = saved.value(keyOf(row)).toMap();
        const int type = tile.value(kType).toInt();
        if (tile.value(flagKey).toInt() != 0 && (type == TypeApplication || type == TypeWeb))
            openTile(tile);
    }
}

// No earlier state is remembered here, so every notification that carries the connected value
// starts a launch. One without a state is logged and dropped.
void ShortCutController::handleConnectStateChange(const platform::Notification& note)
{
    const QVariant state = note.userInfo.value(kKeyValueObject);
    if (!state.isValid()) {
        CNSLOG(CNSLOG_ERROR, "Connect state is NULL");
        return;
    }
    if (state.toInt() == kConnected)
        launchByConfig(kNetConnected);
}

// --- the panel ------------------------------------------------------------------

void ShortCutController::initShortCutUIInMainWindow()
{
    // A second call keeps the existing buttons and only redraws them; building again would add a
    // second set to the array.
    if (_shortCutView != nullptr) {
        resetShortCutInMainWindowView();
        return;
    }
    _winShortCutInMainInterface = new QWidget();
    _shortCutView = new QWidget(_winShortCutInMainInterface);
    _winShortCutInMainInterface->resize(kPanelWidth, kPanelHeight);
    CommonFunction::setFrame(_shortCutView, QRectF(0, 0, kPanelWidth, kPanelHeight));
    auto makeButton = [this](int tag, const QRectF& frame) {
        auto* b = new QPushButton(_shortCutView);
        b->setFlat(true);
        // The tag is the only link from a button to its tile; the redraw and the click handler
        // both read it back.
        b->setProperty("tag", tag);
        CommonFunction::setFrame(b, frame);
        connect(b, &QAbstractButton::clicked, this, &ShortCutController::shortCutBtnPress);
        _shortCutBtnArray.append(b);
        return b;
    };
    for (int tag = 0; tag < kBuiltInCount; ++tag) {
        // Two columns 41 apart and two rows 39 apart, with y counted from the bottom: tag 0 lands
        // at 10, 68 and tag 3 at 51, 29.
        QPushButton* b = makeButton(tag, QRectF(10 + 41 * (tag % 2), kPanelHeight - 60 - 39 * (tag / 2), 36, 36));
        b->setIcon(QPixmap::fromImage(CommonFunction::imageNamed(QString::fromLatin1(kBuiltInTiles[tag].picture))));
        b->setIconSize(QSize(36, 36));
        b->setToolTip(QString::fromLatin1(kBuiltInTiles[tag].address));
    }
    // The stored tiles: 0 to 3 in a row above the built-in ones, 4 to 7 below them.
    for (int i = 0; i < kTileCount; ++i) {
        // The upper row lies at 128 - 24 - 1 = 103 and the lower one at 2, with columns 30 apart:
        // tile 2 is at 70, 103 and tile 5 at 40, 2.
        const qreal y = i < 4 ? kPanelHeight - 24 - 1 : 2;
        QPushButton* b = makeButton(kStoredTileTagBase + i, QRectF(10 + 30 * (i % 4), y, 23, 24));
        b->setIconSize(QSize(23, 24));
    }
    resetShortCutInMainWindowView();
}

void ShortCutController::UpdateShortCutUIInMainWindow()
{
    resetShortCutInMainWindowView();
}

// Redraws the stored tiles' buttons from the configuration, so a move or edit shows here only
// after it has been saved.
void ShortCutController::resetShortCutInMainWindowView()
{
    const QVariantMap saved = storedTiles();
    for (QPushButton* b : std::as_const(_shortCutBtnArray)) {
        const int tag = b->property("tag").toInt();
        // Tags below the base belong to the built-in buttons, whose picture and address never
        // change.
        if (tag < kStoredTileTagBase)
            continue;
        const QVariantMap tile = saved.value(keyOf(tag - kStoredTileTagBase)).toMap();
        QImage picture;
        if (!tile.isEmpty() && !tile.value(kImage).toString().isEmpty())
            picture.load(tile.value(kImage).toString());
        if (picture.isNull())
            picture = tile.isEmpty() ? _imgDefaultIcon : typePicture(tile.value(kType).toInt());
        b->setIcon(QPixmap::fromImage(picture.scaled(23, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        b->setToolTip(tile.value(kName).toString());
        // An empty tile cannot be pressed, and its tooltip above is empty too.
        b->setEnabled(!tile.isEmpty());
    }
}

void ShortCutController::shortCutBtnPress()
{
    // The sender is null when the method is called directly and not through a signal; then there
    // is no button to act for.
    auto* b = qobject_cast<QAbstractButton*>(sender());
    if (b == nullptr)
        return;
    const int tag = b->property("tag").toInt();
    if (tag >= 0 && tag < kBuiltInCount) {
        platform::Workspace::openURL(QUrl(webAddress(QString::fromLatin1(kBuiltInTiles[tag].address))));
        return;
    }
    // Read at the moment of the click, so the tile opened is the one stored now, even if the
    // button was drawn earlier.
    const QVariantMap tile = storedTiles().value(keyOf(tag - kStoredTileTagBase)).toMap();
    if (!tile.isEmpty())
        openTile(tile);
}
