/*
 * Pins down the SMS text helpers: counting message parts, choosing between the 7-bit alphabet and
 * UCS-2, copying between character widths within fixed buffers, sizing a SIM contact name and
 * splitting a dial string at a pause. Most tests are tables of inputs with results worked out by
 * hand. Several helpers answer similar questions by different rules, notably for extension
 * characters such as the bracket, so the expectations of one cannot be carried over to another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CStringUtility.h"

namespace {

std::u16string Repeat(char16_t c, int n) { return std::u16string(static_cast<std::size_t>(n), c); }

// The pointer borrows the string's storage. A temporary passed inside a call lives until that full
// expression ends, but the pointer must not be kept longer. c_str() also supplies the closing zero
// that the functions without a length argument need.
const uint16_t* U(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }

} // namespace

struct CounterCase {
    const char* name;
    std::u16string text;
    // Capacity is ten parts, 10 * 153 = 1530 in 7-bit or 10 * 67 = 670 in UCS-2, and used plus
    // remaining equals it in every row.
    int parts, used, remaining, capacity;
};

TEST(GetMessageInfo, CountsPartsAndRoomLikeTheSender)
{
    const std::u16string euro(1, 0x20AC);
    const std::u16string cyr(1, 0x0416);
    // An extension character weighs two and may not straddle parts; the unit left over is counted
    // as used. After 152 plain characters one unit of the first 153 is free, the euro moves on,
    // and used is 153 + 2 + 10 = 165. With 81 euros, 76 fill 152 units, one is lost, and five more
    // take 10, giving 163. A lone part holds 160 instead of 153, so 80 euros still fit in one.
    const std::vector<CounterCase> cases = {
        {"empty", u"", 1, 0, 1530, 1530},
        {"160 plain", Repeat(u'a', 160), 1, 160, 1370, 1530},
        {"161 plain", Repeat(u'a', 161), 2, 161, 1369, 1530},
        {"152 + euro + 10", Repeat(u'a', 152) + euro + Repeat(u'b', 10), 2, 165, 1365, 1530},
        {"80 euros fill one part of 160", std::u16string(80, 0x20AC), 1, 160, 1370, 1530},
        {"81 euros", std::u16string(81, 0x20AC), 2, 153 + 10, 1530 - 163, 1530},
        {"306 plain, two full parts", Repeat(u'x', 306), 2, 306, 1224, 1530},
        {"307 plain", Repeat(u'x', 307), 3, 307, 1223, 1530},
        {"71 with Cyrillic", Repeat(u'a', 70) + cyr, 2, 71, 599, 670},
        {"70 with Cyrillic", Repeat(u'a', 69) + cyr, 1, 70, 600, 670},
        {"Ola with accent", u"Ol\u00e1", 1, 3, 1527, 1530},
        {"no-break space is UCS-2", u"a\u00a0b", 1, 3, 667, 670},
        {"left bracket weighs two", u"[", 1, 2, 1528, 1530},
        {"line feed weighs one", u"a\nb", 1, 3, 1527, 1530},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected value is negative, so an output that the call leaves unset fails its check.
        int remaining = -1, parts = -1, used = -1, capacity = -1;
        GetMessageInfo(U(c.text), static_cast<int>(c.text.size()), remaining, parts, used, capacity);
        EXPECT_EQ(parts, c.parts);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(remaining, c.remaining);
        EXPECT_EQ(capacity, c.capacity);
    }
}

TEST(GetMessageInfo, UcsPartNeverEndsInsideASurrogatePair)
{
    // 66 plain units then a pair at units 66-67: the first part must stop at 66.
    std::u16string text = Repeat(u'a', 66) + u"\U0001F600" + Repeat(u'b', 66);
    // 134 is exactly 2 * 67, so a count that ignored the pair would answer two parts.
    ASSERT_EQ(text.size(), 134u);
    int remaining, parts, used, capacity;
    GetMessageInfo(U(text), 134, remaining, parts, used, capacity);
    EXPECT_EQ(parts, 3); // 66 + 67 + 1
    // The unit left free at the end of the first part is not added here, unlike the 7-bit case
    // with the euro.
    EXPECT_EQ(used, 134);
    EXPECT_EQ(capacity, 670);
}

TEST(EncodeTypeTests, AlphabetAndExtension)
{
    // Code 0 means that everything fits the 7-bit alphabet with its extension, 2 that UCS-2 is
    // needed. Braces, brackets and the euro are in the extension and so do not force UCS-2.
    EXPECT_EQ(GetEncodeType(U(u"Hello {world} \u20ac [x]")), 0);
    EXPECT_EQ(GetEncodeType(U(u"\u00e9\u00c7\u00df@$")), 0);
    EXPECT_EQ(GetEncodeType(U(u"a\u00a0b")), 2);
    EXPECT_EQ(GetEncodeType(U(u"\u0416")), 2);
    EXPECT_EQ(GetEncodeType(U(u"\u00e1")), 2); // replaced only by the counter, not here
    // The escape code itself and the extension's form-feed row are no characters.
    EXPECT_EQ(GetEncodeType(U(u"\u000c")), 2);
    EXPECT_EQ(GetEncodeType(U(u"")), 0);

    // Here extension characters do count as Unicode, although GetEncodeType accepts them as 7-bit.
    EXPECT_TRUE(IsUnicode(u'['));
    EXPECT_TRUE(IsUnicode(0x20AC));
    EXPECT_FALSE(IsUnicode(u'a'));
    EXPECT_FALSE(IsUnicode(0x00C7));
    EXPECT_TRUE(IsUnicode(0x00A0));
    EXPECT_TRUE(isUnicodeString(U(u"ab[")));
    EXPECT_FALSE(isUnicodeString(U(u"ab c")));
    EXPECT_FALSE(isUnicodeString(nullptr));
}

TEST(StringTables, AreViewsOfTheAlphabet)
{
    EXPECT_EQ(v_wSMS7BitTable[0x09], 0x00C7u);
    // The same address, not merely equal content: the table is no second copy that could drift
    // apart.
    EXPECT_EQ(&v_wSMS7BitTable[0], &g_arAscii2Unicode[0]);
    EXPECT_EQ(v_wSMS7BitTable[0x1B], 0xFFFFu);
    EXPECT_EQ(v_wSMSExtensionTable[0x65], 0x20ACu);
    EXPECT_EQ(v_wSMSExtensionTable[0x0A], 0x000Au);
    int pairs = 0;
    // The table carries no length; an entry with a zero accented character ends it.
    while (v_SmsLatamCharTable[pairs].accented != 0)
        ++pairs;
    EXPECT_EQ(pairs, 35);
    EXPECT_EQ(v_SmsLatamCharTable[pairs].replacement, 0u);
}

TEST(UnicodeCopies, StayInsideTheirBuffers)
{
    EXPECT_EQ(unistrlen(nullptr), 0u);
    EXPECT_EQ(unistrlen(U(u"abc")), 3u);

    uint16_t small[4] = {9, 9, 9, 9};
    // The size includes the terminator, so four units hold "abc" and a zero, and the result counts
    // only the three copied.
    EXPECT_EQ(unistrcpy(small, 4, U(u"abcdef")), 3u);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(small)), u"abc");

    uint16_t buf[8];
    EXPECT_EQ(unistrncpy(buf, 8, U(u"abcdef"), 2), 2);
    EXPECT_EQ(buf[2], 0);
    EXPECT_EQ(unistrncpy(buf, 8, U(u"ab"), 5), 2);

    // Only two units are offered to the call; the third is a guard that must keep its 7.
    uint16_t units[3] = {7, 7, 7};
    EXPECT_EQ(wchars2unichars(units, 2, L"\U0001F600xyz"), 2);
    EXPECT_EQ(units[0], 0xF600); // the low 16 bits of a 32-bit character
    EXPECT_EQ(units[2], 7);      // not terminated, not overrun

    wchar_t wide[3];
    // 0xFFFF is copied as an ordinary unit and does not end the text. Room for three leaves two
    // characters and the terminator.
    EXPECT_EQ(unichars2wchars(wide, 3, U(u"\uffffab")), 2u);
    EXPECT_EQ(wide[0], static_cast<wchar_t>(0xFFFF));
    EXPECT_EQ(wide[2], 0);
    EXPECT_EQ(unichars2wchars(wide, 3, nullptr), 0u);

    char narrow[4];
    EXPECT_EQ(wstr2str(U(u"\u0141bcd"), narrow, 4), 3u);
    // U+0141 is cut to its low byte 0x41. The literal is split because b and c are hex digits and
    // would otherwise join the escape.
    EXPECT_EQ(std::string(narrow), "\x41" "bc");

    uint16_t widened[4];
    EXPECT_EQ(str2wstr("a\xe9", widened, 4), 2u);
    // Where char is signed, the byte 0xE9 is negative and widens with its sign to 0xFFE9, not
    // 0x00E9.
    EXPECT_EQ(widened[1], 0xFFE9);
}

TEST(PacketsMaxLen, HighAndLowHalves)
{
    // The high half is the length of one part in a split message, the low half the total for the
    // given number of parts: 160 for a single one, but 3 * 153 = 459 for three.
    EXPECT_EQ(getPacketsMaxLen(false, 1), (153u << 16) | 160u);
    EXPECT_EQ(getPacketsMaxLen(true, 1), (67u << 16) | 70u);
    EXPECT_EQ(getPacketsMaxLen(false, 3), (153u << 16) | 459u);
    EXPECT_EQ(getPacketsMaxLen(true, 10), (67u << 16) | 670u);
}

TEST(MsgPacketAndRemain, CountsCharacters)
{
    uint16_t parts = 99, room = 99;
    EXPECT_FALSE(getMsgPacketAndRemain(U(u""), &parts, &room));
    EXPECT_EQ(parts, 0);
    std::u16string t = Repeat(u'a', 161);
    EXPECT_FALSE(getMsgPacketAndRemain(U(t), &parts, &room));
    EXPECT_EQ(parts, 2);
    // Room is what is left in the parts already begun, here two of 153, not in the largest
    // possible message.
    EXPECT_EQ(room, 306 - 161);
    std::u16string u = Repeat(u'a', 69) + u"\u0416";
    EXPECT_TRUE(getMsgPacketAndRemain(U(u), &parts, &room));
    EXPECT_EQ(parts, 1);
    EXPECT_EQ(room, 0);
    // Extension characters count once here.
    EXPECT_TRUE(getMsgPacketAndRemain(U(u"[]"), &parts, &room));
    // 70 - 2 = 68: brackets alone switch this count to UCS-2, while GetMessageInfo keeps them in
    // 7-bit at weight two.
    EXPECT_EQ(room, 68);
}

TEST(ContactNameLength, ShortestSimCoding)
{
    // The sums follow the form used: the 0x81 form costs three bytes and the 0x82 form four, plus
    // one for each character, and UCS-2 costs two for each character plus one. In "[ab]" each
    // bracket takes two bytes, so 2 + 1 + 1 + 2 = 6.
    struct Case {
        const wchar_t* name;
        int bytes;
    } cases[] = {
        {L"Alice", 5},
        {L"[ab]", 6},
        {L"\u0410\u0411\u0412ab", 8},          // one page: 0x81 form
        {L"\u0410\u0411\u0412[", 3 + 3 + 2},     // extension character takes two
        {L"\u0470\u04A0", 4 + 2},              // two pages, window below 128: 0x82 form
        {L"\u0410\u4E2D", 2 * 2 + 1},          // Cyrillic and Chinese: UCS-2
        {L"\u8000", 4 + 1},                      // at U+8000 the 0x81 form is out; 0x82 fits
        {L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case bytes " << c.bytes);
        EXPECT_EQ(ParseContactNameConvert(c.name, static_cast<int>(std::wcslen(c.name))), c.bytes);
    }
    EXPECT_EQ(ParseContactNameConvert(nullptr, 3), 0);
}

TEST(DivideNumberTests, SplitsAtPause)
{
    // The pause letter p, w or t, in either case, is dropped and the rest is put in upper case.
    // Before the pause a hash, a blank or a plus after the first place makes the call fail; after
    // it, hash and star are allowed.
    struct Case {
        const char* dial;
        bool ok;
        const char* number;
        const char* ext;
    } cases[] = {
        {"+12345P678#", true, "+12345", "678#"},
        {"0301234w12*a", true, "0301234", "12*A"},
        {"12t", true, "12", ""},
        {"12#3", false, "", ""},
        {"1+2", false, "", ""},
        {"12 3", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dial);
        std::string number, ext;
        EXPECT_EQ(DivideNumber(c.dial, number, ext), c.ok);
        // After a refusal the two outputs are not checked, so nothing is promised about them.
        if (c.ok) {
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(ext, c.ext);
        }
    }
}
