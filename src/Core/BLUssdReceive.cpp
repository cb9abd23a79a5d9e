#include "BLUssdReceive.h"

#include "BLCoding.h"

QDataStream& operator<<(QDataStream& out, const BLUssdSendCmdInfo& value)
{
    out << value.nOpCode;
    out << value.strCmdString;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLUssdSendCmdInfo& value)
{
    in >> value.nOpCode;
    in >> value.strCmdString;
    return in;
}

QDebug operator<<(QDebug debug, const BLUssdSendCmdInfo& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLUssdSendCmdInfo("
                    << "nOpCode: " << value.nOpCode
                    << ", strCmdString: " << value.strCmdString
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLUssdReceive& value)
{
    out << value.nReportType;
    out << value.strContent;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLUssdReceive& value)
{
    in >> value.nReportType;
    in >> value.strContent;
    return in;
}

QDebug operator<<(QDebug debug, const BLUssdReceive& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLUssdReceive("
                    << "nReportType: " << value.nReportType
                    << ", strContent: " << value.strContent
                    << ")";
    return debug;
}
