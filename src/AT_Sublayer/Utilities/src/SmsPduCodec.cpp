// The PDU codec of the SMS family (3GPP TS 23.040 / TS 23.038).
#include <cstring>

#include "CSmsUtility.h"

// These names are references to the shared gsm7 tables, not copies. In this default table slot
// 0x1B holds kNoChar, whereas the table of the same name in CUssdUility reads it as U+00A0.
const char32_t (&v_wDefault7BitTable)[128] = gsm7::kDefaultTableEscape;
const char32_t (&v_wDefault7BitExtensionTable)[128] = gsm7::kExtensionTable;
const gsm7::LatinPair (&v_SmsLatamTable)[gsm7::kLatinPairs + 1] = gsm7::kLatinTable;
const TTeCharSetMapItem (&v_tSmsTeCharSetMapTable)[9] = v_tTeCharSetMapTable;

namespace {

// Message reference of SMS-SUBMIT and the concatenation reference; both run
// on for the life of the process.
uint8_t g_messageReference = 1;
uint8_t g_concatReference = 0;

// Appends code point c as UTF-8 when it fits whole into out (size bytes with NUL).
bool AppendUtf8(char* out, std::size_t size, std::size_t& used, char32_t c)
{
    char buf[4];
    std::size_t n;
    if (c < 0x80) {
        buf[0] = static_cast<char>(c);
        n = 1;
    } else if (c < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (c >> 6));
        buf[1] = static_cast<char>(0x80 | (c & 0x3F));
        n = 2;
    } else {
        buf[0] = static_cast<char>(0xE0 | (c >> 12));
        buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (c & 0x3F));
        n = 3;
    }
    // The >= keeps one byte for the terminating NUL. On refusal out stays as it was, so the text
    // is not cut inside a character.
    if (used + n >= size)
        return false;
    std::memcpy(out + used, buf, n);
    used += n;
    out[used] = '\0';
    return true;
}

} // namespace

// --- Small rules -----------------------------------------------------------------

int CSmsUtility::DecodeDcsAlphabet(uint8_t dcs)
{
    // The high nibble is the coding group. In groups 0 to 7, bits 2 and 3 choose the alphabet, so
    // 0x08 is UCS-2, the value PacketMsg writes; groups 8 to 0xB come out as reserved.
    switch (dcs >> 4) {
    case 0x0: case 0x1: case 0x2: case 0x3: case 0x4: case 0x5: case 0x6: case 0x7:
        switch ((dcs >> 2) & 3) {
        case 0: return SMS_ALPHABET_DEFAULT;
        case 1: return SMS_ALPHABET_8BIT;
        case 2: return SMS_ALPHABET_UCS2;
        default: return SMS_ALPHABET_RESERVED;
        }
    case 0xC: case 0xD:
        return SMS_ALPHABET_DEFAULT;
    case 0xE:
        return SMS_ALPHABET_UCS2;
    case 0xF:
        return (dcs & 0x04) ? SMS_ALPHABET_8BIT : SMS_ALPHABET_DEFAULT;
    default:
        return SMS_ALPHABET_RESERVED;
    }
}

// Returns 4 for "no class". Below 0x80 the low two bits count only when bit 4 is set: 0x11 is
// class 1, 0x01 gives 4. Group 0xF needs no such flag, so 0xF2 is class 2.
int CSmsUtility::DecodeDcsClass(uint8_t dcs)
{
    if ((dcs >> 6) <= 1)
        return (dcs & 0x10) ? (dcs & 3) : 4;
    if ((dcs >> 4) == 0xF)
        return dcs & 3;
    return 4;
}

int CSmsUtility::GetTpduType(uint8_t firstOctet)
{
    switch (firstOctet & 3) {
    case 0: return TPDU_DELIVER;
    case 1: return TPDU_SUBMIT;
    case 2: return TPDU_STATUS_REPORT;
    default: return TPDU_RESERVED;
    }
}

bool CSmsUtility::IsReplaceShortMessage(uint8_t pid) { return pid >= 0x41 && pid <= 0x47; }

int CSmsUtility::HexCharToInt(char c) { return AtHexValue(c); }

// Nibbles are not checked, so 0x1F gives 25 and 0xFF gives 165. Callers that need a valid field,
// such as DecodeTimeStamp, test the range themselves.
int CSmsUtility::BcdToInt(uint8_t bcd) { return (bcd >> 4) * 10 + (bcd & 0x0F); }

uint8_t CSmsUtility::IntToBcd(int value)
{
    if (value < 0)
        value = 0;
    return static_cast<uint8_t>((((value / 10) % 10) << 4) | (value % 10));
}

// Swaps the two nibbles, because SMS semi-octets carry the first digit in the low half: 0x52 on
// the wire means 25 and becomes 0x25.
uint8_t CSmsUtility::BigToLittleEndian(uint8_t octet)
{
    return static_cast<uint8_t>((octet << 4) | (octet >> 4));
}

std::vector<uint16_t> CSmsUtility::WStringToBigEndianUcs2(const std::wstring& text)
{
    std::vector<uint16_t> out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out.push_back(static_cast<uint16_t>(static_cast<uint32_t>(c) & 0xFFFF));
    return out;
}

// --- Alphabet ----------------------------------------------------------------------

int CSmsUtility::WCharToDefault7Bit(wchar_t c, uint8_t& septet)
{
    int index = gsm7::SmsDefaultIndex(static_cast<char32_t>(c));
    if (index < 0)
        return 0;
    septet = static_cast<uint8_t>(index);
    return 1;
}

