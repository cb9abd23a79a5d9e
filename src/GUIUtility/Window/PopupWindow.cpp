/*
 * Shows a notice in one of two frameless windows, a plain one with labels or one with a scrolled
 * text. The setters mostly store values; show() calls awakeFromNib, which builds both windows anew
 * from these values and points _winTmp at the chosen one, then starts the time-out. The timer and
 * the close button both close that window and call release(), which has the object delete itself.
 * Title, message, scroll mode and position therefore have to be set before show().
 */
#include "PopupWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>

#include "SkinButtonBase.h"
#include "CNSRoundView.h"
#include "CNSSheet.h"
#include "CommonFunction.h"

namespace {
// Shared by the popups of the whole program, not kept per object.
int g_msPerSecond = 1000;

CNSRoundView* makePopupFrame()
{
    auto* win = new CNSRoundView();
    win->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    win->setAttribute(Qt::WA_TranslucentBackground);
    win->setImage(QStringLiteral("Dlg_Small_BK.png"));
    win->setFixedSize(win->pictureSize());
    return win;
}
} // namespace

void PopupWindow::setMillisecondsPerSecond(int ms)
{
    // The floor of 1 keeps a zero or negative value from turning the time-outs into zero or
    // negative intervals.
    g_msPerSecond = qMax(1, ms);
}

PopupWindow* PopupWindow::NewInstance()
{
    return new PopupWindow();
}

PopupWindow::PopupWindow() : _strTitle(QString::fromLatin1("")) {}

PopupWindow::~PopupWindow()
{
    // The two windows have no parent, so nothing else deletes them; a null QPointer makes the
    // delete do nothing.
    delete _winPopup.data();
    delete _winSrollPopup.data();
}

void PopupWindow::awakeFromNib()
{
    // A fresh pair of windows on every show.
    delete _winPopup.data();
    // The labels, buttons and text view are children of these windows and go with them; their
    // pointers are set anew below.
    delete _winSrollPopup.data();

    _winPopup = makePopupFrame();
    const int w = _winPopup->width();
    const int h = _winPopup->height();
    // Created first so that it lies beneath the title, the message and the close button: later
    // siblings stack on top.
    _viewBackImage = new QLabel(_winPopup);
    _viewBackImage->setGeometry(0, 0, w, h);
    if (!_backImage.isNull())
        _viewBackImage->setPixmap(QPixmap::fromImage(_backImage));
    _lblTitle = new QLabel(_winPopup);
    _lblTitle->setTextFormat(Qt::PlainText);
    _lblTitle->setFont(CommonFunction::fontOfSize(13, true));
    _lblTitle->setGeometry(20, 14, w - 64, 20);
    _lblMessages = new QLabel(_winPopup);
    _lblMessages->setTextFormat(Qt::PlainText);
    _lblMessages->setWordWrap(true);
    _lblMessages->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _lblMessages->setFont(CommonFunction::fontOfSize(13));
    _lblMessages->setGeometry(20, 38, w - 40, h - 50);
    _btnQuit = CNSMakeCloseButton(_winPopup);
    connect(_btnQuit, &QAbstractButton::clicked, this, &PopupWindow::actionClose);

    _winSrollPopup = makePopupFrame();
    _scrollView = new QScrollArea(_winSrollPopup);
    _scrollView->setGeometry(12, 38, w - 24, h - 50);
    _scrollView->setFrameShape(QFrame::NoFrame);
    _txtViewContent = new QTextEdit();
    // The text view was made without a parent; setWidget passes its ownership to the scroll area.
    _scrollView->setWidget(_txtViewContent);
    auto* closeScroll = CNSMakeCloseButton(_winSrollPopup);
    connect(closeScroll, &QAbstractButton::clicked, this, &PopupWindow::actionClose);

    // Both windows exist from here on, but the later steps place, show and close the one in
    // _winTmp.
    _winTmp = _blShowSrollPopup ? static_cast<QWidget*>(_winSrollPopup)
                                : static_cast<QWidget*>(_winPopup);
    if (!_strTitle.isEmpty()) {
        _winTmp->setWindowTitle(_strTitle);
        // The label belongs to the plain window; a scroll popup carries the title as its window
        // title alone.
        _lblTitle->setText(_strTitle);
    }
    // Top-right corner of the first screen.
    const QRect area = CNSFirstScreenVisibleArea();
    // The origin is the window's bottom-left corner counted from the area's bottom. In an area of
    // 1920 x 1040 a window of 360 x 140 gets (1560, 900), and 900 + 140 reaches the top edge.
    CNSPlaceOnFirstScreen(_winTmp, area.width() - _winTmp->width(),
                          area.height() - _winTmp->height());
    if (_blShowSrollPopup) {
        _txtViewContent->setReadOnly(true);
        _txtViewContent->setTextInteractionFlags(Qt::NoTextInteraction);
        _txtViewContent->setFixedSize(_scrollView->size());
        QPalette pal = _txtViewContent->palette();
        pal.setColor(QPalette::Base, Qt::white);
        _txtViewContent->setPalette(pal);
        _txtViewContent->setFont(CommonFunction::fontOfSize(14));
        _txtViewContent->setPlainText(_strMessage);
    } else {
        _lblMessages->setText(_strMessage);
    }
    // Runs last, so a frame from setPosition overrides both the corner placement and the picture's
    // size. It is measured on the primary screen's full geometry, not on the area left free by
    // panels.
    if (_blCustomSetPoint) {
        const QRect screen = QGuiApplication::primaryScreen() != nullptr
                                 ? QGuiApplication::primaryScreen()->geometry()
                                 : area;
        const QRectF rect = CommonFunction::qtRectFromFrame(_pointCustom, screen.height());
        _winTmp->setFixedSize(rect.size().toSize());
        _winTmp->move(screen.x() + qRound(rect.x()), screen.y() + qRound(rect.y()));
        _winTmp->update();
    }
}

