/*
 * Keeps messages in three numbered memories and answers the SMS commands on them, while also
 * playing the network that brings messages and reports in. Commands find their memory through mem1
 * (list, read, delete), mem2 (write) and mem3 (receive), and cnmi decides whether an arrival is
 * announced. Writing and sending take two steps: the command line is checked first, then a prompt
 * callback receives the PDU. A sent message can queue a status report in pendingReports, and one
 * addressed to the own number is turned into an incoming message at once. Queued error codes let a
 * caller make coming operations fail.
 */
#include "SmsFeature.h"

#include "CharsetFeature.h"
#include "SystemFeature.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace stick {

namespace {

// TS 27.005 +CMS ERROR numbers.
constexpr int kCmsOperationNotAllowed = 302;
constexpr int kCmsInvalidPduParameter = 304;
constexpr int kCmsInvalidIndex = 321;
constexpr int kCmsMemoryFull = 322;

// Takes both letter cases and gives -1 for anything else, which callers use as their validity
// check.
int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}

// One byte becomes one four-digit unit, so "+4" gives "002B0034". That matches UCS-2 for ASCII
// text, which is also all that FromUcs2Hex() accepts back.
std::string ToUcs2Hex(const std::string& text)
{
    std::string out;
    char buf[8];
    for (unsigned char c : text) {
        std::snprintf(buf, sizeof buf, "%04X", c);
        out += buf;
    }
    return out;
}

// The result counts only when ok is true. A length that is not a multiple of four, a non-hex digit
// or a unit above 0x7F clears ok and ends the loop; empty input is valid and gives empty text.
std::string FromUcs2Hex(const std::string& hex, bool& ok)
{
    ok = hex.size() % 4 == 0;
    std::string out;
    for (std::size_t i = 0; ok && i < hex.size(); i += 4) {
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            int d = Hex(hex[i + k]);
            if (d < 0) {
                ok = false;
                break;
            }
            v = v * 16 + d;
        }
        if (v > 0x7F)
            ok = false;
        out += static_cast<char>(v);
    }
    return out;
}

} // namespace

// The first octet says how many service-centre octets follow it. A text of 20 octets starting with
// "07" gives 20 - 1 - 7 = 12. A count that runs past the end gives a negative result, which cannot
// match the length of at least 1 that cmgs() demands.
int TpduLengthOf(const std::string& pdu)
{
    if (pdu.size() < 2 || pdu.size() % 2)
        return -1;
    for (char c : pdu) {
        if (Hex(c) < 0)
            return -1;
    }
    int sca = Hex(pdu[0]) * 16 + Hex(pdu[1]);
    int octets = static_cast<int>(pdu.size() / 2);
    return octets - 1 - sca;
}

// Gaps are filled first: with slots 1, 2 and 4 taken the answer is 3. Indexes start at 1, so
// callers can test for a stored message with index > 0.
int SmsFeature::Memory::lowestFree() const
{
    for (int i = 1; i <= capacity; ++i) {
        if (!slots.count(i))
            return i;
    }
    return -1;
}

// The pointer is to a member, so changes go straight into the store. The commands use mem1 to mem3
// here without a null check, which holds as long as those name a known memory; cpms() checks names
// before it sets them.
SmsFeature::Memory* SmsFeature::memory(const std::string& name)
{
    if (name == "SM")
        return &sim;
    if (name == "ME")
        return &me;
    if (name == "SR")
        return &sr;
    return nullptr;
}

// Resets the message format, the preferred memories and the indications. Stored messages, the
// service centre and the message reference stay as they are.
void SmsFeature::factoryReset()
{
    cmgf = 0;
    mem1 = mem2 = mem3 = "SM";
    for (int& v : cnmi)
        v = 0;
}

// An unknown memory and a full one both give -1. An existing message is not overwritten, because
// the index comes from lowestFree().
int SmsFeature::store(const std::string& memoryName, const std::string& pdu, int tpduLength, int status)
{
    Memory* m = memory(memoryName);
    if (m == nullptr)
        return -1;
    int index = m->lowestFree();
    if (index < 0)
        return -1;
    m->slots[index] = {status, pdu, tpduLength};
    return index;
}

void SmsFeature::announce(const std::string& memoryName, int index)
{
    if (firmware == nullptr)
        return;
    const char* kind = memoryName == "SR" ? "+CDSI: \"" : "+CMTI: \"";
    firmware->unsolicited(kind + memoryName + "\"," + std::to_string(index));
}

