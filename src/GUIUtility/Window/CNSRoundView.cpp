/*
 * Paints one picture, kept from the first load that succeeds, over a cleared background. Callers
 * fix the widget to pictureSize() before showing it.
 */
#include "CNSRoundView.h"

#include <QPainter>

#include "CommonFunction.h"

CNSRoundView::CNSRoundView(QWidget* parent) : QWidget(parent) {}

void CNSRoundView::setImage(const QString& name)
{
    if (!_bgImage.isNull())
        return;
    _bgImage = CommonFunction::imageNamed(name);
    update();
}

QSize CNSRoundView::pictureSize() const
{
    return _bgImage.isNull() ? QSize(360, 140) : _bgImage.size();
}

void CNSRoundView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Source replaces pixels instead of blending, so the transparent fill really clears the
    // widget; under SourceOver it would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (_bgImage.isNull())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF frame(0, 0, _bgImage.width(), _bgImage.height());
    painter.drawImage(CommonFunction::qtRectFromFrame(frame, height()), _bgImage);
}
