/*
 * Keeps pages in a tab widget with its own tab bar hidden, so a page is reached through the
 * identifier that addItemWithView returns and selectItemWithIdentifier takes.
 */
#include "CNSZKWTabView.h"

#include <QTabBar>

namespace {
// Main thread only.
int g_itemCounter = 0;
} // namespace

CNSZKWTabView::CNSZKWTabView(QWidget* parent) : QTabWidget(parent)
{
    tabBar()->hide();
    setDocumentMode(true);
    connect(this, &QTabWidget::currentChanged, this, &CNSZKWTabView::tabView);
}

QString CNSZKWTabView::addItemWithView(QWidget* view)
{
    if (view == nullptr)
        return {};
    const QString identifier = QStringLiteral("Item %1").arg(g_itemCounter++);
    addTab(view, identifier);
    _arrObjects.append(Item{identifier, view});
    return identifier;
}

int CNSZKWTabView::indexOfItem(const QString& identifier) const
{
    for (const Item& item : _arrObjects) {
        // A destroyed page leaves its entry here with a null view, which is skipped. The index
        // comes from the tab widget, since list positions need not match page positions.
        if (item.identifier == identifier && item.view)
            return indexOf(item.view);
    }
    return -1;
}

void CNSZKWTabView::selectItemWithIdentifier(const QString& identifier)
{
    const int index = indexOfItem(identifier);
    if (index >= 0)
        setCurrentIndex(index);
}
