/*
 * Draws list cells with an optional picture on the left, and supplies the highlight, text and
 * picture helpers shared with other cells. A row's picture is looked up once per operation and
 * passed to divideFrame(), which both painting and editor placement use, so the editor opens
 * exactly over the text's part. Painting goes from back to front: highlight, optional picture
 * background, picture, text.
 */
#include "ImageAndTextCell.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr int kImageInset = 3;
constexpr int kTextInset = 2;
} // namespace

void SelectListDrawCellHighlight(QPainter* painter, const QStyleOptionViewItem& option)
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
}

void SelectListDrawCellText(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index, const QRect& rect)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const QVariant fontValue = index.data(Qt::FontRole);
    const QFont font = fontValue.isValid() ? fontValue.value<QFont>() : option.font;
    const QVariant alignValue = index.data(Qt::TextAlignmentRole);
    Qt::Alignment align = alignValue.isValid()
                              ? Qt::Alignment(alignValue.toInt())
                              : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    // An alignment with only a horizontal part, such as AlignRight, would otherwise put the text
    // at the top of the cell.
    if (!(align & Qt::AlignVertical_Mask))
        align |= Qt::AlignVCenter;
    int flags = int(align);
    if (index.data(CellWrapsRole).toBool())
        flags |= Qt::TextWordWrap;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // The clip is the whole cell, so long or wrapped text cannot run into neighbouring rows or
    // columns.
    painter->setClipRect(option.rect);
    painter->setFont(font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(rect.adjusted(kTextInset, 0, 0, 0), flags, text);
    painter->restore();
}

ImageAndTextCell::ImageAndTextCell(QObject* parent) : QStyledItemDelegate(parent) {}

QImage SelectListCellImage(const QModelIndex& index, const QImage& fallback)
{
    const QVariant value = index.data(Qt::DecorationRole);
    if (value.canConvert<QImage>()) {
        QImage image = value.value<QImage>();
        // A decoration that converts but holds no pixels counts as missing. The result is still
        // null when the fallback is null too, and callers test for that.
        if (!image.isNull())
            return image;
    }
    return fallback;
}

QImage ImageAndTextCell::imageForIndex(const QModelIndex& index) const
{
    return SelectListCellImage(index, _image);
}

void ImageAndTextCell::divideFrame(const QRect& frame, const QImage& image, QRect* imagePart,
                                   QRect* textPart)
{
    // A picture 16 wide gives a split of 19, so a frame 100 wide leaves 81 for the text. In a
    // frame only 10 wide the picture's part takes all 10 and the text's part has width 0. Without
    // a picture the text gets the whole frame.
    const int split = image.isNull() ? 0 : image.width() + kImageInset;
    if (imagePart != nullptr)
        *imagePart = QRect(frame.x(), frame.y(), qMin(split, frame.width()), frame.height());
    if (textPart != nullptr)
        *textPart = frame.adjusted(qMin(split, frame.width()), 0, 0, 0);
}

QRect ImageAndTextCell::imageRect(const QRect& imagePart, const QImage& image)
{
    // Dividing by 2.0 keeps the half for rounding: a picture 15 high in a part 20 high gives 2.5,
    // hence 3. A picture taller than the part gives a negative offset and is cut by the clip set
    // in paint().
    const int offset = static_cast<int>(std::ceil((imagePart.height() - image.height()) / 2.0));
    return QRect(imagePart.x() + kImageInset, imagePart.y() + offset, image.width(),
                 image.height());
}

QSize ImageAndTextCell::cellSize(const QString& text, const QFont& font, const QImage& image) const
{
    // Measured as a single line, so the wrap role has no influence on the size hint.
    const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    const int extra = image.isNull() ? kImageInset : image.width() + kImageInset;
    // Text 40.2 wide beside a picture 16 wide gives 41 + 19 = 60; without a picture it gives 41 +
    // 3 = 44.
    return QSize(static_cast<int>(std::ceil(textSize.width())) + extra,
                 static_cast<int>(std::ceil(textSize.height())));
}

void ImageAndTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    SelectListDrawCellHighlight(painter, option);
    const QImage image = imageForIndex(index);
    if (image.isNull()) {
        SelectListDrawCellText(painter, option, index, option.rect);
        return;
    }
    QRect imagePart;
    QRect textPart;
    divideFrame(option.rect, image, &imagePart, &textPart);
    // Comes after the highlight, so with this option on a selected row shows its highlight only
    // beside the picture.
    if (_drawsBackground)
        painter->fillRect(imagePart, option.palette.brush(QPalette::Base));
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setClipRect(option.rect);
    painter->drawImage(imageRect(imagePart, image), image);
    painter->restore();
    SelectListDrawCellText(painter, option, index, textPart);
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant fontValue = index.data(Qt::FontRole);
    const QFont font = fontValue.isValid() ? fontValue.value<QFont>() : option.font;
    return cellSize(index.data(Qt::DisplayRole).toString(), font, imageForIndex(index));
}

QWidget* ImageAndTextCell::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // A null editor tells the view not to start editing.
    if (!_editable)
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void ImageAndTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    QRect textPart;
    divideFrame(option.rect, imageForIndex(index), nullptr, &textPart);
    editor->setGeometry(textPart);
}
