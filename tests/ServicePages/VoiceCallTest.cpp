/*
 * Drives the voice call settings page with mouse clicks and checks its controls, the stored
 * settings, the sound test and the way back to the network settings, then the setters of a call
 * log item. The fixture swaps its own shell, main window and settings target into the global shell
 * state and builds the configuration on an in-memory credential store. Each page test then creates
 * the page through make(), as a rule with a fake sound that writes its calls to a journal. The
 * fake lets a test compare the exact order of calls and end the playback itself.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSTextField.h"
#include "CallLogItem.h"
#include "MemoryCredentialStore.h"
#include "NotificationCenter.h"
#include "SettingItemAgent.h"
#include <QTimer>
#include "ShellTestSupport.h"
#include "VoiceCallController.h"

namespace {

// A sound that plays until told to stop, or until the test ends it.
class FakeSound : public VoiceCallSound {
public:
    // The journal is held by reference, so its owner, the fixture, must keep it alive longer than
    // the sound.
    explicit FakeSound(QStringList& journal) : m_journal(journal) {}
    bool load(const QString& path) override
    {
        m_source = path;
        m_journal << QStringLiteral("load ") + path;
        return true;
    }
    void play() override
    {
        m_playing = true;
        m_journal << QStringLiteral("play");
    }
    // Only a stop that ends real playback is journalled, so extra stop calls on a silent sound do
    // not disturb a comparison of the journal.
    bool stop() override
    {
        if (m_playing)
            m_journal << QStringLiteral("stop");
        m_playing = false;
        return true;
    }
    bool isPlaying() const override { return m_playing; }
    QString source() const override { return m_source; }
    // Ends playback as a sound that runs out would: no journal entry and no signal, so the change
    // shows only through isPlaying().
    void finish() { m_playing = false; }

private:
    QStringList& m_journal;
    QString m_source;
    bool m_playing = false;
};

// Stands in as the main target and records the pages it is asked to open. The method is invokable
// because the shell is given just its name as text in SetUp; renaming it here means changing that
// string too.
class SettingSwitch : public QObject {
    Q_OBJECT
public:
    QStringList titles;
    Q_INVOKABLE void switch2Setting(const QString& title) { titles << title; }
};

class VoiceCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can restore it. The fixture's shell dies with the test, and the
        // global pointer would otherwise be left dangling.
        previous = g_APPShell;
        g_APPShell = &shell;
        window.resize(680, 480);
        window.show();
        APPShell_Internal::setMainWindow(&window);
        APPShell_Internal::setMainTarget(&settings);
        APPShell_Internal::setSwith2SettingSelector("switch2Setting");
        // The file would carry settings from one test to the next, so it goes before the
        // configuration is built.
        QFile::remove(AppConfig::getUserDataPath() + QStringLiteral("/SystemConfig.plist"));
        config = std::make_unique<AppConfig>(&credentials);
    }
    void TearDown() override
    {
        // The page goes first, while the window, the configuration and the journal still exist.
        // Left to member destruction it would outlive the journal, which is declared after it and
        // so destroyed before it.
        page.reset();
        APPShell_Internal::setMainWindow(nullptr);
        APPShell_Internal::setMainTarget(nullptr);
        g_APPShell = previous;
    }
    // Builds and shows a fresh page. With fakeSounds false the maker stays empty, which leaves the
    // choice of sound to the page itself.
    VoiceCallController& make(bool fakeSounds = true)
    {
        VoiceCallController::SoundMaker maker;
        if (fakeSounds)
            maker = [this] {
                auto sound = std::make_unique<FakeSound>(journal);
                // A borrowed pointer: ownership moves out with the return, so it is good only
                // while the page keeps this sound.
                last = sound.get();
                return sound;
            };
        page = std::make_unique<VoiceCallController>(config.get(), maker);
        page->setTimerScale(0.01); // the 1 s check every 10 ms
        page->view()->show();
        return *page;
    }
    // Reads the texts of the boxes still open under the main window; closed ones that have not
    // been deleted yet are skipped.
    QStringList messages() const
    {
        QStringList texts;
        for (QMessageBox* box : window.findChildren<QMessageBox*>())
            if (box->isVisible())
                texts << box->text();
        return texts;
    }

    APPShell shell;
    APPShell* previous = nullptr;
    QWidget window;
    SettingSwitch settings;
    platform::MemoryCredentialStore credentials;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<VoiceCallController> page;
    QStringList journal;
    FakeSound* last = nullptr;
};

} // namespace

TEST_F(VoiceCallTest, TheRingToneBoxControlsTheFileControlsAndApplyStoresTheSettings)
{
    VoiceCallController& p = make();
    EXPECT_TRUE(p.incomingPromptBox()->state());
    EXPECT_TRUE(p.ringToneBox()->state());
    EXPECT_FALSE(p.applyButton()->isEnabled());
    savePicture(p.view(), QStringLiteral("voice_call_page"));

    QTest::mouseClick(p.ringToneBox(), Qt::LeftButton);
    EXPECT_FALSE(p.ringToneBox()->state());
    EXPECT_FALSE(p.ringtonePathField()->isEnabled());
    EXPECT_FALSE(p.browseButton()->isEnabled());
    EXPECT_FALSE(p.testButton()->isEnabled());
    EXPECT_TRUE(p.applyButton()->isEnabled());
    // Both boxes start on, so switching both off lets the second store below tell saved values
    // from the starting ones.
    QTest::mouseClick(p.incomingPromptBox(), Qt::LeftButton);

    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("ZKW_MESSAGE_RINGING_SOUND_ENABLE"),
                                                              [&](const platform::Notification&) { ++posted; });
    QTest::mouseClick(p.applyButton(), Qt::LeftButton);
    // The callback refers to the local counter, so it is removed as soon as the click has been
    // handled.
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(p.applyButton()->isEnabled());
    EXPECT_EQ(messages(), QStringList{qtTrId("IDS_SETTING_OK")});

    // Stored: a new store reads both off.
    AppConfig reread(&credentials);
    EXPECT_FALSE(reread.getCallPromptEnable());
    EXPECT_FALSE(reread.getRingringSoundEnable());
    // Both kept off, so Apply stays off until a control changes.
    EXPECT_FALSE(p.applyButton()->isEnabled());
    QTest::mouseClick(p.ringToneBox(), Qt::LeftButton);
    EXPECT_TRUE(p.applyButton()->isEnabled());
}

TEST_F(VoiceCallTest, TestPlaysAndStopsTheFileOnOneStatusCheck)
{
    VoiceCallController& p = make();
    // Hands over the path as if a file had been chosen, without opening a dialog. The file need
    // not exist, because the fake accepts whatever it is told to load.
    p.browseDidEnd(QStringLiteral("/tmp/ring.wav"));
    EXPECT_EQ(p.ringtonePathField()->text(), QStringLiteral("/tmp/ring.wav"));
    EXPECT_TRUE(p.applyButton()->isEnabled());

    QTest::mouseClick(p.testButton(), Qt::LeftButton);
    EXPECT_EQ(p.testButton()->text(), qtTrId("IDS_VOICECALL_STOP"));
    EXPECT_FALSE(p.ringtonePathField()->isEnabled());
    EXPECT_FALSE(p.browseButton()->isEnabled());
    QTest::mouseClick(p.testButton(), Qt::LeftButton);
    EXPECT_EQ(p.testButton()->text(), qtTrId("IDS_VOICECALL_TEST"));
    EXPECT_TRUE(p.browseButton()->isEnabled());
    EXPECT_EQ(journal, QStringList({"load /tmp/ring.wav", "play", "stop"}));
    // The check goes on after a stop by hand, so the next play must reuse it. The count of one
    // timer at the end fails if each play adds its own.
    EXPECT_TRUE(p.isStatusCheckRunning());

    // While it plays the check keeps Stop; when it ends by itself the page turns back.
    QTest::mouseClick(p.testButton(), Qt::LeftButton);
    // At a check every 10 ms this covers about four checks, each of which finds the sound still
    // playing.
    spinFor(40);
    EXPECT_EQ(p.testButton()->text(), qtTrId("IDS_VOICECALL_STOP"));
    last->finish();
    ASSERT_TRUE(spinUntil([&] { return p.testButton()->text() == qtTrId("IDS_VOICECALL_TEST"); }, 2000));
    EXPECT_TRUE(p.ringtonePathField()->isEnabled());
    EXPECT_EQ(p.findChildren<QTimer*>().size(), 1);
}

TEST_F(VoiceCallTest, AFileTheSoundSystemCannotPlayIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and can be read, so the failure comes from its content and not from a
    // missing path.
    file.write("ID3 not a wave file");
    file.close();

    VoiceCallController& p = make(false);
    p.browseDidEnd(path);
    QTest::mouseClick(p.testButton(), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{qtTrId("IDS_VOICECALL_CANNOT_PLAY")});
    ASSERT_NE(p.testSound(), nullptr);
    EXPECT_FALSE(p.testSound()->isPlaying());
    ASSERT_TRUE(spinUntil([&] { return p.testButton()->text() == qtTrId("IDS_VOICECALL_TEST"); }, 2000));
}

TEST_F(VoiceCallTest, CancelPutsTheStoredValuesBackOrLeavesForTheNetworkPage)
{
    VoiceCallController& p = make();
    QTest::mouseClick(p.incomingPromptBox(), Qt::LeftButton);
    p.ringtonePathField()->setText(QStringLiteral("/x.wav"));
    // With changes pending, Cancel restores the stored values and stays on the page. Only the
    // second click, with nothing left to undo, leaves for the network page.
    QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(p.incomingPromptBox()->state());
    EXPECT_TRUE(p.ringtonePathField()->text().isEmpty());
    EXPECT_FALSE(p.applyButton()->isEnabled());
    EXPECT_TRUE(settings.titles.isEmpty());

    QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(settings.titles, QStringList{qtTrId("IDS_NETWORK_SETTINGS")});
    EXPECT_EQ(p.getSettingItemByID(qtTrId("IDS_CALL_SETTINGS"))->view(), p.view());
    EXPECT_FALSE(VoiceCallController::isCalling());
}

TEST(CallLogItem, SettersKeepTheOldValueWhenGivenNothing)
{
    CallLogItem item;
    item.setStrName(QStringLiteral("Ann"));
    item.setStrNumber(QStringLiteral("123"));
    item.setStrName(QString());
    // Not null, merely empty, so it replaces "123", while the null string above leaves "Ann"
    // alone. QString compares null and empty as equal, so the check below proves that the number
    // was cleared, not which of the two it holds.
    item.setStrNumber(QStringLiteral(""));
    item.setDuratione(QStringLiteral("00:01:02"));
    item.setIfUnread(true);
    EXPECT_EQ(item.strName(), QStringLiteral("Ann"));
    EXPECT_EQ(item.strNumber(), QString()); // an empty text is a value
    EXPECT_EQ(item.strDuration(), QStringLiteral("00:01:02"));
    EXPECT_TRUE(item.isUnread());
}

#include "VoiceCallTest.moc"
