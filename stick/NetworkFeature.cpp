/*
 * Answers the registration, operator, signal and mode commands out of one set of fields that plays
 * the network. Whether the modem counts as registered is worked out on demand: the SIM state can
 * hide the stored stat, and the operator lookup, the signal answers and the report lines all build
 * on that result. install() has to run first, because it keeps the firmware pointer used to look
 * up the SIM and to send unsolicited lines. Before that, no SIM error is seen and
 * setRegistration() just stores its value.
 */
#include "NetworkFeature.h"

#include <cstdio>
#include <cstdlib>

#include "SimFeature.h"
#include "SystemFeature.h"

namespace stick {

namespace {

// The mask keeps the result at four digits: 0x00C3 gives "00C3", and 0x100C3 would give the same.
std::string hex4(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
    return buf;
}
std::string hex8(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(v));
    return buf;
}

// The vendor mode command's valid pairs.
const int kModePairs[][2] = {{0, 0}, {2, 0}, {0, 1}, {1, 0}, {0, 2}, {3, 1}, {4, 1}, {5, 0}};

} // namespace

// Only the report modes and the name format go back to 0; the chosen operator, stat, the attach
// flag and the mode pair are kept.
void NetworkFeature::factoryReset()
{
    cregMode = 0;
    cgregMode = 0;
    copsFormat = 0;
}

// Empty means that the SIM stands in the way of nothing, which is also the answer when no SIM
// feature is installed.
std::optional<std::string> NetworkFeature::simError() const
{
    if (m_fw == nullptr)
        return std::nullopt;
    if (auto* sim = m_fw->find<SimFeature>())
        return sim->simError();
    return std::nullopt;
}

// stat itself is left alone, so a stored 5 reads as 0 while the PIN is missing and as 5 again once
// the SIM is ready.
int NetworkFeature::registration() const { return simError() ? 0 : stat; }

// Null when not registered or when selected matches no entry. The result points into operators, so
// it must not be held across a change to that vector.
const NetworkFeature::Operator* NetworkFeature::current() const
{
    if (!registered())
        return nullptr;
    for (const auto& op : operators) {
        if (op.numeric == selected)
            return &op;
    }
    return nullptr;
}

std::string NetworkFeature::nameOf(const Operator& op) const
{
    if (copsFormat == 1)
        return op.shortName;
    if (copsFormat == 2)
        return op.numeric;
    return op.longName;
}

// Builds the query answer and the unsolicited line alike; only the query form carries the mode. In
// mode 2 with the default fields a query gives +CREG: 2,1,"00C3","0010A13B",7 and the unsolicited
// form drops the leading "2,".
std::string NetworkFeature::regLine(bool ps, bool unsolicited) const
{
    int mode = ps ? cgregMode : cregMode;
    int s = ps && !attached ? 0 : registration();
    std::string line = ps ? "+CGREG: " : "+CREG: ";
    if (!unsolicited)
        line += std::to_string(mode) + ",";
    line += std::to_string(s);
    const Operator* op = current();
    // An operator can be present while s is 0, namely on the packet side when detached, so s is
    // tested as well to keep the cell data out of that line.
    if (mode == 2 && op != nullptr && (s == 1 || s == 5))
        line += ",\"" + hex4(lac) + "\",\"" + hex8(cellId) + "\"," + std::to_string(op->act);
    return line;
}

std::vector<std::string> NetworkFeature::regReports() const
{
    std::vector<std::string> lines;
    if (cregMode > 0)
        lines.push_back(regLine(false, true));
    if (cgregMode > 0)
        lines.push_back(regLine(true, true));
    return lines;
}

// stat is stored before the lines are built, since regLine() reads it. A report goes out even when
// the value is unchanged, and it says 0 while the SIM is not ready.
void NetworkFeature::setRegistration(int value)
{
    stat = value;
    if (m_fw == nullptr)
        return;
    for (const auto& line : regReports())
        m_fw->unsolicited(line);
}

