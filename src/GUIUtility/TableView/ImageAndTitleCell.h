#pragma once

#include <QImage>
#include <QStyledItemDelegate>

// A cell whose picture is stretched over its whole frame, with the title
// drawn over it (the title rows of a list). The row's picture is its
// decoration; the cell's own picture serves rows without one.
class ImageAndTitleCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ImageAndTitleCell(QObject* parent = nullptr);

    // Also switches the title to word wrapping.
    void setImage(const QImage& image);
    QImage image() const { return _image; }
    bool wraps() const { return _wraps; }
    bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }

    QImage imageForIndex(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    QImage _image;
    bool _wraps = false;
    bool _editable = true;
};
