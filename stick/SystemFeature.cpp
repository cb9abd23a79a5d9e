/*
 * Registers the AT commands for identity, PDP contexts, phone functionality and data links, and
 * simulates the links by comparing clock times, with no thread or timer. install() binds handlers
 * to this object, so it has to outlive their use by the Firmware. ecm() stores the moment its link
 * comes up in m_linkUpAt, and linkUp(), linkTraffic() and linkDown() measure the session from
 * there. linkDown() adds an ended session to the carried totals, so a live link has to end through
 * it or its bytes are lost. conn() keeps a moment of its own and carries no traffic count.
 */
#include "SystemFeature.h"

#include <cstdlib>

#include "SimFeature.h"

namespace stick {

// The last field is pushed without a comma after it, so the result has at least one field and
// callers may read f[0] even for empty arguments. A comma inside quotes belongs to its field:
// 1,"a,b", gives 1, then a,b, then an empty field.
std::vector<std::string> SplitArgs(const std::string& args)
{
    std::vector<std::string> out;
    std::string field;
    bool quoted = false;
    for (char c : args) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    out.push_back(field);
    return out;
}

// The limit of six digits keeps the result at 999999 or less, so the int cannot overflow. On
// failure value is left untouched. Signs and blanks are refused, leading zeros are accepted.
bool ParseNumber(const std::string& s, int& value)
{
    if (s.empty() || s.size() > 6)
        return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// Nothing is reset here: the settings, contexts and byte totals of this feature keep their values.
void SystemFeature::factoryReset() {}

namespace {

using Clock = std::chrono::steady_clock;

// Received bytes in second s of a session: a trickle, a page every seventh
// second and some jitter; a tenth of it goes out.
uint64_t receivedInSecond(uint64_t s)
{
    // Depends on s alone, so asking again about the same session gives the same sum. Second 0
    // gives 12000 + 450000 + 0 = 462000, second 1 gives 12000 + 7919 = 19919.
    return 12000 + (s % 7 == 0 ? 450000 : 0) + (s * 7919) % 40000;
}

// Bytes received in the first ms milliseconds of a session.
uint64_t sessionReceived(int64_t ms)
{
    if (ms <= 0)
        return 0;
    const uint64_t whole = static_cast<uint64_t>(ms) / 1000;
    uint64_t sum = 0;
    for (uint64_t s = 0; s < whole; ++s)
        sum += receivedInSecond(s);
    // The running second counts in proportion, which lets the total grow smoothly between polls.
    // For 1500 ms this is 462000 + 19919 * 500 / 1000 = 471959.
    return sum + receivedInSecond(whole) * (static_cast<uint64_t>(ms) % 1000) / 1000;
}

} // namespace

bool SystemFeature::linkUp()
{
    // With auto-connect on the modem dials by itself whenever the link is down.
    if (autoConnect == 1 && cfun == 1 && !m_linkUpAt && linkUpDelayMs >= 0)
        m_linkUpAt = Clock::now() + std::chrono::milliseconds(linkUpDelayMs);
    return m_linkUpAt && Clock::now() >= *m_linkUpAt;
}

void SystemFeature::linkTraffic(uint64_t& received, uint64_t& sent)
{
    // Stays 0 while the link is down or still coming up, so the caller then gets just the carried
    // totals.
    uint64_t session = 0;
    if (linkUp())
        session = sessionReceived(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *m_linkUpAt).count());
    received = m_carriedReceived + session;
    sent = m_carriedSent + session / 10;
}

void SystemFeature::linkDown()
{
    // A link that is still waiting to come up has carried nothing and is simply cancelled below.
    if (m_linkUpAt && Clock::now() >= *m_linkUpAt) {
        const uint64_t session =
            sessionReceived(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *m_linkUpAt).count());
        m_carriedReceived += session;
        m_carriedSent += session / 10;
    }
    m_linkUpAt.reset();
}

// Uses the same path as a disconnect by command, so the session's bytes are kept. With
// auto-connect on and cfun at 1, the next linkUp() call dials again.
void SystemFeature::dropLink()
{
    linkDown();
}

