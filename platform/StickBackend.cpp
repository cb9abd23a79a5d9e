/*
 * Chooses between the embedded simulated stick and the udev backend from the command line, then
 * starts and stops the chosen one. takeOptions() parses and checks the options into a Choice
 * without starting anything, so the caller can look at its error before passing it to start().
 * start() records the choice in g_simulated, which stop() reads to end the same backend. For udev,
 * problems are turned into text keys for the notice.
 */
#include "StickBackend.h"

#include <QFileInfo>

#include <cstring>

#include "Bundle.h"
#include "EmbeddedStick.h"
#include "UdevUsb.h"

namespace platform {

namespace {
bool g_simulated = false;
}

StickBackend::Choice StickBackend::takeOptions(int& argc, char** argv)
{
    Choice choice;
    // Kept arguments move down in place, as out never passes i. With "app --port /dev/ttyUSB2 -x",
    // argc becomes 2 and argv holds app and -x.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--simulated-stick") == 0) {
            choice.simulated = true;
        } else if (std::strcmp(arg, "--stick-pin-lock") == 0) {
            choice.simulatedPinLock = true;
        } else if (std::strcmp(arg, "--port") == 0) {
            if (i + 1 >= argc) {
                choice.error = QStringLiteral("--port needs the path of the modem's AT port");
            } else {
                // The next argument is taken as the path whatever it looks like, and the loop
                // skips it; a later --port replaces an earlier one.
                choice.port = QString::fromLocal8Bit(argv[++i]);
            }
        } else if (std::strncmp(arg, "--port=", 7) == 0) {
            choice.port = QString::fromLocal8Bit(arg + 7);
            if (choice.port.isEmpty())
                choice.error = QStringLiteral("--port needs the path of the modem's AT port");
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    // These checks run after the loop, so the order of the options does not matter, and an error
    // found earlier is kept.
    if (choice.error.isEmpty() && choice.simulatedPinLock && !choice.simulated)
        choice.error = QStringLiteral("--stick-pin-lock is an option of the simulated stick (--simulated-stick)");
    if (choice.error.isEmpty() && choice.simulated && !choice.port.isEmpty())
        choice.error = QStringLiteral("--port and --simulated-stick cannot be used together");
    if (choice.error.isEmpty() && !choice.port.isEmpty()) {
        // Made absolute now, so a later change of the working directory cannot make it name
        // another file.
        choice.port = QFileInfo(choice.port).absoluteFilePath();
        if (!QFileInfo::exists(choice.port))
            choice.error = QStringLiteral("%1 does not exist").arg(choice.port);
    }
    return choice;
}

bool StickBackend::start(const Choice& choice, Notice notice)
{
    if (choice.simulated) {
        g_simulated = true;
        EmbeddedStick::start(choice.simulatedPinLock);
        return true;
    }
    UdevUsb& usb = UdevUsb::instance();
    // Set before start(), whose first scan can already report a port without permission.
    usb.setProblemHandler([notice](UdevUsb::Problem problem, const QString& detail) {
        if (!notice)
            return;
        switch (problem) {
        case UdevUsb::Problem::PortPermission:
            notice(QStringLiteral("IDS_PORT_PERMISSION_DENIED"), detail);
            break;
        case UdevUsb::Problem::ModeSwitchMissing:
            notice(QStringLiteral("IDS_MODESWITCH_MISSING"), detail);
            break;
        case UdevUsb::Problem::ModeSwitchFailed:
            notice(QStringLiteral("IDS_MODESWITCH_FAILED"), detail);
            break;
        case UdevUsb::Problem::ModeSwitchDenied: {
            // The rule to install, where the bundle keeps it.
            QString rule = Bundle::pathForResource(QStringLiteral("90-netdeck"), QStringLiteral("rules"));
            notice(QStringLiteral("IDS_MODESWITCH_DENIED"), rule.isEmpty() ? QStringLiteral("90-netdeck.rules") : rule);
            break;
        }
        case UdevUsb::Problem::ModeSwitchNoEffect:
            notice(QStringLiteral("IDS_MODESWITCH_NO_EFFECT"), detail);
            break;
        }
    });
    UdevUsb::Options options;
    options.port = choice.port;
    return usb.start(options);
}

void StickBackend::stop()
{
    if (g_simulated)
        EmbeddedStick::stop();
    else
        UdevUsb::instance().stop();
}

} // namespace platform
