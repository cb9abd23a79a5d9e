#pragma once

#include <QImage>
#include <QStyledItemDelegate>

// Item roles the list cells read besides the standard ones: whether the text
// wraps (the cell's line-break mode).
enum SelectListRole {
    CellWrapsRole = Qt::UserRole + 1,
};

// A text cell with an optional picture at its left: the picture 3 points in,
// vertically centred, the text in the rest. The row's picture is its
// decoration (a QImage); the cell's own picture is used for rows without one.
class ImageAndTextCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ImageAndTextCell(QObject* parent = nullptr);

    void setImage(const QImage& image) { _image = image; }
    QImage image() const { return _image; }
    bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws) { _drawsBackground = draws; }

    // The picture a row shows.
    QImage imageForIndex(const QModelIndex& index) const;
    // The frame divided at the picture's width + 3: the picture's part and the text's part.
    static void divideFrame(const QRect& frame, const QImage& image, QRect* imagePart,
                            QRect* textPart);
    // Where the picture goes inside its part: 3 in, centred with the offset
    // rounded up.
    static QRect imageRect(const QRect& imagePart, const QImage& image);
    // The text's size plus the picture's width + 3 (3 without a picture).
    QSize cellSize(const QString& text, const QFont& font, const QImage& image) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // Editing and selecting work in the frame less the picture's part.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QImage _image;
    bool _editable = true;
    bool _drawsBackground = false;
};

// Draws the row's text (display role, font role, alignment and wrap roles)
// in the rectangle; shared by the list cells.
void SelectListDrawCellText(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index, const QRect& rect);
// The row's picture (its decoration), or the fallback when it has none.
QImage SelectListCellImage(const QModelIndex& index, const QImage& fallback);
// Fills the row's selection highlight when the row is selected.
void SelectListDrawCellHighlight(QPainter* painter, const QStyleOptionViewItem& option);
