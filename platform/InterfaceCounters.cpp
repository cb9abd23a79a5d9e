/*
 * Supplies per-interface byte counts and their sums from a replaceable backend. current returns
 * the installed backend or creates the Linux one, and totals adds up whatever that backend's read
 * lists. The Linux reader takes interface names from getifaddrs and prefers the counters in sysfs;
 * the fake serves values set by its caller under its own mutex.
 */
#include "InterfaceCounters.h"

#include <cerrno>
#include <fstream>
#include <map>

#include <ifaddrs.h>
#include <linux/if_link.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace platform {

namespace {

std::mutex g_backendLock;
std::shared_ptr<InterfaceCounters> g_backend;

bool readCounter(const std::string& name, const char* which, uint64_t& value)
{
    // For eth0 and rx_bytes this opens /sys/class/net/eth0/statistics/rx_bytes. A missing or
    // unreadable file makes the extraction fail and leaves value untouched.
    std::ifstream in("/sys/class/net/" + name + "/statistics/" + which);
    unsigned long long v = 0;
    if (!(in >> v))
        return false;
    value = v;
    return true;
}

} // namespace

bool InterfaceCounters::totals(uint64_t& inBytes, uint64_t& outBytes, int& error)
{
    // Cleared before reading, so a failed read leaves zero sums rather than old ones.
    inBytes = 0;
    outBytes = 0;
    std::vector<InterfaceBytes> interfaces;
    if (!read(interfaces, error))
        return false;
    for (const InterfaceBytes& i : interfaces) {
        inBytes += i.inBytes;
        outBytes += i.outBytes;
    }
    return true;
}

std::shared_ptr<InterfaceCounters> InterfaceCounters::current()
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    // Created on demand, so install(nullptr) need only clear the pointer. A caller still holding
    // the former backend keeps it alive.
    if (!g_backend)
        g_backend = std::make_shared<LinuxInterfaceCounters>();
    return g_backend;
}

void InterfaceCounters::install(std::shared_ptr<InterfaceCounters> backend)
{
    std::lock_guard<std::mutex> lock(g_backendLock);
    g_backend = std::move(backend);
}

bool LinuxInterfaceCounters::read(std::vector<InterfaceBytes>& interfaces, int& error)
{
    interfaces.clear();
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        error = errno;
        return false;
    }
    // One link-level entry per interface carries its statistics.
    for (struct ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        // getifaddrs also lists an entry for each IP address. Taking only AF_PACKET counts an
        // interface once, and the null test must precede the family test because an entry may have
        // no address.
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_PACKET || a->ifa_name == nullptr)
            continue;
        InterfaceBytes entry;
        entry.name = a->ifa_name;
        // The link statistics of getifaddrs are 32 bits wide and wrap every
        // 4 GiB; the interface's own statistics are not.
        uint64_t in = 0, out = 0;
        // Both files must be readable, so one entry never mixes a 64-bit count with a 32-bit one.
        if (readCounter(entry.name, "rx_bytes", in) && readCounter(entry.name, "tx_bytes", out)) {
            entry.inBytes = in;
            entry.outBytes = out;
        } else if (a->ifa_data != nullptr) {
            // As an example of the wrap, 5 GiB received would show here as 1 GiB. An interface
            // with neither source keeps its zero counts.
            const auto* stats = static_cast<const struct rtnl_link_stats*>(a->ifa_data);
            entry.inBytes = stats->rx_bytes;
            entry.outBytes = stats->tx_bytes;
        }
        interfaces.push_back(std::move(entry));
    }
    // The list belongs to this function, and the names were copied into strings before it is
    // freed.
    freeifaddrs(list);
    return true;
}

bool FakeInterfaceCounters::read(std::vector<InterfaceBytes>& interfaces, int& error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Counted before the error test, so failed reads are included in reads().
    ++m_reads;
    interfaces.clear();
    if (m_error != 0) {
        error = m_error;
        return false;
    }
    // The map yields the interfaces sorted by name, whatever order they were set in.
    for (const auto& [name, entry] : m_interfaces)
        interfaces.push_back(entry);
    return true;
}

void FakeInterfaceCounters::set(const std::string& name, uint64_t inBytes, uint64_t outBytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_interfaces[name] = InterfaceBytes{name, inBytes, outBytes};
}

void FakeInterfaceCounters::add(const std::string& name, uint64_t inBytes, uint64_t outBytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // operator[] makes a missing entry with zero counts, so adding 100 to a new name gives 100,
    // and adding 50 more gives 150.
    InterfaceBytes& entry = m_interfaces[name];
    entry.name = name;
    entry.inBytes += inBytes;
    entry.outBytes += outBytes;
}

void FakeInterfaceCounters::remove(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_interfaces.erase(name);
}

void FakeInterfaceCounters::failWith(int error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The stored interfaces are kept, so they reappear once the error is set back to 0.
    m_error = error;
}

int FakeInterfaceCounters::reads() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reads;
}

} // namespace platform