bool CSmsUtility::IsDefault7BitChar(wchar_t c) { return gsm7::FitsSms(static_cast<char32_t>(c)); }

int CSmsUtility::GetEncodeType(const std::wstring& text)
{
    return gsm7::AllFitSms(text.begin(), text.end()) ? 0 : 1;
}

// Returns the number of septets written, which can exceed the character count, as an extension
// character takes an escape and a row. It stops early when room runs out.
int CSmsUtility::WStringToDefault7Bit(const wchar_t* text, int length, uint8_t* out, int room)
{
    int written = 0;
    for (int i = 0; i < length && written < room; ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        int index = gsm7::SmsDefaultIndex(c);
        if (index >= 0) {
            out[written++] = static_cast<uint8_t>(index);
            continue;
        }
        int row = gsm7::SmsExtensionIndex(c);
        if (row >= 0) {
            // Stop rather than write an escape whose second septet has no room.
            if (written + 2 > room)
                break;
            out[written++] = gsm7::kEscape;
            out[written++] = static_cast<uint8_t>(row);
            continue;
        }
        out[written++] = 0x20;
    }
    return written;
}

// out receives the number of characters in each part, not septets; PacketMsg uses the same split
// to cut its text. A negative length counts as empty.
int CSmsUtility::GetDefault7BitPacketNum(const wchar_t* text, int length, std::list<int>& out)
{
    std::u32string t(text, text + (length > 0 ? length : 0));
    out.clear();
    for (int n : gsm7::SplitGsm(t.data(), t.size()))
        out.push_back(n);
    return static_cast<int>(out.size());
}

void CSmsUtility::Default7BitToWstring(const uint8_t* septets, int count, std::wstring& out)
{
    for (int i = 0; i < count; ++i) {
        uint8_t s = septets[i];
        if (s >= 128) {
            out += L' ';
            continue;
        }
        if (s == gsm7::kEscape) {
            // A defined escape pair gives one character, and the extra ++i skips its second
            // septet: 1B 65 is U+20AC. For an undefined row just the escape becomes a space and
            // the next septet is read normally, so 1B 41 gives a space and 'A'.
            if (i + 1 < count && septets[i + 1] < 128 &&
                gsm7::kExtensionTable[septets[i + 1]] != gsm7::kNoChar) {
                out += static_cast<wchar_t>(gsm7::kExtensionTable[septets[i + 1]]);
                ++i;
            } else {
                out += L' ';
            }
            continue;
        }
        out += static_cast<wchar_t>(gsm7::kDefaultTableEscape[s]);
    }
}

// --- Septet packing ------------------------------------------------------------------

int CSmsUtility::PackDefault7BitChars(const uint8_t* septets, int count, int fillBits, int room, uint8_t* out)
{
    // Rounds up to whole octets: 160 septets are 1120 bits, exactly 140 octets. fillBits are the
    // zero bits that put the first septet on a septet boundary after a header.
    int bits = fillBits + 7 * count;
    int octets = (bits + 7) / 8;
    if (count < 0 || octets > room)
        return 0;
    // Must precede the loop, which ORs bits in; it also leaves the fill bits and the tail padding
    // zero.
    std::memset(out, 0, static_cast<std::size_t>(octets));
    for (int i = 0; i < count; ++i) {
        // Septet i starts at bit fillBits + 7 * i, lowest bit first. Septet 1 without fill starts
        // at bit 7, so one bit goes into octet 0 and six into octet 1.
        int bit = fillBits + 7 * i;
        int byte = bit / 8;
        int shift = bit % 8;
        uint8_t s = septets[i] & 0x7F;
        out[byte] = static_cast<uint8_t>(out[byte] | (s << shift));
        if (shift > 1)
            out[byte + 1] = static_cast<uint8_t>(out[byte + 1] | (s >> (8 - shift)));
    }
    return octets;
}

int CSmsUtility::UnpackDefault7BitChars(const uint8_t* octets, int available, int count, int room,
                                        int bitOffset, uint8_t* out)
{
    int read = 0;
    for (int i = 0; i < count && read < room; ++i) {
        int bit = bitOffset + 7 * i;
        int byte = bit / 8;
        int shift = bit % 8;
        if (byte >= available)
            break;
        int v = octets[byte] >> shift;
        // Above shift 1 the septet's upper bits lie in the next octet; if that is not available,
        // the partial septet is dropped and the returned count is smaller than asked for.
        if (shift > 1) {
            if (byte + 1 >= available)
                break;
            v |= octets[byte + 1] << (8 - shift);
        }
        out[read++] = static_cast<uint8_t>(v & 0x7F);
    }
    return read;
}

// --- Settings conversions --------------------------------------------------------------

void CSmsUtility::TSmsValidPeriodToTMsgTimeStamp(const TSmsValidPeriod& period, TMsgTimeStamp& out)
{
    // The result is a duration spelled in BCD fields, not a date, with years of 365 days and
    // months of 30. EncodeRelativeTime multiplies by the same factors, so the two must change
    // together. A disabled period stays all zero.
    std::memset(&out, 0, sizeof out);
    if (!period.enabled)
        return;
    // The longest relative period is 63 weeks (441 days).
    constexpr int kMaxDays = 441;
    int days = period.weeks == 255 ? kMaxDays : 7 * period.weeks + period.days;
    int hours = period.hours;
    // Exactly 24 hours stays in hours; 30 hours become (30 + 23) / 24 = 2 days, rounding up.
    if (days == 0 && hours > 24) {
        // Beyond a day the relative format counts whole days.
        days = (hours + 23) / 24;
        hours = 0;
    }
    if (days > kMaxDays)
        days = kMaxDays;
    // Days take precedence and the hours are dropped. 441 days become year 1, month 2, day 16.
    if (days > 0) {
        out.year = IntToBcd(days / 365);
        out.month = IntToBcd((days % 365) / 30);
        out.day = IntToBcd((days % 365) % 30);
    } else {
        out.hour = IntToBcd(hours);
    }
}

