/*
 * Runs the call settings page, from the stored settings to the widgets and back. The constructor
 * builds the widgets and then fills them from the store; the member copies of the three settings
 * hold the last applied state, against which edits are compared. Apply writes the widgets' values
 * to the members and the store, and Cancel copies the members back to the widgets. The ring tone
 * test runs beside this, with a repeating status check that brings the Test button back once the
 * sound has ended.
 */
#include "VoiceCallController.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSSheet.h"
#include "CNSTextField.h"
#include "CommonFunction.h"
#include "NotificationCenter.h"
#include "SettingItemAgent.h"

namespace {

bool g_calling = false;
constexpr double kStatusCheckSeconds = 1.0;
constexpr int kPageWidth = 456;
constexpr int kPageHeight = 332;

// The sound system plays WAV files: a file is playable when it is one.
bool isWaveFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A WAV file opens with "RIFF", four bytes of size, then "WAVE", which is 12 bytes in all. A
    // shorter file yields fewer bytes and is refused by the size test.
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

// Qt Multimedia's player; without an audio output nothing is played, silently.
class EffectSound : public VoiceCallSound {
public:
    // True means the file has a WAV header, not that it will be heard: without an audio output it
    // also returns true but leaves m_effect null. Then play() does nothing and isPlaying() stays
    // false.
    bool load(const QString& path) override
    {
        m_source = path;
        // The former effect goes first, so a refused file cannot leave the previous sound ready to
        // play.
        m_effect.reset();
        if (!isWaveFile(path))
            return false;
        if (QMediaDevices::audioOutputs().isEmpty())
            return true;
        m_effect = std::make_unique<QSoundEffect>();
        // Connected before setSource, so an error raised while the source is being set is not
        // missed. The effect is its own context object, which ends the connection when the effect
        // is destroyed.
        QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, m_effect.get(), [this] {
            if (m_effect != nullptr && m_effect->status() == QSoundEffect::Error && onError)
                onError();
        });
        m_effect->setSource(QUrl::fromLocalFile(path));
        return true;
    }
    void play() override
    {
        if (m_effect != nullptr)
            m_effect->play();
    }
    bool stop() override
    {
        if (m_effect != nullptr)
            m_effect->stop();
        // EffectSound has no failing stop, so the status check can always reset the button after
        // it.
        return true;
    }
    bool isPlaying() const override { return m_effect != nullptr && m_effect->isPlaying(); }
    QString source() const override { return m_source; }

private:
    std::unique_ptr<QSoundEffect> m_effect;
    QString m_source;
};

} // namespace

bool VoiceCallController::isCalling()
{
    return g_calling;
}

VoiceCallController::VoiceCallController(AppConfig* config, SoundMaker makeSound)
    : m_config(config), m_makeSound(std::move(makeSound))
{
    // A caller may supply its own sounds, for instance silent ones for a test; without a maker the
    // page uses EffectSound.
    if (!m_makeSound)
        m_makeSound = [] { return std::make_unique<EffectSound>(); };
    _timerStatusChecker = new QTimer(this);
    _timerStatusChecker->setSingleShot(true);
    connect(_timerStatusChecker, &QTimer::timeout, this, &VoiceCallController::actionStatusCheck);
    buildView();
    // Without a store the members keep their defaults from the header: prompt on, ring tone on, no
    // path.
    if (AppConfig* store = this->config()) {
        _bshowWinIncoming = store->getCallPromptEnable();
        _ifRingSoundON = store->getRingringSoundEnable();
        _strRingtonePath = store->getRingringSoundPath();
    }
    _checkIncomingPmtEnable->setState(_bshowWinIncoming);
    _checkRingToneEnable->setState(_ifRingSoundON);
    _txtRingtonePath->setText(_strRingtonePath);
    // Both checks read the widgets, so they must follow the three lines that fill them. Apply
    // starts out disabled when the widgets show just what the members hold.
    checkBrowseAndTestState();
    checkApplyState();
}

VoiceCallController::~VoiceCallController()
{
    // If the page has already been destroyed, for instance by a parent widget, the QPointer is
    // null and the delete does nothing.
    delete _view.data();
}

AppConfig* VoiceCallController::config() const
{
    // The store given at construction wins over the facade's. The result can be null, so callers
    // have to test it.
    if (m_config != nullptr)
        return m_config;
    return g_APPShell != nullptr ? g_APPShell->getAppConfig() : nullptr;
}

