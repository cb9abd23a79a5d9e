/*
 * Checks the menu, combo, tab, statistics and keypad controls through their public state, and the
 * translations and skin pictures they draw on. The controls call back by slot name, so a
 * CallbackRecorder stands in as the target and its count and sender list show whether a click
 * arrived and from which button. Frames are read with CommonFunction::frame(), whose y counts from
 * the bottom of the parent, so a larger y is higher up. Each test calls testApp() before it makes
 * a widget or loads a picture.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTranslator>

#include "CNSKeyBoardView.h"
#include "CNSMenu.h"
#include "CNSMenuItem.h"
#include "CNSPopupButton.h"
#include "CNSZKWComboBox.h"
#include "CNSZKWTabView.h"
#include "CNSZKWTrafficStatistics.h"
#include "CommonFunction.h"
#include "GuiTestSupport.h"
#include "MenuButton.h"

namespace {

// The caller owns the menu, and the items are made with the menu as their parent. The target is
// only pointed to, so it should outlive the menu.
CNSMenu* fourItemMenu(QObject* target)
{
    auto* menu = new CNSMenu;
    for (int i = 0; i < 4; ++i) {
        auto* item = new CNSMenuItem(menu);
        item->setMenuItemView(QRectF(0, 0, 120, 20));
        item->setMenuItemTitle(QStringLiteral("Item %1").arg(i));
        item->setMenuItemAction("changedWithSender", target);
        menu->addAction(item);
    }
    return menu;
}

} // namespace

TEST(CNSMenu, CheckedItemShowsTheCheckMark)
{
    testApp();
    CallbackRecorder recorder;
    // Declared after the recorder, so it is destroyed before the target its items point to.
    std::unique_ptr<CNSMenu> menu(fourItemMenu(&recorder));
    const QImage check = CommonFunction::imageNamed(QStringLiteral("Menu_Check"));
    const QImage uncheck = CommonFunction::imageNamed(QStringLiteral("Menu_UN_Check"));
    ASSERT_FALSE(check.isNull());
    ASSERT_FALSE(uncheck.isNull());
    // If both pictures were equal, the checks below could not tell a checked item from an
    // unchecked one.
    ASSERT_NE(check, uncheck);

    // The tag is the position of the item to check, and menuWillOpen() turns it into pictures.
    menu->setItemTag(2);
    menu->menuWillOpen();
    const QList<CNSMenuItem*> items = menu->menuItems();
    ASSERT_EQ(items.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The item's own tag is a mark and not its position: 100 on the checked item, 0 on the
        // others.
        EXPECT_EQ(items.at(i)->tag(), i == 2 ? 100 : 0);
        EXPECT_EQ(items.at(i)->menuButton()->picture(), i == 2 ? check : uncheck) << i;
        EXPECT_EQ(items.at(i)->menuButton()->backgroundColor(), QColor(Qt::white));
        EXPECT_EQ(items.at(i)->menuButton()->imagePosition(), SkinButtonBase::ImageLeft);
    }
    // No item has position -1, so opening again must also take the mark off item 2.
    menu->setItemTag(-1);
    menu->menuWillOpen();
    for (CNSMenuItem* item : items)
        EXPECT_EQ(item->menuButton()->picture(), uncheck);
}

TEST(MenuButton, PressCallsTargetAndHoverLightsUp)
{
    testApp();
    CallbackRecorder recorder;
    MenuButton button;
    button.resize(120, 20);
    button.setbuttonAction("changedWithSender", &recorder);
    // Neither an empty action nor a missing target replaces what is set.
    button.setbuttonAction(QByteArray(), nullptr);
    QTest::mouseClick(&button, Qt::LeftButton);
    // One call shows that the first target is still set and that a click reports once.
    ASSERT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.senders.value(0), &button);

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.backgroundColor(), QColor(222, 190, 5));
    EXPECT_EQ(button.textColor(), QColor(Qt::white));
    // Leaving must bring back both resting colours, not just the background.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(button.textColor(), QColor(Qt::black));

    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Still the one call from before: a disabled button takes no click.
    EXPECT_EQ(recorder.calls, 1);
}

TEST(CNSZKW, ComboAndPopupHeightCappedAt26)
{
    testApp();
    QWidget parent;
    parent.resize(300, 200);
    CNSZKWComboBox tall(QRectF(10, 10, 100, 40), &parent);
    // The lower edge stays at 10 and only the height is cut from 40 to 26, so the top edge comes
    // down by 14.
    EXPECT_EQ(CommonFunction::frame(&tall), QRectF(10, 10, 100, 26));
    CNSZKWComboBox low(QRectF(10, 50, 100, 20), &parent);
    EXPECT_EQ(low.height(), 20);
    CNSZKWPopupButton popup(QRectF(0, 0, 80, 30), &parent);
    EXPECT_EQ(popup.height(), 26);
    popup.addItems({QStringLiteral("one"), QStringLiteral("two")});
    popup.setCurrentIndex(1);
    // Puts the choice back to the first entry, here from 1 to 0.
    popup.awakeFromNib();
    EXPECT_EQ(popup.currentIndex(), 0);
}

// The only test that makes tab items: each test runs in a process of its own.
TEST(CNSZKW, TabItemsAreCountedForTheWholeProcess)
{
    testApp();
    CNSZKWTabView first;
    CNSZKWTabView second;
    // A null view adds nothing and uses up no number, as the next item is still "Item 0".
    EXPECT_EQ(first.addItemWithView(nullptr), QString());
    // Declared after the tab views and so destroyed before them; a view that has taken a page as
    // its child then never tries to delete an object on the stack.
    QWidget a, b;
    EXPECT_EQ(first.addItemWithView(&a), QStringLiteral("Item 0"));
    EXPECT_EQ(second.addItemWithView(&b), QStringLiteral("Item 1"));
    EXPECT_FALSE(first.tabBar()->isVisible());
    EXPECT_EQ(first.items().size(), 1);
    // The number in the name runs across both views, but the index counts within one: "Item 1" is
    // at 0 in the second view.
    EXPECT_EQ(second.indexOfItem(QStringLiteral("Item 1")), 0);
}

TEST(CNSZKW, TrafficStatisticsLabels)
{
    testApp();
    QWidget parent;
    parent.resize(400, 100);
    CNSZKWTrafficStatistics stats(QRectF(0, 0, 200, 50), &parent);
    // The width of 200 is halved, titles on the left and values on the right. The data row has the
    // larger y and so stands above the time row.
    EXPECT_EQ(CommonFunction::frame(stats.connectTimeTitle()), QRectF(0, 0, 100, 17));
    EXPECT_EQ(CommonFunction::frame(stats.dataAmountTitle()), QRectF(0, 27, 100, 17));
    EXPECT_EQ(CommonFunction::frame(stats.connectTimeValue()), QRectF(100, 0, 100, 17));
    EXPECT_EQ(CommonFunction::frame(stats.dataAmountValue()), QRectF(100, 27, 100, 17));
    // Both lists take data first and time second.
    stats.setTrafficTitles({QStringLiteral("Data"), QStringLiteral("Time")});
    stats.setTrafficDatas({QStringLiteral("1.5 MB"), QStringLiteral("00:01:02")});
    EXPECT_EQ(stats.dataAmountTitle()->text(), QStringLiteral("Data"));
    EXPECT_EQ(stats.connectTimeTitle()->text(), QStringLiteral("Time"));
    EXPECT_EQ(stats.dataAmountValue()->text(), QStringLiteral("1.5 MB"));
    EXPECT_EQ(stats.connectTimeValue()->text(), QStringLiteral("00:01:02"));
    // A short list sets what it has and nothing else.
    stats.setTrafficDatas({QStringLiteral("2 MB")});
    EXPECT_EQ(stats.connectTimeValue()->text(), QStringLiteral("00:01:02"));
}

// One keypad setup with the frames it must give. The expected list may be shorter than the number
// of keys: "FullRows" has six keys and checks the first four.
struct PadCase {
    const char* name;
    int keys;
    int rows;
    int perRow;
    // Places a last row that is not full: 16 centres it, 32 moves it to the right, 48 spreads it
    // over the width.
    int format;
    QList<QRectF> expected; // frames of the keys, bottom-left origin
};

class CNSKeyBoardLayoutTest : public ::testing::TestWithParam<PadCase> {};

// Keys of 20 x 10 in a 100 x 50 view: gaps 20 (three per row) and 10 (three rows).
TEST_P(CNSKeyBoardLayoutTest, KeyFrames)
{
    testApp();
    const PadCase& c = GetParam();
    QWidget parent;
    parent.resize(300, 300);
    CNSKeyBoardView pad(&parent);
    CommonFunction::setFrame(&pad, QRectF(0, 0, 100, 50));
    QList<CNSKeyRecord> keys;
    for (int i = 0; i < c.keys; ++i)
        keys.append(CNSKeyRecord{i, QString::number(i), {}, {}, {}, {}});
    pad.setKeyBoardList(keys, c.keys);
    pad.setLayout(CNSKeyBoardLayout{c.rows, c.perRow, c.format});
    pad.setKeySize(20, 10);
    // keyFrame() works from the settings alone, so the frames are checked before any key button
    // exists.
    for (int i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(pad.keyFrame(i), c.expected.at(i)) << i;
    pad.showKeyboardList();
    ASSERT_EQ(pad.keys().size(), c.keys);
    // The button that was really made must sit where keyFrame() said.
    EXPECT_EQ(CommonFunction::frame(pad.keys().first()), c.expected.first());
}

// Rows are counted up from the bottom: six keys use two of the three rows, so the first is at y
// 20, the last at 0, and the place at y 40 stays empty. Two centred keys with their gap take 20 +
// 20 + 20 = 60 of 100, which leaves 20 at each side and gives x 20 and 60.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CNSKeyBoardLayoutTest,
    ::testing::Values(
        // Six keys, three rows of three: first row on top.
        PadCase{"FullRows", 6, 3, 3, 16,
                {QRectF(0, 20, 20, 10), QRectF(40, 20, 20, 10), QRectF(80, 20, 20, 10), QRectF(0, 0, 20, 10)}},
        // Five keys: the last row holds two, centred, right or spread.
        PadCase{"PartialCentred", 5, 3, 3, 16,
                {QRectF(0, 20, 20, 10), QRectF(40, 20, 20, 10), QRectF(80, 20, 20, 10), QRectF(20, 0, 20, 10),
                 QRectF(60, 0, 20, 10)}},
        PadCase{"PartialRight", 5, 3, 3, 32,
                {QRectF(0, 20, 20, 10), QRectF(40, 20, 20, 10), QRectF(80, 20, 20, 10), QRectF(40, 0, 20, 10),
                 QRectF(80, 0, 20, 10)}},
        PadCase{"PartialSpread", 5, 3, 3, 48,
                {QRectF(0, 20, 20, 10), QRectF(40, 20, 20, 10), QRectF(80, 20, 20, 10), QRectF(0, 0, 20, 10),
                 QRectF(80, 0, 20, 10)}},
        // A single key in the last row.
        PadCase{"SingleKeyRight", 4, 3, 3, 32,
                {QRectF(0, 20, 20, 10), QRectF(40, 20, 20, 10), QRectF(80, 20, 20, 10), QRectF(80, 0, 20, 10)}},
        PadCase{"SingleKeyCentred", 4, 3, 3, 16,
                {QRectF(0, 20, 20, 10), QRectF(40, 20, 20, 10), QRectF(80, 20, 20, 10), QRectF(40, 0, 20, 10)}},
        // One row and one column have no gap to share (no division by zero).
        PadCase{"OneRowOneColumn", 1, 1, 1, 16, {QRectF(0, 0, 20, 10)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CNSKeyBoardView, KeyPressCallsTheTarget)
{
    testApp();
    CNSKeyBoardView pad;
    pad.resize(100, 50);
    CallbackRecorder recorder;
    // An empty slot name is refused, and the result says so.
    EXPECT_FALSE(pad.setTarget(&recorder, QByteArray()));
    EXPECT_TRUE(pad.setTarget(&recorder, "changedWithSender"));
    pad.setKeyBoardList({CNSKeyRecord{7, QStringLiteral("7"), {}, {}, {}, {}}}, 1);
    pad.setLayout(CNSKeyBoardLayout{1, 1, 16});
    pad.showKeyboardList();
    ASSERT_EQ(pad.keys().size(), 1);
    // click() needs no mouse position, so the pad does not have to be shown.
    pad.keys().first()->click();
    ASSERT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.senders.value(0), pad.keys().first());
    // The tag comes from the record, not from the place in the list, which is 0 here.
    EXPECT_EQ(pad.keys().first()->property("tag").toInt(), 7);
}

TEST(CNSPopupButton, DrawsWhiteFaceArrowAndTitle)
{
    testApp();
    CNSPopupButton popup;
    popup.addItems({QStringLiteral("Automatic"), QStringLiteral("Manual")});
    popup.resize(120, 26);
    const QImage face = grabImage(&popup);
    // This point lies below the title and left of the arrow, so only the face can colour it.
    EXPECT_EQ(face.pixel(60, 24), qRgb(255, 255, 255));
    // The arrow piece lands at (w - 18, 5, 16, 16): some of it is not white.
    int ink = 0;
    for (int x = 102; x < 118; ++x)
        for (int y = 5; y < 21; ++y)
            ink += face.pixel(x, y) != qRgb(255, 255, 255);
    // A low limit is enough to prove that something was drawn, without fixing the exact shape.
    EXPECT_GT(ink, 5);
    // The title in black at the left.
    int dark = 0;
    for (int x = 4; x < 60; ++x)
        for (int y = 2; y < 20; ++y)
            dark += qGray(face.pixel(x, y)) < 100;
    // The number of dark pixels depends on the font and its smoothing, so only a lower limit is
    // checked.
    EXPECT_GT(dark, 10);
}

TEST(Localisation, EnglishTextsByKey)
{
    testApp();
    // No translation: the key itself.
    EXPECT_EQ(qtTrId("IDS_CANCEL"), QStringLiteral("IDS_CANCEL"));
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(NETDECK_RESOURCES_DIR "/translations/netdeck_en.qm")));
    // Loading alone changes nothing; qtTrId() finds the texts only once the translator is
    // installed.
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(qtTrId("IDS_CANCEL"), QStringLiteral("Cancel"));
    EXPECT_EQ(qtTrId("IDS_NO_DEVICE"), QStringLiteral("No device"));
    // A key the loaded file does not know still comes back as itself.
    EXPECT_EQ(qtTrId("IDS_NOT_A_KEY"), QStringLiteral("IDS_NOT_A_KEY"));
    // The application holds only a pointer to this local object, so it is taken out before it goes
    // out of scope.
    QCoreApplication::removeTranslator(&translator);
}

// The generated skin: strips of four equal quarters that differ from each other.
TEST(Skin, StripsHaveFourDistinctQuarters)
{
    testApp();
    for (const char* name : {"Common_Button", "Check_BTN.PNG", "Radio_BTN.PNG"}) {
        const QImage strip = CommonFunction::imageNamed(QString::fromLatin1(name));
        ASSERT_FALSE(strip.isNull()) << name;
        // Four equal quarters need a width that divides by 4.
        EXPECT_EQ(strip.width() % 4, 0) << name;
        const QList<QImage> quarters = {CommonFunction::cutImage(strip, 1), CommonFunction::cutImage(strip, 2),
                                        CommonFunction::cutImage(strip, 3), CommonFunction::cutImage(strip, 4)};
        // j starts after i, so each of the six pairs is compared once.
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                EXPECT_NE(quarters.at(i), quarters.at(j)) << name << " " << i << " " << j;
    }
    const QImage sheet = CommonFunction::imageNamed(QStringLiteral("ScrollBar.png"));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GE(sheet.width(), 64);
    EXPECT_GE(sheet.height(), 96);
    // The pop-up arrow piece is not empty.
    const QRect arrow = CommonFunction::qtRectFromFrame(CNSPopupButton::arrowSource(), sheet.height()).toRect();
    int ink = 0;
    // right() and bottom() of a QRect are the last pixels inside it, so the loops include them.
    for (int x = arrow.left(); x <= arrow.right(); ++x)
        for (int y = arrow.top(); y <= arrow.bottom(); ++y)
            ink += qAlpha(sheet.pixel(x, y)) > 0;
    EXPECT_GT(ink, 8);
}
