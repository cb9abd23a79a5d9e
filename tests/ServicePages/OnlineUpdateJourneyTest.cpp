/*
 * Runs the assembled main window against a simulated USB stick and follows one manual update check
 * from plugging in to unplugging. The fixture clears the settings file and sets the preferred
 * language before it builds the shell, so the page starts from a known state. The test takes the
 * stick's identity from its firmware, waits until the page enables its check button, clicks it and
 * compares the recorded launch arguments with that identity.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "APPShell.h"
#include "CNSFourImageButton.h"
#include "ComOperation.h"
#include "FakeModule.h"
#include "MainController.h"
#include "OnlineUpdateController.h"
#include "PropertyList.h"
#include "SettingItemAgent.h"
#include "SettingsController.h"
#include "ShellTestSupport.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "SystemFeature.h"
#include "UsbStick.h"
#include "UserDefaults.h"

namespace {

// The whole application on the simulated stick: the main window with its own
// modules, the worker thread and the stick on a pty. Where this build has no
// security page yet, a stand-in reports the SIM ready, which is what makes
// the shell ask for the stick's identity.
class OnlineUpdateJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs;
        // resetting the empty shell and stick pointers then does nothing.
        ASSERT_TRUE(devices.isValid());
        QFile::remove(OnlineUpdateController::settingsPath());
        // Spanish is what turns up as "sp" in the launch arguments below.
        platform::UserDefaults::setObject(QStringList{QStringLiteral("es")}, QStringLiteral("AppleLanguages"));
        MainController::ModuleMakers makers = MainController::defaultModuleMakers();
        if (!makers.pin) {
            makers.pin = [this] {
                auto* pin = new FakeModule(QStringLiteral("pin"), journal);
                pin->onCheckPin = [] { postLater(QStringLiteral("PIN_STATUS_UPDATE"), {{"PIN STATUS", 1}}); };
                return pin;
            };
        }
        shell = std::make_unique<MainController>(makers);
        shell->setTimerScale(0.05);
    }
    void TearDown() override
    {
        // The shell goes first, while the stick it talks to still exists. The simulated bus was
        // given a raw pointer to the stick, so it is detached before the stick is destroyed.
        shell.reset();
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        platform::UserDefaults::removeObjectForKey(QStringLiteral("AppleLanguages"));
    }
    OnlineUpdateController* page() const
    {
        // The page is found through its setting item: the agent's QObject parent is cast to the
        // controller, and a missing agent or a parent of another type gives null.
        SettingItemAgent* agent = shell->settingsController()->agentForTitle(qtTrId("IDS_ONLINE_UPDATE"));
        return agent != nullptr ? qobject_cast<OnlineUpdateController*>(agent->parent()) : nullptr;
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    Journal journal;
    std::unique_ptr<MainController> shell;
};

} // namespace

TEST_F(OnlineUpdateJourney, CheckNowStartsTheUpdaterWithTheSticksOwnVersions)
{
    stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
    platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    const auto identity = stick->modem()->withFirmware(
        [](stick::Firmware& fw) { return fw.feature<stick::SystemFeature>().identity; });
    shell->awakeFromNib();
    shell->window()->show();
    OnlineUpdateController* update = page();
    ASSERT_NE(update, nullptr) << "the main window loads the online update page";
    QStringList arguments;
    QString program;
    // Records the call and also starts the real program, so the page gets the true result of the
    // start.
    update->setLauncher([&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return QProcess::startDetached(p, a);
    });

    // A disabled button ignores clicks, so the test stops here if the identity has not arrived
    // within 30 seconds.
    ASSERT_TRUE(spinUntil([&] { return update->checkButton()->isEnabled(); }, 30000));
    shell->switch2Setting(qtTrId("IDS_ONLINE_UPDATE"));
    EXPECT_EQ(shell->getCurrentSetting(), qtTrId("IDS_ONLINE_UPDATE"));
    savePicture(shell->window(), QStringLiteral("main_window_online_update"));
    QTest::mouseClick(update->checkButton(), Qt::LeftButton);

    EXPECT_EQ(arguments, QStringList({QString::fromStdString(identity.revision), g_APPShell->getVersion(),
                                      QString::fromStdString(identity.qcnVersion),
                                      QString::fromStdString(identity.curef), QStringLiteral("sp"),
                                      QString::fromStdString(identity.serialNumber)}));
    // The updater in the resources folder really started: the time of the launch is noted.
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(platform::PropertyList::readFile(OnlineUpdateController::settingsPath())
                    .toMap()
                    .contains(QStringLiteral("Latest Update")));

    // The stick goes: the page forgets it and its controls go off.
    stick->unplug();
    ASSERT_TRUE(spinUntil([&] { return !update->hasEquipmentInfo(); }, 20000));
    EXPECT_FALSE(update->checkButton()->isEnabled());
}
