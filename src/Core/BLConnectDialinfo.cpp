#include "BLConnectDialinfo.h"

#include "BLCoding.h"

QDataStream& operator<<(QDataStream& out, const BLConnectDialinfo& value)
{
    out << value.strDialNumber;
    out << value.strAccountName;
    out << value.strPassword;
    out << value.strAPN;
    out << value.strDNS1;
    out << value.strDNS2;
    out << value.authType;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLConnectDialinfo& value)
{
    in >> value.strDialNumber;
    in >> value.strAccountName;
    in >> value.strPassword;
    in >> value.strAPN;
    in >> value.strDNS1;
    in >> value.strDNS2;
    in >> value.authType;
    return in;
}

QDebug operator<<(QDebug debug, const BLConnectDialinfo& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLConnectDialinfo("
                    << "strDialNumber: " << value.strDialNumber
                    << ", strAccountName: " << value.strAccountName
                    << ", strPassword: " << bl::masked(value.strPassword)
                    << ", strAPN: " << value.strAPN
                    << ", strDNS1: " << value.strDNS1
                    << ", strDNS2: " << value.strDNS2
                    << ", authType: " << value.authType
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLConnectStatistics& value)
{
    out << value.nDurationSeconds;
    out << value.nSentBytes;
    out << value.nReceivedBytes;
    out << value.nSentBPS;
    out << value.nReceivedBPS;
    out << value.nMaxSentBPS;
    out << value.nMaxReceivedPBS;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLConnectStatistics& value)
{
    in >> value.nDurationSeconds;
    in >> value.nSentBytes;
    in >> value.nReceivedBytes;
    in >> value.nSentBPS;
    in >> value.nReceivedBPS;
    in >> value.nMaxSentBPS;
    in >> value.nMaxReceivedPBS;
    return in;
}

QDebug operator<<(QDebug debug, const BLConnectStatistics& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLConnectStatistics("
                    << "nDurationSeconds: " << value.nDurationSeconds
                    << ", nSentBytes: " << value.nSentBytes
                    << ", nReceivedBytes: " << value.nReceivedBytes
                    << ", nSentBPS: " << value.nSentBPS
                    << ", nReceivedBPS: " << value.nReceivedBPS
                    << ", nMaxSentBPS: " << value.nMaxSentBPS
                    << ", nMaxReceivedPBS: " << value.nMaxReceivedPBS
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const SysIPType& value)
{
    out << value.pdpId;
    out << value.ipType;
    out << value.APNStr;
    out << value.DNSStr;
    return out;
}

QDataStream& operator>>(QDataStream& in, SysIPType& value)
{
    in >> value.pdpId;
    in >> value.ipType;
    in >> value.APNStr;
    in >> value.DNSStr;
    return in;
}

QDebug operator<<(QDebug debug, const SysIPType& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "SysIPType("
                    << "pdpId: " << value.pdpId
                    << ", ipType: " << value.ipType
                    << ", APNStr: " << value.APNStr
                    << ", DNSStr: " << value.DNSStr
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const SetECMAutoConnect& value)
{
    out << value.nState;
    out << value.bIsCfun;
    return out;
}

QDataStream& operator>>(QDataStream& in, SetECMAutoConnect& value)
{
    in >> value.nState;
    in >> value.bIsCfun;
    return in;
}

QDebug operator<<(QDebug debug, const SetECMAutoConnect& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "SetECMAutoConnect("
                    << "nState: " << value.nState
                    << ", bIsCfun: " << value.bIsCfun
                    << ")";
    return debug;
}
