/*
 * Puts a MenuButton into a menu as the default widget of an action. setMenuItemView() has to come
 * first: it creates the button and keeps it in _menuBtn, and the other setters do nothing while
 * there is none. Calling it again makes a fresh button, so title, action and colours must be set
 * again.
 */
#include "CNSMenuItem.h"

#include "CommonFunction.h"

CNSMenuItem::CNSMenuItem(QObject* parent) : QWidgetAction(parent) {}

// The default widget belongs to the action and goes with it.
CNSMenuItem::~CNSMenuItem() = default;

void CNSMenuItem::setMenuItemView(const QRectF& rect)
{
    auto* button = new MenuButton;
    button->setFixedSize(rect.size().toSize());
    button->setText(QStringLiteral("menuItem"));
    // Without a focus policy the button does not take the keyboard focus by click or Tab.
    button->setFocusPolicy(Qt::NoFocus);
    button->setButtonType(SkinButtonBase::MomentaryPushIn);
    button->setBordered(false);
    button->setEnabled(true);
    button->setFont(CommonFunction::fontOfSize(11.0));
    button->setLayoutDirection(Qt::LayoutDirectionAuto);
    // Replacing the view lets the old button go.
    setDefaultWidget(button);
    _menuBtn = button;
}

void CNSMenuItem::setMenuItemTitle(const QString& title)
{
    // A title given before the button exists is dropped, not kept for later.
    if (_menuBtn)
        _menuBtn->setText(title);
}

void CNSMenuItem::setMenuItemAction(const QByteArray& action, QObject* toTarget)
{
    if (_menuBtn)
        _menuBtn->setbuttonAction(action, toTarget);
}

void CNSMenuItem::setMenuItemFrame(const QRectF& frame)
{
    // Only the size of the frame counts; its origin is ignored.
    if (_menuBtn)
        _menuBtn->setFixedSize(frame.size().toSize());
}

void CNSMenuItem::setTextColor(const QColor& color)
{
    if (_menuBtn)
        _menuBtn->setTextColor(color);
}

void CNSMenuItem::setBackgroundColor(const QColor& color)
{
    if (_menuBtn)
        _menuBtn->setBackgroundColor(color);
}

void CNSMenuItem::setCheckmarkImage(const QImage& image)
{
    if (_menuBtn)
        _menuBtn->setPicture(image);
}

void CNSMenuItem::setImagePosition(SkinButtonBase::ImagePosition position)
{
    if (_menuBtn)
        _menuBtn->setImagePosition(position);
}
