#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The network information record.
class BLNetworkInfo {
public:
    int nMode = 0; // operator selection mode
    int nFormat = 0; // operator name format
    QString strOperator;
    int nAcT = 0; // access technology
    int nDisplayMask = 0; // service-provider-name display decision
    QString strSpName; // absent when the SIM has none
    int nRssi = 0; // signal level 0 to 5
    int nRoamState = 0; // registration state
    int nBearer = 0; // bearer code
    int nGprsState = 0; // packet registration state

    bool operator==(const BLNetworkInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLNetworkInfo& value);
QDataStream& operator>>(QDataStream& in, BLNetworkInfo& value);
QDebug operator<<(QDebug debug, const BLNetworkInfo& value);
Q_DECLARE_METATYPE(BLNetworkInfo)

// One operator of an operator search.
class BLNetworkListItem {
public:
    int mode = 0; // always 0
    int nState = 0; // operator status
    QString strLongAlpha; // at most 64 characters
    QString strShortAlpha; // at most 8
    QString strNumericAlpha; // at most 6
    int nAcT = 0;

    bool operator==(const BLNetworkListItem&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLNetworkListItem& value);
QDataStream& operator>>(QDataStream& in, BLNetworkListItem& value);
QDebug operator<<(QDebug debug, const BLNetworkListItem& value);
Q_DECLARE_METATYPE(BLNetworkListItem)

// An operator selection. nMask tells which fields are given; the bit of value 4 stands for strOperator.
class BLNetworkSet {
public:
    int nMask = 0;
    int nMode = 0;
    int nFormat = 0;
    QString strOperator;
    int nAcT = 0;

    bool operator==(const BLNetworkSet&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLNetworkSet& value);
QDataStream& operator>>(QDataStream& in, BLNetworkSet& value);
QDebug operator<<(QDebug debug, const BLNetworkSet& value);
Q_DECLARE_METATYPE(BLNetworkSet)

// A registration state.
class BLNetRegState {
public:
    int nType = 0; // 0 circuit-switched, 1 packet-switched
    int nState = 0;

    bool operator==(const BLNetRegState&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLNetRegState& value);
QDataStream& operator>>(QDataStream& in, BLNetRegState& value);
QDebug operator<<(QDebug debug, const BLNetRegState& value);
Q_DECLARE_METATYPE(BLNetRegState)
