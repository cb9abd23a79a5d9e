/*
 * Streams the two USSD parameter structs, integer first as 32 bits and text second, so each reader
 * must match its writer's field order.
 */
#include "BLUssdReceive.h"

QDataStream& operator<<(QDataStream& s, const BLUssdSendCmdInfo& v) { return s << qint32(v.nOpCode) << v.strCmdString; }

QDataStream& operator>>(QDataStream& s, BLUssdSendCmdInfo& v) { return s >> v.nOpCode >> v.strCmdString; }

QDataStream& operator<<(QDataStream& s, const BLUssdReceive& v) { return s << qint32(v.nReportType) << v.strContent; }

QDataStream& operator>>(QDataStream& s, BLUssdReceive& v) { return s >> v.nReportType >> v.strContent; }
