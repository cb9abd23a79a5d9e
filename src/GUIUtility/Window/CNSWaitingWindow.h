#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class CNSFourImageButton;
class QWidget;
class CNSRoundView;

// The please-wait sheet of the operator search: a spinning indicator, a
// text and a Cancel button that aborts a running search.
class CNSWaitingWindow : public QObject {
    Q_OBJECT
public:
    // Makes one, shows it and hands it out; the parent window owns it.
    static CNSWaitingWindow* popupWaitingWindowWithTitle(const QString& title, QWidget* modualWin);

    CNSWaitingWindow(const QString& title, QWidget* modualWin);
    ~CNSWaitingWindow() override;

    void showMe();
    void closeMe();
    void setHidenCancelButton(bool hidden);
    // A slot without arguments; with one set, Cancel leaves closing to the target.
    void setCancelActionSelector(const char* action, QObject* target);

    QWidget* window() const;
    QLabel* titleLabel() const { return _lableTitle; }
    CNSFourImageButton* cancelButton() const { return _btnCancel; }
    QWidget* progressIndicator() const;
    bool isIndicatorSpinning() const;
    QString title() const { return _strTitle; }

public slots:
    void actionCancel();

private:
    QPointer<CNSRoundView> _winWaitingWindw;
    class Spinner;
    Spinner* _progressIndicator = nullptr;
    CNSFourImageButton* _btnCancel = nullptr;
    QLabel* _lableTitle = nullptr;
    QString _strTitle;
    QPointer<QWidget> _winModual;
    QByteArray _actionCancel;
    QPointer<QObject> _target;
};
