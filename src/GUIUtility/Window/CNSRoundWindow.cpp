/*
 * Moves a frameless window by hand. A press in the top or bottom band stores the pointer's place
 * inside the window, a move puts the window where that point is under the pointer again, and the
 * release ends the drag. The Qt event handlers convert positions and hand them to mouseDown,
 * mouseDragged and mouseUp, which share initialLocation and bMouseDown.
 */
#include "CNSRoundWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "CNSLog.h"
#include "CNSSheet.h"

CNSRoundWindow::CNSRoundWindow(const QRect& contentRect, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(1.0);
    resize(contentRect.size());
    centre();
}

void CNSRoundWindow::centre()
{
    const QRect area = CNSFirstScreenVisibleArea();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

bool CNSRoundWindow::isInDragBand(int heightFromBottom, int windowHeight)
{
    return heightFromBottom <= kDragBand || heightFromBottom >= windowHeight - kDragBand;
}

void CNSRoundWindow::mouseDown(const QPoint& windowPoint)
{
    // Qt counts y downwards, the band test upwards. At the default height of 140 the two bands
    // overlap and a press anywhere drags; at 300, a press at y 150 does not.
    if (!isInDragBand(height() - windowPoint.y(), height())) {
        CNSLOG(CNSLOG_NORMAL, QStringLiteral("OVER OVER!!!"));
        bMouseDown = false;
        return;
    }
    initialLocation = windowPoint;
    bMouseDown = true;
}

void CNSRoundWindow::mouseDragged(const QPoint& globalPoint)
{
    if (!bMouseDown)
        return;
    QPoint origin = globalPoint - initialLocation;
    // The top edge stops at the top of the main screen's visible area.
    QScreen* main = QGuiApplication::primaryScreen();
    const QRect visible = main != nullptr ? main->availableGeometry() : CNSFirstScreenVisibleArea();
    if (origin.y() < visible.top())
        origin.setY(visible.top());
    move(origin);
}

void CNSRoundWindow::mouseUp()
{
    bMouseDown = false;
}

void CNSRoundWindow::mousePressEvent(QMouseEvent* event)
{
    mouseDown(event->position().toPoint());
    event->accept();
}

void CNSRoundWindow::mouseMoveEvent(QMouseEvent* event)
{
    mouseDragged(event->globalPosition().toPoint());
    event->accept();
}

void CNSRoundWindow::mouseReleaseEvent(QMouseEvent* event)
{
    mouseUp();
    event->accept();
}