// Turns the duration into the one-octet relative format, rounding up to the step size of the range
// it falls in. Ranges are tested from longest to shortest, minutes are used when there are no
// days, and the result is held at 255, which is 63 weeks.
uint8_t CSmsUtility::EncodeRelativeTime(const TMsgTimeStamp& stamp)
{
    int days = BcdToInt(stamp.year) * 365 + BcdToInt(stamp.month) * 30 + BcdToInt(stamp.day);
    int minutes = 0;
    if (days == 0) {
        minutes = 60 * BcdToInt(stamp.hour) + BcdToInt(stamp.minute);
        if (minutes > 24 * 60)
            days = (minutes + 24 * 60 - 1) / (24 * 60);
    }
    if (days >= 31) {
        // Weeks rounded up: 31 days give 192 + 37 / 7 = 197, which is 35 days; 441 days give 255.
        int v = 192 + (days + 6) / 7;
        return static_cast<uint8_t>(v > 255 ? 255 : v);
    }
    if (days >= 1)
        return static_cast<uint8_t>(166 + days);
    // Without this case the next formula would give -1, which as an octet is 255, the longest
    // period instead of the shortest.
    if (minutes == 0)
        return 0;
    // Five-minute steps up to 12 hours: 61 minutes give 65 / 5 - 1 = 12, which decodes to 65
    // minutes.
    if (minutes <= 720)
        return static_cast<uint8_t>((minutes + 4) / 5 - 1);
    // Half-hour steps: 721 minutes give 143 + 30 / 30 = 144, or 12 h 30 min; 1440 give 167, the
    // same octet as one day.
    return static_cast<uint8_t>(143 + (minutes - 720 + 29) / 30);
}

// Moves a leading '+' into the type: 145 for international, 129 otherwise.
// TMsgAddressToTSmsAddress puts it back. A null number returns 0 with no digits.
int CSmsUtility::TSmsAddressToTMsgAddress(const char* number, TMsgAddress& out)
{
    std::memset(&out, 0, sizeof out);
    out.type = 129;
    if (number == nullptr)
        return 0;
    if (*number == '+') {
        out.type = 145;
        ++number;
    }
    std::size_t n = strnlen(number, sizeof out.digits - 1);
    std::memcpy(out.digits, number, n);
    out.digits[n] = '\0';
    return 0;
}

// --- Segmentation -------------------------------------------------------------------------

int CSmsUtility::PacketMsg(const TSmsSendItem& item, std::list<TTpduSubmit>& out, int& encoding)
{
    // Builds one template, picks the encoding, splits the text and copies the template for each
    // part. Clearing out first means that the failure for too many parts returns an empty list.
    // encoding is 0 for 7-bit text and 1 for UCS-2.
    out.clear();
    encoding = 0;

    TTpduSubmit base;
    std::memset(&base, 0, sizeof base);
    base.messageTypeIndicator = 1;
    base.rejectDuplicates = 1;
    base.replyPath = 0;
    base.protocolIdentifier = 0;
    base.dataCodingScheme = 0;
    base.validityPeriodFormat = m_validPeriod.enabled ? 2 : 0;
    TSmsValidPeriodToTMsgTimeStamp(m_validPeriod, base.validityPeriod);
    // item.number may fill its array without a NUL, so it is copied into a buffer one byte longer
    // and terminated before use.
    char number[sizeof item.number + 1];
    std::memcpy(number, item.number, sizeof item.number);
    number[sizeof item.number] = '\0';
    TSmsAddressToTMsgAddress(number, base.destination);
    const uint8_t srr = m_statusReport ? 1 : 0;

    if (item.content.empty()) {
        base.statusReportRequest = srr;
        out.push_back(base);
        return 0;
    }

    std::u32string original(item.content.begin(), item.content.end());
    std::u32string text = original;
    // The replacement works on a copy. If the replaced text still does not fit the 7-bit alphabet,
    // the original is restored further down, since UCS-2 can carry its characters unreplaced.
    if (m_latinSupport) {
        for (char32_t& c : text)
            c = gsm7::LatinReplacement(c);
    }
    std::vector<int> parts;
    if (gsm7::AllFitSms(text.begin(), text.end())) {
        encoding = 0;
        parts = gsm7::SplitGsm(text.data(), text.size());
    } else {
        encoding = 1;
        text = original;
        base.dataCodingScheme = 0x08;
        parts = gsm7::SplitUcs2(text.data(), text.size());
    }
    // The concatenation header counts parts in one octet.
    if (parts.size() > 255)
        return 1;

    const bool several = parts.size() > 1;
    uint8_t reference = 0;
    // Single messages use up no reference. The parts of one message share this value, by which the
    // receiver groups them.
    if (several)
        reference = ++g_concatReference;

    std::size_t pos = 0;
    std::wstring chunk;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        TTpduSubmit submit = base;
        std::size_t n = static_cast<std::size_t>(parts[i]);
        if (encoding == 0) {
            chunk.assign(text.begin() + static_cast<std::ptrdiff_t>(pos),
                         text.begin() + static_cast<std::ptrdiff_t>(pos + n));
            submit.userData.length =
                WStringToDefault7Bit(chunk.data(), static_cast<int>(chunk.size()), submit.userData.data, 160);
        } else {
            int o = 0;
            for (std::size_t k = 0; k < n; ++k) {
                // UCS-2 goes out high octet first, U+20AC as 20 AC, and length then counts octets,
                // two per character.
                uint32_t unit = static_cast<uint32_t>(text[pos + k]) & 0xFFFF;
                submit.userData.data[o++] = static_cast<uint8_t>(unit >> 8);
                submit.userData.data[o++] = static_cast<uint8_t>(unit & 0xFF);
            }
            submit.userData.length = o;
        }
        pos += n;
        if (several) {
            submit.userDataHeaderIndicator = 1;
            submit.userData.header.concatenated = 1;
            submit.userData.header.reference = reference;
            submit.userData.header.totalParts = static_cast<uint8_t>(parts.size());
            submit.userData.header.sequence = static_cast<uint8_t>(i + 1);
            // Requesting the report on the last part alone gives one report per message instead of
            // one per part.
            submit.statusReportRequest = (i + 1 == parts.size()) ? srr : 0;
        } else {
            submit.statusReportRequest = srr;
        }
        out.push_back(submit);
    }
    return 0;
}

