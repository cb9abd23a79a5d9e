/*
 * Keeps one button of a group pressed and, when a tab view is set, shows the page with the same
 * identifier. Clicks and setSelectionByIndentifier() both end in actionButtonSelected(), which
 * releases the old button, presses the new one, records it and then calls back. setState() alone
 * changes button and page but not the recorded selection.
 */
#include "CNSSwitchButtons.h"

#include <QAbstractButton>
#include <QTabWidget>

#include "CNSTabViewItems.h"

void CNSSwitchButtons::addButton(QAbstractButton* button, const QString& indentifier)
{
    if (button == nullptr)
        return;
    _dictButtons.insert(indentifier, button);
    button->setCheckable(true);
    connect(button, &QAbstractButton::clicked, this, [this, button] { actionButtonSelected(button); });
}

void CNSSwitchButtons::addButton(QAbstractButton* button, const QString& indentifier, QWidget* view)
{
    addButton(button, indentifier);
    // The page is added only if setTabView() was called earlier.
    if (!_tabView.isNull())
        CNSTabViewInsertItem(_tabView, -1, indentifier, view);
}

void CNSSwitchButtons::addButton(QAbstractButton* button, int intID)
{
    addButton(button, idString(intID));
}

void CNSSwitchButtons::addButton(QAbstractButton* button, int intID, QWidget* view)
{
    addButton(button, idString(intID), view);
}

void CNSSwitchButtons::setState(int state, const QString& indentifier)
{
    // setChecked() does not emit clicked, so this cannot lead back into actionButtonSelected().
    if (QAbstractButton* button = buttonForIndentifier(indentifier))
        button->setChecked(state != 0);
    if (!_tabView.isNull())
        CNSTabViewSelectIdentifier(_tabView, indentifier);
}

void CNSSwitchButtons::setState(int state, int intID)
{
    setState(state, idString(intID));
}

void CNSSwitchButtons::setSelectionByIndentifier(const QString& indentifier)
{
    if (QAbstractButton* button = buttonForIndentifier(indentifier))
        actionButtonSelected(button);
}

void CNSSwitchButtons::setSelectionByIntID(int intID)
{
    setSelectionByIndentifier(idString(intID));
}

void CNSSwitchButtons::setActionStateChangeSelector(const char* selector, QObject* target)
{
    _stateChanged.target = target;
    _stateChanged.action = selector != nullptr ? QByteArray(selector) : QByteArray();
}

int CNSSwitchButtons::currentSelectButtonID() const
{
    // The result is -1 with no selection, 12 for "12" and 0 for an identifier that is not a
    // number, such as "general".
    if (_strIdSelectedButton.isNull())
        return -1;
    bool ok = false;
    const int id = _strIdSelectedButton.toInt(&ok);
    return ok ? id : 0;
}

QString CNSSwitchButtons::findIndentifierByButton(const QAbstractButton* button) const
{
    for (auto it = _dictButtons.cbegin(); it != _dictButtons.cend(); ++it) {
        if (it.value() == button)
            return it.key();
    }
    return {};
}

QAbstractButton* CNSSwitchButtons::buttonForIndentifier(const QString& indentifier) const
{
    return _dictButtons.value(indentifier);
}

void CNSSwitchButtons::actionButtonSelected(QObject* sender)
{
    auto* button = qobject_cast<QAbstractButton*>(sender);
    if (button == nullptr)
        return;
    QAbstractButton* selected =
        _strIdSelectedButton.isNull() ? nullptr : buttonForIndentifier(_strIdSelectedButton);
    // A checkable button has already toggled itself off by the time its click arrives, so it is
    // pressed again here.
    if (selected != nullptr && selected == button) {
        setState(1, _strIdSelectedButton);
        return;
    }
    // The old button goes first because setState() also selects the page of its identifier, even
    // for state 0; in the reverse order the old page would stay in front.
    if (!_strIdSelectedButton.isNull())
        setState(0, _strIdSelectedButton);
    const QString identifier = findIndentifierByButton(button);
    setState(1, identifier);
    // Stored before the callback, which can then ask for the new selection.
    _strIdSelectedButton = identifier;
    if (_stateChanged.isSet())
        _stateChanged.perform();
}
