/*
 * Builds the simulated stick and registers it with the USB, ECM and byte-counter layers, so the
 * rest of the application finds it where it looks for a device. start creates the device folder,
 * then the stick, then the ECM driver and counters; stop withdraws them before destroying the
 * stick. The driver's link state and the counters both come from the stick's firmware through
 * withLink, which does nothing when there is no stick or modem.
 */
#include "EmbeddedStick.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "EcmClient.h"
#include "EcmDriver.h"
#include "InterfaceCounters.h"
#include "SimulatedUsb.h"
#include "SystemFeature.h"
#include "UsbStick.h"

namespace platform {

namespace {
std::unique_ptr<QTemporaryDir> g_folder;
std::unique_ptr<stick::UsbStick> g_stick;
std::shared_ptr<stick::EcmDriver> g_ecm;

// Runs fn on the stick's data-link model while the stick is in modem mode.
template <class Fn> void withLink(Fn&& fn)
{
    stick::SimulatedStick* modem = g_stick != nullptr ? g_stick->modem() : nullptr;
    if (modem == nullptr)
        return;
    modem->withFirmware([&](stick::Firmware& firmware) {
        if (auto* system = firmware.find<stick::SystemFeature>())
            fn(*system);
        // The result carries nothing; what fn learns leaves through its captured variables.
        return 0;
    });
}

// The computer's interfaces as they look with the stick as its only network:
// the loopback, and the stick's ECM interface, whose counters grow while its
// link is up.
class EmbeddedStickCounters : public InterfaceCounters {
public:
    bool read(std::vector<InterfaceBytes>& interfaces, int& /*error*/) override
    {
        // The zeros stand whenever withLink finds no data link, so ecm0 is listed even then.
        InterfaceBytes ecm{"ecm0", 0, 0};
        withLink([&](stick::SystemFeature& link) { link.linkTraffic(ecm.inBytes, ecm.outBytes); });
        interfaces = {InterfaceBytes{"lo", 4096, 4096}, ecm};
        return true;
    }
};
} // namespace

void EmbeddedStick::start(bool pinLock)
{
    if (g_stick != nullptr)
        return;
    g_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/netdeck-devices-XXXXXX"));
    if (!g_folder->isValid()) {
        std::fprintf(stderr, "netdeck: cannot make the simulated stick's device folder\n");
        // Dropping the folder and leaving g_stick null makes stop a no-op and lets a later start
        // try again.
        g_folder.reset();
        return;
    }
    stick::UsbStick::Config config;
    config.simPinLock = pinLock;
    g_stick = std::make_unique<stick::UsbStick>(g_folder->path().toStdString(), config);
    // The USB layer gets a raw pointer while g_stick keeps ownership, so stop must detach it
    // before resetting g_stick.
    SimulatedUsb::instance().attach(g_stick.get(), g_folder->path());
    g_stick->plugIn(stick::UsbStick::Mode::Disk);

    g_ecm = std::make_shared<stick::EcmDriver>([] {
        // Stays false when withLink skips the call, so a missing modem reads as link down.
        bool up = false;
        withLink([&](stick::SystemFeature& link) { up = link.linkUp(); });
        return up;
    });
    SimulatedEcm::attach(g_ecm);
    InterfaceCounters::install(std::make_shared<EmbeddedStickCounters>());
}

void EmbeddedStick::stop()
{
    if (g_stick == nullptr)
        return;
    // Null brings the host's own counters back.
    InterfaceCounters::install(nullptr);
    SimulatedEcm::detach(g_ecm);
    // A service held elsewhere can keep the driver alive; once g_stick is null, its callback
    // reports link down.
    g_ecm.reset();
    SimulatedUsb::instance().detach();
    g_stick->unplug();
    g_stick.reset();
    // QTemporaryDir deletes its directory when destroyed, so it goes after the stick that was
    // given its path.
    g_folder.reset();
}

} // namespace platform
