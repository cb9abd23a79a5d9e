#include "CNSTextLimit.h"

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
