#pragma once

#include <functional>

#include <QPointer>
#include <QTableView>

#include "CNSPerformSelector.h"

class QLineEdit;
#include <QMenu>

// The table under the toolkit's lists: transparent when asked, an optional
// callback that can veto the context menu, a length limit for edited cells,
// and a hook that decides which rows a click or a key may choose.
class CNSTableView : public QTableView {
    Q_OBJECT
public:
    explicit CNSTableView(QWidget* parent = nullptr);

    // No input limit, no focus ring.
    void awakeFromNib();

    // The callback is asked before a context menu; an answer other than 0
    // shows no menu. It takes no argument and answers an int.
    void setInitMenuTarget(QObject* target, const char* initMenuSelector);
    void setTransparentBackground(bool transparent);
    bool transparentBackground() const { return _blTransparentBackground; }
    bool isOpaque() const { return false; }

    // The table's own context menu (not owned).
    void setMenu(QMenu* menu) { _menu = menu; }
    QMenu* menu() const { return _menu; }
    // The menu a context-menu event gets: none for anything but a mouse press,
    // none when the init-menu callback vetoes it, else the table's own.
    QMenu* menuForEvent(const QContextMenuEvent* event);

    // A limit below 1 lets any length through.
    void setMaxInputLength(int length);
    int maxInputLength() const { return _blIsSetMaxInput ? nMaxInputValue : -1; }
    // Cuts the edited text to the limit.
    void textDidChange(QLineEdit* fieldEditor);

    // Whether a click or key press may choose the row (the platform's
    // shouldSelectRow of the table's delegate). Unset: every row.
    void setShouldSelectRow(std::function<bool(int)> shouldSelectRow)
    {
        _shouldSelectRow = std::move(shouldSelectRow);
    }
    bool shouldSelectRow(int row) const { return !_shouldSelectRow || _shouldSelectRow(row); }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    CNSTargetAction _initMenu;
    bool _blTransparentBackground = false;
    bool _blIsSetMaxInput = false;
    int nMaxInputValue = -1;
    QPointer<QMenu> _menu;
    std::function<bool(int)> _shouldSelectRow;
};
