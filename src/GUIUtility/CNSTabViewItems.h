#pragma once

#include <QString>

class QTabWidget;
class QWidget;

// Tab views are tab widgets without tabs; an item's identifier is its tab text.
// The index of the item with that identifier, -1 when none.
int CNSTabViewIndexOfIdentifier(const QTabWidget* tabView, const QString& identifier);
// Shows the item; an unknown identifier changes nothing.
bool CNSTabViewSelectIdentifier(QTabWidget* tabView, const QString& identifier);
// Adds an item at the index (-1: at the end); an item without a view gets an empty page.
void CNSTabViewInsertItem(QTabWidget* tabView, int index, const QString& identifier, QWidget* view);
// A tab widget without tabs and border.
void CNSTabViewMakeTabless(QTabWidget* tabView);
