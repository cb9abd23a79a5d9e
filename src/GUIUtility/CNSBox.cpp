/*
 * Paints a group box by hand: first a one-pixel gray frame, then a filled patch behind the title,
 * then the title through the style. The geometry runs from titleRect() to borderRect() to
 * frameRect(), so the frame's top edge follows the middle of the title.
 */
#include "CNSBox.h"

#include <QPainter>
#include <QStyleOptionGroupBox>

#include "CommonFunction.h"

CNSBox::CNSBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    awakeFromNib();
}

void CNSBox::awakeFromNib()
{
    setFlat(true);
}

QRect CNSBox::titleRect() const
{
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, this);
}

QRect CNSBox::borderRect() const
{
    const QRect title = titleRect();
    // A title 20 high at y 0 has its centre at 9, so a box 100 high gets a border 91 high from y
    // 9. Without a valid title the border is the whole box.
    const int top = title.isValid() ? title.center().y() : 0;
    return QRect(0, top, width(), height() - top);
}

QRect CNSBox::frameRect() const
{
    // (x + 1, y + 1, w - 2, h - 1) with the origin at the bottom-left corner.
    const QRectF border = CommonFunction::frameFromQtRect(QRectF(borderRect()), height());
    const QRectF inner(border.x() + 1, border.y() + 1, border.width() - 2, border.height() - 1);
    return CommonFunction::qtRectFromFrame(inner, height()).toRect();
}

QColor CNSBox::titleBackgroundColor() const
{
    return palette().color(backgroundRole());
}

void CNSBox::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const QRect frame = frameRect();
    painter.setPen(QPen(frameColor(), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel past the right and bottom of the rectangle, hence the
    // adjustment.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    const QRect title = titleRect();
    // Filled after the frame, to break the line behind the title, and before the title is drawn.
    painter.fillRect(title, titleBackgroundColor());
    // The platform draws the title and the content.
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_GroupBoxLabel;
    style()->drawComplexControl(QStyle::CC_GroupBox, &opt, &painter, this);
}
