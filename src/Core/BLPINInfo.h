#pragma once

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <QString>

// The debug texts of the classes that carry codes show asterisks in place of
// them, so a code never reaches a log or console.

struct BLPinCheckState {
    int nState = 0; // SIM state code
    int nPinCnt = 0;
    int nPukCnt = 0;
    bool operator==(const BLPinCheckState&) const = default;
};

struct BLPINInfo {
    int nPinCnt = 0;
    int nPukCnt = 0;
    bool operator==(const BLPINInfo&) const = default;
};

struct BLPINEnableInfo {
    bool blPinEnable = false; // true asks to switch the PIN request on
    QString strPinCode;
    bool operator==(const BLPINEnableInfo&) const = default;
};

struct BLPINChangeInfo {
    QString strOldPin;
    QString strNewPin;
    bool operator==(const BLPINChangeInfo&) const = default;
};

struct BLPINVerifyPukInfo {
    QString strPUK;
    QString strNewPin;
    bool operator==(const BLPINVerifyPukInfo&) const = default;
};

QDataStream& operator<<(QDataStream& s, const BLPinCheckState& v);
QDataStream& operator>>(QDataStream& s, BLPinCheckState& v);
QDataStream& operator<<(QDataStream& s, const BLPINInfo& v);
QDataStream& operator>>(QDataStream& s, BLPINInfo& v);
// blPinEnable crosses as "TRUE" or "FALSE"; only "TRUE" decodes as true.
QDataStream& operator<<(QDataStream& s, const BLPINEnableInfo& v);
QDataStream& operator>>(QDataStream& s, BLPINEnableInfo& v);
QDataStream& operator<<(QDataStream& s, const BLPINChangeInfo& v);
QDataStream& operator>>(QDataStream& s, BLPINChangeInfo& v);
QDataStream& operator<<(QDataStream& s, const BLPINVerifyPukInfo& v);
QDataStream& operator>>(QDataStream& s, BLPINVerifyPukInfo& v);

QDebug operator<<(QDebug d, const BLPINEnableInfo& v);
QDebug operator<<(QDebug d, const BLPINChangeInfo& v);
QDebug operator<<(QDebug d, const BLPINVerifyPukInfo& v);

// "****" for a code that is there, "" for an empty or absent one.
QString BLMaskedSecret(const QString& secret);

Q_DECLARE_METATYPE(BLPinCheckState)
Q_DECLARE_METATYPE(BLPINInfo)
Q_DECLARE_METATYPE(BLPINEnableInfo)
Q_DECLARE_METATYPE(BLPINChangeInfo)
Q_DECLARE_METATYPE(BLPINVerifyPukInfo)
