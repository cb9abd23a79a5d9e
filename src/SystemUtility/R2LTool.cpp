/*
 * Takes the first preferred language at construction; an empty list leaves it empty, hence not
 * right-to-left.
 */
#include "R2LTool.h"

#include "UserDefaults.h"

R2LTool::R2LTool()
{
    QStringList languages = platform::UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages"));
    _strCurrentLanguage = languages.isEmpty() ? QString() : languages.first();
}

bool R2LTool::isRTLlanguage() const { return _strCurrentLanguage == QLatin1String("ar"); }
