// The editor's counter and the sender must agree on every text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CSmsUtility.h"
#include "CStringUtility.h"

TEST(SmsCounterAgreement, GetMessageInfoMatchesPacketMsg)
{
    const std::u16string euro(1, 0x20AC);
    // The texts sit on both sides of the limits. A single message holds 160 septets, and the euro
    // sign takes two, so 159 letters and a euro make 161 and need two parts. Eighty euros just
    // fit, 81 do not. One Cyrillic letter switches the whole text to 16-bit units, where 70 fit.
    std::vector<std::u16string> texts = {
        u"", u"Hello", std::u16string(160, u'a'), std::u16string(161, u'a'),
        std::u16string(159, u'a') + euro, std::u16string(152, u'a') + euro + std::u16string(10, u'b'),
        std::u16string(153, u'a') + euro, std::u16string(80, 0x20AC), std::u16string(81, 0x20AC),
        std::u16string(70, 0x0416), std::u16string(71, 0x0416), std::u16string(69, u'a') + u"\u0416",
        u"Ol\u00e1", u"Ol\u00e1\u0416", u"a\u00a0b", std::u16string(66, u'a') + u"\U0001F600" + std::u16string(66, u'b'),
        std::u16string(1530, u'z'), std::u16string(306, u'['), u"\u00c0\u00e7\u00ff{}",
    };
    // Each text has n characters but n + 3 septets, since the last three take two each. The limit
    // is crossed between n = 157 (160 septets) and n = 158 (161).
    for (int n = 150; n <= 170; ++n)
        texts.push_back(std::u16string(static_cast<std::size_t>(n - 3), u'x') + u"]~" + euro);
    for (const auto& t : texts) {
        SCOPED_TRACE(testing::Message() << "length " << t.size());
        int remaining, parts, used, capacity;
        GetMessageInfo(reinterpret_cast<const uint16_t*>(t.c_str()), static_cast<int>(t.size()), remaining, parts,
                       used, capacity);

        CSmsUtility sms; // Latin support on, as the worker sets it
        TSmsSendItem item{};
        std::strcpy(item.number, "12345");
        item.content.assign(t.begin(), t.end());
        std::list<TTpduSubmit> submits;
        int encoding = -1;
        ASSERT_EQ(sms.PacketMsg(item, submits, encoding), 0);
        EXPECT_EQ(static_cast<int>(submits.size()), parts);
        // Ten parts at most: 10 * 153 septets or 10 * 67 16-bit units.
        EXPECT_EQ(capacity, encoding == 0 ? 1530 : 670);
        if (encoding == 0) {
            int septets = 0;
            for (const auto& s : submits)
                septets += s.userData.length;
            // In a split text each part before the last counts as a full 153, even if a two-septet
            // character did not fit and left one unused. For 152 letters, a euro and 10 letters,
            // the second part holds 12, so used is 153 + 12 = 165, not 164.
            if (submits.size() == 1)
                EXPECT_EQ(septets, used);
            else
                EXPECT_EQ(153 * (parts - 1) + submits.back().userData.length, used);
        }
        EXPECT_EQ(GetEncodeType(reinterpret_cast<const uint16_t*>(t.c_str())) == 0,
                  CSmsUtility::GetEncodeType(item.content) == 0);
    }
}
