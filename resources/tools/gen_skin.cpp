// Draws the skin pictures into the resources folder given as the argument.
//
// One palette for everything: a warm light face, a gold mouse-over, a deeper
// gold for pressed and on, and grey for disabled. The four-state strips are
// four equal quarters side by side; the scroll bar sheet holds its pieces at
// fixed places (bottom-left origin, like every frame of the skin).

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

#include "CommonFunction.h"
#include "SkinScrollBarSheet.h"

namespace {

// Draws a set of pictures in memory with QPainter and saves them as PNG data into one folder. The
// table in main pairs file names with the functions that draw them, and the pictures exist in full
// before the first is written. Buttons and tabs go through strip, which hands a callback one
// quarter and a state number; the callback picks colours from kFaces and the shared header and
// body colours. Symbols are drawn on a 24-unit grid and scaled to fit. Helpers pass the painter
// along with its pen and brush, so what one leaves set can affect the next.
struct Face {
    QColor top, bottom, border, ink;
};

// normal, mouse over, pressed or on, disabled
const Face kFaces[4] = {
    {QColor(0xfd, 0xfc, 0xf8), QColor(0xe3, 0xe0, 0xd6), QColor(0x9a, 0x96, 0x8a), QColor(0x3a, 0x2a, 0x10)},
    {QColor(0xff, 0xf5, 0xc8), QColor(0xf4, 0xd5, 0x5c), QColor(0xb0, 0x8c, 0x08), QColor(0x3a, 0x2a, 0x10)},
    {QColor(0xe2, 0xb8, 0x1e), QColor(0xc2, 0x94, 0x04), QColor(0x79, 0x5a, 0x00), QColor(0x79, 0x00, 0x00)},
    {QColor(0xf2, 0xf2, 0xf0), QColor(0xe6, 0xe6, 0xe3), QColor(0xc4, 0xc4, 0xbf), QColor(0xa8, 0xa8, 0xa2)},
};

// A QImage made from a size has undefined pixels, so it must be filled before painting. Whatever
// the drawing leaves untouched stays transparent.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Render hints belong to the painter, not the image, so a new painter needs this call before it
// draws.
void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The fill and the outline are separate steps. drawPath also fills with the painter's current
// brush, so the caller must arrive with no brush set or the gradient gets painted over. The
// outline is 1 wide and centred on the edge of r, so half of it lies outside r; callers inset r to
// leave room. The face's ink is not used here.
void fillFace(QPainter& p, const QRectF& r, qreal radius, const Face& face)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, face.top);
    gradient.setColorAt(1, face.bottom);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, gradient);
    p.setPen(QPen(face.border, 1.0));
    p.drawPath(path);
}

// A strip of four quarters of w x h, each drawn by the function.
QImage strip(int w, int h, const std::function<void(QPainter&, const QRectF&, int)>& draw)
{
    QImage image = blank(4 * w, h);
    QPainter p(&image);
    prepare(p);
    // The callback gets its quarter in strip coordinates, not at the origin: for w = 92, state 2
    // covers x 184 up to 276. It must place things relative to that rectangle. The clip keeps one
    // state from spilling into its neighbour, and save and restore stop its pen, brush and clip
    // from carrying over to the next state.
    for (int state = 0; state < 4; ++state) {
        p.save();
        p.setClipRect(QRect(state * w, 0, w, h));
        draw(p, QRectF(state * w, 0, w, h), state);
        p.restore();
    }
    return image;
}

QImage commonButton()
{
    return strip(92, 26, [](QPainter& p, const QRectF& q, int state) {
        // An inset of 1.5 puts the middle of the 1-wide border on a half pixel, so its straight
        // sides cover one full row or column of pixels (from 1 to 2) instead of blurring over two.
        const QRectF r = q.adjusted(1.5, 1.5, -1.5, -1.5);
        fillFace(p, r, 5, kFaces[state]);
        // A soft highlight along the top edge, none when pressed.
        if (state != 2) {
            p.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
            // The line stops 5 short of both sides, the same as the corner radius, so it runs only
            // along the straight part of the edge.
            p.drawLine(QPointF(r.left() + 5, r.top() + 1.5), QPointF(r.right() - 5, r.top() + 1.5));
        }
    });
}

void checkMark(QPainter& p, const QRectF& r, const QColor& color, qreal width)
{
    QPainterPath mark;
    mark.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
    mark.lineTo(r.left() + r.width() * 0.43, r.top() + r.height() * 0.72);
    mark.lineTo(r.left() + r.width() * 0.80, r.top() + r.height() * 0.28);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
}

// Quarters: unchecked, checked, unchecked disabled, checked disabled.
QImage checkBox()
{
    return strip(16, 16, [](QPainter& p, const QRectF& q, int state) {
        // The state number does not index kFaces directly here, since the quarters mean something
        // else than on a push button. State 1 is checked and takes the gold face with the pressed
        // ink; states 2 and 3 share the grey face and differ only by the mark.
        const bool on = state == 1 || state == 3;
        const bool disabled = state >= 2;
        const QRectF r = q.adjusted(1.5, 1.5, -1.5, -1.5);
        fillFace(p, r, 3, disabled ? kFaces[3] : (on ? kFaces[1] : kFaces[0]));
        if (on)
            checkMark(p, r, disabled ? kFaces[3].ink : kFaces[2].ink, 2.0);
    });
}

