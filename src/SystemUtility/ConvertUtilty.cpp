/*
 * Turns text, files, numbers, codes and dates from one form into another. The file readers share
 * readWholeFile and differ in how they decode the bytes; the wchar_t conversions go through the
 * std::wstring ones, the byte counts through scaledBytes and the dates through dateText. Along the
 * string paths a null QString means there was no text and an empty one means text of no length,
 * and nonNull keeps the two apart.
 */
#include "ConvertUtilty.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Localization.h"

namespace {

constexpr uint64_t kKilo = 1024;
constexpr uint64_t kMega = kKilo * 1024;
constexpr uint64_t kGiga = kMega * 1024;

// Null when the path is empty or the file cannot be opened.
QByteArray readWholeFile(const QString& path, bool& ok)
{
    // Stays false until the file is open, which lets callers tell an empty file from one that
    // cannot be opened, since both give no bytes.
    ok = false;
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ok = true;
    return file.readAll();
}

QString nonNull(QString text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString dateText(const QDateTime& date, bool dayFirst)
{
    // The local calendar can change the day: 23:30 UTC is 00:30 of the next day in a zone one hour
    // ahead.
    QDateTime local = date.toLocalTime();
    QDate d = local.date();
    QTime t = local.time();
    if (dayFirst)
        return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", d.day(), d.month(), d.year(), t.hour(),
                                 t.minute(), t.second());
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

// The unit is chosen by the byte count; the amount shown is scaled by factor
// (8 for bits). Below a kilobyte the bytes themselves.
QString scaledBytes(uint64_t bytes, double factor)
{
    // The unit follows the bytes even when the amount is in bits: 1536 bytes with factor 8 are
    // 12288 / 1024, shown as "12.0 K". Just below a limit the rounding shows, as 1048575 bytes
    // give "1024.0 K".
    const double amount = static_cast<double>(bytes) * factor;
    if (bytes >= kGiga)
        return QString::asprintf("%1.3f G", amount / static_cast<double>(kGiga));
    if (bytes >= kMega)
        return QString::asprintf("%1.1f M", amount / static_cast<double>(kMega));
    if (bytes >= kKilo)
        return QString::asprintf("%1.1f K", amount / static_cast<double>(kKilo));
    // The count is below 1024 here, so the cast to int loses nothing. The factor is not applied.
    return QString::asprintf("%d ", static_cast<int>(bytes));
}

} // namespace

QString ConvertUtilty::stringWithCString(const char* text, int length)
{
    if (text == nullptr)
        return {};
    // strnlen stops at length, so a length within the text cuts it and one
    // beyond it reads only up to the terminator.
    size_t size = length >= 0 ? strnlen(text, static_cast<size_t>(length)) : strlen(text);
    // Latin-1 makes one character of each byte, so a UTF-8 letter of two bytes becomes two
    // characters.
    return nonNull(QString::fromLatin1(text, static_cast<qsizetype>(size)));
}

QString ConvertUtilty::stringWithCString(const char* text)
{
    return stringWithCString(text, -1);
}

QString ConvertUtilty::stringWithContentsOfFileUTF8Encoding(const QString& path)
{
    bool ok = false;
    QByteArray bytes = readWholeFile(path, ok);
    if (!ok)
        return {};
    // Stateless makes a sequence cut off at the end of the file an error instead of holding it
    // back for a next call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The decoding happens when the result is turned into a QString above, so the error flag means
    // something only after that line.
    if (decoder.hasError())
        return {};
    return nonNull(text);
}

QString ConvertUtilty::stringWithContentsOfFileASCIIEncoding(const QString& path)
{
    bool ok = false;
    QByteArray bytes = readWholeFile(path, ok);
    if (!ok)
        return {};
    return nonNull(QString::fromLatin1(bytes));
}

QString ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(const QString& path)
{
    bool ok = false;
    QByteArray bytes = readWholeFile(path, ok);
    if (!ok)
        return {};
    // The mark overrides this default and is then removed so that it does not become part of the
    // text. The bytes FF FE 41 00 are read as little-endian "A", and 00 41 without a mark as
    // big-endian "A".
    auto encoding = QStringConverter::Utf16BE;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        bytes.remove(0, 2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        bytes.remove(0, 2);
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // Decoding errors are not checked, so unlike the UTF-8 reader this one does not return null
    // for malformed text.
    return nonNull(decoder.decode(bytes));
}

wchar_t* ConvertUtilty::NSStringToWCharString(const QString& text)
{
    const std::wstring wide = NSStringToWString(text);
    // The extra zeroed unit is the terminator; the copy below does not write it.
    auto* out = static_cast<wchar_t*>(std::calloc(wide.size() + 1, sizeof(wchar_t)));
    if (out == nullptr)
        return nullptr;
    std::copy(wide.begin(), wide.end(), out);
    return out;
}

QString ConvertUtilty::wcStringtoNstring(const wchar_t* text)
{
    if (text == nullptr)
        return {};
    return WStringToNSString(std::wstring(text));
}

std::wstring ConvertUtilty::NSStringToWString(const QString& text)
{
    std::wstring out;
    out.reserve(static_cast<size_t>(text.size()));
    // A surrogate pair stays two units: U+1F600 becomes 0xD83D and 0xDE00, which WStringToNSString
    // puts side by side again.
    for (QChar unit : text)
        out += static_cast<wchar_t>(unit.unicode());
    return out;
}

QString ConvertUtilty::WStringToNSString(const std::wstring& text)
{
    QString out = QStringLiteral("");
    out.reserve(static_cast<qsizetype>(text.size()));
    for (wchar_t w : text) {
        // Where wchar_t is signed, a negative value becomes a huge unsigned one and ends as the
        // replacement character, not as a 16-bit unit.
        const auto unit = static_cast<uint32_t>(w);
        if (unit <= 0xFFFFu) {
            out.append(QChar(static_cast<char16_t>(unit)));
        } else if (unit <= 0x10FFFFu) {
            // A whole character where a unit belongs: cutting it to 16 bits
            // would show another character.
            const char32_t c = unit;
            out.append(QString::fromUcs4(&c, 1));
        } else {
            out.append(QChar(QChar::ReplacementCharacter));
        }
    }
    return out;
}

uint16_t* ConvertUtilty::NstringtoUnistr(const QString& text)
{
    // Null stays null, while an empty text gives a buffer holding just the terminator.
    if (text.isNull())
        return nullptr;
    const qsizetype n = text.size();
    auto* out = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(n) * 2 + 2, 1));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, text.utf16(), static_cast<size_t>(n) * 2);
    return out;
}

