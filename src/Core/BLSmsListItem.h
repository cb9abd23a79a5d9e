#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One message of the SMS list or one received message.
class BLSmsListItem {
public:
    int nPacketType = 0; // packet type reported by reading a new message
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
QDataStream& operator<<(QDataStream& out, const BLSmsListItem& value);
QDataStream& operator>>(QDataStream& in, BLSmsListItem& value);
QDebug operator<<(QDebug debug, const BLSmsListItem& value);
Q_DECLARE_METATYPE(BLSmsListItem)

// A message to send.
class BLSmsSendItem {
public:
    QString strNumber;
    QString strContent;

    bool operator==(const BLSmsSendItem&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLSmsSendItem& value);
QDataStream& operator>>(QDataStream& in, BLSmsSendItem& value);
QDebug operator<<(QDebug debug, const BLSmsSendItem& value);
Q_DECLARE_METATYPE(BLSmsSendItem)

// The validity period of sent messages.
class BLSmsValidPeriod {
public:
    quint8 bWeek = 0;
    quint8 bDay = 0;
    quint8 bHour = 0;

    bool operator==(const BLSmsValidPeriod&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLSmsValidPeriod& value);
QDataStream& operator>>(QDataStream& in, BLSmsValidPeriod& value);
QDebug operator<<(QDebug debug, const BLSmsValidPeriod& value);
Q_DECLARE_METATYPE(BLSmsValidPeriod)

// Message memory use.
class BLSmsStorageState {
public:
    int nMeUsed = 0;
    int nMeTotal = 0;
    int nSimUsed = 0;
    int nSimTotal = 0;

    bool operator==(const BLSmsStorageState&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLSmsStorageState& value);
QDataStream& operator>>(QDataStream& in, BLSmsStorageState& value);
QDebug operator<<(QDebug debug, const BLSmsStorageState& value);
Q_DECLARE_METATYPE(BLSmsStorageState)

// A received message with its packet type.
class BLSmsReceive {
public:
    int nPacketType = 0;
    BLSmsListItem SmsItem;

    bool operator==(const BLSmsReceive&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLSmsReceive& value);
QDataStream& operator>>(QDataStream& in, BLSmsReceive& value);
QDebug operator<<(QDebug debug, const BLSmsReceive& value);
Q_DECLARE_METATYPE(BLSmsReceive)

// An SMS filter client's configuration. target is the client's class name.
class BLSmsFilterConfig {
public:
    bool onORoff = false;
    QString target; // the client's class name
    QStringList filterList; // number strings

    bool operator==(const BLSmsFilterConfig&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLSmsFilterConfig& value);
QDataStream& operator>>(QDataStream& in, BLSmsFilterConfig& value);
QDebug operator<<(QDebug debug, const BLSmsFilterConfig& value);
Q_DECLARE_METATYPE(BLSmsFilterConfig)
