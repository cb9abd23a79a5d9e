/*
 * Cuts typed text to a maximum length and then performs the owner's callback. It listens to
 * textEdited, which Qt emits for the user's edits but not for setText().
 */
#include "CNSComboBox.h"

#include <QLineEdit>

#include "CNSTextLimit.h"

CNSComboBox::CNSComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void CNSComboBox::setTextChangeCallback(const QByteArray& selector, QObject* target)
{
    _callback.action = selector;
    _callback.target = target;
}

void CNSComboBox::textDidChange()
{
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    // The cut comes before the callback, so the owner is told after the text was shortened.
    if (_nTextMax >= 1 && text.size() > _nTextMax)
        CNSPutFilteredText(edit, text, CNSTextLeft(text, _nTextMax));
    _callback.perform();
}
