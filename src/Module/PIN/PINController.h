#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

#include "BLPINInfo.h"
#include "ModuleProtocol.h"

class CNSCheckBoxButton;
class CNSFourImageButton;
class CNSSecureTextField;
class QLabel;
class QProgressBar;
class QTimer;
class SettingItemAgent;
class WorkNotification;
namespace platform {
struct Notification;
}

// The security module: after every initialisation it finds out whether the
// SIM needs a code and asks for the PIN, the PUK or a lock code in sheets over
// the main window; its settings page changes the PIN and switches the PIN lock.
// It tells the rest of the application what it found with "PIN_STATUS_UPDATE".
class PINController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    // Which sheet is in use.
    enum ActiveWindow {
        PINCONTROLLER_ACTIVE_WIN_NONE = 0,
        PINCONTROLLER_ACTIVE_WIN_CHANGE = 1,
        PINCONTROLLER_ACTIVE_WIN_CHECK = 2,
        PINCONTROLLER_ACTIVE_WIN_PUK = 3,
        PINCONTROLLER_ACTIVE_WIN_ENABLE = 4,
    };
    // The values "PIN_STATUS_UPDATE" carries under "PIN STATUS".
    enum PinStatus {
        PIN_STATUS_NONE = 0,
        PIN_STATUS_READY = 1,
        PIN_STATUS_NO_SIM = 2,
        PIN_STATUS_PUK_REQUIRED = 3,
        PIN_STATUS_PIN_BLOCKED = 4,
        PIN_STATUS_CODE_REQUIRED = 5,
        PIN_STATUS_MODEM_LOCKED = 6,
    };
    // Retries of a SIM state the modem could not read yet.
    static constexpr int kRetryLimit = 10;
    static constexpr int kFailedCheckLimit = 9999;

    PINController();
    ~PINController() override;

    // Module protocol.
    int initModule() override;
    int checkPin() override;
    void reset() override;
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    Q_INVOKABLE void settingViewSelected() override;
    bool restoreUIState() override;

    // Timers run this many times their nominal length (tests shorten them).
    void setTimerScale(double scale) { m_timerScale = scale; }

    // State, for the page and for tests.
    int activeWindow() const { return _nCurrentActiveWindow; }
    BLPinCheckState simStateInfo() const { return _simStateInfo; }
    bool hasSimState() const { return _hasSimState; }
    bool pinEnabled() const { return _blPinEnabled; }
    static int lastPostedStatus();
    static int failedCheckCount();

    // The controls.
    QWidget* verifySheet() const { return _winPinVerify; }
    QLabel* verifyTitle() const { return _labelPinVerifyTitle; }
    QLabel* verifyErrorInfo() const { return _labelPinVerifyErrorInfo; }
    CNSSecureTextField* verifyField() const { return _textPinVerifyPincode; }
    CNSFourImageButton* verifyOK() const { return _btnPinVerifyOK; }
    CNSFourImageButton* verifyCancel() const { return _btnPinVerifyCancel; }
    QWidget* modifySheet() const { return _winPinModifyOrPuk; }
    QLabel* modifyTitle() const { return _labelPinModifyOrPukTitle; }
    QLabel* modifyErrorInfo() const { return _labelPinModifyOrPukErrorInfo; }
    CNSSecureTextField* modifyField() const { return _textPinModifyOrPuk; }
    CNSSecureTextField* newPinField1() const { return _textPinNewPin1; }
    CNSSecureTextField* newPinField2() const { return _textPinNewPin2; }
    CNSFourImageButton* modifyOK() const { return _btnPinModifyOK; }
    CNSFourImageButton* modifyCancel() const { return _btnPinModifyCancel; }
    QWidget* settingView() const { return _viewPINSetting; }
    CNSCheckBoxButton* pinEnableBox() const { return _checkPinEnable; }
    CNSFourImageButton* applyButton() const { return _btnApply; }
    CNSFourImageButton* cancelButton() const { return _btnCancel; }
    CNSFourImageButton* changePinButton() const { return _btnChangePIN; }
    CNSFourImageButton* unblockButton() const { return _btnUnblockPIN; }

    // Sheets.
    void showPinVerifyWindow(int mode);
    void ShowModifyPinOrPukWindow(bool forPuk);
    void ShowModifyPinWindow() { ShowModifyPinOrPukWindow(false); }
    void closeWindow();
    QWidget* getCurrentActiveWin();

public slots:
    void actionVerifyPin();
    void actionCancelVerifyPin();
    void actionModifyOrVerifyPUK();
    void actionCancelModifyOrVerifyPUK();
    void actionApply();
    void actionCancel();
    void actionChangePIN();
    void actionUnblockPIN();
    void actionPinSettingPinEnableCheck();
    void callBackTextPinVerifyTextChange();
    void callBackTextPinModifyOrPukTextChange();
    void callBackTextPinNewPin1TextChange();
    void callBackTextPinNewPin2TextChange();
    // End action of the blocked-PIN message of the verify sheet.
    Q_INVOKABLE void blockedSheetDidEnd(QWidget* sheet, int returnCode, const QVariant& context);

