#pragma once

#include <QColor>
#include <QHeaderView>

// A table header whose cells are filled yellow with a dark red bottom line
// and a short dark red divider at their right edge; the platform draws the title.
class SkinTableHeaderCell : public QHeaderView {
    Q_OBJECT
public:
    explicit SkinTableHeaderCell(Qt::Orientation orientation = Qt::Horizontal,
                                 QWidget* parent = nullptr);

    static QColor fillColor() { return QColor(253, 223, 79); }
    static QColor lineColor() { return QColor(121, 0, 0); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
