#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// Small conversions shared by every layer: C strings, wide and UTF-16
// strings, settings booleans, byte counts and rates, clock texts, network
// codes and dates. Static members only.
//
// Wide strings are 0-terminated arrays of 32-bit units; each unit normally
// holds one UTF-16 code unit. Buffers returned by NSStringToWCharString and
// NstringtoUnistr come from malloc and are freed by the caller with free().
class ConvertUtilty {
public:
    ConvertUtilty() = delete;

    // --- Strings ----------------------------------------------------------------
    // The C string as 7-bit text (bytes above 0x7F read as Latin-1); cut to
    // length when length is 0 or more and not beyond the string. Null for a
    // null pointer.
    static QString stringWithCString(const char* cString, int length);
    static QString stringWithCString(const char* cString);
    // A file's text; null for an empty path or an unreadable file.
    static QString stringWithContentsOfFileUTF8Encoding(const QString& path);
    static QString stringWithContentsOfFileASCIIEncoding(const QString& path);
    // UTF-16 after its byte-order mark; big-endian without one.
    static QString stringWithContentsOfFileUnicodeEncoding(const QString& path);

    // Each UTF-16 unit widened, 0-terminated; a null string gives an empty
    // wide string. Never null.
    static wchar_t* NSStringToWCharString(const QString& string);
    // Units up to 0xFFFF are UTF-16 units; a unit above that is a whole
    // character and becomes its surrogate pair. Null for a null pointer.
    static QString wcStringtoNstring(const wchar_t* wideString);
    // The UTF-16 units, 0-terminated, in a zeroed buffer of length * 2 + 2
    // bytes; null for a null string.
    static char16_t* NstringtoUnistr(const QString& string);
    // The units up to the terminating 0; null for a null pointer.
    static QString UnistrtoNstring(const char16_t* units);

    // True only for exactly "TRUE".
    static bool NSStringBOOLToBOOL(const QString& string);
    static QString BOOLToNSStringBOOL(bool value);

    // Replaces every occurrence, searching again from the start after each
    // replacement; the replacement must not contain the searched text (when
    // it does, the replacement is done once per original occurrence).
    static QString stringReplaceTO(const QString& text, const QString& Replace, const QString& TO);
    // Replaces the first occurrence; the text itself when there is none.
    static QString stringReplaceFristTO(const QString& text, const QString& ReplaceFrist, const QString& TO);
    // 1 to 40 characters, all ASCII digits, a "+" allowed as the first.
    static bool isTelNumerString(const QString& string);

    // --- Numbers and codes ------------------------------------------------------
    // "%02d:%02d:%02d"; from 99 hours on "%d:%02d:%02d".
    static QString secondToTimeFormat(uint32_t seconds);
    // Whole kilobytes.
    static double byte2KB(uint64_t bytes);
    // "%1.3f G", "%1.1f M", "%1.1f K" or "%d " by size.
    static QString byte2String(uint64_t bytes);
    // As byte2String with the amounts in bits.
    static QString byte2bString(uint64_t bytes);
    // A rate in bytes per second as "%.2f Gbps", "Mbps" or "kbps".
    static QString byte2Kbps2String(uint64_t bytesPerSecond);
    // Access technology (TS 27.007) to its name; empty for unknown codes.
    static QString NetworkServiceToString(int accessTechnology);
    // Operator status of an operator search to its localised text.
    static QString NetworkStateToString(int state);
    // Bearer code to its name; empty for no service, GSM and unknown codes.
    static QString BearerStateToString(int bearer);

    // --- Dates (local time) -------------------------------------------------------
    // "%02d/%02d/%04d %02d:%02d:%02d": day, month, year, hour, minute, second.
    static QString DateStringWithoutZone(const QDateTime& date);
    static QString DateStringWithoutHMS(const QDateTime& date);
    // "%04d-%02d-%02d %02d:%02d:%02d": year, month, day, hour, minute, second.
    static QString DateStringWithoutZoneForYYYYMMDD(const QDateTime& date);
};
