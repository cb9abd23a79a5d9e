#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class CNSFourImageButton;
class SkinButtonBase;
class QTimer;
class QWidget;
class CNSRoundView;
class CNSRoundWindow;

enum {
    POP_WINDOW_STYLE_NONE = 0,
    POP_WINDOW_STYLE_OK = 1,
    POP_WINDOW_STYLE_OK_CANCEL = 2,
    POP_WINDOW_STYLE_YES_NO_CANCEL = 3,
    POP_WINDOW_STYLE_VIEW_CANCEL = 4,
    POP_WINDOW_STYLE_OK_FLOATING = 5,
};

// A message box with a choice of button sets, shown as a sheet on its
// window, or (styles 4 and 5) as a free window near the right edge of the
// first screen. A button without a selector closes the box.
class CNSPopWindow : public QObject {
    Q_OBJECT
public:
    // Makes one and shows it; the window (or, without one, the application) owns it.
    static CNSPopWindow* popupWindowWithTitle(const QString& title, QWidget* modualWin, int style);

    CNSPopWindow(const QString& title, QWidget* modualWin, int style);
    ~CNSPopWindow() override;

    void showMe();
    void closeMe();
    void setHidenCancelButton(bool hidden);
    int getWinStyle() const { return _iStyle; }

    // Slots without arguments; the three share one target.
    void setOKActionSelector(const char* action, QObject* target);
    void setBtnNOActionSelector(const char* action, QObject* target);
    void setCancelActionSelector(const char* action, QObject* target);

    CNSRoundWindow* window() const { return _winWaitingWindw; }
    CNSRoundView* contentView() const { return _contentView; }
    QLabel* titleLabel() const { return _lableTitle; }
    CNSFourImageButton* okButton() const { return _btnOK; }
    CNSFourImageButton* noButton() const { return _btnNO; }
    CNSFourImageButton* cancelDownButton() const { return _btnCancelDown; }
    SkinButtonBase* cancelButton() const { return _btnCancel; }
    // Styles 4 and 5 show a free window, the others a sheet.
    static bool isFloatingStyle(int style);

public slots:
    void actionOK();
    void actionNo();
    void actionCancel();

private:
    QPointer<CNSRoundWindow> _winWaitingWindw;
    CNSRoundView* _contentView = nullptr;
    SkinButtonBase* _btnCancel = nullptr;
    CNSFourImageButton* _btnOK = nullptr;
    CNSFourImageButton* _btnCancelDown = nullptr;
    CNSFourImageButton* _btnNO = nullptr;
    QLabel* _lableTitle = nullptr;
    QString _strTitle;
    QPointer<QWidget> _winModual;
    QByteArray _actionCancel;
    QByteArray _actionOK;
    QByteArray _actionNo;
    QPointer<QObject> _target;
    int _iStyle = POP_WINDOW_STYLE_OK_CANCEL;
    QTimer* _timerExp = nullptr;
};
