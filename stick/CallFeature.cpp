/*
 * Simulates the voice-call side of a modem: install registers AT command handlers that all work on
 * one list of calls. dial and incomingCall add to the list, answer changes a call's state, list
 * prints it, and hangUp and remoteHangUp empty it. Outcomes and delays of dialling come from
 * nextOutcome and dialDelayMs. The handlers hold pointers or references into this object, so it
 * must stay in place as long as the firmware can run them.
 */
#include "CallFeature.h"

#include <algorithm>

namespace stick {

namespace {

bool isDialDigit(char c)
{
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+' || (c >= 'A' && c <= 'D') ||
           (c >= 'a' && c <= 'd');
}

// V.250 dial modifiers and the CLIR/CUG switches of TS 27.007: accepted, not dialled.
bool isDialModifier(char c)
{
    return c == ',' || c == 'T' || c == 't' || c == 'P' || c == 'p' || c == 'W' || c == 'w' || c == '!' ||
           c == '@' || c == ' ' || c == '-' || c == 'I' || c == 'i' || c == 'G' || c == 'g';
}

// A 0/1 switch command: "=n" sets, "?" reads, "=?" lists.
Handler switchCommand(const std::string& name, int& value, const std::string& queryTail)
{
    // The value is captured by reference, so a set through the command and a factoryReset act on
    // the same field. queryTail completes the answer: with clip at 1, "+CLIP" reads as "+CLIP:
    // 1,1".
    return [name, &value, queryTail](const AtCommand& c) {
        switch (c.kind) {
        case AtCommand::Test:
            return Reply::ok({name + ": (0,1)"});
        case AtCommand::Query:
            return Reply::ok({name + ": " + std::to_string(value) + queryTail});
        case AtCommand::Set:
            if (c.args == "0" || c.args == "1") {
                value = c.args[0] - '0';
                return Reply::ok();
            }
            return Reply::err();
        default:
            return Reply::err();
        }
    };
}

} // namespace

void CallFeature::factoryReset()
{
    // Resets only the reporting switches; current calls, recorded tones and dialled numbers stay.
    colp = 0;
    clip = 0;
    crc = 0;
}

void CallFeature::install(Firmware& fw)
{
    m_firmware = &fw;
    fw.addCommand("D", [this](const AtCommand& c) { return dial(c); });
    fw.addCommand("A", [this](const AtCommand& c) { return answer(c); });
    fw.addCommand("H", [this](const AtCommand& c) { return hangUp(c); });
    fw.addCommand("+CHUP", [this](const AtCommand& c) { return hangUp(c); });
    fw.addCommand("+VTS", [this](const AtCommand& c) { return tone(c); });
    fw.addCommand("+CLCC", [this](const AtCommand& c) { return list(c); });
    fw.addCommand("+COLP", switchCommand("+COLP", colp, ",2"));
    fw.addCommand("+CLIP", switchCommand("+CLIP", clip, ",1"));
    fw.addCommand("+CRC", switchCommand("+CRC", crc, ""));
}

int CallFeature::nextId() const
{
    int id = 1;
    // Takes the lowest free id: with calls 1 and 3 present the next one is 2.
    while (std::any_of(calls.begin(), calls.end(), [id](const Call& c) { return c.id == id; }))
        ++id;
    return id;
}

Reply CallFeature::dial(const AtCommand& c)
{
    std::string text = c.args;
    // A closing ";" asks for a voice call. "+49 30-12;" is voice with the number "+493012", the
    // blank and the hyphen being dropped.
    bool voice = !text.empty() && text.back() == ';';
    if (voice)
        text.pop_back();
    std::string number;
    for (char ch : text) {
        if (isDialDigit(ch))
            number += ch;
        else if (!isDialModifier(ch))
            return Reply::err();
    }
    if (number.empty())
        return Reply::err();
    // Recorded before the outcome is known, so data calls and refused or failed attempts are
    // listed too.
    dialled.push_back(number);
    if (!voice) {
        // No circuit-switched data service on this network.
        Reply r = Reply::result(Reply::NoCarrier);
        r.delayMs = dialDelayMs;
        return r;
    }
    // Only calls with stat 1, held in +CLCC terms, let another one be dialled. The refusal returns
    // at once, without the dial delay.
    if (std::any_of(calls.begin(), calls.end(), [](const Call& call) { return call.stat != 1; }))
        return Reply::cme("operation not allowed");

    Reply r;
    // The outcome is read but not reset, so it holds for later dials until it is changed. Only an
    // answered call enters the list.
    switch (nextOutcome) {
    case Outcome::Answered: {
        Call call;
        call.id = nextId();
        call.dir = 0;
        call.stat = 0;
        call.number = number;
        // Type 145 marks a number with a leading "+", 129 any other. The number is known not to be
        // empty here.
        call.type = number[0] == '+' ? 145 : 129;
        calls.push_back(call);
        r = Reply::ok();
        break;
    }
    case Outcome::Busy:
        r = Reply::result(Reply::Busy);
        break;
    case Outcome::NoCarrier:
        r = Reply::result(Reply::NoCarrier);
        break;
    case Outcome::NoAnswer:
        r = Reply::result(Reply::NoAnswer);
        break;
    case Outcome::NoDialtone:
        r = Reply::result(Reply::NoDialtone);
        break;
    }
    r.delayMs = dialDelayMs;
    return r;
}

Reply CallFeature::answer(const AtCommand& c)
{
    if (c.kind != AtCommand::Exec)
        return Reply::err();
    for (auto& call : calls) {
        // Only a call with stat 4 can be answered; one that came in as 5 beside another call is
        // left alone, and with no 4 the reply is NO CARRIER.
        if (call.stat == 4) {
            call.stat = 0;
            return Reply::ok();
        }
    }
    return Reply::result(Reply::NoCarrier);
}

Reply CallFeature::hangUp(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok();
    // "H" takes no argument or "0", while "+CHUP" must come bare. Either one ends all calls, held
    // ones included, and succeeds with none.
    if (c.name == "H" ? !(c.args.empty() || c.args == "0") : c.kind != AtCommand::Exec)
        return Reply::err();
    calls.clear();
    return Reply::ok();
}

Reply CallFeature::tone(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok({"+VTS: (0-9,*,#,A-D)"});
    // One key per command, and capital letters only, unlike dial, which takes "a" to "d" as well.
    if (c.kind != AtCommand::Set || c.args.size() != 1)
        return Reply::err();
    char t = c.args[0];
    bool valid = (t >= '0' && t <= '9') || t == '*' || t == '#' || (t >= 'A' && t <= 'D');
    if (!valid)
        return Reply::err();
    // A tone needs a call with stat 0; held or ringing calls are not enough.
    if (std::none_of(calls.begin(), calls.end(), [](const Call& call) { return call.stat == 0; }))
        return Reply::cme("operation not allowed");
    tones += t;
    return Reply::ok();
}

Reply CallFeature::list(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok();
    if (c.kind != AtCommand::Exec)
        return Reply::err();
    std::vector<std::string> lines;
    for (const auto& call : calls) {
        lines.push_back("+CLCC: " + std::to_string(call.id) + "," + std::to_string(call.dir) + "," +
                        std::to_string(call.stat) + "," + std::to_string(call.mode) + "," +
                        std::to_string(call.mpty) + ",\"" + call.number + "\"," + std::to_string(call.type));
    }
    // Without calls the reply is a plain OK with no lines.
    return Reply::ok(lines);
}

void CallFeature::incomingCall(const std::string& number)
{
    Call call;
    call.id = nextId();
    call.dir = 1;
    // The first call rings as 4; one that arrives while others exist waits as 5.
    call.stat = calls.empty() ? 4 : 5;
    call.number = number;
    call.type = !number.empty() && number[0] == '+' ? 145 : 129;
    calls.push_back(call);
    // The call is already in the list, so it can be set up before install; only the announcements
    // are left out.
    if (m_firmware == nullptr)
        return;
    // The ring line goes out before the caller's number, and crc selects the extended form.
    m_firmware->unsolicited(crc ? "+CRING: VOICE" : "RING");
    if (clip)
        m_firmware->unsolicited("+CLIP: \"" + number + "\"," + std::to_string(call.type));
}

void CallFeature::remoteHangUp()
{
    // Ends all calls, and NO CARRIER is sent even when there were none.
    calls.clear();
    if (m_firmware != nullptr)
        m_firmware->unsolicited("NO CARRIER");
}

} // namespace stick
