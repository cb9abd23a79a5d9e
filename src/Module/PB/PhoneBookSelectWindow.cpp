/*
 * Shows a sheet in which the user ticks contacts from the SIM, the computer or both together, and
 * posts the chosen records through the notification centre. The window keeps pointers to the
 * caller's record lists and a tick list (0 or 1 per row) for each, and its table model reads both
 * whenever the table asks. setSimList has to supply the lists before showMeFor sizes the ticks
 * from them and opens the sheet. Clicks then change the ticks, and OK gathers the ticked records,
 * posts them and closes.
 */
#include "PhoneBookSelectWindow.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>

#include "CNSFourImageButton.h"
#include "CNSPopupButton.h"
#include "CNSSheet.h"
#include "CNSTableView.h"
#include "CommonFunction.h"
#include "NotificationCenter.h"
#include "PBTableModel.h"
#include "SkinTableHeaderCell.h"

namespace {
constexpr int kWidth = 440;
constexpr int kHeight = 330;
} // namespace

// The picker's rows: with check boxes, as many as the shown store's tick
// list; the tick, the name and the number of the shown store's record.
class PhoneBookSelectModel : public PBTableModelBase {
public:
    explicit PhoneBookSelectModel(PhoneBookSelectWindow* owner) : PBTableModelBase(owner), m_owner(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        // Row count follows the ticks rather than the records here, so records added while the
        // sheet is open get no row until showMeFor sizes the ticks again.
        if (m_owner->_mode == 1) {
            const QList<int>* ticks = m_owner->currentCheckList();
            return ticks != nullptr ? static_cast<int>(ticks->size()) : 0;
        }
        return PhoneBookSelectWindow::listSize(m_owner->getCurrentSelectList());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        if (index.column() == 0) {
            if (role != Qt::CheckStateRole || m_owner->_mode != 1)
                return {};
            const QList<int>* ticks = m_owner->currentCheckList();
            // The view can ask for a row after the tick list was emptied or replaced, so the bound
            // is tested before at().
            if (ticks == nullptr || row >= ticks->size())
                return {};
            return ticks->at(row) == 1 ? Qt::Checked : Qt::Unchecked;
        }
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        const PBRecordList* list = m_owner->getCurrentSelectList();
        // Tick list and record list can differ in length while the sheet is open; a row past the
        // end of the records shows blank.
        if (list == nullptr || row >= list->size())
            return {};
        return PBText(list->at(row), index.column() == 1 ? kPBName : kPBNumber);
    }

private:
    // Not owned: the model keeps no rows itself and reads the picker's current lists on each call.
    PhoneBookSelectWindow* m_owner;
};

PhoneBookSelectWindow::PhoneBookSelectWindow(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xfb, 0xf8, 0xee));
    setPalette(pal);
    // A sheet has no window frame of its own: a thin edge sets it off the window under it.
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::Box | QFrame::Plain);
    edge->setStyleSheet(QStringLiteral("QFrame { color: #9a968a; }"));
    edge->setGeometry(rect());
    // The frame covers the whole window, so it has to lie beneath the controls to leave them their
    // mouse clicks.
    edge->lower();

    _lblSelectContacts = new QLabel(this);
    _lblSelectContacts->setFont(CommonFunction::fontOfSize(14, true));
    _lblSelectContacts->setGeometry(20, 16, 240, 24);

    _popupBtnStore = new CNSPopupButton(this);
    _popupBtnStore->setGeometry(kWidth - 20 - 150, 14, 150, 26);
    // Created with fixed titles, then given the localised ones.
    _popupBtnStore->addItems({QStringLiteral("ID_SIM"), QStringLiteral("ID_PC"), QStringLiteral("All")});
    _popupBtnStore->setItemText(0, qtTrId("IDS_SIM"));
    _popupBtnStore->setItemText(1, qtTrId("IDS_PC"));
    _popupBtnStore->setItemText(2, qtTrId("All"));
    // activated comes only from a user's choice, not from setCurrentIndex, so code that changes
    // the popup must also call setCurrentStorage.
    connect(_popupBtnStore, &QComboBox::activated, this, &PhoneBookSelectWindow::actionStoreSelected);

    _tableView = new CNSTableView(this);
    _tableView->setHorizontalHeader(new SkinTableHeaderCell(Qt::Horizontal, _tableView));
    _model = new PhoneBookSelectModel(this);
    _tableView->setModel(_model);
    _tableView->setGeometry(20, 50, kWidth - 40, kHeight - 50 - 56);
    _tableView->verticalHeader()->hide();
    _tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->verticalHeader()->setDefaultSectionSize(22);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->setShowGrid(false);
    _tableView->horizontalHeader()->setSectionsMovable(false);
    _tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->setColumnWidth(_checkColumn, 30);
    _tableView->setColumnWidth(1, 180);
    _tableView->horizontalHeader()->setStretchLastSection(true);
    // Ticks are changed by this handler, not by editing through the model, so a click anywhere in
    // the check column's cell counts, not just one on the box.
    connect(_tableView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == _checkColumn)
            checkCellChecked(index.row());
    });

    _btnCancel = CNSMakeDialogButton(this, qtTrId("IDS_CANCEL"), kWidth - 20 - 92, kHeight - 16 - 26);
    _btnOK = CNSMakeDialogButton(this, qtTrId("IDS_OK"), kWidth - 20 - 92 - 8 - 92, kHeight - 16 - 26);
    connect(_btnOK, &QAbstractButton::clicked, this, &PhoneBookSelectWindow::actionOK);
    connect(_btnCancel, &QAbstractButton::clicked, this, &PhoneBookSelectWindow::actionCancel);
    CNSSetSheetButtons(this, _btnOK, _btnCancel);
    _lblSelectContacts->setText(qtTrId("IDS_SELECT_CONTACTS"));
    hide();
}

