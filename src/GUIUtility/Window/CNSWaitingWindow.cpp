#include "CNSWaitingWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "CNSPerformSelector.h"
#include "CNSRoundView.h"
#include "CNSSheet.h"
#include "ComOperation.h"
#include "CommonFunction.h"

CNSWaitingWindow* CNSWaitingWindow::popupWaitingWindowWithTitle(const QString& title,
                                                                QWidget* modualWin)
{
    auto* waiting = new CNSWaitingWindow(title, modualWin);
    waiting->showMe();
    return waiting;
}

CNSWaitingWindow::CNSWaitingWindow(const QString& title, QWidget* modualWin)
    : QObject(modualWin), _strTitle(title), _winModual(modualWin)
{
    auto* win = new CNSRoundView();
    win->setImage(QStringLiteral("Dlg_Small_BK.png"));
    win->setAttribute(Qt::WA_TranslucentBackground);
    win->setFixedSize(win->pictureSize());
    const int w = win->width();
    // A bar without range is the platform's busy indicator.
    _progressIndicator = new QProgressBar(win);
    _progressIndicator->setTextVisible(false);
    _progressIndicator->setRange(0, 1);
    _progressIndicator->setGeometry(24, 28, 24, 24);
    _lableTitle = new QLabel(win);
    _lableTitle->setTextFormat(Qt::PlainText);
    _lableTitle->setFont(CommonFunction::fontOfSize(13));
    _lableTitle->setWordWrap(true);
    _lableTitle->setGeometry(60, 20, w - 84, 40);
    _btnCancel = new QPushButton(qtTrId("IDS_CANCEL"), win);
    _btnCancel->setGeometry(w - 24 - 88, win->height() - 24 - 28, 88, 28);
    connect(_btnCancel, &QPushButton::clicked, this, &CNSWaitingWindow::actionCancel);
    _winWaitingWindw = win;
    _lableTitle->setText(title);
}

CNSWaitingWindow::~CNSWaitingWindow()
{
    delete _winWaitingWindw.data();
}

QWidget* CNSWaitingWindow::window() const
{
    return _winWaitingWindw;
}

void CNSWaitingWindow::showMe()
{
    if (_winWaitingWindw.isNull())
        return;
    _progressIndicator->setRange(0, 0);
    CNSBeginSheet(_winWaitingWindw, _winModual);
}

void CNSWaitingWindow::closeMe()
{
    if (_winWaitingWindw.isNull())
        return;
    _progressIndicator->setRange(0, 1);
    _winWaitingWindw->close();
    CNSEndSheet(_winWaitingWindw);
}

void CNSWaitingWindow::setHidenCancelButton(bool hidden)
{
    _btnCancel->setHidden(hidden);
}

void CNSWaitingWindow::setCancelActionSelector(const char* action, QObject* target)
{
    _actionCancel = action != nullptr ? QByteArray(action) : QByteArray();
    _target = target;
}

void CNSWaitingWindow::actionCancel()
{
    // First abort a running operator search; the flag is cleared when the
    // exchange in progress ends.
    ComOperation::GetInstance()->setCopsCancel();
    CNSTargetAction action{_target, _actionCancel};
    if (action.isSet())
        action.perform();
    else
        closeMe();
}
