#include "InterfaceCounters.h"

#include <ifaddrs.h>
#include <linux/if_link.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

namespace platform {

namespace {

struct Fake {
    bool active = false;
    bool fail = false;
    InterfaceByteCounts sums;
    std::string error;
};

std::mutex& fakeLock()
{
    static std::mutex lock;
    return lock;
}

Fake& fake()
{
    static Fake value;
    return value;
}

// The kernel's 64-bit counter of an interface; the link statistics that come
// with the interface list are only 32 bits wide and wrap every 4 GiB.
std::optional<uint64_t> sysfsCounter(const char* name, const char* counter)
{
    std::ifstream file(std::string("/sys/class/net/") + name + "/statistics/" + counter);
    uint64_t value = 0;
    if (!(file >> value))
        return std::nullopt;
    return value;
}

} // namespace

bool InterfaceCounters::read(InterfaceByteCounts& sums, std::string& error)
{
    {
        std::lock_guard<std::mutex> lock(fakeLock());
        if (fake().active) {
            if (fake().fail) {
                error = fake().error;
                return false;
            }
            sums = fake().sums;
            return true;
        }
    }

    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        error = std::strerror(errno);
        return false;
    }
    InterfaceByteCounts total;
    // One AF_PACKET entry per interface carries its link statistics.
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET || entry->ifa_name == nullptr)
            continue;
        auto in = sysfsCounter(entry->ifa_name, "rx_bytes");
        auto out = sysfsCounter(entry->ifa_name, "tx_bytes");
        if ((!in || !out) && entry->ifa_data != nullptr) {
            const auto* stats = static_cast<const rtnl_link_stats*>(entry->ifa_data);
            if (!in)
                in = stats->rx_bytes;
            if (!out)
                out = stats->tx_bytes;
        }
        total.inputBytes += in.value_or(0);
        total.outputBytes += out.value_or(0);
    }
    freeifaddrs(list);
    sums = total;
    return true;
}

void InterfaceCounters::setFake(const InterfaceByteCounts& sums)
{
    std::lock_guard<std::mutex> lock(fakeLock());
    fake() = Fake{true, false, sums, {}};
}

void InterfaceCounters::setFakeFailure(const std::string& error)
{
    std::lock_guard<std::mutex> lock(fakeLock());
    fake() = Fake{true, true, {}, error};
}

void InterfaceCounters::clearFake()
{
    std::lock_guard<std::mutex> lock(fakeLock());
    fake() = Fake{};
}

} // namespace platform
