#include "CNSTextLimit.h"

#include <QLineEdit>

int CNSTextSafeCut(const QString& text, int n)
{
    if (n <= 0)
        return 0;
    if (n >= text.size())
        return int(text.size());
    if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        return n - 1;
    return n;
}

QString CNSTextLeft(const QString& text, int n) { return text.left(CNSTextSafeCut(text, n)); }

void CNSPutFilteredText(QLineEdit* edit, const QString& before, const QString& after)
{
    if (edit == nullptr || after == before)
        return;
    // A cut at the end leaves the cursor alone; a filter took characters
    // from before it.
    int cursor = edit->cursorPosition();
    if (!before.startsWith(after))
        cursor -= int(before.size() - after.size());
    edit->setText(after);
    edit->setCursorPosition(qBound(0, cursor, int(after.size())));
}
