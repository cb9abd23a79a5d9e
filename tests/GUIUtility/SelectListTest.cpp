/*
 * Checks a select list from the shortening of its texts to the clicks that move its selection,
 * followed by the cell and table classes that go with it. The fixture builds and shows a fresh 200
 * by 300 list for each of its tests and registers probe as the target; a test then acts by call or
 * mouse and reads the result from the selection, the model or the probe's counters. Text widths
 * are measured at run time in the font under test, since they differ between machines. MenuVeto
 * declares Q_OBJECT in a .cpp file, which is why the moc output is included at the end.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "CNSTableView.h"
#include "CommonFunction.h"
#include "ImageAndTextCell.h"
#include "MenuTableView.h"
#include "SelectList.h"
#include "GuiTestSupport.h"

namespace {

// Answers the context-menu question.
class MenuVeto : public QObject {
    Q_OBJECT
public:
    // With 0 the menu opens, with 1 it is withheld.
    int answer = 0;
public slots:
    // The table is given this name as a string, so renaming the slot compiles but breaks the call.
    int initMenu() { return answer; }
};

QImage solidImage(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The fractional width, since integer metrics would round and blur the cases that sit one point
// apart.
qreal advance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

struct TruncateCase {
    const char* name;
    const char* text;
    // The width is the advance of this text (plus delta) in the font.
    const char* widthOf;
    // 0 puts the width right on the candidate, -1 makes it just too narrow for it, and 40 leaves
    // room to spare.
    qreal delta;
    SelectList::TruncatePosition position;
    const char* expected;
};

class SelectListTruncate : public ::testing::TestWithParam<TruncateCase> {
protected:
    // Font metrics need the application object, so it has to exist before a test body measures
    // anything.
    void SetUp() override { testApp(); }
};

TEST_P(SelectListTruncate, ShortensWithTheFontsMetrics)
{
    const TruncateCase& c = GetParam();
    const QFont font = CommonFunction::fontOfSize(13);
    // Whole points, as the column gives them.
    const qreal width = std::ceil(advance(font, QString::fromUtf8(c.widthOf))) + c.delta;
    const QString result = SelectList::setByTrcanateWithAttributeForWidth(
        QString::fromUtf8(c.text), font, width, c.position);
    EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.name << " width " << width;
    // The bare dots are the shortest result and come back even when the width is too small for
    // them, as in the row measured by "..", so the bound holds only for longer results.
    if (result != "...") {
        EXPECT_LE(advance(font, result), width);
    }
}

// Widths sit exactly on, or one point under, the width of a candidate, so
// an off-by-one in the measuring or the loop shows.
INSTANTIATE_TEST_SUITE_P(
    Rows, SelectListTruncate,
    ::testing::Values(
        TruncateCase{"fits", "Settings page", "Settings page", 0, SelectList::TruncateEnd,
                     "Settings page"},
        TruncateCase{"fits with room", "Settings page", "Settings page", 40,
                     SelectList::TruncateEnd, "Settings page"},
        TruncateCase{"exactly a candidate", "Settings page", "Settings p...", 0,
                     SelectList::TruncateEnd, "Settings p..."},
        TruncateCase{"a point under a candidate", "Settings page", "Settings p...", -1,
                     SelectList::TruncateEnd, "Settings ..."},
        TruncateCase{"two characters left", "Settings page", "Se...", 0, SelectList::TruncateEnd,
                     "Se..."},
        TruncateCase{"narrower than two characters", "Settings page", "Se...", -1,
                     SelectList::TruncateEnd, "..."},
        TruncateCase{"start", "Settings page", "...ings page", 0, SelectList::TruncateStart,
                     "...ings page"},
        TruncateCase{"start, nothing fits", "Settings", "..", 0, SelectList::TruncateStart,
                     "..."},
        TruncateCase{"middle", "Settings page", "Settin...age", 0, SelectList::TruncateMiddle,
                     "Settin...age"},
        TruncateCase{"middle, short text", "abc", "a", 0, SelectList::TruncateMiddle, "..."}),
    [](const ::testing::TestParamInfo<TruncateCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "start,
        // nothing fits" becomes "start__nothing_fits". Two row names that differ only in
        // punctuation would collide.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

class SelectListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApp();
        list = std::make_unique<SelectList>(QRectF(0, 0, 200, 300));
        list->setTarget(&probe);
        list->setActionItemSelectedChanged("changedWithSender");
        list->show();
        // Clicks are aimed at row rectangles, which are reliable only once the window is up and
        // laid out. If this fails, GoogleTest skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    // visualRect() answers in viewport coordinates, so the click has to go to the viewport and not
    // to the table, whose origin can differ. The row must exist.
    void click(int row)
    {
        CNSTableView* table = list->tableView();
        const QRect r = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
    }

    std::unique_ptr<SelectList> list;
    CallbackRecorder probe;
};

TEST_F(SelectListTest, LayoutOfTheTable)
{
    // The table is inset by 2 on each side: 200 - 4 = 196 and 300 - 4 = 296.
    EXPECT_EQ(list->tableView()->geometry(), QRect(2, 2, 196, 296));
    EXPECT_EQ(list->rowHeight(), 34.0);
    list->addListItem("one");
    EXPECT_EQ(list->tableView()->rowHeight(0), 34);
    EXPECT_TRUE(list->tableView()->horizontalHeader()->isHidden());
    const int scroller = list->tableView()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll bar's width comes from the style, so the sum holds on any platform. With a bar of
    // 16 the column would be 200 - 2 - 16 = 182.
    EXPECT_EQ(list->columnWidth(), 200 - 2 - scroller);
}

TEST_F(SelectListTest, ShownTextAndToolTipFollowTheColumnWidth)
{
    const QString longText = QStringLiteral("A rather long page title that cannot fit this column");
    list->addListItem("Short");
    list->addListItem(longText);
    const QAbstractItemModel* model = list->tableView()->model();
    const QFont font = list->fontForRow(1);
    const int width = list->columnWidth();

    EXPECT_EQ(model->index(0, 0).data().toString(), "Short");
    // The tool tip exists only to show what was cut off, so a text that fits has none.
    EXPECT_FALSE(model->index(0, 0).data(Qt::ToolTipRole).isValid());

    const QString shown = model->index(1, 0).data().toString();
    ASSERT_TRUE(shown.endsWith("..."));
    const QString kept = shown.chopped(3);
    EXPECT_TRUE(longText.startsWith(kept));
    // The longest start of the text that fits with "...".
    EXPECT_LE(advance(font, shown), width);
    // Together with the check above this pins the cut exactly: what is shown fits, and one
    // character more would not.
    EXPECT_GT(advance(font, longText.left(kept.size() + 1) + "..."), width);
    EXPECT_EQ(model->index(1, 0).data(Qt::ToolTipRole).toString(), longText);

    // Wrapping shows the whole text.
    list->setChangeLine(true);
    EXPECT_EQ(model->index(1, 0).data().toString(), longText);
}

TEST_F(SelectListTest, ClickSelectsAndCallsBackOncePerChange)
{
    for (const char* text : {"one", "two", "three"})
        list->addListItem(text);
    click(1);
    EXPECT_EQ(list->selectionIndex(), 1);
    EXPECT_EQ(list->selectionItemName(), "two");
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.senders.last(), list.get());

    click(1); // the same row again: no change
    // Choosing the selected row by code is no change either, so the count stays at one.
    list->selectItemByIndex(1);
    EXPECT_EQ(probe.calls, 1);

    // A real change made by code does call back, just as a click does.
    list->selectItemByItemName("three");
    EXPECT_EQ(list->selectionIndex(), 2);
    EXPECT_EQ(probe.calls, 2);

    // A click under the last row leaves the selection.
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, QPoint(20, 280));
    // Three rows of 34 end near 102, so the click at 280 fell on empty space, which in a plain
    // table view can clear the selection.
    EXPECT_EQ(list->selectionIndex(), 2);
    // Ctrl-click does not toggle the selected row off.
    const QRect r = list->tableView()->visualRect(list->tableView()->model()->index(2, 0));
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    EXPECT_EQ(list->selectionIndex(), 2);
    EXPECT_EQ(probe.calls, 2);

    list->selectItemByIndex(7); // no such row
    EXPECT_EQ(list->selectionIndex(), 2);
}

TEST_F(SelectListTest, TitleRowsCannotBeChosen)
{
    list->setListStly(SELECT_LIST_STYLE_TITLE_TEXT);
    // The order matters here: the title picture is taken when the row is added, so setting one
    // later does not turn this row into a title.
    list->addListTitleItem("no picture yet"); // still added, nothing stored
    list->setTitleBgImage(solidImage(10, 10, Qt::darkBlue));
    list->addListTitleItem("Group");
    list->addListItem("member");
    EXPECT_EQ(list->items().size(), 3);

    click(0); // a row without a title picture is an ordinary row
    EXPECT_EQ(list->selectionIndex(), 0);
    click(2);
    EXPECT_EQ(list->selectionIndex(), 2);
    click(1);
    EXPECT_EQ(list->selectionIndex(), 2) << "a refused click keeps the old selection";
    // Rows 0 and 2 account for the two calls; the refused click on the title adds none.
    EXPECT_EQ(probe.calls, 2);
    // The same decision asked directly, without a mouse event.
    EXPECT_FALSE(list->shouldSelectRow(1));
}

TEST_F(SelectListTest, DisabledRows)
{
    for (const char* text : {"one", "two", "three"})
        list->addListItem(text);
    // The ID is the text of the row, not its index.
    list->enableItemByID("three", false);
    click(2);
    // -1 means that no row is selected, which is also how the list starts.
    EXPECT_EQ(list->selectionIndex(), -1);
    EXPECT_EQ(probe.calls, 0);

    click(1);
    ASSERT_EQ(list->selectionIndex(), 1);
    list->enableItemByID("two", false); // the selected row: row 0 takes over
    EXPECT_EQ(list->selectionIndex(), 0);
    // One call came from the click on row 1 and one from the move to row 0, so the owner also
    // hears of a selection the list changed by itself.
    EXPECT_EQ(probe.calls, 2);

    list->enableItemByID("three", true);
    click(2);
    EXPECT_EQ(list->selectionIndex(), 2);
}

TEST_F(SelectListTest, RemovingRows)
{
    for (const char* text : {"a", "b", "a", "c"})
        list->addListItem(text);
    // With four rows the last index is 3, so 4 is the first one out of range. It and -1 must be
    // ignored.
    list->removeItemByIndex(4);
    list->removeItemByIndex(-1);
    EXPECT_EQ(list->items(), QStringList({"a", "b", "a", "c"}));
    list->removeItemByIndex(1);
    EXPECT_EQ(list->items(), QStringList({"a", "a", "c"}));
    list->selectItemByIndex(2); // "c"
    // Taken after the selection above, so that only the effect of the removal is counted.
    const int before = probe.calls;
    // Every row with this text goes, not just the first. The selected index 2 then lies past the
    // end of a list of one, which forces the move checked below.
    list->removeItemByItemName("a");
    EXPECT_EQ(list->items(), QStringList({"c"}));
    EXPECT_EQ(list->tableView()->model()->rowCount(), 1);
    // The selection past the end moves to the last row and tells the owner.
    EXPECT_EQ(list->selectionIndex(), 0);
    EXPECT_EQ(list->selectionItemName(), "c");
    EXPECT_EQ(probe.calls, before + 1);

    // Inserting does not reload; the table shows the new row after a reload.
    list->insertListItem("z", 0);
    EXPECT_EQ(list->tableView()->model()->rowCount(), 1);
    list->reloadData();
    EXPECT_EQ(list->tableView()->model()->rowCount(), 2);
}

TEST_F(SelectListTest, RemoveAllItemSilencesTheList)
{
    list->addListItem("one");
    list->addListItem("two");
    // Disables a row so that the check further down can tell whether the emptied list forgot it.
    // The state hangs on the text, and a new row with the same text would otherwise come back
    // disabled.
    list->enableItemByID("two", false);
    list->removeAllItem();
    EXPECT_EQ(list->tableView()->model()->rowCount(), 0);
    list->addListItem("one");
    list->addListItem("two");
    EXPECT_FALSE(list->isItemDisabled("two"));
    const int before = probe.calls;
    click(1);
    // The click still selects. Only the callback is gone, until target and action are both set
    // again.
    EXPECT_EQ(list->selectionIndex(), 1);
    EXPECT_EQ(probe.calls, before);

    list->setTarget(&probe);
    list->setActionItemSelectedChanged("changedWithSender");
    click(0);
    EXPECT_EQ(probe.calls, before + 1);
}

TEST_F(SelectListTest, FirstRowBold)
{
    list->addListItem("Title");
    list->addListItem("row");
    // This font applies only while the first row is not bold. Once setFirstRowBold() is on, the
    // sizes are 15 for the first row and 13 for the others, whatever was set here.
    list->setAllRowFont(CommonFunction::fontOfSize(11));
    EXPECT_EQ(list->fontForRow(0).pixelSize(), 11);
    list->setFirstRowBold(true);
    const QFont first = list->fontForRow(0);
    const QFont other = list->fontForRow(1);
    EXPECT_TRUE(first.bold());
    EXPECT_EQ(first.pixelSize(), 15);
    EXPECT_FALSE(other.bold());
    EXPECT_EQ(other.pixelSize(), 13);
}

TEST_F(SelectListTest, IconRowsAndPicture)
{
    list->setListStly(SELECT_LIST_STYLE_ICON_TEXT);
    const QImage icon = solidImage(20, 20, QColor(200, 30, 30));
    list->addListItem("Connect", icon);
    list->addListItem("Plain");
    const QAbstractItemModel* model = list->tableView()->model();
    EXPECT_EQ(model->index(0, 0).data(Qt::DecorationRole).value<QImage>(), icon);
    EXPECT_FALSE(model->index(1, 0).data(Qt::DecorationRole).isValid());
    // Row 0 stays unselected, so no highlight is drawn around the icon that is sampled next.
    list->selectItemByIndex(1);
    // The icon is drawn 3 points in and vertically centred in the 34-high row.
    const QImage shot = list->grab().toImage();
    // The icon's top is (34 - 20) / 2 = 7 and its left edge 3, and adding 10 to each reaches its
    // middle. mapTo() adds the table's inset of 2, so the pixel read is (15, 19) of the list.
    const QPoint iconPixel = list->tableView()->mapTo(list.get(), QPoint(3 + 10, 7 + 10));
    EXPECT_EQ(shot.pixelColor(iconPixel), QColor(200, 30, 30));
    EXPECT_TRUE(saveGrab(list.get(), "select_list"));
}

TEST(ImageAndTextCellTest, FrameDivisionAndSize)
{
    testApp();
    const QImage image = solidImage(16, 10, Qt::red);
    QRect imagePart, textPart;
    // The image part is the image's width and a margin of 3, 16 + 3 = 19, and the text gets the
    // remaining 181.
    ImageAndTextCell::divideFrame(QRect(0, 0, 200, 34), image, &imagePart, &textPart);
    EXPECT_EQ(imagePart, QRect(0, 0, 19, 34));
    EXPECT_EQ(textPart, QRect(19, 0, 181, 34));
    // (34 - 10) / 2 = 12; an odd difference rounds up.
    EXPECT_EQ(ImageAndTextCell::imageRect(imagePart, image), QRect(3, 12, 16, 10));
    // (33 - 10) / 2 is 11.5 and becomes 12, the same as for a height of 34.
    EXPECT_EQ(ImageAndTextCell::imageRect(QRect(0, 0, 19, 33), image).y(), 12);

    ImageAndTextCell cell;
    const QFont font = CommonFunction::fontOfSize(13);
    const int text = static_cast<int>(std::ceil(advance(font, "abc")));
    EXPECT_EQ(cell.cellSize("abc", font, image).width(), text + 19);
    // Without an image the margin of 3 remains, so text does not touch the edge.
    EXPECT_EQ(cell.cellSize("abc", font, QImage()).width(), text + 3);
}

TEST(CNSTableViewTest, ContextMenuAndInputLimit)
{
    testApp();
    CNSTableView table;
    QMenu menu;
    table.setMenu(&menu);
    MenuVeto probe;
    // The two events differ only in their reason, so the differing answers below come from that
    // alone.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    EXPECT_EQ(table.menuForEvent(&mouse), &menu);
    EXPECT_EQ(table.menuForEvent(&keyboard), nullptr);
    table.setInitMenuTarget(&probe, "initMenu");
    // With a target set, its answer of 0 still lets the menu through.
    EXPECT_EQ(table.menuForEvent(&mouse), &menu);
    probe.answer = 1;
    EXPECT_EQ(table.menuForEvent(&mouse), nullptr);

    QLineEdit editor;
    editor.setText("abcdefgh");
    table.textDidChange(&editor);
    EXPECT_EQ(editor.text(), "abcdefgh") << "no limit set";
    table.setMaxInputLength(5);
    table.textDidChange(&editor);
    EXPECT_EQ(editor.text(), "abcde");
    // 0 lifts the limit and does not mean that no text is allowed.
    table.setMaxInputLength(0);
    editor.setText("abcdefgh");
    table.textDidChange(&editor);
    EXPECT_EQ(editor.text(), "abcdefgh");
}

TEST(MenuTableViewTest, DoubleClickPerformsTheItemAction)
{
    testApp();
    MenuTableView table;
    table.resize(200, 200);
    CallbackRecorder container;
    // Each title becomes one row, and the action is performed on the container with the table as
    // sender.
    table.setObject(&container, {QStringLiteral("Balance"), QStringLiteral("Top up")},
                    "changedWithSender");
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    EXPECT_EQ(table.model()->rowCount(), 2);
    EXPECT_EQ(table.model()->index(1, 0).data().toString(), "Top up");
    const QRect r = table.visualRect(table.model()->index(1, 0));
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(container.calls, 1);
    EXPECT_EQ(container.senders.last(), &table);
    // A double click on no row does nothing.
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, QPoint(5, 190));
    EXPECT_EQ(container.calls, 1);
}

} // namespace

#include "SelectListTest.moc"
