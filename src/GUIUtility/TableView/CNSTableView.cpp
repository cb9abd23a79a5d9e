#include "CNSTableView.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>

CNSTableView::CNSTableView(QWidget* parent) : QTableView(parent)
{
    awakeFromNib();
}

void CNSTableView::awakeFromNib()
{
    _blIsSetMaxInput = false;
    nMaxInputValue = -1;
    setFocusPolicy(Qt::NoFocus);
}

void CNSTableView::setInitMenuTarget(QObject* target, const char* initMenuSelector)
{
    _initMenu.target = target;
    _initMenu.action = initMenuSelector != nullptr ? QByteArray(initMenuSelector) : QByteArray();
}

void CNSTableView::setTransparentBackground(bool transparent)
{
    _blTransparentBackground = transparent;
    // The scroll area draws its background only when the table is not transparent,
    // and the table then skips its own background as well.
    setAutoFillBackground(!transparent);
    viewport()->setAutoFillBackground(!transparent);
    setAttribute(Qt::WA_TranslucentBackground, transparent);
    QPalette pal = palette();
    if (transparent) {
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Window, Qt::transparent);
    }
    setPalette(transparent ? pal : QPalette());
}

QMenu* CNSTableView::menuForEvent(const QContextMenuEvent* event)
{
    if (event == nullptr || event->reason() != QContextMenuEvent::Mouse)
        return nullptr;
    if (_initMenu.isSet()) {
        int answer = 0;
        if (QMetaObject::invokeMethod(_initMenu.target.data(), _initMenu.action.constData(),
                                      Qt::DirectConnection, Q_RETURN_ARG(int, answer))
            && answer != 0)
            return nullptr;
    }
    return _menu;
}

void CNSTableView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = menuForEvent(event)) {
        menu->popup(event->globalPos());
        event->accept();
        return;
    }
    event->ignore();
}

void CNSTableView::setMaxInputLength(int length)
{
    _blIsSetMaxInput = true;
    nMaxInputValue = length;
}

void CNSTableView::textDidChange(QLineEdit* fieldEditor)
{
    if (fieldEditor == nullptr || !_blIsSetMaxInput || nMaxInputValue < 1)
        return;
    const QString text = fieldEditor->text();
    if (text.size() > nMaxInputValue)
        fieldEditor->setText(text.left(nMaxInputValue));
}

QItemSelectionModel::SelectionFlags CNSTableView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const
{
    // Programmatic selections do not come through here; user clicks and keys
    // do. A refused row, or a click on no row, leaves the selection as it is,
    // and a selected row is never toggled off.
    if (event == nullptr)
        return QTableView::selectionCommand(index, event);
    if (!index.isValid() || !shouldSelectRow(index.row()))
        return QItemSelectionModel::NoUpdate;
    if (selectionMode() == SingleSelection)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTableView::selectionCommand(index, event);
}

bool CNSTableView::viewportEvent(QEvent* event)
{
    // Cell editors are made as children of the viewport; watch their text.
    if (event->type() == QEvent::ChildPolished) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        auto* editor = qobject_cast<QLineEdit*>(child);
        if (editor != nullptr && !editor->property("cnsInputLimit").toBool()) {
            editor->setProperty("cnsInputLimit", true);
            connect(editor, &QLineEdit::textChanged, this,
                    [this, editor = QPointer<QLineEdit>(editor)] { textDidChange(editor); });
        }
    }
    return QTableView::viewportEvent(event);
}