// Left to the QWidget destructor, the table would be deleted only after this class's tick lists
// are already destroyed.
PhoneBookSelectWindow::~PhoneBookSelectWindow()
{
    // The table asks the model, and the model asks this window: the table goes first.
    delete _tableView;
    _tableView = nullptr;
}

// Only the pointers are kept, so the lists must outlive this window or be replaced by another
// call. The tick lists are not resized here; showMeFor does that.
void PhoneBookSelectWindow::setSimList(const PBRecordList* simList, const PBRecordList* meList,
                                       const PBRecordList* localList, const PBRecordList* allList)
{
    _arraySimList = simList;
    _arrayMeList = meList;
    _arrayLocalList = localList;
    _arrayAllList = allList;
    redraw();
}

void PhoneBookSelectWindow::showMeFor(QWidget* window)
{
    _mode = 1;
    _popupBtnStore->setCurrentIndex(0);
    _tableView->clearSelection();
    _btnOK->setEnabled(true);
    _tableView->setColumnHidden(_checkColumn, false);
    // Fresh zeros drop the ticks of an earlier, cancelled use. They must be in place before
    // setCurrentStorage, whose redraw takes the row count from them.
    _arrayCheckStatus = QList<int>(listSize(_arrayAllList), 0);
    _arrayCheckSimStatus = QList<int>(listSize(_arraySimList), 0);
    _arrayCheckMeStatus = QList<int>(listSize(_arrayMeList), 0);
    _arrayCheckLocalStatus = QList<int>(listSize(_arrayLocalList), 0);
    setCurrentStorage(PB_STORE_SIM);
    CNSBeginSheet(this, window);
}

void PhoneBookSelectWindow::actionStoreSelected(int index)
{
    // The popup also reports a repeated choice of the same entry; skipping it keeps the table's
    // selection. The index serves directly as the store number, so the popup's order must agree
    // with the PB_STORE constants.
    if (index != _nCurrentSelectStore)
        setCurrentStorage(index);
}

void PhoneBookSelectWindow::setCurrentStorage(int store)
{
    _nCurrentSelectStore = store;
    // A selected row number means nothing in another store's list, and actionOK reads the
    // selection by row.
    _tableView->clearSelection();
    redraw();
}

const PBRecordList* PhoneBookSelectWindow::getCurrentSelectList() const
{
    switch (_nCurrentSelectStore) {
    case PB_STORE_SIM:
        return _arraySimList;
    case PB_STORE_LOCAL:
        return _arrayLocalList;
    case PB_STORE_ALL:
        return _arrayAllList;
    default:
        return nullptr;
    }
}

// The phone's own list has no view of its own, so its ticks can be changed only through the
// combined list.
const QList<int>* PhoneBookSelectWindow::currentCheckList() const
{
    switch (_nCurrentSelectStore) {
    case PB_STORE_SIM:
        return &_arrayCheckSimStatus;
    case PB_STORE_LOCAL:
        return &_arrayCheckLocalStatus;
    case PB_STORE_ALL:
        return &_arrayCheckStatus;
    default:
        return nullptr;
    }
}

