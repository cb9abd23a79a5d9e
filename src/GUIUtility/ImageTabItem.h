/*
 * Extends a button with what a tab bar needs to act on a click: an identifier, the page to show
 * and an optional target with an action. It only stores them; the bar decides what a click does.
 */
#pragma once

#include <QPointer>
#include <QString>

#include "CNSButton.h"
#include "CNSPerformSelector.h"

// One tab of an image tab bar.
class ImageTabItem : public CNSButton {
    Q_OBJECT
public:
    explicit ImageTabItem(QWidget* parent = nullptr) : CNSButton(parent) {}

    QString identifierString() const { return _identifierString; }
    void setIdentifierString(const QString& identifier) { _identifierString = identifier; }
    QWidget* tabView() const { return _tabView; }
    void setTabView(QWidget* view) { _tabView = view; }
    void setCustomTarget(QObject* target, const char* customAction)
    {
        // The action text is copied, so the caller's buffer may go away afterwards. A null action
        // is stored as an empty one.
        _custom.target = target;
        _custom.action = customAction != nullptr ? QByteArray(customAction) : QByteArray();
    }
    QObject* customTarget() const { return _custom.target; }
    QByteArray customAction() const { return _custom.action; }
    const CNSTargetAction& custom() const { return _custom; }

private:
    QString _identifierString;
    // Not owned: it turns null when the page is destroyed.
    QPointer<QWidget> _tabView;
    CNSTargetAction _custom;
};
