/*
 * Runs the complete application against a simulated USB stick whose firmware is altered before the
 * start. One test puts the stick on a network the operator list lacks and expects its numeric code
 * on screen; the others make the modem refuse one command and expect a single message naming it.
 * The fixture plugs in the stick, each test changes the firmware and only then calls start(), and
 * the event loop is spun until the window or the firmware's log of received commands shows the
 * result.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "APPShell.h"
#include "CNSFourImageButton.h"
#include "ComOperation.h"
#include "ConnectorController.h"
#include "MainController.h"
#include "NetworkFeature.h"
#include "ShellTestSupport.h"
#include "SimulatedStick.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "UsbStick.h"

namespace {

// The whole application on a stick that is not quite the one it is made
// for: a network the bundled operator list does not know, a modem that
// lacks one of the stick's own commands.
class ForeignModemJourney : public ::testing::Test {
protected:
    // Passes the simulated firmware to fn through withFirmware and returns what fn returns.
    // Callers that only change something return 0.
    template <class Fn> auto firmware(Fn&& fn)
    {
        return stick->modem()->withFirmware([&](stick::Firmware& fw) { return fn(fw); });
    }
    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        APPShell_Internal::reset();
        APPShell_Internal::setDeviceFoundOK(false);
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        // The stick is plugged in as a modem before the application exists, so it is found at
        // start-up.
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    }
    // Kept apart from SetUp so that a test can change the firmware before the application sends
    // its first command.
    void start()
    {
        // Only the connector's maker is replaced, to keep a pointer to it and to set its timer
        // scale before the shell starts.
        MainController::ModuleMakers makers = MainController::defaultModuleMakers();
        makers.connector = [this] {
            connector = new ConnectorController();
            connector->setTimerScale(0.05);
            return connector;
        };
        shell = std::make_unique<MainController>(makers);
        shell->setTimerScale(0.05);
        shell->awakeFromNib();
        shell->window()->show();
    }
    void TearDown() override
    {
        // Open messages are closed while the shell still exists, since they are found through its
        // window. The shell then goes before the stick it talks to.
        for (QMessageBox* box : messages())
            box->done(0);
        shell.reset();
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
    }
    // Counts only boxes that are visible, as a closed one may still be a child of the window.
    // Without a shell the list is empty, so TearDown also works when a test ends before start().
    QList<QMessageBox*> messages() const
    {
        QList<QMessageBox*> shown;
        if (shell == nullptr)
            return shown;
        for (QMessageBox* box : shell->window()->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                shown << box;
        }
        return shown;
    }
    // The messages that name the command.
    int messagesNaming(const QString& command) const
    {
        int n = 0;
        for (QMessageBox* box : messages())
            n += box->text().contains(command) && box->text().contains(QLatin1String("KnownSticks.json"));
        return n;
    }
    // Counts the received lines that contain the text anywhere, so "+ECM" matches both "AT+ECM?"
    // and "AT+ECM=1". A line counts once.
    int received(const std::string& command)
    {
        return firmware([&](stick::Firmware& fw) {
            int n = 0;
            for (const std::string& line : fw.received())
                n += line.find(command) != std::string::npos;
            return n;
        });
    }

    // Declared first and so destroyed last: the directory outlives the stick that was built on it.
    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::unique_ptr<MainController> shell;
    ConnectorController* connector = nullptr;
};

} // namespace

TEST_F(ForeignModemJourney, ANetworkMissingFromTheOperatorListShowsItsNumericCodeWithTheSignalBars)
{
    firmware([](stick::Firmware& fw) {
        auto& net = fw.feature<stick::NetworkFeature>();
        // The new operator is made both the home and the selected network, so the stick is on it
        // from the start.
        net.operators.push_back({"Nowhere Net", "NOWHERE", "00199", 7});
        net.home = net.selected = "00199";
        return 0;
    });
    start();
    ASSERT_TRUE(spinUntil([&] { return shell->statusText().contains(QLatin1String("00199")); }, 30000))
        << shell->statusText().toStdString();
    EXPECT_TRUE(shell->signalView()->isVisible());
    EXPECT_GT(shell->signalLevelShown(), 0);
    savePicture(shell->window(), QStringLiteral("foreign-network-numeric-code"));
    EXPECT_TRUE(spinUntil([&] { return connector->connectButton()->isEnabled(); }, 30000))
        << "a registered network can be dialled";
}

// A modem answering "ERROR" to a command the start-up or the dial needs: the
// user is told once which one, and the application keeps trying at its pace.
struct MissingCommand {
    const char* name;
    const char* fault;   // the command the modem refuses
    const char* told;    // the command named to the user
    bool pressConnect;   // the dial asks it
};

class ForeignModemMissingCommand : public ForeignModemJourney, public ::testing::WithParamInterface<MissingCommand> {};

TEST_P(ForeignModemMissingCommand, TheUserIsToldOnceWhichCommandTheModemLacks)
{
    const MissingCommand& row = GetParam();
    // Set before the start, because the PIN check row is already asked during start-up.
    firmware([&](stick::Firmware& fw) {
        fw.setFault(row.fault, stick::Fault{stick::Fault::Error});
        return 0;
    });
    start();
    if (row.pressConnect) {
        // Dialling is possible only once the button is enabled, so the press has to wait for that.
        ASSERT_TRUE(spinUntil([&] { return connector->connectButton()->isEnabled(); }, 30000));
        QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
    }
    const QString told = QString::fromLatin1(row.told);
    ASSERT_TRUE(spinUntil([&] { return messagesNaming(told) > 0; }, 30000)) << "no word of " << row.told;
    // Taken after the message has appeared. Any higher count later means the modem was asked
    // again, by the application itself or through the second press.
    const int asked = received(row.fault);
    if (row.pressConnect) {
        // Asked again on the next press.
        ASSERT_TRUE(spinUntil([&] { return connector->connectButton()->isEnabled(); }, 30000));
        QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(spinUntil([&] { return received(row.fault) > asked; }, 10000)) << "the modem is asked again";
    // Gives a second message time to appear. The first box is still open and counted, so a repeat
    // would make two.
    spinFor(500);
    EXPECT_EQ(messagesNaming(told), 1);
    for (QMessageBox* box : messages())
        savePicture(box, QStringLiteral("modem-lacks-") + QString::fromLatin1(row.name));
}

// The first command is refused during start-up without any click; the other two come up only when
// Connect is pressed.
INSTANTIATE_TEST_SUITE_P(
    Commands, ForeignModemMissingCommand,
    ::testing::Values(MissingCommand{"PinCheck", "+PNNM", "AT+PNNM?", false},
                      MissingCommand{"BearerBeforeTheDial", "+SSND", "AT+SSND?", true},
                      MissingCommand{"LinkOfTheDial", "+ECM", "AT+ECM", true}),
    [](const ::testing::TestParamInfo<MissingCommand>& info) { return std::string(info.param.name); });
