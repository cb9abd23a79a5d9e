#pragma once

#include <string>

#include "Firmware.h"

namespace stick {

// The TE character set of AT+CSCS: how texts in answers and commands are
// written (UCS2: four hex digits per UTF-16 unit; the others: plain bytes,
// of which this model carries only ASCII).
class CharsetFeature : public Feature {
public:
    void install(Firmware& firmware) override;
    void factoryReset() override { charset = "IRA"; }

    bool ucs2() const { return charset == "UCS2"; }
    // Text as the TE sees it in an answer.
    std::string encode(const std::u16string& text) const;
    // Text typed by the TE; false when it is not valid for the set.
    bool decode(const std::string& text, std::u16string& out) const;

    std::string charset = "IRA";
};

// Hex digits of UTF-16 units, and back; false for text that is not hex units.
std::string HexUnits(const std::u16string& text);
bool FromHexUnits(const std::string& hex, std::u16string& out);

} // namespace stick
