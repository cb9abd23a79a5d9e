/*
 * Builds a widget holding a tab view without visible tabs and, for the framed type, a background
 * label and an image tab bar that drives the pages. The constructor picks the size from the area
 * number and the layout from the frame type. Afterwards the presence of _imageTabViewBar decides
 * whether switching goes through the bar or straight to the tab view. The inner widgets are
 * children of _view and share its lifetime.
 */
#include "TabViewFrame.h"

#include <QLabel>
#include <QTabWidget>

#include "CNSTabViewItems.h"
#include "CommonFunction.h"
#include "ImageTabViewBar.h"

TabViewFrame::TabViewFrame() : TabViewFrame(TAB_FRAME_TYPE_FRAMED, 1) {}

TabViewFrame::TabViewFrame(int frameType, int clientArea)
    : TabViewFrame(frameType, clientArea, QImage())
{
}

TabViewFrame::TabViewFrame(int frameType, int clientArea, const QImage& imageBK)
    : _nFrameType(frameType)
{
    // A frame type other than the two handled here builds no widgets, so view() and tabView() stay
    // null.
    const QSizeF size = sizeForFrameByAreatype(clientArea);
    if (frameType == TAB_FRAME_TYPE_PLAIN)
        initNoFrameTab(size);
    else if (frameType == TAB_FRAME_TYPE_FRAMED)
        initFramed(size, imageBK);
}

TabViewFrame::~TabViewFrame()
{
    // The outer view goes with the frame unless a window has taken it.
    if (!_view.isNull() && _view->parentWidget() == nullptr)
        delete _view.data();
}

QSizeF TabViewFrame::sizeForFrameByAreatype(int area)
{
    switch (area) {
    case 1:
        return {660, 356};
    case 2:
        return {480, 328};
    case 3:
        return {408, 328};
    default:
        return {0, 0};
    }
}

void TabViewFrame::initNoFrameTab(const QSizeF& size)
{
    _frameViewSize = size;
    _view = new QWidget();
    _view->resize(size.toSize());
    _tabView = new QTabWidget(_view);
    CNSTabViewMakeTabless(_tabView);
    _tabView->setGeometry(QRect(QPoint(0, 0), size.toSize()));
}

void TabViewFrame::initFramed(const QSizeF& size, const QImage& imageBK)
{
    _frameViewSize = size;
    _view = new QWidget();
    _view->resize(size.toSize());
    // Created before the bar and the tab view, because later siblings stack above earlier ones and
    // the picture must lie behind both.
    _imageViewBK = new QLabel(_view);
    _imageViewBK->setGeometry(QRect(QPoint(0, 0), size.toSize()));
    _imageViewBK->setScaledContents(true);
    if (!imageBK.isNull())
        _imageViewBK->setPixmap(QPixmap::fromImage(imageBK));
    // The bar across the top, the pages under it.
    _imageTabViewBar = new ImageTabViewBar(
        QRectF(0, size.height() - kBarHeight, size.width(), kBarHeight), _view);
    _tabView = new QTabWidget(_view);
    CNSTabViewMakeTabless(_tabView);
    // For area 1 the bar takes y 326 with height 30 and the tab view y 0 with height 326, so they
    // meet without overlapping.
    CommonFunction::setFrame(_tabView, QRectF(0, 0, size.width(), size.height() - kBarHeight));
    _imageTabViewBar->setMainContainer(_tabView);
    _imageTabViewBar->setTabInterval(0);
}

void TabViewFrame::addView(QWidget* view, const QString& title)
{
    if (_nFrameType == TAB_FRAME_TYPE_FRAMED && _imageTabViewBar != nullptr) {
        const QList<QImage> quarters =
            CommonFunction::splitFourImageToArray(CommonFunction::imageNamed(QStringLiteral("Table_BTN.PNG")));
        // The second and third parts of the split picture serve as the normal and selected looks;
        // if the split yields too few parts, a null image is passed instead.
        const QImage normal = quarters.size() > 1 ? quarters.at(1) : QImage();
        const QImage selected = quarters.size() > 2 ? quarters.at(2) : QImage();
        _imageTabViewBar->addTabByView(view, normal, selected, title, QString());
    } else if (_tabView != nullptr) {
        CNSTabViewInsertItem(_tabView, -1, title, view);
        // Lets whatever lies behind the page show through.
        if (view != nullptr)
            view->setAutoFillBackground(false);
    }
}

void TabViewFrame::switchTab(const QString& title)
{
    if (_imageTabViewBar != nullptr)
        _imageTabViewBar->selectTab(title);
    else
        CNSTabViewSelectIdentifier(_tabView, title);
}

void TabViewFrame::setShowTitle(bool show)
{
    _blShowTitle = show;
    if (_imageTabViewBar != nullptr)
        _imageTabViewBar->setShowIndentifier(show);
}
