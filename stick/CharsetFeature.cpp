/*
 * Converts text between UTF-16 and its form on the AT line, and serves the command that picks that
 * form. The +CSCS handler stores the chosen name in charset, and encode and decode consult it
 * through ucs2() on each call, so a change takes effect with the next text. With UCS2 selected
 * both go through the hex helpers; with another set they work on single ASCII bytes.
 */
#include "CharsetFeature.h"

#include "SystemFeature.h"

namespace stick {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string HexUnits(const std::u16string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char16_t u : text) {
        for (int shift = 12; shift >= 0; shift -= 4)
            out += digits[(u >> shift) & 0xF];
    }
    return out;
}

// The length is checked before out is cleared, so a bad length leaves out untouched, while a bad
// digit leaves the units decoded before it. "0041" gives the one unit 0x41, and empty input gives
// empty text and true.
bool FromHexUnits(const std::string& hex, std::u16string& out)
{
    if (hex.size() % 4 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 4) {
        int unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int d = hexValue(hex[i + k]);
            if (d < 0)
                return false;
            unit = unit * 16 + d;
        }
        out += static_cast<char16_t>(unit);
    }
    return true;
}

std::string CharsetFeature::encode(const std::u16string& text) const
{
    if (ucs2())
        return HexUnits(text);
    std::string out;
    // A surrogate pair is two units here, so it comes out as two question marks.
    for (char16_t u : text)
        out += (u >= 0x20 && u < 0x7F && u != '"') ? static_cast<char>(u) : '?';
    return out;
}

bool CharsetFeature::decode(const std::string& text, std::u16string& out) const
{
    if (ucs2())
        return FromHexUnits(text, out);
    out.clear();
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
        out += static_cast<char16_t>(c);
    }
    return true;
}

void CharsetFeature::install(Firmware& fw)
{
    fw.addCommand("+CSCS", [this](const AtCommand& c) {
        if (c.kind == AtCommand::Query)
            return Reply::ok({"+CSCS: \"" + charset + "\""});
        if (c.kind == AtCommand::Test)
            return Reply::ok({"+CSCS: (\"IRA\",\"GSM\",\"UCS2\",\"HEX\",\"8859-1\",\"PCCP437\")"});
        if (c.kind != AtCommand::Set)
            return Reply::err();
        auto f = SplitArgs(c.args);
        static const char* const known[] = {"IRA", "GSM", "UCS2", "HEX", "8859-1", "PCCP437"};
        for (const char* name : known) {
            if (f.size() == 1 && f[0] == name) {
                charset = name;
                return Reply::ok();
            }
        }
        return Reply::cme("operation not supported");
    });
}

} // namespace stick
