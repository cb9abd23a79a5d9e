#pragma once

#include <QLineEdit>

#include "CNSPerformSelector.h"

enum {
    INPUT_FORMAT_NUMBER = 1,
    INPUT_FORMAT_USER_HANDLER = 2,
    INPUT_FORMAT_USER_CHARSET = 3,
    INPUT_FORMAT_DIAL = 4,
    INPUT_FORMAT_GSM7 = 5,
    INPUT_FORMAT_UCS2 = 6,
    INPUT_FORMAT_DIGIT_HASH_STAR = 7,
    INPUT_FORMAT_DIGIT_DOT = 8,
    INPUT_FORMAT_DIGIT_PLUS = 9,
};

// A text field that vets every insertion before it happens (typing, paste,
// drop and input methods alike) by one of nine formats, and cuts an
// over-long insertion to fit the limit.
class NSTextFieldEx : public QLineEdit {
    Q_OBJECT
public:
    explicit NSTextFieldEx(QWidget* parent = nullptr);

    // In UTF-16 units; below 1: none.
    void setMaxLength(int max) { _nLimitMax = max; }
    int maxLength() const { return _nLimitMax; }
    void setFormatType(int format) { _formatType = format; }
    int formatType() const { return _formatType; }
    // Keeps the set only when one is given.
    void setUserLimitCharSetString(const QString& charSet);
    QString userLimitCharSetString() const { return _userCharSet; }
    void setTextChangeActionTarget(QObject* target, const QByteArray& callback);
    // The handler of format 2: int callback(QString inserted); non-zero accepts.
    void setUserLimitHandleTarget(QObject* target, const QByteArray& callback);

    // Whether replacing `length` units at `location` by the text may happen.
    // When only part of the text fits, the field takes the fitted result
    // itself, runs textDidChange and answers no.
    bool textView(int location, int length, const QString& replacementString);
    bool checkInput(const QString& inserted) const;
    static bool isNumberFormat(const QString& text);
    bool isMatchUserChartset(const QString& text) const;
    void textDidChange();

    // What an insertion comes to: allowed as it is, refused, or replaced by a
    // fitted text with the cursor after the fitted insertion.
    struct Decision {
        enum Kind { Allow, Refuse, Fit } kind = Allow;
        QString text;
        int cursor = 0;
    };
    Decision decide(const QString& current, int location, int length,
                    const QString& replacementString) const;

private:
    class Validator;
    friend class Validator;
    void vet(QString& input, int& pos) const;
    void remember();

    int _nLimitMax = 0;
    int _formatType = 0;
    CNSTargetAction _textChange;
    CNSTargetAction _userLimit;
    QString _userCharSet;
    // The text, cursor and selection before the edit in progress.
    QString _lastText;
    int _lastCursor = 0;
    int _lastSelStart = -1;
    int _lastSelLength = 0;
};
