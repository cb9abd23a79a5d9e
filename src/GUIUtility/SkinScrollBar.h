#pragma once

#include <QImage>
#include <QList>
#include <QProxyStyle>
#include <QRectF>
#include <QScrollBar>

class QAbstractScrollArea;

#include "SkinScrollBarSheet.h"

// A scroll bar drawn from pieces of the picture sheet "ScrollBar.png". The
// platform (the widget style) lays it out, hit-tests it and draws its
// arrows; the slot and the knob are the skin's.
class SkinScrollBar : public QScrollBar, public SkinScrollBarSheet {
    Q_OBJECT
public:
    using Piece = SkinScrollBarSheet::Piece;
    struct PieceRect {
        Piece piece;
        QRectF rect;
    };

    explicit SkinScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Loads the picture sheet and takes the skin's style.
    void awakeFromNib();
    // Gives a scrolling view (a text view, a list) the skinned scroll bars.
    static void skin(QAbstractScrollArea* area);
    // Vertical when the width is not above the height.
    bool IsVert() const { return width() <= height(); }
    QImage sheet() const { return img; }

    static QRectF pieceSource(Piece piece) { return SkinScrollBarSheet::pieceSource(piece); }
    static QSize sheetSize() { return SkinScrollBarSheet::sheetSize(); }
    // The knob's pieces in its rectangle: caps of 8 at both ends and the
    // middle stretched between them, or two halves for a knob of 16 or less.
    static QList<PieceRect> knobPieces(const QRectF& knob, bool vertical);
    // The slot: the track piece over the whole bounds.
    static PieceRect slotPiece(const QRectF& bounds, bool vertical);
    // Draws a piece stretched into the rectangle, source-over at full opacity.
    static void drawPiece(QPainter* painter, const QImage& sheet, Piece piece, const QRectF& rect);

    void drawKnob(QPainter* painter, const QRectF& knob) const;
    void drawKnobSlotInRect(QPainter* painter, const QRectF& slot, bool highlight) const;

private:
    QImage img;
};

// The style that routes a skinned scroll bar's slot and knob to the skin.
class SkinScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit SkinScrollBarStyle(QStyle* base = nullptr);
    // One instance for every skinned scroll bar.
    static SkinScrollBarStyle* shared();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