int SmsFeature::deliver(const std::string& pdu, int tpduLength)
{
    // New messages arrive unread (status 0). With any cnmi[1] other than 1 the message is stored
    // silently, and the host finds it only by listing or reading.
    int index = store(mem3, pdu, tpduLength, 0);
    if (index > 0 && cnmi[1] == 1)
        announce(mem3, index);
    return index;
}

int SmsFeature::deliverReport(const std::string& pdu, int tpduLength)
{
    // Routed straight to the host, the report takes no slot. The 0 returned is therefore not an
    // index, but it differs from the -1 of a full memory.
    if (cnmi[3] == 1) {
        if (firmware != nullptr)
            firmware->unsolicited("+CDS: " + std::to_string(tpduLength) + "\r\n" + pdu);
        return 0;
    }
    int index = store("SR", pdu, tpduLength, 0);
    if (index > 0 && cnmi[3] == 2)
        announce("SR", index);
    return index;
}

int SmsFeature::deliverPendingReports()
{
    int n = 0;
    // The length is worked out from the PDU itself, since the queue holds just the text. The
    // return value counts the reports handed over, however each one was routed.
    for (const auto& pdu : pendingReports) {
        deliverReport(pdu, TpduLengthOf(pdu));
        ++n;
    }
    pendingReports.clear();
    return n;
}

Reply SmsFeature::cpms(const AtCommand& c)
{
    auto triple = [this](const std::string& name) {
        Memory* m = memory(name);
        return std::to_string(m->used()) + "," + std::to_string(m->capacity);
    };
    if (c.kind == AtCommand::Test)
        return Reply::ok({"+CPMS: (\"SM\",\"ME\",\"SR\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")"});
    if (c.kind == AtCommand::Query)
        return Reply::ok({"+CPMS: \"" + mem1 + "\"," + triple(mem1) + ",\"" + mem2 + "\"," + triple(mem2) + ",\"" +
                          mem3 + "\"," + triple(mem3)});
    if (c.kind != AtCommand::Set)
        return Reply::err();
    std::vector<std::string> names = SplitArgs(c.args);
    if (names.empty() || names.size() > 3)
        return Reply::cms(kCmsOperationNotAllowed);
    // All names are checked before one is assigned, so a refused command leaves the three memories
    // unchanged. "SR" is accepted in first place only: it can be read from but not chosen for
    // writing or receiving.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (memory(names[i]) == nullptr || (i > 0 && names[i] == "SR"))
            return Reply::cms(kCmsOperationNotAllowed);
    }
    // Names left out keep their setting: with one name given, only mem1 changes.
    mem1 = names[0];
    if (names.size() > 1)
        mem2 = names[1];
    if (names.size() > 2)
        mem3 = names[2];
    return Reply::ok({"+CPMS: " + triple(mem1) + "," + triple(mem2) + "," + triple(mem3)});
}

Reply SmsFeature::cmgl(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok({"+CMGL: (0-4)"});
    int stat = 0;
    if (cmgf != 0)
        return Reply::cms(kCmsOperationNotAllowed); // text mode takes "ALL"-style names
    // Without a parameter the command lists unread messages, the same as status 0.
    if (c.kind == AtCommand::Exec)
        stat = 0;
    else if (c.kind != AtCommand::Set || !ParseNumber(c.args, stat) || stat > 4)
        return Reply::cms(kCmsInvalidPduParameter);
    Memory* m = memory(mem1);
    // One information response: the entries and their PDUs are separated by
    // a single CR LF each (TS 27.005), not framed as separate lines.
    std::string listing;
    // The map yields ascending indexes. Listing marks an unread message as read after its line is
    // built, so the host still sees 0 this time, but a second listing of unread messages leaves it
    // out. Status 4 selects everything.
    for (auto& [index, msg] : m->slots) {
        if (stat != 4 && msg.status != stat)
            continue;
        if (!listing.empty())
            listing += "\r\n";
        listing += "+CMGL: " + std::to_string(index) + "," + std::to_string(msg.status) + ",," +
                   std::to_string(msg.tpduLength) + "\r\n" + msg.pdu;
        if (msg.status == 0)
            msg.status = 1;
    }
    if (listing.empty())
        return Reply::ok();
    return Reply::ok({listing});
}

Reply SmsFeature::cmgr(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok();
    int index = 0;
    if (c.kind != AtCommand::Set || !ParseNumber(c.args, index))
        return Reply::cms(kCmsInvalidPduParameter);
    Memory* m = memory(mem1);
    auto it = m->slots.find(index);
    if (it == m->slots.end())
        return Reply::cms(kCmsInvalidIndex);
    Message& msg = it->second;
    // The reply is built before the status changes, so the first read reports 0 and the next one
    // 1.
    Reply r = Reply::ok({"+CMGR: " + std::to_string(msg.status) + ",," + std::to_string(msg.tpduLength) + "\r\n" + msg.pdu});
    if (msg.status == 0)
        msg.status = 1;
    return r;
}

