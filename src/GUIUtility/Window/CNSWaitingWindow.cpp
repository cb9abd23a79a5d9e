/*
 * Shows a modal please-wait sheet with a spinner, a text and a Cancel button. The constructor
 * builds the window without showing it; showMe starts the spinner and opens the sheet over the
 * parent window, and closeMe stops and hides both, so the same object can be shown again. Cancel
 * first tells ComOperation to give up the search and then either calls the target's action or
 * closes the sheet itself.
 */
#include "CNSWaitingWindow.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "CNSFourImageButton.h"
#include "CNSPerformSelector.h"
#include "CNSRoundView.h"
#include "CNSSheet.h"
#include "ComOperation.h"
#include "CommonFunction.h"

// The spinning indicator: twelve spokes, the bright one going round.
class CNSWaitingWindow::Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        _timer.setInterval(80);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] {
            _step = (_step + 1) % 12;
            update();
        });
    }
    void start() { _timer.start(); }
    void stop() { _timer.stop(); }
    bool isSpinning() const { return _timer.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const qreal r = qMin(width(), height()) / 2.0;
        for (int i = 0; i < 12; ++i) {
            QColor color(0x9c, 0x72, 0x00);
            // The remainder is a spoke's distance from _step, 0 to 11, mapped to an opacity of
            // 0.25 to 1. With _step at 3, spoke 3 gets 0.25, spoke 4 about 0.32 and spoke 2 the
            // full 1.0; raising _step moves the bright spoke on clockwise.
            color.setAlphaF(0.25 + 0.75 * (((i - _step + 12) % 12) / 11.0));
            p.setPen(QPen(color, r / 4, Qt::SolidLine, Qt::RoundCap));
            // The same upright line is drawn twelve times; turning the painter by 30 degrees after
            // each one completes the circle.
            p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
            p.rotate(30);
        }
    }

private:
    QTimer _timer;
    int _step = 0;
};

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
    // The view starts without a parent; CNSBeginSheet makes it a child of the modal window's top
    // level when it is shown.
    auto* win = new CNSRoundView();
    win->setImage(QStringLiteral("Dlg_Small_BK.png"));
    win->setAttribute(Qt::WA_TranslucentBackground);
    win->setFixedSize(win->pictureSize());
    const int w = win->width();
    _progressIndicator = new Spinner(win);
    _progressIndicator->setGeometry(24, 28, 28, 28);
    _lableTitle = new QLabel(win);
    _lableTitle->setTextFormat(Qt::PlainText);
    _lableTitle->setFont(CommonFunction::fontOfSize(13));
    _lableTitle->setWordWrap(true);
    _lableTitle->setGeometry(60, 20, w - 84, 40);
    // At the default size of 360 x 140 the button's corner lands at (244, 94), below the text,
    // which ends at y 60.
    _btnCancel = CNSMakeDialogButton(win, qtTrId("IDS_CANCEL"), w - 24 - 92, win->height() - 20 - 26);
    connect(_btnCancel, &QAbstractButton::clicked, this, &CNSWaitingWindow::actionCancel);
    // There is no confirming button, so Enter is passed on. While Cancel is hidden, Escape is
    // still taken but clicks nothing.
    CNSSetSheetButtons(win, nullptr, _btnCancel);
    _winWaitingWindw = win;
    _lableTitle->setText(title);
}

CNSWaitingWindow::~CNSWaitingWindow()
{
    // Once shown, the view belongs to the parent window and may be destroyed before this object;
    // the QPointer is then null and the delete does nothing.
    delete _winWaitingWindw.data();
}

QWidget* CNSWaitingWindow::progressIndicator() const
{
    return _progressIndicator;
}

bool CNSWaitingWindow::isIndicatorSpinning() const
{
    return _progressIndicator->isSpinning();
}

QWidget* CNSWaitingWindow::window() const
{
    return _winWaitingWindw;
}

void CNSWaitingWindow::showMe()
{
    if (_winWaitingWindw.isNull())
        return;
    _progressIndicator->start();
    CNSBeginSheet(_winWaitingWindw, _winModual);
}

void CNSWaitingWindow::closeMe()
{
    if (_winWaitingWindw.isNull())
        return;
    _progressIndicator->stop();
    // Neither call deletes the view, because WA_DeleteOnClose is not set on it; it goes in the
    // destructor or with its parent window.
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
    // Held through a QPointer, so a target destroyed while the sheet is up reads as null instead
    // of dangling.
    _target = target;
}

// Reached by a click on Cancel and by Escape, which SheetKeys turns into such a click.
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
