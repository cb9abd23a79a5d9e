#pragma once

// Byte counters of the computer's network interfaces. The device backend in
// use installs the stick's own (the udev backend: the stick's interface only;
// the embedded stick: its simulated driver's); a test installs the settable
// fake; with none installed, every interface of the host.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct InterfaceBytes {
    std::string name;
    uint64_t inBytes = 0;
    uint64_t outBytes = 0;
};

class InterfaceCounters {
public:
    virtual ~InterfaceCounters() = default;
    // The interfaces whose traffic is the stick's (the host backend: every
    // interface, the loopback included). False with an errno value when the
    // list cannot be read.
    virtual bool read(std::vector<InterfaceBytes>& interfaces, int& error) = 0;
    // The sums of every interface's input and output bytes.
    bool totals(uint64_t& inBytes, uint64_t& outBytes, int& error);

    // The backend in use: the host's counters unless one was installed.
    static std::shared_ptr<InterfaceCounters> current();
    // Null puts the host's counters back.
    static void install(std::shared_ptr<InterfaceCounters> backend);
};

// The host's interfaces through getifaddrs, each counter read as 64 bits
// from the interface's statistics where the host keeps them.
class LinuxInterfaceCounters : public InterfaceCounters {
public:
    bool read(std::vector<InterfaceBytes>& interfaces, int& error) override;
};

class FakeInterfaceCounters : public InterfaceCounters {
public:
    bool read(std::vector<InterfaceBytes>& interfaces, int& error) override;

    void set(const std::string& name, uint64_t inBytes, uint64_t outBytes);
    // Adds to an interface's counters (made when missing).
    void add(const std::string& name, uint64_t inBytes, uint64_t outBytes);
    // The interface went away.
    void remove(const std::string& name);
    // Reads fail with this errno value; 0 lets them work again.
    void failWith(int error);
    int reads() const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, InterfaceBytes> m_interfaces;
    int m_error = 0;
    int m_reads = 0;
};

} // namespace platform
