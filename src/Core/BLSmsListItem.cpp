/*
 * Codes messages, send requests, validity periods, storage figures and filter settings to and from
 * a QDataStream. A received message nests a whole list item, so a change to the item's coding also
 * changes that of BLSmsReceive. Both ends need the same QDataStream version, since the coding of
 * QDateTime depends on it.
 */
#include "BLSmsListItem.h"

QDataStream& operator<<(QDataStream& s, const BLSmsListItem& v)
{
    // Nine integers take the first 36 bytes; the address, time and text follow.
    return s << qint32(v.nPacketType) << qint32(v.nRef) << qint32(v.nStoreIn) << qint32(v.nTag) << qint32(v.nType)
             << qint32(v.nClass) << qint32(v.nCompleted) << qint32(v.nTotalPacket) << qint32(v.nStatusReportStatus)
             << v.strAddress << v.dateTime << v.strContent;
}

QDataStream& operator>>(QDataStream& s, BLSmsListItem& v)
{
    return s >> v.nPacketType >> v.nRef >> v.nStoreIn >> v.nTag >> v.nType >> v.nClass >> v.nCompleted >>
           v.nTotalPacket >> v.nStatusReportStatus >> v.strAddress >> v.dateTime >> v.strContent;
}

QDataStream& operator<<(QDataStream& s, const BLSmsSendItem& v) { return s << v.strNumber << v.strContent; }

QDataStream& operator>>(QDataStream& s, BLSmsSendItem& v) { return s >> v.strNumber >> v.strContent; }

// Three quint8 values, hence three bytes in all.
QDataStream& operator<<(QDataStream& s, const BLSmsValidPeriod& v) { return s << v.bWeek << v.bDay << v.bHour; }

QDataStream& operator>>(QDataStream& s, BLSmsValidPeriod& v) { return s >> v.bWeek >> v.bDay >> v.bHour; }

QDataStream& operator<<(QDataStream& s, const BLSmsStorageState& v)
{
    // Used comes before total and ME before SIM, so do not copy the order from BLPBStorageInfo.
    return s << qint32(v.nMeUsed) << qint32(v.nMeTotal) << qint32(v.nSimUsed) << qint32(v.nSimTotal);
}

QDataStream& operator>>(QDataStream& s, BLSmsStorageState& v)
{
    return s >> v.nMeUsed >> v.nMeTotal >> v.nSimUsed >> v.nSimTotal;
}

// The packet type is written twice in a row, here and as the first field of SmsItem, and nothing
// keeps the two equal.
QDataStream& operator<<(QDataStream& s, const BLSmsReceive& v) { return s << qint32(v.nPacketType) << v.SmsItem; }

QDataStream& operator>>(QDataStream& s, BLSmsReceive& v) { return s >> v.nPacketType >> v.SmsItem; }

QDataStream& operator<<(QDataStream& s, const BLSmsFilterConfig& v)
{
    // onORoff is coded as a one-byte bool, unlike the "TRUE" or "FALSE" text of BLPINEnableInfo.
    return s << v.onORoff << v.target << v.filterList;
}

QDataStream& operator>>(QDataStream& s, BLSmsFilterConfig& v) { return s >> v.onORoff >> v.target >> v.filterList; }
