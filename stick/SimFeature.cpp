/*
 * Keeps the state of the SIM's locks and answers the PIN, lock and password commands from it.
 * simError() turns card and state into the one verdict that the network and phonebook features ask
 * for too. Entering codes moves the state on: a right PIN or PUK leads to the network lock or to
 * ready, too many wrong PINs lead to the PUK, and too many wrong PUKs block the SIM. Switching the
 * lock and changing the PIN share the PIN counter with PIN entry, so wrong tries add up across all
 * three commands.
 */
#include "SimFeature.h"

#include <cstdlib>

#include "SystemFeature.h"

namespace stick {

namespace {

// Both bounds are inclusive, and only the characters 0 to 9 count.
bool digits(const std::string& s, std::size_t min, std::size_t max)
{
    if (s.size() < min || s.size() > max)
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Applied to new PINs; one entered as proof is simply compared with the stored PIN.
bool validPin(const std::string& s) { return digits(s, 4, 8); }

} // namespace

// The card outranks the lock state, which may still say Ready while the card is absent. The texts
// matter beyond the answer: +COPS compares the result with "SIM failure".
std::optional<std::string> SimFeature::simError() const
{
    if (card == Card::Absent)
        return "SIM not inserted";
    if (card == Card::Failure || card == Card::Invalid)
        return "SIM failure";
    switch (m_state) {
    case State::Ready: return std::nullopt;
    case State::Pin: return "SIM PIN required";
    case State::Puk: return "SIM PUK required";
    case State::Blocked: return "SIM failure";
    case State::NetPin: return "network personalization PIN required";
    case State::NetPuk: return "network personalization PUK required";
    }
    return std::nullopt;
}

void SimFeature::powerOn()
{
    if (m_state == State::Blocked || m_state == State::Puk)
        return; // a blocked SIM stays blocked across power cycles
    if (lockEnabled)
        m_state = State::Pin;
    else
        unlocked();
}

// The network lock comes after the PIN or PUK, so a SIM with netLock set still needs its network
// key before it is ready.
void SimFeature::unlocked()
{
    m_state = netLock ? State::NetPin : State::Ready;
}

// Counts the failure first, so the try that uses up the last attempt already answers "SIM PUK
// required". From +CLCK or +CPWD this takes a ready SIM straight to the PUK state.
Reply SimFeature::wrongPin()
{
    if (--pinAttempts <= 0) {
        pinAttempts = 0;
        m_state = State::Puk;
        return Reply::cme("SIM PUK required");
    }
    return Reply::cme("incorrect password");
}

void SimFeature::install(Firmware& fw)
{
    fw.addCommand("+CPIN", [this](const AtCommand& c) { return cpin(c); });
    fw.addCommand("+CLCK", [this](const AtCommand& c) { return clck(c); });
    fw.addCommand("+CPWD", [this](const AtCommand& c) { return cpwd(c); });
    fw.addCommand("+PNNM", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Query)
            return Reply::err();
        // The counters stay readable while a PIN or PUK is awaited and even on a blocked SIM. The
        // dereference holds because simError() has a text for both of these cards.
        if (card == Card::Absent || card == Card::Failure)
            return Reply::cme(*simError());
        return Reply::ok({"+PNNM: " + std::to_string(pinAttempts) + "," + std::to_string(pukAttempts)});
    });
    fw.addCommand("+SMPN", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Query)
            return Reply::err();
        std::string pn = "PN(" + std::to_string(netAttempts) + "," + std::to_string(netUnblockAttempts) + ")";
        // Just the PN pair is live; the other locks are fixed text.
        return Reply::ok({"+SMPN: " + pn + ",PU(3,10),PP(3,10),PC(3,10),PF(3,10)"});
    });
    fw.addCommand("+SLRETRY", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query)
            return Reply::ok({"+SLRETRY: " + std::to_string(simLockRetry)});
        // At most two digits get through, so atoi() cannot overflow. "11" is refused by the range
        // check below, "abc" already here.
        if (c.kind != AtCommand::Set || !digits(c.args, 1, 2))
            return Reply::err();
        int n = std::atoi(c.args.c_str());
        if (n > 10)
            return Reply::cme("incorrect parameters");
        simLockRetry = n;
        return Reply::ok();
    });
}

