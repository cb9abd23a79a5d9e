#pragma once

// Statistics from the stick's CDC-ECM network driver, read through its user
// client. Failures are printed only; each function gives the value of the
// last service found, 0 when there is none.

#include <cstdint>

#include "EcmClient.h"

// Packet counters: input packets in the high 32 bits, output packets in the low.
uint64_t getConnectStatistics();
// The driver's link status.
int getConnectStatus();
int getSentPktSize();
int getReceivePktSize();

// One user-client call on an open connection: the driver's result, the value
// filled on success.
int EcmConnectStatistics(platform::EcmClient& connection, uint64_t& value);
int EcmConnectStatusUserClient(platform::EcmClient& connection, int& value);
int EcmGetSentPktSize(platform::EcmClient& connection, int& value);
int EcmGetReceivePktSize(platform::EcmClient& connection, int& value);
