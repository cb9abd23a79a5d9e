/*
 * Codes the modem's identity and the diagnostics figures to and from a QDataStream. The fields
 * follow each other without names or markers, so only their order tells the reader what it gets. A
 * stream that ends early raises no error here; the caller sees it in the stream's status().
 */
#include "BLEquipmentInfo.h"

QDataStream& operator<<(QDataStream& s, const BLEquipmentInfo& v)
{
    return s << v.strManufacturer << v.strModel << v.strRevision << v.strSerialNumber << v.strImsi << v.strMsisdn
             << v.strHardwareVersion << v.strComReference << v.strQCN << v.strSN;
}

QDataStream& operator>>(QDataStream& s, BLEquipmentInfo& v)
{
    return s >> v.strManufacturer >> v.strModel >> v.strRevision >> v.strSerialNumber >> v.strImsi >> v.strMsisdn >>
           v.strHardwareVersion >> v.strComReference >> v.strQCN >> v.strSN;
}

QDataStream& operator<<(QDataStream& s, const BLDiagInfo& v)
{
    // The first seven strings match BLEquipmentInfo, but then nMode follows where that class has
    // strComReference, so neither coding can be read as the other.
    return s << v.strManufacturer << v.strModel << v.strRevision << v.strSerialNumber << v.strImsi << v.strMsisdn
             << v.strHardwareVersion << qint32(v.nMode) << qint32(v.nFormat) << v.strOperator << qint32(v.nAcT)
             << v.strSpName << qint32(v.nRssi) << qint32(v.nRoamState) << qint32(v.nBearer) << qint32(v.nPinState)
             << qint32(v.nGprsRegState) << qint32(v.nNormalRegState) << qint32(v.nPsAttachState);
}

QDataStream& operator>>(QDataStream& s, BLDiagInfo& v)
{
    return s >> v.strManufacturer >> v.strModel >> v.strRevision >> v.strSerialNumber >> v.strImsi >> v.strMsisdn >>
           v.strHardwareVersion >> v.nMode >> v.nFormat >> v.strOperator >> v.nAcT >> v.strSpName >> v.nRssi >>
           v.nRoamState >> v.nBearer >> v.nPinState >> v.nGprsRegState >> v.nNormalRegState >> v.nPsAttachState;
}
