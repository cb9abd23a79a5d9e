#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Firmware.h"

namespace stick {

// Identity, PDP contexts, phone functionality, start state, customer
// reference, own number, and the vendor data-link commands (ECM, CONN,
// RMNET auto-connect).
class SystemFeature : public Feature {
public:
    struct Identity {
        std::string manufacturer = "Netdeck Devices";
        std::string model = "ND-3G200";
        std::string revision = "ND200_V1.2.07";
        std::string serialNumber = "352099001761481";
        std::string imsi = "262019876543210";
        std::string msisdn = "+491701234567";
        std::string hardwareVersion = "HW-ND200-B";
        std::string qcnVersion = "QCN_ND200_0105";
        std::string curef = "ND200-2AEUDE1";
    };
    struct PdpContext {
        int cid;
        std::string type;
        std::string apn;
        std::string address;
    };
    struct ConnectRequest {
        std::string apn, user, password;
        int auth = 0;
    };

    void install(Firmware& firmware) override;
    void factoryReset() override;

    Identity identity;
    std::vector<PdpContext> contexts{{1, "IP", "internet", ""}};
    int cfun = 1;
    int startState = 0;
    int autoConnect = 0;    // AT+RMNET
    int restarts = 0;       // AT+CFUN=1,1 seen
    // The ECM link comes up this long after the connect command (or, with
    // auto-connect on, after it went down); below 0 it never comes up.
    int linkUpDelayMs = 200;
    bool refuseConnect = false;
    std::vector<ConnectRequest> connects;

    bool linkUp();
    // The network drops the link.
    void dropLink();
    // Bytes the link has carried since power-on, growing while it is up the
    // way a browsing session does: a steady trickle with a page load now and then.
    void linkTraffic(uint64_t& received, uint64_t& sent);

private:
    Reply ecm(const AtCommand& command);
    Reply conn(const AtCommand& command);

    void linkDown();

    std::optional<std::chrono::steady_clock::time_point> m_linkUpAt;
    // Traffic of the links that went down before.
    uint64_t m_carriedReceived = 0;
    uint64_t m_carriedSent = 0;
    std::optional<std::chrono::steady_clock::time_point> m_connUpAt;
};

// Splits "a,\"b\",c" into fields, quotes removed.
std::vector<std::string> SplitArgs(const std::string& args);
// A decimal field of 1 to 6 digits and nothing else.
bool ParseNumber(const std::string& s, int& value);

} // namespace stick
