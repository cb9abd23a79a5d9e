#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "CNSLineChartView.h"
#include "MainController/ShellTestSupport.h"

namespace {

// The chart as the statistics page places it: a 325 x 241 plot.
constexpr double kWidth = 425;
constexpr double kHeight = 276;

struct Chart {
    Chart() : view(QRectF(0, 0, kWidth, kHeight)) { view.start(); }
    void feed(int count, double download, double upload = 0)
    {
        for (int i = 0; i < count; ++i)
            view.setData1(download, upload);
    }
    double step() const { return view.xPixel() / 20; }
    CNSLineChartView view;
};

TEST(ChartGeometry, ThePlotSitsInsideTheLabelMargins)
{
    Chart chart;
    EXPECT_EQ(chart.view.originalPosition(), QPointF(90, 25));
    EXPECT_DOUBLE_EQ(chart.view.xPixel(), kWidth - 100);
    EXPECT_DOUBLE_EQ(chart.view.yPixel(), kHeight - 35);
    EXPECT_EQ(CNSLineChartView::uploadLegendSquare(), QRectF(115, 5, 12, 12));
    EXPECT_EQ(CNSLineChartView::downloadLegendSquare(), QRectF(277, 5, 12, 12));
}

TEST(ChartGeometry, TheNewestSampleIsAtTheRightEdgeAndTheWindowHoldsTwentyOne)
{
    struct Case {
        int fed;
        int count;      // samples held
        int firstStep;  // X step of the oldest held sample
        double oldest;  // its download value
    };
    // Sample i (from 1) carries the value i, so the oldest held one names itself.
    const Case cases[] = {{1, 1, 20, 1}, {5, 5, 16, 1}, {20, 20, 1, 1}, {21, 21, 0, 1}, {22, 21, 0, 2}, {40, 21, 0, 20}};
    for (const Case& c : cases) {
        Chart chart;
        for (int i = 1; i <= c.fed; ++i)
            chart.view.setData1(i, 0);
        SCOPED_TRACE(c.fed);
        ASSERT_EQ(chart.view.sampleCount(), c.count);
        const QList<QPointF> points = chart.view.downloadPoints();
        ASSERT_EQ(points.size(), c.count);
        EXPECT_DOUBLE_EQ(points.first().x(), c.firstStep * chart.step() + 90);
        EXPECT_DOUBLE_EQ(points.last().x(), 20 * chart.step() + 90);
        EXPECT_DOUBLE_EQ(chart.view.samples().first().x(), c.oldest);
        EXPECT_DOUBLE_EQ(chart.view.samples().last().x(), c.fed);
    }
}

TEST(ChartGeometry, HeightsFollowTheScaleAndClipAtTheTopEdge)
{
    struct Case {
        double value;
        double y; // in plot heights above the origin
    };
    // The first sample finds an empty list, so the scale is 6.
    const Case cases[] = {{0, 0}, {3, 0.5}, {6, 1}, {40, 1}};
    for (const Case& c : cases) {
        Chart chart;
        chart.view.setData1(c.value, c.value / 2);
        SCOPED_TRACE(c.value);
        ASSERT_DOUBLE_EQ(chart.view.yMaxValue(), 6.0);
        const double h = chart.view.yPixel();
        EXPECT_DOUBLE_EQ(chart.view.downloadPoints().first().y(), c.y * h + 25);
        EXPECT_DOUBLE_EQ(chart.view.uploadPoints().first().y(), std::min(c.value / 2, 6.0) / 6.0 * h + 25);
    }
}

TEST(ChartGeometry, TheScaleIsWorkedOutAgainOnlyAtEveryTenthSample)
{
    // A burst of 40 first, a 12 upload at sample 15, 2 otherwise.
    Chart chart;
    struct Step {
        int after; // samples fed
        double scale;
    };
    const Step steps[] = {
        {1, 6},    // the burst itself finds no samples: drawn clipped
        {10, 6},   // no refresh between
        {11, 40},  // the burst is held
        {21, 40},  // still held (samples 1..20 before the 21st)
        {31, 12},  // the burst is gone, the 12 upload is held
        {41, 6},   // only 2s: back to the floor of 6
    };
    int fed = 0;
    for (const Step& s : steps) {
        while (fed < s.after) {
            ++fed;
            chart.view.setData1(fed == 1 ? 40 : 2, fed == 15 ? 12 : 2);
        }
        EXPECT_DOUBLE_EQ(chart.view.yMaxValue(), s.scale) << "after sample " << s.after;
    }
    // The burst was drawn at the top edge while the scale was 6.
    Chart clipped;
    clipped.view.setData1(40, 0);
    EXPECT_DOUBLE_EQ(clipped.view.downloadPoints().first().y(), clipped.view.yPixel() + 25);
}

TEST(ChartGeometry, StopDropsTheSamplesAndStartBeginsAnEmptyWindow)
{
    Chart chart;
    chart.feed(7, 3);
    chart.view.stop();
    EXPECT_FALSE(chart.view.hasList());
    EXPECT_EQ(chart.view.sampleCount(), 0);
    EXPECT_TRUE(chart.view.downloadPoints().isEmpty());
    chart.view.setData1(5, 5); // outside start..stop: not kept
    EXPECT_EQ(chart.view.sampleCount(), 0);

    chart.view.start();
    chart.view.start(); // again, without a stop in between
    chart.feed(3, 4);
    EXPECT_EQ(chart.view.sampleCount(), 3);
    EXPECT_DOUBLE_EQ(chart.view.downloadPoints().first().x(), 18 * chart.step() + 90);
}

// Whether a green line passes through the column near the height (widget
// coordinates, y down).
bool greenNear(const QImage& image, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = image.pixelColor(x, y + dy);
        if (c.green() > 160 && c.red() < 90 && c.blue() < 90)
            return true;
    }
    return false;
}

TEST(ChartGeometry, ThePaintedDownloadLineStandsAtItsHeightAboveTheBottom)
{
    Chart chart;
    chart.feed(21, 1.5, 0); // a quarter of the scale of 6
    const QImage image = chart.view.grab().toImage();
    ASSERT_EQ(image.size(), QSize(int(kWidth), int(kHeight)));
    const int x = int(90 + 10.5 * chart.step());
    const double quarter = 25 + chart.view.yPixel() / 4; // above the bottom edge
    EXPECT_TRUE(greenNear(image, x, int(kHeight - quarter)));
    // Not mirrored into the upper part of the plot.
    EXPECT_FALSE(greenNear(image, x, int(quarter)));
    // The plot is black between the lines and the grid.
    EXPECT_EQ(image.pixelColor(x + 3, int(kHeight - quarter) - 12), QColor(Qt::black));

    // A connection with a rising download and a steady upload, past two scale refreshes, to look at.
    Chart varied;
    for (int i = 0; i < 30; ++i)
        varied.view.setData1(40 + 8 * i + (i % 3) * 15, 30 + (i % 4) * 4);
    savePicture(&varied.view, QStringLiteral("speed-chart"));
}

} // namespace
