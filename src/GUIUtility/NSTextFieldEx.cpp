#include "NSTextFieldEx.h"

#include <QValidator>

#include "CNSTextLimit.h"
#include "CStringUtility.h"

// Qt offers no hook before an edit; a validator sees every proposed text
// (typing, paste, drop, input methods). The edit is worked out by comparing
// the proposal with the text before it, and a refused or fitted edit is
// answered with the text the field should hold instead.
class NSTextFieldEx::Validator : public QValidator {
public:
    explicit Validator(NSTextFieldEx* field) : QValidator(field), _field(field) {}
    State validate(QString& input, int& pos) const override
    {
        _field->vet(input, pos);
        return Acceptable;
    }

private:
    NSTextFieldEx* _field;
};

NSTextFieldEx::NSTextFieldEx(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new Validator(this));
    connect(this, &QLineEdit::textChanged, this, [this] { remember(); });
    // Some edits (input methods) move the cursor before the proposal is
    // vetted; the text before the edit must survive that.
    const auto rememberPlace = [this] {
        if (text() == _lastText)
            remember();
    };
    connect(this, &QLineEdit::cursorPositionChanged, this, rememberPlace);
    connect(this, &QLineEdit::selectionChanged, this, rememberPlace);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited comes before textChanged, so _lastText still holds the
        // text before the edit; a refused edit comes back as that text.
        if (text != _lastText)
            textDidChange();
    });
}

void NSTextFieldEx::remember()
{
    _lastText = text();
    _lastCursor = cursorPosition();
    _lastSelStart = selectionStart();
    _lastSelLength = int(selectedText().size());
}

void NSTextFieldEx::setUserLimitCharSetString(const QString& charSet)
{
    if (!charSet.isNull())
        _userCharSet = charSet;
}

void NSTextFieldEx::setTextChangeActionTarget(QObject* target, const QByteArray& callback)
{
    _textChange.target = target;
    _textChange.action = callback;
}

void NSTextFieldEx::setUserLimitHandleTarget(QObject* target, const QByteArray& callback)
{
    _userLimit.target = target;
    _userLimit.action = callback;
}

