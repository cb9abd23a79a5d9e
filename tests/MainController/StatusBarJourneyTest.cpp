// Before Qt: the stick's SMS model has a member named like a Qt keyword.
#include "SmsFeature.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSFourImageButton.h"
#include "ComOperation.h"
#include "ConnectorController.h"
#include "EcmClient.h"
#include "EcmDriver.h"
#include "InterfaceCounters.h"
#include "JourneySupport.h"
#include "MainController.h"
#include "NetworkOperator.h"
#include "SMSController.h"
#include "ShellSound.h"
#include "ShellTestSupport.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "StatisticsController.h"
#include "SystemFeature.h"
#include "UsbStick.h"

namespace {

// An unread DELIVER from +4917055555 ("keep me unread").
const std::string kIncoming = "07919471000000F0040A9194715055550000425020900300400EEB72190E6A974175B7BC1C2603";

// The whole application with every real page on the simulated stick: the
// status bar, the sounds and the statistics page follow what the stick and
// the user do.
class StatusBarJourney : public ::testing::Test {
protected:
    template <class Fn> auto system(Fn&& fn)
    {
        return stick->modem()->withFirmware([&](stick::Firmware& fw) { return fn(fw.feature<stick::SystemFeature>()); });
    }
    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        startJourneyFromCleanState(false);
        platform::InterfaceCounters::install(counters);
        counters->set("lo", 1000, 1000);
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        system([](stick::SystemFeature& s) { s.linkUpDelayMs = 120; return 0; });
        ecm = std::make_shared<stick::EcmDriver>([this] { return system([](stick::SystemFeature& s) { return s.linkUp(); }); });
        platform::SimulatedEcm::attach(ecm);

        MainController::ModuleMakers makers = MainController::defaultModuleMakers();
        makers.connector = [this] {
            connector = new ConnectorController();
            connector->setTimerScale(kScale);
            return connector;
        };
        makers.statistics = [this] { return statistics = new StatisticsController(); };
        makers.sms = [this] { return sms = new SMSController(); };
        shell = std::make_unique<MainController>(makers);
        shell->setTimerScale(kScale);
        shell->awakeFromNib();
        shell->window()->show();
        // The switches are read at each event.
        ASSERT_NE(g_APPShell, nullptr);
        AppConfig* config = g_APPShell->getAppConfig();
        config->setConnectSoundEnable(true);
        config->setDisconnectSoundEnable(true);
        config->setSMSIncomingSoundEnable(true);
    }
    void TearDown() override
    {
        endJourney(shell);
        platform::SimulatedEcm::detach(ecm);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        platform::InterfaceCounters::install(nullptr);
        g_connectState = 0;
    }
    static bool spin(const std::function<bool()>& pred, int timeoutMs = 30000) { return spinUntil(pred, timeoutMs); }

    static constexpr double kScale = 0.05;
    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::shared_ptr<stick::EcmDriver> ecm;
    std::shared_ptr<platform::FakeInterfaceCounters> counters = std::make_shared<platform::FakeInterfaceCounters>();
    std::unique_ptr<MainController> shell;
    ConnectorController* connector = nullptr;
    StatisticsController* statistics = nullptr;
    SMSController* sms = nullptr;
};

} // namespace

TEST_F(StatusBarJourney, TheBarFollowsDeviceNetworkConnectionAndMessages)
{
    // Found, SIM ready, registered: the network page's report names the operator.
    ASSERT_TRUE(spin([&] { return connector->connectButton()->isEnabled(); })) << "the Connect page never got ready";
    ASSERT_TRUE(spin([&] {
        const QString line = shell->statusText();
        return !line.isEmpty() && line != qtTrId("IDS_INITIALIZING") && line != qtTrId("IDS_NO_DEVICE") &&
               line != qtTrId("IDS_NO_SERVICE");
    })) << shell->statusText().toStdString();
    EXPECT_TRUE(shell->signalView()->isVisible());
    EXPECT_GT(shell->signalLevelShown(), 0);
    EXPECT_FALSE(shell->bearerLabel()->text().isEmpty());
    EXPECT_FALSE(shell->connectionView()->isVisible());
    savePicture(shell->window(), QStringLiteral("journey-registered"));

    // Connect: icon and sound; the statistics page takes the live figures.
    QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
    ASSERT_TRUE(spin([&] { return shell->connectionView()->isVisible(); }));
    EXPECT_EQ(g_connectState.load(), 2);
    EXPECT_EQ(shell->connectedSound()->playRequests(), 1);
    for (int i = 0; i < 20 && statistics->figures().value(2) == QStringLiteral("0 B/S"); ++i) {
        counters->add("ecm0", 200000, 20000);
        spinFor(150);
    }
    EXPECT_NE(statistics->figures().value(2), QStringLiteral("0 B/S")) << "the download rate moved";
    EXPECT_NE(statistics->figures().value(4), QStringLiteral("0 B")) << "received bytes counted";

    // A message arrives once the SMS page has read its list: the indicator and its sound.
    ASSERT_TRUE(spin([&] { return sms->initComplete(); })) << "the SMS page never started";
    EXPECT_EQ(stick->modem()->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::SmsFeature>().cnmi[1]; }), 1)
        << "the modem announces new messages";
    stick->modem()->withFirmware([&](stick::Firmware& fw) {
        return fw.feature<stick::SmsFeature>().deliver(kIncoming, stick::TpduLengthOf(kIncoming));
    });
    ASSERT_TRUE(spin([&] { return shell->smsIndicatorView()->isVisible(); }));
    EXPECT_GE(shell->smsIncomingSound()->playRequests(), 1);
    EXPECT_EQ(shell->smsPictureShown(), 0);
    savePicture(shell->window(), QStringLiteral("journey-connected-message"));

    // Disconnect: the icon goes, the other sound plays.
    QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
    ASSERT_TRUE(spin([&] { return !shell->connectionView()->isVisible(); }));
    EXPECT_EQ(shell->disconnectedSound()->playRequests(), 1);
    EXPECT_FALSE(system([](stick::SystemFeature& s) { return s.linkUp(); }));

    // Pulled out: back to "No device" with every indicator hidden.
    stick->unplug();
    ASSERT_TRUE(spin([&] { return shell->statusText() == qtTrId("IDS_NO_DEVICE"); }));
    EXPECT_FALSE(shell->signalView()->isVisible());
    EXPECT_FALSE(shell->smsIndicatorView()->isVisible());
    EXPECT_TRUE(shell->bearerLabel()->text().isEmpty());
}
