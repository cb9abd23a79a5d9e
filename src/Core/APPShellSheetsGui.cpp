/*
 * Implements the widget side of the facade: mirroring layouts through the registered tool, finding
 * the topmost sheet and showing message sheets. The messageOK variants all end in
 * messageInformationalAlert, which opens a box without blocking and reports the outcome later by
 * calling named methods on the delegate. Sheets are found by walking the widget tree, so a sheet
 * has to be a direct child of the window it covers.
 */
#include "APPShell.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "R2LTool.h"

namespace {

// The visible window-modal window attached to this one, the latest when several.
QWidget* sheetOf(QWidget* window)
{
    QWidget* sheet = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The visibility test skips a finished box that is hidden but not yet deleted.
        if (child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal)
            sheet = child;
    }
    return sheet;
}

void invokeOnDelegate(QObject* delegate, const char* selector, QWidget* sheet, int returnCode, const QVariant& context)
{
    // A missing delegate or an empty selector means the caller wants no notification.
    if (delegate == nullptr || selector == nullptr || *selector == '\0')
        return;
    QMetaObject::invokeMethod(delegate, selector, Qt::DirectConnection, Q_ARG(QWidget*, sheet),
                              Q_ARG(int, returnCode), Q_ARG(QVariant, context));
}

} // namespace

void APPShell::R2LWindow(QWidget* window)
{
    if (R2LTool* tool = _gR2Ltool.load(); tool != nullptr && window != nullptr)
        tool->R2LView(window);
}

void APPShell::R2LWiew(QWidget* view)
{
    if (R2LTool* tool = _gR2Ltool.load(); tool != nullptr && view != nullptr)
        tool->R2LView(view);
}

QWidget* APPShell::getAttachedSheet(QWidget* window)
{
    if (window == nullptr)
        return nullptr;
    QWidget* current = window;
    // Follows sheets stacked on sheets: with box A on the window and box B on A, the walk ends at
    // B. A new message parented to the result therefore lands on top.
    while (QWidget* sheet = sheetOf(current))
        current = sheet;
    return current;
}

QWidget* APPShell::getModalWindow() { return getAttachedSheet(getMainWindow()); }

void APPShell::messageInformationalAlert(const QString& message, const QString& DefaultButton,
                                         const QString& AlternateButton, const char* EndAction,
                                         const char* CancelAction, const QVariant& Context, QWidget* ModalWin,
                                         QObject* ModalDelegate)
{
    auto* box = new QMessageBox(ModalWin);
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(getAppName());
    // Modem and user texts go here: never rich text, never a format.
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    QPushButton* defaultButton =
        box->addButton(DefaultButton.isEmpty() ? qtTrId("IDS_OK") : DefaultButton, QMessageBox::AcceptRole);
    QPushButton* alternateButton =
        AlternateButton.isEmpty() ? nullptr : box->addButton(AlternateButton, QMessageBox::RejectRole);
    box->setDefaultButton(defaultButton);
    // Escape picks the alternate button when there is one. With a single button it picks the
    // default, so the box can always be dismissed from the keyboard.
    box->setEscapeButton(alternateButton != nullptr ? alternateButton : defaultButton);
    box->setWindowModality(Qt::WindowModal);

    // The box ends after this function has returned, so the selectors are copied and the delegate
    // is held by a QPointer, which turns null if the delegate is destroyed first.
    QPointer<QObject> delegate(ModalDelegate);
    QByteArray endAction(EndAction != nullptr ? EndAction : "");
    QByteArray cancelAction(CancelAction != nullptr ? CancelAction : "");
    QObject::connect(box, &QDialog::finished, box, [=] {
        // Without an alternate button the code is 1 however the box ends. With one, anything but a
        // click on the default button gives 0.
        bool alternate = alternateButton != nullptr && box->clickedButton() != defaultButton;
        int code = alternate ? 0 : 1;
        // Hidden before the delegate runs, so getAttachedSheet no longer returns this box if the
        // delegate opens another message.
        box->hide();
        invokeOnDelegate(delegate.data(), endAction.constData(), box, code, Context);
        // The QPointer is read again here because the end method may have destroyed the delegate.
        invokeOnDelegate(delegate.data(), cancelAction.constData(), box, code, Context);
        // Deletion waits for the event loop, since the box is still emitting its finished signal.
        box->deleteLater();
    });
    _isNeedToClose = false;
    box->open();
}

void APPShell::messageOK(const QString& message, QWidget* ModalWin)
{
    messageInformationalAlert(message, qtTrId("IDS_OK"), QString(), nullptr, nullptr, QVariant(), ModalWin, nullptr);
}

// Passes no cancel action, so the delegate is called once, through EndAction, with code 1.
void APPShell::messageOKWithSelector(const QString& message, QWidget* ModalWin, const char* EndAction,
                                     const QVariant& Context, QObject* ModalDelegate)
{
    messageInformationalAlert(message, qtTrId("IDS_OK"), QString(), EndAction, nullptr, Context, ModalWin,
                              ModalDelegate);
}

void APPShell::messageOKCancelWithSelector(const QString& message, QWidget* ModalWin, const char* EndAction,
                                           const QVariant& Context, QObject* ModalDelegate)
{
    messageInformationalAlert(message, qtTrId("IDS_OK"), qtTrId("IDS_CANCEL"), EndAction, nullptr, Context,
                              ModalWin, ModalDelegate);
}

// A sheet passed to the delegate is already hidden by then, so calling this on it does nothing.
void APPShell::MessageOKSheetDidEnd(QWidget* window)
{
    if (window != nullptr && window->isVisible())
        window->close();
}
