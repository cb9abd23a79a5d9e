#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Byte counters of the computer's network interfaces, summed over every
// interface (the loopback included).
struct InterfaceByteCounts {
    uint64_t inputBytes = 0;
    uint64_t outputBytes = 0;
};

class InterfaceCounters {
public:
    // The sums of all interfaces; false with the system's error text when the
    // interface list cannot be read.
    static bool read(InterfaceByteCounts& sums, std::string& error);

    // For tests: read() answers these sums instead of the system's, or fails
    // with the error text when one is set.
    static void setFake(const InterfaceByteCounts& sums);
    static void setFakeFailure(const std::string& error);
    static void clearFake();
};

} // namespace platform
