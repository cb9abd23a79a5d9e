#pragma once

#include <QPoint>
#include <QWidget>

// A borderless, not opaque window centred on the first screen that can be
// dragged by its top or bottom band of 80 points.
class CNSRoundWindow : public QWidget {
    Q_OBJECT
public:
    // Whatever style is asked for, the window is borderless.
    explicit CNSRoundWindow(const QRect& contentRect = QRect(0, 0, 360, 140),
                            QWidget* parent = nullptr);

    bool canBecomeKeyWindow() const { return true; }
    bool isDragging() const { return bMouseDown; }
    static constexpr int kDragBand = 80;
    // Whether a press at that height from the window's bottom may start a drag.
    static bool isInDragBand(int heightFromBottom, int windowHeight);
    // Centres the window on the first screen.
    void centre();

    void mouseDown(const QPoint& windowPoint);
    void mouseDragged(const QPoint& globalPoint);
    void mouseUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint initialLocation;
    bool bMouseDown = false;
};
