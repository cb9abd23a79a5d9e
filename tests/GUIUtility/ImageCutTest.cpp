/*
 * Cuts a strip of four known colours and checks what comes back for each index, for 0 and for a
 * null image.
 */
#include <gtest/gtest.h>

#include "CNSDealWithImage.h"
#include "CommonFunction.h"
#include "GuiTestSupport.h"

TEST(ImageCut, QuartersHaveTheStripsPixels)
{
    testApp();
    const QImage strip = solidStrip(25, 10, quarterColours());
    for (int i = 1; i <= 4; ++i) {
        const QImage q = CNSDealWithImage(strip, i);
        ASSERT_EQ(q.size(), QSize(25, 10)) << i;
        // First and last pixel together catch a shifted cut.
        EXPECT_EQ(quarterOfColour(q.pixel(0, 0)), i);
        EXPECT_EQ(quarterOfColour(q.pixel(24, 9)), i);
    }
    const QImage zero = CNSDealWithImage(strip, 0);
    ASSERT_EQ(zero.size(), QSize(25, 10));
    EXPECT_EQ(qAlpha(zero.pixel(12, 5)), 0);
    EXPECT_TRUE(CNSDealWithImage(QImage(), 1).isNull());
}