void SystemFeature::install(Firmware& fw)
{
    // Builds a handler that answers with one identity field. It holds a reference to the field,
    // not a copy, so a change to identity after install() shows in the next answer.
    auto text = [](const std::string& value) {
        return [&value](const AtCommand& c) {
            if (c.kind == AtCommand::Test)
                return Reply::ok();
            if (c.kind != AtCommand::Exec)
                return Reply::err();
            return Reply::ok({value});
        };
    };
    fw.addCommand("+CGMI", text(identity.manufacturer));
    fw.addCommand("+CGMM", text(identity.model));
    fw.addCommand("+CGSN", text(identity.serialNumber));
    fw.addCommand("+HWV", text(identity.hardwareVersion));
    fw.addCommand("+CIMI", [this, &fw](const AtCommand& c) {
        if (c.kind != AtCommand::Exec)
            return Reply::err();
        // The SIM's own error, such as a missing PIN, comes before the check for an empty IMSI.
        if (auto* sim = fw.find<SimFeature>(); sim != nullptr && sim->simError())
            return Reply::cme(*sim->simError());
        if (identity.imsi.empty())
            return Reply::cme("SIM not inserted");
        return Reply::ok({identity.imsi});
    });
    fw.addCommand("+CGMR", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Test)
            return Reply::ok({"QCN Version: " + identity.qcnVersion});
        if (c.kind != AtCommand::Exec)
            return Reply::err();
        return Reply::ok({identity.revision});
    });
    fw.addCommand("+CNUM", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Exec)
            return Reply::err();
        if (identity.msisdn.empty())
            return Reply::ok();
        // The type of address follows the number's form: 145 with a leading plus for international
        // numbers, 129 otherwise.
        int type = identity.msisdn[0] == '+' ? 145 : 129;
        return Reply::ok({"+CNUM: \"\",\"" + identity.msisdn + "\"," + std::to_string(type)});
    });
    fw.addCommand("+CUREF", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Query)
            return Reply::err();
        return Reply::ok({"+CUREF: " + identity.curef});
    });
    fw.addCommand("+CGDCONT", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query) {
            std::vector<std::string> lines;
            for (const auto& ctx : contexts) {
                lines.push_back("+CGDCONT: " + std::to_string(ctx.cid) + ",\"" + ctx.type + "\",\"" +
                                ctx.apn + "\",\"" + (ctx.address.empty() ? "0.0.0.0" : ctx.address) +
                                "\",0,0");
            }
            return Reply::ok(lines);
        }
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CGDCONT: (1-16),\"IP\",,,(0-2),(0-4)"});
        if (c.kind != AtCommand::Set)
            return Reply::err();
        auto f = SplitArgs(c.args);
        // atoi gives 0 for text that is not a number, which the range check below then refuses.
        int cid = std::atoi(f[0].c_str());
        if (cid < 1 || cid > 16)
            return Reply::err();
        // Fields left out get defaults: 3,"IP","web" becomes context 3 with an empty address,
        // which the query shows as 0.0.0.0.
        PdpContext ctx{cid, f.size() > 1 ? f[1] : "IP", f.size() > 2 ? f[2] : "",
                       f.size() > 3 ? f[3] : ""};
        // A context with the same cid is replaced in place, so each cid set here stays unique and
        // the query order does not change.
        for (auto& existing : contexts) {
            if (existing.cid == cid) {
                existing = ctx;
                return Reply::ok();
            }
        }
        contexts.push_back(ctx);
        return Reply::ok();
    });
    fw.addCommand("+CFUN", [this, &fw](const AtCommand& c) {
        if (c.kind == AtCommand::Query)
            return Reply::ok({"+CFUN: " + std::to_string(cfun)});
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CFUN: (0,1,4),(0-1)"});
        if (c.kind != AtCommand::Set)
            return Reply::err();
        auto f = SplitArgs(c.args);
        int value = std::atoi(f[0].c_str());
        if (value != 0 && value != 1 && value != 4)
            return Reply::err();
        // Stored before the reset below. Any value but 1 keeps auto-connect from dialling and
        // makes ecm() refuse new connects.
        cfun = value;
        if (f.size() > 1 && f[1] == "1") {
            // A reset: the modem comes back with its power-on settings, and
            // a locked SIM asks for its PIN again.
            ++restarts;
            // Ends the session first, so that its traffic is in the carried totals before the rest
            // of the modem is reset.
            dropLink();
            fw.factoryReset();
            if (auto* sim = fw.find<SimFeature>())
                sim->powerOn();
        }
        return Reply::ok();
    });
    fw.addCommand("+FUNC", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Set)
            return Reply::err();
        auto f = SplitArgs(c.args);
        if (f.size() != 2 || f[0] != "5")
            return Reply::err();
        // The question mark has to be caught before atoi, which would turn it into 0 and overwrite
        // startState.
        if (f[1] == "?")
            return Reply::ok({"+FUNC: " + std::to_string(startState)});
        startState = std::atoi(f[1].c_str());
        return Reply::ok();
    });
    fw.addCommand("+RMNET", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Set)
            return Reply::err();
        auto f = SplitArgs(c.args);
        if (f.size() != 2 || f[0] != "0")
            return Reply::err();
        // Here 2 asks for the setting and 0 or 1 changes it. A new value has no effect on the link
        // until linkUp() is next called.
        if (f[1] == "2")
            return Reply::ok({"+RMNET: 0," + std::to_string(autoConnect)});
        if (f[1] != "0" && f[1] != "1")
            return Reply::err();
        autoConnect = f[1][0] - '0';
        return Reply::ok();
    });
    fw.addCommand("$QCPDPP", [](const AtCommand& c) {
        if (c.kind != AtCommand::Set)
            return Reply::err();
        // Only the number of fields is checked; the values are not stored.
        return SplitArgs(c.args).size() >= 2 ? Reply::ok() : Reply::err();
    });
    fw.addCommand("+ECM", [this](const AtCommand& c) { return ecm(c); });
    fw.addCommand("+CONN", [this](const AtCommand& c) { return conn(c); });
}