bool NSTextFieldEx::isNumberFormat(const QString& text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool NSTextFieldEx::isMatchUserChartset(const QString& text) const
{
    // Whole characters: a character passes only when the set holds it.
    const QList<uint> allowed = _userCharSet.toUcs4();
    for (uint c : text.toUcs4()) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

bool NSTextFieldEx::checkInput(const QString& inserted) const
{
    if (inserted.isEmpty())
        return true;
    const QChar first = inserted.at(0);
    const bool digit = first >= QLatin1Char('0') && first <= QLatin1Char('9');
    // Formats 4, 7, 8 and 9 judge an insertion by its first character.
    switch (_formatType) {
    case INPUT_FORMAT_NUMBER:
        return isNumberFormat(inserted);
    case INPUT_FORMAT_USER_HANDLER:
        if (!_userCharSet.isEmpty())
            return isMatchUserChartset(inserted);
        if (!_userLimit.isSet())
            return true;
        return _userLimit.performForInt(inserted) != 0;
    case INPUT_FORMAT_USER_CHARSET:
        return _userCharSet.isEmpty() || isMatchUserChartset(inserted);
    case INPUT_FORMAT_DIAL:
        return digit || first == QLatin1Char('#') || first == QLatin1Char('*')
            || first == QLatin1Char('+');
    case INPUT_FORMAT_GSM7:
    case INPUT_FORMAT_UCS2: {
        // The whole insertion, up to a zero unit if it holds one.
        const int type = GetEncodeType(reinterpret_cast<const uint16_t*>(inserted.utf16()));
        return type == (_formatType == INPUT_FORMAT_GSM7 ? 0 : 2);
    }
    case INPUT_FORMAT_DIGIT_HASH_STAR:
        return digit || first == QLatin1Char('#') || first == QLatin1Char('*');
    case INPUT_FORMAT_DIGIT_DOT:
        return digit || first == QLatin1Char('.');
    case INPUT_FORMAT_DIGIT_PLUS:
        return digit || first == QLatin1Char('+');
    default:
        return true;
    }
}

NSTextFieldEx::Decision NSTextFieldEx::decide(const QString& current, int location, int length,
                                              const QString& replacementString) const
{
    Decision decision;
    if (replacementString.isEmpty())
        return decision;
    if (!checkInput(replacementString)) {
        decision.kind = Decision::Refuse;
        return decision;
    }
    if (_nLimitMax < 1)
        return decision;
    const int currentLength = int(current.size());
    if (currentLength - length + int(replacementString.size()) <= _nLimitMax)
        return decision;
    if (currentLength >= _nLimitMax) {
        decision.kind = Decision::Refuse;
        return decision;
    }
    const QString fitted = CNSTextLeft(replacementString, _nLimitMax - currentLength + length);
    decision.text = current.left(location) + fitted + current.mid(location + length);
    decision.cursor = location + int(fitted.size());
    decision.kind = decision.text == current ? Decision::Refuse : Decision::Fit;
    return decision;
}

bool NSTextFieldEx::textView(int location, int length, const QString& replacementString)
{
    const QString current = text();
    location = qBound(0, location, int(current.size()));
    length = qBound(0, length, int(current.size()) - location);
    const Decision decision = decide(current, location, length, replacementString);
    switch (decision.kind) {
    case Decision::Allow:
        return true;
    case Decision::Refuse:
        return false;
    case Decision::Fit:
        setText(decision.text);
        setCursorPosition(decision.cursor);
        textDidChange();
        return false;
    }
    return false;
}

void NSTextFieldEx::vet(QString& input, int& pos) const
{
    const QString& old = _lastText;
    if (input == old)
        return;
    // Text set by code is not vetted. Qt clears the undo history whenever code
    // sets the text (and when the field puts back a refused or fitted text),
    // while every edit by the user is first recorded there.
    if (!isUndoAvailable())
        return;

    // The edit: first as a replacement of the old selection (or an insertion
    // at the old cursor), else by the common head and tail of both texts.
    int from = -1;
    int to = -1;
    if (_lastSelStart >= 0 && _lastSelLength > 0) {
        from = _lastSelStart;
        to = _lastSelStart + _lastSelLength;
    } else {
        from = to = qBound(0, _lastCursor, int(old.size()));
    }
    const auto fits = [&](int a, int b) {
        const int tail = int(old.size()) - b;
        return a <= b && b <= old.size() && input.size() >= a + tail
            && QStringView(input).left(a) == QStringView(old).left(a)
            && QStringView(input).right(tail) == QStringView(old).right(tail);
    };
    if (!fits(from, to)) {
        int head = 0;
        const int shorter = int(qMin(old.size(), input.size()));
        while (head < shorter && old.at(head) == input.at(head))
            ++head;
        int tail = 0;
        while (tail < shorter - head
               && old.at(old.size() - 1 - tail) == input.at(input.size() - 1 - tail))
            ++tail;
        // Never start or end the edit inside a surrogate pair.
        if (head > 0 && old.at(head - 1).isHighSurrogate())
            --head;
        if (tail > 0 && old.at(old.size() - tail).isLowSurrogate())
            --tail;
        from = head;
        to = int(old.size()) - tail;
    }
    const int insertedLength = int(input.size()) - from - (int(old.size()) - to);
    const QString inserted = input.mid(from, insertedLength);

    const Decision decision = decide(old, from, to - from, inserted);
    switch (decision.kind) {
    case Decision::Allow:
        return;
    case Decision::Refuse:
        input = old;
        pos = qBound(0, _lastCursor, int(old.size()));
        return;
    case Decision::Fit:
        input = decision.text;
        pos = decision.cursor;
        return;
    }
}

void NSTextFieldEx::textDidChange() { _textChange.perform(); }
