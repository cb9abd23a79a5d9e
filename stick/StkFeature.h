#pragma once

#include <map>
#include <string>
#include <vector>

#include "Firmware.h"

namespace stick {

// The SIM's toolkit application behind the vendor commands "AT+STIN?" (the
// pending proactive command), "AT+STGI=<n>" (its data) and "AT+STGR=..."
// (the terminal's response or an envelope). A proactive command is announced
// by "+STIN: <n>"; after the terminal's response the session ends with
// "+STIN: 20". The set-up menu (17) can be read at any time.
class StkFeature : public Feature {
public:
    StkFeature();
    void install(Firmware& firmware) override;
    void factoryReset() override {}

    // The SIM sends proactive command n now: "+STIN: n".
    void proactive(int n);

    // Text of a GSM default-alphabet alpha field for plain letters, digits,
    // blanks and ".,:-?!" (whose codes equal their ASCII codes), as hex digits.
    static std::string hexText(const std::string& text);

    bool present = true; // the SIM has a toolkit application
    int pending = 0;     // the proactive command waiting for its response; 0 none
    // The "+STGI:" answer lines of each command number.
    std::map<int, std::vector<std::string>> data;
    // The proactive command the SIM sends when a menu item is chosen.
    std::map<int, int> itemCommand;
    // Every "AT+STGR=" argument text received, in order.
    std::vector<std::string> responses;

private:
    Firmware* m_firmware = nullptr;
};

} // namespace stick
