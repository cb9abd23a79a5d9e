#pragma once

#include <QList>
#include <QMenu>

class CNSMenuItem;

// A menu of CNSMenuItems with one checked item (tag 100; every other item 0).
class CNSMenu : public QMenu {
    Q_OBJECT
public:
    enum { kCheckedTag = 100 };

    explicit CNSMenu(QWidget* parent = nullptr);

    // Watches its own opening.
    void awakeFromNib();
    // White items; the checked one with "Menu_Check", the others "Menu_UN_Check".
    void menuWillOpen();
    // A negative index clears every tag; otherwise only that item is checked.
    void setItemTag(int index);
    QList<CNSMenuItem*> menuItems() const;
};
