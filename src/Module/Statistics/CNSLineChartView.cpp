/*
 * Draws two speed curves over a sliding window of samples kept in a singly linked list. Between
 * start and stop, setData1 appends a sample, drops the oldest once the window is full and asks for
 * a repaint; paintEvent then has linePoints turn the list into coordinates. The list pointer
 * doubles as the running flag: while it is null, samples are ignored and no curves are painted.
 * Positions are worked out from the bottom-left corner and pass through qtRect or qtPoint just
 * before drawing. Curves and Y labels share one maximum, so they stay on the same scale.
 */
#include "CNSLineChartView.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "APPShell.h"
#include "CNSLog.h"
#include "CommonFunction.h"

namespace {

// The plot's margins: left and bottom hold the labels.
constexpr double kLeft = 90;
constexpr double kBottom = 25;
constexpr double kRight = 10;
constexpr double kTop = 10;
constexpr double kLabelFontSize = 10;

QString yLabel(double value) { return QString::asprintf("%-8.1lf", value); }

} // namespace

CNSLineChartView::CNSLineChartView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    CommonFunction::setFrame(this, frame);
    _bkColor = QColor::fromRgbF(0, 0, 0, 1);
    _lneColor = QColor::fromRgbF(0, 215.0 / 255, 171.0 / 255, 1);
    _downloadLneColor = QColor::fromRgbF(0, 1, 0, 1);
    _uploadColor = QColor::fromRgbF(1, 1, 0, 1);
    _yString = QStringLiteral("Speed (kb/s)");
    _strDownload = QStringLiteral("Downdload Speed");
    _strUpload = QStringLiteral("Upload Speed");
    _yCnt = 11;
    // Twenty intervals need 21 points to span them, which is why kMaxSamples is one more than
    // this; the two have to change together.
    _xCnt = 20;
    _nYMaxVal = 6.0;
    _nXMaxVal = 20.0;
    // A frame of 500 by 300 leaves a plot of 400 by 265, so one X step is 20 and one Y step about
    // 24.1. These sizes are computed once, so resizing the widget later does not rescale the plot.
    _xPixel = frame.width() - kLeft - kRight;
    _yPixel = frame.height() - kBottom - kTop;
    _xInternal = _xPixel / _xCnt;
    _yInternal = _yPixel / _yCnt;
    _oRectPoint = QPointF(kLeft, kBottom);
}

CNSLineChartView::~CNSLineChartView()
{
    freeList();
}

// Deletes the head node along with the samples and clears the tail pointer, so that nothing points
// at freed nodes. Calling it without a list does nothing harmful.
void CNSLineChartView::freeList()
{
    strnode* node = _dataManager.__pList;
    while (node != nullptr) {
        strnode* next = node->next;
        delete node;
        node = next;
    }
    _dataManager.__pList = nullptr;
    _dataManager.__nCnt = 0;
    _pLastNode = nullptr;
}

void CNSLineChartView::start()
{
    // A second start without a stop must not leave the old samples behind.
    freeList();
    // The head stays in front of the samples for the whole run, so appending and dropping the
    // oldest need no special case for an empty list.
    _dataManager.__pList = new strnode();
    _pLastNode = _dataManager.__pList;
    // Zero makes the next sample recompute the scale, which discards a maximum left over from an
    // earlier run.
    _nTimes = 0;
}

void CNSLineChartView::stop()
{
    freeList();
    update();
}

// Searches the whole window again instead of only raising the maximum, so the scale can shrink
// after a peak has dropped out. The floor of 6.0 keeps the divisions by _nYMaxVal away from zero
// when the samples are all zero.
void CNSLineChartView::actionForRefresh()
{
    _nYMaxVal = 6.0;
    if (_dataManager.__pList == nullptr)
        return;
    for (const strnode* node = _dataManager.__pList->next; node != nullptr; node = node->next)
        _nYMaxVal = std::max({_nYMaxVal, node->dDownload, node->dUpload});
}

