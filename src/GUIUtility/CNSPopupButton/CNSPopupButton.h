#pragma once

#include <QComboBox>
#include <QImage>

#include "SkinScrollBarSheet.h"

// A pop-up button drawn by hand: white face, the arrow piece of the scroll
// bar sheet at the right, the chosen item's title in black.
class CNSPopupButton : public QComboBox {
    Q_OBJECT
public:
    explicit CNSPopupButton(QWidget* parent = nullptr);

    // Loads the scroll bar sheet.
    void awakeFromNib();
    // Where the arrow piece lies in the sheet (bottom-left origin): its down arrow.
    static QRectF arrowSource()
    {
        return SkinScrollBarSheet::pieceSource(SkinScrollBarSheet::DownArrow);
    }

    // Where the arrow and the chosen item's title are drawn; the title is
    // cut with an ellipsis where it would reach the arrow.
    QRectF arrowRect() const;
    QRectF titleRect() const;
    QString shownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage img;
};
