/*
 * Codes network state, search results, operator selections and registration states to and from a
 * QDataStream. Numbers are written as qint32 and read straight into int members, which relies on
 * int having 32 bits, as it has on Qt's platforms.
 */
#include "BLNetworkInfo.h"

QDataStream& operator<<(QDataStream& s, const BLNetworkInfo& v)
{
    // A null strSpName stays null after decoding, because QDataStream codes null and empty strings
    // differently.
    return s << qint32(v.nMode) << qint32(v.nFormat) << v.strOperator << qint32(v.nAcT) << qint32(v.nDisplayMask)
             << v.strSpName << qint32(v.nRssi) << qint32(v.nRoamState) << qint32(v.nBearer) << qint32(v.nGprsState);
}

QDataStream& operator>>(QDataStream& s, BLNetworkInfo& v)
{
    return s >> v.nMode >> v.nFormat >> v.strOperator >> v.nAcT >> v.nDisplayMask >> v.strSpName >> v.nRssi >>
           v.nRoamState >> v.nBearer >> v.nGprsState;
}

QDataStream& operator<<(QDataStream& s, const BLNetworkListItem& v)
{
    return s << qint32(v.mode) << qint32(v.nState) << v.strLongAlpha << v.strShortAlpha << v.strNumericAlpha
             << qint32(v.nAcT);
}

QDataStream& operator>>(QDataStream& s, BLNetworkListItem& v)
{
    return s >> v.mode >> v.nState >> v.strLongAlpha >> v.strShortAlpha >> v.strNumericAlpha >> v.nAcT;
}

QDataStream& operator<<(QDataStream& s, const BLNetworkSet& v)
{
    // All five fields are written whatever nMask says, which keeps the layout fixed; the receiver
    // has to apply the mask.
    return s << qint32(v.nMask) << qint32(v.nMode) << qint32(v.nFormat) << v.strOperator << qint32(v.nAcT);
}

QDataStream& operator>>(QDataStream& s, BLNetworkSet& v)
{
    return s >> v.nMask >> v.nMode >> v.nFormat >> v.strOperator >> v.nAcT;
}

QDataStream& operator<<(QDataStream& s, const BLNetRegState& v) { return s << qint32(v.nType) << qint32(v.nState); }

QDataStream& operator>>(QDataStream& s, BLNetRegState& v) { return s >> v.nType >> v.nState; }
