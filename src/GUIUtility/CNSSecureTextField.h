#pragma once

#include <QLineEdit>

#include "CNSPerformSelector.h"

// A password field with a length limit, an optional digits-only format and a
// change callback run after every edit. It starts with the digit format.
class CNSSecureTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CNSSecureTextField(QWidget* parent = nullptr);

    // The digit format.
    void awakeFromNib() { _txtFormatType = 1; }
    // 0 lets no text stay.
    void setTextLimitMax(int max) { _nTextMax = max; }
    int textLimitMax() const { return _nTextMax; }
    void setTextChangeCallback(const QByteArray& selector, QObject* target);
    // 1 digits only; anything else none.
    void setTextFormat(int format) { _txtFormatType = format; }
    int textFormat() const { return _txtFormatType; }

    static QString checkForTypeNumber(const QString& text);
    void textDidChange();

private:
    CNSTargetAction _callback;
    int _nTextMax = 0;
    int _txtFormatType = 0;
};
