#pragma once

#include "CNSPerformSelector.h"
#include "SkinButtonBase.h"

// The button that serves as the view of a menu item: it calls its target
// when pressed, closes the menu and lights up while the pointer is over it.
class MenuButton : public SkinButtonBase {
    Q_OBJECT
public:
    explicit MenuButton(QWidget* parent = nullptr);

    void createTrackingArea() { setTracking(true); }
    // Replaces the action only when one is given and the target only when one is given.
    void setbuttonAction(const QByteArray& action, QObject* toTarget);
    QObject* target() const { return _target.target; }
    QByteArray action() const { return _target.action; }
    void setTextColor(const QColor& color) { SkinButtonBase::setTextColor(color); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseEntered() override;
    void mouseExited() override;

private:
    CNSTargetAction _target;
};
