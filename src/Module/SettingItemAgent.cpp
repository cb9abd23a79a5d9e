/*
 * Holds a settings page's widget and names with a target and action pair; a null action is stored
 * as an empty byte array, and the shorter constructor passes neither, so such a page has nothing
 * to run when chosen.
 */
#include "SettingItemAgent.h"

SettingItemAgent::SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString,
                                   const char* selectedAction, QObject* target)
    : _view(view), _strIndentifier(identifier), _strTitleString(titleString), _actionSelected{target, QByteArray(selectedAction != nullptr ? selectedAction : "")}
{
}

SettingItemAgent::SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString)
    : SettingItemAgent(view, identifier, titleString, nullptr, nullptr)
{
}

bool SettingItemAgent::hasSelectorForSelected() const
{
    return _actionSelected.isSet();
}

void SettingItemAgent::performSelectorSelected()
{
    _actionSelected.perform();
}
