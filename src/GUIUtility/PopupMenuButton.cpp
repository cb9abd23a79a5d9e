#include "PopupMenuButton.h"

#include <QMenu>
#include <QMouseEvent>

void PopupMenuButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (menuPopup.isNull() || !isEnabled())
        return;
    // The menu takes the mouse from here on; the button must not stay down.
    setDown(false);
    menuPopup->popup(event->globalPosition().toPoint());
}
