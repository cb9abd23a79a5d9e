#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

// One speed sample; the list starts with a head node that carries no values.
struct strnode {
    double dDownload = 0;
    double dUpload = 0;
    strnode* next = nullptr;
};

// The download and upload speed of the running connection as two lines over
// the last 21 samples (kbit/s), on a black plot with a dashed Y grid, Y
// labels, a rotated Y title and two legends.
//
// Geometry is kept the way the skin was laid out, origin at the bottom-left
// corner and y upwards; painting converts it.
class CNSLineChartView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxSamples = 21;
    static constexpr int kRefreshEvery = 10;

    explicit CNSLineChartView(const QRectF& frame, QWidget* parent = nullptr);
    ~CNSLineChartView() override;

    // A new empty sample list.
    void start();
    // Frees the samples; without a list no lines are drawn.
    void stop();
    // Adds a sample (download, upload) and asks for a redraw.
    void setData1(double download, double upload);

    void setYString(const QString& text);
    void setDownloadString(const QString& text);
    void setUploadString(const QString& text);
    QString yString() const { return _yString; }
    QString downloadString() const { return _strDownload; }
    QString uploadString() const { return _strUpload; }

    bool hasList() const { return _dataManager.__pList != nullptr; }
    int sampleCount() const { return _dataManager.__nCnt; }
    double yMaxValue() const { return _nYMaxVal; }
    QPointF originalPosition() const { return _oRectPoint; }
    double xPixel() const { return _xPixel; }
    double yPixel() const { return _yPixel; }
    // The samples, oldest first: (download, upload).
    QList<QPointF> samples() const;
    // Where the lines pass, oldest sample first, in the chart's own
    // (bottom-left origin) coordinates.
    QList<QPointF> downloadPoints() const { return linePoints(true); }
    QList<QPointF> uploadPoints() const { return linePoints(false); }
    // The legend squares, after their shift.
    static QRectF uploadLegendSquare();
    static QRectF downloadLegendSquare();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void actionForRefresh();
    void freeList();
    QList<QPointF> linePoints(bool download) const;
    void drawFlagRect(class QPainter& painter, const QRectF& square, const QString& text, const QColor& color);
    void drawYTitle(class QPainter& painter);
    QRectF qtRect(const QRectF& frame) const;
    QPointF qtPoint(const QPointF& point) const;

    QColor _bkColor;
    QColor _lneColor;
    QColor _downloadLneColor;
    QColor _uploadColor;
    QString _xString;
    QString _yString;
    double _xInternal = 0;
    double _yInternal = 0;
    int _yCnt = 11;
    int _xCnt = 20;
    double _nYMaxVal = 6.0;
    double _nXMaxVal = 20.0;
    double _xPixel = 0;
    double _yPixel = 0;
    QPointF _oRectPoint;
    struct {
        strnode* __pList = nullptr;
        int __nCnt = 0;
    } _dataManager;
    QString _strDownload;
    QString _strUpload;
    // Where samples are appended, and the sample count modulo 10.
    strnode* _pLastNode = nullptr;
    int _nTimes = 0;
};
