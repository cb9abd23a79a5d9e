/*
 * Treats the tab text as the key of a page, so finding, selecting and inserting pages all work by
 * that string. Changing a tab's text changes its identifier.
 */
#include "CNSTabViewItems.h"

#include <QTabBar>
#include <QTabWidget>

int CNSTabViewIndexOfIdentifier(const QTabWidget* tabView, const QString& identifier)
{
    if (tabView == nullptr)
        return -1;
    for (int i = 0; i < tabView->count(); ++i) {
        // With equal texts the first page wins.
        if (tabView->tabText(i) == identifier)
            return i;
    }
    return -1;
}

bool CNSTabViewSelectIdentifier(QTabWidget* tabView, const QString& identifier)
{
    // A null tab view also gives -1 here, so it is not touched below.
    const int index = CNSTabViewIndexOfIdentifier(tabView, identifier);
    if (index < 0)
        return false;
    tabView->setCurrentIndex(index);
    return true;
}

void CNSTabViewInsertItem(QTabWidget* tabView, int index, const QString& identifier, QWidget* view)
{
    if (tabView == nullptr)
        return;
    QWidget* page = view != nullptr ? view : new QWidget();
    if (index < 0)
        tabView->addTab(page, identifier);
    else
        tabView->insertTab(index, page, identifier);
}

void CNSTabViewMakeTabless(QTabWidget* tabView)
{
    tabView->tabBar()->hide();
    // Document mode drops the frame around the pages.
    tabView->setDocumentMode(true);
}
