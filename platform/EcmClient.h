#pragma once

// The host side of the stick's CDC-ECM driver: find the driver's services
// by class name, open a user-client connection of a type, call a struct
// method with an input and a fixed-size output, close, release.
//
// Two backends: drivers that the simulated stick (or a test) attaches, and
// on a real stick its network interface read from sysfs (the real backend
// installs a provider of those devices).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace stick {
class EcmDriver;
}

namespace platform {

// The driver behind one service: its user client's calls.
class EcmDevice {
public:
    virtual ~EcmDevice() = default;
    virtual int openUserClient(uint32_t type) = 0;
    virtual void closeUserClient() = 0;
    virtual int callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                           std::size_t& outputSize) = 0;
};

// One service of the driver's class, held until released.
struct EcmService {
    std::shared_ptr<EcmDevice> driver;
};

class EcmClient {
public:
    static constexpr const char* kServiceClass = "ZKWUSBCDCECMData";
    static constexpr std::size_t kInputSize = 24;
    enum Method : uint32_t { kLinkStatus = 0, kPacketCounters = 2, kPacketSize = 3 };
    enum Result : int {
        kSuccess = 0,
        kBadArgument = 1,
        kUnsupported = 2,
        kNotOpen = 3,
        kNoDevice = 4,
    };

    // The services of the class, in the order they appeared; kSuccess with
    // an empty list when there are none.
    static int GetMatchingServices(const char* className, std::vector<EcmService>& services);

    EcmClient() = default;
    ~EcmClient();
    EcmClient(const EcmClient&) = delete;
    EcmClient& operator=(const EcmClient&) = delete;

    int open(const EcmService& service, uint32_t type);
    // outputSize: the room of output in, the bytes written out.
    int callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                   std::size_t& outputSize);
    void close();

    // The real backend's devices; with a provider installed the simulated
    // drivers are not listed. Null removes it.
    using Provider = std::function<std::vector<std::shared_ptr<EcmDevice>>()>;
    static void setProvider(Provider provider);

private:
    std::shared_ptr<EcmDevice> m_driver;
};

// The simulated backend's registry of attached drivers.
class SimulatedEcm {
public:
    static void attach(std::shared_ptr<stick::EcmDriver> driver);
    static void detach(const std::shared_ptr<stick::EcmDriver>& driver);
    static void reset();
    // Matching fails with this result (kSuccess: it works again).
    static void failMatching(int result);
};

} // namespace platform
