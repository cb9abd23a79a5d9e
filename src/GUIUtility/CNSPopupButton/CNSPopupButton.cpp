#include "CNSPopupButton.h"

#include <QPainter>
#include <QtMath>

#include "CommonFunction.h"

CNSPopupButton::CNSPopupButton(QWidget* parent) : QComboBox(parent) { awakeFromNib(); }

void CNSPopupButton::awakeFromNib()
{
    img = CommonFunction::imageNamed(QStringLiteral("ScrollBar"));
    // The pages' own family at the size the face was drawn for.
    setFont(CommonFunction::fontOfSize(13.0));
}

QRectF CNSPopupButton::arrowRect() const
{
    return QRectF(width() - 18, 5, 16, 16);
}

QRectF CNSPopupButton::titleRect() const
{
    // From the left edge to a small gap before the arrow.
    return QRectF(4, 2, arrowRect().left() - 4 - 4, height() - 2);
}

QString CNSPopupButton::shownTitle() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, qFloor(titleRect().width()));
}

void CNSPopupButton::paintEvent(QPaintEvent*)
{
    // Control drawing runs top-down, like the rest of the controls' faces.
    const QRectF r = rect();
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRectF(x, y + 3, w, h - 3), Qt::white);
    if (y <= 5 && !img.isNull()) {
        const QRectF source = CommonFunction::qtRectFromFrame(arrowSource(), img.height());
        painter.drawImage(arrowRect(), img, source);
    }
    // The page's own font, so the title matches the labels around it.
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());
}
