#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gsm7 {

// Decodes an alpha field of ETSI TS 102 221 Annex A: a first byte 0x80
// starts big-endian UCS-2 pairs (up to FF FF), 0x81 and 0x82 the compressed
// UCS-2 forms (a count, then a one-byte base shifted left by 7 or a two-byte
// base; bytes with bit 8 set add their low 7 bits to the base, other bytes
// are default-alphabet characters), any other first byte starts
// default-alphabet bytes up to the first 0xFF. Default-alphabet bytes use
// kDefaultTableNbsp; an escape followed by a code of the extension table
// gives that character.
std::u32string DecodeAlphaField(const uint8_t* data, std::size_t size);

} // namespace gsm7