// Uses the same quarter order as checkBox. The gradient is set as the brush, so a single
// drawEllipse does both fill and outline, where fillFace could only give a rounded rectangle.
QImage radioButton()
{
    return strip(16, 16, [](QPainter& p, const QRectF& q, int state) {
        const bool on = state == 1 || state == 3;
        const bool disabled = state >= 2;
        const Face& face = disabled ? kFaces[3] : (on ? kFaces[1] : kFaces[0]);
        const QRectF r = q.adjusted(1.5, 1.5, -1.5, -1.5);
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, face.top);
        gradient.setColorAt(1, face.bottom);
        p.setBrush(gradient);
        p.setPen(QPen(face.border, 1.0));
        p.drawEllipse(r);
        if (on) {
            // The outline pen is switched off first, otherwise it would widen the dot. The dot has
            // a radius of 3 inside a circle of radius 6.5.
            p.setPen(Qt::NoPen);
            p.setBrush(disabled ? kFaces[3].ink : kFaces[2].ink);
            p.drawEllipse(r.center(), 3.0, 3.0);
        }
    });
}

QImage menuCheck()
{
    // A single picture rather than a strip, so the menu mark has no separate look for mouse over
    // or disabled.
    QImage image = blank(16, 16);
    QPainter p(&image);
    prepare(p);
    checkMark(p, QRectF(1, 1, 14, 14), kFaces[2].ink, 2.0);
    return image;
}

QImage menuUnCheck()
{
    // Same size as the check mark so titles line up; nothing to show.
    return blank(16, 16);
}

