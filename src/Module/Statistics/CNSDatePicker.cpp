/*
 * A plain typed date field that runs a stored target and action after a key press.
 */
#include "CNSDatePicker.h"

#include <QKeyEvent>

CNSDatePicker::CNSDatePicker(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(false);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

void CNSDatePicker::setDateChangeAction(const QByteArray& action, QObject* target)
{
    _action.target = target;
    _action.action = action;
}

void CNSDatePicker::keyPressEvent(QKeyEvent* event)
{
    // The base class applies the key first, so the action sees the edited date; it runs even when
    // the key changed nothing.
    QDateEdit::keyPressEvent(event);
    if (_action.isSet())
        _action.perform();
}
