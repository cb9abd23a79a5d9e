#pragma once

#include <QPointer>
#include <QWidgetAction>

#include "MenuButton.h"

// A menu item whose view is a MenuButton; the forwarders reach that button.
class CNSMenuItem : public QWidgetAction {
    Q_OBJECT
public:
    explicit CNSMenuItem(QObject* parent = nullptr);
    ~CNSMenuItem() override;

    // Makes the item's button with the size of the rectangle.
    void setMenuItemView(const QRectF& rect);
    MenuButton* menuButton() const { return _menuBtn; }
    void setMenuItemTitle(const QString& title);
    void setMenuItemAction(const QByteArray& action, QObject* toTarget);
    void setMenuItemFrame(const QRectF& frame);
    void setTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setCheckmarkImage(const QImage& image);
    void setImagePosition(SkinButtonBase::ImagePosition position);

    void setTag(int tag) { _tag = tag; }
    int tag() const { return _tag; }

private:
    QPointer<MenuButton> _menuBtn;
    int _tag = 0;
};
