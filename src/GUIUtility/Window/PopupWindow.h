#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

class QLabel;
class SkinButtonBase;
class QScrollArea;
class QTextEdit;
class QTimer;
class QWidget;
class CNSRoundView;

// A notice at the top-right corner of the first screen that closes itself
// after a time-out (10 s unless changed; -1 never) and then lets itself go.
class PopupWindow : public QObject {
    Q_OBJECT
public:
    // Owned by itself: it deletes itself when its window closes.
    static PopupWindow* NewInstance();

    void showByMessage(const QString& message);
    void showByTitle(const QString& title, const QString& message, int timeOut);
    void show();

    void setTitle(const QString& title) { _strTitle = title; }
    void setMessage(const QString& message) { _strMessage = message; }
    void setTimeOut(int seconds) { _nTimeOut = seconds; }
    void disableTimer(bool disable)
    {
        if (disable)
            _nTimeOut = -1;
    }
    // A frame on the first screen, origin at its bottom-left corner.
    void setPosition(const QRectF& frame);
    void setShowScrollPopup(bool scroll) { _blShowSrollPopup = scroll; }
    void setBackImage(const QImage& image);
    // Only while the window is shown.
    void setShowContent(const QString& text);
    QWidget* popupWin() const;

    int timeOutSeconds() const { return _nTimeOut; }
    QString title() const { return _strTitle; }
    QString message() const { return _strMessage; }
    QTimer* timer() const { return _timerExp; }
    QLabel* messageLabel() const { return _lblMessages; }
    QTextEdit* contentView() const { return _txtViewContent; }
    SkinButtonBase* closeButton() const { return _btnQuit; }

    // Milliseconds per second of time-out; tests shorten it.
    static void setMillisecondsPerSecond(int ms);

public slots:
    void actionClose();
    void timeOut(); // the timer's action

private:
    PopupWindow();
    ~PopupWindow() override;
    void awakeFromNib();
    void release();

    QLabel* _lblMessages = nullptr;
    QLabel* _lblTitle = nullptr;
    SkinButtonBase* _btnQuit = nullptr;
    QPointer<CNSRoundView> _winPopup;
    QLabel* _viewBackImage = nullptr;
    QScrollArea* _scrollView = nullptr;
    QPointer<CNSRoundView> _winSrollPopup;
    QTextEdit* _txtViewContent = nullptr;
    QString _strTitle;
    QString _strMessage;
    int _nTimeOut = 10;
    QTimer* _timerExp = nullptr;
    bool _blCustomSetPoint = false;
    QRectF _pointCustom;
    bool _blShowSrollPopup = false;
    QPointer<QWidget> _winTmp;
    QImage _backImage;
    bool _released = false;
};