Reply SmsFeature::cmgw(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok();
    std::vector<std::string> args = SplitArgs(c.args);
    // Without a second argument the message is stored as unsent (2).
    int length = 0, status = 2;
    if (c.kind != AtCommand::Set || args.empty() || !ParseNumber(args[0], length) ||
        (args.size() > 1 && (!ParseNumber(args[1], status) || status > 3)))
        return Reply::cms(kCmsInvalidPduParameter);
    if (cmgf != 0)
        return Reply::cms(kCmsOperationNotAllowed);
    // The callback runs later, when the body has arrived, so it captures copies of the parsed
    // numbers and not the command.
    return Reply::prompt([this, length, status](const std::string& body) {
        // A queued error is used up by one body and comes before the length check, so even a valid
        // PDU fails with it.
        if (!writeErrors.empty()) {
            int code = writeErrors.front();
            writeErrors.pop_front();
            return Reply::cms(code);
        }
        // The host announced the length without the service-centre part. A mismatch, or text that
        // is not hex, stores nothing.
        if (TpduLengthOf(body) != length)
            return Reply::cms(kCmsInvalidPduParameter);
        int index = store(mem2, body, length, status);
        if (index < 0)
            return Reply::cms(kCmsMemoryFull);
        return Reply::ok({"+CMGW: " + std::to_string(index)});
    });
}

Reply SmsFeature::cmgs(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok();
    int length = 0;
    // A length of at least 1 is what lets the callback read the TPDU's first octet without a
    // further check.
    if (c.kind != AtCommand::Set || !ParseNumber(c.args, length) || length < 1)
        return Reply::cms(kCmsInvalidPduParameter);
    if (cmgf != 0)
        return Reply::cms(kCmsOperationNotAllowed);
    return Reply::prompt([this, length](const std::string& body) {
        if (!sendErrors.empty()) {
            int code = sendErrors.front();
            sendErrors.pop_front();
            return Reply::cms(code);
        }
        if (TpduLengthOf(body) != length)
            return Reply::cms(kCmsInvalidPduParameter);
        // The length check has shown that the body is hex and holds 1 + sca + length octets, so
        // these reads and the cut stay in range. "00" cuts after 2 digits, "07" after 2 + 14 = 16.
        int sca = Hex(body[0]) * 16 + Hex(body[1]);
        std::string tpdu = body.substr(2 + 2 * static_cast<std::size_t>(sca));
        sentTpdus.push_back(tpdu);
        int mr = nextReference;
        // The reference is one octet in the PDU, so 255 is followed by 0.
        nextReference = (nextReference + 1) % 256;
        // TP-SRR (bit 5 of the first octet) asks for a status report.
        int first = Hex(tpdu[0]) * 16 + Hex(tpdu[1]);
        // Eight hex digits cover the first octet, the reference, and the address length and type,
        // which the next lines read.
        if (autoStatusReport && (first & 0x20) && tpdu.size() >= 8) {
            // The address length counts digits, not octets: 11 or 12 digits both fill 6 octets.
            // With the length and type octets in front, that makes 4 + 12 = 16 hex digits to copy.
            int digits = Hex(tpdu[4]) * 16 + Hex(tpdu[5]);
            std::string ra = tpdu.substr(4, 4 + 2 * static_cast<std::size_t>((digits + 1) / 2));
            char mrHex[3];
            std::snprintf(mrHex, sizeof mrHex, "%02X", mr);
            const std::string stamp = "21301122334440";
            // The leading "00" says that no service-centre part follows, so TpduLengthOf() gives
            // the octet count less one.
            std::string report = "0006" + std::string(mrHex) + ra + stamp + stamp + "00";
            pendingReports.push_back(report);
        }
        // A message to the SIM's own number comes back, as the network would
        // bring it, together with the report it asked for.
        const std::string loop = LoopbackDeliver(tpdu, ownNumber());
        // The report was queued above, so the message arrives before it. The call also delivers
        // reports still waiting from earlier messages; without a loopback they stay queued until
        // deliverPendingReports() is called.
        if (!loop.empty()) {
            deliver(loop, TpduLengthOf(loop));
            deliverPendingReports();
        }
        return Reply::ok({"+CMGS: " + std::to_string(mr)});
    });
}