void CNSLineChartView::setData1(double download, double upload)
{
    if (_dataManager.__pList == nullptr)
        return; // samples count only between start and stop
    // The maximum is taken on the 1st, 11th, 21st call and so on, before the new sample is linked.
    // In between the scale stands still, and linePoints caps taller values: with a maximum of 6, a
    // sample of 9 is drawn at 6.
    if (_nTimes == 0)
        actionForRefresh();
    _nTimes = (_nTimes + 1) % kRefreshEvery;
    CNSLOG(CNSLOG_NORMAL, "Data 1 : %.1lf\tData 2 : %.1lf\tyMaxVal : %.1lf", download, upload, _nYMaxVal);

    auto* node = new strnode{download, upload, nullptr};
    _pLastNode->next = node;
    _pLastNode = node;
    // The new sample is already linked, so a full window holds 22 value nodes here while the count
    // still says 21. Removing the one after the head restores 21, and the count stays as it is.
    if (_dataManager.__nCnt > kMaxSamples - 1) {
        strnode* oldest = _dataManager.__pList->next;
        _dataManager.__pList->next = oldest->next;
        delete oldest;
    } else {
        ++_dataManager.__nCnt;
    }
    update();
}

void CNSLineChartView::setYString(const QString& text)
{
    if (text != _yString) {
        _yString = text;
        update();
    }
}

void CNSLineChartView::setDownloadString(const QString& text)
{
    if (text != _strDownload) {
        _strDownload = text;
        update();
    }
}

void CNSLineChartView::setUploadString(const QString& text)
{
    if (text != _strUpload) {
        _strUpload = text;
        update();
    }
}

QList<QPointF> CNSLineChartView::samples() const
{
    QList<QPointF> out;
    if (_dataManager.__pList == nullptr)
        return out;
    for (const strnode* node = _dataManager.__pList->next; node != nullptr; node = node->next)
        out.append(QPointF(node->dDownload, node->dUpload));
    return out;
}

QList<QPointF> CNSLineChartView::linePoints(bool download) const
{
    QList<QPointF> points;
    if (_dataManager.__pList == nullptr)
        return points;
    const int n = _dataManager.__nCnt;
    const double scale = _yPixel / _nYMaxVal;
    int k = 0;
    for (const strnode* node = _dataManager.__pList->next; node != nullptr; node = node->next, ++k) {
        const double value = download ? node->dDownload : node->dUpload;
        // The curve is aligned to the right edge and grows leftwards. With a step of 20, three
        // samples lie 360, 380 and 400 from the left side of the plot; a full window starts at 0.
        points.append(QPointF((kMaxSamples - n + k) * _xInternal + _oRectPoint.x(),
                              std::min(value, _nYMaxVal) * scale + _oRectPoint.y()));
    }
    return points;
}

QRectF CNSLineChartView::uploadLegendSquare()
{
    return QRectF(130, 5, 12, 12).translated(-15, 0);
}

QRectF CNSLineChartView::downloadLegendSquare()
{
    return QRectF(262, 5, 12, 12).translated(15, 0);
}

QRectF CNSLineChartView::qtRect(const QRectF& frame) const
{
    return CommonFunction::qtRectFromFrame(frame, height());
}

QPointF CNSLineChartView::qtPoint(const QPointF& point) const
{
    return CommonFunction::qtRectFromFrame(QRectF(point, QSizeF(0, 0)), height()).topLeft();
}

