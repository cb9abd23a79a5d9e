#include "EcmClient.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "EcmDriver.h"

namespace platform {

namespace {

struct Handles {
    std::mutex lock;
    uint32_t next = 1;
    std::map<EcmClient::Service, std::weak_ptr<stick::EcmDriver>> services;
    std::map<EcmClient::Connection, std::weak_ptr<stick::EcmDriver>> connections;
};

Handles& handles()
{
    static Handles value;
    return value;
}

} // namespace

int EcmClient::getMatchingServices(const char* className, std::vector<Service>& services)
{
    services.clear();
    if (className == nullptr || std::strcmp(className, stick::EcmDriver::kClassName) != 0)
        return kSuccess;
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.lock);
    for (const auto& driver : stick::EcmDriver::attached()) {
        const Service service = h.next++;
        h.services[service] = driver;
        services.push_back(service);
    }
    return kSuccess;
}

int EcmClient::open(Service service, uint32_t type, Connection& connection)
{
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.lock);
    auto it = h.services.find(service);
    if (it == h.services.end() || it->second.expired())
        return kNoDevice;
    if (type != 0)
        return kBadArgument;
    connection = h.next++;
    h.connections[connection] = it->second;
    return kSuccess;
}

int EcmClient::callStructMethod(Connection connection, uint32_t selector, const void* input, std::size_t inputSize,
                                void* output, std::size_t& outputSize)
{
    std::shared_ptr<stick::EcmDriver> driver;
    {
        Handles& h = handles();
        std::lock_guard<std::mutex> lock(h.lock);
        auto it = h.connections.find(connection);
        if (it == h.connections.end()) {
            outputSize = 0;
            return kNotOpen;
        }
        driver = it->second.lock();
    }
    // A driver that has been detached no longer answers, even when its
    // object still exists.
    bool present = false;
    if (driver) {
        for (const auto& attached : stick::EcmDriver::attached())
            present = present || attached == driver;
    }
    if (!present) {
        outputSize = 0;
        return kNoDevice;
    }
    switch (driver->callMethod(selector, input, inputSize, output, outputSize)) {
    case stick::EcmDriver::kSuccess: return kSuccess;
    case stick::EcmDriver::kUnsupported: return kUnsupported;
    default: return kBadArgument;
    }
}

int EcmClient::close(Connection connection)
{
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.lock);
    return h.connections.erase(connection) == 1 ? kSuccess : kNotOpen;
}

void EcmClient::release(Service service)
{
    Handles& h = handles();
    std::lock_guard<std::mutex> lock(h.lock);
    h.services.erase(service);
}

} // namespace platform
