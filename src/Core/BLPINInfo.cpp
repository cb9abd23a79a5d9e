/*
 * Codes the PIN and PUK records to and from a QDataStream and prints the ones that carry codes as
 * debug text. The two outputs differ on purpose: the stream holds the real codes, since the
 * receiver needs them, while the debug operators pass each code through BLMaskedSecret first.
 */
#include "BLPINInfo.h"

// "1234" and "12345678" both give "****", while an empty code stays empty, so a log still shows
// whether one was given.
QString BLMaskedSecret(const QString& secret)
{
    // A fixed mask: the length of a code tells too much.
    return secret.isEmpty() ? QString() : QStringLiteral("****");
}

QDataStream& operator<<(QDataStream& s, const BLPinCheckState& v)
{
    return s << qint32(v.nState) << qint32(v.nPinCnt) << qint32(v.nPukCnt);
}

QDataStream& operator>>(QDataStream& s, BLPinCheckState& v) { return s >> v.nState >> v.nPinCnt >> v.nPukCnt; }

QDataStream& operator<<(QDataStream& s, const BLPINInfo& v) { return s << qint32(v.nPinCnt) << qint32(v.nPukCnt); }

QDataStream& operator>>(QDataStream& s, BLPINInfo& v) { return s >> v.nPinCnt >> v.nPukCnt; }

QDataStream& operator<<(QDataStream& s, const BLPINEnableInfo& v)
{
    return s << (v.blPinEnable ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) << v.strPinCode;
}

QDataStream& operator>>(QDataStream& s, BLPINEnableInfo& v)
{
    QString flag;
    s >> flag >> v.strPinCode;
    // The comparison is exact: "true", "1" or the empty text left by a failed read all give false.
    v.blPinEnable = flag == QLatin1String("TRUE");
    return s;
}

QDataStream& operator<<(QDataStream& s, const BLPINChangeInfo& v) { return s << v.strOldPin << v.strNewPin; }

QDataStream& operator>>(QDataStream& s, BLPINChangeInfo& v) { return s >> v.strOldPin >> v.strNewPin; }

QDataStream& operator<<(QDataStream& s, const BLPINVerifyPukInfo& v) { return s << v.strPUK << v.strNewPin; }

QDataStream& operator>>(QDataStream& s, BLPINVerifyPukInfo& v) { return s >> v.strPUK >> v.strNewPin; }

QDebug operator<<(QDebug d, const BLPINEnableInfo& v)
{
    // Restores the caller's spacing on return; without it, nospace() would stay in force for
    // whatever the caller prints next.
    QDebugStateSaver saver(d);
    d.nospace() << "BLPINEnableInfo(blPinEnable=" << v.blPinEnable << ", strPinCode=" << BLMaskedSecret(v.strPinCode)
                << ')';
    return d;
}

QDebug operator<<(QDebug d, const BLPINChangeInfo& v)
{
    QDebugStateSaver saver(d);
    d.nospace() << "BLPINChangeInfo(strOldPin=" << BLMaskedSecret(v.strOldPin)
                << ", strNewPin=" << BLMaskedSecret(v.strNewPin) << ')';
    return d;
}

QDebug operator<<(QDebug d, const BLPINVerifyPukInfo& v)
{
    QDebugStateSaver saver(d);
    d.nospace() << "BLPINVerifyPukInfo(strPUK=" << BLMaskedSecret(v.strPUK)
                << ", strNewPin=" << BLMaskedSecret(v.strNewPin) << ')';
    return d;
}
