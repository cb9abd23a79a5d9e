/*
 * Runs CountSMSText over a table of texts near the limits and checks the units used, the capacity,
 * the number of parts and where a text that is too long is cut.
 */
#include <gtest/gtest.h>

#include "SMSTextCounter.h"

namespace {

struct CounterRow {
    const char* name;
    QString text;
    int length; // of the text after the counter
    int used;
    int capacity;
    int parts;
    bool cut;
};

QString repeat(const QString& s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
const QString kEuro = QString::fromUtf8("\xE2\x82\xAC");      // GSM extension: 2 septets
const QString kZhe = QString::fromUtf8("\xD0\x96");

} // namespace

TEST(SMSCounter, CountsAndCutsAtTheCapacity)
{
    // A euro takes two septets that must stay in one part. After 152 letters only one septet of
    // the 153 is left, so it is wasted: 152 + 1 + 2 + 10 = 165. Cutting can also change the
    // alphabet: without its emoji, the 669-letter text is plain again, with capacity 1530 and 5
    // parts.
    const CounterRow rows[] = {
        {"empty", QString(), 0, 0, 1530, 1, false},
        {"160 plain", QString(160, 'a'), 160, 160, 1530, 1, false},
        {"161 plain", QString(161, 'a'), 161, 161, 1530, 2, false},
        {"152 + euro + 10", QString(152, 'a') + kEuro + QString(10, 'a'), 163, 165, 1530, 2, false},
        {"71 with Cyrillic", QString(70, 'a') + kZhe, 71, 71, 670, 2, false},
        {"1531 plain pasted", QString(1531, 'a'), 1530, 1530, 1530, 10, true},
        {"euro would pass 1530", QString(1529, 'a') + kEuro, 1529, 1529, 1530, 10, true},
        {"671 Cyrillic", repeat(kZhe, 671), 670, 670, 670, 10, true},
        // 669 units then an emoji: cutting at 670 would keep half of it.
        {"emoji at the cut", QString(669, 'a') + kEmoji + QStringLiteral("b"), 669, 669, 1530, 5, true},
        {"emoji whole below the cut", QString(668, 'a') + kEmoji + QStringLiteral("b"), 670, 670, 670, 10, true},
    };
    for (const CounterRow& row : rows) {
        SCOPED_TRACE(row.name);
        const SMSTextCount count = CountSMSText(row.text);
        EXPECT_EQ(count.text.size(), row.length);
        EXPECT_TRUE(row.text.startsWith(count.text));
        EXPECT_EQ(count.used, row.used);
        EXPECT_EQ(count.capacity, row.capacity);
        EXPECT_EQ(count.parts, row.parts);
        EXPECT_EQ(count.cut, row.cut);
        // back() needs a non-empty text. A high surrogate at the end would be half an emoji.
        if (!count.text.isEmpty())
            EXPECT_FALSE(count.text.back().isHighSurrogate());
    }
}
