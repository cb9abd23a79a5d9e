#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A plain progress bar in two colours with an optional "value unit" title.
class ColorProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ColorProgressBar(QWidget* parent = nullptr);

    // Only values above 0 are taken.
    void setMaxValue(int value);
    long maxValue() const { return _lMaxValue; }
    // Keeps the smaller of the value and the maximum.
    void setValue(double value);
    double value() const { return _lCurrentValue; }
    void addOneUnit() { setValue(_lCurrentValue + 1); }
    void setBackgroundColor(const QColor& color);
    void setProgressColor(const QColor& color);
    void setUnitString(const QString& unit);
    void setTitleColor(const QColor& color);
    void setTitleFontSize(int size);
    void setEnableProgressTitle(bool enable);

    QString titleText() const;
    QColor titleColor() const { return _titleColor; }
    QFont titleFont() const { return _titleFont; }
    // The filled part and the title's place for a bar of these bounds.
    QRectF progressRect(const QRectF& bounds) const;
    QRectF titleRect(const QRectF& bounds) const;

    void drawProgressInRect(QPainter* painter, const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    long _lMaxValue = 100;
    double _lCurrentValue = 0;
    QColor _progressColor = Qt::blue;
    QColor _backgroundColor = Qt::white;
    QString _strUnit = QStringLiteral("M");
    QColor _titleColor = Qt::black;
    QFont _titleFont;
    int _nFontSize = 17;
    bool _blEnableTitle = false;
};
