#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "CNSPerformSelector.h"

// A settings page: its view, identifier and title (the settings container
// keys pages by the title), and an optional slot of a target run when the
// page is chosen. The target is not owned.
class SettingItemAgent : public QObject {
    Q_OBJECT
public:
    SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString,
                     const char* selectedAction, QObject* target);
    SettingItemAgent(QWidget* view, const QString& identifier, const QString& titleString);

    QWidget* view() const { return _view; }
    QString identifier() const { return _strIndentifier; }
    QString titleString() const { return _strTitleString; }

    // True when both a target and an action are set.
    bool hasSelectorForSelected() const;
    // Runs the action on the target, without argument.
    void performSelectorSelected();

private:
    QPointer<QWidget> _view;
    QString _strIndentifier;
    QString _strTitleString;
    CNSTargetAction _actionSelected; // the action and its target
};
