#pragma once

#include <optional>
#include <string>

#include "Firmware.h"

namespace stick {

// The SIM card and the modem's locks: PIN and PUK with their attempt
// counters, the PIN lock, an optional network personalisation lock, the
// vendor counter queries and the SIM-lock retry setting.
class SimFeature : public Feature {
public:
    // Invalid: a card the modem reads but cannot use ("+CPIN: SIM invalid").
    enum class Card { Present, Absent, Failure, Invalid };

    void install(Firmware& firmware) override;

    // The CME text a command that needs the SIM gets now, or nothing when
    // the SIM is ready.
    std::optional<std::string> simError() const;
    bool ready() const { return !simError(); }
    // Power cycle: the SIM asks for its PIN again when the lock is on.
    void powerOn();

    Card card = Card::Present;
    std::string pin = "1234";
    std::string puk = "12345678";
    int pinAttempts = 3;
    int pukAttempts = 10;
    bool lockEnabled = false;

    // Network personalisation: after the PIN the modem asks for this key.
    bool netLock = false;
    std::string netKey = "1234567890123456";
    std::string netUnblockKey = "8765432187654321";
    int netAttempts = 3;
    int netUnblockAttempts = 10;

    int simLockRetry = 5; // AT+SLRETRY

    static constexpr int kPinAttempts = 3;
    static constexpr int kPukAttempts = 10;

private:
    enum class State { Ready, Pin, Puk, Blocked, NetPin, NetPuk };

    Reply cpin(const AtCommand& c);
    Reply clck(const AtCommand& c);
    Reply cpwd(const AtCommand& c);
    // A wrong PIN: one attempt less; the last one blocks to the PUK.
    Reply wrongPin();
    void unlocked();

    State m_state = State::Ready;
};

} // namespace stick
