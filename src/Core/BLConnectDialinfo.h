/*
 * Holds plain values for setting up and measuring a data connection, which pass through a
 * QDataStream or a QVariant. The structs check nothing themselves: any text or number is kept as
 * given. Members start at fixed defaults, so even an untouched value codes and compares
 * predictably.
 */
#pragma once

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <QString>

struct BLConnectDialinfo {
    QString strDialNumber;
    QString strAccountName;
    QString strPassword;
    QString strAPN;
    QString strDNS1;
    QString strDNS2;
    int authType = 0;
    // Compares all fields, the password included. A null and an empty QString count as equal.
    bool operator==(const BLConnectDialinfo&) const = default;
};

// Rates in bytes per second.
struct BLConnectStatistics {
    quint32 nDurationSeconds = 0;
    // 64 bits, since a 32-bit total would wrap after 4294967295 bytes, about 4 GiB.
    quint64 nSentBytes = 0;
    quint64 nReceivedBytes = 0;
    quint32 nSentBPS = 0;
    quint32 nReceivedBPS = 0;
    quint32 nMaxSentBPS = 0;
    quint32 nMaxReceivedPBS = 0;
    bool operator==(const BLConnectStatistics&) const = default;
};

// A PDP context: identifier, type text, APN, DNS.
struct SysIPType {
    QString pdpId;
    QString ipType;
    QString APNStr;
    QString DNSStr;
    bool operator==(const SysIPType&) const = default;
};

struct SetECMAutoConnect {
    int nState = 0;
    // Starts as true, so a caller that wants false must set it.
    bool bIsCfun = true;
    bool operator==(const SetECMAutoConnect&) const = default;
};

QDataStream& operator<<(QDataStream& s, const BLConnectDialinfo& v);
QDataStream& operator>>(QDataStream& s, BLConnectDialinfo& v);
QDataStream& operator<<(QDataStream& s, const BLConnectStatistics& v);
QDataStream& operator>>(QDataStream& s, BLConnectStatistics& v);
QDataStream& operator<<(QDataStream& s, const SysIPType& v);
QDataStream& operator>>(QDataStream& s, SysIPType& v);
QDataStream& operator<<(QDataStream& s, const SetECMAutoConnect& v);
QDataStream& operator>>(QDataStream& s, SetECMAutoConnect& v);

// The password shows as asterisks.
QDebug operator<<(QDebug d, const BLConnectDialinfo& v);

// Needs the complete type and must stay outside any namespace.
Q_DECLARE_METATYPE(BLConnectDialinfo)
Q_DECLARE_METATYPE(BLConnectStatistics)
Q_DECLARE_METATYPE(SysIPType)
Q_DECLARE_METATYPE(SetECMAutoConnect)
