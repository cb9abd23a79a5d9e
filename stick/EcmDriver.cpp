#include "EcmDriver.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace stick {

namespace {

std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::shared_ptr<EcmDriver>>& registry()
{
    static std::vector<std::shared_ptr<EcmDriver>> drivers;
    return drivers;
}

} // namespace

EcmDriver::EcmDriver(std::function<bool()> linkUp) : m_linkUp(std::move(linkUp)) {}

int EcmDriver::callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                          std::size_t& outputSize) const
{
    const std::size_t room = outputSize;
    outputSize = 0;
    if (input == nullptr || inputSize != kInputSize || output == nullptr)
        return kBadArgument;
    switch (selector) {
    case kMethodLinkStatus: {
        if (room != 2)
            return kBadArgument;
        bool up = false;
        {
            std::lock_guard<std::mutex> lock(m_probeLock);
            up = m_linkUp && m_linkUp();
        }
        const uint16_t status = up ? 1 : 0;
        std::memcpy(output, &status, 2);
        outputSize = 2;
        return kSuccess;
    }
    case kMethodPacketCounters: {
        if (room != 8)
            return kBadArgument;
        const uint32_t counters[2] = {inputPackets.load(), outputPackets.load()};
        std::memcpy(output, counters, 8);
        outputSize = 8;
        return kSuccess;
    }
    case kMethodPacketSize: {
        if (room != 4)
            return kBadArgument;
        const uint32_t size = packetSize.load();
        std::memcpy(output, &size, 4);
        outputSize = 4;
        return kSuccess;
    }
    default:
        return kUnsupported;
    }
}

void EcmDriver::releaseLinkProbe()
{
    std::lock_guard<std::mutex> lock(m_probeLock);
    m_linkUp = nullptr;
}

std::vector<std::shared_ptr<EcmDriver>> EcmDriver::attached()
{
    std::lock_guard<std::mutex> lock(registryLock());
    return registry();
}

void EcmDriver::attach(const std::shared_ptr<EcmDriver>& driver)
{
    std::lock_guard<std::mutex> lock(registryLock());
    auto& drivers = registry();
    if (std::find(drivers.begin(), drivers.end(), driver) == drivers.end())
        drivers.push_back(driver);
}

void EcmDriver::detach(const std::shared_ptr<EcmDriver>& driver)
{
    std::lock_guard<std::mutex> lock(registryLock());
    auto& drivers = registry();
    drivers.erase(std::remove(drivers.begin(), drivers.end(), driver), drivers.end());
}

} // namespace stick
