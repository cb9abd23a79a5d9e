#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>

class ImageTabViewBar;
class QLabel;
class QTabWidget;
class QWidget;

enum {
    TAB_FRAME_TYPE_PLAIN = 1,
    TAB_FRAME_TYPE_FRAMED = 2,
};

// A module's frame of sub-pages: plain (a tab view without tabs), or framed
// (a background picture and a small image tab bar over the tab view).
class TabViewFrame : public QObject {
    Q_OBJECT
public:
    // Framed, client area 1.
    TabViewFrame();
    TabViewFrame(int frameType, int clientArea);
    TabViewFrame(int frameType, int clientArea, const QImage& imageBK);
    ~TabViewFrame() override;

    void addView(QWidget* view, const QString& title);
    void switchTab(const QString& title);
    void setShowTitle(bool show);
    QWidget* view() const { return _view; }
    QTabWidget* tabView() const { return _tabView; }
    ImageTabViewBar* tabBar() const { return _imageTabViewBar; }
    int frameType() const { return _nFrameType; }
    QSizeF frameViewSize() const { return _frameViewSize; }

    // 1: 660 x 356, 2: 480 x 328, 3: 408 x 328, other: 0 x 0.
    static QSizeF sizeForFrameByAreatype(int area);
    // The plain frame of that size.
    void initNoFrameTab(const QSizeF& size);
    // The height of the framed type's tab bar.
    static constexpr int kBarHeight = 30;

private:
    void initFramed(const QSizeF& size, const QImage& imageBK);

    QPointer<QWidget> _view;
    QTabWidget* _tabView = nullptr;
    ImageTabViewBar* _imageTabViewBar = nullptr;
    int _nFrameType = TAB_FRAME_TYPE_FRAMED;
    QSizeF _frameViewSize;
    bool _blShowTitle = false;
    QLabel* _imageViewBK = nullptr;
};
