/*
 * Tests the tab bar, the framed tab view built on it and the exclusive button group, each together
 * with the QTabWidget whose pages it switches. Adding a tab puts a picture button in the bar and
 * an entry in the container. Selecting one, by click or by identifier, changes the button states
 * and the current page and calls the registered target once. Identifiers are the link between
 * these parts, so the tests look tabs up by them. The container must be set before tabs are added
 * or selected, as the tests do.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "CNSSwitchButtons.h"
#include "CNSTabViewItems.h"
#include "CommonFunction.h"
#include "GuiTestSupport.h"
#include "ImageTabItem.h"
#include "ImageTabItemAgent.h"
#include "ImageTabViewBar.h"
#include "MainContentView.h"
#include "SelectList.h"
#include "TabViewFrame.h"

namespace {

// A bar of 600 x 60 with an empty container and three spare pages. The bar is declared after the
// container, so it is destroyed first and its pointer stays valid until then.
class TabBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApp();
        container.resize(600, 300);
        bar = std::make_unique<ImageTabViewBar>(QRectF(0, 0, 600, 60));
        bar->setMainContainer(&container);
        // The holder owns the pages at first, so those a test never adds are still deleted. A page
        // that is added gets a new parent in the container.
        for (int i = 0; i < 3; ++i)
            pages[i] = new QWidget(&holder); // until a container takes them
        strip = solidStrip(100, 40, quarterColours()); // 400 x 40: tabs of 100 x 40
    }

    // The titles given here are also the identifiers the tests search for. A failed ASSERT leaves
    // just this helper, and the calling test goes on.
    void addThree()
    {
        ASSERT_TRUE(bar->addTabByView(pages[0], strip, "Connect", "tip 0"));
        ASSERT_TRUE(bar->addTabByView(pages[1], strip, "Account", "tip 1"));
        ASSERT_TRUE(bar->addTabByView(pages[2], strip, "Statistics", "tip 2"));
    }

    struct AppFirst {
        // Runs before the widgets below are constructed, which is earlier than SetUp.
        AppFirst() { testApp(); }
    } appFirst; // before any widget member
    QWidget holder;
    QTabWidget container;
    std::unique_ptr<ImageTabViewBar> bar;
    QWidget* pages[3] = {};
    QImage strip;
};

// With interval 0 the step is the tab width of 100, so the tabs start at 5, 105 and 205. The
// vertical place is (60 - 40) / 2 = 10.
TEST_F(TabBarTest, MainBarLayout)
{
    bar->setLeftMargin(5);
    bar->setTabInterval(0);
    bar->setAddButtonOrderType(1);
    addThree();
    const QList<ImageTabItem*> tabs = bar->tabs();
    ASSERT_EQ(tabs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Directly side by side from x = 5, vertically centred in the 60-high bar.
        EXPECT_EQ(CommonFunction::frame(tabs[i]), QRectF(5 + 100 * i, 10, 100, 40));
        EXPECT_EQ(tabs[i]->toolTip(), QString("tip %1").arg(i));
    }
    EXPECT_EQ(bar->lastItemSize(), QSizeF(100, 40));
    // Pages are inserted first, so the container holds them in reverse order.
    EXPECT_EQ(container.tabText(0), "Statistics");
    EXPECT_EQ(container.tabText(2), "Connect");
}

// Checks the second tab, since its place shows direction, interval and margin together. The step
// is the tab's size plus the interval: 100 + 20 = 120 across, or 40 + 2 = 42 down.
TEST_F(TabBarTest, OtherOrdersAndLayouts)
{
    // From the right, the second tab starts at 600 - 240 = 360, and a margin of 7 is added to
    // that, giving 367. Top down it starts at 300 - 84 = 216, and bottom up at 42. Across the
    // other direction it is centred: (300 - 40) / 2 = 130 and (600 - 100) / 2 = 250.
    struct Row {
        const char* name;
        int layout;
        int order;
        int interval;
        int margin;
        QRectF second; // the frame of the second tab, origin bottom-left
    } rows[] = {
        {"right to left", IMAGE_TAB_LAYOUT_HORIZONTAL, 0, 20, 0, {600 - 2 * 120, 130, 100, 40}},
        {"right to left with margin", IMAGE_TAB_LAYOUT_HORIZONTAL, 0, 20, 7, {600 - 240 + 7, 130, 100, 40}},
        {"left to right with interval", IMAGE_TAB_LAYOUT_HORIZONTAL, 1, 20, 0, {120, 130, 100, 40}},
        {"vertical top down", IMAGE_TAB_LAYOUT_VERTICAL, 1, 2, 0, {250, 300 - 2 * 42, 100, 40}},
        {"vertical bottom up", IMAGE_TAB_LAYOUT_VERTICAL, 0, 2, 0, {250, 42, 100, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own container and bar, so tabs of the row before can't shift the
        // positions.
        QTabWidget pagesView;
        ImageTabViewBar tall(QRectF(0, 0, 600, 300));
        tall.setMainContainer(&pagesView);
        tall.setLayOut(row.layout);
        tall.setAddButtonOrderType(row.order);
        tall.setTabInterval(row.interval);
        tall.setLeftMargin(row.margin);
        // The tab widget becomes the parent of the new page and deletes it.
        ASSERT_TRUE(tall.addTabByView(new QWidget(), strip, "a", ""));
        ASSERT_TRUE(tall.addTabByView(new QWidget(), strip, "b", ""));
        EXPECT_EQ(CommonFunction::frame(tall.tabs().at(1)), row.second);
        // Order 0 appends the pages.
        EXPECT_EQ(pagesView.tabText(0), row.order == 0 ? "a" : "b");
    }
}

// A layout that is neither horizontal nor vertical is refused by both ways of adding, before the
// container is touched.
TEST_F(TabBarTest, BadLayoutAddsNothing)
{
    bar->setLayOut(2);
    EXPECT_FALSE(bar->addTabByView(pages[0], strip, "Connect", ""));
    ImageTabItemAgent agent(pages[1], strip, "Account", "");
    EXPECT_FALSE(bar->addTabByAgent(&agent));
    EXPECT_TRUE(bar->tabs().isEmpty());
    EXPECT_EQ(container.count(), 0);
}

// With a separate pressed picture the normal one is not cut, so the tab is as wide as the whole
// picture: 100 and not 25.
TEST_F(TabBarTest, AlternatePictureIsNotAStrip)
{
    const QImage normal = solidStrip(25, 30, quarterColours()); // 100 x 30, taken whole
    const QImage pressed(100, 30, QImage::Format_ARGB32_Premultiplied);
    ImageTabItemAgent agent(pages[0], normal, pressed, "Connect", "tip");
    EXPECT_TRUE(bar->addTabByAgent(&agent));
    ImageTabItem* tab = bar->findTabItemById("Connect");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->size(), QSize(100, 30));
    EXPECT_EQ(tab->picture(), normal);
    EXPECT_EQ(tab->alternateImage(), pressed);
    // An unknown identifier gives a null pointer, so a caller has to check before using the
    // result.
    EXPECT_EQ(bar->findTabItemById("none"), nullptr);
    // A tab with a page toggles; its strip was cut into four quarters otherwise.
    EXPECT_EQ(tab->buttonType(), SkinButtonBase::Toggle);
}

// Selection by code takes the same path as far as the callback: one call for a real change, and
// none for the current tab or for an unknown identifier.
TEST_F(TabBarTest, SelectingTabs)
{
    CallbackRecorder recorder;
    bar->setTabChangedSelector("changedWithText", &recorder);
    addThree();
    bar->selectTab("Account");
    EXPECT_EQ(recorder.texts, QStringList({"Account"}));
    EXPECT_EQ(bar->currentSelection(), "Account");
    // The page is compared by pointer because its index depends on the add order, which may
    // reverse the pages.
    EXPECT_EQ(container.currentWidget(), pages[1]);
    EXPECT_TRUE(bar->findTabItemById("Account")->state());

    bar->selectTab("Account"); // already selected: no callback, stays on
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_TRUE(bar->findTabItemById("Account")->state());

    bar->selectTab("Statistics");
    EXPECT_EQ(recorder.texts, QStringList({"Account", "Statistics"}));
    // The tab selected before must be released, as each button keeps its own state.
    EXPECT_FALSE(bar->findTabItemById("Account")->state());
    EXPECT_TRUE(bar->findTabItemById("Statistics")->state());
    EXPECT_EQ(container.currentWidget(), pages[2]);

    // An identifier no page has changes nothing.
    bar->selectTab("Nowhere");
    EXPECT_EQ(bar->currentSelection(), "Statistics");
    EXPECT_TRUE(bar->findTabItemById("Statistics")->state());
    EXPECT_EQ(container.currentWidget(), pages[2]);
    EXPECT_EQ(recorder.calls, 2);
}

// A click on a tab with a page selects it. A tab without a page acts as a push button with its own
// target and leaves the selection alone.
TEST_F(TabBarTest, ClickingTabs)
{
    CallbackRecorder changes;
    CallbackRecorder help;
    bar->setTabChangedSelector("changedWithText", &changes);
    addThree();
    // The null page is what makes this tab an action. It gets a recorder of its own, so its calls
    // can be told from tab changes.
    ASSERT_TRUE(bar->addTabByView(nullptr, strip, "Help", "", &help, "changed"));
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));

    ImageTabItem* account = bar->findTabItemById("Account");
    QTest::mouseClick(account, Qt::LeftButton);
    EXPECT_EQ(changes.texts, QStringList({"Account"}));
    // A toggle button would go off at the second click, so the bar has to keep it on, and it must
    // not report a change.
    QTest::mouseClick(account, Qt::LeftButton); // the selected tab stays pressed
    EXPECT_TRUE(account->state());
    EXPECT_EQ(changes.calls, 1);

    // The Help tab has no page: it only performs its action.
    ImageTabItem* helpTab = bar->findTabItemById("Help");
    EXPECT_EQ(helpTab->buttonType(), SkinButtonBase::MomentaryChange);
    QTest::mouseClick(helpTab, Qt::LeftButton);
    EXPECT_EQ(help.calls, 1);
    EXPECT_EQ(bar->currentSelection(), "Account");
    EXPECT_EQ(changes.calls, 1);
    EXPECT_FALSE(helpTab->state());
    // The container has four entries for three pages: the tab without a page takes a place there
    // too.
    EXPECT_EQ(container.count(), 4);
}

// The identifier colour follows the selection: black for the selected tab and white for the
// others.
TEST_F(TabBarTest, IdentifierTitlesAreColouredByState)
{
    bar->showTitle(true);
    addThree();
    EXPECT_EQ(bar->findTabItemById("Connect")->text(), "Connect");
    bar->selectTab("Connect");
    // Turned on after a tab was selected, so the tabs already in the bar have to be coloured at
    // once and not at the next change.
    bar->setShowIndentifier(true);
    EXPECT_EQ(bar->findTabItemById("Connect")->textColor(), QColor(Qt::black));
    EXPECT_EQ(bar->findTabItemById("Account")->textColor(), QColor(Qt::white));
    bar->selectTab("Account");
    EXPECT_EQ(bar->findTabItemById("Connect")->textColor(), QColor(Qt::white));
    EXPECT_EQ(bar->findTabItemById("Account")->textColor(), QColor(Qt::black));

    // The new size reaches tabs that were added earlier.
    bar->setFontSize(11);
    EXPECT_EQ(bar->findTabItemById("Statistics")->font().pixelSize(), 11);
}

// The main window's skin: the module tabs on the header band of "Main_BK",
// a framed page of sub-pages with a list under them.
TEST(SkinCompositionTest, MainWindow)
{
    testApp();
    MainContentView window;
    window.resize(680, 480);
    QTabWidget client;
    // Counted from the bottom, the bar covers 400 to 464 of the 480 high window, which leaves 16
    // above it.
    ImageTabViewBar bar(QRectF(0, 400, 680, 64), &window);
    bar.setMainContainer(&client);
    bar.setLeftMargin(5);
    bar.setTabInterval(0);
    const char* names[] = {"Main_BTN_Connect", "Main_BTN_Account", "Main_BTN_Communication",
                           "Main_BTN_Statistics", "Main_BTN_Config", "Main_BTN_Help"};
    for (const char* name : names) {
        const QImage strip = CommonFunction::imageNamed(name);
        ASSERT_FALSE(strip.isNull()) << name;
        // Help gets no page, as it is an action and not a module view.
        QWidget* page = QString(name).endsWith("Help") ? nullptr : new QWidget();
        ASSERT_TRUE(bar.addTabByView(page, strip, name, name));
    }
    bar.selectTab("Main_BTN_Communication");
    for (ImageTabItem* tab : bar.tabs()) {
        SCOPED_TRACE(tab->identifierString().toStdString());
        // Each strip holds four pictures side by side. The selected tab shows the third and the
        // others show the first.
        EXPECT_EQ(tab->currentQuarter(), tab->identifierString() == "Main_BTN_Communication" ? 3 : 1);
        EXPECT_EQ(tab->height(), 64);
    }
    // Six tabs without gaps: the last one starts after the margin of 5 and five tab widths.
    EXPECT_EQ(bar.tabs().last()->x(), 5 + 5 * bar.tabs().first()->width());

    TabViewFrame frame;
    frame.view()->setParent(&window);
    CommonFunction::setFrame(frame.view(), QRectF(10, 34, 660, 356));
    auto* list = new SelectList(QRectF(10, 10, 240, 200));
    for (const char* text : {"Inbox", "Outbox", "Sent items", "Drafts", "A folder with a name too long for it"})
        list->addListItem(text);
    list->selectItemByIndex(0);
    auto* messages = new QWidget();
    // Frames count from the parent's bottom edge, so the page needs its height, and the list its
    // parent, before the list is placed.
    messages->resize(660, 356 - TabViewFrame::kBarHeight);
    list->setParent(messages);
    // Replaces the frame given to the constructor.
    CommonFunction::setFrame(list, QRectF(10, 106, 240, 200));
    frame.addView(messages, "SMS");
    frame.addView(new QLabel("Contacts"), "Contacts");
    frame.setShowTitle(true);
    frame.switchTab("SMS");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(saveGrab(&window, "main_window_skin"));
}

// Three area types have a size. The values next to them, 0 and 4, give an empty size, so they test
// both ends of the range.
TEST(TabViewFrameTest, ClientAreas)
{
    const struct {
        int area;
        QSizeF size;
    } rows[] = {{1, {660, 356}}, {2, {480, 328}}, {3, {408, 328}}, {0, {0, 0}}, {4, {0, 0}}};
    for (const auto& row : rows)
        EXPECT_EQ(TabViewFrame::sizeForFrameByAreatype(row.area), row.size) << row.area;
}

// The plain type has no tab bar, so its tab view fills the whole 480 x 328 area and pages are
// changed through switchTab alone.
TEST(TabViewFrameTest, PlainFrame)
{
    testApp();
    TabViewFrame frame(TAB_FRAME_TYPE_PLAIN, 2);
    ASSERT_NE(frame.view(), nullptr);
    EXPECT_EQ(frame.view()->size(), QSize(480, 328));
    EXPECT_EQ(frame.tabView()->geometry(), QRect(0, 0, 480, 328));
    EXPECT_EQ(frame.tabBar(), nullptr);
    auto* first = new QWidget();
    auto* second = new QWidget();
    frame.addView(first, "IDS_ONE");
    frame.addView(second, "IDS_TWO");
    frame.switchTab("IDS_TWO");
    EXPECT_EQ(frame.tabView()->currentWidget(), second);
    // An unknown identifier leaves the current page in place.
    frame.switchTab("IDS_NONE");
    EXPECT_EQ(frame.tabView()->currentWidget(), second);

    // An unknown frame type makes no view at all, even with a valid area, so view() can be null.
    TabViewFrame none(3, 1);
    EXPECT_EQ(none.view(), nullptr);
}

// The framed type cuts its tab pictures from one shared strip, and its tab bar and tab view must
// change together.
TEST(TabViewFrameTest, FramedFrameTakesTheTableStrip)
{
    testApp();
    const QImage tableStrip = CommonFunction::imageNamed("Table_BTN.PNG");
    ASSERT_FALSE(tableStrip.isNull()) << "the skin has a Table_BTN.PNG";
    TabViewFrame frame; // framed, area 1
    ASSERT_NE(frame.tabBar(), nullptr);
    EXPECT_EQ(frame.view()->size(), QSize(660, 356));
    auto* first = new QWidget();
    auto* second = new QWidget();
    frame.addView(first, "First");
    frame.addView(second, "Second");
    const QList<ImageTabItem*> tabs = frame.tabBar()->tabs();
    ASSERT_EQ(tabs.size(), 2);
    // Quarter 1 as the picture, quarter 2 as the pressed one, side by side (interval 0).
    EXPECT_EQ(tabs[0]->picture(), CommonFunction::cutImage(tableStrip, 1));
    EXPECT_EQ(tabs[0]->alternateImage(), CommonFunction::cutImage(tableStrip, 2));
    // One quarter of the strip is the width of a tab, and with no interval it is also the step to
    // the next one.
    EXPECT_EQ(tabs[1]->x(), tabs[0]->x() + tableStrip.width() / 4);
    // Titles are switched on after the tabs were added and still appear on them.
    frame.setShowTitle(true);
    EXPECT_EQ(tabs[1]->text(), "Second");
    frame.switchTab("Second");
    EXPECT_EQ(frame.tabView()->currentWidget(), second);
    // Switching through the frame also presses the tab in the bar, so the bar and the page agree.
    EXPECT_TRUE(tabs[1]->state());
    EXPECT_EQ(tabs[1]->textColor(), QColor(Qt::black));
    EXPECT_EQ(tabs[0]->textColor(), QColor(Qt::white));
}

// Checks that one button at a time is on, whether it is chosen by number, by identifier or by a
// click, and that each real change makes one call.
TEST(CNSSwitchButtonsTest, ExclusiveSelection)
{
    testApp();
    QTabWidget tabView;
    CNSSwitchButtons group;
    group.setTabView(&tabView);
    CallbackRecorder recorder;
    group.setActionStateChangeSelector("changed", &recorder);
    QPushButton inbox, outbox, drafts;
    auto* inboxPage = new QWidget();
    auto* outboxPage = new QWidget();
    // A number is kept as an identifier string as well, so button 0 is later reported as "0". The
    // buttons are plain ones, and the group makes them checkable.
    group.addButton(&inbox, 0, inboxPage);
    group.addButton(&outbox, 1, outboxPage);
    group.addButton(&drafts, "drafts");
    // -1 means that nothing is selected yet, since 0 is a valid number.
    EXPECT_EQ(group.currentSelectButtonID(), -1);

    group.setSelectionByIntID(1);
    EXPECT_TRUE(outbox.isChecked());
    EXPECT_EQ(group.currentSelectButtonID(), 1);
    EXPECT_EQ(tabView.currentWidget(), outboxPage);
    // Selecting by code reports the change just as a click does.
    EXPECT_EQ(recorder.calls, 1);

    outbox.click(); // the selected button: stays pressed, nothing called
    EXPECT_TRUE(outbox.isChecked());
    EXPECT_EQ(recorder.calls, 1);

    inbox.click();
    EXPECT_TRUE(inbox.isChecked());
    EXPECT_FALSE(outbox.isChecked());
    EXPECT_EQ(group.currentSelectButtonIndentifier(), "0");
    EXPECT_EQ(tabView.currentWidget(), inboxPage);
    EXPECT_EQ(recorder.calls, 2);

    group.setSelectionByIndentifier("drafts");
    EXPECT_EQ(group.currentSelectButtonIndentifier(), "drafts");
    // A text that is no number reads as 0, which is also the number of the inbox button. For
    // groups with text identifiers the string is the one to compare.
    EXPECT_EQ(group.currentSelectButtonID(), 0); // not a number
    EXPECT_EQ(group.findIndentifierByButton(&drafts), "drafts");
    // An unknown identifier must not release the current button, or the group would be left with
    // none selected.
    group.setSelectionByIndentifier("unknown");
    EXPECT_EQ(group.currentSelectButtonIndentifier(), "drafts");
}

} // namespace
