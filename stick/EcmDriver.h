#pragma once

// The stick's CDC-ECM network driver as the host sees it: a driver service
// of class "ZKWUSBCDCECMData" that is present while the stick is in modem
// mode, with a user client that answers three structure methods.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace stick {

class EcmDriver {
public:
    static constexpr const char* kClassName = "ZKWUSBCDCECMData";
    // Method selectors of the user client and the sizes they take.
    enum : uint32_t { kMethodLinkStatus = 0, kMethodPacketCounters = 2, kMethodPacketSize = 3 };
    static constexpr std::size_t kInputSize = 24;
    // Results of a method call.
    enum : int { kSuccess = 0, kBadArgument = 2, kUnsupported = 3 };

    // linkUp tells whether the data link is up (the firmware's state).
    explicit EcmDriver(std::function<bool()> linkUp);

    // One structure method: the input must be kInputSize bytes, the output
    // exactly the method's size (2, 8 or 4 bytes); outputSize is set to the
    // bytes written.
    int callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                   std::size_t& outputSize) const;

    // Counters the driver keeps; tests and the stick's link set them.
    std::atomic<uint32_t> inputPackets{0};
    std::atomic<uint32_t> outputPackets{0};
    std::atomic<uint32_t> packetSize{1514};

    // Drops the link probe (the stick is going away); the link then reads down.
    void releaseLinkProbe();

    // The drivers present on the host, in the order they appeared.
    static std::vector<std::shared_ptr<EcmDriver>> attached();
    static void attach(const std::shared_ptr<EcmDriver>& driver);
    static void detach(const std::shared_ptr<EcmDriver>& driver);

private:
    mutable std::mutex m_probeLock;
    std::function<bool()> m_linkUp;
};

} // namespace stick
