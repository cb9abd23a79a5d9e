// Draws the skin pictures into the resources folder given as the argument.
//
// One palette for everything: a warm light face, a gold mouse-over, a deeper
// gold for pressed and on, and grey for disabled. The four-state strips are
// four equal quarters side by side; the scroll bar sheet holds its pieces at
// fixed places (bottom-left origin, like every frame of the skin).

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

#include "CommonFunction.h"

namespace {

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

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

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
        const QRectF r = q.adjusted(1.5, 1.5, -1.5, -1.5);
        fillFace(p, r, 5, kFaces[state]);
        // A soft highlight along the top edge, none when pressed.
        if (state != 2) {
            p.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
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
        const bool on = state == 1 || state == 3;
        const bool disabled = state >= 2;
        const QRectF r = q.adjusted(1.5, 1.5, -1.5, -1.5);
        fillFace(p, r, 3, disabled ? kFaces[3] : (on ? kFaces[1] : kFaces[0]));
        if (on)
            checkMark(p, r, disabled ? kFaces[3].ink : kFaces[2].ink, 2.0);
    });
}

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
            p.setPen(Qt::NoPen);
            p.setBrush(disabled ? kFaces[3].ink : kFaces[2].ink);
            p.drawEllipse(r.center(), 3.0, 3.0);
        }
    });
}

QImage menuCheck()
{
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

void arrow(QPainter& p, const QRectF& r, qreal angle, bool framed)
{
    if (framed)
        fillFace(p, r.adjusted(0.5, 0.5, -0.5, -0.5), 3, kFaces[0]);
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
    const Face& face = kFaces[1];
    p.save();
    p.setClipRect(piece);
    // The knob is drawn whole around the piece and clipped to it.
    QRectF body = vertical ? QRectF(piece.left() + 3.5, piece.top(), piece.width() - 7, piece.height())
                           : QRectF(piece.left(), piece.top() + 3.5, piece.width(), piece.height() - 7);
    const qreal thickness = vertical ? body.width() : body.height();
    const qreal extend = 40;
    if (vertical) {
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
    const int w = 64;
    const int h = 96;
    QImage image = blank(w, h);
    QPainter p(&image);
    prepare(p);
    // Each piece at its place in the sheet, given bottom-left like the frames.
    const auto at = [h](qreal x, qreal y, qreal pw, qreal ph) {
        return CommonFunction::qtRectFromFrame(QRectF(x, y, pw, ph), h);
    };
    knobPiece(p, at(0, 0, 8, 16), false, 1);
    knobPiece(p, at(8, 0, 8, 16), false, 0);
    knobPiece(p, at(16, 0, 8, 16), false, 2);
    track(p, at(26, 0, 4, 16), false);
    arrow(p, at(0, 16, 16, 16), 90, true);   // left
    arrow(p, at(0, 32, 16, 16), -90, true);  // right
    knobPiece(p, at(32, 72, 16, 8), true, 1);
    knobPiece(p, at(32, 80, 16, 8), true, 0);
    knobPiece(p, at(32, 88, 16, 8), true, 2);
    track(p, at(48, 88, 16, 8), true);
    arrow(p, at(0, 80, 16, 16), 0, false);   // down, also the pop-up arrow
    arrow(p, at(16, 80, 16, 16), 180, true); // up
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_skin <resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "gen_skin: cannot make %s\n", argv[1]);
        return 1;
    }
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
    };
    for (const auto& picture : pictures) {
        const QString path = out.filePath(QString::fromLatin1(picture.name));
        if (!picture.image.save(path, "PNG")) {
            std::fprintf(stderr, "gen_skin: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
