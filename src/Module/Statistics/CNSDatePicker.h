#pragma once

#include <QDateEdit>

#include "CNSPerformSelector.h"

// The day field of the statistics page: a date field that reports every key
// press to its owner after handling it.
class CNSDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit CNSDatePicker(QWidget* parent = nullptr);

    // The action is a slot of the target taking no argument.
    void setDateChangeAction(const QByteArray& action, QObject* target);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CNSTargetAction _action;
};
