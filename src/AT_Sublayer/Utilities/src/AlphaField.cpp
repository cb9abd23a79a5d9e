/*
 * Turns the bytes of a SIM alpha field into UTF-32 text. DecodeAlphaField picks the coding from
 * the first byte; the two compressed forms share DecodeCompressed and differ only in base and
 * start, and DefaultChar serves both the compressed and the plain form. A null or empty field, or
 * a compressed header that is cut short, gives an empty string.
 */
#include "AlphaField.h"

#include "Gsm7Alphabet.h"

namespace gsm7 {

namespace {

// One default-alphabet character at data[i]; moves i past what it used.
char32_t DefaultChar(const uint8_t* data, std::size_t size, std::size_t& i)
{
    uint8_t b = data[i++] & 0x7F;
    if (b == kEscape && i < size) {
        char32_t ext = kExtensionTable[data[i] & 0x7F];
        // An unknown extension code, or a byte with bit 8 set, stays unread for the next round;
        // the escape itself then goes through the default table.
        if ((data[i] & 0x80) == 0 && ext != kNoChar) {
            ++i;
            return ext;
        }
    }
    return kDefaultTableNbsp[b];
}

std::u32string DecodeCompressed(const uint8_t* data, std::size_t size, std::size_t count,
                                char32_t base, std::size_t i)
{
    std::u32string out;
    while (i < size && out.size() < count) {
        if (data[i] & 0x80)
            out.push_back(base + (data[i++] & 0x7F));
        else
            out.push_back(DefaultChar(data, size, i));
    }
    return out;
}

} // namespace

std::u32string DecodeAlphaField(const uint8_t* data, std::size_t size)
{
    std::u32string out;
    if (data == nullptr || size == 0)
        return out;
    switch (data[0]) {
    case 0x80:
        // The bound i + 1 < size drops an odd last byte.
        for (std::size_t i = 1; i + 1 < size; i += 2) {
            if (data[i] == 0xFF && data[i + 1] == 0xFF)
                break;
            out.push_back(static_cast<char32_t>(data[i] << 8 | data[i + 1]));
        }
        return out;
    case 0x81:
        if (size < 3)
            return out;
        return DecodeCompressed(data, size, data[1], static_cast<char32_t>(data[2]) << 7, 3);
    case 0x82:
        if (size < 4)
            return out;
        return DecodeCompressed(data, size, data[1], static_cast<char32_t>(data[2] << 8 | data[3]), 4);
    default:
        for (std::size_t i = 0; i < size && data[i] != 0xFF;)
            out.push_back(DefaultChar(data, size, i));
        return out;
    }
}

} // namespace gsm7
