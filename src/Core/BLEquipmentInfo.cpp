#include "BLEquipmentInfo.h"

#include "BLCoding.h"

QDataStream& operator<<(QDataStream& out, const BLEquipmentInfo& value)
{
    out << value.strManufacturer;
    out << value.strModel;
    out << value.strRevision;
    out << value.strSerialNumber;
    out << value.strImsi;
    out << value.strMsisdn;
    out << value.strHardwareVersion;
    out << value.strComReference;
    out << value.strQCN;
    out << value.strSN;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLEquipmentInfo& value)
{
    in >> value.strManufacturer;
    in >> value.strModel;
    in >> value.strRevision;
    in >> value.strSerialNumber;
    in >> value.strImsi;
    in >> value.strMsisdn;
    in >> value.strHardwareVersion;
    in >> value.strComReference;
    in >> value.strQCN;
    in >> value.strSN;
    return in;
}

QDebug operator<<(QDebug debug, const BLEquipmentInfo& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLEquipmentInfo("
                    << "strManufacturer: " << value.strManufacturer
                    << ", strModel: " << value.strModel
                    << ", strRevision: " << value.strRevision
                    << ", strSerialNumber: " << value.strSerialNumber
                    << ", strImsi: " << value.strImsi
                    << ", strMsisdn: " << value.strMsisdn
                    << ", strHardwareVersion: " << value.strHardwareVersion
                    << ", strComReference: " << value.strComReference
                    << ", strQCN: " << value.strQCN
                    << ", strSN: " << value.strSN
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLDiagInfo& value)
{
    out << value.strManufacturer;
    out << value.strModel;
    out << value.strRevision;
    out << value.strSerialNumber;
    out << value.strImsi;
    out << value.strMsisdn;
    out << value.strHardwareVersion;
    out << value.nMode;
    out << value.nFormat;
    out << value.strOperator;
    out << value.nAcT;
    out << value.strSpName;
    out << value.nRssi;
    out << value.nRoamState;
    out << value.nBearer;
    out << value.nPinState;
    out << value.nGprsRegState;
    out << value.nNormalRegState;
    out << value.nPsAttachState;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLDiagInfo& value)
{
    in >> value.strManufacturer;
    in >> value.strModel;
    in >> value.strRevision;
    in >> value.strSerialNumber;
    in >> value.strImsi;
    in >> value.strMsisdn;
    in >> value.strHardwareVersion;
    in >> value.nMode;
    in >> value.nFormat;
    in >> value.strOperator;
    in >> value.nAcT;
    in >> value.strSpName;
    in >> value.nRssi;
    in >> value.nRoamState;
    in >> value.nBearer;
    in >> value.nPinState;
    in >> value.nGprsRegState;
    in >> value.nNormalRegState;
    in >> value.nPsAttachState;
    return in;
}

QDebug operator<<(QDebug debug, const BLDiagInfo& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLDiagInfo("
                    << "strManufacturer: " << value.strManufacturer
                    << ", strModel: " << value.strModel
                    << ", strRevision: " << value.strRevision
                    << ", strSerialNumber: " << value.strSerialNumber
                    << ", strImsi: " << value.strImsi
                    << ", strMsisdn: " << value.strMsisdn
                    << ", strHardwareVersion: " << value.strHardwareVersion
                    << ", nMode: " << value.nMode
                    << ", nFormat: " << value.nFormat
                    << ", strOperator: " << value.strOperator
                    << ", nAcT: " << value.nAcT
                    << ", strSpName: " << value.strSpName
                    << ", nRssi: " << value.nRssi
                    << ", nRoamState: " << value.nRoamState
                    << ", nBearer: " << value.nBearer
                    << ", nPinState: " << value.nPinState
                    << ", nGprsRegState: " << value.nGprsRegState
                    << ", nNormalRegState: " << value.nNormalRegState
                    << ", nPsAttachState: " << value.nPsAttachState
                    << ")";
    return debug;
}
