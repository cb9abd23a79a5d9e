/*
 * Keeps the vertical scroll bar's container stretched to the view's top edge. The platform lays
 * that container out again on its own, so the constructor watches both bars' containers, and their
 * move, resize and show events lead back to tile(), as does a resize of the view. The _tiling flag
 * stops the geometry change made by tile() from starting another round.
 */
#include "SkinScrollView.h"

#include <QEvent>
#include <QScrollBar>

#include "SkinScrollBar.h"

SkinScrollView::SkinScrollView(QWidget* parent) : QScrollArea(parent)
{
    SkinScrollBar::skin(this);
    // The scrollers sit in containers that the platform lays out; follow them.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        if (QWidget* container = bar->parentWidget(); container != nullptr && container != this)
            container->installEventFilter(this);
    }
}

void SkinScrollView::tile()
{
    QScrollBar* bar = verticalScrollBar();
    QWidget* container = bar != nullptr ? bar->parentWidget() : nullptr;
    if (container == nullptr || container == this || !container->isVisibleTo(this) || _tiling)
        return;
    const QRect old = container->geometry();
    // The bottom edge stays put while the top goes to 0: y 20 with height 200 becomes y 0 with
    // height 220.
    const QRect stretched(old.x(), 0, old.width(), old.y() + old.height());
    if (stretched == old)
        return;
    _tiling = true;
    container->setGeometry(stretched);
    _tiling = false;
}

bool SkinScrollView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
        tile();
    // QScrollArea filters its content widget through this same method, so events must be passed on
    // for the scroll ranges to keep following the content.
    return QScrollArea::eventFilter(watched, event);
}

void SkinScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    tile();
}