// The chevron points down at angle 0, and positive angles turn clockwise on screen: 90 points
// left, 180 up and -90 right. Its size is fixed at 7 by 3.6 plus the pen, whatever the size of r,
// and only the frame follows r.
void arrow(QPainter& p, const QRectF& r, qreal angle, bool framed)
{
    if (framed)
        fillFace(p, r.adjusted(0.5, 0.5, -0.5, -0.5), 3, kFaces[0]);
    // Moving the origin to the centre first makes the rotation turn the chevron about the middle
    // of the piece. The restore at the end keeps this from shifting the pieces drawn afterwards.
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    QPainterPath chevron;
    chevron.moveTo(-3.5, -1.8);
    chevron.lineTo(0, 1.8);
    chevron.lineTo(3.5, -1.8);
    p.setPen(QPen(kFaces[0].ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
    p.restore();
}

// One end or the middle of a knob; `round` says which side of the piece is
// the outer, rounded end (0 none, 1 start, 2 end).
void knobPiece(QPainter& p, const QRectF& piece, bool vertical, int round)
{
    // The knob has one fixed look, the gold mouse-over face.
    const Face& face = kFaces[1];
    p.save();
    p.setClipRect(piece);
    // The knob is drawn whole around the piece and clipped to it.
    QRectF body = vertical ? QRectF(piece.left() + 3.5, piece.top(), piece.width() - 7, piece.height())
                           : QRectF(piece.left(), piece.top() + 3.5, piece.width(), piece.height() - 7);
    const qreal thickness = vertical ? body.width() : body.height();
    // Ends that are not rounded are pushed 40 past the piece, so their rounding and outline fall
    // outside the clip and the cut edge comes out straight. This holds while the corner radius,
    // half the thickness, stays below 40.
    const qreal extend = 40;
    if (vertical) {
        // With round 1 the top stays in the piece, moved in by 0.5 so that the outline is not
        // clipped, and the bottom goes 40 beyond. With round 2 it is the other way about, and with
        // round 0 both ends go beyond.
        if (round != 1)
            body.setTop(body.top() - extend);
        if (round != 2)
            body.setBottom(body.bottom() + extend);
        if (round == 1)
            body.setTop(body.top() + 0.5);
        if (round == 2)
            body.setBottom(body.bottom() - 0.5);
    } else {
        if (round != 1)
            body.setLeft(body.left() - extend);
        if (round != 2)
            body.setRight(body.right() + extend);
        if (round == 1)
            body.setLeft(body.left() + 0.5);
        if (round == 2)
            body.setRight(body.right() - 0.5);
    }
    // The shading runs across the knob, never along it. Start, middle and end thus have the same
    // colours where they meet, and stretching the body lengthwise above does not change them.
    QLinearGradient gradient(vertical ? QPointF(body.left(), 0) : QPointF(0, body.top()),
                             vertical ? QPointF(body.right(), 0) : QPointF(0, body.bottom()));
    gradient.setColorAt(0, face.top);
    gradient.setColorAt(1, face.bottom);
    QPainterPath path;
    path.addRoundedRect(body, thickness / 2, thickness / 2);
    p.fillPath(path, gradient);
    p.setPen(QPen(face.border, 1.0));
    p.drawPath(path);
    p.restore();
}

// Lines are drawn on the two long sides and not across the ends, so the piece shows no seam
// lengthwise. They sit 0.5 inside and thus fill whole pixels within the piece. No clip is set
// here.
void track(QPainter& p, const QRectF& piece, bool vertical)
{
    p.fillRect(piece, QColor(0xef, 0xed, 0xe6));
    p.setPen(QPen(QColor(0xd2, 0xce, 0xc2), 1.0));
    if (vertical) {
        p.drawLine(QPointF(piece.left() + 0.5, piece.top()), QPointF(piece.left() + 0.5, piece.bottom()));
        p.drawLine(QPointF(piece.right() - 0.5, piece.top()), QPointF(piece.right() - 0.5, piece.bottom()));
    } else {
        p.drawLine(QPointF(piece.left(), piece.top() + 0.5), QPointF(piece.right(), piece.top() + 0.5));
        p.drawLine(QPointF(piece.left(), piece.bottom() - 0.5), QPointF(piece.right(), piece.bottom() - 0.5));
    }
}

QImage scrollBarSheet()
{
    using Sheet = SkinScrollBarSheet;
    // Size and places come from SkinScrollBarSheet, so a change of layout there moves the drawing
    // here without further edits.
    const QSize size = Sheet::sheetSize();
    QImage image = blank(size.width(), size.height());
    QPainter p(&image);
    prepare(p);
    // Each piece at its place in the sheet, given bottom-left like the frames.
    const auto at = [&size](Sheet::Piece piece) {
        // QPainter counts y downwards from the top, so turning a place measured from the bottom
        // needs the height of the whole sheet.
        return CommonFunction::qtRectFromFrame(Sheet::pieceSource(piece), size.height());
    };
    // The last argument must match the piece: 1 for a start, 0 for a middle, 2 for an end. A wrong
    // value would put a rounded cap in the middle of the knob or a cut edge at its end.
    knobPiece(p, at(Sheet::HorizontalKnobStart), false, 1);
    knobPiece(p, at(Sheet::HorizontalKnobMiddle), false, 0);
    knobPiece(p, at(Sheet::HorizontalKnobEnd), false, 2);
    track(p, at(Sheet::HorizontalTrack), false);
    arrow(p, at(Sheet::LeftArrow), 90, true);
    arrow(p, at(Sheet::RightArrow), -90, true);
    knobPiece(p, at(Sheet::VerticalKnobStart), true, 1);
    knobPiece(p, at(Sheet::VerticalKnobMiddle), true, 0);
    knobPiece(p, at(Sheet::VerticalKnobEnd), true, 2);
    track(p, at(Sheet::VerticalTrack), true);
    arrow(p, at(Sheet::DownArrow), 0, false); // also the pop-up arrow
    arrow(p, at(Sheet::UpArrow), 180, true);
    return image;
}

// The deep gold of the window's header band, under the main tabs.
const QColor kHeaderTop(0xd9, 0xa8, 0x12);
const QColor kHeaderBottom(0x9c, 0x72, 0x00);
// The light body of the window and the dialogs.
const QColor kBodyTop(0xfb, 0xfa, 0xf5);
// Also the base for darker bands elsewhere: darker(104) divides the colour's brightness by 1.04,
// so larger numbers give darker bands.
const QColor kBodyBottom(0xee, 0xeb, 0xe1);

// A tab face: rounded at the top, open at the bottom where it meets the page.
void tabFace(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom,
             const QColor& border)
{
    // The path is left open on purpose: it starts at the bottom left and ends at the bottom right.
    // Filling closes it by itself, but the outline follows only the drawn parts, so no line
    // separates the tab from what lies below. As in fillFace, the painter must have no brush when
    // drawPath runs.
    QPainterPath path;
    const qreal radius = 6;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom());
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillPath(path, gradient);
    p.setPen(QPen(border, 1.0));
    p.drawPath(path);
}

// Selects the drawing in drawIcon. The switch there has no default, so a value added here without
// its own case would give a tab with no symbol.
enum class Icon { Connect, Account, Communication, Statistics, Config, Help, Sms, Contact };

// The tab's symbol in a square of side s centred on c.
void drawIcon(QPainter& p, Icon icon, const QPointF& c, qreal s, const QColor& ink)
{
    p.save();
    // After these two calls the symbol is drawn on a 24 by 24 grid whose middle, (12, 12), lands
    // on c. With s = 30 the scale is 1.25, and since the pen scales too, its width of 2 becomes
    // 2.5 pixels.
    p.translate(c.x() - s / 2, c.y() - s / 2);
    p.scale(s / 24.0, s / 24.0);
    QPen pen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case Icon::Connect: // signal bars
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The bars share the bottom line y 20 and grow by 4.5 each: heights 4.5, 9, 13.5 and 18,
        // at x 2, 7.5, 13 and 18.5.
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(2 + i * 5.5, 20 - (i + 1) * 4.5, 4, (i + 1) * 4.5), 1, 1);
        break;
    case Icon::Account: // a person
    case Icon::Contact:
        p.drawEllipse(QPointF(12, 8), 4.5, 4.5);
        // Qt measures arc angles in sixteenths of a degree, so 180 * 16 is a half circle. It draws
        // the upper half of the ellipse, the shoulders, from y 22 up to y 14.
        p.drawArc(QRectF(3, 14, 18, 16), 0, 180 * 16);
        if (icon == Icon::Contact) {
            p.drawLine(QPointF(1, 4), QPointF(1, 20));
            p.drawLine(QPointF(23, 4), QPointF(23, 20));
        }
        break;
    case Icon::Communication: // an envelope
        p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3, 6.5), QPointF(12, 13), QPointF(21, 6.5)}));
        break;
    case Icon::Sms: { // a speech bubble
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(2, 3, 20, 14), 4, 4);
        bubble.moveTo(7, 17);
        bubble.lineTo(6, 22);
        bubble.lineTo(12, 17);
        // The box ends at y 3 + 14 = 17, where the tail begins. Merging both into one outline
        // removes the stretch of edge they share; without it a line would cut the tail off from
        // the bubble.
        p.drawPath(bubble.simplified());
        break;
    }
    case Icon::Statistics: // a bar chart
        p.drawPolyline(QPolygonF({QPointF(2, 2), QPointF(2, 22), QPointF(22, 22)}));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The three bars end at y 20 (13 + 7, 7 + 13, 10 + 10), which leaves a gap above the axis
        // line at 22.
        p.drawRect(QRectF(6, 13, 3.5, 7));
        p.drawRect(QRectF(11.5, 7, 3.5, 13));
        p.drawRect(QRectF(17, 10, 3.5, 10));
        break;
    case Icon::Config: { // a gear
        // Eight teeth, 45 degrees apart, each drawn pointing up and turned about the centre. A
        // tooth reaches from radius 11 in to 6, and the ring drawn afterwards covers radius 4.5 to
        // 7.5, so the two overlap without a gap. The inner restore also brings back the empty
        // brush, which keeps the ring hollow.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(i * 45);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(-2, -11, 4, 5), 1, 1);
            p.restore();
        }
        p.setPen(QPen(ink, 3.0));
        p.drawEllipse(QPointF(12, 12), 6, 6);
        break;
    }
    case Icon::Help: { // a question mark in a ring
        p.drawEllipse(QPointF(12, 12), 10, 10);
        QPainterPath mark;
        mark.moveTo(8.5, 9.5);
        mark.cubicTo(8.5, 5, 15.5, 5, 15.5, 9.5);
        mark.cubicTo(15.5, 12.5, 12, 12.5, 12, 15);
        // The curve has to be drawn before the brush is set for the dot, or its open shape would
        // be filled with ink.
        p.drawPath(mark);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 18.3), 1.4, 1.4);
        break;
    }
    }
    p.restore();
}

