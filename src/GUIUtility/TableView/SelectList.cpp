/*
 * Holds the rows as plain strings and shows them in a one-column table through a small model. The
 * model stores just the row count; the list works out texts, fonts and pictures when the table
 * asks, so a changed setting needs a repaint and no stored copy to update. Edits of the strings
 * reach the table through reloadData(), which some methods call themselves and others leave to the
 * caller. Clicks, selection from code and reloads all end in tableViewSelectionDidChange(), which
 * runs the callback if the row differs from the last one reported.
 */
#include "SelectList.h"

#include <cmath>

#include <QAbstractTableModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include "CNSLog.h"
#include "CNSTableView.h"
#include "CommonFunction.h"
#include "ImageAndTextCell.h"
#include "ImageAndTitleCell.h"

namespace {
constexpr int kScrollInset = 2;
constexpr qreal kFontSize = 13.0;
constexpr qreal kBoldFirstRowSize = 15.0;
const QString kEllipsis = QStringLiteral("...");

qreal textWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}
} // namespace

// Rows as the table last loaded them; the texts, fonts and pictures are asked
// of the list each time a row is shown.
class SelectListModel : public QAbstractTableModel {
public:
    explicit SelectListModel(SelectList* list) : QAbstractTableModel(list), _list(list) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Returns the count taken at the last reload() and not the live one, because a model must
        // not change its row count without telling the view, and insertListItem() and
        // setListItemByArray() change the strings silently.
        return parent.isValid() ? 0 : _rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        // The strings may have become fewer since the last reload: with 5 rows loaded and 3
        // strings left, rows 3 and 4 yield empty data.
        if (!index.isValid() || row < 0 || row >= _list->numberOfRowsInTableView())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return _list->displayTextForRow(row);
        case Qt::ToolTipRole: {
            const QString tip = _list->toolTipForRow(row);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        case Qt::FontRole:
            return _list->fontForRow(row);
        case Qt::DecorationRole: {
            if (_list->listStly() == SELECT_LIST_STYLE_TEXT)
                return {};
            const QImage image = _list->imageForRow(row);
            return image.isNull() ? QVariant() : QVariant(image);
        }
        case Qt::TextAlignmentRole:
            return _alignment;
        case CellWrapsRole:
            return _list->wrapsRow(row);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Never edited in place; which rows may be chosen is the table's hook.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void reload()
    {
        // A reset makes the selection model drop its selection, which is why
        // SelectList::reloadData() reads the selected row first and restores it afterwards.
        beginResetModel();
        _rows = _list->numberOfRowsInTableView();
        endResetModel();
    }
    void refresh()
    {
        if (_rows > 0)
            emit dataChanged(index(0, 0), index(_rows - 1, 0));
    }
    void setAlignment(int alignment) { _alignment = alignment; }

private:
    SelectList* _list;
    int _rows = 0;
    int _alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

SelectList::SelectList(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    CommonFunction::setFrame(this, frame);
    _cellFont = CommonFunction::fontOfSize(kFontSize);
    _tableView = new CNSTableView(this);
    _model = new SelectListModel(this);
    // The model comes before the selectionModel() connection and configTable(): setting it creates
    // the selection model to connect to, and column 0 has to exist before it can be sized.
    _tableView->setModel(_model);
    _tableView->setFrameShape(QFrame::NoFrame);
    _tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _tableView->setTextElideMode(Qt::ElideNone);
    _tableView->setWordWrap(false);
    _tableView->setShouldSelectRow([this](int row) { return shouldSelectRow(row); });
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    _cell = new ImageAndTextCell(_tableView);
    static_cast<ImageAndTextCell*>(_cell)->setEditable(false);
    _tableView->setItemDelegate(_cell);
    configTable();
    _tableView->setTransparentBackground(true);
    _changeLine = false;
}

SelectList::~SelectList() = default;

QAbstractScrollArea* SelectList::scrollView() const
{
    return _tableView;
}

void SelectList::configTable()
{
    _tableView->horizontalHeader()->setSectionsMovable(false);
    _tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->horizontalHeader()->hide();
    _tableView->verticalHeader()->hide();
    _tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _tableView->setShowGrid(false);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->setFocusPolicy(Qt::NoFocus);
    // configTable() also runs as updateUI(), and then this line and the next return the row height
    // to 34 and the font to 13, replacing values set through setRowHight() or setAllRowFont().
    setRowHight(deaultRowHeight());
    _cellFont = CommonFunction::fontOfSize(kFontSize);
    layoutTable();
    _blConfiged = true;
}

void SelectList::layoutTable()
{
    _tableView->setGeometry(rect().adjusted(kScrollInset, kScrollInset, -kScrollInset, -kScrollInset));
    const int scroller = _tableView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                          _tableView->verticalScrollBar());
    // The scroll bar's extent is left out even while the bar is hidden, so its appearance does not
    // change where texts are cut. A list 200 wide with an extent of 15 gets a column of 183; a
    // very narrow one gets 0 and not a negative width.
    _tableView->horizontalHeader()->resizeSection(0, qMax(0, width() - 2 - scroller));
}

void SelectList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTable();
}

