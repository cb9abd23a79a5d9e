/*
 * Drives a message box whose visible part is a separate top-level window. The constructor builds
 * all the buttons and hides those the style does not use; showMe() then shows the window as a
 * sheet or as a free window. A click goes to actionOK(), actionNo() or actionCancel(), which
 * either runs the selector stored for that button or closes the box. Closing leaves this object
 * alive until its owner deletes it.
 */
#include "CNSPopWindow.h"

#include <QApplication>
#include <QLabel>

#include "CNSFourImageButton.h"
#include "SkinButtonBase.h"
#include "CNSPerformSelector.h"
#include "CNSRoundView.h"
#include "CNSRoundWindow.h"
#include "CNSSheet.h"
#include "CommonFunction.h"

namespace {
// Copies the name, so the caller's string need not outlive the call; null becomes empty, which
// means no selector.
QByteArray selectorOf(const char* action)
{
    return action != nullptr ? QByteArray(action) : QByteArray();
}
} // namespace

CNSPopWindow* CNSPopWindow::popupWindowWithTitle(const QString& title, QWidget* modualWin,
                                                 int style)
{
    auto* pop = new CNSPopWindow(title, modualWin, style);
    if (modualWin == nullptr)
        pop->setParent(qApp);
    // The box is visible before the caller can set selectors on the returned object; until they
    // are set its buttons just close it.
    pop->showMe();
    return pop;
}

bool CNSPopWindow::isFloatingStyle(int style)
{
    return style == POP_WINDOW_STYLE_VIEW_CANCEL || style == POP_WINDOW_STYLE_OK_FLOATING;
}

CNSPopWindow::CNSPopWindow(const QString& title, QWidget* modualWin, int style)
    : QObject(modualWin), _strTitle(title), _winModual(modualWin), _iStyle(style)
{
    // Has no parent, so the destructor deletes it, and the widgets inside go with it.
    _winWaitingWindw = new CNSRoundWindow();
    _contentView = new CNSRoundView(_winWaitingWindw);
    // The background picture is given on show; size the box for it now.
    const QSize size = QSize(360, 140);
    _winWaitingWindw->resize(size);
    _winWaitingWindw->centre();
    _contentView->setGeometry(0, 0, size.width(), size.height());
    const int w = size.width();
    const int h = size.height();

    _lableTitle = new QLabel(_contentView);
    _lableTitle->setTextFormat(Qt::PlainText);
    _lableTitle->setWordWrap(true);
    _lableTitle->setFont(CommonFunction::fontOfSize(13));
    _lableTitle->setGeometry(24, 22, w - 72, 56);
    _btnCancel = CNSMakeCloseButton(_contentView);
    // Right to left along the bottom: Cancel, No, OK.
    const int bw = 92, bh = 26, gap = 10, by = h - 20 - bh;
    // Places are the same for every style: 360 by 140 puts the row at y 94, with Cancel at x 244,
    // No at 142 and OK at 40. A hidden button leaves its gap.
    _btnCancelDown = CNSMakeDialogButton(_contentView, QString(), w - 24 - bw, by);
    _btnNO = CNSMakeDialogButton(_contentView, QString(), w - 24 - 2 * bw - gap, by);
    _btnOK = CNSMakeDialogButton(_contentView, QString(), w - 24 - 3 * bw - 2 * gap, by);
    connect(_btnOK, &QAbstractButton::clicked, this, &CNSPopWindow::actionOK);
    connect(_btnNO, &QAbstractButton::clicked, this, &CNSPopWindow::actionNo);
    connect(_btnCancelDown, &QAbstractButton::clicked, this, &CNSPopWindow::actionCancel);
    // The close button acts as Cancel, so it runs the cancel selector too.
    connect(_btnCancel, &QAbstractButton::clicked, this, &CNSPopWindow::actionCancel);
    CNSSetSheetButtons(_winWaitingWindw, _btnOK, _btnCancelDown);

    if (isFloatingStyle(style)) {
        const QRect area = CNSFirstScreenVisibleArea();
        // Replaces the centred position: on an area 1440 wide the 360 wide box starts at x 1075.
        CNSPlaceOnFirstScreen(_winWaitingWindw, area.width() - _winWaitingWindw->width() - 5, 120);
        _winWaitingWindw->update();
    }
    _lableTitle->setText(title);
    _btnCancelDown->setText(qtTrId("IDS_CANCEL"));
    _btnOK->setText(qtTrId("IDS_OK"));
    _btnNO->setText(qtTrId("IDS_NO"));

    // Starts from OK and Cancel; a case changes what differs. Yes and View are the OK button with
    // another caption, so they run actionOK(). POP_WINDOW_STYLE_NONE leaves just the close button.
    bool ok = true, no = false, cancelDown = true;
    switch (style) {
    case POP_WINDOW_STYLE_NONE:
        ok = cancelDown = false;
        break;
    case POP_WINDOW_STYLE_OK:
    case POP_WINDOW_STYLE_OK_FLOATING:
        cancelDown = false;
        break;
    case POP_WINDOW_STYLE_YES_NO_CANCEL:
        _btnOK->setText(qtTrId("IDS_YES"));
        no = true;
        break;
    case POP_WINDOW_STYLE_VIEW_CANCEL:
        _btnOK->setText(qtTrId("IDS_VIEW"));
        break;
    default: // POP_WINDOW_STYLE_OK_CANCEL and any unknown style
        break;
    }
    _btnOK->setVisible(ok);
    _btnNO->setVisible(no);
    _btnCancelDown->setVisible(cancelDown);
    _btnOK->setEnabled(true);
    _btnNO->setEnabled(true);
    _btnCancelDown->setEnabled(true);
}