// A main tab: normal (light symbol on the gold band), mouse over (a soft
// glow), on (the light page colour, as if the tab were part of the page),
// disabled (a faint symbol).
QImage mainTab(Icon icon)
{
    return strip(100, 64, [icon](QPainter& p, const QRectF& q, int state) {
        // The face keeps 4 free at the sides and 6 at the top but runs to the very bottom of the
        // picture, so the tab touches what lies below it. States 0 and 3 draw no face and leave
        // the background transparent.
        const QRectF face = q.adjusted(4, 6, -4, 0);
        const QPointF centre(q.center().x(), q.top() + 33);
        switch (state) {
        case 0:
            drawIcon(p, icon, centre, 30, QColor(0xff, 0xfb, 0xea));
            break;
        case 1:
            tabFace(p, face, QColor(255, 255, 255, 90), QColor(255, 255, 255, 40),
                    QColor(255, 255, 255, 120));
            drawIcon(p, icon, centre, 30, Qt::white);
            break;
        case 2:
            // Both gradient ends are kBodyTop, the colour with which mainBackground starts its
            // page area. That makes the tab run into the page without a visible step.
            tabFace(p, face, kBodyTop, kBodyTop, QColor(0x79, 0x5a, 0x00));
            drawIcon(p, icon, centre, 30, kFaces[2].ink);
            break;
        default:
            drawIcon(p, icon, centre, 30, QColor(255, 255, 255, 90));
            break;
        }
    });
}

// The contacts page: the store pictures (a SIM card, a computer screen),
// the title band of its list and its tool buttons.
enum class Glyph { Sim, Pc, New, Edit, Delete, Sms, Copy, Search };

// Like drawIcon, but fitted to a rectangle instead of a centre and a side. Width and height scale
// separately, so a box that is not square would distort the symbol. Pen and brush are set afresh
// here and restored at the end, so the caller's own settings neither show in the glyph nor get
// lost.
void drawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& ink)
{
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Sim: {
        QPainterPath card;
        card.moveTo(6, 2);
        card.lineTo(15, 2);
        card.lineTo(20, 7);
        card.lineTo(20, 22);
        card.lineTo(6, 22);
        card.closeSubpath();
        // The yellow fill does not depend on ink, so only the outline and the contacts on the card
        // follow the caller's colour.
        p.setBrush(QColor(0xfd, 0xdf, 0x4f));
        p.drawPath(card);
        p.setPen(QPen(ink, 1.2));
        p.drawRoundedRect(QRectF(9, 11, 8, 7), 1, 1);
        p.drawLine(QPointF(13, 11), QPointF(13, 18));
        break;
    }
    case Glyph::Pc:
        p.setBrush(QColor(0xd8, 0xe8, 0xf6));
        p.drawRoundedRect(QRectF(2, 3, 20, 13), 1.5, 1.5);
        p.drawLine(QPointF(12, 16), QPointF(12, 20));
        p.drawLine(QPointF(7, 21), QPointF(17, 21));
        break;
    case Glyph::New: // a person with a plus
        p.drawEllipse(QPointF(9, 8), 4, 4);
        p.drawArc(QRectF(2, 14, 14, 14), 0, 180 * 16);
        p.drawLine(QPointF(19, 6), QPointF(19, 14));
        p.drawLine(QPointF(15, 10), QPointF(23, 10));
        break;
    case Glyph::Edit: // a pencil
        p.drawLine(QPointF(5, 19), QPointF(17, 7));
        p.drawLine(QPointF(17, 7), QPointF(20, 10));
        p.drawLine(QPointF(20, 10), QPointF(8, 22));
        p.drawLine(QPointF(8, 22), QPointF(4, 22));
        p.drawLine(QPointF(4, 22), QPointF(5, 19));
        break;
    case Glyph::Delete: // a cross
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Glyph::Sms: // an envelope
        p.drawRoundedRect(QRectF(2, 6, 20, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3, 7.5), QPointF(12, 14), QPointF(21, 7.5)}));
        break;
    case Glyph::Copy: // two sheets
        // The back sheet goes first. The front one is filled with the light face colour so that it
        // hides the corner where they overlap, x 9 to 15 and y 8 to 17.
        p.drawRoundedRect(QRectF(3, 3, 12, 14), 1.5, 1.5);
        p.setBrush(kFaces[0].top);
        p.drawRoundedRect(QRectF(9, 8, 12, 14), 1.5, 1.5);
        break;
    case Glyph::Search: // a magnifier
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts at (15, 15), just past the ring, whose edge on that diagonal is at
        // about 10 + 6 * 0.71 = 14.2.
        p.setPen(QPen(ink, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        break;
    }
    p.restore();
}

