#include "EmbeddedStick.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "SimulatedUsb.h"
#include "UsbStick.h"

namespace platform {

namespace {
std::unique_ptr<QTemporaryDir> g_folder;
std::unique_ptr<stick::UsbStick> g_stick;
} // namespace

void EmbeddedStick::start(bool pinLock)
{
    if (g_stick != nullptr)
        return;
    g_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/netdeck-devices-XXXXXX"));
    if (!g_folder->isValid()) {
        std::fprintf(stderr, "netdeck: cannot make the simulated stick's device folder\n");
        g_folder.reset();
        return;
    }
    stick::UsbStick::Config config;
    config.simPinLock = pinLock;
    g_stick = std::make_unique<stick::UsbStick>(g_folder->path().toStdString(), config);
    SimulatedUsb::instance().attach(g_stick.get(), g_folder->path());
    g_stick->plugIn(stick::UsbStick::Mode::Disk);
}

void EmbeddedStick::stop()
{
    if (g_stick == nullptr)
        return;
    SimulatedUsb::instance().detach();
    g_stick->unplug();
    g_stick.reset();
    g_folder.reset();
}

} // namespace platform
