#pragma once

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Registry.h"
#include "RegistryMirror.h"

namespace stick {
class UsbStick;
}

namespace platform {

// The simulated backend of the registry, the disks and the device folder:
// it shows a simulated stick as the platform would show the real one
// (USB device, mass-storage driver, CD-ROM and card media in disk mode;
// the port in the device folder in modem mode) and follows every change.
class SimulatedUsb {
public:
    static SimulatedUsb& instance();

    // Starts showing the stick (null: stop). The stick must outlive it, or be detached first.
    void attach(stick::UsbStick* stick, const QString& deviceFolder);
    void detach() { attach(nullptr, QString()); }

    // "/Volumes" in the volume URLs and eject paths.
    static QString volumesRoot() { return QStringLiteral("/Volumes"); }

private:
    SimulatedUsb() = default;
    void sync();
    class DiskBackend;

    std::recursive_mutex m_mutex;
    stick::UsbStick* m_stick = nullptr;
    uint64_t m_generation = 0;
    RegistryMirror m_mirror{QStringLiteral("Netdeck")};
};

} // namespace platform