int SelectList::columnWidth() const
{
    return _tableView->columnWidth(0);
}

void SelectList::setListStly(int style)
{
    _stly = style;
    QAbstractItemDelegate* old = _cell;
    if (style == SELECT_LIST_STYLE_ICON_TEXT) {
        auto* cell = new ImageAndTextCell(_tableView);
        cell->setEditable(false);
        cell->setDrawsBackground(false);
        _cell = cell;
    } else if (style == SELECT_LIST_STYLE_TITLE_TEXT) {
        auto* cell = new ImageAndTitleCell(_tableView);
        cell->setEditable(false);
        _cell = cell;
    } else {
        return;
    }
    _cellFont = CommonFunction::fontOfSize(kFontSize);
    _tableView->setItemDelegate(_cell);
    if (old != nullptr && old != _cell)
        old->deleteLater();
    _tableView->viewport()->update();
}

void SelectList::addListItem(const QString& item)
{
    _arrayItems.append(item);
    reloadData();
}

void SelectList::addListItem(const QString& item, const QImage& withIcon)
{
    _arrayItems.append(item);
    // Pictures are keyed by row number: after the append the new row is size - 1, so the third
    // item's icon gets key 2.
    _dictItemImage.insert(_arrayItems.size() - 1, withIcon);
    reloadData();
}

void SelectList::addListTitleItem(const QString& item)
{
    _arrayItems.append(item);
    // The picture is what makes a row a title: in title style shouldSelectRow() refuses rows that
    // have one. setTitleBgImage() therefore has to come first; without it the text is still added,
    // as an ordinary row.
    if (_titleBgImage.isNull())
        CNSLOG(CNSLOG_ERROR, QStringLiteral("ERROR: NO _titleBgImage!!"));
    else
        _dictItemImage.insert(_arrayItems.size() - 1, _titleBgImage);
    reloadData();
}

void SelectList::setTitleBgImage(const QImage& image)
{
    if (!image.isNull())
        _titleBgImage = image;
}

void SelectList::insertListItem(const QString& item, int atIndex)
{
    // An index equal to the size is allowed and appends. The new row shows after the caller's
    // reloadData(), which lets several inserts share one reload.
    if (atIndex < 0 || atIndex > _arrayItems.size())
        return;
    _arrayItems.insert(atIndex, item);
}

void SelectList::insertListItem(const QString& item, int atIndex, const QImage& withIcon)
{
    if (atIndex < 0 || atIndex > _arrayItems.size())
        return;
    _arrayItems.insert(atIndex, item);
    _dictItemImage.insert(atIndex, withIcon);
}

void SelectList::setListItemByArray(const QStringList& items)
{
    // Replaces the texts alone: pictures stay with their row numbers, disabled entries with their
    // texts. reloadData() has to follow.
    _arrayItems = items;
}

