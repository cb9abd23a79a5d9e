/*
 * Draws a title over a picture stretched to the cell, using the picture lookup, highlight and text
 * helpers of the other list cell. The row's own picture is preferred to the one stored here.
 */
#include "ImageAndTitleCell.h"

#include <QPainter>

#include "ImageAndTextCell.h"

ImageAndTitleCell::ImageAndTitleCell(QObject* parent) : QStyledItemDelegate(parent) {}

void ImageAndTitleCell::setImage(const QImage& image)
{
    _image = image;
    _wraps = true;
}

QImage ImageAndTitleCell::imageForIndex(const QModelIndex& index) const
{
    return SelectListCellImage(index, _image);
}

void ImageAndTitleCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    const QImage image = imageForIndex(index);
    if (image.isNull()) {
        // The highlight is filled only when there is no picture; on a selected row with a picture,
        // just the text colour shows the selection.
        SelectListDrawCellHighlight(painter, option);
    } else {
        // Drawn upright, stretched over the frame, at full opacity.
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->setOpacity(1.0);
        // Scales to the frame in both directions without keeping the picture's proportions.
        painter->drawImage(QRectF(option.rect), image);
        painter->restore();
    }
    // Drawn last so that the picture cannot cover it.
    SelectListDrawCellText(painter, option, index, option.rect);
}

QWidget* ImageAndTitleCell::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    if (!_editable)
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}