// One picture without states. The scale is 20 / 24, so the pen of 2 comes out about 1.7 pixels
// wide.
QImage storePicture(Glyph glyph)
{
    QImage image = blank(20, 20);
    QPainter p(&image);
    prepare(p);
    drawGlyph(p, glyph, QRectF(0, 0, 20, 20), QColor(0x3a, 0x2a, 0x10));
    return image;
}

// The quarters follow the order of kFaces. A face appears only for mouse over and pressed; normal
// and disabled show the bare glyph and differ by ink alone. The glyph takes 18 by 18 of the 28 by
// 26 quarter, with 5 free on the left and right and 4 above and below.
QImage toolButton(Glyph glyph)
{
    return strip(28, 26, [glyph](QPainter& p, const QRectF& q, int state) {
        if (state == 1 || state == 2)
            fillFace(p, q.adjusted(1.5, 1.5, -1.5, -1.5), 4, kFaces[state]);
        drawGlyph(p, glyph, QRectF(q.x() + 5, q.y() + 4, 18, 18), kFaces[state].ink);
    });
}

QImage listTitleBand()
{
    const int w = 479;
    const int h = 27;
    QImage image = blank(w, h);
    QPainter p(&image);
    prepare(p);
    QLinearGradient band(QPointF(0, 0), QPointF(0, h));
    band.setColorAt(0, kBodyTop);
    band.setColorAt(1, kBodyBottom.darker(106));
    QPainterPath path;
    // The 0.5 inset with a size of w - 1 centres the outline on 0.5 and 478.5, so its full width
    // stays inside the 479 pixels.
    path.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    p.fillPath(path, band);
    p.setPen(QPen(kFaces[0].border, 1.0));
    p.drawPath(path);
    return image;
}

// The tabs of a framed page: dark when off (white titles), light when on
// (black titles).
QImage tableButton()
{
    // The quarters are off, on, mouse over and disabled. This differs from mainTab, where 1 is
    // mouse over and 2 is on, so state must not be used as an index into kFaces for the first
    // three.
    return strip(110, 30, [](QPainter& p, const QRectF& q, int state) {
        const QRectF face = q.adjusted(1.5, 2.5, -1.5, 0);
        switch (state) {
        case 0:
            tabFace(p, face, kHeaderTop.darker(115), kHeaderBottom.darker(120), kHeaderBottom.darker(160));
            break;
        case 1:
            tabFace(p, face, kBodyTop, kBodyTop, kFaces[2].border);
            break;
        case 2:
            tabFace(p, face, kFaces[1].top, kFaces[1].bottom, kFaces[1].border);
            break;
        default:
            tabFace(p, face, kFaces[3].top, kFaces[3].bottom, kFaces[3].border);
            break;
        }
    });
}

// The small dialogs: a light rounded panel with a gold rule under the top.
QImage dialogBackground()
{
    QImage image = blank(360, 140);
    QPainter p(&image);
    prepare(p);
    const QRectF r(0.5, 0.5, 359, 139);
    QPainterPath path;
    path.addRoundedRect(r, 10, 10);
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, kBodyTop);
    gradient.setColorAt(1, kBodyBottom);
    p.fillPath(path, gradient);
    p.save();
    // The clip trims the square ends of the band to the rounded corners. It has to be gone again
    // before the outline is drawn, because the outer half of that line lies outside the path and
    // would be cut away.
    p.setClipPath(path);
    QLinearGradient band(QPointF(0, 0), QPointF(0, 8));
    band.setColorAt(0, kHeaderTop);
    band.setColorAt(1, kHeaderBottom);
    p.fillRect(QRectF(0, 0, 360, 8), band);
    p.restore();
    p.setPen(QPen(kFaces[2].border, 1.0));
    p.drawPath(path);
    return image;
}

// The main window: the gold header band that holds the module tabs, the
// light page area and a status strip at the bottom.
QImage mainBackground()
{
    // From top to bottom: the header covers y 0 to 80, the page area 80 to 456 and the status
    // strip 456 to 480. The three fills are computed from these constants and meet without gap or
    // overlap.
    const int w = 680;
    const int h = 480;
    const int header = 80;
    const int status = 24;
    QImage image = blank(w, h);
    QPainter p(&image);
    prepare(p);
    QLinearGradient band(QPointF(0, 0), QPointF(0, header));
    band.setColorAt(0, kHeaderTop);
    band.setColorAt(1, kHeaderBottom);
    p.fillRect(QRectF(0, 0, w, header), band);
    // The gradient spans just the page area. If it ran over the whole height, the body would not
    // begin at kBodyTop, and a selected main tab would no longer match it.
    QLinearGradient body(QPointF(0, header), QPointF(0, h - status));
    body.setColorAt(0, kBodyTop);
    body.setColorAt(1, kBodyBottom);
    p.fillRect(QRectF(0, header, w, h - header - status), body);
    p.fillRect(QRectF(0, h - status, w, status), QColor(0xe0, 0xdc, 0xcf));
    p.setPen(QPen(kFaces[0].border, 1.0));
    p.drawLine(QPointF(0, h - status + 0.5), QPointF(w, h - status + 0.5));
    p.setPen(QPen(QColor(0x79, 0x5a, 0x00), 1.0));
    // At 79.5 the line fills the last pixel row of the header, while the status line above at
    // 456.5 fills the first row of its strip. Neither lies in the page area.
    p.drawLine(QPointF(0, header - 0.5), QPointF(w, header - 0.5));
    return image;
}

