/*
 * Pairs a widget with an identifier, both fixed at construction; the widget is only watched, not
 * owned, so statusBarItem() returns null once it has been destroyed.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// A status-bar item and its identifier.
class StatusBarItemAgent : public QObject {
    Q_OBJECT
public:
    StatusBarItemAgent(QWidget* statusBarItem, const QString& indentifier)
        : _view(statusBarItem), _strIndentifier(indentifier)
    {
    }

    QWidget* statusBarItem() const { return _view; }
    QString indentifier() const { return _strIndentifier; }

private:
    QPointer<QWidget> _view;
    QString _strIndentifier;
};
