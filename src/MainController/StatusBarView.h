#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class CNSButton;

// The strip at the bottom of the main window: items packed from the left
// edge and from the right edge, each side in the order they were added.
// Items are never removed; hidden items keep their place.
class StatusBarView : public QWidget {
    Q_OBJECT
public:
    explicit StatusBarView(const QRectF& frame, QWidget* parent = nullptr);

    bool addStatusItem(QWidget* item, bool isAddBack);
    bool addStatusItemFromFront(QWidget* item) { return addStatusItem(item, false); }
    bool addStatusLableFromFront(QLabel* label) { return addStatusItem(reinterpret_cast<QWidget*>(label), false); }
    bool addStatusImageFromFront(QLabel* image) { return addStatusItem(reinterpret_cast<QWidget*>(image), false); }
    bool addStatusImageBtnFromFront(QWidget* button) { return addStatusItem(button, false); }
    bool addStatusItemFromBack(QWidget* item) { return addStatusItem(item, true); }
    bool addStatusLableFromBack(QLabel* label) { return addStatusItem(reinterpret_cast<QWidget*>(label), true); }
    bool addStatusImageFromBack(QLabel* image) { return addStatusItem(reinterpret_cast<QWidget*>(image), true); }
    bool addStatusImageBtnFromBack(QWidget* button) { return addStatusItem(button, true); }

    void setLeftGapWidth(qreal width) { _fLeftGapWidth = width; }
    void setRightGapWidth(qreal width) { _fRightGapWidth = width; }
    void setStatusItemGapWidth(qreal width) { _fgapWidth = width; }

    // A text label of that width, 17 high, read-only, no border, no background.
    static QLabel* allocAndInitLableByWidth(qreal width);
    // A picture view sized to the picture (44 by 44 without one).
    static QLabel* allocAndInitImageViewByImage(const QImage& image);
    // A skinned button with the picture; none without a picture.
    static CNSButton* allocAndInitImageBtnByImage(const QImage& image, QObject* target, const char* action);

    const QList<QPointer<QWidget>>& frontItems() const { return _arrayfrontList; }
    const QList<QPointer<QWidget>>& backItems() const { return _arrayBackList; }

private:
    QList<QPointer<QWidget>> _arrayfrontList;
    QList<QPointer<QWidget>> _arrayBackList;
    qreal _fgapWidth = 10.0;
    qreal _fFrontStart = 0.0;
    qreal _fBackStart = 0.0;
    qreal _fLeftGapWidth = 5.0;
    qreal _fRightGapWidth = 20.0;
};
