#pragma once

#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QString>

// Codes as in the AT layer's network-information record.
struct BLNetworkInfo {
    int nMode = 0;   // operator selection mode
    int nFormat = 0; // operator name format
    QString strOperator;
    int nAcT = 0;         // access technology
    int nDisplayMask = 0; // service-provider-name display decision
    QString strSpName;    // null when the SIM has none
    int nRssi = 0;        // 0 to 5
    int nRoamState = 0;   // registration state
    int nBearer = 0;
    int nGprsState = 0; // packet registration state
    bool operator==(const BLNetworkInfo&) const = default;
};

// One operator of a search.
struct BLNetworkListItem {
    int mode = 0; // always 0
    int nState = 0;
    QString strLongAlpha;    // at most 64 characters
    QString strShortAlpha;   // at most 8
    QString strNumericAlpha; // at most 6
    int nAcT = 0;
    bool operator==(const BLNetworkListItem&) const = default;
};

// An operator selection. nMask tells which fields are given; bit 4 stands
// for strOperator.
struct BLNetworkSet {
    int nMask = 0;
    int nMode = 0;
    int nFormat = 0;
    QString strOperator;
    int nAcT = 0;
    bool operator==(const BLNetworkSet&) const = default;
};

struct BLNetRegState {
    int nType = 0; // the domain read: 0 circuit-switched, 1 packet
    int nState = 0;
    bool operator==(const BLNetRegState&) const = default;
};

QDataStream& operator<<(QDataStream& s, const BLNetworkInfo& v);
QDataStream& operator>>(QDataStream& s, BLNetworkInfo& v);
QDataStream& operator<<(QDataStream& s, const BLNetworkListItem& v);
QDataStream& operator>>(QDataStream& s, BLNetworkListItem& v);
QDataStream& operator<<(QDataStream& s, const BLNetworkSet& v);
QDataStream& operator>>(QDataStream& s, BLNetworkSet& v);
QDataStream& operator<<(QDataStream& s, const BLNetRegState& v);
QDataStream& operator>>(QDataStream& s, BLNetRegState& v);

Q_DECLARE_METATYPE(BLNetworkInfo)
Q_DECLARE_METATYPE(BLNetworkListItem)
Q_DECLARE_METATYPE(BLNetworkSet)
Q_DECLARE_METATYPE(BLNetRegState)
