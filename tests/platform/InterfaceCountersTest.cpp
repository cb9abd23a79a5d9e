/*
 * Tests the interface byte counters in two ways: the Linux reader against real loopback traffic,
 * and the fake against figures set by hand. The fake is installed as the process-wide current
 * source, so its test has to uninstall it before ending.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "InterfaceCounters.h"

namespace {

// The result points into the list passed in, so it is valid only while that list lives and is not
// changed. Null means that no interface has the name.
const platform::InterfaceBytes* Find(const std::vector<platform::InterfaceBytes>& list, const std::string& name)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i.name == name; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace

TEST(InterfaceCounters, HostCountersSeeLoopbackTraffic)
{
    platform::LinuxInterfaceCounters host;
    std::vector<platform::InterfaceBytes> before;
    int error = 0;
    ASSERT_TRUE(host.read(before, error)) << error;
    const platform::InterfaceBytes* lo = Find(before, "lo");
    if (lo == nullptr)
        GTEST_SKIP() << "no loopback interface here";
    // Copied out as plain numbers because lo is pointed at the second snapshot later.
    const uint64_t inBefore = lo->inBytes, outBefore = lo->outBytes;

    // Send 64 KiB over the loopback.
    int rx = socket(AF_INET, SOCK_DGRAM, 0);
    int tx = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(rx, 0);
    ASSERT_GE(tx, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still 0, so the kernel picks a free one. getsockname then writes the
    // chosen port back into addr, which sendto needs as its target.
    ASSERT_EQ(bind(rx, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(rx, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::vector<char> payload(1024, 'x');
    // 64 datagrams of 1024 bytes make 65536 bytes. Nobody reads from rx: the interface counts the
    // packets even if the socket's buffer fills up and drops them.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(sendto(tx, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr),
                  static_cast<ssize_t>(payload.size()));
    close(tx);
    close(rx);

    std::vector<platform::InterfaceBytes> after;
    ASSERT_TRUE(host.read(after, error)) << error;
    lo = Find(after, "lo");
    ASSERT_NE(lo, nullptr);
    // A lower bound only, since packet headers and other programs' loopback traffic are counted as
    // well.
    EXPECT_GE(lo->inBytes - inBefore, 64u * 1024u);
    EXPECT_GE(lo->outBytes - outBefore, 64u * 1024u);

    uint64_t inSum = 0, outSum = 0;
    ASSERT_TRUE(host.totals(inSum, outSum, error));
    // The totals are read after the snapshot and include lo, so they cannot be smaller than its
    // figures unless the counters are reset.
    EXPECT_GE(inSum, lo->inBytes);
    EXPECT_GE(outSum, lo->outBytes);
}

TEST(InterfaceCounters, FakeSumsEveryInterfaceAndFailsOnRequest)
{
    auto fake = std::make_shared<platform::FakeInterfaceCounters>();
    platform::InterfaceCounters::install(fake);
    EXPECT_EQ(platform::InterfaceCounters::current(), fake);

    fake->set("lo", 10, 20);
    fake->set("eth0", 100, 200);
    // Adding to a known name raises its figures, here to 101 and 202, while adding to an unknown
    // name creates the interface.
    fake->add("eth0", 1, 2);
    fake->add("wwan0", 1000, 2000);
    uint64_t in = 0, out = 0;
    int error = 0;
    ASSERT_TRUE(platform::InterfaceCounters::current()->totals(in, out, error));
    // In is 10 + 101 + 1000 = 1111 and out is 20 + 202 + 2000 = 2222.
    EXPECT_EQ(in, 1111u);
    EXPECT_EQ(out, 2222u);

    fake->remove("wwan0");
    ASSERT_TRUE(fake->totals(in, out, error));
    EXPECT_EQ(in, 111u);

    fake->failWith(EACCES);
    EXPECT_FALSE(fake->totals(in, out, error));
    EXPECT_EQ(error, EACCES);
    // in held 111 from the call before, so a failed read clears the sums instead of leaving old
    // ones.
    EXPECT_EQ(in, 0u);
    // The three totals calls count as one read each, the failed one included.
    EXPECT_EQ(fake->reads(), 3);

    // Installing null brings back the host's counters; without it later tests would read the fake.
    platform::InterfaceCounters::install(nullptr);
    EXPECT_NE(platform::InterfaceCounters::current(), fake);
    EXPECT_NE(std::dynamic_pointer_cast<platform::LinuxInterfaceCounters>(platform::InterfaceCounters::current()),
              nullptr);
}
