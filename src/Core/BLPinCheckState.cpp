/*
 * Codes the SIM state, the attempt counters and the PIN or PUK requests to and from a QDataStream,
 * and gives each class a debug text. Fields go out one by one and must be read back in the same
 * sequence. The switch flag and the masking of codes come from the helpers in namespace bl, so the
 * text form of a flag is defined in one place for both directions.
 */
#include "BLPinCheckState.h"

#include "BLCoding.h"

QDataStream& operator<<(QDataStream& out, const BLPinCheckState& value)
{
    // An int member selects QDataStream's qint32 overload, so the three counts take 12 bytes.
    out << value.nState;
    out << value.nPinCnt;
    out << value.nPukCnt;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPinCheckState& value)
{
    in >> value.nState;
    in >> value.nPinCnt;
    in >> value.nPukCnt;
    return in;
}

QDebug operator<<(QDebug debug, const BLPinCheckState& value)
{
    // Puts back the caller's stream settings when the function ends; nospace() changes them
    // because the copy of QDebug shares one underlying stream.
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLPinCheckState("
                    << "nState: " << value.nState
                    << ", nPinCnt: " << value.nPinCnt
                    << ", nPukCnt: " << value.nPukCnt
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLPINInfo& value)
{
    out << value.nPinCnt;
    out << value.nPukCnt;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPINInfo& value)
{
    in >> value.nPinCnt;
    in >> value.nPukCnt;
    return in;
}

QDebug operator<<(QDebug debug, const BLPINInfo& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLPINInfo("
                    << "nPinCnt: " << value.nPinCnt
                    << ", nPukCnt: " << value.nPukCnt
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLPINEnableInfo& value)
{
    // The flag goes first as a QString, not as QDataStream's one-byte bool, so the reader has to
    // use getFlagText.
    bl::putFlagText(out, value.blPinEnable);
    out << value.strPinCode;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPINEnableInfo& value)
{
    // Text other than "TRUE" gives false without setting an error on the stream; the PIN code is
    // read next in either case.
    bl::getFlagText(in, value.blPinEnable);
    in >> value.strPinCode;
    return in;
}

QDebug operator<<(QDebug debug, const BLPINEnableInfo& value)
{
    QDebugStateSaver saver(debug);
    // With the flag on and PIN "1234" the text reads BLPINEnableInfo(blPinEnable: true,
    // strPinCode: "****").
    debug.nospace() << "BLPINEnableInfo("
                    << "blPinEnable: " << value.blPinEnable
                    << ", strPinCode: " << bl::masked(value.strPinCode)
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLPINChangeInfo& value)
{
    out << value.strOldPin;
    out << value.strNewPin;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPINChangeInfo& value)
{
    in >> value.strOldPin;
    in >> value.strNewPin;
    return in;
}

QDebug operator<<(QDebug debug, const BLPINChangeInfo& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "BLPINChangeInfo("
                    << "strOldPin: " << bl::masked(value.strOldPin)
                    << ", strNewPin: " << bl::masked(value.strNewPin)
                    << ")";
    return debug;
}

QDataStream& operator<<(QDataStream& out, const BLPINVerifyPukInfo& value)
{
    // The real PUK and PIN are written; masking belongs to the debug operator alone.
    out << value.strPUK;
    out << value.strNewPin;
    return out;
}

QDataStream& operator>>(QDataStream& in, BLPINVerifyPukInfo& value)
{
    in >> value.strPUK;
    in >> value.strNewPin;
    return in;
}

QDebug operator<<(QDebug debug, const BLPINVerifyPukInfo& value)
{
    QDebugStateSaver saver(debug);
    // Any new member that holds a code has to go through bl::masked here as well.
    debug.nospace() << "BLPINVerifyPukInfo("
                    << "strPUK: " << bl::masked(value.strPUK)
                    << ", strNewPin: " << bl::masked(value.strNewPin)
                    << ")";
    return debug;
}
