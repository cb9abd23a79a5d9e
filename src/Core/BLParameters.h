#pragma once

// Every parameter class of the worker messages.
#include "BLConnectDialinfo.h"
#include "BLEquipmentInfo.h"
#include "BLNetworkInfo.h"
#include "BLPbItem.h"
#include "BLPinCheckState.h"
#include "BLSmsListItem.h"
#include "BLUssdReceive.h"

// Registers the parameter classes with the meta-type system, so that a
// QVariant holding one can be coded to bytes and decoded on the other thread.
// Safe to call more than once and from any thread.
void RegisterBLParameterTypes();
