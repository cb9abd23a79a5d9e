/*
 * Draws a line edit as a white rounded field with a magnifier in front and Qt's clear button
 * behind. The constructor makes the native background see-through, and paintEvent() lays the white
 * face under it before the base class draws the text.
 */
#include "CNSSearchFieldCell.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>

namespace {

QIcon magnifierIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(110, 110, 110), 1.6));
    painter.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    painter.setPen(QPen(QColor(110, 110, 110), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

CNSSearchFieldCell::CNSSearchFieldCell(QWidget* parent) : QLineEdit(parent)
{
    // No focus ring, bordered: the rounded face is the border.
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFrame(false);
    addAction(magnifierIcon(), QLineEdit::LeadingPosition);
    setClearButtonEnabled(true);
    QPalette palette = this->palette();
    // An opaque base colour would paint over the rounded face.
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setTextMargins(4, 0, 4, 0);
}

void CNSSearchFieldCell::paintEvent(QPaintEvent* event)
{
    {
        // This block ends the painter before the base class opens its own on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the smoothed edge inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(path, Qt::white);
    }
    // The text; the two buttons draw themselves.
    QLineEdit::paintEvent(event);
}
