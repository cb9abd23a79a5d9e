#pragma once

// The simulated stick as a USB device: it first shows itself as a disk
// (a CD-ROM volume, a memory-card volume when a card is inserted, and a
// mass-storage driver), switches to modem mode when its driver is told to,
// and can be pulled out at any moment. In modem mode it carries a
// SimulatedStick, whose port appears in the device folder.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimulatedStick.h"

namespace stick {

class UsbStick {
public:
    enum class Mode { Unplugged, Disk, Modem };

    struct Config {
        uint16_t vendorId = 0x3a8c;
        uint16_t productId = 0x0201;
        std::string productName = "ND-3G200";
        // One of "ZKWMassStorageDriverType05", "ZKWMassStorageDriver64", "ZKWMassStorageDriver32".
        std::string driverClass = "ZKWMassStorageDriver64";
        std::string cdromVolume = "Netdeck Modem";
        std::optional<std::string> cardVolume; // a card is inserted
        // Media names under which the volumes show in the registry.
        std::string cdromMediaName = "VORANEX Mass Storage Media";
        std::string cardMediaName = "USBModem MMC Storage Media";
        std::string portSuffix = "Modem";
        // The port appears this long after the switch.
        int switchDelayMs = 300;
        // false: the driver refuses the mode switch.
        bool acceptSwitch = true;
        // The SIM's PIN lock is on: the modem asks for the PIN when it starts.
        bool simPinLock = false;
    };

    // A volume the stick shows in disk mode.
    struct Volume {
        std::string name;      // as mounted, e.g. "Netdeck Modem"
        std::string mediaName; // registry name of its whole-disk media node
        std::string bsdName;   // leaf partition, e.g. "disk4s1"
        std::string wholeBsd;  // whole disk, e.g. "disk4"
        bool cdrom = false;
    };

    UsbStick(std::string deviceFolder, Config config);
    explicit UsbStick(std::string deviceFolder) : UsbStick(std::move(deviceFolder), Config()) {}
    ~UsbStick();
    UsbStick(const UsbStick&) = delete;
    UsbStick& operator=(const UsbStick&) = delete;

    // Plugs the stick in, in disk mode or (a stick switched earlier) in modem mode.
    bool plugIn(Mode mode = Mode::Disk);
    // Pulls the stick out, whatever it is doing.
    void unplug();

    Mode mode() const;
    const Config& config() const { return m_config; }
    // Volumes still shown (disk mode only; an ejected volume is gone).
    std::vector<Volume> volumes() const;

    // The driver's "USBModemMode" property. Returns false when refused.
    bool setModemMode(int value);
    // Ejects the volume with that mount name; false when there is none.
    bool eject(const std::string& volumeName);
    int switchRequests() const;

    // The modem side (modem mode only; null otherwise).
    SimulatedStick* modem() { return m_modem.get(); }

    // Called after every change of mode or volumes, on the thread that made it.
    void setListener(std::function<void()> listener);

private:
    void notify();
    void switchLater(uint64_t generation);
    // The modem's SIM as the configuration asks (called with the modem made).
    void applySimConfig();

    std::string m_folder;
    Config m_config;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    Mode m_mode = Mode::Unplugged;
    std::vector<Volume> m_volumes;
    std::unique_ptr<SimulatedStick> m_modem;
    uint64_t m_generation = 0; // bumped by every plug and unplug
    bool m_switching = false;
    int m_switchRequests = 0;
    std::thread m_switcher;
    std::mutex m_listenerMutex;
    std::function<void()> m_listener;
};

} // namespace stick
