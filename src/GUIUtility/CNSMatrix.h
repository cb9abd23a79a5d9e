#pragma once

#include <QList>
#include <QWidget>

#include "SkinButtonBase.h"

class QButtonGroup;

// A group of radio cells, one row each, of which one is on.
class CNSMatrix : public QWidget {
    Q_OBJECT
public:
    explicit CNSMatrix(QWidget* parent = nullptr);

    // Adds a radio cell at the bottom; the first cell starts on.
    SkinButtonBase* addRow(const QString& title);
    int numberOfRows() const { return int(_cells.size()); }
    SkinButtonBase* cellAtRow(int row) const;
    int selectedRow() const;
    void selectCellAtRow(int row);
    // No cell on: selectedRow() is -1 until a cell is chosen again.
    void deselectAllCells();
    void setCellSize(const QSize& size);
    void setIntercellSpacing(int spacing);

    // Nothing without a strip; else every cell shows quarter 1, and quarter 2 when on.
    void setRadioImage(const QImage& strip);

    QSize sizeHint() const override;

signals:
    // A click chose this row.
    void selectionChanged(int row);

private:
    void layoutCells();

    QList<SkinButtonBase*> _cells;
    QButtonGroup* _group;
    QSize _cellSize;
    int _spacing = 4;
};