// --- SUBMIT encoding -----------------------------------------------------------------------

int CSmsUtility::EncodeTpduAddress(const TMsgAddress& address, uint8_t* out)
{
    // Returns the octets written, or 0 when the number is longer than 20 digits or holds anything
    // but 0 to 9. An empty number is accepted and gives 2.
    std::size_t n = strnlen(address.digits, sizeof address.digits);
    if (n > 20)
        return 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (address.digits[i] < '0' || address.digits[i] > '9')
            return 0;
    }
    out[0] = static_cast<uint8_t>(n);
    out[1] = static_cast<uint8_t>(address.type);
    int octets = 2;
    for (std::size_t i = 0; i < n; i += 2) {
        uint8_t low = static_cast<uint8_t>(address.digits[i] & 0x0F);
        // Digits go in swapped pairs, and an odd count is filled with 0xF: 12345 becomes 21 43 F5,
        // while the length octet stays 5.
        uint8_t high = i + 1 < n ? static_cast<uint8_t>(address.digits[i + 1] & 0x0F) : 0x0F;
        out[octets++] = static_cast<uint8_t>((high << 4) | low);
    }
    return octets;
}

// Gives octets after packing, without the length octet itself. The header is 6 octets, 48 bits,
// and with one fill bit takes exactly 7 septets, so 153 septets plus 7 are 160, or 140 octets.
int CSmsUtility::ComputeUserDataLength(uint8_t dcs, const TUserData& data)
{
    bool header = data.header.concatenated != 0;
    if (DecodeDcsAlphabet(dcs) == SMS_ALPHABET_DEFAULT) {
        int septets = data.length + (header ? 7 : 0);
        return (septets * 7 + 7) / 8;
    }
    return data.length + (header ? 6 : 0);
}

int CSmsUtility::EncodeTpduUserData(uint8_t dcs, const TUserData& data, uint8_t* out)
{
    bool header = data.header.concatenated != 0;
    int pos = 1;
    if (header) {
        // Five octets follow: element 0x00, its length 3, then reference, total and sequence. The
        // reference is cut to one octet to suit this element.
        out[pos++] = 0x05;
        out[pos++] = 0x00;
        out[pos++] = 0x03;
        out[pos++] = static_cast<uint8_t>(data.header.reference & 0xFF);
        out[pos++] = data.header.totalParts;
        out[pos++] = data.header.sequence;
    }
    if (DecodeDcsAlphabet(dcs) == SMS_ALPHABET_DEFAULT) {
        out[0] = static_cast<uint8_t>(data.length + (header ? 7 : 0));
        int room = 140 - (pos - 1);
        pos += PackDefault7BitChars(data.data, data.length, header ? 1 : 0, room, out + pos);
    } else {
        out[0] = static_cast<uint8_t>(data.length + (header ? 6 : 0));
        std::memcpy(out + pos, data.data, static_cast<std::size_t>(data.length));
        pos += data.length;
    }
    return pos;
}

int CSmsUtility::EncodeTpduSubmit(const TTpduSubmit& submit, TProtocalTpduData& out)
{
    std::memset(&out, 0, sizeof out);
    // Both tests must come before the encoding, because the plain copy in EncodeTpduUserData
    // trusts the length. 140 octets is the most user data one SMS carries.
    if (submit.userData.length < 0 || submit.userData.length > 160 ||
        ComputeUserDataLength(submit.dataCodingScheme, submit.userData) > 140)
        return 1;
    uint8_t* o = out.octets;
    int pos = 0;
    // With duplicates rejected and a relative period, the octet is 0x01 | 0x04 | 0x10 = 0x15; a
    // header adds 0x40.
    o[pos++] = static_cast<uint8_t>(0x01 | ((submit.rejectDuplicates & 1) << 2) |
                                    ((submit.validityPeriodFormat & 3) << 3) |
                                    ((submit.statusReportRequest & 1) << 5) |
                                    ((submit.userDataHeaderIndicator & 1) << 6) | ((submit.replyPath & 1) << 7));
    o[pos++] = g_messageReference++;
    int n = EncodeTpduAddress(submit.destination, o + pos);
    if (n == 0)
        return 1;
    pos += n;
    o[pos++] = submit.protocolIdentifier;
    o[pos++] = submit.dataCodingScheme;
    if (submit.validityPeriodFormat == 2)
        o[pos++] = EncodeRelativeTime(submit.validityPeriod);
    pos += EncodeTpduUserData(submit.dataCodingScheme, submit.userData, o + pos);
    out.length = pos;
    return 0;
}

