/*
 * Turns raw device, SIM, operator and registration codes into the texts the window shows, and
 * holds the small counters behind the roaming and SMS indicators. The functions keep no state, so
 * equal input gives equal text; only RoamingCounter and SmsIndicatorCycle remember earlier calls.
 * Codes without a text give an empty string, which the diagnostics report prints as a blank value
 * under its heading.
 */
#include "StatusRules.h"

#include <QStringList>

#include "BLEquipmentInfo.h"
#include "CNSLog.h"

namespace StatusRules {

// Device states 1 and 3 override the given text, and state 2 shows it without looking at the SIM.
// In other states SIM state 2 or 3 wins over the text. Whatever comes out empty becomes the
// no-service text, so the line is never blank unless that translation is.
QString statusLine(int deviceStatus, int simStatus, const QString& text)
{
    QString shown;
    switch (deviceStatus) {
    case 1:
        shown = qtTrId("IDS_INITIALIZING");
        break;
    case 3:
        shown = qtTrId("IDS_NO_DEVICE");
        break;
    case 2:
        shown = text;
        break;
    default:
        shown = simStatus == 2 ? qtTrId("IDS_SIM_LOCKED") : (simStatus == 3 ? qtTrId("IDS_NO_SIM") : text);
        break;
    }
    if (shown.isEmpty()) {
        CNSLOG(CNSLOG_NORMAL, "strStatusInfo is nil or empty, set it to no service\n");
        shown = qtTrId("IDS_NO_SERVICE");
    }
    return shown;
}

// Bit 1 of the mask asks for the operator and bit 2 for the SPN. With "Net" and "Sim", mask 3
// gives "Sim - Net", mask 2 "Sim", and masks 1 and 0 "Net". When the SPN is wanted but empty, the
// operator name stands in. Two invalid values return the default result, which is distinct from
// two valid but empty ones.
OperatorName operatorDisplayName(const QVariant& operatorName, const QVariant& spnName, int mask)
{
    OperatorName result;
    if (!operatorName.isValid() && !spnName.isValid())
        return result;
    const QString op = operatorName.toString();
    const QString spn = spnName.toString();
    if (operatorName.isValid() && spnName.isValid() && op.isEmpty() && spn.isEmpty()) {
        CNSLOG(CNSLOG_NORMAL, "In handleNetworkUpdateNotification function, strOperator and strSpnName is empty!");
        result.kind = OperatorName::BothEmpty;
        return result;
    }
    result.kind = OperatorName::Name;
    const bool both = (mask & 1) != 0 && (mask & 2) != 0;
    if (both) {
        CNSLOG(CNSLOG_NORMAL, "line 3964, strOperator=%s, strSpnName=%s", qPrintable(op), qPrintable(spn));
        // One arg call with both names keeps a percent sequence in the first from being taken for
        // a placeholder.
        if (!spn.isEmpty() && !op.isEmpty())
            result.name = QStringLiteral("%1 - %2").arg(spn, op);
        else
            result.name = !spn.isEmpty() ? spn : op;
    } else if ((mask & 2) != 0) {
        result.name = !spn.isEmpty() ? spn : op;
    } else {
        result.name = op;
    }
    return result;
}

// True on every second report of state 2 or 4, in either mix; other states leave the count as it
// is.
bool RoamingCounter::report(int roamState)
{
    if (roamState != 2 && roamState != 4)
        return false;
    if (++m_count < 2)
        return false;
    m_count = 0;
    return true;
}

void SmsIndicatorCycle::set(int flag, bool on)
{
    if (flag >= 0 && flag < 3)
        m_flags[flag] = on;
}

void SmsIndicatorCycle::clear()
{
    m_flags = {false, false, false};
    m_index = -1;
}

// Returns the next set flag and moves one past it, wrapping from 2 to 0. With only flag 1 set and
// the index at 2, it steps over 2 and 0 and returns 1. After clear the index is -1, so nothing is
// returned until setIndex gives a start.
int SmsIndicatorCycle::tick()
{
    if (!anySet() || m_index < 0 || m_index > 2)
        return -1;
    // Ends because anySet has shown that at least one flag is set.
    while (!m_flags[m_index])
        m_index = (m_index + 1) % 3;
    const int shown = m_index;
    m_index = (m_index + 1) % 3;
    return shown;
}

QString pinStateInfoByCode(int code)
{
    static const char* const kTexts[] = {
        "No (U)SIM",     "READY",         "SIM PIN",       "SIM PUK",      "",
        "PH-FSIM PIN",   "PH-FSIM PUK",   "SIM PIN2",      "SIM PUK2",     "PH-NET PIN",
        "PH-NET PUK",    "PH-NETSUB PIN", "PH-NETSUB PUK", "PH-SP PIN",    "PH-SP PUK",
        "PH-CORP PIN",   "PH-CORP PUK",   "RCK FORBIDDEN", "(U)SIM card is locked",
    };
    // The bound comes from the table, so added texts need no change here; the position of a text
    // is its code.
    if (code < 0 || code >= int(std::size(kTexts)))
        return QString();
    return QString::fromLatin1(kTexts[code]);
}

QString networkSelectionInfoByCode(int code)
{
    return code == 0 ? QStringLiteral("auto") : (code == 1 ? QStringLiteral("manual") : QString());
}

QString networkmModeInfoByCode(int code)
{
    return code == 0 ? QStringLiteral("GSM") : (code == 2 ? QStringLiteral("UTRAN") : QString());
}

QString regStateInfoByCode(int code)
{
    static const char* const kTexts[] = {"not registered, not searching", "not registered, searching",
                                         "registration denied", "registered, home PLMN", "registered, roaming"};
    if (code < 0 || code >= int(std::size(kTexts)))
        return QString();
    return QString::fromLatin1(kTexts[code]);
}

QString psAttachStateInfoByCode(int code)
{
    return code == 1 ? QStringLiteral("attached") : (code == 2 ? QStringLiteral("detached") : QString());
}

QString diagnosticsText(const BLDiagInfo& info, const QString& appName, int bearer)
{
    const QString rule = QStringLiteral("-------------------------------\r\n");
    const QString end = QStringLiteral("\r\n");
    QString text;
    text += rule + QStringLiteral("Modem Information\r\n") + rule;
    text += QStringLiteral("Modem name : \r\n\t") + QStringLiteral("%1 \r\n").arg(appName);
    text += QStringLiteral("Firmware version : \r\n\t") + info.strRevision + end;
    text += QStringLiteral("IMEI : \r\n\t") + info.strSerialNumber + end;
    text += QStringLiteral("IMSI : \r\n\t") + info.strImsi + end;
    text += rule + QStringLiteral("Operator Information\r\n") + rule;
    text += QStringLiteral("PIN code status : \r\n\t") + pinStateInfoByCode(info.nPinState) + end;
    text += QStringLiteral("Network code : \r\n\t") + info.strOperator + end;
    text += QStringLiteral("Network selection mode :\r\n\t") + networkSelectionInfoByCode(info.nMode) + end;
    // Bearer 7 leaves out the network mode and the whole network status section.
    const bool lte = bearer == 7;
    if (!lte)
        text += QStringLiteral("Network mode : \r\n\t") + networkmModeInfoByCode(info.nAcT) + end;
    // Level 6 prints a blank; other values appear as they are, so 3 gives "level 3".
    text += QStringLiteral("Signal strength : \r\n\t") +
            (info.nRssi == 6 ? QString() : QStringLiteral("level %1").arg(info.nRssi)) + end;
    if (!lte) {
        text += rule + QStringLiteral("Network Status\r\n") + rule;
        text += QStringLiteral("CS network registration : \r\n\t") + regStateInfoByCode(info.nNormalRegState) + end;
        text += QStringLiteral("PS network registration : \r\n\t") + regStateInfoByCode(info.nGprsRegState) + end;
        text += QStringLiteral("PS network attachment : \r\n\t") + psAttachStateInfoByCode(info.nPsAttachState) + end;
    }
    return text;
}

} // namespace StatusRules
