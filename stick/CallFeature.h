#pragma once

#include <string>
#include <vector>

#include "Firmware.h"

namespace stick {

// Voice calls of 3GPP TS 27.007: dial (with the call results of V.250 on
// demand), answer, hang up, DTMF, the call list, the RING report and the
// COLP/CLIP/CRC settings.
class CallFeature : public Feature {
public:
    // What the network makes of the next dial.
    enum class Outcome { Answered, Busy, NoCarrier, NoAnswer, NoDialtone };

    struct Call {
        int id = 1;
        int dir = 0;  // 0 outgoing, 1 incoming
        int stat = 0; // 0 active, 1 held, 2 dialing, 3 alerting, 4 incoming, 5 waiting
        int mode = 0; // 0 voice
        int mpty = 0;
        std::string number;
        int type = 129;
    };

    void install(Firmware& firmware) override;
    void factoryReset() override;

    // An incoming voice call: listed as incoming, reported by RING (or
    // "+CRING: VOICE" with +CRC=1, and "+CLIP:" with +CLIP=1).
    void incomingCall(const std::string& number);
    // The far end hangs up: every call ends and "NO CARRIER" is reported.
    void remoteHangUp();

    Outcome nextOutcome = Outcome::Answered;
    int dialDelayMs = 0; // how long the far end takes to answer or refuse
    std::vector<Call> calls;
    std::vector<std::string> dialled; // every dial string received
    std::string tones;                // every DTMF tone sent
    int colp = 0;
    int clip = 0;
    int crc = 0;

private:
    Reply dial(const AtCommand& command);
    Reply answer(const AtCommand& command);
    Reply hangUp(const AtCommand& command);
    Reply tone(const AtCommand& command);
    Reply list(const AtCommand& command);
    int nextId() const;

    Firmware* m_firmware = nullptr;
};

} // namespace stick
