/*
 * Builds a row or column of image buttons and keeps one of them selected in step with a tab
 * widget. Each added tab gets its place from the number added before it, and its page goes into
 * the container under the same identifier. A click runs ActionSelectTab, which selects the page
 * through selectTab and then performs the tab's own action. Layout, interval, margin, order,
 * button kind and container are read while a tab is added, so they must be set before the tabs
 * they should affect.
 */
#include "ImageTabViewBar.h"

#include <cmath>

#include <QTabWidget>

#include "CNSLog.h"
#include "CNSTabViewItems.h"
#include "CommonFunction.h"
#include "ImageTabItem.h"
#include "ImageTabItemAgent.h"

ImageTabViewBar::ImageTabViewBar(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    CommonFunction::setFrame(this, frame);
}

bool ImageTabViewBar::addTabByAgent(const ImageTabItemAgent* agent)
{
    if (agent == nullptr)
        return false;
    // The temporary byte array lives until the whole call has returned, so the pointer stays valid
    // while addTabByView copies the text.
    return addTabByView(agent->tabView(), agent->tabImage(), agent->tabAlternateImage(),
                        agent->identifierString(), agent->toolTip(), agent->customTarget(),
                        agent->customAction().isEmpty() ? nullptr : agent->customAction().constData());
}

bool ImageTabViewBar::addTabByView(QWidget* view, const QImage& tabImage,
                                   const QImage& alternateImage, const QString& identifier,
                                   const QString& toolTip, QObject* target, const char* action)
{
    // Entries of destroyed tabs stay in the list, so their places are not used again.
    const qsizetype count = _tabArray.size();
    qreal w = std::floor(tabImage.width());
    const qreal h = std::floor(tabImage.height());
    // A strip holds four pictures side by side: one 128 wide gives a tab 32 wide. With an
    // alternate image, the full width counts.
    if (alternateImage.isNull())
        w = std::floor(w / 4); // a four-state strip
    const qreal barW = width();
    const qreal barH = height();
    qreal x = 0;
    qreal y = 0;
    if (_layout == IMAGE_TAB_LAYOUT_HORIZONTAL) {
        y = (barH - h) * 0.5;
        // For a bar 400 wide, tabs of 32 and an interval of 20, the second tab (count 1) gets x =
        // 52 from the left, or 400 - 2 * 52 = 296 from the right.
        x = _order != 0 ? count * (_nTabInterval + w) : barW - (count + 1) * (_nTabInterval + w);
    } else if (_layout == IMAGE_TAB_LAYOUT_VERTICAL) {
        x = (barW - w) * 0.5;
        // y grows upwards here, so a nonzero order stacks from the top down: with height 200, tabs
        // of 32 and an interval of 20, y is 148, then 96. Order 0 stacks from the bottom up.
        y = _order != 0 ? barH - (count + 1) * (_nTabInterval + h) : count * (_nTabInterval + h);
    } else {
        CNSLOG(CNSLOG_ERROR, QStringLiteral("Error layout value"));
        // Leaves before a button is created, so a failed add changes neither the bar nor the
        // container.
        return false;
    }
    x += _leftMargin;
    _sizeItem = QSizeF(w, h);

    auto* item = new ImageTabItem(this);
    if (alternateImage.isNull())
        item->setCNSButtonType(CNS_BUTTON_TYPE_TOGGLE_HOVER);
    // Comes second so that a kind set through setButtonType replaces the hover default; it also
    // applies to tabs with an alternate image.
    if (_blCustomButtonType)
        item->setCNSButtonType(_nButtonType);
    if (alternateImage.isNull()) {
        item->setImage(tabImage);
    } else {
        item->setPicture(tabImage);
        item->setAlternateImage(alternateImage);
    }
    item->setTabView(view);
    item->setToolTip(toolTip);
    item->setIdentifierString(identifier);
    item->setBordered(false);
    // A tab with a page stays down to show the selection; one that only performs an action springs
    // back.
    item->setButtonType(view != nullptr ? SkinButtonBase::Toggle : SkinButtonBase::MomentaryChange);
    item->setText(_blShowTitle ? identifier : QString());
    CommonFunction::setFrame(item, QRectF(x, y, w, h));
    connect(item, &QAbstractButton::clicked, this, [this, item] { ActionSelectTab(item); });
    item->show();

    _tabArray.append(item);
    // Inserting at 0 makes the page order the reverse of the tab order, so pages must be matched
    // by identifier and not by index.
    if (!_viewContainer.isNull())
        CNSTabViewInsertItem(_viewContainer, _order == 0 ? -1 : 0, identifier, view);
    if (target != nullptr && action != nullptr && *action != '\0')
        item->setCustomTarget(target, action);
    return true;
}

