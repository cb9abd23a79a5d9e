/*
 * Covers the conversion helpers as pure functions: counters and codes to display text, settings
 * booleans, number checks, text replacement, dates, and strings moving between QString, C, wide
 * and 16-bit forms or read from files. Tables of named cases go through ExpectAll, which compares
 * results computed while the table is built. A null QString compares equal to an empty one, so
 * wherever the helpers tell failure from empty text, isNull() is checked separately. Wide and
 * 16-bit buffers from the helpers belong to the caller, and the tests release them with free.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

#include "ConvertUtilty.h"

namespace {

// The call under test runs while the row is being built, so by the time ExpectAll sees it only a
// comparison is left. The name shows up in the failure trace.
struct TextCase {
    const char* name;
    QString actual;
    QString expected;
};

void ExpectAll(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

} // namespace

TEST(ConvertUtilty, ClockText)
{
    // 3725 is 3600 + 2 * 60 + 5. Hours are at least two digits wide but are neither cut nor turned
    // into days: 4294967295 seconds are 1193046 hours with 1695 seconds left, which is 28:15.
    ExpectAll({
        {"zero", ConvertUtilty::secondToTimeFormat(0), "00:00:00"},
        {"1 h 2 min 5 s", ConvertUtilty::secondToTimeFormat(3725), "01:02:05"},
        {"98:59:59", ConvertUtilty::secondToTimeFormat(99 * 3600 - 1), "98:59:59"},
        {"99 hours", ConvertUtilty::secondToTimeFormat(356400), "99:00:00"},
        {"100 hours", ConvertUtilty::secondToTimeFormat(360000), "100:00:00"},
        {"largest count", ConvertUtilty::secondToTimeFormat(0xFFFFFFFFu), "1193046:28:15"},
    });
}

TEST(ConvertUtilty, ByteCountsAsText)
{
    // 64-bit values keep products such as 5 * 1024 * G from overflowing.
    const uint64_t K = 1024, M = K * K, G = M * K;
    // Below 1024 the count stands alone with a trailing blank; K and M get one decimal, G three.
    // The unit is chosen before rounding, so 1048575 bytes show as 1024.0 K. The bit variant picks
    // its unit by bytes and then multiplies by eight. Rates change unit at powers of two but
    // divide by powers of ten: 131072 bytes are 1048576 bits, shown as 1.05 Mbps. For 2^62 bytes
    // the bit count is 2^65, beyond 64 bits, so the multiplication must be done in floating point.
    ExpectAll({
        {"0 bytes", ConvertUtilty::byte2String(0), "0 "},
        {"1023 bytes", ConvertUtilty::byte2String(1023), "1023 "},
        {"1024 bytes", ConvertUtilty::byte2String(K), "1.0 K"},
        {"1.5 K", ConvertUtilty::byte2String(K + K / 2), "1.5 K"},
        {"just under 1 M rounds in its own unit", ConvertUtilty::byte2String(M - 1), "1024.0 K"},
        {"1 M", ConvertUtilty::byte2String(M), "1.0 M"},
        {"1 G", ConvertUtilty::byte2String(G), "1.000 G"},
        {"5 TB stays in G", ConvertUtilty::byte2String(5 * 1024 * G), "5120.000 G"},
        {"bits: below 1024 bytes the bytes", ConvertUtilty::byte2bString(1000), "1000 "},
        {"bits: 1 K bytes", ConvertUtilty::byte2bString(K), "8.0 K"},
        {"bits: 1 M bytes", ConvertUtilty::byte2bString(M), "8.0 M"},
        {"bits: 1 G bytes", ConvertUtilty::byte2bString(G), "8.000 G"},
        {"rate: 0", ConvertUtilty::byte2Kbps2String(0), "0.00 kbps"},
        {"rate: 1000 B/s", ConvertUtilty::byte2Kbps2String(1000), "8.00 kbps"},
        {"rate: below 2^20 bits", ConvertUtilty::byte2Kbps2String(131071), "1048.57 kbps"},
        {"rate: 2^20 bits", ConvertUtilty::byte2Kbps2String(131072), "1.05 Mbps"},
        {"rate: 2^30 bits", ConvertUtilty::byte2Kbps2String(134217728), "1.07 Gbps"},
        {"rate: huge count does not wrap", ConvertUtilty::byte2Kbps2String(uint64_t(1) << 62),
         QString::asprintf("%.2f Gbps", double(uint64_t(1) << 62) * 8.0 / 1e9)},
    });

    struct KbCase {
        uint64_t bytes;
        double kb;
    };
    // Whole kilobytes only, rounded down: 1023 gives 0 and 2047 gives 1, although the result is a
    // double.
    for (const KbCase& c : std::vector<KbCase>{{0, 0.0}, {1023, 0.0}, {1024, 1.0}, {2047, 1.0}, {2048, 2.0},
                                               {uint64_t(1) << 40, double(uint64_t(1) << 30)}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_DOUBLE_EQ(ConvertUtilty::byte2KB(c.bytes), c.kb);
    }
}

TEST(ConvertUtilty, NetworkCodesAsNames)
{
    // A code without a name gives empty text, not a number or a placeholder.
    ExpectAll({
        {"service 0", ConvertUtilty::NetworkServiceToString(0), "GSM"},
        {"service 1", ConvertUtilty::NetworkServiceToString(1), "GSMCOMPACT"},
        {"service 2", ConvertUtilty::NetworkServiceToString(2), "UMTS"},
        {"service 7", ConvertUtilty::NetworkServiceToString(7), "4G"},
        {"service 3", ConvertUtilty::NetworkServiceToString(3), ""},
        {"service -1", ConvertUtilty::NetworkServiceToString(-1), ""},
        // No translation is loaded: the key itself shows.
        {"state 1", ConvertUtilty::NetworkStateToString(1), "IDS_AVAILABLE"},
        {"state 2", ConvertUtilty::NetworkStateToString(2), "IDS_CURRENT"},
        {"state 3", ConvertUtilty::NetworkStateToString(3), "IDS_FORBIDDEN"},
        {"state 0", ConvertUtilty::NetworkStateToString(0), ""},
        {"state 4", ConvertUtilty::NetworkStateToString(4), ""},
    });

    // The position in this list is the code. 0 and 8 have no name, and 11 lies just past the last
    // one.
    const std::vector<const char*> bearers = {"",     "GPRS", "EDGE", "UMTS", "HSDPA",   "HSPA",
                                              "HSUPA", "LTE", "",     "HSPA+", "DC-HSPA+", ""};
    for (int code = 0; code < static_cast<int>(bearers.size()); ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ConvertUtilty::BearerStateToString(code), QString::fromLatin1(bearers[code]));
    }
    EXPECT_EQ(ConvertUtilty::BearerStateToString(-1), QString(""));
    // Empty, but not null, so a caller that tests isNull() does not mistake an unnamed code for a
    // missing value.
    EXPECT_FALSE(ConvertUtilty::BearerStateToString(8).isNull());
}

TEST(ConvertUtilty, SettingsBooleans)
{
    // Only the exact upper-case word counts. Even "TRUE " with a trailing blank is false, so a
    // hand-edited setting must match to the letter.
    EXPECT_TRUE(ConvertUtilty::NSStringBOOLToBOOL("TRUE"));
    for (const char* text : {"true", "YES", "1", "TRUE ", "", "FALSE"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ConvertUtilty::NSStringBOOLToBOOL(QString::fromLatin1(text)));
    }
    EXPECT_FALSE(ConvertUtilty::NSStringBOOLToBOOL(QString()));
    EXPECT_EQ(ConvertUtilty::BOOLToNSStringBOOL(true), "TRUE");
    EXPECT_EQ(ConvertUtilty::BOOLToNSStringBOOL(false), "FALSE");
}

TEST(ConvertUtilty, TelephoneNumberCheck)
{
    struct Case {
        QString text;
        bool number;
    };
    // The limit of 40 characters includes the plus sign: a plus with 39 digits passes, 41 digits
    // fail. The plus may stand only in front and needs at least one digit after it. Digits of
    // other scripts are refused, so a general digit test that knows Unicode would be too wide
    // here.
    const std::vector<Case> cases = {
        {"+49123", true},
        {"0123456789", true},
        {"5", true},
        {QString(40, u'1'), true},
        {"+" + QString(39, u'1'), true},
        {"49+123", false},
        {"++49", false},
        {"", false},
        {QString(), false},
        {QString(41, u'1'), false},
        {"+", false},
        {"12 34", false},
        {"12a", false},
        {"*99#", false},
        {QString::fromUtf16(u"\u0661\u0662"), false}, // Arabic-Indic digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ConvertUtilty::isTelNumerString(c.text), c.number);
    }
}

TEST(ConvertUtilty, Replacing)
{
    // In "%%2020" removing the inner %20 joins the outer characters into a new %20, which goes
    // too. When the replacement contains the searched text, starting over would never end, so each
    // dash of "a-b-" is doubled just once. An empty searched text would match everywhere and
    // therefore leaves the input unchanged.
    ExpectAll({
        {"every %20", ConvertUtilty::stringReplaceTO("a%20b%20c", "%20", " "), "a b c"},
        // After a replacement the search starts over, so a new match made by
        // the replacement is replaced too.
        {"search starts over", ConvertUtilty::stringReplaceTO("%%2020", "%20", ""), ""},
        {"none", ConvertUtilty::stringReplaceTO("abc", "x", "y"), "abc"},
        {"replacement holding the searched text ends",
         ConvertUtilty::stringReplaceTO("a-b-", "-", "--"), "a--b--"},
        {"empty searched text", ConvertUtilty::stringReplaceTO("abc", "", "y"), "abc"},
        {"first only", ConvertUtilty::stringReplaceFristTO("a.b.c", ".", "::"), "a::b.c"},
        {"first: none", ConvertUtilty::stringReplaceFristTO("abc", ".", "::"), "abc"},
        {"first: at the end", ConvertUtilty::stringReplaceFristTO("abc.", ".", ""), "abc"},
        {"first: empty searched text", ConvertUtilty::stringReplaceFristTO("abc", "", "y"), "abc"},
    });
    // Null stays null instead of becoming an empty string.
    EXPECT_TRUE(ConvertUtilty::stringReplaceTO(QString(), "a", "b").isNull());
}

TEST(ConvertUtilty, CStrings)
{
    const char* text = "Netdeck";
    struct Case {
        int length;
        QString expected;
    };
    // A negative length means the whole text, and one past the end is cut at the terminator. Zero
    // gives a string that is empty but not null, unlike a null pointer below.
    for (const Case& c : std::vector<Case>{{-1, "Netdeck"}, {0, ""}, {3, "Net"}, {7, "Netdeck"}, {50, "Netdeck"}}) {
        SCOPED_TRACE(c.length);
        QString s = ConvertUtilty::stringWithCString(text, c.length);
        EXPECT_EQ(s, c.expected);
        EXPECT_FALSE(s.isNull());
    }
    // A length beyond the buffer reads only up to the terminator.
    const char shortText[] = {'a', 'b', '\0'};
    EXPECT_EQ(ConvertUtilty::stringWithCString(shortText, 1000), "ab");

    EXPECT_EQ(ConvertUtilty::stringWithCString("Hello"), "Hello");
    EXPECT_FALSE(ConvertUtilty::stringWithCString("").isNull());
    EXPECT_TRUE(ConvertUtilty::stringWithCString(nullptr).isNull());
    EXPECT_TRUE(ConvertUtilty::stringWithCString(nullptr, 3).isNull());
    // A byte above 0x7F is kept, not dropped with the rest of the text.
    EXPECT_EQ(ConvertUtilty::stringWithCString("M\xFC" "nchen"), QString::fromUtf16(u"M\u00FCnchen"));
}

TEST(ConvertUtilty, WideAndSixteenBitStrings)
{
    // A character outside the basic plane travels as two units.
    const QString text = QString::fromUtf16(u"A\u00e9\u20AC\U0001F600z");
    // Five characters but six units, because the emoji is a surrogate pair.
    ASSERT_EQ(text.size(), 6);

    wchar_t* wide = ConvertUtilty::NSStringToWCharString(text);
    ASSERT_NE(wide, nullptr);
    // Each 16-bit unit is widened by itself: U+1F600 stays D83D DE00 even where wchar_t could hold
    // it whole. The final zero is part of the comparison, so the terminator is checked too.
    const std::vector<wchar_t> expected = {L'A', 0xE9, 0x20AC, 0xD83D, 0xDE00, L'z', 0};
    EXPECT_EQ(std::vector<wchar_t>(wide, wide + expected.size()), expected);
    EXPECT_EQ(ConvertUtilty::wcStringtoNstring(wide), text);
    std::free(wide);

    // A null string still yields an allocated, empty buffer that has to be freed. NstringtoUnistr,
    // further down, answers null with a null pointer instead.
    wchar_t* empty = ConvertUtilty::NSStringToWCharString(QString());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    std::free(empty);

    // A unit above U+FFFF is taken as a whole character, not its low 16
    // bits; beyond Unicode it is replaced.
    const wchar_t high[] = {static_cast<wchar_t>(0x10041), L'b', static_cast<wchar_t>(0x1F600), 0};
    // Cutting to 16 bits would turn 0x10041 into a plain A; the high letter has to come back as a
    // surrogate pair.
    EXPECT_EQ(ConvertUtilty::wcStringtoNstring(high), QString::fromUtf16(u"\U00010041b\U0001F600"));
    // The last Unicode code point is 0x10FFFF, so 0x110041 stands for no character.
    const wchar_t beyond[] = {static_cast<wchar_t>(0x110041), 0};
    EXPECT_EQ(ConvertUtilty::wcStringtoNstring(beyond), QString(QChar(QChar::ReplacementCharacter)));
    EXPECT_TRUE(ConvertUtilty::wcStringtoNstring(nullptr).isNull());
    const wchar_t none[] = {0};
    EXPECT_FALSE(ConvertUtilty::wcStringtoNstring(none).isNull());

    // The AT layer's texts may hold a 0 unit: nothing after it is lost.
    const QString withZero = QString::fromUtf16(u"a\0\U0001F600", 4);
    // The std::wstring carries its own length, which is why the zero unit survives here; the
    // pointer forms above end at the first zero.
    const std::wstring wideZero = ConvertUtilty::NSStringToWString(withZero);
    EXPECT_EQ(wideZero, (std::wstring{L'a', 0, 0xD83D, 0xDE00}));
    EXPECT_EQ(ConvertUtilty::WStringToNSString(wideZero), withZero);

    uint16_t* units = ConvertUtilty::NstringtoUnistr(text);
    ASSERT_NE(units, nullptr);
    const std::vector<uint16_t> expectedUnits = {0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0x7A, 0};
    EXPECT_EQ(std::vector<uint16_t>(units, units + expectedUnits.size()), expectedUnits);
    EXPECT_EQ(ConvertUtilty::UnistrtoNstring(units), text);
    std::free(units);

    EXPECT_EQ(ConvertUtilty::NstringtoUnistr(QString()), nullptr);
    // Empty but not null gets a real buffer holding just the terminator, so callers can tell the
    // two apart.
    uint16_t* emptyUnits = ConvertUtilty::NstringtoUnistr(QStringLiteral(""));
    ASSERT_NE(emptyUnits, nullptr);
    EXPECT_EQ(emptyUnits[0], 0);
    std::free(emptyUnits);
    EXPECT_TRUE(ConvertUtilty::UnistrtoNstring(nullptr).isNull());
}

TEST(ConvertUtilty, DatesInTheLocalCalendar)
{
    const QDateTime local(QDate(2012, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(ConvertUtilty::DateStringWithoutZone(local), "04/03/2012 05:06:07");
    // The result includes the time of day, exactly as from DateStringWithoutZone.
    EXPECT_EQ(ConvertUtilty::DateStringWithoutHMS(local), "04/03/2012 05:06:07");
    EXPECT_EQ(ConvertUtilty::DateStringWithoutZoneForYYYYMMDD(local), "2012-03-04 05:06:07");

    // A date given in another zone is shown in the local one.
    const QDateTime utc(QDate(2020, 12, 31), QTime(23, 59, 58), Qt::UTC);
    // The expectation is computed with the machine's own zone, so the test holds anywhere. One
    // hour east of UTC, for example, the text would be 2021-01-01 00:59:58.
    const QDateTime there = utc.toLocalTime();
    EXPECT_EQ(ConvertUtilty::DateStringWithoutZoneForYYYYMMDD(utc),
              there.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

TEST(ConvertUtilty, FileTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file object is destroyed when the lambda returns, so the bytes are flushed and the file
    // closed before the helper reads it.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString word = QString::fromUtf16(u"K\u00f6ln\u20AC");

    // utf16() yields units in the machine's byte order, which agrees with the FF FE mark on a
    // little-endian host.
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(
                  write("le", QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(word.utf16()),
                                                                     word.size() * 2))),
              word);
    QByteArray be("\xFE\xFF", 2);
    QByteArray plainBe;
    // The high byte goes first, whatever the machine's order, so the same bytes serve for the
    // files with and without a mark.
    for (QChar c : word) {
        plainBe.append(char(c.unicode() >> 8));
        plainBe.append(char(c.unicode() & 0xFF));
    }
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(write("be", be + plainBe)), word);
    // Without a byte-order mark the text is taken as big-endian.
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(write("nobom", plainBe)), word);
    QString empty = ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(write("empty", QByteArray()));
    EXPECT_TRUE(empty.isEmpty());
    // An empty file was read successfully and must differ from a missing one, which gives null
    // below.
    EXPECT_FALSE(empty.isNull());

    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileUTF8Encoding(write("utf8", word.toUtf8())), word);
    // C3 opens a two-byte sequence that never finishes. The whole text is refused; the valid "a"
    // before it is not returned.
    EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUTF8Encoding(write("bad", "a\xC3")).isNull());
    // Line ends come through unchanged: CR LF is not folded to LF.
    EXPECT_EQ(ConvertUtilty::stringWithContentsOfFileASCIIEncoding(write("ascii", "plain\r\n")), "plain\r\n");

    const QString missing = dir.filePath(QStringLiteral("missing"));
    // A null path, an empty path and a path without a file are all answered with null by all three
    // readers.
    for (const QString& path : {QString(), QStringLiteral(""), missing}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(path).isNull());
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileUTF8Encoding(path).isNull());
        EXPECT_TRUE(ConvertUtilty::stringWithContentsOfFileASCIIEncoding(path).isNull());
    }
}
