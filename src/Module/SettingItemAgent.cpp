#include "SettingItemAgent.h"

SettingItemAgent::SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString,
                                   const char* selectedAction, QObject* target)
    : _view(view), _strIndentifier(identifier), _strTitleString(titleString),
      _actionSelected(selectedAction != nullptr ? QByteArray(selectedAction) : QByteArray()), _target(target)
{
}

SettingItemAgent::SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString)
    : SettingItemAgent(view, identifier, titleString, nullptr, nullptr)
{
}

bool SettingItemAgent::hasSelectorForSelected() const
{
    return !_target.isNull() && !_actionSelected.isEmpty();
}

void SettingItemAgent::performSelectorSelected()
{
    if (!hasSelectorForSelected())
        return;
    QMetaObject::invokeMethod(_target.data(), _actionSelected.constData(), Qt::DirectConnection);
}
