#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include "CNSPerformSelector.h"

class CNSTableView;
class QAbstractItemDelegate;
class QAbstractScrollArea;
class SelectListModel;

enum SelectListStyle {
    SELECT_LIST_STYLE_TEXT = 0,
    SELECT_LIST_STYLE_ICON_TEXT = 1,
    SELECT_LIST_STYLE_TITLE_TEXT = 2,
};

// The one-column list of pages, contacts and menus: rows of fixed height,
// each text shortened with "..." to the column's width, optional icons or
// title pictures, rows that cannot be chosen, one callback when the
// selection changes. Rows are identified by their text.
class SelectList : public QWidget {
    Q_OBJECT
public:
    enum TruncatePosition { TruncateStart, TruncateMiddle, TruncateEnd };

    // The frame has its origin at the parent's bottom-left corner.
    explicit SelectList(const QRectF& frame, QWidget* parent = nullptr);
    ~SelectList() override;

    void configTable();
    void updateUI() { configTable(); }
    void setListStly(int style);
    int listStly() const { return _stly; }

    void addListItem(const QString& item);
    void addListItem(const QString& item, const QImage& withIcon);
    void addListTitleItem(const QString& item);
    void setTitleBgImage(const QImage& image);
    void insertListItem(const QString& item, int atIndex);
    void insertListItem(const QString& item, int atIndex, const QImage& withIcon);
    void setListItemByArray(const QStringList& items);
    // Out of range: nothing happens.
    void removeItemByIndex(int index);
    void removeItemByItemName(const QString& name);
    // Also forgets the selection callback.
    void removeAllItem();
    void enableItemByID(const QString& item, bool enable);
    void selectItemByIndex(int index);
    void selectItemByItemName(const QString& name);
    int selectionIndex() const;
    QString selectionItemName() const;
    void reloadData();

    // The callback gets the list: a slot taking a QObject*.
    void setTarget(QObject* target) { _target = target; }
    void setActionItemSelectedChanged(const char* action)
    {
        _actionItemSelectedChanged = action != nullptr ? QByteArray(action) : QByteArray();
    }
    void setFirstRowBold(bool bold);
    void setChangeLine(bool changeLine);
    void setAllRowFont(const QFont& font);
    void setFontSize(qreal size);
    void setRowHight(qreal height);
    qreal rowHeight() const { return _rowHeight; }
    static qreal deaultRowHeight() { return 34.0; }
    void setBackgroudColor(const QColor& color);
    // Platform alignment numbers: 0 left, 1 right, 2 centre, 3 justified, 4 natural.
    void setTextAligment(int alignment);
    QWidget* view() { return this; }

    QStringList items() const { return _arrayItems; }
    CNSTableView* tableView() const { return _tableView; }
    QAbstractScrollArea* scrollView() const;
    QAbstractItemDelegate* cell() const { return _cell; }
    bool isItemDisabled(const QString& item) const { return _dictDisableItem.contains(item); }
    QImage imageForRow(int row) const { return _dictItemImage.value(row); }
    // The column's width in whole points.
    int columnWidth() const;

    // Delegate and data-source answers.
    int numberOfRowsInTableView() const { return _arrayItems.size(); }
    bool shouldSelectRow(int row) const;
    QFont fontForRow(int row) const;
    QString displayTextForRow(int row) const;
    QString toolTipForRow(int row) const;
    bool wrapsRow(int row) const;
    void tableViewSelectionDidChange();

    // Shortens the text with "..." until it fits the width in the font.
    static QString setByTrcanateWithAttributeForWidth(const QString& text, const QFont& font,
                                                      qreal width, TruncatePosition position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutTable();

    CNSTableView* _tableView = nullptr;
    SelectListModel* _model = nullptr;
    QAbstractItemDelegate* _cell = nullptr;
    QStringList _arrayItems;
    QPointer<QObject> _target;
    QByteArray _actionItemSelectedChanged;
    bool _blConfiged = false;
    int _stly = SELECT_LIST_STYLE_TEXT;
    QHash<int, QImage> _dictItemImage;
    QImage _titleBgImage;
    QHash<QString, QString> _dictDisableItem;
    qreal _rowHeight = 34.0;
    bool _blFirstLineBold = false;
    bool _changeLine = false;
    QFont _cellFont;
    Qt::Alignment _alignment = Qt::AlignLeft;
    int _lastSelection = -1;
};
