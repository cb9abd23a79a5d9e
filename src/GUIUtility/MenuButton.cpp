/*
 * Performs the target's action on press, then closes the nearest enclosing QMenu and goes back to
 * black on white. Hovering swaps those colours for the highlight while the button is enabled.
 */
#include "MenuButton.h"

#include <QMenu>
#include <QMouseEvent>

namespace {
const QColor kHighlight(222, 190, 5);
}

MenuButton::MenuButton(QWidget* parent) : SkinButtonBase(parent)
{
    createTrackingArea();
}

void MenuButton::setbuttonAction(const QByteArray& action, QObject* toTarget)
{
    if (!action.isEmpty())
        _target.action = action;
    if (toTarget != nullptr)
        _target.target = toTarget;
}

void MenuButton::mousePressEvent(QMouseEvent* event)
{
    // The press is the whole click: no base press handling.
    event->accept();
    // The action may delete this button, so the guarded pointer is checked before any member or
    // parent is touched again.
    QPointer<MenuButton> self(this);
    if (_target.isSet() && isEnabled())
        _target.perform(this);
    if (self.isNull())
        return;
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            menu->close();
            break;
        }
    }
    // Enabled is read again because the action may have changed it; a disabled button keeps its
    // colours.
    if (isEnabled()) {
        setBackgroundColor(Qt::white);
        setTextColor(Qt::black);
    }
}

void MenuButton::mouseEntered()
{
    if (!isEnabled())
        return;
    setBackgroundColor(kHighlight);
    setTextColor(Qt::white);
}

void MenuButton::mouseExited()
{
    if (!isEnabled())
        return;
    setBackgroundColor(Qt::white);
    setTextColor(Qt::black);
}
