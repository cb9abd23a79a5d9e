/*
 * Checks the exact bytes the firmware writes: echo, CR LF framing, error forms, injected faults,
 * prompts and unsolicited lines. Most tests feed it directly through the harness, where at() turns
 * echo off first and send() leaves it as it is. One test goes through a real pseudo-terminal
 * instead, to show that the same bytes arrive on the published port.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "FirmwareHarness.h"
#include "SimulatedStick.h"
#include "SystemFeature.h"

TEST(FirmwareFraming, EchoesCommandThenFramesAnswer)
{
    FirmwareHarness h;
    EXPECT_EQ(h.send("AT+CGMI\r"), "AT+CGMI\r\r\nNetdeck Devices\r\n\r\nOK\r\n");
    // Echo is still on while this command comes in, so ATE0 itself is echoed and only the next
    // command is not.
    EXPECT_EQ(h.send("ATE0\r"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(h.send("AT\r"), "\r\nOK\r\n");
    // AT&F restores echo.
    EXPECT_EQ(h.send("AT&F\r"), "\r\nOK\r\n");
    EXPECT_EQ(h.send("at\r"), "at\r\r\nOK\r\n");
}

TEST(FirmwareFraming, ChainedBasicCommandsAndCaseInsensitivePrefix)
{
    FirmwareHarness h;
    EXPECT_EQ(h.send("ATE0Q0V1\r"), "ATE0Q0V1\r\r\nOK\r\n");
    EXPECT_FALSE(h.firmware.echo());
    EXPECT_EQ(h.send("at+cgmm\r"), "\r\nND-3G200\r\n\r\nOK\r\n");
}

TEST(FirmwareFraming, ErrorsFollowCmeeMode)
{
    FirmwareHarness h;
    // The last field limits how often the fault applies: -1 keeps it until it is replaced or
    // cleared, while a count of 1, as used further down, spends it on one answer.
    h.firmware.setFault("+CGSN", {stick::Fault::CmeError, 0, "SIM failure", -1});
    EXPECT_EQ(h.at("+CGSN"), "\r\nERROR\r\n");
    h.at("+CMEE=1");
    EXPECT_EQ(h.at("+CGSN"), "\r\n+CME ERROR: 13\r\n");
    h.at("+CMEE=2");
    EXPECT_EQ(h.at("+CGSN"), "\r\n+CME ERROR: SIM failure\r\n");
    // An unknown command gives the plain ERROR even in verbose mode 2.
    EXPECT_EQ(h.at("+NOSUCH"), "\r\nERROR\r\n");
}

TEST(FirmwareFraming, FaultsCanBeLimitedAndCleared)
{
    FirmwareHarness h;
    h.firmware.setFault("+CGMI", {stick::Fault::NoAnswer, 0, "", 1});
    EXPECT_EQ(h.at("+CGMI"), "");
    EXPECT_EQ(h.at("+CGMI"), "\r\nNetdeck Devices\r\n\r\nOK\r\n");
    // Garbage goes out as given, with no CR LF framing and no final result code.
    h.firmware.setFault("+CGMM", {stick::Fault::Garbage, 0, "\x01\xfe#", -1});
    EXPECT_EQ(h.at("+CGMM"), "\x01\xfe#");
    h.firmware.setFault("+CGMM", {stick::Fault::Delay, 2500, "", -1});
    EXPECT_EQ(h.at("+CGMM"), "\r\nND-3G200\r\n\r\nOK\r\n");
    // The harness only records the delay and does not wait, so this 2.5 second answer costs the
    // test no time.
    EXPECT_EQ(h.lastDelayMs, 2500);
    h.firmware.clearFaults();
    EXPECT_EQ(h.at("+CGMM"), "\r\nND-3G200\r\n\r\nOK\r\n");
    EXPECT_EQ(h.lastDelayMs, 0);
}

TEST(FirmwareFraming, UnsolicitedLineInsideAnswer)
{
    FirmwareHarness h;
    // Gets the ATE0 that at() sends while echo is on out of the way. Otherwise its answer would be
    // the next one, and the unsolicited line is meant for +CGDCONT?.
    h.at("");
    h.firmware.unsolicitedInsideNextAnswer("+CMTI: \"SM\",3");
    EXPECT_EQ(h.at("+CGDCONT?"),
              "\r\n+CGDCONT: 1,\"IP\",\"internet\",\"0.0.0.0\",0,0\r\n\r\n+CMTI: \"SM\",3\r\n\r\nOK\r\n");
}

TEST(FirmwareFraming, PromptTakesBodyUntilCtrlZAndEscLeavesIt)
{
    FirmwareHarness h;
    std::string body;
    // The outer handler answers with a prompt and hands over a second handler for the text that
    // follows. Both capture body by reference, so the test can see what was passed on.
    h.firmware.addCommand("+TESTPROMPT", [&](const stick::AtCommand&) {
        return stick::Reply::prompt([&](const std::string& b) {
            body = b;
            return stick::Reply::ok({"+TESTPROMPT: 7"});
        });
    });
    EXPECT_EQ(h.at("+TESTPROMPT"), "\r\n> ");
    // Ctrl-Z ends the text and is not part of what the handler gets.
    EXPECT_EQ(h.send("0011\x1a"), "\r\n+TESTPROMPT: 7\r\n\r\nOK\r\n");
    EXPECT_EQ(body, "0011");
    EXPECT_EQ(h.at("+TESTPROMPT"), "\r\n> ");
    // ESC answers OK without running the handler, so body still holds the text from the first
    // round.
    EXPECT_EQ(h.send("00\x1b"), "\r\nOK\r\n");
    EXPECT_EQ(body, "0011");
}

TEST(FirmwareSystem, EcmLinkGoesUpAfterConnectAndDown)
{
    FirmwareHarness h;
    auto& sys = h.firmware.feature<stick::SystemFeature>();
    sys.linkUpDelayMs = 0;
    EXPECT_EQ(h.at("+ECM=0,?"), "\r\n+ECM: 0\r\n\r\nOK\r\n");
    // The dial has 1 as its first parameter and the status query has 0, yet the query reports this
    // link as up.
    EXPECT_EQ(h.at("+ECM=1,1,\"web\",4,2,\"u\",\"p\""), "\r\nOK\r\n");
    EXPECT_EQ(h.at("+ECM=0,?"), "\r\n+ECM: 1\r\n\r\nOK\r\n");
    EXPECT_EQ(h.at("+ECM=0,0"), "\r\n+ECM: instance0 : rm start link down\r\n\r\nOK\r\n");
    EXPECT_EQ(h.at("+ECM=0,?"), "\r\n+ECM: 0\r\n\r\nOK\r\n");
    ASSERT_EQ(sys.connects.size(), 1u);
    EXPECT_EQ(sys.connects[0].apn, "web");
    EXPECT_EQ(sys.connects[0].auth, 2);
}

namespace {

// Collects bytes until the whole window has passed instead of returning at the first data, so late
// or surplus bytes show up in the comparison too. Polling in 10 ms steps keeps the deadline
// checked while the port is silent.
std::string readFor(int fd, std::chrono::milliseconds window)
{
    std::string out;
    auto end = std::chrono::steady_clock::now() + window;
    while (std::chrono::steady_clock::now() < end) {
        struct pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            char buf[256];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0)
                out.append(buf, static_cast<std::size_t>(n));
        }
    }
    return out;
}

} // namespace

TEST(SimulatedStickPty, AnswersOnThePublishedPort)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array. The
    // device lives in an inner block and is gone before the folder is removed.
    char tmpl[] = "/tmp/netdeck-stick-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string folder = tmpl;
    {
        stick::SimulatedStick device(folder);
        ASSERT_TRUE(device.plugIn());
        EXPECT_EQ(device.portPath(), folder + "/cu.ZKWDeviceInterfaceModem");
        int fd = open(device.portPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        struct termios tio;
        tcgetattr(fd, &tio);
        // Without raw mode the terminal layer could echo input, translate CR and LF or hold bytes
        // back until a line ends, and the exact comparisons below would fail.
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);

        ASSERT_EQ(write(fd, "AT\r", 3), 3);
        EXPECT_EQ(readFor(fd, std::chrono::milliseconds(150)), "AT\r\r\nOK\r\n");

        device.unsolicited("+CMTI: \"SM\",1");
        EXPECT_EQ(readFor(fd, std::chrono::milliseconds(150)), "\r\n+CMTI: \"SM\",1\r\n");

        // Splitting may change how the answer is delivered, but the bytes joined over the window
        // must be the same.
        device.withFirmware([](stick::Firmware& fw) { fw.setSplit(3, 5); });
        ASSERT_EQ(write(fd, "ATE0\r", 5), 5);
        EXPECT_EQ(readFor(fd, std::chrono::milliseconds(200)), "ATE0\r\r\nOK\r\n");
        close(fd);
        device.unplug();
        EXPECT_FALSE(std::filesystem::exists(folder + "/cu.ZKWDeviceInterfaceModem"));
    }
    std::filesystem::remove_all(folder);
}

TEST(FirmwareFraming, KeepsOnlyARecentWindowOfTheCommandsReceived)
{
    FirmwareHarness h;
    // Ten more than the window holds: commands 0 to 9 fall out and number 10 becomes the oldest
    // one kept. send() is used because at() would add an ATE0 to the count.
    const std::size_t sent = stick::Firmware::kReceivedWindow + 10;
    for (std::size_t i = 0; i < sent; ++i)
        h.send("AT+CSQ=" + std::to_string(i) + "\r");
    EXPECT_EQ(h.firmware.receivedCount(), sent);
    ASSERT_EQ(h.firmware.received().size(), stick::Firmware::kReceivedWindow);
    EXPECT_EQ(h.firmware.received().front(), "AT+CSQ=10");
    EXPECT_EQ(h.firmware.received().back(), "AT+CSQ=" + std::to_string(sent - 1));
    // By count: the last two, and nothing for what the window no longer holds.
    EXPECT_EQ(h.firmware.receivedSince(sent - 2),
              (std::vector<std::string>{"AT+CSQ=" + std::to_string(sent - 2), "AT+CSQ=" + std::to_string(sent - 1)}));
    EXPECT_EQ(h.firmware.receivedSince(sent).size(), 0u);
    // Positions count from the first command ever received, so asking from 0 returns just what the
    // window still holds.
    EXPECT_EQ(h.firmware.receivedSince(0).size(), stick::Firmware::kReceivedWindow);
}
