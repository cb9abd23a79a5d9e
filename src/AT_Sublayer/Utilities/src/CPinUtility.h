#pragma once

#include "AtCommon.h"

// SIM state codes (result of PINCheckState).
enum TSimState : int {
    SIM_STATE_NO_SIM = 0,
    SIM_STATE_READY = 1,
    SIM_STATE_SIM_PIN = 2,
    SIM_STATE_SIM_PUK = 3,
    SIM_STATE_PH_SIM_PIN = 4,
    SIM_STATE_PH_FSIM_PIN = 5,
    SIM_STATE_PH_FSIM_PUK = 6,
    SIM_STATE_SIM_PIN2 = 7,
    SIM_STATE_SIM_PUK2 = 8,
    SIM_STATE_PH_NET_PIN = 9,
    SIM_STATE_PH_NET_PUK = 10,
    SIM_STATE_PH_NETSUB_PIN = 11,
    SIM_STATE_PH_NETSUB_PUK = 12,
    SIM_STATE_PH_SP_PIN = 13,
    SIM_STATE_PH_SP_PUK = 14,
    SIM_STATE_PH_CORP_PIN = 15,
    SIM_STATE_PH_CORP_PUK = 16,
    SIM_STATE_RCK_FORBIDDEN = 17,
    SIM_STATE_SIM_INVALID = 19,
};

struct TPinStateMapItem {
    const char* text;
    int state;
};

// The state texts of "+CPIN:"; the answer's whole token must equal one, so
// "PH-SIM PIN" reads as 4, not as the "SIM PIN" it contains.
extern const TPinStateMapItem v_tPinStateMapTable[18];

// Remaining attempts of a code and of its unblocking code.
struct TPinInfo {
    int pinCount;
    int pukCount;
};

// The PIN family: SIM state, PIN and PUK entry, PIN change, the PIN lock,
// the attempt counters and the vendor SIM-lock retry setting.
class CPinUtility : public CAtUtilityBase {
public:
    ~CPinUtility() override = default;

    int PINCheckState(int& state);
    int PINEnable(int enable, const char* pin);
    int PINGetInfo(int state, TPinInfo& info);
    int PINChange(const char* oldPin, const char* newPin);
    int PINVerify(const char* pin);
    int PINVerifyPuk(const char* puk, const char* newPin);
    int PINGetState(int& enabled);
    int PINGetSLRetry(int& count);
    int PINSetSLRetry(int count);

private:
    // Sends a command that carries codes: the exchange's non-zero result
    // passes up; a completed exchange without "OK" gives GetErrorCode.
    int ExecMapped(const std::string& command, int timeoutMs);
};
