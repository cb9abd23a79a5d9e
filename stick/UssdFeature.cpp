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
    if ((c >= 0x20 && c <= 0x23) || (c >= 0x25 && c <= 0x3F) || (c >= 'A' && c <= 'Z') ||
        (c >= 'a' && c <= 'z'))
        return c;
    return 0x3F; // '?'
}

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
    if (answer.text.empty())
        return line;
    bool ucs2Te = false;
    if (auto* cs = m_fw->find<CharsetFeature>())
        ucs2Te = cs->ucs2();
    if (answersInCharacterSet && !ucs2Te && answer.dcs != 72) {
        std::string text;
        for (char16_t c : answer.text) {
            bool gsm = m_fw->find<CharsetFeature>() != nullptr && m_fw->find<CharsetFeature>()->charset == "GSM";
            text += static_cast<char>(gsm ? gsmCode(c) : (c < 0x80 ? c : '?'));
        }
        return line + ",\"" + text + "\"," + std::to_string(answer.dcs);
    }
    std::string hex;
    if (answer.dcs == 72) {
        hex = HexUnits(answer.text);
    } else {
        for (char16_t c : answer.text) {
            int code = gsmCode(c);
            hex += ucs2Te ? "00" + hex2(code) : hex2(code);
        }
    }
    return line + ",\"" + hex + "\"," + std::to_string(answer.dcs);
}

void UssdFeature::networkInitiated(const Answer& answer)
{
    if (m_fw != nullptr)
        m_fw->unsolicited(reportLine(answer));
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
        if (f[0] == "2" && f.size() == 1) {
            m_menu.clear();
            return Reply::ok();
        }
        if ((f[0] != "0" && f[0] != "1") || f.size() > 3)
            return Reply::cme("incorrect parameters");
        presentation = f[0][0] - '0';
        if (f.size() == 1)
            return Reply::ok();
        int dcs = f.size() > 2 && !f[2].empty() ? std::atoi(f[2].c_str()) : 15;
        return request(f[1], dcs);
    });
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
        for (char16_t u : units)
            typed += (dcs == 72 || u >= 0x80) ? u : fromGsmCode(u);
    } else {
        for (unsigned char ch : text)
            typed += static_cast<char16_t>(ch);
    }
    requests.push_back(typed);

    Answer answer{4, u"", 15, ""};
    std::string key = narrow(typed);
    if (!m_menu.empty()) {
        const Menu& menu = menus.at(m_menu);
        auto it = menu.choices.find(key);
        answer = it != menu.choices.end() ? it->second : menu.otherwise;
    } else if (auto it = services.find(key); it != services.end()) {
        answer = it->second;
    }
    m_menu = answer.status == 1 ? answer.next : std::string();

    Reply r = Reply::ok();
    if (presentation == 1) {
        r.after.push_back(reportLine(answer));
        r.afterDelayMs = answerDelayMs;
    }
    return r;
}

} // namespace stick
