#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class CNSFourImageButton;
class QWidget;

// The progress sheet of bulk operations: a bar, a "done / total" count and
// a Cancel button. The operation advances it one step per finished request
// and polls isCanceled and isStoped between requests.
class CNSProgressBar : public QObject {
    Q_OBJECT
public:
    // Stopped until shown.
    explicit CNSProgressBar(QWidget* modalWindow, QObject* parent = nullptr);
    // The title has no effect; this bar is not marked stopped before it is shown.
    CNSProgressBar(const QString& title, QWidget* forWin, QObject* parent = nullptr);
    ~CNSProgressBar() override;

    void setModalWindow(QWidget* window) { _forWin = window; }
    void setTarget(QObject* target) { _target = target; }
    // A slot without arguments.
    void setCancelAction(const char* action)
    {
        _cancleAction = action != nullptr ? QByteArray(action) : QByteArray();
    }
    void setMaxValue(int value) { _nMaxValue = value; }
    void setDisableCancel(bool disable) { _disableCancel = disable; }
    void setTitle(const QString& title) { Q_UNUSED(title); }

    void show();
    void setCurrentValue(int value);
    void AddOneUnitValue() { setCurrentValue(_nCurrentValue + 1); }
    void stop();
    bool isCanceled() const { return _blCanceled; }
    bool isStoped() const { return _blStoped; }

    void setProgressString();

    // The sheet and its parts (null until first shown).
    QWidget* progressWin() const { return _progressWin; }
    QLabel* countLabel() const { return _lblTitle; }
    CNSFourImageButton* cancelButton() const { return _btnCancel; }
    QProgressBar* progressIndicator() const { return _progressIndicator; }
    int currentValue() const { return _nCurrentValue; }

public slots:
    void actionCancel();

private:
    void loadWindow();

    QProgressBar* _progressIndicator = nullptr;
    QLabel* _lblTitle = nullptr;
    CNSFourImageButton* _btnCancel = nullptr;
    QPointer<QWidget> _progressWin;
    QByteArray _cancleAction;
    QPointer<QObject> _target;
    QPointer<QWidget> _forWin;
    QString _strTitle;
    int _nMaxValue = 0;
    int _nCurrentValue = 0;
    bool _blCanceled = false;
    bool _blStoped = false;
    bool _disableCancel = false;
};
