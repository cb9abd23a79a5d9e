#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QString>

// The modem's identity. strSN is never filled by the worker.
struct BLEquipmentInfo {
    QString strManufacturer;
    QString strModel;
    QString strRevision;
    QString strSerialNumber;
    QString strImsi;
    QString strMsisdn;
    QString strHardwareVersion;
    QString strComReference; // the modem's reference text
    QString strQCN;          // QCN configuration version
    QString strSN;
    bool operator==(const BLEquipmentInfo&) const = default;
};

// The diagnostics text's figures: identity, network and SIM states.
struct BLDiagInfo {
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

QDataStream& operator<<(QDataStream& s, const BLEquipmentInfo& v);
QDataStream& operator>>(QDataStream& s, BLEquipmentInfo& v);
QDataStream& operator<<(QDataStream& s, const BLDiagInfo& v);
QDataStream& operator>>(QDataStream& s, BLDiagInfo& v);

Q_DECLARE_METATYPE(BLEquipmentInfo)
Q_DECLARE_METATYPE(BLDiagInfo)
