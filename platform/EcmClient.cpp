/*
 * Finds driver services and carries user-client calls to them, whether the driver is simulated or
 * supplied by a provider. GetMatchingServices fills a list from the shared registry, open ties a
 * client to one entry, and callMethod forwards to it until close. The registry's mutex covers its
 * drivers, forced result and provider; it is not held while a provider or a driver call runs.
 */
#include "EcmClient.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "EcmDriver.h"

namespace platform {

namespace {

// The simulated driver seen through the user-client interface.
class SimulatedEcmDevice : public EcmDevice {
public:
    // Each matching makes a new wrapper, but wrappers of one driver share it, and with it whatever
    // connection state the driver keeps.
    explicit SimulatedEcmDevice(std::shared_ptr<stick::EcmDriver> driver) : m_driver(std::move(driver)) {}
    int openUserClient(uint32_t type) override { return m_driver->openUserClient(type); }
    void closeUserClient() override { m_driver->closeUserClient(); }
    int callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                   std::size_t& outputSize) override
    {
        return m_driver->callMethod(selector, input, inputSize, output, outputSize);
    }

private:
    std::shared_ptr<stick::EcmDriver> m_driver;
};

struct Registry {
    std::mutex lock;
    std::vector<std::shared_ptr<stick::EcmDriver>> drivers;
    int matchingResult = EcmClient::kSuccess;
    EcmClient::Provider provider;
};

Registry& registry()
{
    // Built on first use, and C++ makes that initialization thread-safe, so no caller depends on
    // the order of static objects.
    static Registry r;
    return r;
}

} // namespace

int EcmClient::GetMatchingServices(const char* className, std::vector<EcmService>& services)
{
    services.clear();
    if (className == nullptr)
        return kBadArgument;
    Registry& r = registry();
    Provider provider;
    {
        std::lock_guard<std::mutex> lock(r.lock);
        // Tested before the class name, so a forced failure shows for every non-null name.
        if (r.matchingResult != kSuccess)
            return r.matchingResult;
        // An unknown class is no error: the result is success with an empty list.
        if (std::strcmp(className, kServiceClass) != 0)
            return kSuccess;
        if (!r.provider) {
            for (const auto& driver : r.drivers)
                services.push_back(EcmService{std::make_shared<SimulatedEcmDevice>(driver)});
            return kSuccess;
        }
        // Working on a copy lets setProvider replace the registry's provider while this one runs.
        provider = r.provider;
    }
    // Unlocked: the provider reads the host's devices.
    for (auto& device : provider())
        services.push_back(EcmService{std::move(device)});
    return kSuccess;
}

EcmClient::~EcmClient()
{
    close();
}

int EcmClient::open(const EcmService& service, uint32_t type)
{
    // A client holds at most one connection. The earlier one is gone even when the new open fails.
    close();
    if (!service.driver)
        return kBadArgument;
    int result = service.driver->openUserClient(type);
    // Kept only on success, so close never ends a connection that did not open.
    if (result == kSuccess)
        m_driver = service.driver;
    return result;
}

int EcmClient::callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                          std::size_t& outputSize)
{
    if (!m_driver)
        return kNotOpen;
    return m_driver->callMethod(selector, input, inputSize, output, outputSize);
}

void EcmClient::close()
{
    // Forgetting the driver makes a second close do nothing, so the destructor can follow an
    // explicit close.
    if (m_driver) {
        m_driver->closeUserClient();
        m_driver.reset();
    }
}

void EcmClient::setProvider(Provider provider)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.provider = std::move(provider);
}

void SimulatedEcm::attach(std::shared_ptr<stick::EcmDriver> driver)
{
    if (!driver)
        return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    // Attaching the same driver twice lists it once, so a single detach is enough to remove it.
    if (std::find(r.drivers.begin(), r.drivers.end(), driver) == r.drivers.end())
        r.drivers.push_back(std::move(driver));
}

void SimulatedEcm::detach(const std::shared_ptr<stick::EcmDriver>& driver)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.drivers.erase(std::remove(r.drivers.begin(), r.drivers.end(), driver), r.drivers.end());
}

void SimulatedEcm::reset()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.drivers.clear();
    // An installed provider stays in place, and while it does, attached drivers remain unlisted.
    r.matchingResult = EcmClient::kSuccess;
}

void SimulatedEcm::failMatching(int result)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.lock);
    r.matchingResult = result;
}

} // namespace platform

// The driver's answers pass through unchanged.
static_assert(int(platform::EcmClient::kBadArgument) == int(stick::EcmDriver::kBadArgument));
// The numbers are handed on without a mapping, so renumbering either enum must stop the build.
static_assert(int(platform::EcmClient::kUnsupported) == int(stick::EcmDriver::kUnsupported));
static_assert(int(platform::EcmClient::kNotOpen) == int(stick::EcmDriver::kNotOpen));
static_assert(int(platform::EcmClient::kNoDevice) == int(stick::EcmDriver::kNoDevice));
