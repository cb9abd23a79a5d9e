/*
 * Runs a serial port backed by a pty: the host opens the published slave link, while one worker
 * thread moves bytes between the master and the firmware. Host input goes to the firmware under
 * m_mutex, and its answers come back through the sink into the timed queue m_out, which run()
 * empties when they fall due. Other threads reach the firmware under the same lock and use the
 * wake pipe to cut the worker's poll short. unplug() must join that thread before it closes any
 * descriptor.
 */
#include "SimulatedStick.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace stick {

SimulatedStick::SimulatedStick(std::string deviceFolder, std::string suffix)
    : m_folder(std::move(deviceFolder)), m_suffix(std::move(suffix))
{
    // Both callbacks run inside firmware calls made with m_mutex already held, so enqueue() and
    // dropAbortable() must not lock it again.
    m_firmware.setSink([this](const std::string& bytes, int delayMs, bool abortable) {
        enqueue(bytes, delayMs, abortable);
    });
    m_firmware.setDropper([this] { return dropAbortable(); });
}

SimulatedStick::~SimulatedStick() { unplug(); }

bool SimulatedStick::plugIn()
{
    if (m_master >= 0)
        return true;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        close(master);
        return false;
    }
    char name[128];
    if (ptsname_r(master, name, sizeof name) != 0) {
        close(master);
        return false;
    }
    m_slavePath = name;

    struct termios tio;
    if (tcgetattr(master, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(master, TCSANOW, &tio);
    }
    // Non-blocking, so that a full pty buffer ends the write loop in run() instead of hanging the
    // thread where it cannot see m_stop.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    // Holding the slave open keeps the master readable when the host closes
    // and reopens the port; raw mode so nothing is echoed by the line discipline.
    m_slaveKeep = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slaveKeep >= 0 && tcgetattr(m_slaveKeep, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(m_slaveKeep, TCSANOW, &tio);
    }

    m_portPath = m_folder + "/" + kPortPrefix + m_suffix;
    // symlink() fails when the name already exists, so a link left by an earlier run has to go
    // first.
    unlink(m_portPath.c_str());
    if (symlink(m_slavePath.c_str(), m_portPath.c_str()) != 0) {
        if (m_slaveKeep >= 0)
            close(m_slaveKeep);
        m_slaveKeep = -1;
        close(master);
        return false;
    }

    if (pipe2(m_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        unlink(m_portPath.c_str());
        close(master);
        return false;
    }
    // Set last, because m_master is what pluggedIn() and unplug() go by. m_stop is still true
    // after an earlier unplug() and must be cleared before the thread starts.
    m_master = master;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void SimulatedStick::unplug()
{
    if (m_master < 0)
        return;
    // The flag comes before the wake, so the woken loop sees it. m_mutex is not held while
    // joining, since run() may need it to finish its pass.
    m_stop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    unlink(m_portPath.c_str());
    if (m_slaveKeep >= 0)
        close(m_slaveKeep);
    m_slaveKeep = -1;
    close(m_master);
    m_master = -1;
    close(m_wakePipe[0]);
    close(m_wakePipe[1]);
    m_wakePipe[0] = m_wakePipe[1] = -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_out.clear();
}

void SimulatedStick::wake()
{
    // If the pipe is full the write fails without harm: the unread bytes already wake the poll.
    if (m_wakePipe[1] >= 0) {
        char c = 1;
        [[maybe_unused]] ssize_t n = write(m_wakePipe[1], &c, 1);
    }
}

void SimulatedStick::unsolicited(const std::string& line)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_firmware.unsolicited(line);
    }
    wake();
}

void SimulatedStick::setStalled(bool stalled)
{
    m_stalled = stalled;
    wake();
}

void SimulatedStick::enqueue(const std::string& bytes, int delayMs, bool abortable)
{
    // Called with m_mutex held (from the firmware). Pieces never overtake
    // each other: a later piece is due no earlier than the one before it.
    auto now = std::chrono::steady_clock::now();
    auto due = now + std::chrono::milliseconds(delayMs);
    // A piece queued at 0 ms with delay 500 and another at 100 ms with delay 0 are both due at 500
    // ms.
    if (!m_out.empty() && due < m_lastDue)
        due = m_lastDue;
    m_lastDue = due;
    m_out.push_back({due, bytes, abortable});
    wake();
}

bool SimulatedStick::dropAbortable()
{
    // Called with m_mutex held.
    bool dropped = false;
    for (auto it = m_out.begin(); it != m_out.end();) {
        if (it->abortable) {
            it = m_out.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

void SimulatedStick::run()
{
    // Bytes moved here have left m_out, so dropAbortable() can no longer take them back.
    std::string pendingWrite;
    while (!m_stop) {
        int timeoutMs = 50;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto now = std::chrono::steady_clock::now();
            while (!m_stalled && !m_out.empty() && m_out.front().due <= now) {
                pendingWrite += m_out.front().bytes;
                m_out.pop_front();
            }
            if (!m_out.empty()) {
                auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_out.front().due - now);
                // The wait is cut to whole milliseconds, so one is added to avoid waking early:
                // 12.7 ms gives 13. The cap of 50 makes 300 ms take several passes.
                timeoutMs = static_cast<int>(std::max<long long>(0, std::min<long long>(wait.count() + 1, 50)));
            }
        }
        while (!pendingWrite.empty()) {
            ssize_t n = write(m_master, pendingWrite.data(), pendingWrite.size());
            if (n > 0) {
                pendingWrite.erase(0, static_cast<std::size_t>(n));
            } else {
                break; // the host is not reading: keep the rest for later
            }
        }

        // While stalled, POLLIN is left out so that unread host input does not make poll() return
        // at once.
        struct pollfd fds[2] = {{m_master, static_cast<short>(m_stalled ? 0 : POLLIN), 0},
                                {m_wakePipe[0], POLLIN, 0}};
        if (!pendingWrite.empty())
            fds[0].events |= POLLOUT;
        int rc = poll(fds, 2, pendingWrite.empty() ? timeoutMs : 5);
        if (rc < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            char buf[64];
            // Emptying the pipe folds several wakes into one pass; the non-blocking read end stops
            // the loop.
            while (read(m_wakePipe[0], buf, sizeof buf) > 0) {
            }
        }
        if (!m_stalled && (fds[0].revents & POLLIN)) {
            char buf[4096];
            ssize_t n = read(m_master, buf, sizeof buf);
            if (n > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_firmware.input(std::string(buf, static_cast<std::size_t>(n)));
            }
        }
    }
}

} // namespace stick
