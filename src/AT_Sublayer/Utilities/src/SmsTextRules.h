#pragma once

// What an SMS text costs: which characters the GSM 7-bit alphabet carries,
// the Latin replacements, and how a text is cut into parts. The modem layer
// (what is sent) and the editor's counter (what is shown) both use these, so
// the two can never disagree.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Gsm7Alphabet.h"

namespace gsm7 {

struct LatinPair {
    char32_t accented;
    char32_t replacement;
};

// 35 accented Latin letters and their stand-ins in the default alphabet,
// then a pair of zeros.
constexpr std::size_t kLatinPairs = 35;
extern const LatinPair kLatinTable[kLatinPairs + 1];

// The replacement of c (U+0080 to U+00FF), or c itself when none is listed.
char32_t LatinReplacement(char32_t c);

// Septet position of c in the SMS default table (0x1B never), or -1.
int SmsDefaultIndex(char32_t c);
// Row of c in the extension table (row 0x0A never chosen), or -1.
int SmsExtensionIndex(char32_t c);
// Septets c takes: 1 (default table), 2 (escape and extension row), 0 (does not fit).
int SmsWeight(char32_t c);
inline bool FitsSms(char32_t c) { return SmsWeight(c) != 0; }

template <class It> bool AllFitSms(It begin, It end)
{
    for (; begin != end; ++begin) {
        if (!FitsSms(static_cast<char32_t>(*begin)))
            return false;
    }
    return true;
}

constexpr int kGsmSinglePart = 160;
constexpr int kGsmMultiPart = 153;
constexpr int kUcs2SinglePart = 70;
constexpr int kUcs2MultiPart = 67;

// Characters of each part of a GSM 7-bit text (every character fits); the
// septets of each part go to septets when given. An escape and its code never
// fall into two parts.
std::vector<int> SplitGsm(const char32_t* text, std::size_t length, std::vector<int>* septets = nullptr);
// Units of each part of a UCS-2 text. A part never ends between the two
// units of a surrogate pair, so no part carries half a character.
std::vector<int> SplitUcs2(const char32_t* text, std::size_t length);

} // namespace gsm7