CNSPopWindow::~CNSPopWindow()
{
    delete _winWaitingWindw.data();
}

void CNSPopWindow::showMe()
{
    if (_winWaitingWindw.isNull())
        return;
    _contentView->setImage(QStringLiteral("Dlg_Small_BK.png"));
    if (isFloatingStyle(_iStyle)) {
        _winWaitingWindw->show();
        _winWaitingWindw->raise();
        _winWaitingWindw->activateWindow();
    } else {
        CNSBeginSheet(_winWaitingWindw, _winModual);
    }
}

void CNSPopWindow::closeMe()
{
    if (_winWaitingWindw.isNull())
        return;
    _winWaitingWindw->close();
    CNSEndSheet(_winWaitingWindw);
}

void CNSPopWindow::setHidenCancelButton(bool hidden)
{
    _btnCancel->setHidden(hidden);
}

void CNSPopWindow::setOKActionSelector(const char* action, QObject* target)
{
    _actionOK = selectorOf(action);
    // Overwrites the target for all three buttons: setting OK with one object and then Cancel with
    // another makes both call the second.
    _target = target;
}

void CNSPopWindow::setBtnNOActionSelector(const char* action, QObject* target)
{
    _actionNo = selectorOf(action);
    _target = target;
}

void CNSPopWindow::setCancelActionSelector(const char* action, QObject* target)
{
    _actionCancel = selectorOf(action);
    _target = target;
}

void CNSPopWindow::actionOK()
{
    CNSTargetAction action{_target, _actionOK};
    // With a selector set the box stays open here; the slot has to call closeMe() itself. The same
    // holds for No and Cancel.
    if (action.isSet())
        action.perform();
    else
        closeMe();
}

void CNSPopWindow::actionNo()
{
    CNSTargetAction action{_target, _actionNo};
    if (action.isSet())
        action.perform();
    else
        closeMe();
}

void CNSPopWindow::actionCancel()
{
    // A generic message box has nothing to do with the operator search, so
    // its Cancel leaves the serial port's search-cancel flag alone.
    CNSTargetAction action{_target, _actionCancel};
    if (action.isSet())
        action.perform();
    else
        closeMe();
}