void NetworkFeature::install(Firmware& fw)
{
    m_fw = &fw;
    fw.addCommand("+COPS", [this](const AtCommand& c) { return cops(c); });
    fw.addCommand("+CREG", [this](const AtCommand& c) { return reg(c, false); });
    fw.addCommand("+CGREG", [this](const AtCommand& c) { return reg(c, true); });
    fw.addCommand("+CGATT", [this](const AtCommand& c) {
        // The attach flag outlives a loss of network, so the answer also needs a registration; the
        // flag counts again once service returns.
        if (c.kind == AtCommand::Query)
            return Reply::ok({std::string("+CGATT: ") + (attached && registered() ? "1" : "0")});
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CGATT: (0,1)"});
        if (c.kind != AtCommand::Set || (c.args != "0" && c.args != "1"))
            return Reply::err();
        // Attaching needs a network, whereas detaching is accepted without one.
        if (c.args == "1" && !registered())
            return Reply::cme("no network service");
        attached = c.args == "1";
        Reply r = Reply::ok();
        // Built after the flag has changed, so that a detach reports "+CGREG: 0".
        if (cgregMode > 0)
            r.after.push_back(regLine(true, true));
        return r;
    });
    fw.addCommand("+CSQ", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CSQ: (0-31,99),(0-7,99)"});
        if (c.kind != AtCommand::Exec)
            return Reply::err();
        // 99 means not known or not detectable in 27.007; the second field, the bit error rate, is
        // fixed at that.
        return Reply::ok({"+CSQ: " + std::to_string(registered() ? rssi : 99) + ",99"});
    });
    fw.addCommand("+RSRP", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Exec)
            return Reply::err();
        const Operator* op = current();
        return Reply::ok({"+RSRP: " + std::to_string(op != nullptr && op->act == 7 ? rsrp : 99)});
    });
    fw.addCommand("+RSCP", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Exec)
            return Reply::err();
        const Operator* op = current();
        // AcT 2 and 4 to 6 are the UTRAN family; 3 is GSM with EDGE and 7 is LTE, so both answer
        // 99.
        bool utran = op != nullptr && (op->act == 2 || (op->act >= 4 && op->act <= 6));
        return Reply::ok({"+RSCP: " + std::to_string(utran ? rscp : 99)});
    });
    fw.addCommand("+SSND", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Query)
            return Reply::err();
        const Operator* op = current();
        if (op == nullptr)
            return Reply::ok({"+SSND: NO SERVICE"});
        if (!bearerText.empty())
            return Reply::ok({"+SSND: " + bearerText});
        static const char* const names[] = {"GSM", "GSM", "UMTS", "EDGE", "HSDPA", "HSUPA", "HSPA", "LTE"};
        // Keeps the index inside the eight names; an AcT outside 0 to 7 is shown as "GSM".
        int act = op->act >= 0 && op->act <= 7 ? op->act : 0;
        return Reply::ok({std::string("+SSND: ") + names[act]});
    });
    fw.addCommand("+SYSSEL", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query)
            return Reply::ok({"+SYSSEL: " + std::to_string(band) + "," + std::to_string(sysselFirst) + "," +
                              std::to_string(sysselSecond) + "," + std::to_string(domain)});
        if (c.kind != AtCommand::Set)
            return Reply::err();
        // Which fields are filled decides what is set: "3" sets the band, ",2,0" the mode pair and
        // ",,,1" the domain. Other shapes get a plain error.
        auto f = SplitArgs(c.args);
        int a = 0, b = 0;
        if (f.size() == 1 && ParseNumber(f[0], a)) {
            band = a;
            return Reply::ok();
        }
        if (f.size() == 3 && f[0].empty() && ParseNumber(f[1], a) && ParseNumber(f[2], b)) {
            // The two numbers are valid only as a pair: 3,1 is in the table, but 3,0 is refused
            // although both numbers occur there.
            for (const auto& pair : kModePairs) {
                if (pair[0] == a && pair[1] == b) {
                    sysselFirst = a;
                    sysselSecond = b;
                    return Reply::ok();
                }
            }
            return Reply::cme("incorrect parameters");
        }
        if (f.size() == 4 && f[0].empty() && f[1].empty() && f[2].empty() && ParseNumber(f[3], a) && a <= 3) {
            domain = a;
            return Reply::ok();
        }
        return Reply::err();
    });
    // The content is captured by reference, so a later change to spn or spdi shows in the next
    // answer. It must therefore be a string that lives as long as the command, and the tag a
    // literal.
    auto simFile = [this](const char* tag, const std::string& content) {
        return [this, tag, &content](const AtCommand& c) {
            if (c.kind != AtCommand::Exec)
                return Reply::err();
            if (auto error = simError())
                return Reply::cme(*error);
            return Reply::ok({std::string(tag) + content});
        };
    };
    fw.addCommand("+SPNM", simFile("+SPNM: ", spn));
    fw.addCommand("+SPDI", simFile("+SPDI: ", spdi));
}

Reply NetworkFeature::reg(const AtCommand& c, bool ps)
{
    int& mode = ps ? cgregMode : cregMode;
    if (c.kind == AtCommand::Query)
        return Reply::ok({regLine(ps, false)});
    if (c.kind == AtCommand::Test)
        return Reply::ok({std::string(ps ? "+CGREG" : "+CREG") + ": (0-2)"});
    // Exactly one character from 0 to 2 is accepted, so "02" and "1,0" are errors.
    if (c.kind != AtCommand::Set || c.args.size() != 1 || c.args[0] < '0' || c.args[0] > '2')
        return Reply::err();
    mode = c.args[0] - '0';
    return Reply::ok();
}

