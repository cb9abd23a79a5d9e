/*
 * Paints a scroll bar's slot and knob from pieces of one picture sheet, leaving layout and arrows
 * to the base style. Each bar loads the sheet and takes the shared style when built. On painting,
 * the style's drawComplexControl() calls back into the bar, which works out piece rectangles and
 * hands them to drawPiece() to be stretched into place.
 */
#include "SkinScrollBar.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "CommonFunction.h"

namespace {
constexpr qreal kCap = 8;
constexpr int kScrollerWidth = 16;
} // namespace

SkinScrollBar::SkinScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    awakeFromNib();
}

void SkinScrollBar::awakeFromNib()
{
    img = CommonFunction::imageNamed(QStringLiteral("ScrollBar.png"));
    // A widget does not own the style set on it, so one shared instance can serve many bars.
    setStyle(SkinScrollBarStyle::shared());
}

void SkinScrollBar::skin(QAbstractScrollArea* area)
{
    if (area == nullptr)
        return;
    // The cast makes a repeated call harmless: a bar that is already skinned is kept. Otherwise
    // the area takes ownership of the new bar and deletes the old one.
    if (qobject_cast<SkinScrollBar*>(area->verticalScrollBar()) == nullptr)
        area->setVerticalScrollBar(new SkinScrollBar(Qt::Vertical));
    if (qobject_cast<SkinScrollBar*>(area->horizontalScrollBar()) == nullptr)
        area->setHorizontalScrollBar(new SkinScrollBar(Qt::Horizontal));
}

QList<SkinScrollBar::PieceRect> SkinScrollBar::knobPieces(const QRectF& knob, bool vertical)
{
    const qreal x = knob.x(), y = knob.y(), w = knob.width(), h = knob.height();
    const qreal length = vertical ? h : w;
    const Piece start = vertical ? VerticalKnobStart : HorizontalKnobStart;
    const Piece middle = vertical ? VerticalKnobMiddle : HorizontalKnobMiddle;
    const Piece end = vertical ? VerticalKnobEnd : HorizontalKnobEnd;
    // A vertical knob at y 10 with height 40 gets caps at 10 to 18 and 42 to 50, with the middle
    // over 18 to 42. At exactly 16 no middle would remain, so the halves below take over.
    if (length > 2 * kCap) {
        if (vertical)
            return {{start, {x, y, w, kCap}},
                    {middle, {x, y + kCap, w, h - 2 * kCap}},
                    {end, {x, y + h - kCap, w, kCap}}};
        return {{start, {x, y, kCap, h}},
                {middle, {x + kCap, y, w - 2 * kCap, h}},
                {end, {x + w - kCap, y, kCap, h}}};
    }
    // Short knobs squeeze both caps equally: a length of 10 gives two pieces of 5.
    const qreal half = length / 2;
    if (vertical)
        return {{start, {x, y, w, half}}, {end, {x, y + half, w, half}}};
    return {{start, {x, y, half, h}}, {end, {x + half, y, half, h}}};
}

SkinScrollBar::PieceRect SkinScrollBar::slotPiece(const QRectF& bounds, bool vertical)
{
    return {vertical ? VerticalTrack : HorizontalTrack, bounds};
}

void SkinScrollBar::drawPiece(QPainter* painter, const QImage& sheet, Piece piece, const QRectF& rect)
{
    // If the sheet failed to load, slot and knob are simply not drawn.
    if (sheet.isNull() || rect.isEmpty())
        return;
    const QRectF source = CommonFunction::qtRectFromFrame(pieceSource(piece), sheet.height());
    // Saving and restoring keeps the mode and opacity from leaking into the arrows, which use the
    // same painter after the slot.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setOpacity(1.0);
    painter->drawImage(rect, sheet, source);
    painter->restore();
}

void SkinScrollBar::drawKnob(QPainter* painter, const QRectF& knob) const
{
    // The direction comes from the widget's current size, not its orientation(), so a square bar
    // counts as vertical.
    for (const PieceRect& part : knobPieces(knob, IsVert()))
        drawPiece(painter, img, part.piece, part.rect);
}

void SkinScrollBar::drawKnobSlotInRect(QPainter* painter, const QRectF& slot, bool highlight) const
{
    Q_UNUSED(highlight);
    const PieceRect part = slotPiece(slot, IsVert());
    drawPiece(painter, img, part.piece, part.rect);
}

SkinScrollBarStyle::SkinScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

SkinScrollBarStyle* SkinScrollBarStyle::shared()
{
    // Lives as long as the application; a proxy style needs a base of its own.
    static QPointer<SkinScrollBarStyle> style;
    // The application deletes the style as its parent; the guarded pointer then turns null, and a
    // later call builds a new one instead of returning a dangling pointer.
    if (style.isNull()) {
        style = new SkinScrollBarStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        style->setParent(qApp);
    }
    return style;
}

int SkinScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                    const QWidget* widget) const
{
    if (metric == PM_ScrollBarExtent)
        return kScrollerWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void SkinScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qobject_cast<const SkinScrollBar*>(widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Other controls and unskinned scroll bars drawn through this style keep the base look.
    if (control != CC_ScrollBar || bar == nullptr || slider == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Slot over the whole bounds, then the platform's arrows, then the knob.
    bar->drawKnobSlotInRect(painter, QRectF(option->rect), true);
    // The copy is limited to the two arrow parts so that the base style does not paint its own
    // groove and slider over the skin.
    QStyleOptionSlider arrows = *slider;
    arrows.subControls = slider->subControls & (SC_ScrollBarAddLine | SC_ScrollBarSubLine);
    if (arrows.subControls != SC_None)
        QProxyStyle::drawComplexControl(control, &arrows, painter, widget);
    // With nothing to scroll, where maximum equals minimum, the slot stays without a knob.
    if (slider->maximum > slider->minimum && (slider->subControls & SC_ScrollBarSlider)) {
        const QRect knob = subControlRect(CC_ScrollBar, slider, SC_ScrollBarSlider, widget);
        bar->drawKnob(painter, QRectF(knob));
    }
}