void CNSLineChartView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(event->rect(), _bkColor);

    const QPointF o = _oRectPoint;
    const double w = _xPixel;
    const double h = _yPixel;

    // Frame.
    QPen framePen(_lneColor, 0.5);
    framePen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(framePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(qtRect(QRectF(o, QSizeF(w, h))));

    // Grid and labels; the top edge gets no label.
    painter.setFont(CommonFunction::fontOfSize(kLabelFontSize));
    const Qt::Alignment textAlign = Qt::AlignLeft | Qt::AlignTop;
    painter.drawText(qtRect(QRectF(o.x() - 50, o.y() - 7, 50, 15)), textAlign, yLabel(0.0));
    QPen gridPen(_lneColor, 0.5);
    gridPen.setDashPattern({10, 10}); // in pen widths: 5 on, 5 off
    // The eleventh step would fall on the top edge of the frame, so the loop ends at ten. With a
    // maximum of 6 the first line reads 0.5 and the tenth 5.5.
    for (int i = 1; i <= 10; ++i) {
        const double y = o.y() + i * _yInternal;
        painter.setPen(gridPen);
        painter.drawLine(qtPoint(QPointF(o.x(), y)), qtPoint(QPointF(o.x() + w, y)));
        painter.setPen(QPen(_lneColor));
        painter.drawText(qtRect(QRectF(o.x() - 50, y - 7, 50, 15)), textAlign, yLabel(i * _nYMaxVal / _yCnt));
    }

    // Lines.
    if (_dataManager.__nCnt > 0) {
        const double scale = h / _nYMaxVal;
        // Calls first(), so it needs at least one point; the count check above ensures that. A
        // single sample gives a path without a segment, and a line appears from the second one on.
        const auto stroke = [&](const QList<QPointF>& points, const QColor& color, double width) {
            QPainterPath path(qtPoint(points.first()));
            for (qsizetype i = 1; i < points.size(); ++i)
                path.lineTo(qtPoint(points[i]));
            painter.setPen(QPen(color, width));
            painter.drawPath(path);
        };
        stroke(downloadPoints(), _downloadLneColor, 1.0);
        CNSLOG(CNSLOG_NORMAL, "DOWNLOAD LINE : %.3lf", scale);
        stroke(uploadPoints(), _uploadColor, 0.5);
        CNSLOG(CNSLOG_NORMAL, "UPDATE LINE : %.3lf", scale);
    }

    drawFlagRect(painter, uploadLegendSquare(), _strUpload, _uploadColor);
    drawFlagRect(painter, downloadLegendSquare(), _strDownload, _downloadLneColor);
    drawYTitle(painter);
}

// Measures the text with the font already set on the painter, so paintEvent has to choose the
// label font before calling this. The text begins 14 to the right of the square's left side: its
// width of 12 and a gap of 2.
void CNSLineChartView::drawFlagRect(QPainter& painter, const QRectF& square, const QString& text, const QColor& color)
{
    painter.setPen(QPen(color, 1.0));
    painter.setBrush(color);
    painter.drawRect(qtRect(square));
    painter.setBrush(Qt::NoBrush);
    // The text stands on the point, as text drawn at a point does.
    const QFontMetricsF metrics(painter.font());
    const QRectF textFrame(square.x() + 12 + 2, 5 - 1, metrics.horizontalAdvance(text) + 2, metrics.height());
    painter.setPen(QPen(_lneColor));
    painter.drawText(qtRect(textFrame), Qt::AlignLeft | Qt::AlignTop, text);
}

void CNSLineChartView::drawYTitle(QPainter& painter)
{
    const bool rightToLeft = g_APPShell != nullptr && g_APPShell->isR2LLanguage();
    const QPointF shift = rightToLeft ? QPointF(50, 90) : QPointF(30, 130);
    // The shift and the turn would otherwise carry over to whatever is drawn next.
    painter.save();
    painter.setFont(CommonFunction::fontOfSize(rightToLeft ? 19 : 16));
    painter.setPen(QPen(_lneColor));
    // After the turn, x runs up the widget. The title therefore starts 50 below this point: 80
    // above the bottom edge normally, 40 for right-to-left languages.
    painter.translate(qtPoint(shift));
    // A quarter turn against the clock: the title reads upwards.
    painter.rotate(-90);
    // (-50, 0, height / 2, 20) in the turned frame, whose y grows to the left.
    painter.drawText(QRectF(-50, -20, height() * 0.5, 20), Qt::AlignLeft | Qt::AlignTop, _yString);
    painter.restore();
}