Reply NetworkFeature::cops(const AtCommand& c)
{
    if (c.kind == AtCommand::Query) {
        const Operator* op = current();
        // Without an operator the answer stops after the mode, as in "+COPS: 0".
        if (op == nullptr)
            return Reply::ok({"+COPS: " + std::to_string(copsMode)});
        return Reply::ok({"+COPS: " + std::to_string(copsMode) + "," + std::to_string(copsFormat) + ",\"" +
                          nameOf(*op) + "\"" + (listsAccessTechnology ? "," + std::to_string(op->act) : "")});
    }
    if (c.kind == AtCommand::Test) {
        if (auto error = simError())
            return Reply::cme(*error);
        std::string line = "+COPS: ";
        for (const auto& op : operators) {
            // The 27.007 states: 1 available, 2 current, 3 forbidden. Forbidden wins even if that
            // operator is the selected one.
            int s = op.forbidden ? 3 : (registered() && op.numeric == selected ? 2 : 1);
            line += "(" + std::to_string(s) + ",\"" + op.longName + "\",\"" + op.shortName + "\",\"" +
                    op.numeric + "\"" + (listsAccessTechnology ? "," + std::to_string(op.act) : "") + "),";
        }
        // Each operator already ends in a comma, so this one makes the empty field that separates
        // the list from the supported modes and formats.
        line += ",(0,1,2,3,4),(0,1,2)";
        Reply r = Reply::ok({line});
        r.delayMs = searchDelayMs;
        r.abortable = true;
        return r;
    }
    if (c.kind != AtCommand::Set)
        return Reply::err();
    auto f = SplitArgs(c.args);
    int mode = -1;
    if (!ParseNumber(f[0], mode) || mode > 4)
        return Reply::cme("incorrect parameters");
    // Held in a local until the command has succeeded, so that a refused command leaves the stored
    // format alone.
    int format = copsFormat;
    if (f.size() > 1 && !f[1].empty() && (!ParseNumber(f[1], format) || format > 2))
        return Reply::cme("incorrect parameters");

    // Mode 3 sets only the name format. It therefore works while a PIN is still required, and
    // fails just for an absent SIM or one that reports "SIM failure"; copsMode stays as it is.
    if (mode == 3) {
        if (m_fw != nullptr) {
            auto* sim = m_fw->find<SimFeature>();
            if (sim != nullptr && sim->card == SimFeature::Card::Absent)
                return Reply::cme("SIM not inserted");
            if (sim != nullptr && simError() && *simError() == "SIM failure")
                return Reply::cme("operation not allowed");
        }
        copsFormat = format;
        return Reply::ok();
    }
    if (auto error = simError())
        return Reply::cme(*error);

    Reply r = Reply::ok();
    r.delayMs = selectDelayMs;
    if (mode == 2) {
        copsMode = 2;
        stat = 0;
    } else if (mode == 0) {
        copsMode = 0;
        selected = home;
        stat = 1;
    } else {
        if (f.size() < 3 || f[2].empty())
            return Reply::cme("incorrect parameters");
        const Operator* found = nullptr;
        // The name is compared in the format given by this same command, so 1,2,"26202" finds the
        // second operator by its number. If two entries match, the later one is taken.
        for (const auto& op : operators) {
            const std::string& name = format == 1 ? op.shortName : (format == 2 ? op.numeric : op.longName);
            if (name == f[2])
                found = &op;
        }
        // -1 stands for no technology asked for, and passes the comparison below with any AcT from
        // 0 up. An operator whose best is 2 is usable for a request of 2 but not of 7.
        int act = -1;
        if (f.size() > 3 && !f[3].empty() && (!ParseNumber(f[3], act) || act > 7))
            return Reply::cme("incorrect parameters");
        bool usable = found != nullptr && !found->forbidden && act <= found->act;
        if (!usable) {
            // Mode 4 falls back to automatic selection of the home network, whatever made the
            // operator unusable, and then reads back as mode 0.
            if (mode == 4) {
                copsMode = 0;
                selected = home;
                stat = 1;
            } else if (found != nullptr && found->forbidden) {
                return Reply::cme("network not allowed - emergency calls only");
            } else {
                return Reply::cme("no network service");
            }
        } else {
            // A successful mode 4 is stored as manual too. The stat is 1 at home and 5, roaming,
            // elsewhere: with home "26201", choosing "26202" gives 5.
            copsMode = 1;
            selected = found->numeric;
            stat = selected == home ? 1 : 5;
        }
    }
    copsFormat = format;
    // Collected last, so that the reports carry the new operator and stat.
    r.after = regReports();
    return r;
}

} // namespace stick
