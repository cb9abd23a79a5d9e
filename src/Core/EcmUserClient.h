#pragma once

#include <cstdint>

#include "EcmClient.h"

// Client of the stick's CDC-ECM network driver. Each free function walks the
// driver's services, opens a user-client connection of type 0 on each, calls
// one method with a zeroed 24-byte input and closes again; the value of the
// last service found is the result (0 when there is none). Failures are only
// printed.

// The user-client calls: 0 and the value, or the client's error.
int EcmConnectStatistics(platform::EcmClient::Connection connection, uint64_t& value);
int EcmConnectStatusUserClient(platform::EcmClient::Connection connection, int& value);
int EcmGetSentPktSize(platform::EcmClient::Connection connection, int& value);
int EcmGetReceivePktSize(platform::EcmClient::Connection connection, int& value);

// Input packets in the low 32 bits, output packets in the high 32 bits.
uint64_t getConnectStatistics();
// The driver's link status.
int getConnectStatus();
int getSentPktSize();
int getReceivePktSize();
