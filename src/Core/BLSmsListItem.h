#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One message of a list read or of a new-message report; fields as in the
// AT layer's SMS list record.
struct BLSmsListItem {
    int nPacketType = 0; // the packet type a new-message read reports
    int nRef = 0;
    int nStoreIn = 0;
    int nTag = 0;
    int nType = 0;
    int nClass = 0;
    int nCompleted = 0;
    int nTotalPacket = 0;
    int nStatusReportStatus = 0;
    QString strAddress; // at most 21 characters
    QDateTime dateTime; // local time
    QString strContent;
    bool operator==(const BLSmsListItem&) const = default;
};

struct BLSmsSendItem {
    QString strNumber;
    QString strContent;
    bool operator==(const BLSmsSendItem&) const = default;
};

struct BLSmsValidPeriod {
    quint8 bWeek = 0;
    quint8 bDay = 0;
    quint8 bHour = 0;
    bool operator==(const BLSmsValidPeriod&) const = default;
};

struct BLSmsStorageState {
    int nMeUsed = 0;
    int nMeTotal = 0;
    int nSimUsed = 0;
    int nSimTotal = 0;
    bool operator==(const BLSmsStorageState&) const = default;
};

struct BLSmsReceive {
    int nPacketType = 0;
    BLSmsListItem SmsItem;
    bool operator==(const BLSmsReceive&) const = default;
};

// A filter client's numbers. The client crosses as its class name only.
struct BLSmsFilterConfig {
    bool onORoff = false;
    QString target; // class name of the client
    QStringList filterList;
    bool operator==(const BLSmsFilterConfig&) const = default;
};

QDataStream& operator<<(QDataStream& s, const BLSmsListItem& v);
QDataStream& operator>>(QDataStream& s, BLSmsListItem& v);
QDataStream& operator<<(QDataStream& s, const BLSmsSendItem& v);
QDataStream& operator>>(QDataStream& s, BLSmsSendItem& v);
QDataStream& operator<<(QDataStream& s, const BLSmsValidPeriod& v);
QDataStream& operator>>(QDataStream& s, BLSmsValidPeriod& v);
QDataStream& operator<<(QDataStream& s, const BLSmsStorageState& v);
QDataStream& operator>>(QDataStream& s, BLSmsStorageState& v);
QDataStream& operator<<(QDataStream& s, const BLSmsReceive& v);
QDataStream& operator>>(QDataStream& s, BLSmsReceive& v);
QDataStream& operator<<(QDataStream& s, const BLSmsFilterConfig& v);
QDataStream& operator>>(QDataStream& s, BLSmsFilterConfig& v);

Q_DECLARE_METATYPE(BLSmsListItem)
Q_DECLARE_METATYPE(BLSmsSendItem)
Q_DECLARE_METATYPE(BLSmsValidPeriod)
Q_DECLARE_METATYPE(BLSmsStorageState)
Q_DECLARE_METATYPE(BLSmsReceive)
Q_DECLARE_METATYPE(BLSmsFilterConfig)