Reply SystemFeature::ecm(const AtCommand& c)
{
    if (c.kind != AtCommand::Set)
        return Reply::err();
    auto f = SplitArgs(c.args);
    // Has to come before the disconnect below, which accepts any second field after instance 0.
    if (f.size() == 2 && f[0] == "0" && f[1] == "?")
        return Reply::ok({std::string("+ECM: ") + (linkUp() ? "1" : "0")});
    if (f.size() == 2 && f[0] == "0") {
        // Without a link or a pending one the answer is a bare OK. A link still coming up is
        // cancelled and reported like one that was up.
        if (!m_linkUpAt)
            return Reply::ok();
        linkDown();
        return Reply::ok({"+ECM: instance0 : rm start link down"});
    }
    // AT+ECM=<instance>,1,"<apn>",<ip type>,<auth>,"<user>","<password>":
    // the second field is the operation, as in the "0,0" disconnect and the
    // "0,?" query of instance 0.
    if (f.size() != 7 || f[1] != "1")
        return Reply::err();
    if (refuseConnect || cfun != 1)
        return Reply::err();
    // Recorded only after the refusal checks, but also when the link will never come up, so
    // connects lists the accepted requests of both ecm() and conn().
    connects.push_back({f[2], f[5], f[6], std::atoi(f[4].c_str())});
    if (linkUpDelayMs < 0) {
        // Accepted, but the network never brings the link up.
        linkDown();
        return Reply::ok();
    }
    // A repeated connect leaves a running session and its start time alone. If the link is still
    // coming up, the delay starts anew.
    if (!linkUp())
        m_linkUpAt = Clock::now() + std::chrono::milliseconds(linkUpDelayMs);
    return Reply::ok();
}

// Works like ecm() with its own m_connUpAt, but the first field is the operation here: 0 asks or
// disconnects, 1 connects.
Reply SystemFeature::conn(const AtCommand& c)
{
    if (c.kind != AtCommand::Set)
        return Reply::err();
    auto f = SplitArgs(c.args);
    bool up = m_connUpAt && std::chrono::steady_clock::now() >= *m_connUpAt;
    // Three states are told apart: 0 for no connection, 1 while the delay runs and 2 once it has
    // passed.
    if (f.size() == 2 && f[0] == "0" && f[1] == "?")
        return Reply::ok({std::string("+CONN: ") + (up ? "2" : (m_connUpAt ? "1" : "0"))});
    if (f.size() == 2 && f[0] == "0") {
        if (!m_connUpAt)
            return Reply::ok();
        m_connUpAt.reset();
        return Reply::ok({"+CONN: instance0 : rm start link down"});
    }
    if (f.size() != 7 || f[0] != "1" || refuseConnect)
        return Reply::err();
    connects.push_back({f[2], f[5], f[6], std::atoi(f[4].c_str())});
    // Each accepted connect restarts the delay, even when the connection is already up.
    m_connUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(linkUpDelayMs);
    return Reply::ok();
}

} // namespace stick
