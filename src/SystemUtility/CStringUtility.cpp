/*
 * Converts text between 16-bit units, wchar_t and bytes, works out how many message parts a text
 * takes, measures contact names and splits dial strings. The bounded copies take the output size
 * in elements and cut long text short instead of overrunning. Whether a character fits the 7-bit
 * alphabet is decided by the gsm7 helpers, and the counting functions choose their part sizes from
 * that answer.
 */
#include "CStringUtility.h"

#include <vector>

// These are references to the gsm7 tables, not copies, and the first two name the same table.
const char32_t (&v_wSMS7BitTable)[128] = gsm7::kDefaultTableEscape;
const char32_t (&g_arAscii2Unicode)[128] = gsm7::kDefaultTableEscape;
const char32_t (&v_wSMSExtensionTable)[128] = gsm7::kExtensionTable;
const gsm7::LatinPair (&v_SmsLatamCharTable)[gsm7::kLatinPairs + 1] = gsm7::kLatinTable;

unsigned unistrlen(const uint16_t* text)
{
    if (text == nullptr)
        return 0;
    unsigned n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// Writes no terminator and may fill all of out, so the caller must go by the returned count.
// Values above 0xFFFF keep their low 16 bits: 0x1F600 becomes 0xF600.
int wchars2unichars(uint16_t* out, std::size_t outSize, const wchar_t* text)
{
    if (out == nullptr || text == nullptr)
        return 0;
    std::size_t n = 0;
    for (; text[n] != 0 && n < outSize; ++n)
        out[n] = static_cast<uint16_t>(static_cast<uint32_t>(text[n]) & 0xFFFF);
    return static_cast<int>(n);
}

unsigned unichars2wchars(wchar_t* out, std::size_t outSize, const uint16_t* text)
{
    if (out == nullptr || text == nullptr || outSize == 0)
        return 0;
    std::size_t n = 0;
    // One element is held back for the terminator: with outSize 4, "abcdef" is cut to "abc".
    for (; text[n] != 0 && n + 1 < outSize; ++n)
        out[n] = static_cast<wchar_t>(text[n]);
    out[n] = 0;
    return static_cast<unsigned>(n);
}

unsigned wstr2str(const uint16_t* text, char* out, std::size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return 0;
    std::size_t n = 0;
    if (text != nullptr) {
        for (; text[n] != 0 && n + 1 < outSize; ++n)
            out[n] = static_cast<char>(text[n] & 0xFF);
    }
    out[n] = '\0';
    return static_cast<unsigned>(n);
}

// Bytes from 0x80 up are sign-extended, so 0xE9 becomes 0xFFE9; wstr2str masks that back to 0xE9.
unsigned str2wstr(const char* text, uint16_t* out, std::size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return 0;
    std::size_t n = 0;
    if (text != nullptr) {
        for (; text[n] != 0 && n + 1 < outSize; ++n)
            out[n] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(text[n])));
    }
    out[n] = 0;
    return static_cast<unsigned>(n);
}

unsigned unistrcpy(uint16_t* out, std::size_t outSize, const uint16_t* text)
{
    return static_cast<unsigned>(unistrncpy(out, outSize, text, ~0u));
}

// The copy ends at n units, at the terminator or when out is full, whichever comes first. A usable
// out is terminated even for null text, and the count returned leaves out the zero.
int unistrncpy(uint16_t* out, std::size_t outSize, const uint16_t* text, unsigned n)
{
    if (out == nullptr || outSize == 0)
        return 0;
    std::size_t i = 0;
    if (text != nullptr) {
        for (; i < n && text[i] != 0 && i + 1 < outSize; ++i)
            out[i] = text[i];
    }
    out[i] = 0;
    return static_cast<int>(i);
}

bool IsUnicode(uint16_t unit) { return gsm7::SmsDefaultIndex(unit) < 0; }

bool isUnicodeString(const uint16_t* text)
{
    if (text == nullptr)
        return false;
    for (; *text != 0; ++text) {
        if (IsUnicode(*text))
            return true;
    }
    return false;
}

int GetEncodeType(const uint16_t* text)
{
    unsigned n = unistrlen(text);
    return gsm7::AllFitSms(text, text + n) ? 0 : 2;
}

// Fit is tested on a copy with the Latin replacements applied. If that copy still does not fit,
// the original text is counted in 16-bit units instead. Capacity is ten multi-part sizes even for
// a short text, and remaining goes negative beyond it.
void GetMessageInfo(const uint16_t* text, int length, int& remaining, int& parts, int& used,
                    int& capacity)
{
    if (text == nullptr || length < 0)
        length = 0;
    std::vector<char32_t> original(text, text + length);
    std::vector<char32_t> replaced(original);
    for (char32_t& c : replaced)
        c = gsm7::LatinReplacement(c);

    if (!gsm7::AllFitSms(replaced.begin(), replaced.end())) {
        capacity = 10 * gsm7::kUcs2MultiPart;
        used = length;
        remaining = capacity - length;
        parts = static_cast<int>(gsm7::SplitUcs2(original.data(), original.size()).size());
        return;
    }
    capacity = 10 * gsm7::kGsmMultiPart;
    std::vector<int> septets;
    gsm7::SplitGsm(replaced.data(), replaced.size(), &septets);
    parts = static_cast<int>(septets.size());
    // Earlier parts count as full even if one was closed with septets to spare, so used and
    // remaining refer to the position within the last part.
    used = parts == 1 ? septets[0] : gsm7::kGsmMultiPart * (parts - 1) + septets.back();
    remaining = capacity - used;
}

