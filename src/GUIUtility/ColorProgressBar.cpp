/*
 * Paints a bar whose fill is the current value's share of the maximum. The setters store a value
 * and request a repaint; paintEvent then derives the fill and title from the stored state through
 * progressRect and titleRect, which depend only on that state and the bounds they are given.
 */
#include "ColorProgressBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "CNSLog.h"
#include "CommonFunction.h"

ColorProgressBar::ColorProgressBar(QWidget* parent) : QWidget(parent)
{
    _titleFont = CommonFunction::fontOfSize(_nFontSize);
}

void ColorProgressBar::setMaxValue(int value)
{
    // A maximum of 0 or less is dropped and the old one stays, which keeps the divisor in
    // progressRect positive.
    if (value > 0)
        _lMaxValue = value;
    update();
}

void ColorProgressBar::setValue(double value)
{
    _lCurrentValue = qMin(value, static_cast<double>(_lMaxValue));
    update();
}

void ColorProgressBar::setBackgroundColor(const QColor& color)
{
    _backgroundColor = color;
    update();
}

void ColorProgressBar::setProgressColor(const QColor& color)
{
    _progressColor = color;
    update();
}

void ColorProgressBar::setUnitString(const QString& unit)
{
    _strUnit = unit;
    update();
}

// The title attributes follow these setters.
void ColorProgressBar::setTitleColor(const QColor& color)
{
    _titleColor = color;
    update();
}

void ColorProgressBar::setTitleFontSize(int size)
{
    _nFontSize = size;
    _titleFont = CommonFunction::fontOfSize(size);
    update();
}

void ColorProgressBar::setEnableProgressTitle(bool enable)
{
    _blEnableTitle = enable;
    update();
}

QString ColorProgressBar::titleText() const
{
    // The cast cuts off the fraction: 3.9 with unit "M" reads "3 M".
    return QStringLiteral("%1 %2").arg(static_cast<int>(_lCurrentValue)).arg(_strUnit);
}

QRectF ColorProgressBar::progressRect(const QRectF& bounds) const
{
    if (_lMaxValue < 1 || _lCurrentValue > _lMaxValue || _lCurrentValue <= 0)
        return {};
    // The 2 taken off leaves one pixel of border on each side. With value 25 of 100 and a width of
    // 202 the fill is 25 * 200 / 100 = 50 wide.
    const qreal width = _lCurrentValue * (bounds.width() - 2) / _lMaxValue;
    return QRectF(bounds.x() + 1, bounds.y() + 1, width, bounds.height() - 2);
}

QRectF ColorProgressBar::titleRect(const QRectF& bounds) const
{
    const qreal length = titleText().size();
    // Estimates 10 units a character and centres that box. For "50 M" in a 200 by 20 bar at size
    // 17: x = 100 - 20 = 80, y = 1.5, width 40. Wider glyphs may run over, as the text is drawn
    // with TextDontClip.
    return QRectF(bounds.width() / 2 - 5 * length, (bounds.height() - _nFontSize) / 2,
                  10 * length, _nFontSize);
}

void ColorProgressBar::drawProgressInRect(QPainter* painter, const QRectF& bounds)
{
    painter->save();
    painter->setFont(_titleFont);
    painter->setPen(_titleColor);
    painter->drawText(titleRect(bounds), Qt::AlignCenter | Qt::TextDontClip, titleText());
    painter->restore();
}

void ColorProgressBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Drawn from the bar's own bounds, whatever part is being repainted.
    QPainter painter(this);
    const QRectF bounds(rect());
    painter.fillRect(bounds, _backgroundColor);
    painter.setPen(QPen(Qt::black, 1));
    // The half-pixel inset keeps the one-wide outline inside the widget. The fill comes after it
    // and the title last, so the text stays on top.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF progress = progressRect(bounds);
    if (!progress.isEmpty())
        painter.fillRect(progress, _progressColor);
    if (_blEnableTitle)
        drawProgressInRect(&painter, bounds);
}

void ColorProgressBar::mousePressEvent(QMouseEvent* event)
{
    CNSLOG(CNSLOG_NORMAL, QStringLiteral("Clicked!!!"));
    QWidget::mousePressEvent(event);
}