// --- Decoding --------------------------------------------------------------------------------

int CSmsUtility::DecodeTpduAddress(const uint8_t* octets, int available, TMsgAddress& out)
{
    // Returns the octets consumed, or 0 on failure; a good address consumes at least 2, so the two
    // cannot be confused.
    std::memset(&out, 0, sizeof out);
    if (available < 2)
        return 0;
    int digits = octets[0];
    if (digits > 21)
        return 0;
    int valueOctets = (digits + 1) / 2;
    if (2 + valueOctets > available)
        return 0;
    // The top bit is dropped, so 0x91 on the wire is kept as 0x11. The number type is read from
    // bits 4 to 6, which are unaffected.
    out.type = octets[1] & 0x7F;
    const uint8_t* value = octets + 2;
    if (((out.type >> 4) & 7) == 5) {
        // Alphanumeric: GSM 7-bit text, read through the alphabet; control
        // characters (line breaks, a lone escape) are dropped.
        uint8_t septets[24];
        // The length counts half octets, so it converts to septets by 4 / 7: 11 half octets are 44
        // bits, or 6 septets.
        int count = UnpackDefault7BitChars(value, valueOctets, digits * 4 / 7, 20, 0, septets);
        std::wstring text;
        Default7BitToWstring(septets, count, text);
        std::size_t used = 0;
        for (wchar_t c : text) {
            if (static_cast<uint32_t>(c) < 0x20 || c == 0x7F)
                continue;
            if (!AppendUtf8(out.digits, sizeof out.digits, used, static_cast<char32_t>(c)))
                break;
        }
    } else {
        static const char kNibble[] = "0123456789*#abc";
        int n = 0;
        for (int i = 0; i < digits; ++i) {
            uint8_t v = value[i / 2];
            uint8_t nibble = (i % 2 == 0) ? (v & 0x0F) : (v >> 4);
            // 0xF is the filler and ends the number; stopping here also keeps the index within the
            // 15 characters of kNibble.
            if (nibble == 0x0F)
                break;
            out.digits[n++] = kNibble[nibble];
        }
        out.digits[n] = '\0';
    }
    return 2 + valueOctets;
}

int CSmsUtility::DecodeTimeStamp(const uint8_t* octets, TMsgTimeStamp& out)
{
    // Reads seven octets without a length check, so callers make sure they are there. Fields stay
    // in BCD; an impossible month or day becomes 1 and an impossible time field 0, rather than
    // failing the whole message.
    uint8_t f[6];
    for (int i = 0; i < 6; ++i)
        f[i] = BigToLittleEndian(octets[i]);
    out.year = f[0];
    int month = BcdToInt(f[1]);
    out.month = (month < 1 || month > 12) ? 0x01 : f[1];
    int day = BcdToInt(f[2]);
    out.day = (day < 1 || day > 31) ? 0x01 : f[2];
    out.hour = BcdToInt(f[3]) >= 24 ? 0 : f[3];
    out.minute = BcdToInt(f[4]) >= 60 ? 0 : f[4];
    out.second = BcdToInt(f[5]) >= 60 ? 0 : f[5];
    uint8_t z = octets[6];
    // The zone is in quarter hours, with swapped digits and bit 3 as the sign: 0x23 is 3 * 10 + 2
    // = 32, or +8 hours, and 0x2B is -32.
    int zone = (z & 0x07) * 10 + (z >> 4);
    if (z & 0x08)
        zone = -zone;
    out.timeZone = static_cast<int8_t>((zone < -48 || zone > 48) ? 0 : zone);
    return 7;
}

// Gives a duration in BCD fields, with the same 365-day years and 30-day months as
// EncodeRelativeTime. Octet 12 is 65 minutes, stored as 1 h 05; 144 is 12 h 30; 168 is 2 days; 197
// is 5 weeks, 35 days, stored as month 1, day 5.
void CSmsUtility::DecodeRelativeValidPeriod(uint8_t octet, TMsgTimeStamp& out)
{
    std::memset(&out, 0, sizeof out);
    if (octet <= 143) {
        int minutes = (octet + 1) * 5;
        out.hour = IntToBcd(minutes / 60);
        out.minute = IntToBcd(minutes % 60);
    } else if (octet <= 166) {
        int minutes = 12 * 60 + (octet - 143) * 30;
        out.hour = IntToBcd(minutes / 60);
        out.minute = IntToBcd(minutes % 60);
    } else {
        int days = octet <= 196 ? octet - 166 : (octet - 192) * 7;
        out.year = IntToBcd(days / 365);
        out.month = IntToBcd((days % 365) / 30);
        out.day = IntToBcd((days % 365) % 30);
    }
}

int CSmsUtility::DecodeEnhancedValidPeriod(const uint8_t* octets, TMsgTimeStamp& out)
{
    (void)octets;
    std::memset(&out, 0, sizeof out);
    return 7;
}

