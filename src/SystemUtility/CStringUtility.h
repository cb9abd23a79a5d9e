#pragma once

// UTF-16 string helpers for the interface side, the GSM 7-bit versus UCS-2
// test, the SMS editor's counter and the length of a contact name on the
// SIM. The counters use the modem layer's own rules (SmsTextRules.h), so what
// the editor counts is what the modem layer sends.
//
// Every helper that writes into a caller's buffer takes the buffer's size in
// units and never writes past it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "SmsTextRules.h"

// 16-bit views of the SMS alphabet tables (the same data the codec uses).
extern const char32_t (&v_wSMS7BitTable)[128];
extern const char32_t (&g_arAscii2Unicode)[128];
extern const char32_t (&v_wSMSExtensionTable)[128];
extern const gsm7::LatinPair (&v_SmsLatamCharTable)[gsm7::kLatinPairs + 1]; // 35 pairs, then zeros

// Units before the terminating 0; 0 for a null pointer.
unsigned unistrlen(const uint16_t* text);
// Copies the low 16 bits of each wide character, at most outSize units; the
// caller terminates. Returns the units written.
int wchars2unichars(uint16_t* out, std::size_t outSize, const wchar_t* text);
// Widens each unit (zero-extended) and terminates; at most outSize - 1 units.
// 0 for a null source or a buffer of no size.
unsigned unichars2wchars(wchar_t* out, std::size_t outSize, const uint16_t* text);
// Keeps the low byte of each unit and terminates.
unsigned wstr2str(const uint16_t* text, char* out, std::size_t outSize);
// Widens each byte as a signed char (0x80..0xFF become 0xFF80..0xFFFF) and terminates.
unsigned str2wstr(const char* text, uint16_t* out, std::size_t outSize);
unsigned unistrcpy(uint16_t* out, std::size_t outSize, const uint16_t* text);
// Copies at most n units, stops at a 0 unit, terminates.
int unistrncpy(uint16_t* out, std::size_t outSize, const uint16_t* text, unsigned n);

// True when the unit is outside the default alphabet (extension characters
// count as outside).
bool IsUnicode(uint16_t unit);
bool isUnicodeString(const uint16_t* text);
// 0 when every unit fits the default alphabet or its extension, else 2.
int GetEncodeType(const uint16_t* text);

// The SMS editor's counter: characters left, parts, characters used and the
// capacity (1530 septets of GSM 7-bit text, 670 characters of UCS-2 text).
void GetMessageInfo(const uint16_t* text, int length, int& remaining, int& parts, int& used,
                    int& capacity);
// High 16 bits: 67 or 153 (room of each part of a long message); low 16 bits:
// the room of the given number of parts.
uint32_t getPacketsMaxLen(bool ucs2, int parts);
// Parts and room left counted in characters; returns whether the text needs UCS-2.
bool getMsgPacketAndRemain(const uint16_t* text, uint16_t* parts, uint16_t* remaining);

// Bytes the name takes in a SIM phonebook entry (the shortest alpha coding).
int ParseContactNameConvert(const wchar_t* name, int length);

// Splits a dial string at its pause characters into number and extension.
bool DivideNumber(const char* dialString, std::string& number, std::string& extension);
