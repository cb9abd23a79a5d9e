/*
 * Shows a counted sheet that closes itself once the count reaches the maximum. show() starts a
 * run: it clears the count and flags and builds the window if there is none. setCurrentValue()
 * then moves the count until stop() closes the sheet, or actionCancel() marks the run cancelled.
 */
#include "CNSProgressBar.h"

#include <QLabel>
#include <QProgressBar>

#include "CNSFourImageButton.h"
#include "CNSPerformSelector.h"
#include "CNSRoundView.h"
#include "CNSSheet.h"
#include "CommonFunction.h"

CNSProgressBar::CNSProgressBar(QWidget* modalWindow, QObject* parent)
    : QObject(parent), _forWin(modalWindow), _blStoped(true)
{
}

CNSProgressBar::CNSProgressBar(const QString& title, QWidget* forWin, QObject* parent)
    : QObject(parent), _forWin(forWin)
{
    setTitle(title);
}

CNSProgressBar::~CNSProgressBar()
{
    delete _progressWin.data();
}

void CNSProgressBar::loadWindow()
{
    auto* win = new CNSRoundView();
    win->setImage(QStringLiteral("Dlg_Small_BK.png"));
    win->setAttribute(Qt::WA_TranslucentBackground);
    // The size comes from the picture, so setImage() has to run first.
    win->setFixedSize(win->pictureSize());
    const int w = win->width();
    _lblTitle = new QLabel(win);
    _lblTitle->setTextFormat(Qt::PlainText);
    _lblTitle->setFont(CommonFunction::fontOfSize(13));
    _lblTitle->setGeometry(24, 24, w - 48, 20);
    _progressIndicator = new QProgressBar(win);
    _progressIndicator->setTextVisible(false);
    _progressIndicator->setGeometry(24, 52, w - 48, 14);
    _btnCancel = CNSMakeDialogButton(win, QString(), w - 24 - 92, win->height() - 20 - 26);
    connect(_btnCancel, &QAbstractButton::clicked, this, &CNSProgressBar::actionCancel);
    CNSSetSheetButtons(win, nullptr, _btnCancel);
    _progressWin = win;
    _btnCancel->setText(qtTrId("IDS_CANCEL"));
    // Building the window clears this flag, so setDisableCancel() holds when called after the
    // first show().
    _disableCancel = false;
}

void CNSProgressBar::show()
{
    _nCurrentValue = 0;
    _blCanceled = false;
    _blStoped = false;
    if (_progressWin.isNull())
        loadWindow();
    setProgressString();
    // The maximum is handed to the bar here, so setMaxValue() belongs before show().
    _progressIndicator->setMaximum(_nMaxValue);
    _progressIndicator->setValue(0);
    CNSBeginSheet(_progressWin, _forWin);
    _btnCancel->setEnabled(true);
}

void CNSProgressBar::setProgressString()
{
    if (_lblTitle != nullptr)
        _lblTitle->setText(QStringLiteral("%1 / %2").arg(_nCurrentValue).arg(_nMaxValue));
}

void CNSProgressBar::setCurrentValue(int value)
{
    _nCurrentValue = value;
    setProgressString();
    // The bar ignores values above its maximum, so 6 of 5 is drawn as 5 while the label says 6 /
    // 5.
    if (_progressIndicator != nullptr)
        _progressIndicator->setValue(qMin(value, _progressIndicator->maximum()));
    if (_nCurrentValue >= _nMaxValue)
        stop();
}

void CNSProgressBar::stop()
{
    if (!_progressWin.isNull()) {
        _progressWin->close();
        CNSEndSheet(_progressWin);
    }
    if (_progressIndicator != nullptr)
        _progressIndicator->setValue(0);
    _blStoped = true;
}

void CNSProgressBar::actionCancel()
{
    // Runs before the flags change, so the slot still sees isCanceled() false.
    CNSTargetAction action{_target, _cancleAction};
    if (action.isSet())
        action.perform();
    _blCanceled = true;
    // With cancelling disabled the sheet stays up with its button greyed; the operation sees
    // isCanceled() and ends the run.
    if (!_disableCancel)
        stop();
    else if (_btnCancel != nullptr)
        _btnCancel->setEnabled(false);
}