// A page of the main window's page area (660 x 356): `column` is the width of
// a left column for a list (0: none), `header` the height of a top band for a
// frame's tabs (0: none).
QImage pageBackground(int column, int header)
{
    const int w = 660;
    const int h = 356;
    QImage image = blank(w, h);
    QPainter p(&image);
    prepare(p);
    QLinearGradient body(QPointF(0, 0), QPointF(0, h));
    body.setColorAt(0, kBodyTop);
    body.setColorAt(1, kBodyBottom);
    p.fillRect(image.rect(), body);
    // fillRect does not use the pen, so setting it once here serves the header line, the column
    // line and the frame.
    p.setPen(QPen(kFaces[0].border, 1.0));
    if (header > 0) {
        p.fillRect(QRectF(0, 0, w, header), kBodyBottom.darker(104));
        p.drawLine(QPointF(0, header - 0.5), QPointF(w, header - 0.5));
    }
    if (column > 0) {
        // The column is painted over the full height and after the header, so with both given it
        // would cover the left part of the band. The calls in main pass at most one of them.
        p.fillRect(QRectF(0, 0, column, h), kBodyBottom);
        p.drawLine(QPointF(column - 0.5, 0), QPointF(column - 0.5, h));
    }
    // Drawn last so that the band and the column do not cover the frame. The painter has no brush,
    // so only the outline appears.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return image;
}


// --- the service pages: application icon, shortcut tiles and backgrounds ---

// A rounded tile of the given size with a glyph drawn by the function.
QImage tile(int size, const QColor& top, const QColor& bottom, const std::function<void(QPainter&, const QRectF&)>& glyph)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    prepare(p);
    const QRectF r(1.5, 1.5, size - 3, size - 3);
    // Measures follow the tile size. For 36 the face is 33 wide with a corner radius of 6.48, and
    // the glyph gets a box of 33 - 2 * 7.2 = 18.6. The black ink only completes the Face, as
    // fillFace does not read it.
    fillFace(p, r, size * 0.18, Face{top, bottom, bottom.darker(140), Qt::black});
    glyph(p, r.adjusted(size * 0.2, size * 0.2, -size * 0.2, -size * 0.2));
    return image;
}

// The inner ellipse loses 28 percent of the width on both sides, so it is 44 percent as wide as
// the outer one and reads as a meridian. The pen width is fixed and does not grow with the tile.
void globe(QPainter& p, const QRectF& g)
{
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(g);
    p.drawEllipse(g.adjusted(g.width() * 0.28, 0, -g.width() * 0.28, 0));
    p.drawLine(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()));
}

void appWindow(QPainter& p, const QRectF& g)
{
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(g, 2, 2);
    // The line at 28 percent of the height marks off the title bar.
    p.drawLine(QPointF(g.left(), g.top() + g.height() * 0.28), QPointF(g.right(), g.top() + g.height() * 0.28));
}

void envelope(QPainter& p, const QRectF& g)
{
    // Taking 15 percent off the top and bottom leaves 70 percent of the height, which turns the
    // square glyph box into the shape of a letter.
    const QRectF e = g.adjusted(0, g.height() * 0.15, 0, -g.height() * 0.15);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(e);
    QPainterPath flap;
    flap.moveTo(e.topLeft());
    // The tip of the flap stops just below the middle. The path is not closed and there is no
    // brush, so the flap is two plain strokes.
    flap.lineTo(e.center().x(), e.top() + e.height() * 0.55);
    flap.lineTo(e.topRight());
    p.drawPath(flap);
}

// The stick with its signal bars.
void stickGlyph(QPainter& p, const QRectF& g)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(g.left(), g.center().y() - g.height() * 0.12, g.width() * 0.55, g.height() * 0.24), 2, 2);
    for (int i = 0; i < 3; ++i) {
        // The bars are 0.3, 0.5 and 0.7 of the height and stand on the bottom edge. The last one
        // starts at 0.66 + 0.24 = 0.90 of the width and ends at 0.98, so it stays inside the box.
        const qreal h = g.height() * (0.3 + 0.2 * i);
        p.drawRect(QRectF(g.left() + g.width() * (0.66 + 0.12 * i), g.bottom() - h, g.width() * 0.08, h));
    }
}

QImage emptyTile(int size)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    prepare(p);
    p.setPen(QPen(kFaces[0].border, 1.2, Qt::DashLine));
    // Uses the same corner share, 0.18, as tile, so an empty place matches a filled one in shape.
    // There is no fill, so the background shows through.
    p.drawRoundedRect(QRectF(2.5, 2.5, size - 5, size - 5), size * 0.18, size * 0.18);
    return image;
}

// A light panel of the given size with a gold rule along the top.
QImage panelBackground(int w, int h)
{
    QImage image = blank(w, h);
    QPainter p(&image);
    prepare(p);
    QLinearGradient body(QPointF(0, 0), QPointF(0, h));
    body.setColorAt(0, kBodyTop);
    body.setColorAt(1, kBodyBottom);
    // The order matters: the body first, the rule on its top 6 rows, then the frame over both.
    p.fillRect(image.rect(), body);
    QLinearGradient band(QPointF(0, 0), QPointF(0, 6));
    band.setColorAt(0, kHeaderTop);
    band.setColorAt(1, kHeaderBottom);
    p.fillRect(QRectF(0, 0, w, 6), band);
    p.setPen(QPen(kFaces[0].border, 1.0));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return image;
}