// Empty when not installed or when there is no SystemFeature, which turns the loopback off.
std::string SmsFeature::ownNumber() const
{
    if (m_firmware == nullptr)
        return {};
    if (auto* system = m_firmware->find<SystemFeature>())
        return system->identity.msisdn;
    return {};
}

// Walks the SUBMIT octet by octet: first octet, reference, address, PID, DCS, optional validity
// period, then the user data. It reuses the address, PID, DCS and user data in the DELIVER. Text
// that is too short gives an empty result. The input must be hex already, since octet() does not
// check for -1.
std::string LoopbackDeliver(const std::string& submit, const std::string& ownNumber)
{
    auto octet = [&](std::size_t i) { return Hex(submit[2 * i]) * 16 + Hex(submit[2 * i + 1]); };
    if (ownNumber.empty() || submit.size() < 8)
        return {};
    const int first = octet(0);
    const int digits = octet(2);
    // For 12 digits this is 2 + 6 = 8 octets, which puts the PID at octet 10. The check below then
    // needs 26 hex digits: PID, DCS and at least one octet more.
    const std::size_t daOctets = 2 + static_cast<std::size_t>((digits + 1) / 2);
    std::size_t pos = 2 + daOctets; // PID
    if (submit.size() < 2 * (pos + 3))
        return {};
    std::string number;
    for (int i = 0; i < digits; ++i) {
        // Digits are stored with their halves swapped, so "49" is written "94": even positions
        // take the second character and odd ones the first. With an odd count the filler in the
        // last octet is not read.
        const std::size_t at = 4 + i / 2;
        const int value = i % 2 == 0 ? Hex(submit[2 * at + 1]) : Hex(submit[2 * at]);
        number += static_cast<char>('0' + value);
    }
    // The SUBMIT carries no plus sign among its digits, so it is taken off before comparing. The
    // address type octet plays no part in the match.
    std::string own = ownNumber;
    if (!own.empty() && own[0] == '+')
        own.erase(0, 1);
    if (number != own)
        return {};
    // The destination becomes the sender. Both address fields have the same form, with length and
    // type in front, so it is copied unchanged.
    const std::string address = submit.substr(4, 2 * daOctets);
    const std::string pidDcs = submit.substr(2 * pos, 4);
    pos += 2;
    // Bits 3 and 4 tell the validity format, which a DELIVER does not have: 2 is one octet, 1 and
    // 3 are seven, 0 is none. A first octet of 0x11 gives 2, so one octet is skipped.
    switch ((first >> 3) & 3) {
    case 2: pos += 1; break;
    case 1:
    case 3: pos += 7; break;
    default: break;
    }
    if (submit.size() < 2 * (pos + 1))
        return {};
    // Starts at the user data length octet, so length and content move over together.
    const std::string userData = submit.substr(2 * pos);
    // Service-centre time stamp: now, semi-octets swapped, zone 0.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    std::string stamp;
    for (int v : {t.tm_year % 100, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0}) {
        // Units go before tens: the year 25 becomes "52" and month 3 becomes "30".
        stamp += static_cast<char>('0' + v % 10);
        stamp += static_cast<char>('0' + v / 10);
    }
    // Bit 6 says the user data begins with a header. It has to carry over, or the header of a
    // multi-part message would be read as text.
    const std::string deliverFirst = (first & 0x40) ? "44" : "04";
    return "07919471000000F0" + deliverFirst + address + pidDcs + stamp + userData;
}

Reply SmsFeature::csca(const AtCommand& c)
{
    if (c.kind == AtCommand::Test)
        return Reply::ok();
    if (c.kind == AtCommand::Query) {
        std::string shown = ucs2() ? ToUcs2Hex(sca) : sca;
        return Reply::ok({"+CSCA: \"" + shown + "\"," + std::to_string(scaType)});
    }
    if (c.kind != AtCommand::Set)
        return Reply::err();
    std::vector<std::string> args = SplitArgs(c.args);
    if (args.empty() || args.size() > 2)
        return Reply::cms(kCmsInvalidPduParameter);
    std::string number = args[0];
    if (ucs2()) {
        bool ok = false;
        number = FromUcs2Hex(number, ok);
        if (!ok)
            return Reply::cms(kCmsInvalidPduParameter);
    }
    int type = 129;
    if (args.size() == 2 && !ParseNumber(args[1], type))
        return Reply::cms(kCmsInvalidPduParameter);
    // An empty number is allowed to get here: index 0 of an empty std::string reads as a null
    // character, and the digits check then refuses it.
    std::string digits = number[0] == '+' ? number.substr(1) : number;
    if (digits.empty() || digits.size() > 20)
        return Reply::cms(kCmsInvalidPduParameter);
    for (char ch : digits) {
        if (ch < '0' || ch > '9')
            return Reply::cms(kCmsInvalidPduParameter);
    }
    // Assigned after all checks, so a refused command keeps the old service centre. The plus
    // follows the type, not the text sent: "+491" with 145 is stored as "+491", and without a type
    // as "491" with 129.
    scaType = type;
    sca = (type == 145 ? "+" : "") + digits;
    return Reply::ok();
}

