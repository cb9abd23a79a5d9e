#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>

// Small conversions used on every layer: C strings, wide (32-bit unit) and
// 16-bit strings, the "TRUE"/"FALSE" settings booleans, byte counts and
// rates as text, seconds as a clock, network codes as names, dates as text.
// Class methods only; no state.
//
// A wide string holds one UTF-16 code unit in each 32-bit unit and ends in
// 0; a 16-bit string holds UTF-16 units and ends in 0. Buffers returned by
// NSStringToWCharString and NstringtoUnistr come from malloc and the caller
// releases them with free().
class ConvertUtilty {
public:
    ConvertUtilty() = delete;

    // --- strings ---------------------------------------------------------
    // The text read as ASCII (a byte above 0x7F keeps its Latin-1 reading,
    // so no byte is lost), cut to length when length is 0 or more and not
    // beyond the text. Null for a null pointer.
    static QString stringWithCString(const char* text, int length);
    static QString stringWithCString(const char* text);
    // A file's text; null for an empty path or a file that cannot be read
    // (or, for UTF-8, is not UTF-8).
    static QString stringWithContentsOfFileUTF8Encoding(const QString& path);
    static QString stringWithContentsOfFileASCIIEncoding(const QString& path);
    // UTF-16 after the byte-order mark; big-endian without one.
    static QString stringWithContentsOfFileUnicodeEncoding(const QString& path);

    // Each UTF-16 unit widened, 0-terminated; a null string gives an empty
    // wide string. Null only when memory runs out.
    static wchar_t* NSStringToWCharString(const QString& text);
    // Units up to 0xFFFF as UTF-16 units; a unit above that is a whole
    // character and becomes its surrogate pair. Null for a null pointer.
    static QString wcStringtoNstring(const wchar_t* text);
    // The same two conversions for the AT layer's wide strings, which may
    // hold a 0 unit: every unit of the text is converted.
    static std::wstring NSStringToWString(const QString& text);
    static QString WStringToNSString(const std::wstring& text);
    // The UTF-16 units, 0-terminated, in a zeroed buffer of length * 2 + 2
    // bytes; null for a null string.
    static uint16_t* NstringtoUnistr(const QString& text);
    // The units up to the terminating 0; null for a null pointer.
    static QString UnistrtoNstring(const uint16_t* text);

    // True only for exactly "TRUE".
    static bool NSStringBOOLToBOOL(const QString& text);
    static QString BOOLToNSStringBOOL(bool value);

    // Replaces every occurrence, searching again from the start after each
    // replacement. A replacement that contains the searched text is applied
    // once per occurrence of the original text instead, so the call ends.
    static QString stringReplaceTO(const QString& text, const QString& Replace, const QString& TO);
    // Replaces the first occurrence; the text itself when there is none.
    static QString stringReplaceFristTO(const QString& text, const QString& ReplaceFrist, const QString& TO);

    // 1 to 40 characters, all digits except a "+" allowed first, and at
    // least one digit.
    static bool isTelNumerString(const QString& text);

    // --- numbers and codes -----------------------------------------------
    // "%02d:%02d:%02d" of hours, minutes, seconds.
    static QString secondToTimeFormat(uint32_t seconds);
    // Whole kilobytes (the remainder dropped).
    static double byte2KB(uint64_t bytes);
    // "1.000 G", "1.0 M", "1.0 K" or "1023 ".
    static QString byte2String(uint64_t bytes);
    // As byte2String, the amounts in bits; below 1024 bytes the bytes.
    static QString byte2bString(uint64_t bytes);
    // Bytes per second as "Gbps", "Mbps" or "kbps" (decimal units).
    static QString byte2Kbps2String(uint64_t bytesPerSecond);
    // Access technology (TS 27.007): "GSM", "GSMCOMPACT", "UMTS", "4G", else "".
    static QString NetworkServiceToString(int service);
    // Operator state of an operator search: the localised "IDS_AVAILABLE",
    // "IDS_CURRENT", "IDS_FORBIDDEN", else "".
    static QString NetworkStateToString(int state);
    // Bearer code: "GPRS" ... "DC-HSPA+"; no service, GSM and others "".
    static QString BearerStateToString(int bearer);

    // --- dates, in the local calendar ------------------------------------
    // "dd/MM/yyyy hh:mm:ss".
    static QString DateStringWithoutZone(const QDateTime& date);
    static QString DateStringWithoutHMS(const QDateTime& date);
    // "yyyy-MM-dd hh:mm:ss".
    static QString DateStringWithoutZoneForYYYYMMDD(const QDateTime& date);
};