// The SMS list's storage marks (16 x 16): the contacts page's SIM card and
// computer, and the stick; an unread message adds a blue dot.
enum class Store { Sim, Me, Pc };
// The pen and brush set before the switch serve only the Me picture, because drawGlyph brings its
// own for the other two. The dot comes last, on top of the picture; with centre 12.5 and radius
// 3.2 it ends at 15.7, just inside the 16 pixels.
QImage smsStoreIcon(Store store, bool unread)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    prepare(p);
    const QColor ink(0x3a, 0x2a, 0x10);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(kFaces[1].bottom);
    switch (store) {
    case Store::Sim:
        drawGlyph(p, Glyph::Sim, QRectF(0, 0, 16, 16), ink);
        break;
    case Store::Me:
        p.drawRoundedRect(QRectF(5, 1.5, 6, 13), 2, 2);
        p.setBrush(ink);
        p.drawRect(QRectF(6.5, 0.5, 3, 1.5));
        break;
    case Store::Pc:
        drawGlyph(p, Glyph::Pc, QRectF(0, 0, 16, 16), ink);
        break;
    }
    if (unread) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xd8));
        p.drawEllipse(QPointF(12.5, 12.5), 3.2, 3.2);
    }
    return image;
}

// A group's heading row in a menu list: a darker band with a gold rule below.
QImage groupRowBackground()
{
    const int w = 200;
    const int h = 38;
    QImage image = blank(w, h);
    QPainter p(&image);
    prepare(p);
    QLinearGradient band(QPointF(0, 0), QPointF(0, h));
    band.setColorAt(0, kBodyBottom.darker(104));
    band.setColorAt(1, kBodyBottom.darker(112));
    p.fillRect(image.rect(), band);
    p.setPen(QPen(kHeaderBottom, 1.0));
    // At 37.5 the rule fills the last pixel row of the 38.
    p.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    return image;
}

// --- status bar indicators (about 20 by 18) ---

const QColor kIndicatorInk(0x5a, 0x44, 0x00);

// Draws five bars, of which those with an index below level are green and the others faint. Level
// 0 leaves them all faint, and a level above 5 would look like 5.
QImage signalBars(int level)
{
    QImage image = blank(22, 18);
    QPainter p(&image);
    prepare(p);
    for (int bar = 0; bar < 5; ++bar) {
        // Heights are 4, 7, 10, 13 and 16, and the bars stand on y 17. The last one starts at 1 +
        // 4 * 4.2 = 17.8 and ends at 21, inside the 22 pixels.
        const qreal h = 4 + bar * 3;
        const QRectF r(1 + bar * 4.2, 17 - h, 3.2, h);
        p.setPen(Qt::NoPen);
        p.setBrush(bar < level ? QColor(0x2e, 0x8b, 0x1e) : QColor(0, 0, 0, 50));
        p.drawRoundedRect(r, 0.8, 0.8);
    }
    return image;
}

QImage smsIndicator(const QColor& mark, const QString& badge)
{
    QImage image = blank(22, 18);
    QPainter p(&image);
    prepare(p);
    const QRectF body(1.5, 3.5, 17, 12);
    p.setPen(QPen(kIndicatorInk, 1.2));
    p.setBrush(QColor(0xff, 0xf6, 0xd5));
    p.drawRect(body);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center().x(), body.top() + 6.5);
    flap.lineTo(body.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    // With an empty badge only the envelope is drawn and mark has no effect.
    if (!badge.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        p.drawEllipse(QPointF(16.5, 5), 4.8, 4.8);
        QFont font;
        // A size in pixels rather than points keeps the letter fitted to the circle whatever the
        // resolution of the image.
        font.setPixelSize(7);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        // The rectangle is the exact bounding box of the circle (16.5 - 4.8 = 11.7 and 5 - 4.8 =
        // 0.2, side 9.6), so centring in it centres the badge text on the circle. Moving one means
        // moving the other.
        p.drawText(QRectF(11.7, 0.2, 9.6, 9.6), Qt::AlignCenter, badge);
    }
    return image;
}

