#include "CNSPopupButton.h"

#include <QPainter>

#include "CommonFunction.h"

CNSPopupButton::CNSPopupButton(QWidget* parent) : QComboBox(parent) { awakeFromNib(); }

void CNSPopupButton::awakeFromNib() { img = CommonFunction::imageNamed(QStringLiteral("ScrollBar")); }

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
        painter.drawImage(QRectF(x + w - 18, y + 5, 16, 16), img, source);
    }
    const QFont font = CommonFunction::fontOfSize(13.0, false, QStringLiteral("Arial"));
    setFont(font);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x + 4, y + 2, w - 18, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     currentText());
}
