/*
 * Shows a list of variants as read-only table rows and reports double clicks to a container
 * object. The setters only store the list, the column count and the method names; updateMenu()
 * then rebuilds the model from them. Both setObject() overloads do that themselves, while after
 * the single setters the caller has to.
 */
#include "MenuTableView.h"

#include <QMouseEvent>
#include <QStandardItemModel>

#include "CNSPerformSelector.h"

MenuTableView::MenuTableView(QWidget* parent) : QTableView(parent)
{
    _model = new QStandardItemModel(this);
    setModel(_model);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
}

void MenuTableView::setObject(QObject* container, const QVariantList& withMutableItemsArray,
                              const char* withShowSelector, int columnsCount)
{
    _container = container;
    _menuList = withMutableItemsArray;
    _callBack = selector(withShowSelector);
    _nColCnt = columnsCount;
    updateMenu();
}

void MenuTableView::setObject(QObject* container, const QVariantList& withMutableItemsArray,
                              const char* withItemAction)
{
    _container = container;
    _menuList = withMutableItemsArray;
    _nColCnt = 1;
    _itemAction = selector(withItemAction);
    updateMenu();
}

void MenuTableView::replaceListArray(const QVariantList& list)
{
    // The visible rows stay as they were until updateMenu() runs.
    _menuList = list;
}

void MenuTableView::replaceItemAction(const char* action)
{
    _itemAction = selector(action);
}

void MenuTableView::replaceItemCallBack(const char* callBack)
{
    _callBack = selector(callBack);
}

void MenuTableView::replaceMenuLstCountCallBack(const char* callBack)
{
    _cntCallBack = selector(callBack);
}

void MenuTableView::setColumnsCount(int count)
{
    _nColCnt = count;
}

void MenuTableView::registShowMethodForTableView(const char* showSelector)
{
    _callBack = selector(showSelector);
}

void MenuTableView::updateMenu()
{
    // Clearing drops the columns along with the items, so the column count is set again below.
    _model->clear();
    // A count of 0 or less still gives one column.
    const int columns = qMax(1, _nColCnt);
    _model->setColumnCount(columns);
    for (const QVariant& value : _menuList) {
        QList<QStandardItem*> row;
        // Every cell of a row carries the same text: three entries and two columns make three rows
        // of two equal cells.
        for (int c = 0; c < columns; ++c)
            row.append(new QStandardItem(value.toString()));
        _model->appendRow(row);
    }
}

void MenuTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Clicks on empty space are ignored, as are rows beyond a list that was shortened without a
    // rebuild.
    if (!index.isValid() || index.row() >= _menuList.size())
        return;
    CNSTargetAction action{_container, _itemAction};
    action.perform(this);
}
