#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "NSTextFieldEx.h"


// A vetting text field that presses its send button on Return.
class NSTextFieldKeyBoard : public NSTextFieldEx {
    Q_OBJECT
public:
    explicit NSTextFieldKeyBoard(QWidget* parent = nullptr) : NSTextFieldEx(parent) {}

    // void callback(QObject* sendButton)
    void setSendFun(QObject* target, const QByteArray& callback);
    void setParam(QAbstractButton* sendButton) { _param = sendButton; }
    void setSendBtnEnable(bool flag) { _btnIsEnable = flag; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    CNSTargetAction _send;
    QPointer<QAbstractButton> _param;
    bool _btnIsEnable = false;
};