void PopupWindow::show()
{
    awakeFromNib();
    if (_nTimeOut != -1) {
        // The timer is made once and kept; showing the popup again restarts the countdown instead
        // of adding a second timer.
        if (_timerExp == nullptr) {
            _timerExp = new QTimer(this);
            _timerExp->setSingleShot(true);
            connect(_timerExp, &QTimer::timeout, this, &PopupWindow::timeOut);
        }
        // The default of 10 at 1000 ms per second gives 10000 ms.
        _timerExp->start(_nTimeOut * g_msPerSecond);
    }
    _winTmp->show();
    _winTmp->raise();
    _winTmp->activateWindow();
}

void PopupWindow::showByMessage(const QString& message)
{
    _strMessage = message;
    show();
}

void PopupWindow::showByTitle(const QString& title, const QString& message, int timeOut)
{
    _strTitle = title;
    _strMessage = message;
    _nTimeOut = timeOut;
    show();
}

void PopupWindow::setPosition(const QRectF& frame)
{
    _blCustomSetPoint = true;
    _pointCustom = frame;
}

void PopupWindow::setBackImage(const QImage& image)
{
    _backImage = image;
    // Before the first show there is no label; the stored image is then applied by awakeFromNib.
    if (_viewBackImage != nullptr)
        _viewBackImage->setPixmap(QPixmap::fromImage(image));
}

void PopupWindow::setShowContent(const QString& text)
{
    // The text goes straight to the visible widget and is not stored, so a later show() brings
    // back _strMessage.
    if (_winTmp.isNull() || !_winTmp->isVisible())
        return;
    if (_blShowSrollPopup)
        _txtViewContent->setPlainText(text);
    else
        _lblMessages->setText(text);
}

QWidget* PopupWindow::popupWin() const
{
    return _winTmp;
}

void PopupWindow::release()
{
    if (_released)
        return;
    _released = true;
    // release() runs inside a signal of the timer or of a close button, both of which the
    // destructor takes down, so the deletion has to wait for the event loop.
    deleteLater();
}

void PopupWindow::timeOut()
{
    if (!_winTmp.isNull())
        _winTmp->close();
    release();
}

void PopupWindow::actionClose()
{
    if (!_winTmp.isNull())
        _winTmp->close();
    // The object lives on until the event loop deletes it; stopping the timer keeps timeOut() from
    // running in between.
    if (_timerExp != nullptr)
        _timerExp->stop();
    release();
}