void VoiceCallController::buildView()
{
    _view = new QWidget();
    _view->setObjectName(QStringLiteral("VoiceCall"));
    _view->resize(kPageWidth, kPageHeight);
    const QImage checkStrip = CommonFunction::imageNamed(QStringLiteral("Check_BTN"));

    _checkIncomingPmtEnable = new CNSCheckBoxButton(_view);
    _checkIncomingPmtEnable->setBkImage(checkStrip);
    _checkIncomingPmtEnable->setText(qtTrId("IDS_VOICECALL_INCOMING_PROMPT"));
    _checkIncomingPmtEnable->setGeometry(24, 24, 400, 24);
    _checkRingToneEnable = new CNSCheckBoxButton(_view);
    _checkRingToneEnable->setBkImage(checkStrip);
    _checkRingToneEnable->setText(qtTrId("IDS_VOICECALL_RING_TONE"));
    _checkRingToneEnable->setGeometry(24, 60, 400, 24);

    auto* label = new QLabel(qtTrId("IDS_VOICECALL_RING_TONE_FILE"), _view);
    label->setGeometry(44, 96, 380, 20);
    _txtRingtonePath = new CNSTextField(_view);
    _txtRingtonePath->setGeometry(44, 120, 280, 24);
    // The callback is given by name, so renaming the slot means changing this string too. The slot
    // only compares the widgets with the applied state, which suits a text change as well as a
    // click.
    _txtRingtonePath->setTextChangeCallback("actionIncomingPmtEnableCheck", this);
    _imgBtnBrowse = CNSMakeDialogButton(_view, qtTrId("IDS_VOICECALL_BROWSE"), 0, 118);
    // The button's width is known only once it exists, so it is made at x 0 and then moved to
    // leave a right margin of 24. A width of 80 gives 456 - 24 - 80 = 352.
    _imgBtnBrowse->move(kPageWidth - 24 - _imgBtnBrowse->width(), 118);
    _imgBtnTest = CNSMakeDialogButton(_view, qtTrId("IDS_VOICECALL_TEST"), 0, 156);
    _imgBtnTest->move(kPageWidth - 24 - _imgBtnTest->width(), 156);

    _imgBtnCancel = CNSMakeDialogButton(_view, qtTrId("IDS_CANCEL"), 0, 280);
    _imgBtnCancel->move(kPageWidth - 24 - _imgBtnCancel->width(), 280);
    _imgBtnApply = CNSMakeDialogButton(_view, qtTrId("IDS_APPLY"), 0, 280);
    // Placed from Cancel's left edge, so Cancel must be moved first. With Cancel at 352 and Apply
    // 80 wide, Apply lands at 352 - 12 - 80 = 260.
    _imgBtnApply->move(_imgBtnCancel->x() - 12 - _imgBtnApply->width(), 280);

    connect(_checkIncomingPmtEnable, &QAbstractButton::clicked, this, &VoiceCallController::actionIncomingPmtEnableCheck);
    connect(_checkRingToneEnable, &QAbstractButton::clicked, this, &VoiceCallController::actionRingToneEnableCheck);
    connect(_imgBtnBrowse, &QAbstractButton::clicked, this, &VoiceCallController::actionButtonBrowse);
    connect(_imgBtnTest, &QAbstractButton::clicked, this, &VoiceCallController::actionButtonTest);
    connect(_imgBtnApply, &QAbstractButton::clicked, this, &VoiceCallController::actionCallSettingOK);
    connect(_imgBtnCancel, &QAbstractButton::clicked, this, &VoiceCallController::actionCancel);

    _settingItemAgent = new SettingItemAgent(_view, qtTrId("IDS_CALL_SETTINGS"), qtTrId("IDS_CALL_SETTINGS"),
                                             "settingViewSelected", this);
    _settingItemAgent->setParent(this);
}

SettingItemAgent* VoiceCallController::getSettingItemByID(const QString& identifier)
{
    // The identifier is the translated title, the same text the agent was made with, so a caller
    // must pass the translation and not the raw message id.
    return identifier == qtTrId("IDS_CALL_SETTINGS") ? _settingItemAgent : nullptr;
}

bool VoiceCallController::isStatusCheckRunning() const
{
    return _timerStatusChecker->isActive();
}

void VoiceCallController::checkBrowseAndTestState()
{
    const bool on = _checkRingToneEnable->state();
    _txtRingtonePath->setEnabled(on);
    _imgBtnBrowse->setEnabled(on);
    _imgBtnTest->setEnabled(on);
}

void VoiceCallController::checkApplyState()
{
    // The members hold the last applied values, so typing a change and then undoing it by hand
    // disables Apply again.
    const bool same = _checkIncomingPmtEnable->state() == _bshowWinIncoming &&
                      _checkRingToneEnable->state() == _ifRingSoundON && _txtRingtonePath->text() == _strRingtonePath;
    _imgBtnApply->setEnabled(!same);
}

void VoiceCallController::actionIncomingPmtEnableCheck()
{
    checkApplyState();
}

void VoiceCallController::actionRingToneEnableCheck()
{
    checkBrowseAndTestState();
    checkApplyState();
}

void VoiceCallController::actionButtonBrowse()
{
    auto* panel = new QFileDialog(g_APPShell != nullptr ? g_APPShell->getMainWindow() : _view.data());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setLabelText(QFileDialog::Accept, qtTrId("IDS_OK"));
    panel->setNameFilter(QStringLiteral("(*.wav *.mp3 *.mid)"));
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& path) { browseDidEnd(path); });
    // open() returns at once and the choice arrives later through fileSelected. The panel deletes
    // itself on closing, so no pointer to it may be kept.
    panel->open();
}

