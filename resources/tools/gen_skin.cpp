// Draws the skin pictures into the resources folder given as the argument.
//
// One palette for everything: a warm light face, a gold mouse-over, a deeper
// gold for pressed and on, and grey for disabled. The four-state strips are
// four equal quarters side by side; the scroll bar sheet holds its pieces at
// fixed places (bottom-left origin, like every frame of the skin).

#include <QDir>
#include <QGuiApplication>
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

// --- the main window ------------------------------------------------------------

// The main window's size and its bands: tab bar on top, pages, status strip.
constexpr int kMainWidth = 680;
constexpr int kMainHeight = 470;
constexpr int kMainTabBand = 64;
constexpr int kMainStatusBand = 34;

QImage mainBackground()
{
    QImage image = blank(kMainWidth, kMainHeight);
    QPainter p(&image);
    prepare(p);
    QLinearGradient ground(0, 0, 0, kMainHeight);
    ground.setColorAt(0, QColor(0xf7, 0xf4, 0xea));
    ground.setColorAt(1, QColor(0xe9, 0xe4, 0xd6));
    p.fillRect(image.rect(), ground);
    QLinearGradient band(0, 0, 0, kMainTabBand);
    band.setColorAt(0, QColor(0x5a, 0x43, 0x12));
    band.setColorAt(1, QColor(0x2f, 0x22, 0x08));
    p.fillRect(QRect(0, 0, kMainWidth, kMainTabBand), band);
    p.fillRect(QRect(0, kMainTabBand - 3, kMainWidth, 3), kFaces[2].bottom);
    // The page area, a little raised from the ground.
    const QRectF page(9.5, kMainTabBand + 3.5, 661, 357);
    p.setPen(QPen(QColor(0xc9, 0xc3, 0xb2), 1.0));
    p.setBrush(QColor(0xfd, 0xfc, 0xf8));
    p.drawRoundedRect(page, 4, 4);
    // The status strip.
    const QRect status(0, kMainHeight - kMainStatusBand, kMainWidth, kMainStatusBand);
    QLinearGradient strip(0, status.top(), 0, status.bottom());
    strip.setColorAt(0, QColor(0xe3, 0xdd, 0xcc));
    strip.setColorAt(1, QColor(0xd3, 0xcc, 0xb8));
    p.fillRect(status, strip);
    p.setPen(QPen(QColor(0xb9, 0xb2, 0x9e), 1.0));
    p.drawLine(QPointF(0, status.top() + 0.5), QPointF(kMainWidth, status.top() + 0.5));
    return image;
}

// A main tab: a face per state with a glyph drawn by the function in its middle.
QImage mainTab(const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph)
{
    return strip(96, 56, [&](QPainter& p, const QRectF& q, int state) {
        const QRectF r = q.adjusted(4.5, 4.5, -4.5, -4.5);
        if (state != 0 && state != 3)
            fillFace(p, r, 7, kFaces[state]);
        const QColor ink = state == 0 ? QColor(0xf4, 0xe6, 0xb8) : (state == 3 ? kFaces[3].border : kFaces[state].ink);
        const qreal side = r.height() - 14;
        glyph(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), ink);
    });
}

void helpGlyph(QPainter& p, const QRectF& r, const QColor& ink)
{
    p.setPen(QPen(ink, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(r.height() * 0.62));
    font.setBold(true);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
}

void configGlyph(QPainter& p, const QRectF& r, const QColor& ink)
{
    p.save();
    p.translate(r.center());
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const qreal outer = r.width() / 2;
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRoundedRect(QRectF(-outer * 0.16, -outer, outer * 0.32, outer * 0.5), 1.5, 1.5);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), outer * 0.72, outer * 0.72);
    p.setBrush(Qt::NoBrush);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(0, 0), outer * 0.3, outer * 0.3);
    p.restore();
}

void communicationGlyph(QPainter& p, const QRectF& r, const QColor& ink)
{
    const QRectF body = r.adjusted(0, r.height() * 0.18, 0, -r.height() * 0.18);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 2.5, 2.5);
    QPainterPath flap;
    flap.moveTo(body.topLeft() + QPointF(1.5, 1.5));
    flap.lineTo(body.center().x(), body.center().y() + body.height() * 0.1);
    flap.lineTo(body.topRight() + QPointF(-1.5, 1.5));
    p.drawPath(flap);
}

// A page background of the main window's page area; `column` is the width of
// a left column (0: none), `header` the height of a top band (0: none).
QImage pageBackground(int column, int header)
{
    const int w = 660;
    const int h = 356;
    QImage image = blank(w, h);
    QPainter p(&image);
    prepare(p);
    p.fillRect(image.rect(), QColor(0xfd, 0xfc, 0xf8));
    if (header > 0) {
        QLinearGradient band(0, 0, 0, header);
        band.setColorAt(0, QColor(0xf1, 0xec, 0xdc));
        band.setColorAt(1, QColor(0xe4, 0xdd, 0xc8));
        p.fillRect(QRect(0, 0, w, header), band);
        p.setPen(QPen(QColor(0xc9, 0xc3, 0xb2), 1.0));
        p.drawLine(QPointF(0, header - 0.5), QPointF(w, header - 0.5));
    }
    if (column > 0) {
        p.fillRect(QRect(0, 0, column, h), QColor(0xf3, 0xef, 0xe3));
        p.setPen(QPen(QColor(0xc9, 0xc3, 0xb2), 1.0));
        p.drawLine(QPointF(column - 0.5, 0), QPointF(column - 0.5, h));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Glyphs with text need the fonts of an application object.
    QGuiApplication app(argc, argv);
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
        {"Main_BK.png", mainBackground()},
        {"Main_BTN_Help.png", mainTab(helpGlyph)},
        {"Main_BTN_Config.png", mainTab(configGlyph)},
        {"Main_BTN_Communication.png", mainTab(communicationGlyph)},
        {"Page_Communication.png", pageBackground(0, 30)},
        {"Page_Settings.png", pageBackground(188, 0)},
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
