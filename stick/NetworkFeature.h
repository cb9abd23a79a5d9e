#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Firmware.h"

namespace stick {

// Registration (CS and PS, with the unsolicited +CREG/+CGREG forms),
// operator selection and a slow search, signal, bearer, the vendor mode and
// band command, and the SIM's service-provider files.
class NetworkFeature : public Feature {
public:
    struct Operator {
        std::string longName;
        std::string shortName;
        std::string numeric;
        int act; // best access technology (27.007 AcT)
        bool forbidden = false;
    };

    void install(Firmware& firmware) override;
    void factoryReset() override;

    // The network changes the registration (27.007 stat); reported to the
    // TE when registration reports are on.
    void setRegistration(int stat);
    // stat as the TE sees it: nothing while the SIM is not ready.
    int registration() const;
    bool registered() const { int s = registration(); return s == 1 || s == 5; }
    const Operator* current() const;

    std::vector<Operator> operators = {
        {"Alpha Mobil", "ALPHA", "26201", 7},
        {"Beta Funk Deutschland Netzbetrieb Mobil Sued (Bayern, Ost)", "BETA", "26202", 2},
        {"Gamma", "GAMMA", "26203", 0, true},
    };
    std::string home = "26201";
    std::string selected = "26201";
    int copsMode = 0;
    int copsFormat = 0;
    int stat = 1;
    int lac = 0x00C3;
    int cellId = 0x0010A13B;
    int cregMode = 0;
    int cgregMode = 0;
    bool attached = true;
    int rssi = 20;
    int rsrp = 50;
    int rscp = 40;
    std::string bearerText; // when set, answered by AT+SSND? instead of the AcT's name
    int band = 0;
    int sysselFirst = 0, sysselSecond = 0;
    int domain = 2;
    // EF-SPN: display condition 1, "Alpha" in the default alphabet, FF padding.
    std::string spn = "01416C706861FFFFFFFFFFFFFFFFFFFFFF";
    // EF-SPDI: one PLMN, 262 02.
    std::string spdi = "A305800362F220";
    // false: a modem that names no access technology in "+COPS" answers.
    bool listsAccessTechnology = true;
    int searchDelayMs = 3000;
    int selectDelayMs = 0;

private:
    Reply cops(const AtCommand& c);
    Reply reg(const AtCommand& c, bool ps);
    std::string regLine(bool ps, bool unsolicited) const;
    std::vector<std::string> regReports() const;
    std::string nameOf(const Operator& op) const;
    std::optional<std::string> simError() const;

    Firmware* m_fw = nullptr;
};

} // namespace stick
