/*
 * Runs the whole application on a simulated modem stick through one connect and one disconnect,
 * and checks that the profile list, the chosen row and the settings page's table come through both
 * unchanged. SetUp builds from the bottom up: cleared state, fake counters, a recorder of
 * connection states, the plugged-in stick, its ECM link and last the main controller, whose
 * connector maker also hands the page to the test. The test body then works with key presses and
 * clicks, and waits on the connect button and the recorded states. TearDown starts with the
 * controller and ends with what it stood on.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "CNSFourImageButton.h"
#include "CNSPopupButton.h"
#include "ComOperation.h"
#include "ConnectSetting.h"
#include "ConnectorController.h"
#include "ConnectorTestSupport.h"
#include "EcmClient.h"
#include "EcmDriver.h"
#include "InterfaceCounters.h"
#include "MainController.h"
#include "SimulatedUsb.h"
#include "SystemFeature.h"
#include "UsbStick.h"

namespace {

// The whole application with every real page on the simulated stick, its ECM
// link and the interface counters.
class ProfileListJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends SetUp and skips the test body, but GoogleTest still runs
        // TearDown, which may then find shell, ecm or stick null.
        ASSERT_TRUE(devices.isValid());
        APPShell_Internal::reset();
        APPShell_Internal::setDeviceFoundOK(false);
        QDir(AppConfig::getUserDataPath()).removeRecursively();
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
        platform::InterfaceCounters::install(counters);
        // Observing starts before the controller exists, so states also holds what is posted
        // during start-up. The lambda captures the fixture, so TearDown has to remove the
        // observer.
        platform::NotificationCenter::defaultCenter().addObserver(&recorder, QString::fromLatin1(kConnectState),
                                                                  [this](const platform::Notification& n) {
                                                                      states.push_back(n.userInfo.value(QString::fromLatin1(kKeyValueObject)).toInt());
                                                                  });
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        stick->modem()->withFirmware([](stick::Firmware& fw) {
            fw.feature<stick::SystemFeature>().linkUpDelayMs = 120;
            return 0;
        });
        // The driver asks the firmware for the link state through this callback, which reads the
        // stick member. The link must therefore be detached before the stick is destroyed.
        ecm = std::make_shared<stick::EcmDriver>([this] {
            return stick->modem()->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::SystemFeature>().linkUp(); });
        });
        platform::SimulatedEcm::attach(ecm);
        MainController::ModuleMakers makers = MainController::defaultModuleMakers();
        // Only the connector's maker is replaced; the other pages keep their default ones. The
        // page is kept as a plain pointer for the test to look at, and the fixture never deletes
        // it.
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
        closeAlerts();
        // The controller goes first, while the stick, link and counters it runs on still exist.
        shell.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        platform::SimulatedEcm::detach(ecm);
        // The simulated bus was given a raw pointer to the stick, so it is detached before the
        // stick is freed.
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        platform::InterfaceCounters::install(nullptr);
        g_connectState = 0;
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::shared_ptr<stick::EcmDriver> ecm;
    std::shared_ptr<platform::FakeInterfaceCounters> counters = std::make_shared<platform::FakeInterfaceCounters>();
    std::unique_ptr<MainController> shell;
    ConnectorController* connector = nullptr;
    QObject recorder;
    // Connection states in the order they were posted; the last one is the current state.
    std::vector<int> states;
};

} // namespace

// A fresh home on the stick's LTE network: the SIM's preset profiles are listed,
// and a dial on LTE takes the LTE profile of the IMSI in their place.
TEST_F(ProfileListJourney, TheListTheUserChoseFromStaysAcrossConnectAndDisconnect)
{
    ASSERT_TRUE(spinUntil([&] { return connector->connectButton()->isEnabled(); }, 30000));
    ConnectSetting* page = connector->connectSetting();
    const QStringList rows = connector->rowTitles();
    // The test dials row 2, counted from 0, so it needs three rows.
    ASSERT_GE(rows.size(), 3);
    const QStringList pageRows = page->tableRows();
    const QString defaultName = page->defaultProfileName();
    EXPECT_EQ(defaultName, rows.first());

    // Two steps down from row 0 lead to row 2, a row other than the default profile's.
    QTest::keyClick(connector->profilePopup(), Qt::Key_Down);
    QTest::keyClick(connector->profilePopup(), Qt::Key_Down);
    ASSERT_EQ(connector->selectedRow(), 2);
    QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
    // The empty check must come first, as back() on an empty vector is undefined. The later wait
    // for the disconnect can do without it, because the connected state is already recorded.
    ASSERT_TRUE(spinUntil([&] { return !states.empty() && states.back() == CONNECTOR_CONNECT_STATE_CONNECTED; }, 20000));
    EXPECT_EQ(connector->rowTitles(), rows);
    EXPECT_EQ(connector->selectedRow(), 2);
    EXPECT_EQ(page->tableRows(), pageRows);
    EXPECT_EQ(page->defaultProfileName(), defaultName);
    EXPECT_EQ(page->dialingProfileIndex(), 2); // the row dialled cannot be deleted

    // The same button hangs up, and a click on a disabled button would do nothing, so wait until
    // it is enabled again.
    ASSERT_TRUE(spinUntil([&] { return connector->connectButton()->isEnabled(); }));
    QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return states.back() == CONNECTOR_CONNECT_STATE_DISCONNECTED; }, 20000));
    ASSERT_TRUE(spinUntil([&] { return connector->connectButton()->isEnabled(); }));
    EXPECT_EQ(connector->rowTitles(), rows);
    EXPECT_EQ(connector->selectedRow(), 2);
    EXPECT_EQ(page->tableRows(), pageRows);
    // With no connection there is no dialled row, which the page reports as -1.
    EXPECT_EQ(page->dialingProfileIndex(), -1);
    savePicture(shell->window(), QStringLiteral("profile-list-after-hang-up"));
}
