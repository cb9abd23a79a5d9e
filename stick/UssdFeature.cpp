/*
 * Simulates the network's side of USSD behind AT+CUSD. install() parses the command and hands the
 * text to request(), which checks SIM, network and coding scheme, decodes the text and looks for
 * an answer in the open menu, or else in the fixed services and then the prepaid account. The
 * answer decides through m_menu whether the next request continues a menu. reportLine() encodes it
 * for a line sent after the OK. install() has to run first, because the others use m_fw.
 */
#include "UssdFeature.h"

#include <cstdio>
#include <cstdlib>

#include "CharsetFeature.h"
#include "NetworkFeature.h"
#include "SimFeature.h"
#include "SystemFeature.h"

namespace stick {

namespace {

// The default-alphabet code of the characters these texts use; the
// characters that differ from ASCII are few and are mapped by hand.
int gsmCode(char16_t c)
{
    switch (c) {
    case u'@': return 0x00;
    case u'$': return 0x02;
    case u'_': return 0x11;
    case u'\n': return 0x0A;
    case u'\r': return 0x0D;
    default: break;
    }
    // The range leaves out 0x24, since the default alphabet has a different character there and
    // the dollar sign is mapped above. Characters outside these ranges become a question mark.
    if ((c >= 0x20 && c <= 0x23) || (c >= 0x25 && c <= 0x3F) || (c >= 'A' && c <= 'Z') ||
        (c >= 'a' && c <= 'z'))
        return c;
    return 0x3F; // '?'
}

// Covers fewer codes than gsmCode(): line feed and carriage return come back as question marks.
char16_t fromGsmCode(int code)
{
    switch (code) {
    case 0x00: return u'@';
    case 0x02: return u'$';
    case 0x11: return u'_';
    default: return code >= 0x20 && code < 0x7F ? static_cast<char16_t>(code) : u'?';
    }
}

std::string hex2(int v)
{
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

// Copies char by char without decoding, so it suits ASCII text only.
std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string money(int cents)
{
    char buf[32];
    // The remainder is padded to two digits: 1205 cents become 12.05 EUR.
    std::snprintf(buf, sizeof buf, "%d.%02d EUR", cents / 100, cents % 100);
    return widen(buf);
}

bool allDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// "<prefix><digits>#": the digits, or empty.
std::string digitsAfter(const std::string& text, const std::string& prefix)
{
    // At least one character must stand between prefix and hash. With prefix *123* the text
    // *123*4567# has 10 characters, and 10 - 5 - 1 = 4 of them are the digits 4567.
    if (text.size() <= prefix.size() + 1 || text.compare(0, prefix.size(), prefix) != 0 || text.back() != '#')
        return {};
    std::string digits = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    return allDigits(digits) ? digits : std::string();
}

// Makes the lookup key. Characters beyond ASCII turn into question marks, so they cannot be told
// apart in a menu or service key.
std::string narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace

std::string UssdFeature::reportLine(const Answer& answer) const
{
    std::string line = "+CUSD: " + std::to_string(answer.status);
    // Without text the line carries the status alone, as in +CUSD: 4.
    if (answer.text.empty())
        return line;
    bool ucs2Te = false;
    if (auto* cs = m_fw->find<CharsetFeature>())
        ucs2Te = cs->ucs2();
    std::string hex;
    if (answer.dcs == 72) {
        hex = HexUnits(answer.text);
    } else {
        for (char16_t c : answer.text) {
            int code = gsmCode(c);
            // With UCS2 selected each code is widened to a four-digit unit, so A is sent as 0041
            // instead of 41.
            hex += ucs2Te ? "00" + hex2(code) : hex2(code);
        }
    }
    return line + ",\"" + hex + "\"," + std::to_string(answer.dcs);
}

void UssdFeature::install(Firmware& fw)
{
    m_fw = &fw;
    fw.addCommand("+CUSD", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query)
            return Reply::ok({"+CUSD: " + std::to_string(presentation)});
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CUSD: (0-2)"});
        if (c.kind != AtCommand::Set)
            return Reply::err();
        auto f = SplitArgs(c.args);
        // Cancels the session: the open menu is forgotten, while the presentation setting stays.
        if (f[0] == "2" && f.size() == 1) {
            m_menu.clear();
            return Reply::ok();
        }
        if ((f[0] != "0" && f[0] != "1") || f.size() > 3)
            return Reply::cme("incorrect parameters");
        // Takes effect before the request is checked, so it stays changed even if request() then
        // returns an error.
        presentation = f[0][0] - '0';
        if (f.size() == 1)
            return Reply::ok();
        // A missing or empty third field means 15, the default alphabet.
        int dcs = f.size() > 2 && !f[2].empty() ? std::atoi(f[2].c_str()) : 15;
        return request(f[1], dcs);
    });
}

// Answers the account codes for balance, top-up and transfer. When it returns false, answer is
// untouched and the caller's preset stands.
bool UssdFeature::accountService(const std::string& text, Answer& answer)
{
    if (text == "*100#") {
        answer = {0, u"Balance: " + money(balanceCents) + u". Valid until 31.12.", 15, ""};
        return true;
    }
    for (const char* prefix : {"*123*", "*104*"}) {
        std::string voucher = digitsAfter(text, prefix);
        if (voucher.empty())
            continue;
        auto it = vouchers.find(voucher);
        if (it == vouchers.end()) {
            answer = {0, u"Voucher not valid. Please check the number.", 15, ""};
        } else {
            // The balance is raised before the text is built, so the answer shows the new amount.
            // Erasing the voucher afterwards makes it work only once, and it must come last
            // because the text still reads the entry.
            balanceCents += it->second;
            answer = {0, u"Top-up of " + money(it->second) + u" done. Balance: " + money(balanceCents) + u".", 15, ""};
            vouchers.erase(it);
        }
        return true;
    }
    if (text.rfind("*136*", 0) == 0 && text.size() > 6 && text.back() == '#') {
        // Cuts off the five-character prefix and the hash: *136*12345*5# leaves 12345*5, which is
        // number 12345 and 5 euros, or 500 cents.
        std::string body = text.substr(5, text.size() - 6);
        std::size_t star = body.find('*');
        std::string number = star == std::string::npos ? std::string() : body.substr(0, star);
        std::string euros = star == std::string::npos ? std::string() : body.substr(star + 1);
        // At most four digits keep the amount at 999900 cents, within an int. A second star fails
        // the digit check, and the code then counts as unknown.
        if (allDigits(number) && allDigits(euros) && euros.size() <= 4) {
            int cents = std::atoi(euros.c_str()) * 100;
            // An amount of zero is turned down with the same answer as one above the balance.
            if (cents == 0 || cents > balanceCents) {
                answer = {0, u"Not enough credit. Balance: " + money(balanceCents) + u".", 15, ""};
            } else {
                balanceCents -= cents;
                transfers.emplace_back(number, cents);
                answer = {0, u"Sent " + money(cents) + u" to " + widen(number) + u". Balance: " + money(balanceCents) + u".",
                          15, ""};
            }
            return true;
        }
    }
    return false;
}

Reply UssdFeature::request(const std::string& text, int dcs)
{
    if (auto* sim = m_fw->find<SimFeature>(); sim != nullptr && sim->simError())
        return Reply::cme(*sim->simError());
    if (auto* net = m_fw->find<NetworkFeature>(); net != nullptr && !net->registered())
        return Reply::cme("no network service");
    if (dcs != 15 && dcs != 72 && dcs != 0)
        return Reply::cme("incorrect parameters");

    // In UCS2 the TE writes hex units; for the default alphabet each unit
    // carries one code.
    std::u16string typed;
    auto* cs = m_fw->find<CharsetFeature>();
    if (cs != nullptr && cs->ucs2()) {
        std::u16string units;
        if (!FromHexUnits(text, units))
            return Reply::cme("invalid characters in text string");
        // With scheme 15 or 0, unit 0011 is a default-alphabet code and becomes an underscore.
        // Units from 0x80 up cannot be such codes here and are kept as they are.
        for (char16_t u : units)
            typed += (dcs == 72 || u >= 0x80) ? u : fromGsmCode(u);
    } else {
        // Unsigned, so that bytes from 0x80 up are not sign-extended into units like 0xFFE4.
        for (unsigned char ch : text)
            typed += static_cast<char16_t>(ch);
    }
    // Only requests that passed the checks above are recorded, in full and before narrowing.
    requests.push_back(typed);

    // Stays as it is for an unknown code, which is then reported as status 4 without text.
    Answer answer{4, u"", 15, ""};
    std::string key = narrow(typed);
    if (!m_menu.empty()) {
        // An open menu takes every input, even a service code such as *100#. at() throws for an
        // unknown name, so each next of an answer with status 1 must be empty or a key of menus.
        const Menu& menu = menus.at(m_menu);
        auto it = menu.choices.find(key);
        answer = it != menu.choices.end() ? it->second : menu.otherwise;
    } else if (auto it = services.find(key); it != services.end()) {
        answer = it->second;
    } else {
        accountService(key, answer);
    }
    // Only status 1 keeps the dialogue open; any other status closes the menu.
    m_menu = answer.status == 1 ? answer.next : std::string();

    Reply r = Reply::ok();
    // With presentation off the request still has its effect on balance and menu, but no answer
    // line follows the OK.
    if (presentation == 1) {
        r.after.push_back(reportLine(answer));
        r.afterDelayMs = answerDelayMs;
    }
    return r;
}

} // namespace stick