QString ConvertUtilty::UnistrtoNstring(const uint16_t* text)
{
    if (text == nullptr)
        return {};
    qsizetype n = 0;
    while (text[n] != 0)
        ++n;
    return nonNull(QString::fromUtf16(reinterpret_cast<const char16_t*>(text), n));
}

bool ConvertUtilty::NSStringBOOLToBOOL(const QString& text)
{
    // Case matters: "true" and a null text both give false.
    return text == QLatin1String("TRUE");
}

QString ConvertUtilty::BOOLToNSStringBOOL(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString ConvertUtilty::stringReplaceTO(const QString& text, const QString& Replace, const QString& TO)
{
    if (text.isNull() || Replace.isEmpty())
        return text;
    QString out = text;
    // Searching from the start again would never end when the replacement
    // brings the searched text back.
    if (TO.contains(Replace))
        return out.replace(Replace, TO);
    // Text formed by a replacement is searched too: with "aa" to "a", "aaaa" becomes "aaa", then
    // "aa", then "a", where a single pass would stop at "aa".
    for (qsizetype at = out.indexOf(Replace); at >= 0; at = out.indexOf(Replace))
        out.replace(at, Replace.size(), TO);
    return out;
}

QString ConvertUtilty::stringReplaceFristTO(const QString& text, const QString& ReplaceFrist, const QString& TO)
{
    // An empty search text would be found at position 0, and TO would be inserted at the front.
    if (text.isNull() || ReplaceFrist.isEmpty())
        return text;
    qsizetype at = text.indexOf(ReplaceFrist);
    if (at < 0)
        return text;
    QString out = text;
    return out.replace(at, ReplaceFrist.size(), TO);
}

bool ConvertUtilty::isTelNumerString(const QString& text)
{
    if (text.isEmpty() || text.size() > 40)
        return false;
    // Needed for a lone "+", which passes the loop but holds no digit. "+49123" is accepted, while
    // "1+2", spaces and digits outside ASCII are not.
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (!(c == u'+' && i == 0))
            return false;
    }
    return digit;
}