// Returns the octets consumed. A short field gives -1 because 0 is a proper result for format 0,
// which has no field. The two-bit format leaves 3, the absolute time stamp, for the default case.
int CSmsUtility::DecodeValidPeriod(const uint8_t* octets, int available, int format, TMsgTimeStamp& out)
{
    std::memset(&out, 0, sizeof out);
    switch (format) {
    case 0:
        return 0;
    case 1:
        return available >= 7 ? DecodeEnhancedValidPeriod(octets, out) : -1;
    case 2:
        if (available < 1)
            return -1;
        DecodeRelativeValidPeriod(octets[0], out);
        return 1;
    default:
        return available >= 7 ? DecodeTimeStamp(octets, out) : -1;
    }
}

// The first octet counts those after it, so end is one more. The walk fails on an element that
// runs past end and skips unknown ones by their length. For 05 00 03 2A 02 01 it finds reference
// 42 and part 1 of 2.
int CSmsUtility::DecodeUserDataHeader(const uint8_t* octets, int available, TUserDataHeader& out)
{
    std::memset(&out, 0, sizeof out);
    if (available < 1)
        return 1;
    int end = 1 + octets[0];
    if (end > available)
        return 1;
    int pos = 1;
    while (pos < end) {
        if (pos + 2 > end)
            return 1;
        uint8_t iei = octets[pos];
        int length = octets[pos + 1];
        if (pos + 2 + length > end)
            return 1;
        const uint8_t* v = octets + pos + 2;
        uint16_t reference = 0;
        int total = 0, sequence = 0;
        bool concat = false;
        if (iei == 0x00 && length == 3) {
            reference = v[0];
            total = v[1];
            sequence = v[2];
            concat = true;
        } else if (iei == 0x08 && length == 4) {
            reference = static_cast<uint16_t>((v[0] << 8) | v[1]);
            total = v[2];
            sequence = v[3];
            concat = true;
        }
        // An element that cannot be a place in a message is ignored: the
        // message is then taken as one part.
        if (concat && total != 0 && sequence != 0 && sequence <= total) {
            out.concatenated = 1;
            out.reference = reference;
            out.totalParts = static_cast<uint8_t>(total);
            out.sequence = static_cast<uint8_t>(sequence);
        }
        pos += 2 + length;
    }
    return 0;
}

// udl counts septets for the default alphabet and octets otherwise, header included. The length
// checks must precede the header, since they ensure that octets[0] is there to be read.
int CSmsUtility::DecodeTpduUserData(uint8_t dcs, uint8_t udl, const uint8_t* octets, int available, int udhi,
                                    TUserData& out)
{
    std::memset(&out, 0, sizeof out);
    // A header announced in no user data at all is malformed, not an empty message.
    if (udl == 0)
        return udhi ? 1 : 0;
    int alphabet = DecodeDcsAlphabet(dcs);
    if (alphabet == SMS_ALPHABET_DEFAULT) {
        if (udl > 160)
            return 1;
        int needed = (udl * 7 + 7) / 8;
        if (needed > available)
            return 1;
        int headerOctets = 0;
        if (udhi) {
            headerOctets = 1 + octets[0];
            if (8 * headerOctets > 7 * udl)
                return 1;
            if (DecodeUserDataHeader(octets, available, out.header) != 0)
                return 1;
        }
        // With udl 160 and a 6-octet header, (1120 - 48) / 7 = 153 septets remain. The fill is 1
        // bit, so the text starts at bit 49, counted from the start of the user data and not from
        // the end of the header.
        int septets = (7 * udl - 8 * headerOctets) / 7;
        int fill = (7 - (8 * headerOctets) % 7) % 7;
        int bitOffset = 8 * headerOctets + fill;
        out.length = UnpackDefault7BitChars(octets, needed, septets, 160, bitOffset, out.data);
        return 0;
    }
    if (udl > 140 || udl > available)
        return 1;
    int start = 0;
    if (udhi) {
        start = 1 + octets[0];
        if (start > udl)
            return 1;
        if (DecodeUserDataHeader(octets, available, out.header) != 0)
            return 1;
    }
    out.length = udl - start;
    std::memcpy(out.data, octets + start, static_cast<std::size_t>(out.length));
    return 0;
}

int CSmsUtility::DecodeTpduDeliver(const uint8_t* o, int length, TTpduData& out)
{
    TTpduDeliver& d = out.deliver;
    if (length < 1)
        return 1;
    d.messageTypeIndicator = 0;
    d.moreMessagesToSend = (o[0] >> 2) & 1;
    d.statusReportIndication = (o[0] >> 5) & 1;
    d.userDataHeaderIndicator = (o[0] >> 6) & 1;
    d.replyPath = (o[0] >> 7) & 1;
    int pos = 1;
    int n = DecodeTpduAddress(o + pos, length - pos, d.originator);
    if (n == 0)
        return 1;
    pos += n;
    // Ten octets: protocol, coding scheme, seven of time stamp and the length. This covers the
    // unchecked read in DecodeTimeStamp.
    if (pos + 10 > length)
        return 1;
    d.protocolIdentifier = o[pos++];
    d.dataCodingScheme = o[pos++];
    pos += DecodeTimeStamp(o + pos, d.serviceCentreTimeStamp);
    d.userDataLength = o[pos++];
    return DecodeTpduUserData(d.dataCodingScheme, d.userDataLength, o + pos, length - pos,
                              d.userDataHeaderIndicator, d.userData);
}

