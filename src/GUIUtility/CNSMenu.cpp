/*
 * Refreshes the items of a menu whenever it is about to open. setItemTag() only records the choice
 * in the item tags; menuWillOpen() turns the tags into check pictures, so a change shows at the
 * next opening.
 */
#include "CNSMenu.h"

#include "CNSMenuItem.h"
#include "CommonFunction.h"

CNSMenu::CNSMenu(QWidget* parent) : QMenu(parent) { awakeFromNib(); }

void CNSMenu::awakeFromNib()
{
    // The unique connection lets this be called again without running menuWillOpen() twice per
    // opening.
    connect(this, &QMenu::aboutToShow, this, &CNSMenu::menuWillOpen, Qt::UniqueConnection);
}

QList<CNSMenuItem*> CNSMenu::menuItems() const
{
    QList<CNSMenuItem*> items;
    for (QAction* action : actions()) {
        // Separators and plain actions are skipped, so the index in setItemTag() counts
        // CNSMenuItems only.
        if (auto* item = qobject_cast<CNSMenuItem*>(action))
            items.append(item);
    }
    return items;
}

void CNSMenu::menuWillOpen()
{
    const QImage checked = CommonFunction::imageNamed(QStringLiteral("Menu_Check"));
    const QImage unchecked = CommonFunction::imageNamed(QStringLiteral("Menu_UN_Check"));
    for (CNSMenuItem* item : menuItems()) {
        item->setBackgroundColor(Qt::white);
        item->setCheckmarkImage(item->tag() == kCheckedTag ? checked : unchecked);
        item->setImagePosition(SkinButtonBase::ImageLeft);
    }
}

void CNSMenu::setItemTag(int index)
{
    const QList<CNSMenuItem*> items = menuItems();
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setTag(index >= 0 && i == index ? kCheckedTag : 0);
}
