/*
 * Holds the GSM 7-bit tables as arrays indexed by code, and finds the code of a character by
 * searching them for its value. One macro yields both default tables, which differ at 0x1B alone;
 * the extension table is generated over the same 128 positions from a short list of defined rows.
 * Encoders go through the two search functions, while decoders can index the arrays directly.
 */
#include "Gsm7Alphabet.h"

namespace gsm7 {

namespace {

#define GSM7_DEFAULT_TABLE(ESC)                                                                   \
    {                                                                                             \
        0x0040, 0x00A3, 0x0024, 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC,                           \
        0x00F2, 0x00C7, 0x000A, 0x00D8, 0x00F8, 0x000D, 0x00C5, 0x00E5,                           \
        0x0394, 0x005F, 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8,                           \
        0x03A3, 0x0398, 0x039E, ESC,    0x00C6, 0x00E6, 0x00DF, 0x00C9,                           \
        0x0020, 0x0021, 0x0022, 0x0023, 0x00A4, 0x0025, 0x0026, 0x0027,                           \
        0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,                           \
        0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,                           \
        0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,                           \
        0x00A1, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,                           \
        0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,                           \
        0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,                           \
        0x0058, 0x0059, 0x005A, 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,                           \
        0x00BF, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,                           \
        0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,                           \
        0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,                           \
        0x0078, 0x0079, 0x007A, 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,                           \
    }

// Lists the defined rows; the others get kNoChar, which Default7BitToWstring tests for to
// recognise an undefined escape sequence.
constexpr char32_t makeExtension(int row)
{
    switch (row) {
    case 0x0A: return 0x000A;
    case 0x14: return U'^';
    case 0x28: return U'{';
    case 0x29: return U'}';
    case 0x2F: return U'\\';
    case 0x3C: return U'[';
    case 0x3D: return U'~';
    case 0x3E: return U']';
    case 0x40: return U'|';
    case 0x65: return 0x20AC;
    default: return kNoChar;
    }
}

} // namespace

const char32_t kDefaultTableNbsp[128] = GSM7_DEFAULT_TABLE(0x00A0);
const char32_t kDefaultTableEscape[128] = GSM7_DEFAULT_TABLE(kNoChar);

#undef GSM7_DEFAULT_TABLE

// The position is the row number, so the R8 blocks must stay in ascending order: R8(0x28) fills
// rows 0x28 to 0x2F, which puts '{' at 0x28.
const char32_t kExtensionTable[128] = {
#define R(n) makeExtension(n)
#define R8(b) R(b), R(b + 1), R(b + 2), R(b + 3), R(b + 4), R(b + 5), R(b + 6), R(b + 7)
    R8(0x00), R8(0x08), R8(0x10), R8(0x18), R8(0x20), R8(0x28), R8(0x30), R8(0x38),
    R8(0x40), R8(0x48), R8(0x50), R8(0x58), R8(0x60), R8(0x68), R8(0x70), R8(0x78),
#undef R8
#undef R
};

int DefaultIndexOf(const char32_t* table, char32_t c)
{
    // kNoChar marks the escape slot of kDefaultTableEscape; without this test, searching for
    // 0xFFFF there would return 0x1B as if it were a character.
    if (c == kNoChar)
        return -1;
    for (int i = 0; i < 128; ++i) {
        if (table[i] == c)
            return i;
    }
    return -1;
}

int ExtensionIndexOf(char32_t c, bool includeLineFeed)
{
    // Undefined rows hold kNoChar, so without this test 0xFFFF would match row 0.
    if (c == kNoChar)
        return -1;
    for (int i = 0; i < 128; ++i) {
        if (kExtensionTable[i] == c && (includeLineFeed || i != 0x0A))
            return i;
    }
    return -1;
}

} // namespace gsm7
