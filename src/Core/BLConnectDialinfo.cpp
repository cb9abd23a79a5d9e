/*
 * Codes the dial-up settings, connection statistics, PDP context and auto-connect record to and
 * from a QDataStream, and prints the dial-up settings as debug text. Each writer and its reader
 * list the fields in the same order, with no tags or version number in between. A field added,
 * moved or retyped in one must therefore change in the other too.
 */
#include "BLConnectDialinfo.h"

#include "BLPINInfo.h"

QDataStream& operator<<(QDataStream& s, const BLConnectDialinfo& v)
{
    // The password is coded in full; only the debug text masks it. The cast pins authType to the
    // 32 bits the reader takes.
    return s << v.strDialNumber << v.strAccountName << v.strPassword << v.strAPN << v.strDNS1 << v.strDNS2
             << qint32(v.authType);
}

QDataStream& operator>>(QDataStream& s, BLConnectDialinfo& v)
{
    return s >> v.strDialNumber >> v.strAccountName >> v.strPassword >> v.strAPN >> v.strDNS1 >> v.strDNS2 >>
           v.authType;
}

QDataStream& operator<<(QDataStream& s, const BLConnectStatistics& v)
{
    // Always 36 bytes: 4 for the duration, 8 + 8 for the byte totals, 4 for each of the four
    // rates.
    return s << v.nDurationSeconds << v.nSentBytes << v.nReceivedBytes << v.nSentBPS << v.nReceivedBPS
             << v.nMaxSentBPS << v.nMaxReceivedPBS;
}

QDataStream& operator>>(QDataStream& s, BLConnectStatistics& v)
{
    return s >> v.nDurationSeconds >> v.nSentBytes >> v.nReceivedBytes >> v.nSentBPS >> v.nReceivedBPS >>
           v.nMaxSentBPS >> v.nMaxReceivedPBS;
}

QDataStream& operator<<(QDataStream& s, const SysIPType& v) { return s << v.pdpId << v.ipType << v.APNStr << v.DNSStr; }

QDataStream& operator>>(QDataStream& s, SysIPType& v) { return s >> v.pdpId >> v.ipType >> v.APNStr >> v.DNSStr; }

QDataStream& operator<<(QDataStream& s, const SetECMAutoConnect& v) { return s << qint32(v.nState) << v.bIsCfun; }

QDataStream& operator>>(QDataStream& s, SetECMAutoConnect& v) { return s >> v.nState >> v.bIsCfun; }

QDebug operator<<(QDebug d, const BLConnectDialinfo& v)
{
    QDebugStateSaver saver(d);
    d.nospace() << "BLConnectDialinfo(strDialNumber=" << v.strDialNumber << ", strAccountName=" << v.strAccountName
                << ", strPassword=" << BLMaskedSecret(v.strPassword) << ", strAPN=" << v.strAPN
                << ", strDNS1=" << v.strDNS1 << ", strDNS2=" << v.strDNS2 << ", authType=" << v.authType << ')';
    return d;
}
