/*
 * Paints each header section in two passes: first the fill and the two lines, then the title
 * through the style. Only the style's label element is requested, not its section background, so
 * the yellow fill stays visible behind the text.
 */
#include "SkinTableHeaderCell.h"

#include <QPainter>
#include <QStyleOptionHeader>

SkinTableHeaderCell::SkinTableHeaderCell(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

void SkinTableHeaderCell::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    painter->fillRect(rect, fillColor());
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(lineColor(), 1));
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // The line along the bottom edge lies on the cell's last row of pixels.
    painter->drawLine(x + w - 1, y + h - 16, x + w - 1, y + h - 1);
    painter->drawLine(x, y + h - 1, x + w - 1, y + h - 1);
    painter->restore();

    // The title, as the platform draws the cell's interior.
    QStyleOptionHeader opt;
    // This fills in only what holds for the whole header, so the section's own rectangle, index,
    // alignment and text must be set after it.
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.textAlignment = defaultAlignment();
    if (QAbstractItemModel* m = model()) {
        opt.text = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const QVariant align = m->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        // An alignment given by the model wins over the header's default.
        if (align.isValid())
            opt.textAlignment = Qt::Alignment(align.toInt());
    }
    opt.palette.setColor(QPalette::ButtonText, Qt::black);
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
}
