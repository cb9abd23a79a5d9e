#pragma once

#include <QString>

class QLineEdit;

// The first n UTF-16 units of the text, one unit fewer when the cut would
// split a surrogate pair. n below 0 counts as 0.
QString CNSTextLeft(const QString& text, int n);
// The largest cut position not above n that keeps surrogate pairs whole.
int CNSTextSafeCut(const QString& text, int n);
// Puts the filtered text into the field after an edit, keeping the cursor
// where the user left it.
void CNSPutFilteredText(QLineEdit* edit, const QString& before, const QString& after);