QString ConvertUtilty::secondToTimeFormat(uint32_t seconds)
{
    // Hours are not split into days: 3661 seconds give "01:01:01" and 360000 give "100:00:00".
    const unsigned hours = seconds / 3600;
    const unsigned minutes = seconds % 3600 / 60;
    const unsigned secs = seconds % 60;
    if (hours >= 99)
        return QString::asprintf("%u:%02u:%02u", hours, minutes, secs);
    return QString::asprintf("%02u:%02u:%02u", hours, minutes, secs);
}

double ConvertUtilty::byte2KB(uint64_t bytes)
{
    // The division is done on integers before the cast, so 1535 bytes give 1.0 and 1023 give 0.0.
    return static_cast<double>(bytes / kKilo);
}

QString ConvertUtilty::byte2String(uint64_t bytes)
{
    return scaledBytes(bytes, 1.0);
}

QString ConvertUtilty::byte2bString(uint64_t bytes)
{
    return scaledBytes(bytes, 8.0);
}

QString ConvertUtilty::byte2Kbps2String(uint64_t bytesPerSecond)
{
    // In floating point: bytes * 8 of a huge count would wrap as an integer.
    const double bits = static_cast<double>(bytesPerSecond) * 8.0;
    // The limits are powers of 1024 but the divisors powers of 1000: 125000 bytes per second are
    // 1000000 bits, still below the mega limit, and show as "1000.00 kbps", while 131072 show as
    // "1.05 Mbps".
    if (bits >= static_cast<double>(kGiga))
        return QString::asprintf("%.2f Gbps", bits / 1e9);
    if (bits >= static_cast<double>(kMega))
        return QString::asprintf("%.2f Mbps", bits / 1e6);
    return QString::asprintf("%.2f kbps", bits / 1000.0);
}

QString ConvertUtilty::NetworkServiceToString(int service)
{
    switch (service) {
    case 0:
        return QStringLiteral("GSM");
    case 1:
        return QStringLiteral("GSMCOMPACT");
    case 2:
        return QStringLiteral("UMTS");
    case 7:
        return QStringLiteral("4G");
    // Codes 3 to 6 have no name here and end in the empty text too.
    default:
        return QStringLiteral("");
    }
}

QString ConvertUtilty::NetworkStateToString(int state)
{
    // These texts change with the interface language, unlike the fixed names of the service and
    // bearer codes, so they suit display rather than comparison.
    switch (state) {
    case 1:
        return LocalizedString("IDS_AVAILABLE");
    case 2:
        return LocalizedString("IDS_CURRENT");
    case 3:
        return LocalizedString("IDS_FORBIDDEN");
    default:
        return QStringLiteral("");
    }
}

QString ConvertUtilty::BearerStateToString(int bearer)
{
    switch (bearer) {
    case 1:
        return QStringLiteral("GPRS");
    case 2:
        return QStringLiteral("EDGE");
    case 3:
        return QStringLiteral("UMTS");
    case 4:
        return QStringLiteral("HSDPA");
    case 5:
        return QStringLiteral("HSPA");
    case 6:
        return QStringLiteral("HSUPA");
    case 7:
        return QStringLiteral("LTE");
    case 9:
        return QStringLiteral("HSPA+");
    case 10:
        return QStringLiteral("DC-HSPA+");
    // 0 and 8 have no case and give the empty text.
    default:
        return QStringLiteral("");
    }
}

QString ConvertUtilty::DateStringWithoutZone(const QDateTime& date)
{
    return dateText(date, true);
}

QString ConvertUtilty::DateStringWithoutHMS(const QDateTime& date)
{
    return dateText(date, true);
}

QString ConvertUtilty::DateStringWithoutZoneForYYYYMMDD(const QDateTime& date)
{
    // With the year first and every field padded, texts with four-digit years sort in date order,
    // which the day-first form does not offer.
    return dateText(date, false);
}
