#pragma once

#include <QString>

// What the editor's counter shows for a text, and the text cut to the
// editor's capacity (ten parts) when it held more.
struct SMSTextCount {
    QString text;     // the text, cut when it did not fit
    bool cut = false; // the text had to be shortened
    int used = 0;     // characters (septets for GSM 7-bit text) used
    int capacity = 0; // 1530 for GSM 7-bit text, 670 for UCS-2 text
    int parts = 1;    // 1 for an empty text
};

// One measurement and, when needed, one cut at the longest prefix that fits;
// a cut never separates the two halves of a surrogate pair.
SMSTextCount CountSMSText(const QString& text);