private:
    void buildSheets();
    void buildSettingPage();
    void setTexts();

    void handleNotifyCheckPin(const platform::Notification& note);
    void handleNotifyGetPINState(const platform::Notification& note);
    void handleNotifyPinVerify(const platform::Notification& note);
    void handleNotifyPUKVerify(const platform::Notification& note);
    void handleNotifyChangePin(const platform::Notification& note);
    void handleNotifyPINEnable(const platform::Notification& note);
    void handleNotifyConnectStatus(const platform::Notification& note);

    void notifyUpdatePinState(int status);
    void send(const char* message, const QVariant& value = QVariant());
    void sendCheckState() { send("MESSAGE_PIN_CHECK_STATE"); }
    // A read the modem could not answer yet, asked again after a second by
    // the timer; false once count has passed the limit (count starts over).
    bool retryLater(QTimer* timer, int& count);
    void closeModifySheet();
    // A change or lock switch ended with the SIM asking for its PUK.
    void blocked();
    // After a refused code: a state check, which opens the sheet in use again.
    void refreshSheets();
    void ButtonStateChange();
    void updateApplyBtnState();
    void setSettingEnabled(bool enabled);
    void enablePin(bool enable);
    void showMessage(const char* textId, QWidget* window);
    void openVerifySheet();
    void openModifySheet();
    QString titleForState(int state) const;
    int maxLengthForState(int state, int mode) const;
    int minLengthForState(int state) const;
    QString remainingText(int count) const;
    int scaled(double seconds) const;
    // Empties the code fields, so no code stays in a hidden sheet.
    void clearVerifyField();
    void clearModifyFields();

    std::unique_ptr<WorkNotification> _workNotification;
    QPointer<QWidget> _mainWin;
    int _nCurrentActiveWindow = PINCONTROLLER_ACTIVE_WIN_NONE;
    BLPinCheckState _simStateInfo;
    bool _hasSimState = false;
    bool _blPinEnabled = false;
    bool _blRequestPinEnable = false;
    bool _bPUKChanged = false;
    bool _bPINStateChanged = false;
    // The 1.0 s re-check; one timer, so a new start replaces the pending one.
    QTimer* _timerVerifyPin = nullptr;
    // The delayed retries of the state check and of the lock read, and how
    // often the state check ran in a row.
    QTimer* m_timerCheckRetry = nullptr;
    QTimer* m_timerLockRetry = nullptr;
    int m_stateRetryCount = 0;
    // A refresh check is on the way, and the user closed its sheet meanwhile.
    bool m_refreshPending = false;
    bool m_refreshCancelled = false;
    // Opening a sheet that found no window is tried again shortly.
    QTimer* m_timerReopenVerify = nullptr;
    QTimer* m_timerReopenModify = nullptr;
    double m_timerScale = 1.0;

    // Verify sheet.
    QPointer<QWidget> _winPinVerify;
    QLabel* _labelPinVerifyTitle = nullptr;
    QLabel* _labelPinVerifyErrorInfo = nullptr;
    CNSSecureTextField* _textPinVerifyPincode = nullptr;
    CNSFourImageButton* _btnPinVerifyOK = nullptr;
    CNSFourImageButton* _btnPinVerifyCancel = nullptr;
    QProgressBar* _progressIndicatorPINVerify = nullptr;
    // Change/PUK sheet.
    QPointer<QWidget> _winPinModifyOrPuk;
    QLabel* _labelPinModifyOrPukTitle = nullptr;
    QLabel* _labelNewPin = nullptr;
    QLabel* _labelConfirm = nullptr;
    QLabel* _labelPinModifyOrPukErrorInfo = nullptr;
    CNSSecureTextField* _textPinModifyOrPuk = nullptr;
    CNSSecureTextField* _textPinNewPin1 = nullptr;
    CNSSecureTextField* _textPinNewPin2 = nullptr;
    CNSFourImageButton* _btnPinModifyOK = nullptr;
    CNSFourImageButton* _btnPinModifyCancel = nullptr;
    QProgressBar* _progressIndicatorModifyOrPUK = nullptr;
    // Settings page.
    QPointer<QWidget> _viewPINSetting;
    QLabel* _labelSecurity = nullptr;
    QLabel* _labelSecurityPINModify = nullptr;
    CNSCheckBoxButton* _checkPinEnable = nullptr;
    CNSFourImageButton* _btnApply = nullptr;
    CNSFourImageButton* _btnCancel = nullptr;
    CNSFourImageButton* _btnChangePIN = nullptr;
    CNSFourImageButton* _btnUnblockPIN = nullptr;
    SettingItemAgent* _settingItemAgent = nullptr;
};
