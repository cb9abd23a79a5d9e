#pragma once

// Every parameter class of the worker messages. Each is a Qt metatype that
// codes itself field by field in declaration order, so it crosses between
// the threads by value inside a QVariant. Arrays in answers are QList<T>.

#include "BLConnectDialinfo.h"
#include "BLEquipmentInfo.h"
#include "BLNetworkInfo.h"
#include "BLPINInfo.h"
#include "BLPbItem.h"
#include "BLSmsListItem.h"
#include "BLUssdReceive.h"

Q_DECLARE_METATYPE(QList<BLNetworkListItem>)
Q_DECLARE_METATYPE(QList<BLPbItem>)
Q_DECLARE_METATYPE(QList<BLSmsListItem>)

// Registers the classes and their lists by name, so that a coded QVariant
// can be decoded on the other thread. Safe to call more than once.
void RegisterBLParameterTypes();
