/*
 * Stacks radio cells in one column and keeps them exclusive through a QButtonGroup. A cell's group
 * id is its index in _cells, so the id from idClicked or checkedId() is the row number itself.
 * Changes to rows, sizes, spacing or pictures end in layoutCells(), which places the cells and
 * reports that the size hint may have changed.
 */
#include "CNSMatrix.h"

#include <QButtonGroup>

#include "CNSDealWithImage.h"

CNSMatrix::CNSMatrix(QWidget* parent) : QWidget(parent), _group(new QButtonGroup(this))
{
    _group->setExclusive(true);
    // idClicked follows clicks, not setChecked(), so selectCellAtRow() and deselectAllCells() do
    // not emit selectionChanged.
    connect(_group, &QButtonGroup::idClicked, this, &CNSMatrix::selectionChanged);
}

SkinButtonBase* CNSMatrix::addRow(const QString& title)
{
    auto* cell = new SkinButtonBase(this);
    cell->setButtonType(SkinButtonBase::Radio);
    cell->setImagePosition(SkinButtonBase::ImageLeft);
    cell->setText(title);
    // The id is taken before the cell is appended, so it equals the cell's index to be.
    _group->addButton(cell, int(_cells.size()));
    if (_cells.isEmpty())
        cell->setChecked(true);
    _cells.append(cell);
    layoutCells();
    cell->show();
    return cell;
}

SkinButtonBase* CNSMatrix::cellAtRow(int row) const
{
    return (row >= 0 && row < _cells.size()) ? _cells.at(row) : nullptr;
}

int CNSMatrix::selectedRow() const { return _group->checkedId(); }

void CNSMatrix::selectCellAtRow(int row)
{
    if (SkinButtonBase* cell = cellAtRow(row))
        cell->setChecked(true);
}

void CNSMatrix::deselectAllCells()
{
    // An exclusive group keeps one button on; let go of it for the moment.
    _group->setExclusive(false);
    for (SkinButtonBase* cell : std::as_const(_cells))
        cell->setChecked(false);
    _group->setExclusive(true);
}

void CNSMatrix::setCellSize(const QSize& size)
{
    _cellSize = size;
    layoutCells();
}

void CNSMatrix::setIntercellSpacing(int spacing)
{
    _spacing = spacing;
    layoutCells();
}

void CNSMatrix::setRadioImage(const QImage& strip)
{
    if (strip.isNull())
        return;
    const QImage off = CNSDealWithImage(strip, 1);
    const QImage on = CNSDealWithImage(strip, 2);
    // Only rows already added get the pictures.
    for (SkinButtonBase* cell : std::as_const(_cells)) {
        cell->setPicture(off);
        cell->setAlternateImage(on);
        cell->setButtonType(SkinButtonBase::Radio);
    }
    layoutCells();
}

void CNSMatrix::layoutCells()
{
    int y = 0;
    for (SkinButtonBase* cell : std::as_const(_cells)) {
        // A default QSize is invalid, so cells use their own size hints until setCellSize() gives
        // a valid size.
        QSize size = _cellSize.isValid() ? _cellSize : cell->sizeHint();
        cell->setGeometry(0, y, size.width(), size.height());
        y += size.height() + _spacing;
    }
    updateGeometry();
}

QSize CNSMatrix::sizeHint() const
{
    int w = 0;
    int h = 0;
    for (SkinButtonBase* cell : _cells) {
        QSize size = _cellSize.isValid() ? _cellSize : cell->sizeHint();
        w = qMax(w, size.width());
        h += size.height();
    }
    // Spacing lies between rows only: three rows of 20 with spacing 4 need 60 + 8 = 68.
    if (_cells.size() > 1)
        h += _spacing * int(_cells.size() - 1);
    return QSize(w, h);
}
