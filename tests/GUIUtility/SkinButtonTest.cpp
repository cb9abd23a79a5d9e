/*
 * Checks buttons whose look comes from one strip of four pictures side by side, numbered 1 to 4
 * from the left. The test strips give each quarter its own colour, so a test brings a button into
 * a state, paints it into an image and turns a pixel's colour back into a quarter number. That
 * shows what is drawn and not just what the button reports. Pointer movement is simulated by
 * sending enter and leave events, while clicks go through QTest. The last two tests apply the same
 * reading to a check box and to a column of radio cells.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include "CNSButton.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSMatrix.h"
#include "CommonFunction.h"
#include "GuiTestSupport.h"

namespace {

// Sends the event straight to the widget, so neither the real pointer nor a visible window plays a
// part. sendEvent() returns after the event has been handled, so the new state can be read at
// once.
void hover(QWidget* w, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
}

// The quarter a button shows, read from its pixels.
int shownQuarter(QWidget* w)
{
    const QImage image = grabImage(w);
    // One pixel in the middle is enough, because a quarter is a single colour and fills a button
    // of its own size.
    return quarterOfColour(image.pixel(image.width() / 2, image.height() / 2));
}

struct State {
    bool enabled, on, pressed, hovered;
};

// One test runs 3 kinds with 16 states each, 48 combinations, and without this text a failure
// would not tell which one it was.
QString describe(int kind, const State& s)
{
    return QStringLiteral("kind %1 enabled %2 on %3 pressed %4 hovered %5")
        .arg(kind)
        .arg(s.enabled)
        .arg(s.on)
        .arg(s.pressed)
        .arg(s.hovered);
}

} // namespace

// Every state of every kind, read back from the pixels of the button: kinds 1
// and 2 show pressed or on before disabled before hover; kind 3 shows its
// state and whether it is enabled and never hover.
TEST(CNSButton, QuarterOnShowForEveryState)
{
    testApp();
    QWidget parent;
    parent.resize(200, 100);
    // 20 by 12 is the size of one quarter, so the whole strip is 80 wide.
    const QImage strip = solidStrip(20, 12, quarterColours());
    for (int kind : {1, 2, 3}) {
        for (int bits = 0; bits < 16; ++bits) {
            // Each bit is one flag. A value of 5 means enabled and pressed: kinds 1 and 2 must
            // then show quarter 3, while kind 3 shows quarter 1 because it takes no notice of the
            // press.
            const State s{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8)};
            int expected;
            if (kind == 3)
                expected = s.on ? (s.enabled ? 2 : 4) : (s.enabled ? 1 : 3);
            else if (s.pressed || s.on)
                expected = 3;
            else if (!s.enabled)
                expected = 4;
            else
                expected = s.hovered ? 2 : 1;

            // A new button for each combination, so that no hover or press is carried over from
            // the one before.
            CNSButton button(&parent);
            button.setImage(strip);
            button.setCNSButtonType(kind);
            button.setChecked(s.on);
            button.setEnabled(s.enabled);
            if (s.hovered)
                hover(&button, true);
            // Has to come after setEnabled(), because QAbstractButton releases a pressed button
            // when it is disabled.
            button.setDown(s.pressed);
            EXPECT_EQ(shownQuarter(&button), expected) << describe(kind, s).toStdString();
            // The reported quarter must match the painted one, so other code can rely on it
            // without reading pixels.
            EXPECT_EQ(button.currentQuarter(), expected) << describe(kind, s).toStdString();
        }
    }
}

TEST(CNSButton, HoverComesAndGoesOnlyWhereTracked)
{
    testApp();
    QWidget parent;
    parent.resize(200, 100);
    const QImage strip = solidStrip(20, 12, quarterColours());

    CNSButton momentary(&parent);
    momentary.setImage(strip);
    momentary.setCNSButtonType(CNS_BUTTON_TYPE_MOMENTARY_HOVER);
    hover(&momentary, true);
    EXPECT_EQ(shownQuarter(&momentary), 2);
    hover(&momentary, false);
    EXPECT_EQ(shownQuarter(&momentary), 1);

    // A disabled kind-1 button keeps its disabled picture under the pointer.
    momentary.setEnabled(false);
    hover(&momentary, true);
    EXPECT_EQ(shownQuarter(&momentary), 4);
    // Enabled again under the pointer it shows the mouse-over picture.
    momentary.setEnabled(true);
    // No new enter event was sent after enabling, so the button has to remember a pointer that
    // came in while it was disabled.
    EXPECT_EQ(shownQuarter(&momentary), 2);

    // Kind 3 and the plain kind ignore the pointer.
    CNSButton toggle(&parent);
    toggle.setImage(strip);
    toggle.setCNSButtonType(CNS_BUTTON_TYPE_TOGGLE);
    hover(&toggle, true);
    EXPECT_EQ(shownQuarter(&toggle), 1);
    EXPECT_FALSE(toggle.isHovered());

    CNSButton plain(&parent);
    plain.setImage(strip);
    plain.setCNSButtonType(CNS_BUTTON_TYPE_PLAIN);
    plain.resize(80, 12);
    hover(&plain, true);
    EXPECT_FALSE(plain.isHovered());
    // The plain kind shows the whole strip, at its own size.
    const QImage image = grabImage(&plain);
    EXPECT_EQ(plain.size(), QSize(80, 12));
    // The quarters are 20 wide, so x 5 lies in the first and x 75 in the last, which covers 60 to
    // 79.
    EXPECT_EQ(quarterOfColour(image.pixel(5, 6)), 1);
    EXPECT_EQ(quarterOfColour(image.pixel(75, 6)), 4);
}

TEST(CNSButton, ClickTogglesOnlyTheToggleKinds)
{
    testApp();
    QWidget parent;
    parent.resize(200, 100);
    const QImage strip = solidStrip(20, 12, quarterColours());
    for (int kind : {1, 2, 3}) {
        CNSButton button(&parent);
        button.setImage(strip);
        button.setCNSButtonType(kind);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(clicked.count(), 1) << kind;
        // The buttons start unchecked, so one click leaves kinds 2 and 3 on and kind 1 off.
        EXPECT_EQ(button.isChecked(), kind != 1) << kind;
    }
}

// A 200 x 30 strip on a kind-1 button makes it 50 x 30 at its old origin
// (bottom-left); normal picture x 0 to 50, pressed x 100 to 150.
TEST(CNSButton, StripSizesTheButtonAtItsOrigin)
{
    testApp();
    QWidget parent;
    parent.resize(300, 200);
    CNSButton button(&parent);
    CommonFunction::setFrame(&button, QRectF(10, 20, 120, 60));
    ASSERT_EQ(button.geometry(), QRect(10, 200 - 20 - 60, 120, 60));

    // Each pixel carries its own x in red and y in green, so a cut that is off by one column or
    // row shows. The pressed picture is the third quarter and must start at x 100 and end at 149.
    QImage strip(200, 30, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 30; ++y)
            strip.setPixel(x, y, qRgb(x, y, 7));
    button.setImage(strip);
    button.setCNSButtonType(CNS_BUTTON_TYPE_MOMENTARY_HOVER);
    // The bottom edge stays put while the height shrinks, so in Qt's top-down coordinates the top
    // moves from 120 to 200 - 20 - 30 = 150.
    EXPECT_EQ(CommonFunction::frame(&button), QRectF(10, 20, 50, 30));
    EXPECT_EQ(button.size(), QSize(50, 30));
    EXPECT_EQ(button.picture().pixel(0, 0), qRgb(0, 0, 7));
    EXPECT_EQ(button.picture().pixel(49, 29), qRgb(49, 29, 7));
    EXPECT_EQ(button.alternateImage().pixel(0, 0), qRgb(100, 0, 7));
    EXPECT_EQ(button.alternateImage().pixel(49, 29), qRgb(149, 29, 7));

    // Another strip cuts again.
    button.setImage(solidStrip(16, 10, quarterColours()));
    EXPECT_EQ(button.size(), QSize(16, 10));
    EXPECT_EQ(quarterOfColour(button.quarter(4).pixel(3, 3)), 4);
}

TEST(CNSButton, AwakeFromNibPicksKindByStrip)
{
    testApp();
    CNSButton without;
    // The kind is chosen by whether a strip is present at this moment, so setImage() has to come
    // first for a button that is to react to the pointer.
    without.awakeFromNib();
    EXPECT_EQ(without.cnsButtonType(), CNS_BUTTON_TYPE_PLAIN);
    // 0 stands for no quarter at all, as the real ones start at 1.
    EXPECT_EQ(without.currentQuarter(), 0);

    CNSButton with;
    with.setImage(solidStrip(10, 10, quarterColours()));
    with.awakeFromNib();
    EXPECT_EQ(with.cnsButtonType(), CNS_BUTTON_TYPE_MOMENTARY_HOVER);
    EXPECT_EQ(with.currentQuarter(), 1);
}

TEST(CNSFourImageButton, NormalHoverPressedDisabled)
{
    testApp();
    QWidget parent;
    parent.resize(200, 100);
    CNSFourImageButton button(&parent);
    button.setImageArray(solidStrip(30, 14, quarterColours()));
    EXPECT_EQ(button.size(), QSize(30, 14));
    EXPECT_EQ(shownQuarter(&button), 1);
    hover(&button, true);
    EXPECT_EQ(shownQuarter(&button), 2);
    button.setDown(true);
    EXPECT_EQ(shownQuarter(&button), 3);
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(shownQuarter(&button), 4);
    button.setEnabled(true);

    // performClick shows the normal picture and clicks once.
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.performClick();
    EXPECT_EQ(clicked.count(), 1);
    // The pointer entered earlier and was never sent out again, so the normal picture here means
    // that performClick() also ends the hover.
    EXPECT_EQ(shownQuarter(&button), 1);
    EXPECT_FALSE(button.isChecked());

    // Without auto-size the button keeps its size; without a strip it shows nothing.
    CNSFourImageButton fixed(&parent);
    // Must precede the strip, which would otherwise shrink the button to 30 by 14 as it did above.
    fixed.setAutosizeButton(false);
    fixed.resize(70, 20);
    fixed.setImageArray(solidStrip(30, 14, quarterColours()));
    EXPECT_EQ(fixed.size(), QSize(70, 20));
    // A null image also drops the strip set before it, so no old quarter may remain.
    fixed.setImageArray(QImage());
    EXPECT_TRUE(fixed.currentPicture().isNull());
    EXPECT_TRUE(fixed.quarter(1).isNull());
}

TEST(CNSCheckBoxButton, CheckedShowsSecondQuarter)
{
    testApp();
    CNSCheckBoxButton box;
    box.setText(QStringLiteral("Remember"));
    box.setBkImage(QImage()); // nothing without a strip
    EXPECT_TRUE(box.picture().isNull());
    box.setBkImage(solidStrip(12, 12, quarterColours()));
    box.resize(box.sizeHint());
    // The picture is 12 wide and sits at the left edge, so x 6 is its middle. The centre of the
    // whole box would hit the text or the background.
    const auto left = [&] { return quarterOfColour(grabImage(&box).pixel(6, box.height() / 2)); };
    EXPECT_EQ(left(), 1);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(left(), 2);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(left(), 1);
}

TEST(CNSMatrix, RadioCellsAreExclusiveAndSkinned)
{
    testApp();
    CNSMatrix matrix;
    matrix.addRow(QStringLiteral("On"));
    matrix.addRow(QStringLiteral("Off"));
    matrix.setRadioImage(solidStrip(12, 12, quarterColours()));
    matrix.resize(matrix.sizeHint());
    // The first row is selected without a click, so one cell is on from the start.
    EXPECT_EQ(matrix.selectedRow(), 0);
    QSignalSpy changed(&matrix, &CNSMatrix::selectionChanged);
    QTest::mouseClick(matrix.cellAtRow(1), Qt::LeftButton);
    EXPECT_EQ(matrix.selectedRow(), 1);
    EXPECT_FALSE(matrix.cellAtRow(0)->isChecked());
    // Stops the test when no signal came, because at(0) on an empty list is not allowed.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    // Clicking the chosen cell keeps it on.
    QTest::mouseClick(matrix.cellAtRow(1), Qt::LeftButton);
    EXPECT_TRUE(matrix.cellAtRow(1)->isChecked());
    SkinButtonBase* off = matrix.cellAtRow(0);
    SkinButtonBase* on = matrix.cellAtRow(1);
    // Both cells are read after the clicks: the one that was turned off must be repainted as well
    // as the one now on.
    EXPECT_EQ(quarterOfColour(grabImage(off).pixel(6, off->height() / 2)), 1);
    EXPECT_EQ(quarterOfColour(grabImage(on).pixel(6, on->height() / 2)), 2);
}
