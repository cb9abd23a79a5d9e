/*
 * Carries the SIM state, the attempts left and the requests that switch, change or unblock a PIN.
 * The classes only hold data: members are public, nothing is validated, and comparison goes field
 * by field. Each has a pair of stream operators for transport and a debug operator for logs, and
 * those have to be extended whenever a member is added.
 */
#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The SIM state with its attempt counters.
class BLPinCheckState {
public:
    int nState = 0; // SIM state code
    // Zero is also the default, so an unfilled value looks the same as one with no attempts left.
    int nPinCnt = 0; // attempts left
    int nPukCnt = 0; // attempts left

    bool operator==(const BLPinCheckState&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPinCheckState& value);
QDataStream& operator>>(QDataStream& in, BLPinCheckState& value);
QDebug operator<<(QDebug debug, const BLPinCheckState& value);
Q_DECLARE_METATYPE(BLPinCheckState)

// Attempts left.
class BLPINInfo {
public:
    int nPinCnt = 0;
    int nPukCnt = 0;

    bool operator==(const BLPINInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPINInfo& value);
QDataStream& operator>>(QDataStream& in, BLPINInfo& value);
QDebug operator<<(QDebug debug, const BLPINInfo& value);
Q_DECLARE_METATYPE(BLPINInfo)

// Switches the PIN request on (blPinEnable true) or off.
class BLPINEnableInfo {
public:
    // A default-constructed request therefore asks to switch the PIN request off.
    bool blPinEnable = false;
    QString strPinCode;

    bool operator==(const BLPINEnableInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPINEnableInfo& value);
QDataStream& operator>>(QDataStream& in, BLPINEnableInfo& value);
QDebug operator<<(QDebug debug, const BLPINEnableInfo& value);
Q_DECLARE_METATYPE(BLPINEnableInfo)

// A PIN change.
class BLPINChangeInfo {
public:
    QString strOldPin;
    QString strNewPin;

    // Compares the real codes, so two values with the same debug text can still differ.
    bool operator==(const BLPINChangeInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPINChangeInfo& value);
QDataStream& operator>>(QDataStream& in, BLPINChangeInfo& value);
QDebug operator<<(QDebug debug, const BLPINChangeInfo& value);
Q_DECLARE_METATYPE(BLPINChangeInfo)

// Unblocking with the PUK and a new PIN.
class BLPINVerifyPukInfo {
public:
    QString strPUK;
    QString strNewPin;

    bool operator==(const BLPINVerifyPukInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPINVerifyPukInfo& value);
QDataStream& operator>>(QDataStream& in, BLPINVerifyPukInfo& value);
QDebug operator<<(QDebug debug, const BLPINVerifyPukInfo& value);
// Lets a QVariant hold the class; it has to follow the full definition.
Q_DECLARE_METATYPE(BLPINVerifyPukInfo)
