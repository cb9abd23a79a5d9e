#pragma once

// The simulated stick in modem mode: a pseudo-terminal pair whose slave is
// published in a device folder under the stick's port name, with the
// firmware answering on the master side from a thread of its own.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Firmware.h"

namespace stick {

class SimulatedStick {
public:
    static constexpr const char* kPortPrefix = "cu.ZKWDeviceInterface";

    // deviceFolder: where the port name is published ("/dev" on a real
    // system; tests use a temporary folder). suffix follows the prefix.
    explicit SimulatedStick(std::string deviceFolder, std::string suffix = "Modem");
    ~SimulatedStick();
    SimulatedStick(const SimulatedStick&) = delete;
    SimulatedStick& operator=(const SimulatedStick&) = delete;

    // Opens the pty pair and publishes the port; false on failure.
    bool plugIn();
    // Removes the port and closes the pty: the host sees a hang-up.
    void unplug();
    bool pluggedIn() const { return m_master >= 0; }

    // The published path (folder + port name) and the pty slave behind it.
    std::string portPath() const { return m_portPath; }
    std::string slavePath() const { return m_slavePath; }

    // Runs fn with the firmware, on the caller's thread, under the stick's lock.
    template <class Fn> auto withFirmware(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return fn(m_firmware);
    }
    void unsolicited(const std::string& line);

    // While stalled, the firmware reads nothing and answers nothing.
    void setStalled(bool stalled);

private:
    struct Chunk {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
        bool abortable;
    };

    void run();
    void enqueue(const std::string& bytes, int delayMs, bool abortable);
    bool dropAbortable();
    void wake();

    std::string m_folder;
    std::string m_suffix;
    std::string m_portPath;
    std::string m_slavePath;
    int m_master = -1;
    int m_slaveKeep = -1; // keeps the slave side open between host sessions
    int m_wakePipe[2] = {-1, -1};

    std::mutex m_mutex;
    Firmware m_firmware;
    std::deque<Chunk> m_out;
    std::chrono::steady_clock::time_point m_lastDue{};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stalled{false};
    std::thread m_thread;
};

} // namespace stick
