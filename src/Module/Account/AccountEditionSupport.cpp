/*
 * Sends USSD requests to the worker and keeps the account page's request history as one growing
 * text. sendUSSD packs the opcode and the command into one value object and posts it through the
 * notification object it is given. History holds no list of entries: the separators inside the
 * text mark where one ends, and the counter tells when the oldest has to go.
 */
#include "AccountEditionSupport.h"

#include <QDateTime>
#include <QVariant>
#include <QVariantMap>

#include "BLUssdReceive.h"
#include "CNSLog.h"
#include "ConvertUtilty.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace AccountEdition {

namespace {
const QString kSeparator = QStringLiteral("---------------------\r\n");

QString now()
{
    return ConvertUtilty::DateStringWithoutZone(QDateTime::currentDateTime());
}
} // namespace

void sendUSSD(WorkNotification* notification, int opCode, const QString& command, const QString& forLog)
{
    if (opCode == 0)
        CNSLOG(CNSLOG_NORMAL, QStringLiteral("USSD Send: %1").arg(forLog));
    if (notification == nullptr)
        return;
    BLUssdSendCmdInfo info;
    info.nOpCode = opCode;
    info.strCmdString = command;
    notification->sendASyncWorkMessage(QString::fromLatin1(MESSAGE_USSD_SENDCMD),
                                       QVariantMap{{QString::fromLatin1(kValueObjectKey), QVariant::fromValue(info)}});
}

void History::writeEntry(const QString& title, const QString& command)
{
    // The oldest entry ends at the first separator, so its answer lines go with it. With 20
    // entries the cut leaves 19 and the new one makes 20 again; a text without a separator is
    // dropped whole.
    if (m_count >= kMaxHistoryEntries) {
        const qsizetype cut = m_text.indexOf(kSeparator);
        m_text = cut < 0 ? QString() : m_text.mid(cut + kSeparator.size());
        --m_count;
    }
    if (!m_text.isEmpty())
        m_text += kSeparator;
    m_text += QStringLiteral("%1 %2(%3)\r\n").arg(now(), title, command);
    ++m_count;
}

void History::addLine(const QString& text)
{
    m_text += QStringLiteral("%1 %2\r\n").arg(now(), text);
}

void History::addRequestLine(const QString& title, const QString& reply)
{
    m_text += QStringLiteral("%1 %2(%3)\r\n").arg(now(), title, reply);
}

void History::clear()
{
    m_text.clear();
    m_count = 0;
}

} // namespace AccountEdition
