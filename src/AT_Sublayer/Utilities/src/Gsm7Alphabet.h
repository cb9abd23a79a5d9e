#pragma once

#include <cstdint>

// The GSM 7-bit default alphabet of 3GPP TS 23.038 and its extension table,
// shared by the network, USSD, SMS and SIM toolkit utilities. The utilities
// differ only in what the escape code 0x1B stands for, so there are two
// variants of the default table.
namespace gsm7 {

constexpr char32_t kNoChar = 0xFFFF;
constexpr uint8_t kEscape = 0x1B;

// Escape code read as U+00A0 (network, USSD, SIM toolkit).
extern const char32_t kDefaultTableNbsp[128];
// Escape code standing for no character (kNoChar): the SMS codec.
extern const char32_t kDefaultTableEscape[128];
// Extension table: kNoChar for undefined rows; row 0x0A is a line feed
// (TS 23.038 has a form feed there).
extern const char32_t kExtensionTable[128];

// Position of c in table, or -1 (in kDefaultTableEscape, 0x1B matches nothing).
int DefaultIndexOf(const char32_t* table, char32_t c);
// Row of c in the extension table, or -1; includeLineFeed decides whether
// row 0x0A can be chosen.
int ExtensionIndexOf(char32_t c, bool includeLineFeed);

} // namespace gsm7