int CSmsUtility::DecodeTpduSubmit(const uint8_t* o, int length, TTpduData& out)
{
    TTpduSubmit& s = out.submit;
    if (length < 2)
        return 1;
    s.messageTypeIndicator = 1;
    s.rejectDuplicates = (o[0] >> 2) & 1;
    s.validityPeriodFormat = (o[0] >> 3) & 3;
    s.statusReportRequest = (o[0] >> 5) & 1;
    s.userDataHeaderIndicator = (o[0] >> 6) & 1;
    s.replyPath = (o[0] >> 7) & 1;
    s.messageReference = o[1];
    int pos = 2;
    int n = DecodeTpduAddress(o + pos, length - pos, s.destination);
    if (n == 0)
        return 1;
    pos += n;
    // The validity period takes 0, 1 or 7 octets, so just the two fixed octets are checked here;
    // DecodeValidPeriod checks its own, and the length octet is tested after it.
    if (pos + 2 > length)
        return 1;
    s.protocolIdentifier = o[pos++];
    s.dataCodingScheme = o[pos++];
    n = DecodeValidPeriod(o + pos, length - pos, s.validityPeriodFormat, s.validityPeriod);
    if (n < 0)
        return 1;
    pos += n;
    if (pos + 1 > length)
        return 1;
    s.userDataLength = o[pos++];
    return DecodeTpduUserData(s.dataCodingScheme, s.userDataLength, o + pos, length - pos,
                              s.userDataHeaderIndicator, s.userData);
}

int CSmsUtility::DecodeTpduStatusReport(const uint8_t* o, int length, TTpduData& out)
{
    TTpduStatusReport& r = out.statusReport;
    if (length < 2)
        return 1;
    r.messageTypeIndicator = 2;
    r.moreMessagesToSend = (o[0] >> 2) & 1;
    r.statusReportQualifier = (o[0] >> 5) & 1;
    r.userDataHeaderIndicator = (o[0] >> 6) & 1;
    r.messageReference = o[1];
    int pos = 2;
    int n = DecodeTpduAddress(o + pos, length - pos, r.recipient);
    if (n == 0)
        return 1;
    pos += n;
    if (pos + 15 > length)
        return 1;
    pos += DecodeTimeStamp(o + pos, r.serviceCentreTimeStamp);
    pos += DecodeTimeStamp(o + pos, r.dischargeTime);
    r.status = o[pos++];
    // A report may end after the status; the remaining fields then keep the zeros set by
    // DecodeTpduData.
    if (pos >= length)
        return 0;
    // The optional parameters: each one TP-PI announces must be there; a
    // TP-PI announcing none may end the report.
    r.parameterIndicator = o[pos++];
    const uint8_t pi = r.parameterIndicator;
    if (pi & 0x01) {
        if (pos >= length)
            return 1;
        r.protocolIdentifier = o[pos++];
    }
    if (pi & 0x02) {
        if (pos >= length)
            return 1;
        r.dataCodingScheme = o[pos++];
    }
    if (pi & 0x04) {
        if (pos >= length)
            return 1;
        r.userDataLength = o[pos++];
        return DecodeTpduUserData(r.dataCodingScheme, r.userDataLength, o + pos, length - pos,
                                  r.userDataHeaderIndicator, r.userData);
    }
    return 0;
}

int CSmsUtility::DecodeTpduData(const char* tpduHex, int length, TTpduData& out)
{
    // length counts octets, so twice as many hex characters are needed; further ones are ignored.
    // The clearing matters because the decoders fill just the fields that are present.
    std::memset(&out, 0, sizeof out);
    if (tpduHex == nullptr || length < 1 || length > 255)
        return 1;
    std::size_t chars = strnlen(tpduHex, 2 * static_cast<std::size_t>(length));
    if (chars < 2 * static_cast<std::size_t>(length))
        return 1;
    uint8_t octets[256];
    for (int i = 0; i < length; ++i) {
        int h = HexCharToInt(tpduHex[2 * i]);
        int l = HexCharToInt(tpduHex[2 * i + 1]);
        if (h < 0 || l < 0)
            return 1;
        octets[i] = static_cast<uint8_t>((h << 4) | l);
    }
    out.type = GetTpduType(octets[0]);
    switch (out.type) {
    case TPDU_DELIVER: return DecodeTpduDeliver(octets, length, out);
    case TPDU_SUBMIT: return DecodeTpduSubmit(octets, length, out);
    case TPDU_STATUS_REPORT: return DecodeTpduStatusReport(octets, length, out);
    default: return 1;
    }
}