Reply SimFeature::cpin(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok();
    // An invalid card has its own answer to the query; entering a code on it falls through to "SIM
    // failure" below.
    if (card == Card::Invalid && c.kind == AtCommand::Query)
        return Reply::ok({"+CPIN: SIM invalid"});
    // simError() has a text in each of these cases, so it can be dereferenced.
    if (card != Card::Present || m_state == State::Blocked)
        return Reply::cme(*simError());
    if (c.kind == AtCommand::Query) {
        switch (m_state) {
        case State::Ready: return Reply::ok({"+CPIN: READY"});
        case State::Pin: return Reply::ok({"+CPIN: SIM PIN"});
        case State::Puk: return Reply::ok({"+CPIN: SIM PUK"});
        case State::NetPin: return Reply::ok({"+CPIN: PH-NET PIN"});
        case State::NetPuk: return Reply::ok({"+CPIN: PH-NET PUK"});
        case State::Blocked: break;
        }
        return Reply::cme("SIM failure");
    }
    if (c.kind != AtCommand::Set)
        return Reply::err();
    auto f = SplitArgs(c.args);
    if (f.size() > 2 || f[0].empty())
        return Reply::cme("incorrect parameters");
    switch (m_state) {
    case State::Ready:
        return Reply::cme("operation not allowed");
    case State::Pin:
        // A second field belongs to the PUK form and is refused here without costing an attempt.
        if (f.size() != 1)
            return Reply::cme("operation not allowed");
        if (f[0] != pin)
            return wrongPin();
        // A right PIN refills the counter, so only wrong tries in a row add up.
        pinAttempts = kPinAttempts;
        unlocked();
        return Reply::ok();
    case State::Puk:
        if (f.size() != 2)
            return Reply::cme("SIM PUK required");
        // The new PIN is checked before the PUK, so a badly formed one costs no PUK attempt.
        if (!validPin(f[1]))
            return Reply::cme("incorrect parameters");
        if (f[0] != puk) {
            if (--pukAttempts <= 0) {
                pukAttempts = 0;
                // Final: powerOn() keeps this state, and cpin() refuses codes in it.
                m_state = State::Blocked;
                return Reply::cme("SIM failure");
            }
            return Reply::cme("incorrect password");
        }
        pin = f[1];
        pinAttempts = kPinAttempts;
        pukAttempts = kPukAttempts;
        // The PUK state can be reached with the lock off, through a wrong PIN in +CLCK; a right
        // PUK switches the lock on in any case.
        lockEnabled = true;
        unlocked();
        return Reply::ok();
    case State::NetPin:
        if (f[0] != netKey) {
            // With 3 attempts the third wrong key in a row ends here, and the unblock key is
            // needed from then on.
            if (--netAttempts <= 0) {
                netAttempts = 0;
                m_state = State::NetPuk;
                return Reply::cme("network personalization PUK required");
            }
            return Reply::cme("incorrect password");
        }
        netAttempts = 3;
        // The PIN step is already done, so this goes straight to Ready. netLock stays set, and the
        // key is asked for again after the next power-on.
        m_state = State::Ready;
        return Reply::ok();
    case State::NetPuk:
        if (f[0] != netUnblockKey) {
            // A wrong key lowers the counter down to 0 at the least and leaves the state as it is.
            if (netUnblockAttempts > 0)
                --netUnblockAttempts;
            return Reply::cme("incorrect password");
        }
        netAttempts = 3;
        netUnblockAttempts = 10;
        m_state = State::Ready;
        return Reply::ok();
    case State::Blocked:
        break;
    }
    return Reply::cme("SIM failure");
}

Reply SimFeature::clck(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok({"+CLCK: (\"SC\",\"PN\")"});
    if (c.kind != AtCommand::Set)
        return Reply::err();
    auto f = SplitArgs(c.args);
    if (f.size() < 2)
        return Reply::cme("incorrect parameters");
    if (f[0] != "SC")
        return Reply::cme("operation not supported");
    // From here on the SIM is ready, so even asking for the lock state needs an unlocked SIM.
    if (auto error = simError())
        return Reply::cme(*error);
    // Reading the lock takes no PIN; the third field is required only for switching.
    if (f[1] == "2")
        return Reply::ok({std::string("+CLCK: ") + (lockEnabled ? "1" : "0")});
    if ((f[1] != "0" && f[1] != "1") || f.size() < 3)
        return Reply::cme("incorrect parameters");
    // The PIN is compared even if the lock already has the wanted setting, and a wrong one counts.
    if (f[2] != pin)
        return wrongPin();
    pinAttempts = kPinAttempts;
    lockEnabled = f[1] == "1";
    return Reply::ok();
}

Reply SimFeature::cpwd(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok({"+CPWD: (\"SC\",8)"});
    if (c.kind != AtCommand::Set)
        return Reply::err();
    auto f = SplitArgs(c.args);
    if (f.size() != 3)
        return Reply::cme("incorrect parameters");
    if (f[0] != "SC")
        return Reply::cme("operation not supported");
    if (auto error = simError())
        return Reply::cme(*error);
    // The PIN can be changed only while the lock is on.
    if (!lockEnabled)
        return Reply::cme("operation not allowed");
    // Checked before the old PIN, so a new one that is too short or not numeric costs no attempt.
    if (!validPin(f[2]))
        return Reply::cme("incorrect parameters");
    if (f[1] != pin)
        return wrongPin();
    pin = f[2];
    pinAttempts = kPinAttempts;
    return Reply::ok();
}

} // namespace stick
