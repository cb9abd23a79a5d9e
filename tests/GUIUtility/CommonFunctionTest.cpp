/*
 * Checks the image, geometry, timer, text and combo box helpers on small inputs whose results can
 * be worked out by hand. Frames use a bottom-left origin while Qt uses a top-left one, so many
 * expected y values are the height minus the offset and the item's own height. Pictures are built
 * in memory and checked by single pixels or by counting dark ones. The tests call testApp() first,
 * because widgets need an application object.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include "Bundle.h"
#include "CNSDealWithImage.h"
#include "CommonFunction.h"
#include "GuiTestSupport.h"

TEST(CommonFunction, FramesConvertBetweenOrigins)
{
    testApp();
    // Both directions use the same sum, height - y - item height: 100 - 20 - 40 = 40 one way and
    // 100 - 40 - 40 = 20 back. For the child below, the parent's 200 takes the place of the 100,
    // giving 200 - 0 - 20 = 180.
    EXPECT_EQ(CommonFunction::qtRectFromFrame(QRectF(10, 20, 30, 40), 100), QRectF(10, 40, 30, 40));
    EXPECT_EQ(CommonFunction::frameFromQtRect(QRectF(10, 40, 30, 40), 100), QRectF(10, 20, 30, 40));
    QWidget parent;
    parent.resize(300, 200);
    QWidget child(&parent);
    CommonFunction::setFrame(&child, QRectF(5, 0, 50, 20));
    EXPECT_EQ(child.geometry(), QRect(5, 180, 50, 20)); // bottom edge on the parent's
    EXPECT_EQ(CommonFunction::frame(&child), QRectF(5, 0, 50, 20));
    QWidget window;
    CommonFunction::setFrame(&window, QRectF(5, 6, 70, 80));
    // Only the size is checked for a top-level window, not where it ends up on the screen.
    EXPECT_EQ(window.size(), QSize(70, 80));
}

// A 400 x 30 strip gives four pictures of 100 x 30: transparent, then the
// first three quarters; the cutting functions agree.
TEST(CommonFunction, SplitFourImageToArray)
{
    testApp();
    const QImage strip = solidStrip(100, 30, quarterColours());
    const QList<QImage> split = CommonFunction::splitFourImageToArray(strip);
    const QList<QImage> dealt = CNSDealWithImageArray(strip);
    ASSERT_EQ(split.size(), 4);
    ASSERT_EQ(dealt.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(split.at(i).size(), QSize(100, 30));
        EXPECT_EQ(split.at(i), dealt.at(i));
    }
    EXPECT_EQ(qAlpha(split.at(0).pixel(50, 15)), 0);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(quarterOfColour(split.at(i).pixel(0, 0)), i);
        EXPECT_EQ(quarterOfColour(split.at(i).pixel(99, 29)), i);
    }
    // The single cut counts quarters from 1, and entry 0 of the array is the transparent picture,
    // so the same number means the same quarter in both.
    EXPECT_EQ(split.at(1), CNSDealWithImage(strip, 1));
    EXPECT_TRUE(CommonFunction::splitFourImageToArray(QImage()).isEmpty());
    EXPECT_TRUE(CNSDealWithImageArray(QImage()).isEmpty());
    // A width that is no multiple of four: quarters of whole pixels.
    QImage odd(402, 10, QImage::Format_ARGB32_Premultiplied);
    // 402 / 4 is 100 in whole pixels, so even the last quarter is 100 wide and not 102.
    odd.fill(Qt::red);
    EXPECT_EQ(CNSDealWithImage(odd, 4).size(), QSize(100, 10));
}

TEST(CommonFunction, FlipImageMirrorsLeftToRight)
{
    testApp();
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Two marks in opposite corners tell a left-right mirror from other flips: x becomes 2 - x
    // while the row stays, so (0, 0) goes to (2, 0) and (2, 1) to (0, 1). A half turn would have
    // swapped the rows as well.
    image.setPixel(0, 0, qRgb(1, 2, 3));
    image.setPixel(2, 1, qRgb(4, 5, 6));
    const QImage flipped = CommonFunction::flipImage(image);
    ASSERT_EQ(flipped.size(), image.size());
    EXPECT_EQ(flipped.pixel(2, 0), qRgb(1, 2, 3));
    EXPECT_EQ(flipped.pixel(0, 1), qRgb(4, 5, 6));
    EXPECT_EQ(flipped.pixel(1, 0), qRgb(255, 255, 255));
}

TEST(CommonFunction, ReleaseTimerStopsAndClears)
{
    testApp();
    QTimer* running = new QTimer;
    running->start(10000);
    // Keeps sight of the timer once the call has set the plain pointer to null, and turns null
    // itself when the timer is deleted.
    QPointer<QTimer> watch(running);
    CommonFunction::releaseTimer(running);
    EXPECT_EQ(running, nullptr);
    ASSERT_FALSE(watch.isNull());
    EXPECT_FALSE(watch->isActive());
    // The timer is stopped at once but deleted later, through the event queue. No event loop runs
    // here, so the pending deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());

    // A timer that already fired is only let go; a cleared reference stays cleared.
    QTimer* fired = new QTimer;
    // Never started, so it is as inactive as a single-shot timer that has already fired.
    fired->setSingleShot(true);
    CommonFunction::releaseTimer(fired);
    EXPECT_EQ(fired, nullptr);
    QTimer* none = nullptr;
    CommonFunction::releaseTimer(none);
    EXPECT_EQ(none, nullptr);
}

TEST(CommonFunction, AddImagePlacesAndOrders)
{
    testApp();
    QWidget view;
    view.resize(200, 100);
    QWidget first(&view);
    QWidget second(&view);
    QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    QLabel* above = CommonFunction::addImage(picture, &view, QPointF(5, 10));
    ASSERT_NE(above, nullptr);
    // The point is the picture's bottom-left corner: 100 - 10 - 10 = 80 from the top.
    EXPECT_EQ(above->geometry(), QRect(5, 80, 20, 10));
    // Qt paints siblings in the order of the child list, so the last child lies on top. The order
    // checks below rely on the same rule.
    EXPECT_EQ(view.children().last(), above);
    QLabel* below = CommonFunction::addImage(picture, &view, QPointF(0, 0),
                                             CommonFunction::Ordering::Below, &second);
    const QObjectList& order = view.children();
    EXPECT_LT(order.indexOf(below), order.indexOf(&second));
    EXPECT_GT(order.indexOf(below), order.indexOf(&first));
    QLabel* justAbove = CommonFunction::addImage(picture, &view, QPointF(0, 0),
                                                 CommonFunction::Ordering::Above, &first);
    // The children are now first, justAbove, below, second, above: the new label goes directly
    // over its reference widget, not to the top of the view.
    EXPECT_EQ(view.children().indexOf(justAbove), view.children().indexOf(&first) + 1);

    QWidget holder;
    QWidget inner(&holder);
    QImage background(60, 40, QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::green);
    EXPECT_EQ(CommonFunction::addImageView(&holder, background), &holder);
    EXPECT_EQ(holder.size(), QSize(60, 40));
    // The background label must come first in the list although inner was created before it;
    // otherwise it would cover inner.
    EXPECT_EQ(holder.children().first()->isWidgetType(), true);
    EXPECT_NE(qobject_cast<QLabel*>(holder.children().first()), nullptr);
}

TEST(CommonFunction, ImageNamedToleratesExtensions)
{
    testApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(8, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("Probe_Picture.png"))));
    // A static setting that outlives the test. The assertions that can leave the test early stand
    // before it, so they cannot leave it pointing at the temporary directory, which is deleted at
    // the end.
    platform::Bundle::setResourcesPath(dir.path());
    // The file on disk has a lower-case extension, so on a case-sensitive file system the other
    // two spellings are found only if the lookup adjusts the name.
    for (const char* name : {"Probe_Picture", "Probe_Picture.png", "Probe_Picture.PNG"})
        EXPECT_EQ(CommonFunction::imageNamed(QString::fromLatin1(name)).size(), QSize(8, 4)) << name;
    EXPECT_TRUE(CommonFunction::imageNamed(QStringLiteral("No_Such_Picture")).isNull());
    EXPECT_TRUE(CommonFunction::isFileExist(QStringLiteral("Probe_Picture.png"), dir.path()));
    EXPECT_FALSE(CommonFunction::isFileExist(QStringLiteral("Other.png"), dir.path()));
    platform::Bundle::setResourcesPath(QString());
}

TEST(CommonFunction, GetSegmentCountOfMessage)
{
    testApp();
    // One message holds 160 characters of the 7-bit alphabet, but parts of a longer one hold 153
    // each, so 161 characters need two.
    EXPECT_EQ(CommonFunction::GetSegmentCountOfMessage(QString(160, QLatin1Char('a'))), 1);
    EXPECT_EQ(CommonFunction::GetSegmentCountOfMessage(QString(161, QLatin1Char('a'))), 2);
    // One Cyrillic letter moves the whole text to 16-bit characters, where a single message holds
    // 70; 70 + 1 = 71 therefore needs two.
    EXPECT_EQ(CommonFunction::GetSegmentCountOfMessage(QString(70, QLatin1Char('a')) + QChar(0x0416)), 2);
    // An empty text may count as no segment or as one.
    EXPECT_LE(CommonFunction::GetSegmentCountOfMessage(QString()), 1);
    // Longer than any fixed buffer: counted whole.
    EXPECT_EQ(CommonFunction::GetSegmentCountOfMessage(QString(153 * 50, QLatin1Char('a'))), 50);
}

TEST(CommonFunction, PopupItemsEnableTogether)
{
    testApp();
    QComboBox box;
    box.addItems({QStringLiteral("SIM"), QStringLiteral("Modem")});
    CommonFunction::setEnablePopupButton(&box, false);
    // A combo box has no call to disable single entries, so the state is read from the items of
    // its default model.
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_FALSE(model->item(1)->isEnabled());
    CommonFunction::setEnablePopupButton(&box, true);
    EXPECT_TRUE(model->item(1)->isEnabled());
}

namespace {
// Counts pixels darker than mid-grey. The alpha value is ignored, so a fully transparent pixel
// counts as dark; callers fill the picture with white first.
int darkPixels(const QImage& image)
{
    int dark = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}
} // namespace

TEST(CommonFunction, FixTitleDrawsIntoEveryQuarter)
{
    testApp();
    CNSTextAttributes attributes;
    attributes.font = CommonFunction::fontOfSize(20, true);
    QImage strip(200, 30, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::white);
    CommonFunction::fixTitle(QStringLiteral("M"), strip, true, QPointF(5, 2), attributes);
    // Each quarter is 50 wide and the point is taken from the quarter's own left edge, so the
    // letter must show up in all four. The limit of 10 pixels proves that there is ink without
    // depending on the font's exact shapes.
    for (int q = 1; q <= 4; ++q)
        EXPECT_GT(darkPixels(CNSDealWithImage(strip, q)), 10) << q;

    QImage once(200, 30, QImage::Format_ARGB32_Premultiplied);
    once.fill(Qt::white);
    CommonFunction::fixTitle(QStringLiteral("M"), once, false, QPointF(5, 2), attributes);
    EXPECT_GT(darkPixels(CNSDealWithImage(once, 1)), 10);
    // Without the repeat flag the title is drawn once, at the left end of the strip, and the
    // second quarter stays white.
    EXPECT_EQ(darkPixels(CNSDealWithImage(once, 2)), 0);
    // The point is the text's bottom-left corner: the bottom rows carry ink, the top ones not.
    EXPECT_EQ(darkPixels(once.copy(0, 0, 50, 4)), 0);
}
