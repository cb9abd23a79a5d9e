/*
 * Paints a background picture over a cleared, transparent widget, loading a default one at paint
 * time if none was set.
 */
#include "MainContentView.h"

#include <QPainter>

#include "CommonFunction.h"

MainContentView::MainContentView(QWidget* parent) : QWidget(parent) {}

void MainContentView::setImage(const QString& name)
{
    // The first picture loaded stays, the default included, so a different one must be set before
    // the first paint.
    if (!_bgImage.isNull())
        return;
    _bgImage = CommonFunction::imageNamed(name);
    update();
}

void MainContentView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Source mode overwrites the pixels; blending a transparent colour would leave the old ones.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (_bgImage.isNull())
        _bgImage = CommonFunction::imageNamed(QStringLiteral("Main_BK"));
    if (_bgImage.isNull())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF frame(0, 0, _bgImage.width(), _bgImage.height());
    painter.drawImage(CommonFunction::qtRectFromFrame(frame, height()), _bgImage);
}
