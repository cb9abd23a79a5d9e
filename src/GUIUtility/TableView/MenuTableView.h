/*
 * Separates the stored menu list from the item model that displays it, so changes can be collected
 * and shown with one updateMenu() call.
 */
#pragma once

#include <QPointer>
#include <QTableView>
#include <QVariantList>

class QStandardItemModel;

// A table of menu rows; a double click on a row performs the item action on
// the container with the table as argument.
class MenuTableView : public QTableView {
    Q_OBJECT
public:
    explicit MenuTableView(QWidget* parent = nullptr);

    // Leaves the item action as it was.
    void setObject(QObject* container, const QVariantList& withMutableItemsArray,
                   const char* withShowSelector, int columnsCount);
    // Uses one column and leaves the show callback as it was.
    void setObject(QObject* container, const QVariantList& withMutableItemsArray,
                   const char* withItemAction);
    void replaceListArray(const QVariantList& list);
    void replaceItemAction(const char* action);
    void replaceItemCallBack(const char* callBack);
    void replaceMenuLstCountCallBack(const char* callBack);
    void setColumnsCount(int count);
    void registShowMethodForTableView(const char* showSelector);
    void setWindow(QWidget* window) { _win = window; }
    QWidget* window() const { return _win; }
    void updateMenu();

    QVariantList menuList() const { return _menuList; }
    int columnsCount() const { return _nColCnt; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Copies the name, so the caller's string need not outlive the call; null becomes an empty
    // name.
    static QByteArray selector(const char* name) { return name != nullptr ? QByteArray(name) : QByteArray(); }

    QVariantList _menuList;
    // Not owned; becomes null when the container is destroyed.
    QPointer<QObject> _container;
    QByteArray _callBack;
    QByteArray _cntCallBack;
    QByteArray _itemAction;
    QPointer<QWidget> _win;
    int _nColCnt = 1;
    // A child of the table, deleted with it.
    QStandardItemModel* _model = nullptr;
};