QImage connectionIcon()
{
    QImage image = blank(20, 18);
    QPainter p(&image);
    prepare(p);
    p.setPen(QPen(QColor(0x2e, 0x8b, 0x1e), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Two arrows: up on the left, down on the right.
    p.drawLine(QPointF(6, 16), QPointF(6, 3));
    p.drawLine(QPointF(6, 3), QPointF(3, 6.5));
    p.drawLine(QPointF(6, 3), QPointF(9, 6.5));
    p.drawLine(QPointF(14, 2), QPointF(14, 15));
    p.drawLine(QPointF(14, 15), QPointF(11, 11.5));
    p.drawLine(QPointF(14, 15), QPointF(17, 11.5));
    return image;
}

QImage roamingIcon()
{
    QImage image = blank(20, 18);
    QPainter p(&image);
    prepare(p);
    QPainterPath triangle;
    triangle.moveTo(10, 1.5);
    triangle.lineTo(18.5, 16.5);
    triangle.lineTo(1.5, 16.5);
    triangle.closeSubpath();
    p.setPen(QPen(kIndicatorInk, 1.0));
    p.setBrush(QColor(0xf2, 0xb7, 0x05));
    p.drawPath(triangle);
    QFont font;
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kIndicatorInk);
    // The text box starts at y 5, not at the tip at 1.5, which pushes the letter down to where the
    // triangle is wide enough for it.
    p.drawText(QRectF(1.5, 5, 17, 12), Qt::AlignCenter, QStringLiteral("R"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_skin <resources folder>\n");
        return 2;
    }
    // Text in pictures needs the font database.
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder itself along with missing parents, and also succeeds when it
    // already exists.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "gen_skin: cannot make %s\n", argv[1]);
        return 1;
    }
    // Filling this table runs the drawing functions, so the application object must exist by now
    // for those that write text. Names are used exactly as written, including the mixed case of
    // endings such as .PNG and .png, which matters where file names are case-sensitive.
    const struct {
        const char* name;
        QImage image;
    } pictures[] = {
        {"Common_Button.png", commonButton()},
        {"Check_BTN.png", checkBox()},
        {"Radio_BTN.png", radioButton()},
        {"Menu_Check.png", menuCheck()},
        {"Menu_UN_Check.png", menuUnCheck()},
        {"ScrollBar.png", scrollBarSheet()},
        {"Table_BTN.PNG", tableButton()},
        {"Dlg_Small_BK.png", dialogBackground()},
        {"Main_BK.png", mainBackground()},
        {"Main_BTN_Connect.png", mainTab(Icon::Connect)},
        {"Main_BTN_Account.png", mainTab(Icon::Account)},
        {"Main_BTN_Communication.png", mainTab(Icon::Communication)},
        {"Main_BTN_Statistics.png", mainTab(Icon::Statistics)},
        {"Main_BTN_Config.png", mainTab(Icon::Config)},
        {"Main_BTN_Help.png", mainTab(Icon::Help)},
        {"Main_BTN_SMS.PNG", mainTab(Icon::Sms)},
        {"Main_BTN_Contact.PNG", mainTab(Icon::Contact)},
        {"Page_Communication.png", pageBackground(0, 30)},
        {"Page_Settings.png", pageBackground(188, 0)},
        {"Signal_0.png", signalBars(0)},
        {"Signal_1.png", signalBars(1)},
        {"Signal_2.png", signalBars(2)},
        {"Signal_3.png", signalBars(3)},
        {"Signal_4.png", signalBars(4)},
        {"Signal_5.png", signalBars(5)},
        {"SMS_Status_New.png", smsIndicator(QColor(0xc0, 0x2b, 0x1e), QStringLiteral("1"))},
        {"SMS_Status_SIM_FULL.png", smsIndicator(QColor(0xd4, 0x6a, 0x00), QStringLiteral("S"))},
        {"SMS_Status_ME_FULL.png", smsIndicator(QColor(0xd4, 0x6a, 0x00), QStringLiteral("M"))},
        {"Connection.png", connectionIcon()},
        {"Roaming.png", roamingIcon()},
        {"AppIcon.png", tile(64, kHeaderTop, kHeaderBottom, stickGlyph)},
        {"MMI-1.png", tile(36, QColor(0x4f, 0x9a, 0xd8), QColor(0x1f, 0x5f, 0xa0), globe)},
        {"MMI-2.png", tile(36, QColor(0x7c, 0xb3, 0x42), QColor(0x44, 0x7a, 0x1e), appWindow)},
        {"MMI-3.png", tile(36, QColor(0xe0, 0x8a, 0x3c), QColor(0xa8, 0x52, 0x10), envelope)},
        {"Empty.png", emptyTile(36)},
        {"box.png", tile(48, kHeaderTop, kHeaderBottom, appWindow)},
        {"Page_ShortCut.png", pageBackground(0, 0)},
        {"background_atEditShortcut.png", panelBackground(440, 300)},
        {"ShortCut_Web1.png", tile(36, QColor(0x4f, 0x9a, 0xd8), QColor(0x1f, 0x5f, 0xa0), globe)},
        {"ShortCut_Web2.png", tile(36, QColor(0x7c, 0xb3, 0x42), QColor(0x44, 0x7a, 0x1e), globe)},
        {"ShortCut_Web3.png", tile(36, QColor(0xe0, 0x8a, 0x3c), QColor(0xa8, 0x52, 0x10), globe)},
        {"ShortCut_Web4.png", tile(36, QColor(0xb0, 0x4a, 0x8c), QColor(0x70, 0x1e, 0x58), globe)},
        {"PAGE_SMS_SIM.ico", smsStoreIcon(Store::Sim, false)},
        {"Page_SMS_SIM_Unread.ico", smsStoreIcon(Store::Sim, true)},
        {"Page_SMS_ME.ico", smsStoreIcon(Store::Me, false)},
        {"Page_SMS_Me_Unread.ico", smsStoreIcon(Store::Me, true)},
        {"PAGE_SMS_PC.ico", smsStoreIcon(Store::Pc, false)},
        {"PAGE_SMS_PC_Unread.ico", smsStoreIcon(Store::Pc, true)},
        {"SettingTree_Group.png", groupRowBackground()},
        {"PAGE_Contact_SIM.ico", storePicture(Glyph::Sim)},
        {"PAGE_Contact_PC.ico", storePicture(Glyph::Pc)},
        {"Profile_Adv_Edit_Title.PNG", listTitleBand()},
        {"PB_BTN_New.png", toolButton(Glyph::New)},
        {"PB_BTN_Edit.png", toolButton(Glyph::Edit)},
        {"PB_BTN_Delete.png", toolButton(Glyph::Delete)},
        {"PB_BTN_SMS.png", toolButton(Glyph::Sms)},
        {"PB_BTN_Copy.png", toolButton(Glyph::Copy)},
        {"PB_BTN_Search.png", toolButton(Glyph::Search)},
        {"Page_Statistics.png", pageBackground(0, 30)},
    };
    for (const auto& picture : pictures) {
        const QString path = out.filePath(QString::fromLatin1(picture.name));
        // The format is given explicitly, so the names ending in .ico receive PNG data as well.
        // The first failure ends the run, and pictures already saved stay in the folder.
        if (!picture.image.save(path, "PNG")) {
            std::fprintf(stderr, "gen_skin: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
