#pragma once

#include <QGroupBox>

// A titled box with a thin gray frame; its title sits on the box's inside
// colour (the palette's window colour: a screen pixel cannot be read here).
class CNSBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CNSBox(const QString& title = QString(), QWidget* parent = nullptr);

    // Without the platform's border.
    void awakeFromNib();
    // The border rectangle and the title rectangle, in the box's coordinates.
    QRect borderRect() const;
    QRect titleRect() const;
    // The gray frame: the border rectangle less one point at the left, the
    // right and the bottom.
    QRect frameRect() const;
    static QColor frameColor() { return QColor(Qt::gray); }
    QColor titleBackgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
