/*
 * Reads packet counters, link status and packet sizes from network driver services and prints what
 * it finds. Each public getter gives overServices a small lambda around one Ecm function;
 * overServices finds the services, opens each in turn and keeps the latest figure. The Ecm
 * functions share callMethod, which sends a zeroed request and reports errors to stderr. The
 * lambdas drop the result code, so a failed call shows up to the getter's caller only as 0.
 */
#include "EcmUserClient.h"

#include <cstdio>
#include <cstring>
#include <vector>

using platform::EcmClient;

namespace {

constexpr const char* kEcmServiceClass = "ZKWUSBCDCECMData";
constexpr uint32_t kConnectionType = 0;
constexpr std::size_t kInputSize = 24;

// Selectors passed to the driver, which must agree with its own numbering. The reply length
// belonging to each is set by the variable its caller passes: 2 bytes for the status, 8 for the
// counters, 4 for the size.
enum : uint32_t { kLinkStatusMethod = 0, kPacketCountersMethod = 2, kPacketSizeMethod = 3 };

int callMethod(EcmClient::Connection connection, uint32_t selector, void* output, std::size_t size)
{
    const unsigned char input[kInputSize] = {};
    // Goes in as the capacity of output and is read back as the number of bytes delivered.
    std::size_t written = size;
    int kr = EcmClient::callStructMethod(connection, selector, input, sizeof input, output, written);
    // A call that succeeds with another length is turned into an error, so callers never use a
    // half-filled value. It happens before the check below, so this case is printed too.
    if (kr == EcmClient::kSuccess && written != size)
        kr = EcmClient::kBadArgument;
    if (kr != EcmClient::kSuccess)
        std::fprintf(stderr, "IOConnectCallStructMethod returned 0x%08x\n", static_cast<unsigned>(kr));
    return kr;
}

// Runs call on every service that opens and returns the last figure stored, or T{} when the lookup
// fails or nothing opens. With reportNone, an empty but successful lookup is announced.
template <class T, class Call> T overServices(Call call, bool reportNone)
{
    std::vector<EcmClient::Service> services;
    int kr = EcmClient::getMatchingServices(kEcmServiceClass, services);
    if (kr != EcmClient::kSuccess) {
        std::fprintf(stderr, "IOServiceGetMatchingServices returned 0x%08x\n\n", static_cast<unsigned>(kr));
        return T{};
    }
    T value{};
    for (EcmClient::Service service : services) {
        std::printf("Found a device of class %s.\n", kEcmServiceClass);
        EcmClient::Connection connection = 0;
        kr = EcmClient::open(service, kConnectionType, connection);
        if (kr != EcmClient::kSuccess) {
            std::fprintf(stderr, "IOServiceOpen returned 0x%08x\n", static_cast<unsigned>(kr));
            // The continue skips the release at the end of the loop, so the service is released
            // here. It also leaves value alone: after a first service gave 7, a second that cannot
            // be opened still yields 7.
            EcmClient::release(service);
            continue;
        }
        // Starts at zero and is stored whatever the call returns, so a service that opens but
        // fails its call replaces an earlier 7 with 0.
        T one{};
        call(connection, one);
        value = one;
        // The connection is closed before the service it was opened on is released.
        EcmClient::close(connection);
        EcmClient::release(service);
    }
    if (services.empty() && reportNone)
        std::printf("No matching drivers found.\n");
    return value;
}

} // namespace

int EcmConnectStatistics(EcmClient::Connection connection, uint64_t& value)
{
    // Two adjacent 32-bit values make up the 8-byte reply; an array has no padding to upset the
    // length check.
    uint32_t counters[2] = {};
    int kr = callMethod(connection, kPacketCountersMethod, counters, sizeof counters);
    if (kr != EcmClient::kSuccess)
        return kr;
    std::printf("The Value of NetworkStats.inputpackets is :%lu\n", static_cast<unsigned long>(counters[0]));
    std::printf("The Value of NetworkStats.outputPackets is :%lu\n", static_cast<unsigned long>(counters[1]));
    value = (static_cast<uint64_t>(counters[1]) << 32) | counters[0];
    return kr;
}

int EcmConnectStatusUserClient(EcmClient::Connection connection, int& value)
{
    // Must stay 16 bits wide, because its size is the reply length callMethod demands; the int is
    // filled from it afterwards.
    uint16_t status = 0;
    int kr = callMethod(connection, kLinkStatusMethod, &status, sizeof status);
    if (kr != EcmClient::kSuccess)
        return kr;
    std::printf("The Value of NetworkStats.fLinkStatus is :%lu\n", static_cast<unsigned long>(status));
    value = status;
    return kr;
}

int EcmGetSentPktSize(EcmClient::Connection connection, int& value)
{
    uint32_t size = 0;
    int kr = callMethod(connection, kPacketSizeMethod, &size, sizeof size);
    if (kr != EcmClient::kSuccess)
        return kr;
    std::printf("The Value of SizeSentPkt.sent_PktSize is :%lu\n", static_cast<unsigned long>(size));
    value = static_cast<int>(size);
    return kr;
}

int EcmGetReceivePktSize(EcmClient::Connection connection, int& value)
{
    // Sends the same selector as EcmGetSentPktSize; the two differ only in the text they print.
    uint32_t size = 0;
    int kr = callMethod(connection, kPacketSizeMethod, &size, sizeof size);
    if (kr != EcmClient::kSuccess)
        return kr;
    std::printf("The Value of SizeReceivePkt.receiv_PktSize is :%lu\n", static_cast<unsigned long>(size));
    value = static_cast<int>(size);
    return kr;
}

uint64_t getConnectStatistics()
{
    // The lambda adapts the connection function to overServices, which expects no result. On
    // failure v is left untouched and so keeps its initial 0.
    return overServices<uint64_t>([](EcmClient::Connection c, uint64_t& v) { EcmConnectStatistics(c, v); }, false);
}

int getConnectStatus()
{
    return overServices<int>([](EcmClient::Connection c, int& v) { EcmConnectStatusUserClient(c, v); }, false);
}

int getSentPktSize()
{
    return overServices<int>([](EcmClient::Connection c, int& v) { EcmGetSentPktSize(c, v); }, false);
}

int getReceivePktSize()
{
    // Passing true here and false in the other getters keeps the "no drivers" line from appearing
    // once per getter when all four are called.
    return overServices<int>([](EcmClient::Connection c, int& v) { EcmGetReceivePktSize(c, v); }, true);
}