void SelectList::removeItemByIndex(int index)
{
    if (index < 0 || index >= _arrayItems.size())
        return;
    _arrayItems.removeAt(index);
    reloadData();
}

void SelectList::removeItemByItemName(const QString& name)
{
    _arrayItems.removeAll(name);
    reloadData();
}

void SelectList::removeAllItem()
{
    _arrayItems.clear();
    _dictItemImage.clear();
    _dictDisableItem.clear();
    // The callback is cleared before the reload so that losing the selection there is not
    // reported. A list that is filled again needs its target and action set again.
    _target = nullptr;
    _actionItemSelectedChanged.clear();
    reloadData();
}

void SelectList::enableItemByID(const QString& item, bool enable)
{
    if (enable) {
        _dictDisableItem.remove(item);
        return;
    }
    _dictDisableItem.insert(item, QStringLiteral("DISABLE"));
    if (selectionIndex() >= 0 && selectionItemName() == item)
        selectItemByIndex(0);
}

void SelectList::selectItemByIndex(int index)
{
    // The bound is the loaded row count: with 3 rows loaded and a fourth inserted, index 3 is
    // ignored until reloadData().
    if (index < 0 || index >= _model->rowCount())
        return;
    const QModelIndex modelIndex = _model->index(index, 0);
    _tableView->selectionModel()->setCurrentIndex(
        modelIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SelectList::selectItemByItemName(const QString& name)
{
    const int row = _arrayItems.indexOf(name);
    if (row >= 0)
        selectItemByIndex(row);
}

int SelectList::selectionIndex() const
{
    const QModelIndexList rows = _tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString SelectList::selectionItemName() const
{
    const int row = selectionIndex();
    return row >= 0 && row < _arrayItems.size() ? _arrayItems.at(row) : QString();
}

void SelectList::reloadData()
{
    // The table keeps its selected row across a reload; once a row has been
    // chosen the selection never becomes empty while there are rows, so a
    // selection past the end moves to the last row.
    const int selected = selectionIndex();
    // Signals are held back so that the reset and the restored row are not reported as two
    // changes. If row 4 was selected and 3 rows are left, row 2 is chosen and the callback runs
    // once; if row 1 was selected it stays 1 and nothing is reported, even if its text has
    // changed.
    QSignalBlocker block(_tableView->selectionModel());
    _model->reload();
    const int rows = _model->rowCount();
    if (selected >= 0 && rows > 0)
        _tableView->selectionModel()->setCurrentIndex(
            _model->index(qMin(selected, rows - 1), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Unblocked before the report, because the callback may select a row itself and that change
    // has to be noticed.
    block.unblock();
    tableViewSelectionDidChange();
}

void SelectList::setFirstRowBold(bool bold)
{
    _blFirstLineBold = bold;
    _model->refresh();
}

void SelectList::setChangeLine(bool changeLine)
{
    _changeLine = changeLine;
    _model->refresh();
}

void SelectList::setAllRowFont(const QFont& font)
{
    _cellFont = font;
    _model->refresh();
}

void SelectList::setFontSize(qreal size)
{
    setAllRowFont(CommonFunction::fontOfSize(size));
}

void SelectList::setRowHight(qreal height)
{
    _rowHeight = height;
    _tableView->verticalHeader()->setMinimumSectionSize(1);
    _tableView->verticalHeader()->setDefaultSectionSize(qRound(height));
}

void SelectList::setBackgroudColor(const QColor& color)
{
    QPalette pal = _tableView->palette();
    pal.setColor(QPalette::Base, color);
    _tableView->setPalette(pal);
    _tableView->viewport()->setAutoFillBackground(color.alpha() > 0);
}

void SelectList::setTextAligment(int alignment)
{
    switch (alignment) {
    case 1:
        _alignment = Qt::AlignRight;
        break;
    case 2:
        _alignment = Qt::AlignHCenter;
        break;
    case 3:
        _alignment = Qt::AlignJustify;
        break;
    default:
        _alignment = Qt::AlignLeft;
        break;
    }
    _model->setAlignment(int(_alignment | Qt::AlignVCenter));
    _model->refresh();
}

bool SelectList::shouldSelectRow(int row) const
{
    if (_arrayItems.isEmpty())
        return true;
    if (row >= 0 && row < _arrayItems.size() && _dictDisableItem.contains(_arrayItems.at(row)))
        return false;
    if (_stly == SELECT_LIST_STYLE_TITLE_TEXT && !_dictItemImage.value(row).isNull())
        return false;
    return true;
}

QFont SelectList::fontForRow(int row) const
{
    // A bold first row takes over all fonts: row 0 is 15 bold and the others 13, whatever
    // setAllRowFont() stored.
    if (_blFirstLineBold)
        return row == 0 ? CommonFunction::fontOfSize(kBoldFirstRowSize, true)
                        : CommonFunction::fontOfSize(kFontSize);
    return _cellFont;
}

bool SelectList::wrapsRow(int row) const
{
    Q_UNUSED(row);
    return _changeLine;
}

QString SelectList::displayTextForRow(int row) const
{
    if (row < 0 || row >= _arrayItems.size())
        return {};
    const QString& text = _arrayItems.at(row);
    if (_changeLine)
        return text;
    return setByTrcanateWithAttributeForWidth(text, fontForRow(row), columnWidth(), TruncateEnd);
}

QString SelectList::toolTipForRow(int row) const
{
    if (row < 0 || row >= _arrayItems.size())
        return {};
    const QString& text = _arrayItems.at(row);
    // Same font and width as the shortening, so without wrapping the tip appears exactly when the
    // text was cut. With wrapping it appears when the text is wider than one line.
    return textWidth(text, fontForRow(row)) > columnWidth() ? text : QString();
}

void SelectList::tableViewSelectionDidChange()
{
    const int selected = selectionIndex();
    if (selected == _lastSelection)
        return;
    // Stored before the callback runs: if that selects or reloads again, the nested call compares
    // with the new row and does not repeat the report.
    _lastSelection = selected;
    CNSTargetAction callback{_target, _actionItemSelectedChanged};
    if (callback.isSet())
        callback.perform(this);
}

QString SelectList::setByTrcanateWithAttributeForWidth(const QString& text, const QFont& font,
                                                       qreal width, TruncatePosition position)
{
    // Each step below cuts the original text anew, one character more than before, until the
    // result fits. The bare "..." is returned unmeasured, so it can be wider than the limit.
    const qreal limit = std::floor(width);
    if (textWidth(text, font) <= limit)
        return text;
    const qsizetype length = text.size();
    QString shortened = text;
    switch (position) {
    case TruncateEnd: {
        // p + n stays equal to the length, so the cut runs to the end: ABCDEF gives ABCDEF...,
        // ABCDE..., ABCD... down to AB..., and after that the bare dots.
        qsizetype p = length;
        qsizetype n = 0;
        while (textWidth(shortened, font) > limit) {
            if (p < 2)
                return kEllipsis;
            shortened = QString(text).replace(p, n, kEllipsis);
            ++n;
            --p;
        }
        break;
    }
    case TruncateStart: {
        // The cut grows from the front: ABCDEF gives ...BCDEF, ...CDEF and so on.
        const qsizetype p = 0;
        qsizetype n = 1;
        while (textWidth(shortened, font) > limit) {
            if (p + n > length)
                return kEllipsis;
            shortened = QString(text).replace(p, n, kEllipsis);
            ++n;
        }
        break;
    }
    case TruncateMiddle: {
        // The first half stays whole and the cut grows towards the end: ABCDEFGH gives ABCD...GH,
        // ABCD...H, ABCD..., then the bare dots. Texts under 4 characters have p below 2 and go
        // straight to the dots.
        const qsizetype p = length / 2;
        qsizetype n = 2;
        while (textWidth(shortened, font) > limit) {
            if (p < 2 || p + n > length)
                return kEllipsis;
            shortened = QString(text).replace(p, n, kEllipsis);
            ++n;
        }
        break;
    }
    }
    return shortened;
}