bool ImageTabViewBar::addTabByView(QWidget* view, const QImage& tabImage,
                                   const QImage& alternateImage, const QString& identifier,
                                   const QString& toolTip)
{
    return addTabByView(view, tabImage, alternateImage, identifier, toolTip, nullptr, nullptr);
}

bool ImageTabViewBar::addTabByView(QWidget* view, const QImage& tabImage,
                                   const QString& identifier, const QString& toolTip)
{
    return addTabByView(view, tabImage, QImage(), identifier, toolTip, nullptr, nullptr);
}

bool ImageTabViewBar::addTabByView(QWidget* view, const QImage& tabImage,
                                   const QString& identifier, const QString& toolTip,
                                   QObject* target, const char* action)
{
    return addTabByView(view, tabImage, QImage(), identifier, toolTip, target, action);
}

QList<ImageTabItem*> ImageTabViewBar::tabs() const
{
    QList<ImageTabItem*> list;
    for (const QPointer<ImageTabItem>& item : _tabArray) {
        if (!item.isNull())
            list.append(item);
    }
    return list;
}

// With duplicate identifiers the tab added first wins.
ImageTabItem* ImageTabViewBar::findTabItemById(const QString& identifier) const
{
    for (const QPointer<ImageTabItem>& item : _tabArray) {
        if (!item.isNull() && item->identifierString() == identifier)
            return item;
    }
    return nullptr;
}

void ImageTabViewBar::ActionSelectTab(QObject* sender)
{
    auto* item = qobject_cast<ImageTabItem*>(sender);
    if (item == nullptr)
        return;
    // The page is switched first, so the tab's own action runs after the tab-changed callback.
    if (item->tabView() != nullptr)
        selectTab(item->identifierString());
    if (item->custom().isSet())
        item->custom().perform();
}

void ImageTabViewBar::selectTab(const QString& identifier)
{
    ImageTabItem* target = findTabItemById(identifier);
    // The stored identifier is null until the first selection, so there is no tab to switch off
    // then.
    ImageTabItem* current =
        _strIdentifierSelected.isNull() ? nullptr : findTabItemById(_strIdentifierSelected);
    if (current != nullptr && current->identifierString() == identifier) {
        // The click may have toggled the selected tab off, so its state is set again. The page has
        // not changed, hence no callback.
        setImageTabItem(current, 1);
        return;
    }
    // An identifier no page has: the current tab stays selected.
    const bool known = !_viewContainer.isNull()
                           ? CNSTabViewIndexOfIdentifier(_viewContainer, identifier) >= 0
                           : target != nullptr;
    if (!known)
        return;
    if (current != nullptr)
        setImageTabItem(current, 0);
    if (!_viewContainer.isNull())
        CNSTabViewSelectIdentifier(_viewContainer, identifier);
    // Stored before the callback runs, so a listener that asks for currentSelection gets the new
    // identifier. A page without a tab can be selected too: target is null then and
    // setImageTabItem ignores it.
    _strIdentifierSelected = identifier;
    setImageTabItem(target, 1);
    if (_tabChanged.isSet())
        _tabChanged.perform(identifier);
}

void ImageTabViewBar::setButtonType(int kind)
{
    _nButtonType = kind;
    _blCustomButtonType = true;
}

void ImageTabViewBar::setShowIndentifier(bool show)
{
    _blShowIndentifier = show;
    for (ImageTabItem* item : tabs()) {
        item->setText(item->identifierString());
        // Passes the present state through setImageTabItem again, which colours the text of
        // existing tabs when the flag is on.
        setImageTabItem(item, item->state() ? 1 : 0);
    }
}

void ImageTabViewBar::setTabChangedSelector(const char* selector, QObject* target)
{
    // A null selector stores an empty action; the selector text is copied.
    _tabChanged.target = target;
    _tabChanged.action = selector != nullptr ? QByteArray(selector) : QByteArray();
}

void ImageTabViewBar::setFont(const QFont& font, ImageTabItem* item)
{
    if (item != nullptr)
        item->setFont(font);
}

void ImageTabViewBar::setFont(const QFont& font)
{
    // Reaches only the tabs present now; the bar's own font is left alone, so later tabs do not
    // inherit this one.
    for (ImageTabItem* item : tabs())
        setFont(font, item);
}

void ImageTabViewBar::setFontSize(int size)
{
    setFont(CommonFunction::fontOfSize(size));
}

void ImageTabViewBar::setImageTabItem(ImageTabItem* item, int state)
{
    if (item == nullptr)
        return;
    // Black marks the selected tab and white the others; with the flag off the colour is not
    // touched.
    if (_blShowIndentifier)
        item->setTextColor(state == 1 ? QColor(Qt::black) : QColor(Qt::white));
    item->setState(state == 1);
}
