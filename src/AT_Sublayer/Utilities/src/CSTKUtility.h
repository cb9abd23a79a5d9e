#pragma once

#include <string>

#include "AtCommon.h"

// The modem's SIM toolkit commands: "AT+STIN?" (the pending proactive
// command), "AT+STGI=<n>" (its data) and "AT+STGR=..." (the terminal's
// response and envelopes).
class CSTKUtility : public CAtUtilityBase {
public:
    // Sends one toolkit command and copies its whole answer when it holds
    // "OK". Only a single "AT+STGI=", "AT+STGR=" or "AT+STIN?" command ending
    // in its one CR is sent; anything else gives 1 without sending.
    int STKSendCommand(const char* command, std::string& answer, int timeoutMs);
    int STKHandleReport(const char* line, std::string& answer);
    int STKInit(std::string& answer);
    int STKGetCurrentProactiveCommand(int& type, std::string& answer);

    // The proactive command number that ends a session.
    static constexpr int kEndOfSession = 20;
};

// True for one SIM toolkit command as the codec builds it.
bool STKIsToolkitCommand(const char* command);
