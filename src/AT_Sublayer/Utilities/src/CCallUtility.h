#pragma once

#include <list>
#include <string>

#include "AtCommon.h"

// One line of the call list ("+CLCC: id,dir,stat,mode,mpty[,number,type]").
struct TCallItemState {
    int id = 0;
    int dir = 0;   // 0 mobile originated, 1 mobile terminated
    int stat = 0;  // 0 active, 1 held, 2 dialing, 3 alerting, 4 incoming, 5 waiting
    int mode = 0;  // 0 voice
    int mpty = 0;  // 1 part of a conference
    std::string number;
};

// Voice calls: set-up, dialling, answering, hanging up, DTMF and the call list.
class CCallUtility : public CAtUtilityBase {
public:
    int CallInit();
    int CallDial(const char* number);
    int CallAnswer();
    int CallHangUp();
    int CallSendDTMF(char tone);
    int CallHandleCallEnd(bool& ended);
    int CallHandleRing(std::string& number);
    int CallCheckState(std::list<TCallItemState>& calls);

    // The dial command is built in 100 bytes: "ATD", the number, ";\r" and the end.
    static constexpr std::size_t kMaxDialNumberLength = 94;
};
