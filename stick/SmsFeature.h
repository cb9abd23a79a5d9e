#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Firmware.h"

namespace stick {

// The SMS store and commands of TS 27.005 in PDU mode: the SIM ("SM"), modem
// ("ME") and status-report ("SR") memories with their capacities, message
// status, the three preferred memories, new-message indications, the
// service centre, writing and sending behind the ">" prompt, and delivery of
// incoming messages and status reports.
class SmsFeature : public Feature {
public:
    struct Message {
        int status = 0;      // 0 unread, 1 read, 2 unsent, 3 sent
        std::string pdu;     // hex, service-centre part included
        int tpduLength = 0;
    };
    struct Memory {
        int capacity = 0;
        std::map<int, Message> slots; // index (from 1) -> message
        int used() const { return static_cast<int>(slots.size()); }
        int lowestFree() const;
    };

    void install(Firmware& firmware) override;
    void factoryReset() override;

    Memory* memory(const std::string& name);

    // Stores a message as the network would and announces it with "+CMTI:"
    // (into the receiving memory); the index, or -1 when that memory is full.
    int deliver(const std::string& pdu, int tpduLength);
    // A status report: stored in "SR" and announced with "+CDSI:" when the
    // indications ask for it (ds 2), else sent at once as "+CDS:".
    int deliverReport(const std::string& pdu, int tpduLength);
    // Delivers the status reports the network owes for sent messages.
    int deliverPendingReports();
    // Puts a message straight into a memory without announcing it.
    int store(const std::string& memoryName, const std::string& pdu, int tpduLength, int status);
    // The TE character set is the charset feature's (AT+CSCS).
    bool ucs2() const;

    Memory sim{10, {}};
    Memory me{100, {}};
    Memory sr{20, {}};
    int cmgf = 0;
    std::string mem1 = "SM", mem2 = "SM", mem3 = "SM";
    int cnmi[5] = {0, 0, 0, 0, 0};
    std::string sca = "+491720000000"; // as digits with the "+"
    int scaType = 145;
    std::string savedSca;
    int cscbMode = 0;
    int cmms = 0;
    int nextReference = 1;

    // What the host sent behind "AT+CMGS" (TPDU hex without the service-centre part).
    std::vector<std::string> sentTpdus;
    // "+CMS ERROR: <n>" for the next send bodies (one entry each).
    std::deque<int> sendErrors;
    // "+CMS ERROR: <n>" for the next write bodies.
    std::deque<int> writeErrors;
    // "+CMS ERROR: <n>" for the next deletions (one entry each).
    std::deque<int> deleteErrors;
    // A sent message that asks for a status report gets one.
    bool autoStatusReport = true;
    std::vector<std::string> pendingReports; // PDU texts
    Firmware* firmware = nullptr;

private:
    std::string ownNumber() const;
    Firmware* m_firmware = nullptr;
    Reply cpms(const AtCommand& c);
    Reply cmgl(const AtCommand& c);
    Reply cmgr(const AtCommand& c);
    Reply cmgw(const AtCommand& c);
    Reply cmgs(const AtCommand& c);
    Reply csca(const AtCommand& c);
    void announce(const std::string& memoryName, int index);
};

// The DELIVER PDU (service centre included) that brings a SUBMIT TPDU back
// when it is addressed to the own number; empty for any other address.
std::string LoopbackDeliver(const std::string& submit, const std::string& ownNumber);

// The TPDU length of a PDU text (service-centre part excluded), or -1.
int TpduLengthOf(const std::string& pdu);

} // namespace stick
