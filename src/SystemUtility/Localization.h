#pragma once

#include <QString>

// The one lookup of an "IDS_..." text. A key without a translation shows the
// key itself.
inline QString LocalizedString(const char* key)
{
    return qtTrId(key);
}
