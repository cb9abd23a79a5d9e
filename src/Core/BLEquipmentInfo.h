#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The modem's identity. strSN is never filled by the worker.
class BLEquipmentInfo {
public:
    QString strManufacturer;
    QString strModel;
    QString strRevision;
    QString strSerialNumber;
    QString strImsi;
    QString strMsisdn;
    QString strHardwareVersion;
    QString strComReference; // the modem's reference text
    QString strQCN; // the QCN configuration version
    QString strSN;

    bool operator==(const BLEquipmentInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLEquipmentInfo& value);
QDataStream& operator>>(QDataStream& in, BLEquipmentInfo& value);
QDebug operator<<(QDebug debug, const BLEquipmentInfo& value);
Q_DECLARE_METATYPE(BLEquipmentInfo)

// The diagnostics answers gathered in one object.
class BLDiagInfo {
public:
    QString strManufacturer;
    QString strModel;
    QString strRevision;
    QString strSerialNumber;
    QString strImsi;
    QString strMsisdn;
    QString strHardwareVersion;
    int nMode = 0;
    int nFormat = 0;
    QString strOperator;
    int nAcT = 0;
    QString strSpName;
    int nRssi = 0;
    int nRoamState = 0;
    int nBearer = 0;
    int nPinState = 0;
    int nGprsRegState = 0;
    int nNormalRegState = 0;
    int nPsAttachState = 0;

    bool operator==(const BLDiagInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLDiagInfo& value);
QDataStream& operator>>(QDataStream& in, BLDiagInfo& value);
QDebug operator<<(QDebug debug, const BLDiagInfo& value);
Q_DECLARE_METATYPE(BLDiagInfo)
