/*
 * Asks each network driver instance of one class for a figure and returns a plain number. A public
 * getter hands one of the Ecm functions to forEachService, which opens a connection per service
 * and lends it to that function. The Ecm function goes through callFixed, which checks the reply's
 * size, then logs the figure and passes it back. Error codes stop at forEachService, so a result
 * of 0 can mean no service, a failure or a real zero.
 */
#include "EcmDriverClient.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "DiagnosticLines.h"

namespace {

using platform::EcmClient;

// Calls a struct method with the zeroed input the driver expects; a driver
// that fills less than the whole output counts as a failure.
template <class Output> int callFixed(EcmClient& connection, uint32_t selector, Output& output)
{
    // On failure the output may be partly filled, so callers read it only after kSuccess.
    unsigned char input[EcmClient::kInputSize];
    std::memset(input, 0, sizeof input);
    std::memset(&output, 0, sizeof output);
    // Passed in as the room available and compared afterwards as the amount filled: the type of
    // Output alone sets the reply length required, such as 2 bytes for a uint16_t.
    std::size_t size = sizeof output;
    int result = connection.callMethod(selector, input, sizeof input, &output, size);
    if (result == EcmClient::kSuccess && size != sizeof output)
        return EcmClient::kBadArgument;
    return result;
}

// Walks every service of the driver's class: open, call, close, release.
template <class Value, class Call> Value forEachService(Call call, bool reportNone)
{
    std::vector<platform::EcmService> services;
    int result = EcmClient::GetMatchingServices(EcmClient::kServiceClass, services);
    if (result != EcmClient::kSuccess) {
        NETDECK_DIAGNOSTIC("IOServiceGetMatchingServices returned 0x%08x", static_cast<unsigned>(result));
        return Value{};
    }
    Value value{};
    for (platform::EcmService& service : services) {
        NETDECK_DIAGNOSTIC("Found a device of class %s.", EcmClient::kServiceClass);
        EcmClient connection;
        result = connection.open(service, 0);
        // Cleared on each pass so that a failing service does not inherit the figure before it: if
        // the first gives 7 and the second cannot be opened, the result is 0.
        value = Value{};
        if (result != EcmClient::kSuccess) {
            NETDECK_DIAGNOSTIC("IOServiceOpen returned 0x%08x", static_cast<unsigned>(result));
        } else {
            Value got{};
            if (call(connection, got) == EcmClient::kSuccess)
                value = got;
            connection.close();
        }
        // Done whether or not the open succeeded, and after the connection has been closed.
        service.driver.reset();
    }
    // A failed lookup has already returned above, so an empty list here means the search worked
    // and matched nothing.
    if (services.empty() && reportNone)
        NETDECK_DIAGNOSTIC("No matching drivers found.");
    std::fflush(stdout);
    return value;
}

} // namespace

int EcmConnectStatistics(EcmClient& connection, uint64_t& value)
{
    struct {
        uint32_t inputPackets;
        uint32_t outputPackets;
    } stats;
    // The reply must be exactly two adjacent 32-bit counters; padding would change the length
    // callFixed insists on.
    static_assert(sizeof stats == 8);
    int result = callFixed(connection, EcmClient::kPacketCounters, stats);
    if (result == EcmClient::kSuccess) {
        NETDECK_DIAGNOSTIC("The Value of NetworkStats.inputpackets is :%lu", static_cast<unsigned long>(stats.inputPackets));
        NETDECK_DIAGNOSTIC("The Value of NetworkStats.outputPackets is :%lu",
                    static_cast<unsigned long>(stats.outputPackets));
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined. With 3
        // packets in and 5 out the result is 0x0000000300000005.
        value = (static_cast<uint64_t>(stats.inputPackets) << 32) | stats.outputPackets;
    }
    return result;
}

int EcmConnectStatusUserClient(EcmClient& connection, int& value)
{
    // The 16-bit type matters: it makes callFixed require a 2-byte reply, which is widened to int
    // only afterwards.
    uint16_t status = 0;
    int result = callFixed(connection, EcmClient::kLinkStatus, status);
    if (result == EcmClient::kSuccess) {
        NETDECK_DIAGNOSTIC("The Value of NetworkStats.fLinkStatus is :%lu", static_cast<unsigned long>(status));
        value = status;
    }
    return result;
}

int EcmGetSentPktSize(EcmClient& connection, int& value)
{
    uint32_t size = 0;
    int result = callFixed(connection, EcmClient::kPacketSize, size);
    if (result == EcmClient::kSuccess) {
        NETDECK_DIAGNOSTIC("The Value of SizeSentPkt.sent_PktSize is :%lu", static_cast<unsigned long>(size));
        value = static_cast<int>(size);
    }
    return result;
}

int EcmGetReceivePktSize(EcmClient& connection, int& value)
{
    uint32_t size = 0;
    int result = callFixed(connection, EcmClient::kPacketSize, size);
    if (result == EcmClient::kSuccess) {
        NETDECK_DIAGNOSTIC("The Value of SizeReceivePkt.receiv_PktSize is :%lu", static_cast<unsigned long>(size));
        value = static_cast<int>(size);
    }
    return result;
}

uint64_t getConnectStatistics()
{
    return forEachService<uint64_t>(EcmConnectStatistics, false);
}

int getConnectStatus()
{
    return forEachService<int>(EcmConnectStatusUserClient, false);
}

int getSentPktSize()
{
    return forEachService<int>(EcmGetSentPktSize, false);
}

// Alone among the getters in asking for the "no drivers" message, so calling all four with nothing
// attached logs it once.
int getReceivePktSize()
{
    return forEachService<int>(EcmGetReceivePktSize, true);
}
