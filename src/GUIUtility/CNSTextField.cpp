#include "CNSTextField.h"

#include "CNSTextLimit.h"
#include "CStringUtility.h"

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isTelChar(QChar c) { return isDigit(c) || QStringView(u"#pPtTwW+*").contains(c); }

// Keeps the characters that pass; every character is looked at, so a paste
// cannot slip a refused one past the filter.
template <typename Pred> QString keepOnly(const QString& text, Pred pass)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (pass(c))
            out.append(c);
    }
    return out;
}

} // namespace

CNSTextField::CNSTextField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void CNSTextField::setTextChangeCallback(const QByteArray& selector, QObject* target)
{
    _callback.action = selector;
    _callback.target = target;
}

void CNSTextField::setTextLimitUnicodeMax(int unicodeMax, int asciiMax)
{
    _nUnicodeMax = unicodeMax;
    _nAsciiMax = asciiMax;
}

QString CNSTextField::checkForTypeTelNumber(const QString& text) { return keepOnly(text, isTelChar); }

QString CNSTextField::checkForTypeDigitOnly(const QString& text) { return keepOnly(text, isDigit); }

QString CNSTextField::checkForTypeTelName(const QString& text, int& limit) const
{
    // The whole text is tested, however long.
    limit = isUnicodeString(reinterpret_cast<const uint16_t*>(text.utf16())) ? _nUnicodeMax
                                                                              : _nAsciiMax;
    return text;
}

QString CNSTextField::checkFormat(const QString& text, int& limit) const
{
    switch (_textFormat) {
    case TEXT_FORMAT_TEL_NUMBER:
        return checkForTypeTelNumber(text);
    case TEXT_FORMAT_TEL_NAME:
        return checkForTypeTelName(text, limit);
    case TEXT_FORMAT_DIGIT_ONLY:
        return checkForTypeDigitOnly(text);
    default:
        return text;
    }
}

void CNSTextField::textDidChange()
{
    const QString before = text();
    int limit = _nTextMax == 0 ? kDefaultLimit : _nTextMax;
    QString after = checkFormat(before, limit);
    // The cut works on the filtered text, so a refused character never comes back.
    if (after.size() > limit)
        after = CNSTextLeft(after, limit);
    CNSPutFilteredText(this, before, after);
    _callback.perform();
}
