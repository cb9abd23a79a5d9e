/*
 * Answers the struct methods of a simulated network driver from a small set of values that the
 * setters change. A call succeeds only while a user client is open and the driver has not been
 * removed; the answer is built in a local buffer and copied out once the sizes agree. One mutex
 * guards all the state, and each public method takes it itself, so none may call another while
 * holding it.
 */
#include "EcmDriver.h"

#include <cstring>

namespace stick {

EcmDriver::EcmDriver(std::function<bool()> linkUp) : m_linkUp(std::move(linkUp)) {}

int EcmDriver::openUserClient(uint32_t type)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_removed)
        return kNoDevice;
    if (type != 0)
        return kBadArgument;
    ++m_clients;
    return kOk;
}

void EcmDriver::closeUserClient()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_clients > 0)
        --m_clients;
}

int EcmDriver::openClients() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_clients;
}

int EcmDriver::callMethod(uint32_t selector, const void* input, std::size_t inputSize, void* output,
                          std::size_t& outputSize)
{
    std::function<bool()> linkUp;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The copy lets the callback run without the lock. The removed flag and the client count
        // are checked afterwards, so a removal during the callback still gives kNoDevice.
        linkUp = m_linkUp;
    }
    // Asked outside the lock: the source may take the firmware's own lock.
    const bool up = linkUp ? linkUp() : false;

    std::lock_guard<std::mutex> lock(m_lock);
    if (m_removed)
        return kNoDevice;
    if (m_clients == 0)
        return kNotOpen;
    if (input == nullptr || inputSize != kInputSize)
        return kBadArgument;

    unsigned char answer[8] = {};
    std::size_t size = 0;
    switch (selector) {
    case kLinkStatus: {
        // With a link source present, the value from setLinkStatus is ignored.
        uint16_t status = linkUp ? (up ? 1 : 0) : m_linkStatus;
        std::memcpy(answer, &status, sizeof status);
        size = sizeof status;
        break;
    }
    case kPacketCounters:
        std::memcpy(answer, &m_inputPackets, 4);
        std::memcpy(answer + 4, &m_outputPackets, 4);
        size = 8;
        break;
    case kPacketSize:
        std::memcpy(answer, &m_packetSize, 4);
        size = 4;
        break;
    default:
        return kUnsupported;
    }
    // The size must match exactly; a larger buffer is refused too. A refused call leaves output
    // and outputSize as they were and is not counted.
    if (output == nullptr || outputSize != size)
        return kBadArgument;
    std::memcpy(output, answer, size);
    outputSize = size;
    ++m_calls;
    return kOk;
}

void EcmDriver::remove()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_removed = true;
}

void EcmDriver::setLinkStatus(uint16_t status)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_linkStatus = status;
}

void EcmDriver::setPacketCounters(uint32_t input, uint32_t output)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_inputPackets = input;
    m_outputPackets = output;
}

void EcmDriver::countPackets(uint32_t input, uint32_t output)
{
    // Unsigned addition wraps: 4294967295 plus 2 gives 1.
    std::lock_guard<std::mutex> lock(m_lock);
    m_inputPackets += input;
    m_outputPackets += output;
}

void EcmDriver::setPacketSize(uint32_t size)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_packetSize = size;
}

int EcmDriver::methodCalls() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

} // namespace stick
