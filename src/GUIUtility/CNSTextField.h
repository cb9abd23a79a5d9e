#pragma once

#include <QLineEdit>

#include "CNSPerformSelector.h"

enum {
    TEXT_FORMAT_TEL_NUMBER = 1,
    TEXT_FORMAT_TEL_NAME = 2,
    TEXT_FORMAT_DIGIT_ONLY = 3,
};

// A text field with a length limit, an input format and a change callback
// run after every edit.
class CNSTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CNSTextField(QWidget* parent = nullptr);

    // In UTF-16 units; 0 stands for 4000.
    void setTextLimitMax(int max) { _nTextMax = max; }
    int textLimitMax() const { return _nTextMax; }
    void setTextChangeCallback(const QByteArray& selector, QObject* target);
    void setTextFormatType(int format) { _textFormat = format; }
    int textFormatType() const { return _textFormat; }
    // Limits of the name format for text that needs UCS-2 and for text that does not.
    void setTextLimitUnicodeMax(int unicodeMax, int asciiMax);

    // Filters and caps the text the user just changed, then calls back.
    void textDidChange();

    // The filters work on the given text and may change the limit.
    QString checkFormat(const QString& text, int& limit) const;
    static QString checkForTypeTelNumber(const QString& text);
    QString checkForTypeTelName(const QString& text, int& limit) const;
    static QString checkForTypeDigitOnly(const QString& text);

    static constexpr int kDefaultLimit = 4000;

private:
    CNSTargetAction _callback;
    int _nTextMax = 0;
    int _nUnicodeMax = 0;
    int _nAsciiMax = 0;
    int _textFormat = 0;
};