void VoiceCallController::browseDidEnd(const QString& path)
{
    if (path.isEmpty())
        return;
    CNSLOG(CNSLOG_NORMAL, "file: %s", qUtf8Printable(path));
    _txtRingtonePath->setText(path);
    checkApplyState();
}

void VoiceCallController::reportUnplayable()
{
    CNSLOG(CNSLOG_ERROR, "the ring tone cannot be played");
    if (g_APPShell != nullptr)
        g_APPShell->messageOK(qtTrId("IDS_VOICECALL_CANNOT_PLAY"), g_APPShell->getMainWindow());
}

void VoiceCallController::actionButtonTest()
{
    // One status check however often Test is pressed.
    _timerStatusChecker->start(static_cast<int>(kStatusCheckSeconds * 1000.0 * m_timerScale));
    // The button's caption is the state: "Test" means start, anything else means stop. Code that
    // changes the caption also changes what the next press does.
    if (_imgBtnTest->text() == qtTrId("IDS_VOICECALL_TEST")) {
        _sndTest = m_makeSound();
        // Set before load(), because a sound may report an error from then on. A false result from
        // load() is reported separately below.
        _sndTest->onError = [this] { reportUnplayable(); };
        const bool playable = _sndTest->load(_txtRingtonePath->text());
        // Set even for an unplayable file. The next status check finds nothing playing and puts
        // the caption and the fields back.
        _imgBtnTest->setTitle(qtTrId("IDS_VOICECALL_STOP"));
        if (playable)
            _sndTest->play();
        else
            reportUnplayable();
        _txtRingtonePath->setEnabled(false);
        _imgBtnBrowse->setEnabled(false);
    } else {
        _imgBtnTest->setTitle(qtTrId("IDS_VOICECALL_TEST"));
        if (_sndTest != nullptr)
            _sndTest->stop();
        _txtRingtonePath->setEnabled(true);
        _imgBtnBrowse->setEnabled(true);
    }
}

void VoiceCallController::actionStatusCheck()
{
    if (_sndTest != nullptr && _sndTest->isPlaying()) {
        _imgBtnTest->setTitle(qtTrId("IDS_VOICECALL_STOP"));
    } else if (_sndTest == nullptr || _sndTest->stop()) {
        _imgBtnTest->setTitle(qtTrId("IDS_VOICECALL_TEST"));
        // Follows the ring tone box instead of simply enabling the fields, so they stay disabled
        // if the box was cleared during the test.
        checkBrowseAndTestState();
    }
    // The timer is single-shot, so the check goes on only through this restart. The interval is
    // 1.0 * 1000 * scale: 1000 ms at scale 1, 10 ms at 0.01.
    _timerStatusChecker->start(static_cast<int>(kStatusCheckSeconds * 1000.0 * m_timerScale));
}

void VoiceCallController::actionCallSettingOK()
{
    _imgBtnApply->setEnabled(false);
    AppConfig* store = config();
    _bshowWinIncoming = _checkIncomingPmtEnable->state();
    _ifRingSoundON = _checkRingToneEnable->state();
    if (store != nullptr) {
        store->setCallPromptEnable(_bshowWinIncoming);
        store->setRingringSoundEnable(_ifRingSoundON);
    }
    // Posted once both flags are in the members and the store, so observers can read the new
    // values. The path is taken over only after this.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("ZKW_MESSAGE_RINGING_SOUND_ENABLE"));
    _strRingtonePath = _txtRingtonePath->text();
    if (store != nullptr)
        store->setRingringSoundPath(_strRingtonePath);
    _sndIncomingCall = m_makeSound();
    _sndIncomingCall->load(_strRingtonePath);
    if (g_APPShell != nullptr)
        g_APPShell->messageOK(qtTrId("IDS_SETTING_OK"), g_APPShell->getMainWindow());
}

// Returns true if at least one widget differed from the applied state and was set back;
// actionCancel uses that to choose between staying and leaving.
bool VoiceCallController::restoreUIState()
{
    bool changed = false;
    if (_checkIncomingPmtEnable->state() != _bshowWinIncoming) {
        _checkIncomingPmtEnable->setState(_bshowWinIncoming);
        changed = true;
    }
    if (_checkRingToneEnable->state() != _ifRingSoundON) {
        _checkRingToneEnable->setState(_ifRingSoundON);
        changed = true;
    }
    if (_txtRingtonePath->text() != _strRingtonePath) {
        _txtRingtonePath->setText(_strRingtonePath);
        changed = true;
    }
    checkApplyState();
    checkBrowseAndTestState();
    return changed;
}

void VoiceCallController::actionCancel()
{
    // With edits pending, Cancel undoes them and stays on the page. Pressed again, it finds
    // nothing to restore and goes to the network settings.
    if (!restoreUIState() && g_APPShell != nullptr)
        g_APPShell->switch2Setting(qtTrId("IDS_NETWORK_SETTINGS"));
}
