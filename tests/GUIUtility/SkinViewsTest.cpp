/*
 * Checks the skinned widgets by comparing their geometry and painted pixels with values worked out
 * by hand or read from the skin's own pictures. Tests that build widgets call testApp() first,
 * because Qt allows no QWidget without an application. Most then lay the widget out at a fixed
 * size, render it with grabImage and read single pixels where one piece or colour is expected.
 * Frames count from the bottom-left corner while Qt pixels count from the top-left, so
 * qtRectFromFrame and frame convert between the two. The mirroring test swaps the process-wide
 * shell, right-to-left tool and HOME, and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "APPShell.h"
#include "CNSBox.h"
#include "CNSR2LImageView.h"
#include "CNSUnlineFrameView.h"
#include "ColorProgressBar.h"
#include "CommonFunction.h"
#include "GuiTestSupport.h"
#include "MainContentView.h"
#include "R2LTool.h"
#include "UserDefaults.h"
#include "SkinScrollBar.h"
#include "SkinScrollView.h"
#include "SkinTableHeaderCell.h"

namespace {

using Piece = SkinScrollBar::Piece;

// The knob's end caps are 8 long. A knob longer than 16 gets both caps and a middle piece for the
// rest, so 40 splits into 8 + 24 + 8. At 16 or less there is no room for a middle and the two caps
// share the length, so 12 becomes 6 + 6.
TEST(SkinScrollBarTest, KnobPieces)
{
    // The lengths 16 and 17 pin the switch from two pieces to three: at 17 the middle is a single
    // pixel. The pieces must touch without gaps, each starting where the one before ends.
    const struct {
        const char* name;
        QRectF knob;
        bool vertical;
        QList<SkinScrollBar::PieceRect> pieces;
    } rows[] = {
        {"vertical, long",
         {0, 20, 16, 40},
         true,
         {{SkinScrollBar::VerticalKnobStart, {0, 20, 16, 8}},
          {SkinScrollBar::VerticalKnobMiddle, {0, 28, 16, 24}},
          {SkinScrollBar::VerticalKnobEnd, {0, 52, 16, 8}}}},
        {"vertical, 10 long: two halves of 5",
         {0, 30, 16, 10},
         true,
         {{SkinScrollBar::VerticalKnobStart, {0, 30, 16, 5}},
          {SkinScrollBar::VerticalKnobEnd, {0, 35, 16, 5}}}},
        {"vertical, exactly 16",
         {0, 0, 16, 16},
         true,
         {{SkinScrollBar::VerticalKnobStart, {0, 0, 16, 8}},
          {SkinScrollBar::VerticalKnobEnd, {0, 8, 16, 8}}}},
        {"vertical, 17: three pieces",
         {0, 0, 16, 17},
         true,
         {{SkinScrollBar::VerticalKnobStart, {0, 0, 16, 8}},
          {SkinScrollBar::VerticalKnobMiddle, {0, 8, 16, 1}},
          {SkinScrollBar::VerticalKnobEnd, {0, 9, 16, 8}}}},
        {"horizontal, long",
         {10, 0, 50, 16},
         false,
         {{SkinScrollBar::HorizontalKnobStart, {10, 0, 8, 16}},
          {SkinScrollBar::HorizontalKnobMiddle, {18, 0, 34, 16}},
          {SkinScrollBar::HorizontalKnobEnd, {52, 0, 8, 16}}}},
        {"horizontal, 12",
         {4, 0, 12, 16},
         false,
         {{SkinScrollBar::HorizontalKnobStart, {4, 0, 6, 16}},
          {SkinScrollBar::HorizontalKnobEnd, {10, 0, 6, 16}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<SkinScrollBar::PieceRect> pieces = SkinScrollBar::knobPieces(row.knob, row.vertical);
        // The sizes are asserted first because the loop below indexes both lists with the same i.
        ASSERT_EQ(pieces.size(), row.pieces.size());
        for (int i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].piece, row.pieces[i].piece) << i;
            EXPECT_EQ(pieces[i].rect, row.pieces[i].rect) << i;
        }
    }
}

// Ties the piece table to the picture itself: the sheet must have the size the code expects, or
// every source rectangle would cut from the wrong place.
TEST(SkinScrollBarTest, SheetLayout)
{
    testApp();
    const QImage sheet = CommonFunction::imageNamed("ScrollBar.png");
    ASSERT_FALSE(sheet.isNull()) << "the skin has a ScrollBar.png";
    EXPECT_EQ(sheet.size(), SkinScrollBar::sheetSize());
    // Pieces are given from the sheet's bottom-left corner.
    EXPECT_EQ(SkinScrollBar::pieceSource(SkinScrollBar::VerticalKnobStart), QRectF(32, 72, 16, 8));
    // The conversion needs the sheet's height to turn a bottom-left rectangle into a top-left one.
    // The up arrow lands at y = 0, so it lies along the sheet's top edge.
    EXPECT_EQ(CommonFunction::qtRectFromFrame(SkinScrollBar::pieceSource(SkinScrollBar::UpArrow),
                                              sheet.height()),
              QRectF(16, 0, 16, 16));
    // Every piece has something drawn in it.
    for (int p = SkinScrollBar::HorizontalKnobStart; p <= SkinScrollBar::UpArrow; ++p) {
        // Casting p back to Piece relies on the enum values running without gaps from
        // HorizontalKnobStart to UpArrow. One opaque or partly opaque pixel at the centre is
        // enough to show that the piece isn't blank.
        const QRect source =
            CommonFunction::qtRectFromFrame(SkinScrollBar::pieceSource(Piece(p)), sheet.height()).toRect();
        EXPECT_GT(qAlpha(sheet.pixel(source.center())), 0) << p;
    }
}

// Leaves a band above the page, as a table header would.
class HeaderedScrollView : public SkinScrollView {
public:
    using SkinScrollView::setViewportMargins;
};

// A skinned scroll view over a tall page.
class SkinScrollViewTest : public ::testing::Test {
protected:
    // The page is 180 x 600 in a view of 200 x 150, so it overflows downwards and the vertical bar
    // has a range. With 16 taken by that bar, 184 is left for the 180 wide page, so no horizontal
    // bar is needed.
    void SetUp() override
    {
        testApp();
        view.resize(200, 150);
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QString("*100# balance answer %1").arg(i);
        // The scroll area takes ownership of the label in setWidget, so nothing here deletes it.
        auto* page = new QLabel(lines.join('\n'));
        page->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        page->setFixedSize(180, 600);
        view.setWidget(page);
        // Without a frame the scroller can reach the widget's outer edges, which the exact
        // rectangles in the tests count on.
        view.setFrameShape(QFrame::NoFrame);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Members are constructed in the order of their declaration, and before SetUp runs. This one
    // must stay above the view, or the view would be built before the application exists.
    struct AppFirst {
        AppFirst() { testApp(); }
    } appFirst; // before any widget member
    HeaderedScrollView view;
};

// Compares the grabbed bar with the sheet at three points: the knob's middle, its start cap and
// the track below it. The style says where those parts are, so the test holds for whatever
// geometry the platform style chooses.
TEST_F(SkinScrollViewTest, SkinnedBarsDrawTheirKnobFromTheSheet)
{
    auto* bar = qobject_cast<SkinScrollBar*>(view.verticalScrollBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(qobject_cast<SkinScrollBar*>(view.horizontalScrollBar()), nullptr);
    EXPECT_TRUE(bar->IsVert());
    EXPECT_EQ(bar->width(), 16);
    ASSERT_FALSE(bar->sheet().isNull());

    // The option is filled in by hand from the bar's public values. Range, position and page step
    // together decide the knob's place and length, so a value left out would make the style answer
    // for a different bar.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Vertical;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    opt.subControls = QStyle::SC_All;
    const QRect knob = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                                    QStyle::SC_ScrollBarSlider, bar);
    // A knob of 16 or less has no middle piece, and the colour check at its centre would then
    // compare with the wrong piece.
    ASSERT_GT(knob.height(), 16);
    const QImage shot = grabImage(bar);
    // Converted so that pixel() gives plain ARGB values that can be compared with those of the
    // grab.
    const QImage sheet = bar->sheet().convertToFormat(QImage::Format_ARGB32);
    // Takes the colour at the centre of a piece's source rectangle as the sample for that piece.
    const auto sheetPixel = [&](Piece piece) {
        const QRect source =
            CommonFunction::qtRectFromFrame(SkinScrollBar::pieceSource(piece), sheet.height()).toRect();
        return sheet.pixel(source.center());
    };
    EXPECT_EQ(shot.pixel(knob.center()), sheetPixel(SkinScrollBar::VerticalKnobMiddle));
    // Four pixels below the knob's top is inside the 8 high start cap.
    EXPECT_EQ(shot.pixel(knob.center().x(), knob.top() + 4), sheetPixel(SkinScrollBar::VerticalKnobStart));
    // The slot below the knob shows the track.
    const QRect addLine = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt,
                                                       QStyle::SC_ScrollBarAddPage, bar);
    ASSERT_GT(addLine.height(), 4);
    EXPECT_EQ(shot.pixel(addLine.center()), sheetPixel(SkinScrollBar::VerticalTrack));
    EXPECT_TRUE(saveGrab(&view, "scroll_view"));
}

// The scroller's container must cover the full height beside the viewport, including the band that
// the top margin keeps free for a header.
TEST_F(SkinScrollViewTest, VerticalScrollerReachesTheTop)
{
    view.setViewportMargins(0, 24, 0, 0);
    view.resize(220, 160);
    // The margin and the new size may leave layout events waiting, so they are handled before the
    // geometry is read.
    QApplication::processEvents();
    QWidget* container = view.verticalScrollBar()->parentWidget();
    ASSERT_NE(container, nullptr);
    // The bar is 16 wide in a view of 220 x 160, so the container starts at x = 204 and is 160
    // high, although the viewport begins at y = 24.
    EXPECT_EQ(container->geometry(), QRect(220 - 16, 0, 16, 160));
    // Wherever the platform puts the scroller, it is stretched to the top
    // edge and keeps its bottom.
    container->setGeometry(220 - 16, 24, 16, 100);
    // The requested rectangle ends at 24 + 100 = 124. Moving its top to 0 and keeping that bottom
    // makes the height 124.
    EXPECT_EQ(container->geometry(), QRect(220 - 16, 0, 16, 124));
    // Here the bottom is 30 + 130 = 160, so after tile() the container fills the whole height
    // again.
    container->setGeometry(220 - 16, 30, 16, 130);
    view.tile();
    EXPECT_EQ(container->geometry(), QRect(220 - 16, 0, 16, 160));
}

// Reads four pixels of the first header section to check its ground, bottom line and divider.
TEST(SkinTableHeaderCellTest, Colours)
{
    testApp();
    QTableView table;
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({"Name", "Number"});
    table.setModel(&model);
    // The table becomes the header's parent in setHorizontalHeader and deletes it.
    auto* header = new SkinTableHeaderCell(Qt::Horizontal);
    table.setHorizontalHeader(header);
    header->setMinimumHeight(24);
    header->setFixedHeight(24);
    // Fixed sizes make the sampled points exact: a section 100 wide has its last column at x = 99,
    // and a header 24 high has its last row at y = 23.
    header->resizeSection(0, 100);
    table.resize(300, 120);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QImage shot = grabImage(header);
    const QRgb fill = SkinTableHeaderCell::fillColor().rgb();
    const QRgb line = SkinTableHeaderCell::lineColor().rgb();
    EXPECT_EQ(shot.pixel(60, 2), fill);
    EXPECT_EQ(shot.pixel(60, 23), line) << "bottom line";
    EXPECT_EQ(shot.pixel(99, 20), line) << "divider near the bottom";
    // Same column as the divider, but above its upper end, so the ground colour shows here.
    EXPECT_EQ(shot.pixel(99, 3), fill) << "the divider is 16 high";
}

// Checks where each kind of group box puts its title, and when the title doubles as a tool tip.
TEST(GroupBoxTest, TitlePlaces)
{
    testApp();
    QWidget parent;
    parent.resize(400, 300);
    // Frames with the origin at the bottom-left corner.
    CNSUnlineFrameView unline(QRectF(10, 10, 200, 100), &parent);
    CNSFrameView framed(QRectF(10, 10, 200, 100), &parent);
    CNSTitleView titled(QRectF(10, 10, 200, 100), &parent);
    // The title touches the top of the 100 high box: it starts at 70 and is 30 high. The framed
    // box leaves 5 above its title, as 75 + 20 = 95, and draws its line at the title's lower edge.
    EXPECT_EQ(CommonFunction::frame(unline.titleLabel()), QRectF(2, 70, 200, 30));
    EXPECT_EQ(CommonFunction::frame(framed.titleLabel()), QRectF(0, 75, 200, 20));
    EXPECT_EQ(CommonFunction::frame(framed.lineBox()), QRectF(0, 75, 200, 1));
    EXPECT_EQ(CommonFunction::frame(titled.titleLabel()), QRectF(0, 75, 200, 25));
    EXPECT_EQ(unline.frameShape(), QFrame::Box);
    EXPECT_EQ(framed.frameShape(), QFrame::Box);
    EXPECT_EQ(titled.frameShape(), QFrame::NoFrame);
    // The casts give the list one element type, so the three kinds can be checked through their
    // common base class.
    for (CNSUnlineFrameView* box : {static_cast<CNSUnlineFrameView*>(&unline),
                                    static_cast<CNSUnlineFrameView*>(&framed),
                                    static_cast<CNSUnlineFrameView*>(&titled)}) {
        EXPECT_EQ(box->titleLabel()->text(), "");
        EXPECT_TRUE(box->titleLabel()->font().bold());
        EXPECT_EQ(box->titleLabel()->font().pixelSize(), 13);
        box->setTitle("IP address");
        EXPECT_EQ(box->titleLabel()->text(), "IP address");
    }
    EXPECT_EQ(framed.titleLabel()->toolTip(), "") << "made in code: no tool tip";

    // Loaded as from an interface file: the title is also the tool tip.
    framed.awakeFromNib();
    EXPECT_EQ(framed.titleLabel()->text(), "");
    framed.setTitle("Session");
    EXPECT_EQ(framed.titleLabel()->toolTip(), "Session");
    // Switching the tool tip off clears the one already shown, and later titles no longer set it.
    framed.setDisplayToolTip(false);
    EXPECT_EQ(framed.titleLabel()->toolTip(), "");
    framed.setTitle("Other");
    EXPECT_EQ(framed.titleLabel()->toolTip(), "");
}

// The frame is broken where the title stands. Pixels on the frame's top row are checked both
// beside the title and all the way across it.
TEST(GroupBoxTest, CNSBoxDrawsAGrayFrameAndTitleGround)
{
    testApp();
    CNSBox box("DNS");
    box.resize(200, 100);
    // An unusual window colour makes the title's ground easy to tell from the frame and the text.
    QPalette pal = box.palette();
    pal.setColor(QPalette::Window, QColor(230, 240, 250));
    box.setPalette(pal);
    box.setAutoFillBackground(true);
    const QRect border = box.borderRect();
    const QRect frame = box.frameRect();
    // The frame lies one pixel inside the border at the left and right and gives up one row, so
    // width shrinks by 2 and height by 1.
    EXPECT_EQ(frame, QRect(border.x() + 1, border.y(), border.width() - 2, border.height() - 1));
    const QImage shot = grabImage(&box);
    EXPECT_EQ(shot.pixel(frame.left(), frame.center().y()), CNSBox::frameColor().rgb());
    EXPECT_EQ(shot.pixel(frame.center().x(), frame.bottom()), CNSBox::frameColor().rgb());
    const QRect title = box.titleRect();
    ASSERT_TRUE(title.isValid());
    // The frame's top line runs beside the title, not through it.
    const int lineY = frame.top();
    // The top line must fall within the title's rows. Otherwise the scan below would pass without
    // showing that the line is interrupted.
    ASSERT_GE(lineY, title.top());
    ASSERT_LE(lineY, title.bottom());
    EXPECT_EQ(shot.pixel(title.right() + 4, lineY), CNSBox::frameColor().rgb());
    // Letters may cover some columns of this row, so the scan asks for no frame colour anywhere
    // and for at least one pixel of plain ground.
    int ground = 0;
    for (int x = title.left(); x <= title.right(); ++x) {
        EXPECT_NE(shot.pixel(x, lineY), CNSBox::frameColor().rgb()) << x;
        ground += shot.pixel(x, lineY) == QColor(230, 240, 250).rgb();
    }
    EXPECT_GT(ground, 0);
    EXPECT_TRUE(saveGrab(&box, "cns_box"));
}

// Follows the value through its limits, then its conversion to a width, and last the painted bar
// with its title.
TEST(ColorProgressBarTest, ValuesAndDrawing)
{
    testApp();
    ColorProgressBar bar;
    bar.resize(202, 22);
    // A value above the maximum is cut to it, so 150 becomes 100 with the starting maximum. The
    // full bar is the 202 x 22 widget less a border of 1 on each side.
    bar.setValue(150);
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(bar.progressRect(QRectF(bar.rect())), QRectF(1, 1, 200, 20));
    // A maximum of 0 is refused and the old one stays, which also keeps the width calculation from
    // dividing by zero.
    bar.setMaxValue(0);
    EXPECT_EQ(bar.maxValue(), 100);
    bar.setMaxValue(400);
    bar.setValue(100);
    // 100 of 400 is a quarter of the 200 available, so the filled part is 50 wide.
    EXPECT_EQ(bar.progressRect(QRectF(bar.rect())), QRectF(1, 1, 50, 20));
    bar.addOneUnit();
    EXPECT_EQ(bar.value(), 101);

    bar.setEnableProgressTitle(true);
    bar.setUnitString("MB");
    EXPECT_EQ(bar.titleText(), "101 MB");
    bar.setTitleColor(Qt::red);
    bar.setTitleFontSize(11);
    EXPECT_EQ(bar.titleColor(), QColor(Qt::red));
    EXPECT_EQ(bar.titleFont().pixelSize(), 11);
    // The title box is 60 wide and centred on x = 101, half of 202. Its height is the font size,
    // so its top is at (22 - 11) / 2 = 5.5.
    EXPECT_EQ(bar.titleRect(QRectF(bar.rect())), QRectF(101 - 30, 5.5, 60, 11));

    // At 101 of 400 the fill ends near x = 51 and the title box covers 71 to 131. The points at 20
    // and 180 therefore meet plain fill and plain ground.
    const QImage whole = grabImage(&bar);
    EXPECT_EQ(whole.pixel(0, 10), QColor(Qt::black).rgb());
    EXPECT_EQ(whole.pixel(20, 10), QColor(Qt::blue).rgb());
    EXPECT_EQ(whole.pixel(180, 10), QColor(Qt::white).rgb());
    // Repainting a part draws the same pixels there as a whole repaint.
    QImage part(bar.size(), QImage::Format_ARGB32);
    // Magenta is not used by the bar, so a pixel left unpainted can't match the whole picture.
    part.fill(Qt::magenta);
    // The target offset equals the region's corner, so both images use the same coordinates. The
    // region starts inside the title box, which shows that the title is placed from the whole
    // widget and not from the part being painted.
    bar.render(&part, QPoint(120, 0), QRegion(QRect(120, 0, 82, 22)));
    for (int x = 120; x < 202; x += 7)
        for (int y = 0; y < 22; y += 3)
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
    EXPECT_TRUE(saveGrab(&bar, "color_progress_bar"));
}

// The view keeps Main_BK as its picture: setting another one by name has no effect.
TEST(MainContentViewTest, KeepsMainBK)
{
    testApp();
    const QImage mainBK = CommonFunction::imageNamed("Main_BK");
    ASSERT_FALSE(mainBK.isNull()) << "the skin has a Main_BK";
    MainContentView view;
    // With the view as large as the picture, the pixel in the middle of the grab matches the pixel
    // in the middle of the picture.
    view.resize(mainBK.size());
    const QImage shot = grabImage(&view);
    EXPECT_EQ(view.image(), mainBK);
    view.setImage("Dlg_Small_BK.png");
    EXPECT_EQ(view.image(), mainBK);
    const QImage expected = mainBK.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shot.pixel(mainBK.width() / 2, mainBK.height() / 2),
              expected.pixel(mainBK.width() / 2, mainBK.height() / 2));
}

// Goes through three states in turn: no shell, a shell without a right-to-left tool, and a tool
// for an Arabic interface. Just the last one mirrors the picture.
TEST(CNSR2LImageViewTest, MirrorsOnlyForRightToLeft)
{
    testApp();
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // A single red corner makes the picture unequal to its mirror image. In a width of 4 it moves
    // from x = 0 to x = 3.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    CNSR2LImageView view;
    view.setImage(image);
    // The shell pointer is global, so it is kept here and restored at the end. It must not go on
    // pointing to the local shell after this test.
    APPShell* saved = g_APPShell;
    g_APPShell = nullptr;
    view.r2lImage();
    EXPECT_EQ(view.image(), image) << "no facade: unchanged";
    APPShell shell;
    g_APPShell = &shell;
    view.r2lImage(); // no right-to-left tool: left to right
    EXPECT_EQ(view.image(), image);

    // An Arabic interface shows the mirror image.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME leads to a temporary folder before the language setting is written, and gets its old
    // value back afterwards.
    qputenv("HOME", home.path().toUtf8());
    ASSERT_TRUE(platform::UserDefaults::setObject(QStringList{"ar"}, "AppleLanguages"));
    // The tool is made after the language has been set to Arabic, so that it can find that
    // setting.
    R2LTool arabic;
    APPShell_Internal::setR2LTool(&arabic);
    view.r2lImage();
    EXPECT_EQ(view.image(), CommonFunction::flipImage(image));
    EXPECT_EQ(view.image().pixel(3, 0), qRgb(255, 0, 0));
    // Cleared while the local tool still exists, because the shell holds its address.
    APPShell_Internal::setR2LTool(nullptr);
    qputenv("HOME", oldHome);
    g_APPShell = saved;
}

} // namespace

// A text view with the skinned bars: with its text at the top the knob is at
// the top of the bar, and dragging the knob moves the text the same way.
TEST(SkinScrollBarTest, KnobAndDragFollowTheView)
{
    testApp();
    QPlainTextEdit view;
    // Installs the skinned bars on an ordinary text view. The bar is fetched after this call,
    // since an earlier pointer would not be the skinned one.
    SkinScrollBar::skin(&view);
    auto* bar = qobject_cast<SkinScrollBar*>(view.verticalScrollBar());
    ASSERT_NE(bar, nullptr);
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("line %1").arg(i);
    view.setPlainText(lines.join(QLatin1Char('\n')));
    view.resize(220, 160);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // 80 lines don't fit in a height of 160. Without a range there would be no knob to drag.
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    EXPECT_TRUE(saveGrab(&view, "skinned_text_view_top"));

    const QImage sheet = bar->sheet().convertToFormat(QImage::Format_ARGB32);
    const auto sheetPixel = [&](Piece piece) {
        return sheet.pixel(
            CommonFunction::qtRectFromFrame(SkinScrollBar::pieceSource(piece), sheet.height()).toRect().center());
    };
    // Where the platform puts the knob, and that the skin draws it there.
    const auto knobRows = [&] {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = Qt::Vertical;
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = bar->sliderPosition();
        opt.sliderValue = bar->value();
        opt.pageStep = bar->pageStep();
        opt.singleStep = bar->singleStep();
        opt.subControls = QStyle::SC_All;
        const QRect knob = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
        const QImage shot = grabImage(bar);
        QList<int> rows;
        // The length is tested first because a knob of 16 or less has no middle piece to
        // recognise.
        if (knob.height() > 16 && shot.pixel(knob.center()) == sheetPixel(SkinScrollBar::VerticalKnobMiddle))
            rows << knob.top() << knob.bottom();
        return rows;
    };
    QList<int> rows = knobRows();
    ASSERT_FALSE(rows.isEmpty()) << "the knob is drawn";
    EXPECT_LT(rows.first(), bar->height() / 3) << "text at the top, knob at the top";
    EXPECT_EQ(view.cursorForPosition(QPoint(4, 4)).blockNumber(), 0);

    // Drag the knob to the bottom: the end of the text shows.
    const int x = bar->width() / 2;
    // Pressing the knob's centre grips it. A press beside it would land on the track and page the
    // view instead.
    const QPoint grip(x, (rows.first() + rows.last()) / 2);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
    // The event is built by hand so that it carries the left button as held, since a scroll bar
    // ignores moves without a pressed button. The target is 40 below the bar, further than the
    // knob can go, so the value must stop at the maximum.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, bar->height() + 40), bar->mapToGlobal(QPointF(x, bar->height() + 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() + 40));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(view.cursorForPosition(QPoint(4, 4)).blockNumber(), 40);
    // The knob has moved, so its rows are read again, both for the check and for the grip of the
    // next drag.
    rows = knobRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_GT(rows.last(), bar->height() * 2 / 3) << "text at the end, knob at the bottom";

    // And back to the top.
    const QPoint low(x, (rows.first() + rows.last()) / 2);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, low);
    // 40 above the bar is again past the end, and the value must stop at 0.
    QMouseEvent up(QEvent::MouseMove, QPointF(x, -40), bar->mapToGlobal(QPointF(x, -40)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &up);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, -40));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(view.cursorForPosition(QPoint(4, 4)).blockNumber(), 0);
    EXPECT_TRUE(saveGrab(&view, "skinned_text_view"));
}
