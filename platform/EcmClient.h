#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The user client of the stick's CDC-ECM network driver: find the driver's
// services by class name, open a connection of a type, call a structure
// method (link status 0, packet counters 2, packet size 3) and close again.
// Backed by the simulated stick's driver model.
class EcmClient {
public:
    using Service = uint32_t;
    using Connection = uint32_t;

    enum : int {
        kSuccess = 0,
        kBadArgument = 2,  // wrong input or output size, or an unknown connection type
        kUnsupported = 3,  // no such method
        kNotOpen = 4,      // unknown or closed connection
        kNoDevice = 5,     // the service has gone away
    };

    // The services of the class, in the order the drivers appeared; an empty
    // list when there is none.
    static int getMatchingServices(const char* className, std::vector<Service>& services);
    static int open(Service service, uint32_t type, Connection& connection);
    // outputSize: in, the room of output; out, the bytes written.
    static int callStructMethod(Connection connection, uint32_t selector, const void* input, std::size_t inputSize,
                                void* output, std::size_t& outputSize);
    static int close(Connection connection);
    static void release(Service service);
};

} // namespace platform
