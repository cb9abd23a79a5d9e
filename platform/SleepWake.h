#pragma once

#include <QString>

namespace platform {

// The computer's sleep and wake, posted on the workspace centre as
// "NSWorkspaceWillSleepNotification" and "NSWorkspaceDidWakeNotification"
// on the main thread. The will-sleep observers run before the computer
// sleeps: the real backend holds a delay inhibitor until they return.
class SleepWake {
public:
    enum class Backend {
        Logind, // PrepareForSleep of logind on the system bus
        Test,   // events only when raised below
    };
    static constexpr const char* kWillSleep = "NSWorkspaceWillSleepNotification";
    static constexpr const char* kDidWake = "NSWorkspaceDidWakeNotification";

    // Starts the backend once, on the main thread. Without a logind on the
    // system bus the application runs without sleep events (logged once).
    static void start(Backend backend = Backend::Logind);
    static Backend backend();
    // True when sleep events can come (logind answered, or the test backend).
    static bool active();

    // Test backend: raise the event now, on the calling thread.
    static void raiseWillSleep();
    static void raiseDidWake();
};

} // namespace platform
