/*
 * Releasing Return or Enter calls the send action with the button, provided that button still
 * exists and is enabled.
 */
#include "NSTextFieldKeyBoard.h"

#include <QAbstractButton>
#include <QKeyEvent>

void NSTextFieldKeyBoard::setSendFun(QObject* target, const QByteArray& callback)
{
    _send.target = target;
    _send.action = callback;
}

void NSTextFieldKeyBoard::keyReleaseEvent(QKeyEvent* event)
{
    NSTextFieldEx::keyReleaseEvent(event);
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReturn || _param.isNull() || !_param->isEnabled())
        return;
    _send.perform(_param.data());
    // Focus is dropped after the callback, from whichever widget in the window then holds it.
    if (QWidget* w = window(); w != nullptr && w->focusWidget() != nullptr)
        w->focusWidget()->clearFocus();
}
