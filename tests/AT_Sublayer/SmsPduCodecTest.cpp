/*
 * Checks the SMS codec of CSmsUtility against fixed PDUs and against its own output. The first
 * half feeds hex strings to DecodePduData, or octets to the smaller decoders, and compares text,
 * address, coding scheme and header fields. The second half turns a TSmsSendItem into TTpduSubmit
 * parts with PacketMsg, then a part into octets with EncodeTpduSubmit, and looks at fixed octet
 * positions or decodes the result again. DecodePduData, PacketMsg and EncodeTpduSubmit return 0 on
 * success.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CSmsUtility.h"

namespace {

std::string Hex(const uint8_t* p, int n)
{
    static const char k[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += k[p[i] >> 4];
        s += k[p[i] & 15];
    }
    return s;
}

// Copies unit by unit up to the terminating zero, so a surrogate pair stays two elements even
// where wchar_t has 32 bits.
std::wstring W(const char16_t* s)
{
    std::wstring out;
    for (; *s; ++s)
        out += static_cast<wchar_t>(*s);
    return out;
}

// The text of a decoded message, whatever its type.
std::wstring TextOf(const TPduData& pdu)
{
    // Deliver is the default. Data and coding scheme must come from the same member, or the text
    // would be read in a wrong alphabet.
    const TUserData* ud = &pdu.tpdu.deliver.userData;
    uint8_t dcs = pdu.tpdu.deliver.dataCodingScheme;
    if (pdu.tpdu.type == TPDU_SUBMIT) {
        ud = &pdu.tpdu.submit.userData;
        dcs = pdu.tpdu.submit.dataCodingScheme;
    } else if (pdu.tpdu.type == TPDU_STATUS_REPORT) {
        ud = &pdu.tpdu.statusReport.userData;
        dcs = pdu.tpdu.statusReport.dataCodingScheme;
    }
    std::wstring text;
    CSmsUtility::GetUserDataContent(CSmsUtility::DecodeDcsAlphabet(dcs), *ud, text);
    return text;
}

TSmsSendItem Item(const char* number, const std::wstring& text)
{
    // Zeroing comes first: strncpy fills at most all but the last byte, which stays 0, so a number
    // that is too long is cut but still terminated.
    TSmsSendItem item{};
    std::strncpy(item.number, number, sizeof item.number - 1);
    item.content = text;
    return item;
}

} // namespace

// --- Received PDUs --------------------------------------------------------------

struct DeliverCase {
    const char* name;
    const char* pdu;
    // Octets of the TPDU without the service centre address. The classic PDU has 38 octets, 8 of
    // them for that address, which leaves 30.
    int tpduLength;
    const char16_t* text;
    const char* address; // as the list shows it
    // 0 is the 7-bit alphabet, 1 UCS-2, 2 8-bit data.
    int alphabet;
    // 0 to 3, or 4 when the coding scheme names no class.
    int smsClass;
    int concatenated;
    // Compared only when concatenated is set; the other rows hold 0.
    int reference, total, sequence;
};

class DecodeDeliver : public testing::TestWithParam<DeliverCase> {};

TEST_P(DecodeDeliver, GivesTextAddressAndHeader)
{
    const DeliverCase& c = GetParam();
    TPduData pdu;
    ASSERT_EQ(CSmsUtility::DecodePduData(c.pdu, c.tpduLength, pdu), 0);
    ASSERT_EQ(pdu.tpdu.type, TPDU_DELIVER);
    const TTpduDeliver& d = pdu.tpdu.deliver;
    EXPECT_EQ(TextOf(pdu), W(c.text));
    char address[24];
    CSmsUtility::TMsgAddressToTSmsAddress(d.originator, address, sizeof address);
    EXPECT_STREQ(address, c.address);
    EXPECT_EQ(CSmsUtility::DecodeDcsAlphabet(d.dataCodingScheme), c.alphabet);
    EXPECT_EQ(CSmsUtility::DecodeDcsClass(d.dataCodingScheme), c.smsClass);
    EXPECT_EQ(d.userData.header.concatenated, c.concatenated);
    if (c.concatenated) {
        EXPECT_EQ(d.userData.header.reference, c.reference);
        EXPECT_EQ(d.userData.header.totalParts, c.total);
        EXPECT_EQ(d.userData.header.sequence, c.sequence);
    }
}

// With a 7-bit text, TP-UDL counts septets, header included. The 8-bit reference row has 15: 6
// header octets and one fill bit take 7, leaving 8 for "part two". The 16-bit row has 10: 7 octets
// fill 8 septets exactly, leaving 2 for "p1". An alphanumeric address length counts half octets,
// so 16 gives 64 bits or 9 septets; @ is septet 0 and must not end the name.
INSTANTIATE_TEST_SUITE_P(
    Vectors, DecodeDeliver,
    testing::Values(
        DeliverCase{"classic", "07911326040000F0040B911346610089F60000208062917314080CC8F71D14969741F977FD07", 30,
                    u"How are you?", "+31641600986", 0, 4, 0, 0, 0, 0},
        DeliverCase{"extension", "07919471000000F0040A91947110325400002130112233442918E10D4FBCF16DCA1BD426B5E96D801BCAE6052ABBC9", 39,
                    u"a[b]\u20ac{}~|^\\ end", "+4917012345", 0, 4, 0, 0, 0, 0},
        DeliverCase{"ucs2 with a surrogate pair", "07919471000000F0040A9194711032540008213011223344290E004800690020D83DDE0000200416", 32,
                    u"Hi \U0001F600 \u0416", "+4917012345", 1, 4, 0, 0, 0, 0},
        DeliverCase{"8-bit with a port header", "07919471000000F0440A9194711032540004213011223344290B0605040B8423F041FF8020", 29,
                    u"A\u00ff\u0080 ", "+4917012345", 2, 4, 0, 0, 0, 0},
        DeliverCase{"concatenated, 8-bit reference", "07919471000000F0440A9194711032540000213011223344290F0500037A0302E061391D44BFBF01", 32,
                    u"part two", "+4917012345", 0, 4, 1, 0x7A, 3, 2},
        DeliverCase{"concatenated, 16-bit reference", "07919471000000F0440A9194711032540000213011223344290A06080412340201F018", 27,
                    u"p1", "+4917012345", 0, 4, 1, 0x1234, 2, 1},
        DeliverCase{"alphanumeric sender keeps @", "07919471000000F00410D049B7F90D98A2DF700000213011223344290178", 22,
                    u"x", "Info@Shop", 0, 4, 0, 0, 0, 0},
        DeliverCase{"alphanumeric sender drops controls", "07919471000000F00409D04185B031040000213011223344290178", 19,
                    u"x", "ABC", 0, 4, 0, 0, 0, 0},
        DeliverCase{"flash", "07919471000000F0040A919471103254001021301122334429054666708A04", 23,
                    u"FLASH", "+4917012345", 0, 0, 0, 0, 0, 0},
        DeliverCase{"national number, no SCA", "000405812143F5000099211332959580017A", 17, u"z", "12345", 0, 4, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<DeliverCase>& info) {
        // Test names may hold only letters, digits and underscores, and must stay distinct after
        // the replacement.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(SmsCodec, TimeStampsEitherSideOfUtc)
{
    TMsgTimeStamp st;
    // Each octet holds two digits, low half first, so 0x21 is year 12. In the zone octet 0x29, bit
    // 3 is the minus sign and the rest reads 12 quarter hours, 3 hours behind UTC.
    const uint8_t minus[7] = {0x21, 0x30, 0x11, 0x22, 0x33, 0x44, 0x29};
    EXPECT_EQ(CSmsUtility::DecodeTimeStamp(minus, st), 7);
    EXPECT_EQ(st.timeZone, -12);
    TSmsDateTime dt;
    CSmsUtility::TMsgTimeStampToTSmsDateTime(st, dt);
    EXPECT_EQ(dt.year, 2012);
    EXPECT_EQ(dt.month, 3);
    EXPECT_EQ(dt.day, 11);
    EXPECT_EQ(dt.hour, 22);
    EXPECT_EQ(dt.minute, 33);
    EXPECT_EQ(dt.second, 44);
    EXPECT_EQ(dt.valid, 1);

    const uint8_t plus[7] = {0x99, 0x21, 0x13, 0x32, 0x95, 0x95, 0x80};
    CSmsUtility::DecodeTimeStamp(plus, st);
    CSmsUtility::TMsgTimeStampToTSmsDateTime(st, dt);
    EXPECT_EQ(st.timeZone, 8);
    EXPECT_EQ(dt.year, 1999);
    EXPECT_EQ(dt.month, 12);
    EXPECT_EQ(dt.day, 31);
    EXPECT_EQ(dt.hour, 23);
    EXPECT_EQ(dt.minute, 59);

    // Out-of-range fields are clamped; a zone beyond 12 hours reads as 0.
    const uint8_t bad[7] = {0x21, 0x31, 0x23, 0x52, 0x66, 0x07, 0x9F};
    // After the swap these octets give month 13, day 32, hour 25 and minute 66. Each falls back to
    // its lowest value, not to the nearest limit. The zone reads minus 79 quarter hours, where 12
    // hours are 48.
    CSmsUtility::DecodeTimeStamp(bad, st);
    CSmsUtility::TMsgTimeStampToTSmsDateTime(st, dt);
    EXPECT_EQ(dt.month, 1);
    EXPECT_EQ(dt.day, 1);
    EXPECT_EQ(dt.hour, 0);
    EXPECT_EQ(dt.minute, 0);
    EXPECT_EQ(st.timeZone, 0);
}

TEST(SmsCodec, StoredSubmitDecodes)
{
    TPduData pdu;
    // First octet 0x11 is a SUBMIT whose bits 4 and 3 hold 2, a relative validity period. The
    // leading 00 is an empty service centre address, not counted in the 23 octets.
    ASSERT_EQ(CSmsUtility::DecodePduData("0011000B916407281553F80000AA0AE8329BFD4697D9EC37", 23, pdu), 0);
    ASSERT_EQ(pdu.tpdu.type, TPDU_SUBMIT);
    EXPECT_EQ(pdu.tpdu.submit.validityPeriodFormat, 2);
    EXPECT_STREQ(pdu.tpdu.submit.destination.digits, "46708251358");
    EXPECT_EQ(TextOf(pdu), L"hellohello");
    // 0xAA relative: 4 days.
    EXPECT_EQ(pdu.tpdu.submit.validityPeriod.day, 0x04);
}

struct ReportCase {
    const char* name;
    const char* pdu;
    int length;
    int result;
};

// A status report may end right after its status octet. If TP-PI follows, its bits tell what else
// is present: bit 0 the protocol identifier, bit 1 the coding scheme, bit 2 the user data. So 06
// announces the last two, and 4 septets then need 4 octets.
TEST(SmsCodec, StatusReports)
{
    const ReportCase cases[] = {
        {"no parameters", "07919471000000F0062A0A919471103254213011223344402130112243004000", 24, 0},
        {"TP-PI announcing nothing ends the report", "07919471000000F0062A0A91947110325421301122334440213011224300400000", 25, 0},
        {"announced TP-PID missing", "07919471000000F0062A0A91947110325421301122334440213011224300400001", 25, 1},
        {"with user data", "07919471000000F0062A0A919471103254213011223344402130112243004000060004E8329BFD", 31, 0},
        {"announced user data missing", "07919471000000F0062A0A919471103254213011223344402130112243004000060004", 27, 1},
        {"cut inside the discharge time", "07919471000000F0062A0A9194711032542130112233444021301122", 20, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPduData pdu;
        ASSERT_EQ(CSmsUtility::DecodePduData(c.pdu, c.length, pdu), c.result);
        if (c.result == 0) {
            EXPECT_EQ(pdu.tpdu.type, TPDU_STATUS_REPORT);
            EXPECT_EQ(pdu.tpdu.statusReport.messageReference, 0x2A);
            EXPECT_EQ(pdu.tpdu.statusReport.status, 0);
            EXPECT_STREQ(pdu.tpdu.statusReport.recipient.digits, "4917012345");
            // The first time stamp has minute 33, so 0x34 shows that the second one was read. The
            // field keeps the two digits as half octets, not as the number 34.
            EXPECT_EQ(pdu.tpdu.statusReport.dischargeTime.minute, 0x34);
        }
    }
}

TEST(SmsCodec, MalformedPdusFailAndNeverReadPastTheData)
{
    struct Bad {
        const char* name;
        std::string pdu;
        int length;
    };
    // The extension PDU from above, which decodes with length 39. Cutting two hex digits removes
    // one octet that the length still claims.
    const std::string good = "07919471000000F0040A91947110325400002130112233442918E10D4FBCF16DCA1BD426B5E96D801BCAE6052ABBC9";
    // Some rows give an impossible TP-UDL: 5 septets need 5 octets but one follows, 0xA1 is 161
    // septets where 160 is the limit, and 0xFF exceeds the 140 octets of UCS-2. In the rows with
    // TP-UDL 0 the first octet has header bit 0x40 set, yet there is no room even for the header's
    // own length octet.
    const std::vector<Bad> cases = {
        {"empty", "", 1},
        {"SCA longer than 11", "0C919471000000000000000000", 1},
        {"SCA cut", "07919471", 1},
        {"F as second of a pair", "0391F94100", 1},
        {"F before the last pair", "0491F4710000", 1},
        {"TPDU shorter than its length", good.substr(0, good.size() - 2), 39},
        {"non-hex in the TPDU", "00" "04" "0A9194711032540000213011223344290" "1" "G8", 18},
        {"reserved message type", "0003", 1},
        {"address of 22 digits", "000416910000000000000000000000", 14},
        {"7-bit UDL beyond the data", "0004058121436500009921133295958005C8", 17},
        {"7-bit UDL above 160", "000405812143F5000099211332959580A1C8", 17},
        {"UCS-2 UDL above 140", "000405812143F5000899211332959580FF00", 17},
        {"header longer than UDL", "000445812143F5000899211332959580030900", 18},
        {"IE longer than the header", "000445812143F50008992113329595800605000503010200", 24},
        {"IE length missing", "000445812143F5000899211332959580020100", 18},
        {"7-bit header announced, TP-UDL 0", "00440581" "2143F5" "0000" "99211332959580" "00", 16},
        {"UCS-2 header announced, TP-UDL 0", "00440581" "2143F5" "0008" "99211332959580" "00", 16},
        {"submit header announced, TP-UDL 0", "004100" "05812143F5" "000000", 10},
        {"report header announced, TP-UDL 0", "00420005812143F5" "99211332959580" "99211332959580" "000400", 24},
        {"length 0", "00040581", 0},
        {"length above 255", good, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPduData pdu;
        EXPECT_EQ(CSmsUtility::DecodePduData(c.pdu.c_str(), c.length, pdu), 1);
    }
}

TEST(SmsCodec, ConcatenationElementsThatCannotBeAPlaceAreIgnored)
{
    struct Case {
        // Starts with the header length, which does not count itself, then elements of identifier,
        // length and data. In {5, 0, 3, 9, 2, 2} element 0 has 3 octets: reference 9, total 2,
        // sequence 2.
        std::vector<uint8_t> header;
        int concatenated;
        int reference;
    } cases[] = {
        {{5, 0, 3, 9, 0, 1}, 0, 0},        // total 0
        {{5, 0, 3, 9, 2, 0}, 0, 0},        // sequence 0
        {{5, 0, 3, 9, 2, 3}, 0, 0},        // sequence beyond total
        {{5, 0, 3, 9, 2, 2}, 1, 9},
        {{6, 8, 4, 0xAB, 0xCD, 3, 1}, 1, 0xABCD},
        {{8, 0x24, 1, 1, 0, 3, 7, 5, 1}, 1, 7}, // an unknown element first is skipped
    };
    for (const auto& c : cases) {
        TUserDataHeader h;
        // An unusable element is not an error: decoding still returns 0, so it does not cost the
        // whole message.
        ASSERT_EQ(CSmsUtility::DecodeUserDataHeader(c.header.data(), static_cast<int>(c.header.size()), h), 0);
        EXPECT_EQ(h.concatenated, c.concatenated);
        EXPECT_EQ(h.reference, c.reference);
    }
}

TEST(SmsCodec, SeptetsWithEscape)
{
    struct Case {
        // The escape 0x1B selects the extension table for the next septet, where 0x65 is the euro
        // sign. If the table has no entry, as for 0x41, the escape becomes a space and the septet
        // is read normally. An escape at the end gives a space too, as does 0x80, which is beyond
        // seven bits.
        std::vector<uint8_t> septets;
        const char16_t* text;
    } cases[] = {
        {{0x1B, 0x65}, u"\u20ac"},
        {{0x1B, 0x41}, u" A"},
        {{0x41, 0x1B}, u"A "},
        {{0x1B, 0x0A}, u"\n"},
        {{0x09, 0x00, 0x80}, u"\u00c7@ "},
    };
    for (const auto& c : cases) {
        std::wstring out;
        CSmsUtility::Default7BitToWstring(c.septets.data(), static_cast<int>(c.septets.size()), out);
        EXPECT_EQ(out, W(c.text));
    }
}

TEST(SmsCodec, DataCodingSchemeGroups)
{
    // In the general groups bits 3 and 2 choose the alphabet and bit 4 says whether the low two
    // bits are a class. So 0x19 is UCS-2 with class 1, while 0x08 is UCS-2 with bit 4 clear and
    // gives class 4. 0x0C and 0x80 name none of the three alphabets and give 3.
    struct Case {
        uint8_t dcs;
        int alphabet;
        int cls;
    } cases[] = {
        {0x00, 0, 4}, {0x04, 2, 4}, {0x08, 1, 4}, {0x0C, 3, 4}, {0x10, 0, 0}, {0x11, 0, 1}, {0x16, 2, 2},
        {0x19, 1, 1}, {0x48, 1, 4}, {0x80, 3, 4}, {0xC0, 0, 4}, {0xD8, 0, 4}, {0xE0, 1, 4}, {0xF0, 0, 0},
        {0xF4, 2, 0}, {0xF7, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dcs));
        EXPECT_EQ(CSmsUtility::DecodeDcsAlphabet(c.dcs), c.alphabet);
        EXPECT_EQ(CSmsUtility::DecodeDcsClass(c.dcs), c.cls);
    }
    // The replace types run from 0x41 to 0x47; the neighbours on both sides pin the limits.
    EXPECT_TRUE(CSmsUtility::IsReplaceShortMessage(0x41));
    EXPECT_TRUE(CSmsUtility::IsReplaceShortMessage(0x47));
    EXPECT_FALSE(CSmsUtility::IsReplaceShortMessage(0x40));
    EXPECT_FALSE(CSmsUtility::IsReplaceShortMessage(0x48));
}

// --- Outgoing messages ----------------------------------------------------------------

TEST(SmsCodec, HelloAndAddressEncode)
{
    CSmsUtility sms;
    std::list<TTpduSubmit> parts;
    int encoding = -1;
    ASSERT_EQ(sms.PacketMsg(Item("+4912345", L"Hello"), parts, encoding), 0);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(encoding, 0);
    TProtocalTpduData tpdu;
    ASSERT_EQ(sms.EncodeTpduSubmit(parts.front(), tpdu), 0);
    std::string hex = Hex(tpdu.octets, tpdu.length);
    // first octet: SUBMIT, reject duplicates, no validity period; then TP-MR.
    EXPECT_EQ(hex.substr(0, 2), "05");
    // Skips TP-MR, which varies. 07 counts the digits of 4912345 and the plus has become type 91.
    // Five septets are 35 bits, hence 5 octets: H, 0x48, takes the low bit of e, 0x65, as its top
    // bit and gives C8.
    EXPECT_EQ(hex.substr(4), "0791942143F50000" "05" "C8329BFD06");
}

TEST(SmsCodec, DestinationsThatCannotBeEncoded)
{
    for (const char* digits : {"12*4", "12#", "12 34", "12-34", "123456789012345678901"}) {
        SCOPED_TRACE(digits);
        TMsgAddress a{};
        a.type = 129;
        std::strcpy(a.digits, digits);
        uint8_t out[16];
        // 0 is the refusal here, unlike in PacketMsg and EncodeTpduSubmit. The last string has 21
        // digits, one too many.
        EXPECT_EQ(CSmsUtility::EncodeTpduAddress(a, out), 0);
    }
    // An optional plus and then 1 to 20 digits is the accepted form.
    for (const char* number : {"", "+", "12a", "+12-3", "+123456789012345678901", "1\"2"})
        EXPECT_FALSE(AtIsSmsNumber(number)) << number;
    EXPECT_TRUE(AtIsSmsNumber("+12345678901234567890"));
    EXPECT_TRUE(AtIsSmsNumber("0"));
}

struct SegmentCase {
    const char* name;
    std::wstring text;
    int encoding;
    std::vector<int> udl; // TP-UDL of each part
};

TEST(SmsCodec, Segmentation)
{
    const std::wstring cyr(1, 0x0416);
    // One message holds 140 octets, which is 160 septets or 70 UCS-2 units. In a split message the
    // 6 header octets cost 7 septets or 3 units, so 153 or 67 remain. TP-UDL counts septets in
    // 7-bit parts, 7 + 8 = 15, but octets in UCS-2 parts. A euro sign takes two septets: after 152
    // letters it would straddle the boundary, so part one closes at 7 + 152 = 159 and part two has
    // 7 + 2 + 10 = 19.
    const std::vector<SegmentCase> cases = {
        {"160 plain: one part", std::wstring(160, L'a'), 0, {160}},
        {"161 plain: 153 + 8", std::wstring(161, L'a'), 0, {160, 15}},
        {"159 plain and a euro", std::wstring(159, L'a') + L"\u20ac", 0, {160, 15}},
        {"152 plain, a euro, 10 plain: the escape stays with its code", std::wstring(152, L'a') + L"\u20ac" +
         std::wstring(10, L'b'), 0, {159, 19}},
        {"70 with one Cyrillic: one part", std::wstring(69, L'a') + cyr, 1, {140}},
        {"71 with one Cyrillic: 67 + 4", std::wstring(70, L'a') + cyr, 1, {6 + 134, 6 + 8}},
        {"Latin replacement keeps 7-bit", L"Ol\u00e1", 0, {3}},
        {"no-break space needs UCS-2", L"a\u00a0b", 1, {6}},
        {"empty", L"", 0, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSmsUtility sms;
        sms.SMSEnableStatusReport(1);
        std::list<TTpduSubmit> parts;
        int encoding = -1;
        ASSERT_EQ(sms.PacketMsg(Item("12345", c.text), parts, encoding), 0);
        EXPECT_EQ(encoding, c.encoding);
        ASSERT_EQ(parts.size(), c.udl.size());
        std::size_t i = 0;
        int reference = -1;
        for (const auto& part : parts) {
            TProtocalTpduData tpdu;
            ASSERT_EQ(sms.EncodeTpduSubmit(part, tpdu), 0);
            // 05 or 25/45/65 first octet, MR, 05 81 21 43 F5, PID, DCS, UDL.
            EXPECT_EQ(tpdu.octets[9], c.udl[i]);
            bool last = i + 1 == parts.size();
            EXPECT_EQ((tpdu.octets[0] >> 5) & 1, last ? 1 : 0) << "status report only on the last part";
            if (parts.size() > 1) {
                // Bit 6 announces the header. Octets 10 to 12 are its length 5, element 0 and that
                // element's length 3; reference, total and sequence follow.
                EXPECT_EQ((tpdu.octets[0] >> 6) & 1, 1);
                EXPECT_EQ(Hex(tpdu.octets + 10, 3), "050003");
                // The reference is not a fixed value, so the first part supplies it. The later
                // parts must carry the same one, or a receiver could not join them.
                if (reference < 0)
                    reference = tpdu.octets[13];
                EXPECT_EQ(tpdu.octets[13], reference);
                EXPECT_EQ(tpdu.octets[14], parts.size());
                EXPECT_EQ(tpdu.octets[15], i + 1);
            }
            ++i;
        }
    }
}

TEST(SmsCodec, LatinWithCyrillicIsSentAsWritten)
{
    CSmsUtility sms;
    std::list<TTpduSubmit> parts;
    int encoding = 0;
    // One letter outside the 7-bit alphabet sends the whole text as UCS-2, and then the accented a
    // is kept as 00E1 instead of being replaced.
    sms.PacketMsg(Item("1", L"Ol\u00e1\u0416"), parts, encoding);
    ASSERT_EQ(encoding, 1);
    EXPECT_EQ(Hex(parts.front().userData.data, parts.front().userData.length), "004F006C00E10416");
    // Without Latin replacement, the word that took 3 septets in Segmentation needs UCS-2.
    sms.SMSSetLatinSupport(0);
    sms.PacketMsg(Item("1", L"Ol\u00e1"), parts, encoding);
    EXPECT_EQ(encoding, 1);
}

TEST(SmsCodec, EncodedMessagesDecodeBack)
{
    // Every part of a message, encoded then decoded, gives its text back.
    const std::vector<std::wstring> texts = {
        L"Hello [world] \u20ac {x} ~ | ^ \\",
        std::wstring(300, L'z') + L"\u20ac\u20ac",
        L"\u041f\u0440\u0438\u0432\u0435\u0442 \xD83D\xDE00",
        std::wstring(140, 0x4E2D),
    };
    // The texts cover extension characters, two 7-bit parts of 153 and 151 septets, a surrogate
    // pair, and three UCS-2 parts of 67, 67 and 6 units.
    for (const auto& text : texts) {
        CSmsUtility sms;
        std::list<TTpduSubmit> parts;
        int encoding = 0;
        ASSERT_EQ(sms.PacketMsg(Item("+4917012345", text), parts, encoding), 0);
        std::wstring joined;
        for (const auto& part : parts) {
            TProtocalTpduData tpdu;
            ASSERT_EQ(sms.EncodeTpduSubmit(part, tpdu), 0);
            // DecodePduData expects a service centre address in front, here an empty one, which
            // tpdu.length does not count.
            std::string pdu = "00" + Hex(tpdu.octets, tpdu.length);
            TPduData back;
            ASSERT_EQ(CSmsUtility::DecodePduData(pdu.c_str(), tpdu.length, back), 0);
            ASSERT_EQ(back.tpdu.type, TPDU_SUBMIT);
            EXPECT_STREQ(back.tpdu.submit.destination.digits, "4917012345");
            // The decoded type lacks the top bit: 0x91 becomes 0x11, which is 17.
            EXPECT_EQ(back.tpdu.submit.destination.type, 17);
            joined += TextOf(back);
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(SmsCodec, UcsPartsNeverSplitASurrogatePair)
{
    CSmsUtility sms;
    // The text has 78 units and a part takes 67, so the pair would fall on units 67 and 68. The
    // first part has to end after 66 letters, or each part would carry half a character.
    std::wstring text = std::wstring(66, L'a') + L"\xD83D\xDE00" + std::wstring(10, L'b');
    std::list<TTpduSubmit> parts;
    int encoding = 0;
    sms.PacketMsg(Item("1", text), parts, encoding);
    ASSERT_EQ(parts.size(), 2u);
    // userData.length holds the text octets alone, while TP-UDL adds the 6 of the header.
    EXPECT_EQ(parts.front().userData.length, 2 * 66);
}

TEST(SmsCodec, RelativeValidityPeriod)
{
    struct Case {
        // After the leading 1 come weeks, days and hours.
        TSmsValidPeriod period;
        int octet;
    } cases[] = {
        {{1, 0, 0, 6}, 71},  {{1, 0, 1, 0}, 167}, {{1, 1, 0, 0}, 173}, {{1, 255, 0, 0}, 255},
        {{1, 0, 0, 0}, 0},   {{1, 0, 0, 12}, 143}, {{1, 0, 0, 13}, 145}, {{1, 0, 0, 24}, 167},
        {{1, 0, 30, 0}, 196}, {{1, 0, 31, 0}, 197}, {{1, 70, 0, 0}, 255}, {{1, 0, 0, 200}, 175},
    };
    // The octet has four ranges. Up to 143 it counts steps of 5 minutes, so 6 hours give 72 - 1 =
    // 71; up to 167, half hours beyond 12 hours, so 13 hours give 143 + 2; up to 196, days plus
    // 166; above that, weeks plus 192. A period between two steps is rounded up: 200 hours become
    // 9 days, 175, and 31 days become 5 weeks, 197. Long periods stop at 63 weeks, 255.
    for (const auto& c : cases) {
        TMsgTimeStamp stamp;
        CSmsUtility::TSmsValidPeriodToTMsgTimeStamp(c.period, stamp);
        EXPECT_EQ(CSmsUtility::EncodeRelativeTime(stamp), c.octet)
            << int(c.period.weeks) << "w " << int(c.period.days) << "d " << int(c.period.hours) << "h";
    }
    CSmsUtility sms;
    sms.SMSSetValidPeriod({1, 0, 1, 0});
    std::list<TTpduSubmit> parts;
    int encoding;
    sms.PacketMsg(Item("1", L"x"), parts, encoding);
    TProtocalTpduData tpdu;
    sms.EncodeTpduSubmit(parts.front(), tpdu);
    // The value 2 announces the relative period octet; without that octet, what follows would sit
    // one place lower.
    EXPECT_EQ((tpdu.octets[0] >> 3) & 3, 2);
    EXPECT_EQ(tpdu.octets[7], 167); // first octet, MR, 01 81 F1, PID, DCS, then TP-VP
}

TEST(SmsCodec, PackingRoundTripsWithFillBits)
{
    uint8_t septets[20];
    for (int i = 0; i < 20; ++i)
        septets[i] = static_cast<uint8_t>((i * 37) & 0x7F);
    for (int fill = 0; fill < 7; ++fill) {
        uint8_t packed[32];
        int n = CSmsUtility::PackDefault7BitChars(septets, 20, fill, sizeof packed, packed);
        // 20 septets are 140 bits. With the fill bits added and rounded up, a fill of 4 still
        // needs 18 octets and a fill of 5 needs 19.
        EXPECT_EQ(n, (fill + 140 + 7) / 8);
        uint8_t back[20];
        EXPECT_EQ(CSmsUtility::UnpackDefault7BitChars(packed, n, 20, 20, fill, back), 20);
        EXPECT_EQ(std::memcmp(back, septets, 20), 0) << fill;
    }
}

TEST(SmsCodec, TextModeTimeString)
{
    TMsgTimeStamp st;
    EXPECT_EQ(CSmsUtility::DecodeTimeString("\"12/03/11,22:33:44-12\"", st), 0);
    // The digits are kept as half octets, so the zone is -0x12 here where DecodeTimeStamp gives
    // -12.
    EXPECT_EQ(st.year, 0x12);
    EXPECT_EQ(st.second, 0x44);
    EXPECT_EQ(st.timeZone, -0x12);
    EXPECT_EQ(CSmsUtility::DecodeTimeString("\"12/03/11,22:33:44\"", st), 1);
    EXPECT_EQ(CSmsUtility::DecodeTimeString("\"12/03/11 22:33:44+08\"", st), 1);
}
