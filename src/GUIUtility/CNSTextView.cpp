/*
 * Caps a plain text editor's content after each change and then calls back. The _settingText flag
 * marks changes made by this class, so they neither recurse nor reach the callback.
 */
#include "CNSTextView.h"

#include <QTextBlock>
#include <QTextCursor>

#include "CNSTextLimit.h"

CNSTextView::CNSTextView(QWidget* parent) : QPlainTextEdit(parent) { awakeFromNib(); }

void CNSTextView::awakeFromNib()
{
    // The unique connection lets awakeFromNib() run again without handling each change twice.
    connect(this, &QPlainTextEdit::textChanged, this, &CNSTextView::textDidChange,
            Qt::UniqueConnection);
}

void CNSTextView::setTextChangeCallback(const QByteArray& selector, QObject* target)
{
    _callback.action = selector;
    _callback.target = target;
}

void CNSTextView::setString(const QString& text)
{
    _settingText = true;
    setPlainText(text);
    _settingText = false;
}

void CNSTextView::textDidChange()
{
    if (_settingText)
        return;
    const int limit = _nTextMax == 0 ? kDefaultLimit : _nTextMax;
    const QString text = toPlainText();
    if (text.size() > limit) {
        // Cut in place so the rest keeps its formatting and the undo history.
        const int cut = CNSTextSafeCut(text, limit);
        _settingText = true;
        QTextCursor cursor(document());
        cursor.setPosition(cut);
        // With a limit of 4000 and 4003 plain units, this selects the last three.
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        _settingText = false;
    }
    // Runs after the cut, so the callback reads text within the limit.
    _callback.perform();
}
