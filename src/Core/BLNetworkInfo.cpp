#include "BLNetworkInfo.h"

#include "BLCoding.h"

QDataStream& operator<<(QDataStream& out, const BLNetworkInfo& value)
{
    out << value.nMode;
    out << value.nFormat;
    out << value.strOperator;
    out << value.nAcT;
    out << value.nDisplayMask;
    out << value.strSpName;
    out << value.nRssi;
    out << value.nRoamState;
    out << value.nBearer;
    out << value.nGprsState;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLNetworkInfo& value)
{
    in >> value.nMode;
    in >> value.nFormat;
    in >> value.strOperator;
    in >> value.nAcT;
    in >> value.nDisplayMask;
    in >> value.strSpName;
    in >> value.nRssi;
    in >> value.nRoamState;
    in >> value.nBearer;
    in >> value.nGprsState;
    return in;
}

QDebug operator<<(QDebug debug, const BLNetworkInfo& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLNetworkInfo("
                    << "nMode: " << value.nMode
                    << ", nFormat: " << value.nFormat
                    << ", strOperator: " << value.strOperator
                    << ", nAcT: " << value.nAcT
                    << ", nDisplayMask: " << value.nDisplayMask
                    << ", strSpName: " << value.strSpName
                    << ", nRssi: " << value.nRssi
                    << ", nRoamState: " << value.nRoamState
                    << ", nBearer: " << value.nBearer
                    << ", nGprsState: " << value.nGprsState
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLNetworkListItem& value)
{
    out << value.mode;
    out << value.nState;
    out << value.strLongAlpha;
    out << value.strShortAlpha;
    out << value.strNumericAlpha;
    out << value.nAcT;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLNetworkListItem& value)
{
    in >> value.mode;
    in >> value.nState;
    in >> value.strLongAlpha;
    in >> value.strShortAlpha;
    in >> value.strNumericAlpha;
    in >> value.nAcT;
    return in;
}

QDebug operator<<(QDebug debug, const BLNetworkListItem& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLNetworkListItem("
                    << "mode: " << value.mode
                    << ", nState: " << value.nState
                    << ", strLongAlpha: " << value.strLongAlpha
                    << ", strShortAlpha: " << value.strShortAlpha
                    << ", strNumericAlpha: " << value.strNumericAlpha
                    << ", nAcT: " << value.nAcT
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLNetworkSet& value)
{
    out << value.nMask;
    out << value.nMode;
    out << value.nFormat;
    out << value.strOperator;
    out << value.nAcT;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLNetworkSet& value)
{
    in >> value.nMask;
    in >> value.nMode;
    in >> value.nFormat;
    in >> value.strOperator;
    in >> value.nAcT;
    return in;
}

QDebug operator<<(QDebug debug, const BLNetworkSet& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLNetworkSet("
                    << "nMask: " << value.nMask
                    << ", nMode: " << value.nMode
                    << ", nFormat: " << value.nFormat
                    << ", strOperator: " << value.strOperator
                    << ", nAcT: " << value.nAcT
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLNetRegState& value)
{
    out << value.nType;
    out << value.nState;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLNetRegState& value)
{
    in >> value.nType;
    in >> value.nState;
    return in;
}

QDebug operator<<(QDebug debug, const BLNetRegState& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLNetRegState("
                    << "nType: " << value.nType
                    << ", nState: " << value.nState
                    << ")";
    return debug;
}
