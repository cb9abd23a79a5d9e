#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QString>

// nOpCode 0 sends strCmdString, 1 cancels the session, any other does nothing.
struct BLUssdSendCmdInfo {
    int nOpCode = 0;
    QString strCmdString;
    bool operator==(const BLUssdSendCmdInfo&) const = default;
};

struct BLUssdReceive {
    int nReportType = 0; // the USSD status of the report
    QString strContent;
    bool operator==(const BLUssdReceive&) const = default;
};

QDataStream& operator<<(QDataStream& s, const BLUssdSendCmdInfo& v);
QDataStream& operator>>(QDataStream& s, BLUssdSendCmdInfo& v);
QDataStream& operator<<(QDataStream& s, const BLUssdReceive& v);
QDataStream& operator>>(QDataStream& s, BLUssdReceive& v);

Q_DECLARE_METATYPE(BLUssdSendCmdInfo)
Q_DECLARE_METATYPE(BLUssdReceive)
