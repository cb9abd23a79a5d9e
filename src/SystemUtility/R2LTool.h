#pragma once

#include <QString>

class QWidget;

// Whether the interface runs in a right-to-left language, and the mirroring of a
// widget tree for one. The language is taken once, when the tool is made (on the
// main thread), so the worker thread only ever reads it.
class R2LTool {
public:
    R2LTool();

    // The first entry of the user default "AppleLanguages" when the tool was made.
    QString getCurrentLanguage() const { return _strCurrentLanguage; }
    // Arabic is the only right-to-left language; a regional form does not count.
    bool isRTLlanguage() const;

    // Widget side (built into system_utility_gui).
    void setR2LProperty(QWidget* view);
    void R2LView(QWidget* view);

private:
    QString _strCurrentLanguage;
};
