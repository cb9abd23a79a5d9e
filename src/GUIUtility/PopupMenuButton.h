#pragma once

#include <QPointer>
#include <QPushButton>

class QMenu;

// A button that pops up its menu where it is pressed.
class PopupMenuButton : public QPushButton {
    Q_OBJECT
public:
    explicit PopupMenuButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    void setPopupMenu(QMenu* menu) { menuPopup = menu; }
    QMenu* getPopupMenu() const { return menuPopup; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QMenu> menuPopup;
};
