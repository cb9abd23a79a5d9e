#pragma once

#include <QString>

#include <functional>

namespace platform {

// The platform layer's choice of device backend, from its own options on the
// command line, taken out before the system sees the arguments:
//   (none)              the real backends (udev, sysfs, udisks2, usb_modeswitch)
//   --simulated-stick   the embedded simulated stick
//   --port PATH         the real backends, with PATH published as the AT port
//   --stick-pin-lock    with --simulated-stick: its SIM asks for its PIN
class StickBackend {
public:
    struct Choice {
        bool simulated = false;
        bool simulatedPinLock = false;
        QString port;
        QString error; // a bad option; the application says so and ends
    };
    // Removes the options it knows from argv.
    static Choice takeOptions(int& argc, char** argv);

    // What the user must be told (permission on the port, the mode-switch
    // tool): a text for the interface, called on any thread.
    using Notice = std::function<void(const QString& key, const QString& detail)>;

    // After the application object exists, before the worker starts.
    static bool start(const Choice& choice, Notice notice);
    static void stop();
};

} // namespace platform
