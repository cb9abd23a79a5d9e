#pragma once

// The stick's CDC-ECM network driver as the host sees it through the
// driver's user client: a link status, packet counters and a packet size,
// read by struct methods that take a 24-byte input and fill a fixed-size
// output.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace stick {

class EcmDriver {
public:
    static constexpr const char* kServiceClass = "ZKWUSBCDCECMData";
    static constexpr std::size_t kInputSize = 24;

    enum Method : uint32_t {
        kLinkStatus = 0,     // output: uint16 link status (1 up, 0 down)
        kPacketCounters = 2, // output: uint32 input packets, uint32 output packets
        kPacketSize = 3,     // output: uint32 packet size
    };
    enum Result : int {
        kOk = 0,
        kBadArgument = 1, // wrong input or output size, unknown connection type
        kUnsupported = 2, // no such method
        kNotOpen = 3,     // no user client open
        kNoDevice = 4,    // the driver is gone
    };

    // linkUp: where the link state comes from (the firmware's ECM link);
    // without one the status set by setLinkStatus counts.
    explicit EcmDriver(std::function<bool()> linkUp = {});

    // A user client of the given type; only type 0 exists.
    int openUserClient(uint32_t type);
    void closeUserClient();
    int openClients() const;

    // Runs a method on an open user client. outSize holds the room of out
    // and receives the bytes written.
    int callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                   std::size_t& outputSize);

    // The stick was pulled: every later call fails.
    void remove();

    void setLinkStatus(uint16_t status);
    void setPacketCounters(uint32_t input, uint32_t output);
    // Packets carried by the link (counters wrap like the driver's).
    void countPackets(uint32_t input, uint32_t output);
    void setPacketSize(uint32_t size);
    int methodCalls() const;

private:
    mutable std::mutex m_lock;
    std::function<bool()> m_linkUp;
    uint16_t m_linkStatus = 0;
    uint32_t m_inputPackets = 0;
    uint32_t m_outputPackets = 0;
    uint32_t m_packetSize = 1514; // an Ethernet frame with its header
    int m_clients = 0;
    int m_calls = 0;
    bool m_removed = false;
};

} // namespace stick
