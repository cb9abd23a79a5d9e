#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include "CNSPerformSelector.h"

class ImageTabItem;
class ImageTabItemAgent;
class QTabWidget;

enum {
    IMAGE_TAB_LAYOUT_HORIZONTAL = 0,
    IMAGE_TAB_LAYOUT_VERTICAL = 1,
};

// A bar of image tabs over a tab view: each tab switches the view to its
// page (or only performs its action), and the tab-changed callback is told
// the new identifier. Frames have their origin at the bar's bottom-left.
class ImageTabViewBar : public QWidget {
    Q_OBJECT
public:
    explicit ImageTabViewBar(const QRectF& frame, QWidget* parent = nullptr);

    // True when the tab was added.
    bool addTabByAgent(const ImageTabItemAgent* agent);
    bool addTabByView(QWidget* view, const QImage& tabImage, const QImage& alternateImage,
                      const QString& identifier, const QString& toolTip, QObject* target,
                      const char* action);
    bool addTabByView(QWidget* view, const QImage& tabImage, const QImage& alternateImage,
                      const QString& identifier, const QString& toolTip);
    bool addTabByView(QWidget* view, const QImage& tabImage, const QString& identifier,
                      const QString& toolTip);
    bool addTabByView(QWidget* view, const QImage& tabImage, const QString& identifier,
                      const QString& toolTip, QObject* target, const char* action);

    // An identifier no tab has is ignored.
    void selectTab(const QString& identifier);
    QString currentSelection() const { return _strIdentifierSelected; }
    ImageTabItem* findTabItemById(const QString& identifier) const;
    QList<ImageTabItem*> tabs() const;

    void setMainContainer(QTabWidget* container) { _viewContainer = container; }
    QTabWidget* mainContainer() const { return _viewContainer; }
    void setLeftMargin(int margin) { _leftMargin = margin; }
    void setTabInterval(int interval) { _nTabInterval = interval; }
    // 0 horizontal, 1 vertical; other values make every later add fail.
    void setLayOut(int layout) { _layout = layout; }
    // 0: from the right edge leftwards, pages appended; other: left to right, pages inserted first.
    void setAddButtonOrderType(int order) { _order = order; }
    void setButtonType(int kind);
    void showTitle(bool show) { _blShowTitle = show; }
    void setShowIndentifier(bool show);
    // A slot taking the new identifier (QString).
    void setTabChangedSelector(const char* selector, QObject* target);

    void setFont(const QFont& font, ImageTabItem* item);
    void setFont(const QFont& font);
    void setFontSize(int size);

    void setImageTabItem(ImageTabItem* item, int state);
    QSizeF lastItemSize() const { return _sizeItem; }

public slots:
    void ActionSelectTab(QObject* sender);

private:
    QList<QPointer<ImageTabItem>> _tabArray;
    QString _strIdentifierSelected;
    int _nTabInterval = 20;
    QSizeF _sizeItem{20, 20};
    QPointer<QTabWidget> _viewContainer;
    int _leftMargin = 0;
    int _order = 1;
    int _layout = IMAGE_TAB_LAYOUT_HORIZONTAL;
    int _nMaxButtonCount = 0;
    bool _blShowIndentifier = false;
    CNSTargetAction _tabChanged;
    bool _blShowTitle = false;
    bool _blCustomButtonType = false;
    int _nButtonType = 0;
};
