#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

// A target and the name of one of its slots (or Q_INVOKABLE methods): the
// controls' way of calling back their owner. The target is not owned; a
// target that went away is an unset target.
struct CNSTargetAction {
    QPointer<QObject> target;
    QByteArray action;

    bool isSet() const { return !target.isNull() && !action.isEmpty(); }
    // Calls action() on the target; false when unset or the target has no such method.
    bool perform() const;
    // Calls action(QObject*) with the sender.
    bool perform(QObject* sender) const;
    // Calls action(QString).
    bool perform(const QString& text) const;
    // Calls int action(QString) and gives its result (0 when it could not be called).
    int performForInt(const QString& text, bool* called = nullptr) const;
};
