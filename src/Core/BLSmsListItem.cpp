#include "BLSmsListItem.h"

#include "BLCoding.h"

QDataStream& operator<<(QDataStream& out, const BLSmsListItem& value)
{
    out << value.nPacketType;
    out << value.nRef;
    out << value.nStoreIn;
    out << value.nTag;
    out << value.nType;
    out << value.nClass;
    out << value.nCompleted;
    out << value.nTotalPacket;
    out << value.nStatusReportStatus;
    out << value.strAddress;
    out << value.dateTime;
    out << value.strContent;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLSmsListItem& value)
{
    in >> value.nPacketType;
    in >> value.nRef;
    in >> value.nStoreIn;
    in >> value.nTag;
    in >> value.nType;
    in >> value.nClass;
    in >> value.nCompleted;
    in >> value.nTotalPacket;
    in >> value.nStatusReportStatus;
    in >> value.strAddress;
    in >> value.dateTime;
    in >> value.strContent;
    return in;
}

QDebug operator<<(QDebug debug, const BLSmsListItem& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLSmsListItem("
                    << "nPacketType: " << value.nPacketType
                    << ", nRef: " << value.nRef
                    << ", nStoreIn: " << value.nStoreIn
                    << ", nTag: " << value.nTag
                    << ", nType: " << value.nType
                    << ", nClass: " << value.nClass
                    << ", nCompleted: " << value.nCompleted
                    << ", nTotalPacket: " << value.nTotalPacket
                    << ", nStatusReportStatus: " << value.nStatusReportStatus
                    << ", strAddress: " << value.strAddress
                    << ", dateTime: " << value.dateTime
                    << ", strContent: " << value.strContent
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLSmsSendItem& value)
{
    out << value.strNumber;
    out << value.strContent;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLSmsSendItem& value)
{
    in >> value.strNumber;
    in >> value.strContent;
    return in;
}

QDebug operator<<(QDebug debug, const BLSmsSendItem& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLSmsSendItem("
                    << "strNumber: " << value.strNumber
                    << ", strContent: " << value.strContent
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLSmsValidPeriod& value)
{
    out << value.bWeek;
    out << value.bDay;
    out << value.bHour;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLSmsValidPeriod& value)
{
    in >> value.bWeek;
    in >> value.bDay;
    in >> value.bHour;
    return in;
}

QDebug operator<<(QDebug debug, const BLSmsValidPeriod& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLSmsValidPeriod("
                    << "bWeek: " << int(value.bWeek)
                    << ", bDay: " << int(value.bDay)
                    << ", bHour: " << int(value.bHour)
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLSmsStorageState& value)
{
    out << value.nMeUsed;
    out << value.nMeTotal;
    out << value.nSimUsed;
    out << value.nSimTotal;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLSmsStorageState& value)
{
    in >> value.nMeUsed;
    in >> value.nMeTotal;
    in >> value.nSimUsed;
    in >> value.nSimTotal;
    return in;
}

QDebug operator<<(QDebug debug, const BLSmsStorageState& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLSmsStorageState("
                    << "nMeUsed: " << value.nMeUsed
                    << ", nMeTotal: " << value.nMeTotal
                    << ", nSimUsed: " << value.nSimUsed
                    << ", nSimTotal: " << value.nSimTotal
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLSmsReceive& value)
{
    out << value.nPacketType;
    out << value.SmsItem;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLSmsReceive& value)
{
    in >> value.nPacketType;
    in >> value.SmsItem;
    return in;
}

QDebug operator<<(QDebug debug, const BLSmsReceive& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLSmsReceive("
                    << "nPacketType: " << value.nPacketType
                    << ", SmsItem: " << value.SmsItem
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLSmsFilterConfig& value)
{
    out << value.onORoff;
    out << value.target;
    out << value.filterList;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLSmsFilterConfig& value)
{
    in >> value.onORoff;
    in >> value.target;
    in >> value.filterList;
    return in;
}

QDebug operator<<(QDebug debug, const BLSmsFilterConfig& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLSmsFilterConfig("
                    << "onORoff: " << value.onORoff
                    << ", target: " << value.target
                    << ", filterList: " << value.filterList
                    << ")";
    return debug;
}
