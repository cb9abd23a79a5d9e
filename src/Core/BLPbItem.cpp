/*
 * Codes the phonebook entries, requests, storage figures and length limits to and from a
 * QDataStream, and prints an entry as debug text. Several records are nothing but integers, so a
 * swapped pair in a reader would still decode without an error and just put numbers in the wrong
 * fields.
 */
#include "BLPbItem.h"

QDataStream& operator<<(QDataStream& s, const BLPbItem& v)
{
    return s << qint32(v.nStore) << v.strName << v.strNumber << qint32(v.nIndex);
}

QDataStream& operator>>(QDataStream& s, BLPbItem& v) { return s >> v.nStore >> v.strName >> v.strNumber >> v.nIndex; }

QDataStream& operator<<(QDataStream& s, const BLPBNewItem& v)
{
    return s << qint32(v.nStoreIn) << v.strName << v.strNumber;
}

QDataStream& operator>>(QDataStream& s, BLPBNewItem& v) { return s >> v.nStoreIn >> v.strName >> v.strNumber; }

QDataStream& operator<<(QDataStream& s, const BLPBDeleteItem& v) { return s << qint32(v.nStoreIn) << qint32(v.nIndex); }

QDataStream& operator>>(QDataStream& s, BLPBDeleteItem& v) { return s >> v.nStoreIn >> v.nIndex; }

QDataStream& operator<<(QDataStream& s, const BLPBStorageInfo& v)
{
    // SIM comes before ME and total before used, the reverse of BLSmsStorageState on both counts.
    return s << qint32(v.nSimTotal) << qint32(v.nSimUsed) << qint32(v.nMeTotal) << qint32(v.nMeUsed);
}

QDataStream& operator>>(QDataStream& s, BLPBStorageInfo& v)
{
    return s >> v.nSimTotal >> v.nSimUsed >> v.nMeTotal >> v.nMeUsed;
}

QDataStream& operator<<(QDataStream& s, const BLPbConstraint& v)
{
    return s << qint32(v.nMeMaxNumberLen) << qint32(v.nMeMaxNameLen) << qint32(v.nSimMaxNumberLen)
             << qint32(v.nSimMaxNameLen);
}

QDataStream& operator>>(QDataStream& s, BLPbConstraint& v)
{
    return s >> v.nMeMaxNumberLen >> v.nMeMaxNameLen >> v.nSimMaxNumberLen >> v.nSimMaxNameLen;
}

QDebug operator<<(QDebug d, const BLPbItem& v)
{
    QDebugStateSaver saver(d);
    // Store and index come first here, unlike in the coded order, and nothing is masked:
    // BLPbItem(1, 5, "Home", "123").
    d.nospace() << "BLPbItem(" << v.nStore << ", " << v.nIndex << ", " << v.strName << ", " << v.strNumber << ')';
    return d;
}
