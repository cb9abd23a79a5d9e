#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include "CNSPerformSelector.h"

class QAbstractButton;
class QTabWidget;
class QWidget;

// An exclusive group of buttons keyed by identifier, optionally switching a
// tab view; clicking the selected button keeps it pressed and calls nothing.
class CNSSwitchButtons : public QObject {
    Q_OBJECT
public:
    explicit CNSSwitchButtons(QObject* parent = nullptr) : QObject(parent) {}

    void addButton(QAbstractButton* button, const QString& indentifier);
    void addButton(QAbstractButton* button, const QString& indentifier, QWidget* view);
    void addButton(QAbstractButton* button, int intID);
    void addButton(QAbstractButton* button, int intID, QWidget* view);
    void setState(int state, const QString& indentifier);
    void setState(int state, int intID);
    void setSelectionByIndentifier(const QString& indentifier);
    void setSelectionByIntID(int intID);
    // A slot without arguments.
    void setActionStateChangeSelector(const char* selector, QObject* target);
    void setTabView(QTabWidget* tabView) { _tabView = tabView; }
    QString currentSelectButtonIndentifier() const { return _strIdSelectedButton; }
    // The selected identifier read as a decimal integer, -1 when none.
    int currentSelectButtonID() const;
    QString findIndentifierByButton(const QAbstractButton* button) const;
    QAbstractButton* buttonForIndentifier(const QString& indentifier) const;

public slots:
    void actionButtonSelected(QObject* button);

private:
    static QString idString(int intID) { return QString::number(intID); }

    QMap<QString, QPointer<QAbstractButton>> _dictButtons;
    CNSTargetAction _stateChanged;
    QString _strIdSelectedButton;
    QPointer<QTabWidget> _tabView;
};
