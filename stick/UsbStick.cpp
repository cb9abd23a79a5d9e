/*
 * Moves the simulated USB device between unplugged, disk and modem mode, where the change from
 * disk to modem happens later on a thread of its own. m_mutex guards mode, volumes, modem and
 * generation, and each plug or unplug raises the generation so that a waiting switch can tell it
 * is outdated. Changes are made under m_mutex and announced by notify() after it is released, so
 * the listener can call mode() or volumes().
 */
#include "UsbStick.h"

#include <chrono>

#include "SimFeature.h"

namespace stick {

namespace {
int g_diskNumber = 4; // BSD numbering of the simulated disks, unique per plug
std::mutex g_diskMutex;

// The counter is shared by all sticks in the process, so it has its own lock instead of a stick's
// m_mutex.
int nextDisk()
{
    std::lock_guard<std::mutex> lock(g_diskMutex);
    return g_diskNumber++;
}
} // namespace

UsbStick::UsbStick(std::string deviceFolder, Config config)
    : m_folder(std::move(deviceFolder)), m_config(std::move(config))
{
}

UsbStick::~UsbStick()
{
    // Also joins the switch thread, which uses this object's members and must end before they do.
    unplug(); // the listener sees it go
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    m_listener = nullptr;
}

void UsbStick::setListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    m_listener = std::move(listener);
}

// The listener runs with m_listenerMutex held, so it must not call setListener() or anything that
// notifies on the same thread.
void UsbStick::notify()
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_listener)
        m_listener();
}

bool UsbStick::plugIn(Mode mode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A stick already plugged in keeps its mode, even if the other one was asked for.
        if (m_mode != Mode::Unplugged)
            return true;
        ++m_generation;
        if (mode == Mode::Modem) {
            m_modem = std::make_unique<SimulatedStick>(m_folder, m_config.portSuffix);
            if (!m_modem->plugIn()) {
                m_modem.reset();
                return false;
            }
            applySimConfig();
            m_mode = Mode::Modem;
        } else {
            // With a card, a first plug gives disk4 with disk4s1 for the CD and disk5 with disk5s1
            // for the card.
            int cd = nextDisk();
            m_volumes.push_back({m_config.cdromVolume, m_config.cdromMediaName, "disk" + std::to_string(cd) + "s1",
                                 "disk" + std::to_string(cd), true});
            if (m_config.cardVolume) {
                int card = nextDisk();
                m_volumes.push_back({*m_config.cardVolume, m_config.cardMediaName,
                                     "disk" + std::to_string(card) + "s1", "disk" + std::to_string(card), false});
            }
            m_mode = Mode::Disk;
        }
    }
    notify();
    return true;
}

void UsbStick::unplug()
{
    std::unique_ptr<SimulatedStick> modem;
    std::thread switcher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_cv.notify_all();
        // The thread and the modem are moved out under the lock but joined and destroyed after it,
        // because switchLater() needs m_mutex to finish.
        switcher = std::move(m_switcher);
        // A switch whose modem failed to start leaves the mode unplugged but its thread still to
        // be joined.
        if (m_mode == Mode::Unplugged && !switcher.joinable())
            return;
        m_mode = Mode::Unplugged;
        m_volumes.clear();
        m_switching = false;
        modem = std::move(m_modem);
    }
    if (switcher.joinable())
        switcher.join();
    modem.reset(); // removes the port and hangs up the pty
    notify();
}

UsbStick::Mode UsbStick::mode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mode;
}

std::vector<UsbStick::Volume> UsbStick::volumes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volumes;
}

int UsbStick::switchRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_switchRequests;
}

bool UsbStick::setModemMode(int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Refused requests count too.
    ++m_switchRequests;
    if (m_mode != Mode::Disk || !m_config.acceptSwitch || value != 1)
        return false;
    if (m_switching)
        return true;
    m_switching = true;
    // The thread of an earlier switch stays joinable after it has ended, and assigning to a
    // joinable std::thread would terminate the program.
    if (m_switcher.joinable())
        m_switcher.join();
    // Copied under the lock, so an unplug before the new thread even starts waiting is still
    // noticed.
    uint64_t generation = m_generation;
    m_switcher = std::thread([this, generation] { switchLater(generation); });
    return true;
}

void UsbStick::switchLater(uint64_t generation)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_config.switchDelayMs);
        // True means the generation changed before the delay ran out; the mode and volumes then
        // belong to whoever changed it and are left alone.
        if (m_cv.wait_until(lock, due, [&] { return m_generation != generation; }))
            return; // pulled out meanwhile
        m_switching = false;
        m_volumes.clear();
        m_modem = std::make_unique<SimulatedStick>(m_folder, m_config.portSuffix);
        if (!m_modem->plugIn()) {
            m_modem.reset();
            m_mode = Mode::Unplugged;
        } else {
            applySimConfig();
            m_mode = Mode::Modem;
        }
    }
    notify();
}

// Removes the first volume of that name. The mode stays Disk even when none is left, so
// setModemMode() still works.
bool UsbStick::eject(const std::string& volumeName)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_volumes.begin();
        while (it != m_volumes.end() && it->name != volumeName)
            ++it;
        if (it == m_volumes.end())
            return false;
        m_volumes.erase(it);
    }
    notify();
    return true;
}

void UsbStick::applySimConfig()
{
    if (!m_config.simPinLock || m_modem == nullptr)
        return;
    m_modem->withFirmware([](Firmware& fw) {
        if (auto* sim = fw.find<SimFeature>()) {
            // The lock is set before the power-on, so that the SIM starts up locked.
            sim->lockEnabled = true;
            sim->powerOn();
        }
        return 0;
    });
}

} // namespace stick
