#pragma once

#include <QString>
#include <QtGlobal>

// The one lookup of an interface text by its "IDS_…" key. A key without a
// translation shows the key itself.
inline QString LocalizedString(const char* key)
{
    return qtTrId(key);
}
