/*
 * Plays a SIM toolkit session in which the host picks a menu item, fetches the command behind it
 * and answers. The member pending holds the command now open: a menu selection or proactive() sets
 * it, +STGI gives out its data, and a matching +STGR closes it. Accepted host answers are kept in
 * responses as they were sent. While present is false, the three commands are refused.
 */
#include "StkFeature.h"

#include <cstdio>
#include <cstdlib>

#include "SystemFeature.h"

namespace stick {

namespace {

constexpr int kSetUpMenu = 17;
constexpr int kEndOfSession = 20;
constexpr int kMenuSelection = 0;
constexpr int kIdleScreenAvailable = 256;
constexpr int kUserActivity = 257;

// The whole text must be a number from 0 to 65535: "12x" fails because parsing stops before the
// end. On failure value is left alone.
bool parseNumber(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < 0 || v > 0xFFFF)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

std::string StkFeature::hexText(const std::string& text)
{
    std::string out;
    char buffer[4];
    for (unsigned char c : text) {
        std::snprintf(buffer, sizeof buffer, "%02X", c);
        out += buffer;
    }
    return out;
}

StkFeature::StkFeature()
{
    // The first line is the menu title and the items follow it; the selection check in +STGR
    // relies on that order.
    data[kSetUpMenu] = {
        "+STGI: 17,0,0,\"" + hexText("Netdeck SIM") + "\"",
        "+STGI: 1,0,0,\"" + hexText("Balance") + "\"",
        "+STGI: 2,0,0,\"" + hexText("Top up") + "\"",
    };
    data[1] = {"+STGI: 1,0,1,\"" + hexText("Your balance is 5.00") + "\",0"};
    data[3] = {"+STGI: 3,0,0,0,1,16,\"" + hexText("Voucher code?") + "\""};
    // Maps a menu item to the command it starts: item 1 opens command 1, item 2 opens command 3.
    itemCommand[1] = 1;
    itemCommand[2] = 3;
}

void StkFeature::proactive(int n)
{
    pending = n;
    if (m_firmware != nullptr)
        m_firmware->unsolicited("+STIN: " + std::to_string(n));
}

void StkFeature::install(Firmware& fw)
{
    m_firmware = &fw;
    fw.addCommand("+STIN", [this](const AtCommand& c) {
        if (!present)
            return Reply::cme("operation not supported");
        if (c.kind == AtCommand::Test)
            return Reply::ok();
        if (c.kind != AtCommand::Query)
            return Reply::err();
        return Reply::ok({"+STIN: " + std::to_string(pending)});
    });
    fw.addCommand("+STGI", [this](const AtCommand& c) {
        if (!present)
            return Reply::cme("operation not supported");
        if (c.kind == AtCommand::Test)
            return Reply::ok();
        int n = 0;
        if (c.kind != AtCommand::Set || !parseNumber(c.args, n))
            return Reply::err();
        auto it = data.find(n);
        // The menu can be fetched at any time, other data only while its command is pending.
        if ((n != kSetUpMenu && n != pending) || it == data.end())
            return Reply::cme("operation not allowed");
        return Reply::ok(it->second);
    });
    fw.addCommand("+STGR", [this](const AtCommand& c) {
        if (!present)
            return Reply::cme("operation not supported");
        if (c.kind == AtCommand::Test)
            return Reply::ok();
        if (c.kind != AtCommand::Set)
            return Reply::err();
        std::vector<std::string> args = SplitArgs(c.args);
        int n = 0;
        if (!parseNumber(args[0], n))
            return Reply::err();
        // These two codes are recorded without touching pending, so an open command stays open.
        if (n == kIdleScreenAvailable || n == kUserActivity) {
            responses.push_back(c.args);
            return Reply::ok();
        }
        // The result, or for a menu selection the item.
        int second = 0;
        if (args.size() < 2 || !parseNumber(args[1], second))
            return Reply::err();
        Reply r = Reply::ok();
        if (n == kMenuSelection) {
            auto menu = data.find(kSetUpMenu);
            bool known = false;
            // Starts at 1 to skip the title. The comma in the prefix keeps item 1 from matching
            // item 10.
            for (std::size_t i = 1; menu != data.end() && i < menu->second.size(); ++i)
                known = known || menu->second[i].rfind("+STGI: " + args[1] + ",", 0) == 0;
            if (!known)
                return Reply::cme("operation not allowed");
            responses.push_back(c.args);
            auto next = itemCommand.find(second);
            // An item without a command is still accepted and recorded, but pending keeps its
            // value.
            if (next != itemCommand.end()) {
                pending = next->second;
                r.after.push_back("+STIN: " + std::to_string(pending));
            }
            return r;
        }
        // After item 2, pending is 3, so "3,0" is accepted, pending returns to 0 and "+STIN: 20"
        // ends the session. Sending the same answer again is then refused.
        if (n != pending)
            return Reply::cme("operation not allowed");
        responses.push_back(c.args);
        pending = 0;
        r.after.push_back("+STIN: " + std::to_string(kEndOfSession));
        return r;
    });
}

} // namespace stick
