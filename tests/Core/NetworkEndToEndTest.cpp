/*
 * Runs the layer's network calls against a simulated stick and checks the values that come back
 * and, in one test, the AT commands that went out. The tests change the stick's behaviour through
 * firmware(), then call the layer as a client would. NetworkInit comes before the first
 * NetworkGetInfo in the tests that read operator data. Selections build on each other within a
 * test, so the order of the NetworkSet calls matters: a refused one is expected to leave the
 * previous one in force.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "LayerOnStickFixture.h"
#include "NetworkFeature.h"

namespace {

using NetworkEndToEnd = LayerOnStickFixture;
using namespace std::chrono_literals;

} // namespace

TEST_F(NetworkEndToEnd, InitAndInformation)
{
    ASSERT_EQ(layer->NetworkInit(), 0);
    TNetworkInfo info{};
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_STREQ(info.baseInfo.operatorName, "26201");
    EXPECT_EQ(info.baseInfo.format, 2);
    EXPECT_EQ(info.bearer, 7);
    EXPECT_EQ(info.signalLevel, 4);
    EXPECT_EQ(info.roamState, 0);
    EXPECT_EQ(info.psRegState, 3);
    EXPECT_EQ(std::u16string(info.spInfo.spName), u"Alpha");
    EXPECT_EQ(info.spInfo.displayCondition, 1) << "home network, display condition bit 0";

    // The start values differ from the expected ones, so an output that the call leaves untouched
    // fails the checks below.
    int state = -1, lac = 0, cell = 0;
    ASSERT_EQ(layer->NetworkGetRegState(0, state, &lac, &cell), 0);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(lac, 0xC3);
    EXPECT_EQ(cell, 0x10A13B);
}

TEST_F(NetworkEndToEnd, SearchCancelledReturnsWithinASecond)
{
    auto start = std::chrono::steady_clock::now();
    // The search blocks its caller, so it runs on a thread of its own while this one cancels it.
    // If an assertion ends the test early, the future's destructor still waits for the search to
    // return.
    auto search = std::async(std::launch::async, [this] {
        std::list<TNetworkListItem> list;
        return layer->NetworkGetList(list);
    });
    // Gives the search time to get under way; a cancel sent at once could come before there is
    // anything to cancel.
    std::this_thread::sleep_for(200ms);
    ComOperation::GetInstance()->setCopsCancel();
    ASSERT_EQ(search.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(search.get(), 30);
    // The limit counts from before the search started, so the 200 ms sleep is part of it and the
    // cancel has less than 800 ms to take effect.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

    // The dropped answer never reaches the next exchange.
    std::this_thread::sleep_for(100ms);
    int level = -1;
    ASSERT_EQ(layer->NetworkGetRssiLevel(level), 0);
    EXPECT_EQ(level, 5);
    // Past the time the search answer would have come.
    std::this_thread::sleep_for(3200ms - (std::chrono::steady_clock::now() - start));
    std::list<std::string> finals;
    std::string answer;
    // A bare AT has no information lines of its own, so a +COPS: line in its answer could only be
    // left over from the cancelled search.
    ASSERT_EQ(g_ExecAT("AT\r", nullptr, 1000, finals, answer), 0);
    EXPECT_EQ(answer.find("+COPS:"), std::string::npos) << answer;
}

TEST_F(NetworkEndToEnd, SearchAndManualSelection)
{
    firmware([](stick::Firmware& fw) { fw.feature<stick::NetworkFeature>().searchDelayMs = 100; });
    std::list<TNetworkListItem> list;
    ASSERT_EQ(layer->NetworkGetList(list), 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list.front().numeric, "26201");
    EXPECT_EQ(list.front().state, 2);
    // This name holds a comma and parentheses, the same characters that separate the fields and
    // entries of a +COPS list, so it comes through whole only if quoted text is kept together.
    EXPECT_EQ(std::string(std::next(list.begin())->longName),
              "Beta Funk Deutschland Netzbetrieb Mobil Sued (Bayern, Ost)");
    EXPECT_EQ(list.back().state, 3);

    ASSERT_EQ(layer->NetworkInit(), 0);
    ASSERT_EQ(layer->NetworkSet(15, 1, 2, "26202", 2), 0);
    TNetworkInfo info{};
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_STREQ(info.baseInfo.operatorName, "26202");
    EXPECT_EQ(info.baseInfo.mode, 1);
    EXPECT_EQ(info.roamState, 1);
    EXPECT_EQ(info.bearer, 3);
    EXPECT_EQ(info.signalLevel, 4) << "RSCP 40";
    EXPECT_EQ(info.spInfo.displayCondition, 1) << "the SIM lists 262 02 as a home network";

    // A refused selection goes back to the one before.
    EXPECT_EQ(layer->NetworkSet(15, 1, 2, "26203", 0), 1);
    int state = -1;
    // Null is passed for the area and cell outputs, which a caller may leave out.
    ASSERT_EQ(layer->NetworkGetRegState(0, state, nullptr, nullptr), 0);
    EXPECT_EQ(state, 4);
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_STREQ(info.baseInfo.operatorName, "26202");

    // With mode 0 and no operator the choice returns to the stick, which goes back to 26201.
    ASSERT_EQ(layer->NetworkSet(1, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_STREQ(info.baseInfo.operatorName, "26201");
    EXPECT_EQ(info.baseInfo.mode, 0);

    ASSERT_EQ(layer->NetworkSetMode(3), 0);
    int mode = -1;
    ASSERT_EQ(layer->NetworkGetMode(mode), 0);
    EXPECT_EQ(mode, 3);
    char shortName[65] = {};
    ASSERT_EQ(layer->NetworkGetShortName(shortName), 0);
    EXPECT_STREQ(shortName, "ALPHA");
    ASSERT_EQ(layer->NetworkSetReattachPS(2), 0);
    // state still holds 4 from the registration check above, so the 1 expected next must come from
    // this call.
    ASSERT_EQ(layer->NetworkGetPSAttachState(state), 0);
    EXPECT_EQ(state, 1);
}

TEST_F(NetworkEndToEnd, OperatorsListedWithoutAccessTechnologyCanBeChosen)
{
    firmware([](stick::Firmware& fw) {
        auto& net = fw.feature<stick::NetworkFeature>();
        net.searchDelayMs = 0;
        net.listsAccessTechnology = false;
    });
    ASSERT_EQ(layer->NetworkInit(), 0);
    std::list<TNetworkListItem> list;
    ASSERT_EQ(layer->NetworkGetList(list), 0);
    ASSERT_EQ(list.size(), 3u);
    for (const auto& item : list)
        EXPECT_EQ(item.accessTechnology, 8) << item.numeric;

    // The lambda returns the command list by value, so each call gives a snapshot that later
    // traffic does not change.
    auto sent = [this] {
        return device->withFirmware([](stick::Firmware& fw) { return fw.received(); });
    };
    const TNetworkListItem& beta = *std::next(list.begin());
    ASSERT_EQ(layer->NetworkSet(15, 1, 2, beta.numeric, beta.accessTechnology), 0);
    // Access technology 8, as listed for this operator, is not sent: the command ends after the
    // operator number.
    EXPECT_EQ(sent().back(), "AT+COPS=1,2,\"26202\"");
    TNetworkInfo info{};
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_STREQ(info.baseInfo.operatorName, "26202");
    EXPECT_EQ(info.baseInfo.accessTechnology, 8);

    // A refused choice goes back to the one before, read without access technology.
    EXPECT_EQ(layer->NetworkSet(15, 1, 2, "26203", 8), 1);
    auto commands = sent();
    // Without this check, size() - 2 would wrap round to a huge index if fewer than two commands
    // had been recorded.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2], "AT+COPS=1,2,\"26203\"");
    // The refused command comes second to last and the restoring one last, so the layer itself
    // sends the old selection again.
    EXPECT_EQ(commands.back(), "AT+COPS=1,2,\"26202\"");
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_STREQ(info.baseInfo.operatorName, "26202");
}
