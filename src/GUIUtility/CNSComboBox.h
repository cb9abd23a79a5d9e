#pragma once

#include <QComboBox>

#include "CNSPerformSelector.h"

// An editable combo box that caps its text and tells its owner after every edit.
class CNSComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CNSComboBox(QWidget* parent = nullptr);

    // Below 1: no limit.
    void setTextLimitMax(int max) { _nTextMax = max; }
    int textLimitMax() const { return _nTextMax; }
    void setTextChangeCallback(const QByteArray& selector, QObject* target);
    void textDidChange();

private:
    CNSTargetAction _callback;
    int _nTextMax = 0;
};
