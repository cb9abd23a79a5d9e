#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A USSD request: nOpCode 0 sends strCmdString, 1 cancels the session, others do nothing.
class BLUssdSendCmdInfo {
public:
    int nOpCode = 0;
    QString strCmdString;

    bool operator==(const BLUssdSendCmdInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLUssdSendCmdInfo& value);
QDataStream& operator>>(QDataStream& in, BLUssdSendCmdInfo& value);
QDebug operator<<(QDebug debug, const BLUssdSendCmdInfo& value);
Q_DECLARE_METATYPE(BLUssdSendCmdInfo)

// A USSD answer of the network.
class BLUssdReceive {
public:
    int nReportType = 0; // USSD status
    QString strContent;

    bool operator==(const BLUssdReceive&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLUssdReceive& value);
QDataStream& operator>>(QDataStream& in, BLUssdReceive& value);
QDebug operator<<(QDebug debug, const BLUssdReceive& value);
Q_DECLARE_METATYPE(BLUssdReceive)