uint32_t getPacketsMaxLen(bool ucs2, int parts)
{
    uint32_t each = ucs2 ? gsm7::kUcs2MultiPart : gsm7::kGsmMultiPart;
    uint32_t room;
    if (parts <= 1)
        room = ucs2 ? gsm7::kUcs2SinglePart : gsm7::kGsmSinglePart;
    else
        room = static_cast<uint32_t>(parts) * each;
    // The high half holds the multi-part size, even for a single part; the low half holds the
    // total room, which for three parts is 3 * each.
    return (each << 16) | (room & 0xFFFF);
}

// Counts one place per unit, without the replacements or septet weights of GetMessageInfo. Null
// text counts as empty: zero parts, with a whole single part remaining. Either output pointer may
// be null.
bool getMsgPacketAndRemain(const uint16_t* text, uint16_t* parts, uint16_t* remaining)
{
    unsigned n = unistrlen(text);
    bool ucs2 = isUnicodeString(text);
    unsigned count = 0;
    unsigned room;
    unsigned single = ucs2 ? gsm7::kUcs2SinglePart : gsm7::kGsmSinglePart;
    unsigned each = ucs2 ? gsm7::kUcs2MultiPart : gsm7::kGsmMultiPart;
    if (n == 0) {
        room = single;
    } else if (n <= single) {
        count = 1;
        room = single - n;
    } else {
        // Rounds up, so 2 * each + 1 units take 3 parts and leave each - 1 free.
        count = (n + each - 1) / each;
        room = count * each - n;
    }
    if (parts != nullptr)
        *parts = static_cast<uint16_t>(count);
    if (remaining != nullptr)
        *remaining = static_cast<uint16_t>(room);
    return ucs2;
}

// Returns the size of the first form that suits the name, tried in the order of the returns below.
// Six characters of weight 0 between 0x0410 and 0x0442 share page 8, so they give 3 + 6 = 9
// instead of 2 * 6 + 1 = 13.
int ParseContactNameConvert(const wchar_t* name, int length)
{
    if (name == nullptr || length <= 0)
        return 0;
    int gsmBytes = 0;
    bool allFit = true;
    bool pageOk = true;
    long page = -1;
    long low = 0x7FFFFFFF;
    long high = -1;
    for (int i = 0; i < length; ++i) {
        char32_t c = static_cast<char32_t>(name[i]);
        int w = gsm7::SmsWeight(c);
        if (w != 0) {
            gsmBytes += w;
            continue;
        }
        allFit = false;
        gsmBytes += 1;
        long v = static_cast<long>(c);
        if (v >= 0x8000)
            pageOk = false;
        // A page is a block of 128 code points. The mask drops bit 15, which would put 0x8000 on
        // page 0, hence the separate check above.
        long p = (v >> 7) & 0xFF;
        if (page < 0)
            page = p;
        else if (p != page)
            pageOk = false;
        if (v < low)
            low = v;
        if (v > high)
            high = v;
    }
    if (allFit)
        return gsmBytes;
    if (pageOk)
        return 3 + gsmBytes;
    // Covers characters that lie close together across a page border: 0x0470 and 0x0490 are on
    // pages 8 and 9 but only 32 apart.
    if (high - low <= 127)
        return 4 + gsmBytes;
    return 2 * length + 1;
}

// Splits at the first pause letter: "+123p45" gives "+123" and "45". On false the outputs may hold
// the characters read so far.
bool DivideNumber(const char* dialString, std::string& number, std::string& extension)
{
    number.clear();
    extension.clear();
    if (dialString == nullptr || *dialString == '\0')
        return false;
    bool paused = false;
    for (const char* p = dialString; *p; ++p) {
        char c = *p;
        if (c == '+' && p == dialString) {
            number += c;
        } else if (c >= '0' && c <= '9') {
            (paused ? extension : number) += c;
        } else if (c == 'P' || c == 'p' || c == 'T' || c == 't' || c == 'W' || c == 'w') {
            // Pause letters are not stored, and later ones change nothing: "12p3w4" gives the
            // extension "34".
            paused = true;
        } else if (paused && (c == '#' || c == '*' || (c >= 'A' && c <= 'D'))) {
            extension += c;
        } else if (paused && c >= 'a' && c <= 'd') {
            extension += static_cast<char>(c - 'a' + 'A');
        } else {
            // Reached by a '+' after the first position and by '#', '*' or A to D before a pause,
            // so "*100#" is refused.
            return false;
        }
    }
    return true;
}
