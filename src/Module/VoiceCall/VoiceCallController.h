#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "ModuleProtocol.h"

class AppConfig;
class CNSCheckBoxButton;
class CNSFourImageButton;
class CNSTextField;
class QTimer;
class SettingItemAgent;

// A sound file the page plays: the ring tone's test and the incoming call.
class VoiceCallSound {
public:
    virtual ~VoiceCallSound() = default;
    // False when the file cannot be played (a format the sound system does not know).
    virtual bool load(const QString& path) = 0;
    virtual void play() = 0;
    // True when it stopped (or was not playing).
    virtual bool stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual QString source() const = 0;
    // Called once when a loaded file turns out unplayable.
    std::function<void()> onError;
};

// The call settings page "IDS_CALL_SETTINGS": prompt on an incoming call, the
// ring tone on or off, and the ring-tone file with a test player.
class VoiceCallController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    using SoundMaker = std::function<std::unique_ptr<VoiceCallSound>()>;

    // config: the store of the settings; none means the facade's.
    explicit VoiceCallController(AppConfig* config = nullptr, SoundMaker makeSound = SoundMaker());
    ~VoiceCallController() override;

    // Nothing ever sets the calling flag.
    static bool isCalling();

    QWidget* view() override { return _view; }
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    bool restoreUIState() override;

    void setTimerScale(double scale) { m_timerScale = scale; }

    CNSCheckBoxButton* incomingPromptBox() const { return _checkIncomingPmtEnable; }
    CNSCheckBoxButton* ringToneBox() const { return _checkRingToneEnable; }
    CNSTextField* ringtonePathField() const { return _txtRingtonePath; }
    CNSFourImageButton* browseButton() const { return _imgBtnBrowse; }
    CNSFourImageButton* testButton() const { return _imgBtnTest; }
    CNSFourImageButton* applyButton() const { return _imgBtnApply; }
    CNSFourImageButton* cancelButton() const { return _imgBtnCancel; }
    VoiceCallSound* testSound() const { return _sndTest.get(); }
    VoiceCallSound* incomingCallSound() const { return _sndIncomingCall.get(); }
    bool isStatusCheckRunning() const;

    // The file panel's end: the chosen file (empty when cancelled).
    void browseDidEnd(const QString& path);

public slots:
    void settingViewSelected() override {}
    void actionIncomingPmtEnableCheck();
    void actionRingToneEnableCheck();
    void actionButtonBrowse();
    void actionButtonTest();
    void actionCallSettingOK();
    void actionCancel();
    void actionStatusCheck();

private:
    void buildView();
    void checkApplyState();
    void checkBrowseAndTestState();
    void reportUnplayable();
    AppConfig* config() const;

    QPointer<QWidget> _view;
    CNSCheckBoxButton* _checkIncomingPmtEnable = nullptr;
    CNSCheckBoxButton* _checkRingToneEnable = nullptr;
    CNSTextField* _txtRingtonePath = nullptr;
    CNSFourImageButton* _imgBtnBrowse = nullptr;
    CNSFourImageButton* _imgBtnTest = nullptr;
    CNSFourImageButton* _imgBtnApply = nullptr;
    CNSFourImageButton* _imgBtnCancel = nullptr;
    bool _bshowWinIncoming = true;
    bool _ifRingSoundON = true;
    QString _strRingtonePath;
    std::unique_ptr<VoiceCallSound> _sndTest;
    std::unique_ptr<VoiceCallSound> _sndIncomingCall;
    // The one status check: every Test restarts it.
    QTimer* _timerStatusChecker = nullptr;
    SettingItemAgent* _settingItemAgent = nullptr;

    AppConfig* m_config;
    SoundMaker m_makeSound;
    double m_timerScale = 1.0;
};
