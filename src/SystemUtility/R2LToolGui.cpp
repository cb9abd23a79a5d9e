/*
 * Mirrors a widget tree in place: R2LView moves each child to the opposite side of its parent,
 * lets setR2LProperty adapt that child, then descends into it. Positions come from the current
 * geometry, so sizes must be settled before the call. A second call would move the children back.
 */
#include "R2LTool.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

namespace {

// Widgets that show text of their own take a right-to-left writing direction.
bool hasWritingDirection(const QWidget* view)
{
    return qobject_cast<const QLabel*>(view) || qobject_cast<const QLineEdit*>(view) ||
           qobject_cast<const QAbstractButton*>(view) || qobject_cast<const QComboBox*>(view) ||
           qobject_cast<const QAbstractSpinBox*>(view);
}

} // namespace

void R2LTool::setR2LProperty(QWidget* view)
{
    if (view == nullptr)
        return;
    if (hasWritingDirection(view))
        view->setLayoutDirection(Qt::RightToLeft);

    if (auto* table = qobject_cast<QTableView*>(view)) {
        QHeaderView* header = table->horizontalHeader();
        header->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Column 0 to the last place, then to the last but one, and so on.
        int n = header->count();
        // With four columns 0 1 2 3 the order becomes 1 2 3 0, then 2 3 1 0, then 3 2 1 0. The
        // last remaining section needs no move.
        for (int i = 0; i + 1 < n; ++i)
            header->moveSection(0, n - 1 - i);
    } else if (auto* text = qobject_cast<QTextEdit*>(view)) {
        text->setLayoutDirection(Qt::RightToLeft);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(view)) {
        plain->setLayoutDirection(Qt::RightToLeft);
    }
}

void R2LTool::R2LView(QWidget* view)
{
    if (view == nullptr || !isRTLlanguage())
        return;
    const int width = view->width();
    QList<QWidget*> children;
    // For a tab widget only the pages are mirrored, not its internal children such as the tab bar.
    if (auto* tabs = qobject_cast<QTabWidget*>(view)) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            if (page == nullptr)
                return;
            children.append(page);
        }
    } else {
        children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
    for (QWidget* child : children) {
        // A child window has screen coordinates, so mirroring it within the parent would misplace
        // it.
        if (child->isWindow())
            continue;
        // Keeps the margin but swaps its side: in a parent 200 wide, a child at x 10 with width 50
        // goes to 140.
        child->move(width - child->x() - child->width(), child->y());
        setR2LProperty(child);
        R2LView(child);
    }
}
