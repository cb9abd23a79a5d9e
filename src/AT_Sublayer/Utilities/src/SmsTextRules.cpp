/*
 * Works out what a text costs as SMS and where it is cut into parts. SplitGsm packs parts by the
 * weight each character gets from the default and extension tables, while SplitUcs2 counts 16-bit
 * units and looks only at surrogate pairs. Neither replaces or rejects characters, so that belongs
 * before the split.
 */
#include "SmsTextRules.h"

namespace gsm7 {

// The closing zero pair ends the scan in LatinReplacement, so it must stay last. Letters not
// listed, such as U+00E9, come back unchanged.
const LatinPair kLatinTable[kLatinPairs + 1] = {
    {0x00C0, U'A'}, {0x00C1, U'A'}, {0x00C2, U'A'}, {0x00C3, U'A'},
    {0x00C8, U'E'}, {0x00CA, U'E'}, {0x00CB, U'E'},
    {0x00CC, U'I'}, {0x00CD, U'I'}, {0x00CE, U'I'}, {0x00CF, U'I'},
    {0x00D2, U'O'}, {0x00D3, U'O'}, {0x00D4, U'O'}, {0x00D5, U'O'},
    {0x00D9, U'U'}, {0x00DA, U'U'}, {0x00DB, U'U'},
    {0x00DD, U'Y'},
    {0x00E1, U'a'}, {0x00E2, U'a'}, {0x00E3, U'a'},
    {0x00E7, 0x00C7},
    {0x00EA, U'e'}, {0x00EB, U'e'},
    {0x00ED, U'i'}, {0x00EE, U'i'}, {0x00EF, U'i'},
    {0x00F3, U'o'}, {0x00F4, U'o'}, {0x00F5, U'o'},
    {0x00FA, U'u'}, {0x00FB, U'u'},
    {0x00FD, U'y'}, {0x00FF, U'y'},
    {0, 0},
};

char32_t LatinReplacement(char32_t c)
{
    if (c < 0x80 || c > 0xFF)
        return c;
    for (const LatinPair* p = kLatinTable; p->accented != 0; ++p) {
        if (p->accented == c)
            return p->replacement;
    }
    return c;
}

// '$' and '@' are left out of the direct ranges because GSM places them elsewhere than ASCII does,
// so they take the table lookup.
int SmsDefaultIndex(char32_t c)
{
    // Most text is plain ASCII letters, digits and punctuation that sit at
    // their own code.
    if ((c >= U' ' && c <= U'#') || (c >= U'%' && c <= U'?') || (c >= U'A' && c <= U'Z') ||
        (c >= U'a' && c <= U'z'))
        return static_cast<int>(c);
    return DefaultIndexOf(kDefaultTableEscape, c);
}

int SmsExtensionIndex(char32_t c) { return ExtensionIndexOf(c, false); }

int SmsWeight(char32_t c)
{
    if (SmsDefaultIndex(c) >= 0)
        return 1;
    if (SmsExtensionIndex(c) >= 0)
        return 2;
    return 0;
}

std::vector<int> SplitGsm(const char32_t* text, std::size_t length, std::vector<int>* septets)
{
    std::vector<int> chars;
    std::vector<int> sept;
    int total = 0;
    for (std::size_t i = 0; i < length; ++i)
        total += SmsWeight(text[i]);
    // An empty text still yields one part, of 0 characters.
    if (total <= kGsmSinglePart) {
        chars.push_back(static_cast<int>(length));
        sept.push_back(total);
    } else {
        int partSeptets = 0;
        int partChars = 0;
        for (std::size_t i = 0; i < length; ++i) {
            int w = SmsWeight(text[i]);
            // With 152 septets used, a two-septet character would make 154, so this part closes at
            // 152 and the character opens the next.
            if (partSeptets + w > kGsmMultiPart) {
                chars.push_back(partChars);
                sept.push_back(partSeptets);
                partSeptets = 0;
                partChars = 0;
            }
            partSeptets += w;
            ++partChars;
        }
        chars.push_back(partChars);
        sept.push_back(partSeptets);
    }
    if (septets != nullptr)
        *septets = std::move(sept);
    return chars;
}

std::vector<int> SplitUcs2(const char32_t* text, std::size_t length)
{
    std::vector<int> parts;
    if (length <= static_cast<std::size_t>(kUcs2SinglePart)) {
        parts.push_back(static_cast<int>(length));
        return parts;
    }
    std::size_t pos = 0;
    while (pos < length) {
        std::size_t n = length - pos;
        if (n > static_cast<std::size_t>(kUcs2MultiPart)) {
            // More than n units remain, so text[pos + n] is in range. For 71 units with a pair at
            // indexes 66 and 67, the parts are 66 and 5.
            n = kUcs2MultiPart;
            char32_t last = text[pos + n - 1];
            char32_t next = text[pos + n];
            if (last >= 0xD800 && last <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)
                --n;
        }
        parts.push_back(static_cast<int>(n));
        pos += n;
    }
    return parts;
}

} // namespace gsm7
