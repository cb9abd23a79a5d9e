/*
 * Filters each user edit of a password field in a fixed order: digits, length, write back,
 * callback. The callback therefore sees the final text.
 */
#include "CNSSecureTextField.h"

#include "CNSTextField.h"
#include "CNSTextLimit.h"

CNSSecureTextField::CNSSecureTextField(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    awakeFromNib();
    // textEdited comes from user edits only, so the setText() that writes the filtered text back
    // does not start this again.
    connect(this, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void CNSSecureTextField::setTextChangeCallback(const QByteArray& selector, QObject* target)
{
    _callback.action = selector;
    _callback.target = target;
}

QString CNSSecureTextField::checkForTypeNumber(const QString& text)
{
    return CNSTextField::checkForTypeDigitOnly(text);
}

void CNSSecureTextField::textDidChange()
{
    const QString before = text();
    QString after = _txtFormatType == 1 ? checkForTypeNumber(before) : before;
    if (after.size() > _nTextMax)
        after = CNSTextLeft(after, _nTextMax);
    CNSPutFilteredText(this, before, after);
    _callback.perform();
}
