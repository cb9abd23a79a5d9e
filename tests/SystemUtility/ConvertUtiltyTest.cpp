#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdlib>
#include <cwchar>
#include <ostream>
#include <vector>

#include "ConvertUtilty.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

template <class T> struct Row {
    T input;
    const char* expected;
};

QString Q(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST(ConvertUtiltyFormats, ClockText)
{
    const std::vector<Row<uint32_t>> rows = {
        {0, "00:00:00"},           {59, "00:00:59"},          {3725, "01:02:05"},
        {98 * 3600 + 3599, "98:59:59"}, {356400, "99:00:00"}, {360000, "100:00:00"},
        {4294967295u, "1193046:28:15"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ConvertUtilty::secondToTimeFormat(row.input), Q(row.expected)) << row.input;
}

TEST(ConvertUtiltyFormats, ByteCounts)
{
    const std::vector<Row<uint64_t>> bytes = {
        {0, "0 "},
        {1023, "1023 "},
        {1024, "1.0 K"},
        {1536, "1.5 K"},
        {1048575, "1024.0 K"},
        {1048576, "1.0 M"},
        {1073741823, "1024.0 M"},
        {1073741824, "1.000 G"},
        {5ull * 1073741824 + 536870912, "5.500 G"},
    };
    for (const auto& row : bytes)
        EXPECT_EQ(ConvertUtilty::byte2String(row.input), Q(row.expected)) << row.input;

    const std::vector<Row<uint64_t>> bits = {
        {1023, "1023 "}, {1024, "8.0 K"}, {1048576, "8.0 M"}, {1073741824, "8.000 G"},
    };
    for (const auto& row : bits)
        EXPECT_EQ(ConvertUtilty::byte2bString(row.input), Q(row.expected)) << row.input;

    const std::vector<Row<uint64_t>> rates = {
        {0, "0.00 kbps"},
        {125, "1.00 kbps"},
        {131071, "1048.57 kbps"},   // 1048568 bits: just below 2^20
        {131072, "1.05 Mbps"},      // 2^20 bits
        {134217728, "1.07 Gbps"},   // 2^30 bits
    };
    for (const auto& row : rates)
        EXPECT_EQ(ConvertUtilty::byte2Kbps2String(row.input), Q(row.expected)) << row.input;

    EXPECT_EQ(ConvertUtilty::byte2KB(2047), 1.0);
    EXPECT_EQ(ConvertUtilty::byte2KB(1023), 0.0);
    EXPECT_EQ(ConvertUtilty::byte2KB(1ull << 40), 1073741824.0);
}

TEST(ConvertUtiltyFormats, NetworkCodes)
{
    const std::vector<Row<int>> services = {
        {0, "GSM"}, {1, "GSMCOMPACT"}, {2, "UMTS"}, {7, "4G"}, {3, ""}, {8, ""}, {-1, ""},
    };
    for (const auto& row : services)
        EXPECT_EQ(ConvertUtilty::NetworkServiceToString(row.input), Q(row.expected)) << row.input;

    const std::vector<Row<int>> bearers = {
        {0, ""},      {1, "GPRS"}, {2, "EDGE"}, {3, "UMTS"},  {4, "HSDPA"},     {5, "HSPA"},
        {6, "HSUPA"}, {7, "LTE"},  {8, ""},     {9, "HSPA+"}, {10, "DC-HSPA+"}, {11, ""},
    };
    for (const auto& row : bearers)
        EXPECT_EQ(ConvertUtilty::BearerStateToString(row.input), Q(row.expected)) << row.input;

    // No translation is loaded, so the lookup shows the key itself.
    const std::vector<Row<int>> states = {
        {0, ""}, {1, "IDS_AVAILABLE"}, {2, "IDS_CURRENT"}, {3, "IDS_FORBIDDEN"}, {4, ""},
    };
    for (const auto& row : states)
        EXPECT_EQ(ConvertUtilty::NetworkStateToString(row.input), Q(row.expected)) << row.input;
}

TEST(ConvertUtiltyFormats, Dates)
{
    const QDateTime date(QDate(2024, 3, 7), QTime(9, 5, 1), Qt::LocalTime);
    EXPECT_EQ(ConvertUtilty::DateStringWithoutZone(date), Q("07/03/2024 09:05:01"));
    EXPECT_EQ(ConvertUtilty::DateStringWithoutHMS(date), Q("07/03/2024 09:05:01"));
    EXPECT_EQ(ConvertUtilty::DateStringWithoutZoneForYYYYMMDD(date), Q("2024-03-07 09:05:01"));

    // A date given in another zone is shown in the computer's local time.
    const QDateTime utc = date.toUTC();
    EXPECT_EQ(ConvertUtilty::DateStringWithoutZoneForYYYYMMDD(utc), Q("2024-03-07 09:05:01"));
}

TEST(ConvertUtiltyStrings, TelephoneNumbers)
{
    struct Case {
        QString text;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"+49123", true},
        {"0123456789", true},
        {"+", true},
        {QString(40, QLatin1Char('1')), true},
        {"+" + QString(39, QLatin1Char('1')), true},
        {QString(41, QLatin1Char('1')), false},
        {"49+123", false},
        {"++49", false},
        {"", false},
        {QString(), false},
        {"0170 123", false},
        {"12a", false},
        {QString::fromUtf16(u"\u0661\u0662"), false}, // Arabic-Indic digits are not dialable
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertUtilty::isTelNumerString(c.text), c.expected) << c.text.toStdString();
}

TEST(ConvertUtiltyStrings, Booleans)
{
    EXPECT_TRUE(ConvertUtilty::NSStringBOOLToBOOL("TRUE"));
    for (const char* text : {"true", "YES", "FALSE", "1", "TRUE ", ""})
        EXPECT_FALSE(ConvertUtilty::NSStringBOOLToBOOL(Q(text))) << text;
    EXPECT_FALSE(ConvertUtilty::NSStringBOOLToBOOL(QString()));
    EXPECT_EQ(ConvertUtilty::BOOLToNSStringBOOL(true), Q("TRUE"));
    EXPECT_EQ(ConvertUtilty::BOOLToNSStringBOOL(false), Q("FALSE"));
}

TEST(ConvertUtiltyStrings, Replacing)
{
    struct Case {
        const char *text, *search, *replacement, *all, *first;
    };
    const std::vector<Case> cases = {
        {"My%20Volume%20Name", "%20", " ", "My Volume Name", "My Volume%20Name"},
        {"none here", "%20", " ", "none here", "none here"},
        // Searching again from the start removes what the first pass made.
        {"%%2020", "%20", "", "", "%20"},
        // A replacement holding the searched text is done once per occurrence.
        {"a-b", "-", "--", "a--b", "a--b"},
        {"abc", "", "x", "abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertUtilty::stringReplaceTO(Q(c.text), Q(c.search), Q(c.replacement)), Q(c.all)) << c.text;
        EXPECT_EQ(ConvertUtilty::stringReplaceFristTO(Q(c.text), Q(c.search), Q(c.replacement)), Q(c.first))
            << c.text;
    }
}

TEST(ConvertUtiltyStrings, CStrings)
{
    EXPECT_TRUE(ConvertUtilty::stringWithCString(nullptr).isNull());
    EXPECT_TRUE(ConvertUtilty::stringWithCString(nullptr, 3).isNull());
    const QString empty = ConvertUtilty::stringWithCString("");
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(ConvertUtilty::stringWithCString("ND-3G200"), Q("ND-3G200"));

    struct Case {
        int length;
        const char* expected;
    };
    const std::vector<Case> lengths = {{-1, "262019876543210"}, {0, ""},  {5, "26201"},
                                       {15, "262019876543210"}, {16, "262019876543210"}, {2048, "262019876543210"}};
    for (const auto& c : lengths)
        EXPECT_EQ(ConvertUtilty::stringWithCString("262019876543210", c.length), Q(c.expected)) << c.length;
    EXPECT_EQ(ConvertUtilty::stringWithCString("caf\xE9"), QString::fromUtf16(u"caf\u00e9"));
}

TEST(ConvertUtiltyStrings, WideAndUtf16)
{
    const QString text = QString::fromUtf16(u"A\u00e9\u20ac\U0001F600");
    wchar_t* wide = ConvertUtilty::NSStringToWCharString(text);
    ASSERT_NE(wide, nullptr);
    // One 32-bit unit per UTF-16 unit: the emoji stays a surrogate pair.
    const std::vector<wchar_t> units(wide, wide + 6);
    EXPECT_EQ(units, (std::vector<wchar_t>{L'A', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0}));
    EXPECT_EQ(ConvertUtilty::wcStringtoNstring(wide), text);
    std::free(wide);

    wchar_t* none = ConvertUtilty::NSStringToWCharString(QString());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none[0], 0);
    std::free(none);

    // A whole character above U+FFFF from the AT layer keeps its identity.
    const wchar_t whole[] = {L'x', static_cast<wchar_t>(0x1F600), 0};
    EXPECT_EQ(ConvertUtilty::wcStringtoNstring(whole), QString::fromUtf16(u"x\U0001F600"));
    EXPECT_TRUE(ConvertUtilty::wcStringtoNstring(nullptr).isNull());

    char16_t* u16 = ConvertUtilty::NstringtoUnistr(text);
    ASSERT_NE(u16, nullptr);
    EXPECT_EQ(std::u16string(u16), std::u16string(u"A\u00e9\u20ac\U0001F600"));
    EXPECT_EQ(ConvertUtilty::UnistrtoNstring(u16), text);
    std::free(u16);
    EXPECT_EQ(ConvertUtilty::NstringtoUnistr(QString()), nullptr);
    char16_t* emptyUnits = ConvertUtilty::NstringtoUnistr(QStringLiteral(""));
    ASSERT_NE(emptyUnits, nullptr);
    EXPECT_EQ(emptyUnits[0], 0);
    std::free(emptyUnits);
    EXPECT_TRUE(ConvertUtilty::UnistrtoNstring(nullptr).isNull());
}

TEST(ConvertUtiltyStrings, Files)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir.filePath(name);
    };
    const QString le = write("le", QByteArray("\xFF\xFE" "2\0" "6\0" "\t\0" "\xAC\x20", 10));
    const QString be = write("be", QByteArray("\xFE\xFF" "\0" "2" "\0" "6", 6));
    const QString bare = write("bare", QByteArray("\0" "O" "\0" "K", 4));
    const QString utf8 = write("utf8", "caf\xC3\xA9");
    const QString empty = write("empty", QByteArray());

    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(le), QString::fromUtf16(u"26\t\u20ac"));
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(be), Q("26"));
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(bare), Q("OK"));
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUTF8Encoding(utf8), QString::fromUtf16(u"caf\u00e9"));
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileASCIIEncoding(be).size(), 6);

    const QString read = ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(empty);
    EXPECT_FALSE(read.isNull());
    EXPECT_TRUE(read.isEmpty());
    for (const QString& path : {QString(), QString(""), dir.filePath("missing")}) {
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(path).isNull());
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUTF8Encoding(path).isNull());
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileASCIIEncoding(path).isNull());
    }
}
