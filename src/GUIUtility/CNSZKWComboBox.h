#pragma once

#include <QComboBox>

// Combo box and pop-up button at most 26 high, showing their first item.
class CNSZKWComboBox : public QComboBox {
    Q_OBJECT
public:
    // The frame has its origin at the parent's bottom-left corner.
    explicit CNSZKWComboBox(const QRectF& frame, QWidget* parent = nullptr);
    // Selects the first item when there is any.
    void awakeFromNib();
};

class CNSZKWPopupButton : public QComboBox {
    Q_OBJECT
public:
    explicit CNSZKWPopupButton(const QRectF& frame, QWidget* parent = nullptr);
    void awakeFromNib();
};

// The frame with its height capped at 26.
QRectF CNSZKWCappedFrame(const QRectF& frame);
