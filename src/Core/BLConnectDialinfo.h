#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A connection profile to dial.
class BLConnectDialinfo {
public:
    QString strDialNumber;
    QString strAccountName;
    QString strPassword;
    QString strAPN;
    QString strDNS1;
    QString strDNS2;
    int authType = 0; // authentication type

    bool operator==(const BLConnectDialinfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLConnectDialinfo& value);
QDataStream& operator>>(QDataStream& in, BLConnectDialinfo& value);
QDebug operator<<(QDebug debug, const BLConnectDialinfo& value);
Q_DECLARE_METATYPE(BLConnectDialinfo)

// Traffic of the current connection; rates in bytes per second.
class BLConnectStatistics {
public:
    quint32 nDurationSeconds = 0;
    quint64 nSentBytes = 0;
    quint64 nReceivedBytes = 0;
    quint32 nSentBPS = 0;
    quint32 nReceivedBPS = 0;
    quint32 nMaxSentBPS = 0;
    quint32 nMaxReceivedPBS = 0;

    bool operator==(const BLConnectStatistics&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLConnectStatistics& value);
QDataStream& operator>>(QDataStream& in, BLConnectStatistics& value);
QDebug operator<<(QDebug debug, const BLConnectStatistics& value);
Q_DECLARE_METATYPE(BLConnectStatistics)

// A PDP context: identifier, type text, APN and DNS.
class SysIPType {
public:
    QString pdpId;
    QString ipType;
    QString APNStr;
    QString DNSStr;

    bool operator==(const SysIPType&) const = default;
};
QDataStream& operator<<(QDataStream& out, const SysIPType& value);
QDataStream& operator>>(QDataStream& in, SysIPType& value);
QDebug operator<<(QDebug debug, const SysIPType& value);
Q_DECLARE_METATYPE(SysIPType)

// The modem's ECM auto-connect setting.
class SetECMAutoConnect {
public:
    int nState = 0;
    bool bIsCfun = true; // true when made

    bool operator==(const SetECMAutoConnect&) const = default;
};
QDataStream& operator<<(QDataStream& out, const SetECMAutoConnect& value);
QDataStream& operator>>(QDataStream& in, SetECMAutoConnect& value);
QDebug operator<<(QDebug debug, const SetECMAutoConnect& value);
Q_DECLARE_METATYPE(SetECMAutoConnect)
