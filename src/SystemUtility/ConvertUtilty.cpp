#include "ConvertUtilty.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdlib>
#include <cstring>

#include "Localization.h"

namespace {

QString fromSevenBit(const char* text, qsizetype length)
{
    return QString::fromLatin1(text, length);
}

QByteArray readFile(const QString& path, bool& ok)
{
    ok = false;
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ok = true;
    return file.readAll();
}

// Never null on success, so an empty file reads as an empty text.
QString nonNull(QString text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// --- Strings ----------------------------------------------------------------------

QString ConvertUtilty::stringWithCString(const char* cString, int length)
{
    if (cString == nullptr)
        return {};
    qsizetype size = static_cast<qsizetype>(std::strlen(cString));
    if (length >= 0 && length <= size)
        size = length;
    return nonNull(fromSevenBit(cString, size));
}

QString ConvertUtilty::stringWithCString(const char* cString)
{
    return stringWithCString(cString, -1);
}

QString ConvertUtilty::stringWithContentsOfFileUTF8Encoding(const QString& path)
{
    bool ok = false;
    QByteArray bytes = readFile(path, ok);
    return ok ? nonNull(QString::fromUtf8(bytes)) : QString();
}

QString ConvertUtilty::stringWithContentsOfFileASCIIEncoding(const QString& path)
{
    bool ok = false;
    QByteArray bytes = readFile(path, ok);
    return ok ? nonNull(fromSevenBit(bytes.constData(), bytes.size())) : QString();
}

QString ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(const QString& path)
{
    bool ok = false;
    QByteArray bytes = readFile(path, ok);
    if (!ok)
        return {};
    auto encoding = QStringConverter::Utf16BE;
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        bytes.remove(0, 2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        bytes.remove(0, 2);
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return nonNull(decoder.decode(bytes));
}

wchar_t* ConvertUtilty::NSStringToWCharString(const QString& string)
{
    const qsizetype n = string.size();
    auto* out = static_cast<wchar_t*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(wchar_t)));
    if (out == nullptr)
        return nullptr;
    const char16_t* units = reinterpret_cast<const char16_t*>(string.utf16());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = static_cast<wchar_t>(units[i]);
    return out;
}

QString ConvertUtilty::wcStringtoNstring(const wchar_t* wideString)
{
    if (wideString == nullptr)
        return {};
    QString out = QStringLiteral("");
    for (const wchar_t* p = wideString; *p != 0; ++p) {
        auto unit = static_cast<uint32_t>(*p);
        if (unit <= 0xFFFF) {
            out.append(QChar(static_cast<char16_t>(unit)));
        } else if (unit <= 0x10FFFF) {
            // The AT layer keeps some texts as whole characters; cutting them
            // to 16 bits would turn them into a different character.
            const char32_t c = unit;
            out.append(QString::fromUcs4(&c, 1));
        } else {
            out.append(QChar(QChar::ReplacementCharacter));
        }
    }
    return out;
}

char16_t* ConvertUtilty::NstringtoUnistr(const QString& string)
{
    if (string.isNull())
        return nullptr;
    const std::size_t n = static_cast<std::size_t>(string.size());
    auto* out = static_cast<char16_t*>(std::calloc(1, n * 2 + 2));
    if (out == nullptr)
        return nullptr;
    std::memcpy(out, string.utf16(), n * 2);
    return out;
}

QString ConvertUtilty::UnistrtoNstring(const char16_t* units)
{
    if (units == nullptr)
        return {};
    return nonNull(QString::fromUtf16(units));
}

bool ConvertUtilty::NSStringBOOLToBOOL(const QString& string)
{
    return string == QLatin1String("TRUE");
}

QString ConvertUtilty::BOOLToNSStringBOOL(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString ConvertUtilty::stringReplaceTO(const QString& text, const QString& Replace, const QString& TO)
{
    if (text.isNull())
        return text;
    QString out = text;
    // Searching again from the start would never end when the replacement
    // brings the searched text back; replace the occurrences once instead.
    if (Replace.isEmpty())
        return out;
    if (TO.contains(Replace))
        return out.replace(Replace, TO);
    // Each round removes one occurrence; the cap only guards against
    // rewrites that keep making new occurrences out of their neighbours.
    for (int round = 0; round < 1000000; ++round) {
        qsizetype at = out.indexOf(Replace);
        if (at < 0)
            break;
        out.replace(at, Replace.size(), TO);
    }
    return out;
}

QString ConvertUtilty::stringReplaceFristTO(const QString& text, const QString& ReplaceFrist, const QString& TO)
{
    if (ReplaceFrist.isEmpty())
        return text;
    qsizetype at = text.indexOf(ReplaceFrist);
    if (at < 0)
        return text;
    QString out = text;
    return out.replace(at, ReplaceFrist.size(), TO);
}

bool ConvertUtilty::isTelNumerString(const QString& string)
{
    if (string.isEmpty() || string.size() > 40)
        return false;
    for (qsizetype i = 0; i < string.size(); ++i) {
        const char16_t c = string.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'+' && i == 0)
            continue;
        return false;
    }
    return true;
}

// --- Numbers and codes -----------------------------------------------------------------

QString ConvertUtilty::secondToTimeFormat(uint32_t seconds)
{
    const unsigned hours = seconds / 3600;
    const unsigned minutes = (seconds % 3600) / 60;
    const unsigned rest = seconds % 60;
    if (hours >= 99)
        return QString::asprintf("%u:%02u:%02u", hours, minutes, rest);
    return QString::asprintf("%02u:%02u:%02u", hours, minutes, rest);
}

double ConvertUtilty::byte2KB(uint64_t bytes)
{
    return static_cast<double>(bytes / 1024);
}

namespace {

constexpr uint64_t kKilo = 1024;
constexpr uint64_t kMega = kKilo * 1024;
constexpr uint64_t kGiga = kMega * 1024;

QString scaled(uint64_t bytes, double factor)
{
    const double amount = static_cast<double>(bytes) * factor;
    if (bytes >= kGiga)
        return QString::asprintf("%1.3f G", amount / static_cast<double>(kGiga));
    if (bytes >= kMega)
        return QString::asprintf("%1.1f M", amount / static_cast<double>(kMega));
    if (bytes >= kKilo)
        return QString::asprintf("%1.1f K", amount / static_cast<double>(kKilo));
    return QString::asprintf("%d ", static_cast<int>(bytes));
}

} // namespace

QString ConvertUtilty::byte2String(uint64_t bytes)
{
    return scaled(bytes, 1.0);
}

QString ConvertUtilty::byte2bString(uint64_t bytes)
{
    return scaled(bytes, 8.0);
}

QString ConvertUtilty::byte2Kbps2String(uint64_t bytesPerSecond)
{
    const double bits = static_cast<double>(bytesPerSecond) * 8.0;
    if (bits >= static_cast<double>(kGiga))
        return QString::asprintf("%.2f Gbps", bits / 1e9);
    if (bits >= static_cast<double>(kMega))
        return QString::asprintf("%.2f Mbps", bits / 1e6);
    return QString::asprintf("%.2f kbps", bits / 1000.0);
}

QString ConvertUtilty::NetworkServiceToString(int accessTechnology)
{
    switch (accessTechnology) {
    case 0: return QStringLiteral("GSM");
    case 1: return QStringLiteral("GSMCOMPACT");
    case 2: return QStringLiteral("UMTS");
    case 7: return QStringLiteral("4G");
    default: return QStringLiteral("");
    }
}

QString ConvertUtilty::NetworkStateToString(int state)
{
    switch (state) {
    case 1: return LocalizedString("IDS_AVAILABLE");
    case 2: return LocalizedString("IDS_CURRENT");
    case 3: return LocalizedString("IDS_FORBIDDEN");
    default: return QStringLiteral("");
    }
}

QString ConvertUtilty::BearerStateToString(int bearer)
{
    switch (bearer) {
    case 1: return QStringLiteral("GPRS");
    case 2: return QStringLiteral("EDGE");
    case 3: return QStringLiteral("UMTS");
    case 4: return QStringLiteral("HSDPA");
    case 5: return QStringLiteral("HSPA");
    case 6: return QStringLiteral("HSUPA");
    case 7: return QStringLiteral("LTE");
    case 9: return QStringLiteral("HSPA+");
    case 10: return QStringLiteral("DC-HSPA+");
    default: return QStringLiteral("");
    }
}

// --- Dates --------------------------------------------------------------------------

QString ConvertUtilty::DateStringWithoutZone(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", d.day(), d.month(), d.year(), t.hour(), t.minute(),
                             t.second());
}

QString ConvertUtilty::DateStringWithoutHMS(const QDateTime& date)
{
    return DateStringWithoutZone(date);
}

QString ConvertUtilty::DateStringWithoutZoneForYYYYMMDD(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}
