#pragma once

namespace platform {

// The stick the application runs on: this platform layer has no USB backend
// of its own, so the application gets the simulated stick, plugged in disk
// mode as a real stick shows itself, with its port in a device folder of its
// own. Main thread.
class EmbeddedStick {
public:
    // Once, before the worker starts. pinLock: a SIM that asks for its PIN
    // (for trying the PIN sheets by hand).
    static void start(bool pinLock = false);
    // Pulls the stick out and stops showing it.
    static void stop();
};

} // namespace platform
