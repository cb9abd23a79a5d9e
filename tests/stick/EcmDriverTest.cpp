/*
 * Calls the stick's ECM driver the way a user client does and checks what comes back in each
 * state. The tests set the driver's figures first, open the client with argument 0, then call
 * methods by selector. The size argument carries the room offered into the call and is compared
 * with the size reported afterwards, so it is set again before the calls that depend on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EcmDriver.h"

using stick::EcmDriver;

TEST(EcmDriver, StructMethodsCheckTheirSizes)
{
    EcmDriver driver;
    driver.setPacketCounters(11, 22);
    driver.setPacketSize(512);
    driver.setLinkStatus(1);
    const unsigned char zeros[24] = {};
    unsigned char out[16];

    // Eight bytes is the right room for the two 32-bit counters, so kNotOpen can only come from
    // the client not being open yet.
    std::size_t size = 8;
    EXPECT_EQ(driver.callMethod(EcmDriver::kPacketCounters, zeros, 24, out, size), EcmDriver::kNotOpen);
    ASSERT_EQ(driver.openUserClient(1), EcmDriver::kBadArgument);
    ASSERT_EQ(driver.openUserClient(0), EcmDriver::kOk);

    struct Case {
        const char* name;
        uint32_t selector;
        std::size_t inputSize;
        std::size_t outputSize;
        int result;
    };
    const std::vector<Case> cases = {
        {"link status", EcmDriver::kLinkStatus, 24, 2, EcmDriver::kOk},
        {"packet counters", EcmDriver::kPacketCounters, 24, 8, EcmDriver::kOk},
        {"packet size", EcmDriver::kPacketSize, 24, 4, EcmDriver::kOk},
        {"short input", EcmDriver::kPacketSize, 16, 4, EcmDriver::kBadArgument},
        {"long input", EcmDriver::kPacketSize, 25, 4, EcmDriver::kBadArgument},
        {"small output", EcmDriver::kPacketCounters, 24, 4, EcmDriver::kBadArgument},
        {"large output", EcmDriver::kLinkStatus, 24, 4, EcmDriver::kBadArgument},
        {"method 1 does not exist", 1, 24, 4, EcmDriver::kUnsupported},
        {"method 4 does not exist", 4, 24, 4, EcmDriver::kUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0xEE fill makes a stray write visible. The largest accepted output is 8 bytes and
        // the buffer has 16, so the byte just after the output is still inside it.
        std::memset(out, 0xEE, sizeof out);
        size = c.outputSize;
        EXPECT_EQ(driver.callMethod(c.selector, zeros, c.inputSize, out, size), c.result);
        if (c.result == EcmDriver::kOk) {
            EXPECT_EQ(size, c.outputSize);
            EXPECT_EQ(out[c.outputSize], 0xEE); // nothing beyond the output
        }
    }

    size = 8;
    ASSERT_EQ(driver.callMethod(EcmDriver::kPacketCounters, zeros, 24, out, size), EcmDriver::kOk);
    uint32_t counters[2];
    std::memcpy(counters, out, 8);
    EXPECT_EQ(counters[0], 11u);
    EXPECT_EQ(counters[1], 22u);

    // The client is still open here, yet a call now answers kNoDevice. Closing after removal must
    // still bring the open count to 0.
    driver.remove();
    size = 4;
    EXPECT_EQ(driver.callMethod(EcmDriver::kPacketSize, zeros, 24, out, size), EcmDriver::kNoDevice);
    EXPECT_EQ(driver.openUserClient(0), EcmDriver::kNoDevice);
    driver.closeUserClient();
    EXPECT_EQ(driver.openClients(), 0);
}

TEST(EcmDriver, PacketCountersWrapLikeTheDriver)
{
    EcmDriver driver;
    // Counters are 32 bits wide: 0xFFFFFFFF plus 2 wraps to 1, while 5 plus 1 gives 6.
    driver.setPacketCounters(0xFFFFFFFFu, 5);
    driver.countPackets(2, 1);
    ASSERT_EQ(driver.openUserClient(0), EcmDriver::kOk);
    const unsigned char zeros[24] = {};
    uint32_t out[2] = {};
    std::size_t size = 8;
    ASSERT_EQ(driver.callMethod(EcmDriver::kPacketCounters, zeros, 24, out, size), EcmDriver::kOk);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[1], 6u);
}
