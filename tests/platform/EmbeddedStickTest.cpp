/*
 * Checks that starting the embedded stick makes one ECM service and an "ecm0" interface visible,
 * and that stopping it takes the service away and puts the host's counters back. The stick and the
 * current counter source are process-wide state, so start and stop must stay paired for the tests
 * that follow.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EcmClient.h"
#include "EmbeddedStick.h"
#include "InterfaceCounters.h"

namespace {

bool hasInterface(const std::vector<platform::InterfaceBytes>& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(), [&](const platform::InterfaceBytes& i) { return i.name == name; });
}

TEST(EmbeddedStick, BringsItsEcmDriverAndTheCountersOfItsInterface)
{
    platform::EmbeddedStick::start();
    std::vector<platform::EcmService> services;
    ASSERT_EQ(platform::EcmClient::GetMatchingServices(platform::EcmClient::kServiceClass, services),
              platform::EcmClient::kSuccess);
    EXPECT_EQ(services.size(), 1u);
    std::vector<platform::InterfaceBytes> interfaces;
    int error = 0;
    ASSERT_TRUE(platform::InterfaceCounters::current()->read(interfaces, error));
    ASSERT_TRUE(hasInterface(interfaces, "ecm0"));
    // In disk mode there is no link, so nothing was carried.
    for (const auto& i : interfaces) {
        if (i.name == "ecm0") {
            EXPECT_EQ(i.inBytes, 0u);
            EXPECT_EQ(i.outBytes, 0u);
        }
    }
    // Emptied by hand, so the check after stop sees only what the second lookup puts in.
    services.clear();

    platform::EmbeddedStick::stop();
    ASSERT_EQ(platform::EcmClient::GetMatchingServices(platform::EcmClient::kServiceClass, services),
              platform::EcmClient::kSuccess);
    EXPECT_TRUE(services.empty());
    // The cast gives null for any other counter source, so this shows that the stick's own one is
    // no longer installed.
    EXPECT_NE(dynamic_cast<platform::LinuxInterfaceCounters*>(platform::InterfaceCounters::current().get()), nullptr);
}

} // namespace
