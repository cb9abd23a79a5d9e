#pragma once

#include <QList>
#include <QPointer>
#include <QTabWidget>

// A tab view without tabs and border whose items are named "Item 0",
// "Item 1", ... from one counter for the whole process.
class CNSZKWTabView : public QTabWidget {
    Q_OBJECT
public:
    struct Item {
        QString identifier;
        QPointer<QWidget> view;
    };

    explicit CNSZKWTabView(QWidget* parent = nullptr);

    // Nothing without a view; returns the new item's identifier (empty when none).
    QString addItemWithView(QWidget* view);
    const QList<Item>& items() const { return _arrObjects; }
    // The index of the item with that identifier, -1 when none.
    int indexOfItem(const QString& identifier) const;
    void selectItemWithIdentifier(const QString& identifier);

    void awakeFromNib() {}
    void tabView(int) {}

private:
    QList<Item> _arrObjects;
    QPointer<QWidget> _preTabViewItem;
};