int CSmsUtility::DecodePduData(const char* pduHex, int tpduLength, TPduData& out)
{
    // Reads the service centre address in front and hands the rest to DecodeTpduData. tpduLength
    // leaves out that address, as the AT commands report it.
    std::memset(&out, 0, sizeof out);
    if (pduHex == nullptr)
        return 1;
    std::size_t avail = strnlen(pduHex, 2 + 22);
    if (avail < 2)
        return 1;
    int h = HexCharToInt(pduHex[0]);
    int l = HexCharToInt(pduHex[1]);
    if (h < 0 || l < 0)
        return 1;
    int scaLength = (h << 4) | l;
    if (scaLength > 11)
        return 1;
    std::size_t pos = 2;
    if (scaLength > 0) {
        if (avail < 2 + 2 * static_cast<std::size_t>(scaLength))
            return 1;
        int th = HexCharToInt(pduHex[2]);
        int tl = HexCharToInt(pduHex[3]);
        if (th < 0 || tl < 0)
            return 1;
        out.serviceCentre.type = ((th << 4) | tl) & 0x7F;
        int n = 0;
        for (int i = 0; i < scaLength - 1; ++i) {
            char a = pduHex[4 + 2 * i];
            char b = pduHex[5 + 2 * i];
            if (HexCharToInt(a) < 0 || HexCharToInt(b) < 0)
                return 1;
            // Digits are swapped, so b comes first and must be real; a filler in a is accepted in
            // the last octet alone. 21 43 F5 reads as 12345.
            if (b == 'F' || b == 'f')
                return 1;
            out.serviceCentre.digits[n++] = b;
            if (a == 'F' || a == 'f') {
                if (i != scaLength - 2)
                    return 1;
            } else {
                out.serviceCentre.digits[n++] = a;
            }
        }
        out.serviceCentre.digits[n] = '\0';
        pos += 2 * static_cast<std::size_t>(scaLength);
    }
    return DecodeTpduData(pduHex + pos, tpduLength, out.tpdu);
}

// --- Text and conversions ---------------------------------------------------------------------

void CSmsUtility::GetUserDataContent(int alphabet, const TUserData& data, std::wstring& out)
{
    // Clearing is required because the branches append. A reserved alphabet leaves the text empty.
    out.clear();
    int length = data.length;
    if (length < 0)
        length = 0;
    if (length > static_cast<int>(sizeof data.data))
        length = sizeof data.data;
    switch (alphabet) {
    case SMS_ALPHABET_UCS2:
        for (int i = 0; i + 1 < length; i += 2)
            out += static_cast<wchar_t>((data.data[i] << 8) | data.data[i + 1]);
        break;
    case SMS_ALPHABET_8BIT:
        for (int i = 0; i < length; ++i)
            out += static_cast<wchar_t>(data.data[i]);
        break;
    case SMS_ALPHABET_DEFAULT:
        Default7BitToWstring(data.data, length, out);
        break;
    default:
        break;
    }
}

void CSmsUtility::TMsgTimeStampToTSmsDateTime(const TMsgTimeStamp& stamp, TSmsDateTime& out)
{
    // Years 80 to 99 belong to the 1900s: 85 gives 1985 and 24 gives 2024. The time zone is
    // neither applied nor passed on.
    int year = BcdToInt(stamp.year);
    out.year = static_cast<uint16_t>(2000 + year - ((year >= 80 && year <= 99) ? 100 : 0));
    out.month = static_cast<uint8_t>(BcdToInt(stamp.month));
    out.day = static_cast<uint8_t>(BcdToInt(stamp.day));
    out.hour = static_cast<uint8_t>(BcdToInt(stamp.hour));
    out.minute = static_cast<uint8_t>(BcdToInt(stamp.minute));
    out.second = static_cast<uint8_t>(BcdToInt(stamp.second));
    out.valid = 1;
}

void CSmsUtility::TMsgAddressToTSmsAddress(const TMsgAddress& address, char* out, std::size_t size)
{
    if (out == nullptr || size == 0)
        return;
    out[0] = '\0';
    std::size_t n = strnlen(address.digits, sizeof address.digits);
    if (n == 0)
        return;
    std::size_t pos = 0;
    // Bits 4 to 6 equal to 1 mean international, for 145 as well as for 0x11, the form
    // DecodeTpduAddress stores.
    bool international = ((address.type >> 4) & 7) == 1;
    if (international && address.digits[0] != '+' && size > 1)
        out[pos++] = '+';
    // Cuts the number to leave room for the NUL. pos is 1 only when size exceeds 1, so the
    // subtraction cannot wrap.
    if (n > size - 1 - pos)
        n = size - 1 - pos;
    std::memcpy(out + pos, address.digits, n);
    out[pos + n] = '\0';
}

int CSmsUtility::DecodeTimeString(const char* text, TMsgTimeStamp& out)
{
    std::memset(&out, 0, sizeof out);
    // The fixed length of 22, twenty characters and two quotes, is what makes the fixed offsets
    // below valid.
    if (text == nullptr || std::strlen(text) != 22 || text[0] != '"' || text[21] != '"')
        return 1;
    const char* t = text + 1; // yy/MM/dd,hh:mm:ss+zz
    static const int kFieldAt[6] = {0, 3, 6, 9, 12, 15};
    static const char kSeparator[5] = {'/', '/', ',', ':', ':'};
    uint8_t fields[6];
    for (int i = 0; i < 6; ++i) {
        char a = t[kFieldAt[i]], b = t[kFieldAt[i] + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            return 1;
        if (i < 5 && t[kFieldAt[i] + 2] != kSeparator[i])
            return 1;
        fields[i] = static_cast<uint8_t>(((a - '0') << 4) | (b - '0'));
    }
    char sign = t[17];
    char za = t[18], zb = t[19];
    if ((sign != '+' && sign != '-') || za < '0' || za > '9' || zb < '0' || zb > '9')
        return 1;
    out.year = fields[0];
    out.month = fields[1];
    out.day = fields[2];
    out.hour = fields[3];
    out.minute = fields[4];
    out.second = fields[5];
    int zone = ((za - '0') << 4) | (zb - '0');
    out.timeZone = static_cast<int8_t>(sign == '-' ? -zone : zone);
    return 0;
}