// Any store number other than SIM, local or all yields the phone's ticks.
const QList<int>& PhoneBookSelectWindow::checkStatus(int store) const
{
    switch (store) {
    case PB_STORE_SIM:
        return _arrayCheckSimStatus;
    case PB_STORE_LOCAL:
        return _arrayCheckLocalStatus;
    case PB_STORE_ALL:
        return _arrayCheckStatus;
    default:
        return _arrayCheckMeStatus;
    }
}

namespace {
void flip(QList<int>& ticks, int row)
{
    // A row outside the list is ignored, so callers may pass a computed offset unchecked.
    if (row >= 0 && row < ticks.size())
        ticks[row] = ticks[row] == 1 ? 0 : 1;
}
} // namespace

void PhoneBookSelectWindow::checkCellChecked(int row)
{
    if (_mode != 1)
        return;
    const QList<int>* shown = currentCheckList();
    if (shown == nullptr || row < 0 || row >= shown->size())
        return;
    if (_nCurrentSelectStore == PB_STORE_SIM || _nCurrentSelectStore == PB_STORE_LOCAL) {
        flip(_nCurrentSelectStore == PB_STORE_SIM ? _arrayCheckSimStatus : _arrayCheckLocalStatus, row);
        // The combined ticks are rebuilt in the order SIM, phone, local, which the combined record
        // list must share. With 3 SIM, 0 phone and 2 local rows, ticking local row 1 sets combined
        // row 4.
        _arrayCheckStatus = _arrayCheckSimStatus + _arrayCheckMeStatus + _arrayCheckLocalStatus;
    } else {
        flip(_arrayCheckStatus, row);
        // Turns the combined row into a row of the store it came from by taking off the sizes of
        // the lists before it. With 3 SIM, 2 phone and 4 local rows, row 6 becomes 3 after the SIM
        // part and, being past the 2 phone rows, 1 in the local list.
        int rest = row;
        if (rest < _arrayCheckSimStatus.size()) {
            flip(_arrayCheckSimStatus, rest);
        } else {
            rest -= static_cast<int>(_arrayCheckSimStatus.size());
            if (rest < _arrayCheckMeStatus.size())
                flip(_arrayCheckMeStatus, rest);
            else
                flip(_arrayCheckLocalStatus, rest - static_cast<int>(_arrayCheckMeStatus.size()));
        }
    }
    redraw();
}

void PhoneBookSelectWindow::updateSelected(QVariantList& result, const PBRecordList* list,
                                           const QList<int>& checkStatus)
{
    if (list == nullptr)
        return;
    // Either list may be the longer one if records changed since the ticks were made; only rows
    // present in both are considered.
    const qsizetype n = qMin(list->size(), checkStatus.size());
    for (qsizetype i = 0; i < n; ++i) {
        // The record's value is appended, not its pointer, so the result does not depend on the
        // lists afterwards.
        if (checkStatus.at(i) == 1 && list->at(i) != nullptr)
            result.append(*list->at(i));
    }
}

void PhoneBookSelectWindow::actionOK()
{
    QVariantList result;
    if (_mode == 1) {
        // Collected per store, not from the combined ticks, which would deliver each ticked record
        // twice.
        updateSelected(result, _arraySimList, _arrayCheckSimStatus);
        updateSelected(result, _arrayMeList, _arrayCheckMeStatus);
        updateSelected(result, _arrayLocalList, _arrayCheckLocalStatus);
        _arrayCheckSimStatus.clear();
        _arrayCheckMeStatus.clear();
        _arrayCheckLocalStatus.clear();
        _arrayCheckStatus.clear();
    } else {
        const QModelIndexList rows = _tableView->selectionModel()->selectedRows();
        const PBRecordList* list = getCurrentSelectList();
        // Without a usable selected row the sheet closes and nothing is posted.
        if (rows.isEmpty() || list == nullptr || rows.first().row() >= list->size()) {
            closeSheet();
            return;
        }
        result.append(*list->at(rows.first().row()));
    }
    // With check boxes this is posted even when nothing is ticked, so receivers must accept an
    // empty list.
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kSelected), nullptr,
                                                       {{QString::fromLatin1(kValueKey), result}});
    closeSheet();
}

void PhoneBookSelectWindow::actionCancel()
{
    closeSheet();
}

void PhoneBookSelectWindow::closeSheet()
{
    close();
    CNSEndSheet(this);
    // After OK with check boxes the tick lists are empty, and this refresh brings the table down
    // to no rows to match.
    redraw();
}

void PhoneBookSelectWindow::redraw()
{
    _model->refresh();
}
