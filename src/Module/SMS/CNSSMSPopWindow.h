#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CNSFourImageButton;
class CNSPopWindow;
class QLabel;
class QWidget;
class SkinButtonBase;

// The SMS module's message box: the toolkit's box with its six button sets
// and actions, and a picture beside the title (the application's icon when
// no picture is given).
class CNSSMSPopWindow : public QObject {
    Q_OBJECT
public:
    // Makes one and shows it; the window (or, without one, the application) owns it.
    static CNSSMSPopWindow* popupWindowWithTitle(const QString& title, const QString& imagePath, QWidget* modualWin,
                                                 int style);

    CNSSMSPopWindow(const QString& title, const QString& imagePath, QWidget* modualWin, int style);
    ~CNSSMSPopWindow() override;

    void showMe();
    void closeMe();
    void setHidenCancelButton(bool hidden);
    int getWinStyle() const;

    // Slots without arguments; the three share one target. A called slot
    // does not close the box; without one the button closes it.
    void setOKActionSelector(const char* action, QObject* target);
    void setBtnNOActionSelector(const char* action, QObject* target);
    void setCancelActionSelector(const char* action, QObject* target);

    QWidget* window() const;
    QLabel* imageView() const { return _imageView; }
    QLabel* titleLabel() const;
    CNSFourImageButton* okButton() const;
    CNSFourImageButton* noButton() const;
    CNSFourImageButton* cancelDownButton() const;
    SkinButtonBase* cancelButton() const;

    // The picture shown for no picture path.
    static QImage applicationIcon();

public slots:
    void actionOK();
    void actionNo();
    void actionCancel();

private:
    QPointer<CNSPopWindow> _box;
    QLabel* _imageView = nullptr;
};