bool SmsFeature::ucs2() const
{
    auto* charset = m_firmware ? m_firmware->find<CharsetFeature>() : nullptr;
    return charset != nullptr && charset->ucs2();
}

// The handlers hold this pointer, so the feature must stay in place for as long as the firmware
// can call them.
void SmsFeature::install(Firmware& fw)
{
    m_firmware = &fw;
    firmware = &fw;
    fw.addCommand("+CMGF", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query)
            return Reply::ok({"+CMGF: " + std::to_string(cmgf)});
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CMGF: (0,1)"});
        if (c.kind == AtCommand::Set && (c.args == "0" || c.args == "1")) {
            cmgf = c.args[0] - '0';
            return Reply::ok();
        }
        return Reply::err();
    });
    fw.addCommand("+CPMS", [this](const AtCommand& c) { return cpms(c); });
    fw.addCommand("+CNMI", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query) {
            std::string s = "+CNMI: ";
            for (int i = 0; i < 5; ++i)
                s += std::to_string(cnmi[i]) + (i < 4 ? "," : "");
            return Reply::ok({s});
        }
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)"});
        std::vector<std::string> args = SplitArgs(c.args);
        if (c.kind != AtCommand::Set || args.size() > 5)
            return Reply::cms(kCmsOperationNotAllowed);
        // Starts from the current values so that missing or empty parameters keep theirs: "2,,,1"
        // changes the first and fourth. Copying back after the loop means one bad parameter
        // changes nothing.
        int values[5] = {cnmi[0], cnmi[1], cnmi[2], cnmi[3], cnmi[4]};
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (!args[i].empty() && !ParseNumber(args[i], values[i]))
                return Reply::cms(kCmsOperationNotAllowed);
        }
        for (int i = 0; i < 5; ++i)
            cnmi[i] = values[i];
        return Reply::ok();
    });
    fw.addCommand("+CSCB", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query)
            return Reply::ok({"+CSCB: " + std::to_string(cscbMode) + ",\"\",\"\""});
        std::vector<std::string> args = SplitArgs(c.args);
        if (c.kind != AtCommand::Set || (args[0] != "0" && args[0] != "1"))
            return Reply::err();
        cscbMode = args[0][0] - '0';
        return Reply::ok();
    });
    fw.addCommand("+CMMS", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query)
            return Reply::ok({"+CMMS: " + std::to_string(cmms)});
        if (c.kind == AtCommand::Set && c.args.size() == 1 && c.args[0] >= '0' && c.args[0] <= '2') {
            cmms = c.args[0] - '0';
            return Reply::ok();
        }
        return Reply::err();
    });
    fw.addCommand("+CMGL", [this](const AtCommand& c) { return cmgl(c); });
    fw.addCommand("+CMGR", [this](const AtCommand& c) { return cmgr(c); });
    fw.addCommand("+CMGW", [this](const AtCommand& c) { return cmgw(c); });
    fw.addCommand("+CMGS", [this](const AtCommand& c) { return cmgs(c); });
    fw.addCommand("+CMGD", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CMGD: (1-" + std::to_string(memory(mem1)->capacity) + "),(0-4)"});
        std::vector<std::string> args = SplitArgs(c.args);
        int index = 0;
        if (c.kind != AtCommand::Set || !ParseNumber(args[0], index))
            return Reply::cms(kCmsInvalidPduParameter);
        Memory* m = memory(mem1);
        if (index < 1 || index > m->capacity)
            return Reply::cms(kCmsInvalidIndex);
        // Comes after the index check, so a command with a bad index does not use up a queued
        // error.
        if (!deleteErrors.empty()) {
            const int code = deleteErrors.front();
            deleteErrors.pop_front();
            return Reply::cms(code);
        }
        // Deleting an empty slot also answers OK, since erasing a missing key does nothing.
        m->slots.erase(index);
        return Reply::ok();
    });
    fw.addCommand("+CSCA", [this](const AtCommand& c) { return csca(c); });
    fw.addCommand("+CSAS", [this](const AtCommand& c) {
        if (c.kind != AtCommand::Exec && c.kind != AtCommand::Set)
            return Reply::err();
        savedSca = sca;
        return Reply::ok();
    });
}

} // namespace stick
