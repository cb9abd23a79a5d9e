// Before Qt: the stick's SMS model has a member named like a Qt keyword.
#include "SmsFeature.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "APPShell.h"
#include "AppConfig.h"
#include "BLParameters.h"
#include "BLPbItem.h"
#include "CNSFourImageButton.h"
#include "ComOperation.h"
#include "ConnectorController.h"
#include "EcmClient.h"
#include "EcmDriver.h"
#include "InterfaceCounters.h"
#include "JourneySupport.h"
#include "MainController.h"
#include "NetworkOperator.h"
#include "NotificationCenter.h"
#include "PropertyList.h"
#include "SMSController.h"
#include "ShellSound.h"
#include "ShellTestSupport.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "StatisticsController.h"
#include "SystemFeature.h"
#include "TrafficStatics.h"
#include "UsbStick.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// A page sending its own requests to the worker.
class ModuleOne : public QObject {
    Q_OBJECT
};

// An unread DELIVER from +4917055555 ("keep me unread").
const std::string kIncoming = "07919471000000F0040A9194715055550000425020900300400EEB72190E6A974175B7BC1C2603";

// The whole application with every real page on the simulated stick: the
// status bar, the sounds and the statistics page follow what the stick and
// the user do.
class StatusBarJourney : public ::testing::Test {
protected:
    // Runs fn on the stick's SystemFeature inside withFirmware and hands its result back. The
    // plain auto return type makes that result a copy, so a test can read a value such as linkUp()
    // and keep it after the call. It needs a live stick.
    template <class Fn> auto system(Fn&& fn)
    {
        return stick->modem()->withFirmware([&](stick::Firmware& fw) { return fn(fw.feature<stick::SystemFeature>()); });
    }
    // The order matters: the stick is attached and plugged in, and the faked counters are in
    // place, before the main controller is built and woken. The controller therefore starts with
    // the device already there, and the tests begin by waiting for it to become ready.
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
        // Set after plugIn, here and again after each later plugIn in the tests.
        system([](stick::SystemFeature& s) { s.linkUpDelayMs = 120; return 0; });
        // The driver holds no link state of its own here: it asks the firmware through system()
        // whenever it calls this function. It captures the fixture and reaches through stick,
        // which is why TearDown detaches it before the stick is destroyed.
        ecm = std::make_shared<stick::EcmDriver>([this] { return system([](stick::SystemFeature& s) { return s.linkUp(); }); });
        platform::SimulatedEcm::attach(ecm);

        MainController::ModuleMakers makers = MainController::defaultModuleMakers();
        // The makers let the test keep a plain pointer to the very page the main controller uses.
        // The pointers are set only when the controller calls the makers, and the fixture never
        // deletes through them. The Connect page gets its timer scale here, before the controller
        // has it.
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
        // The fatal check above stops the setup before this pointer is used. All three sounds are
        // switched on because the first test counts the play requests of each.
        AppConfig* config = g_APPShell->getAppConfig();
        config->setConnectSoundEnable(true);
        config->setDisconnectSoundEnable(true);
        config->setSMSIncomingSoundEnable(true);
    }
    void TearDown() override
    {
        // The application goes first, while the stick, the driver and the counters it works with
        // still exist. After that the two simulated devices are let go, and only then is the stick
        // destroyed, since attach was given its bare pointer.
        endJourney(shell);
        platform::SimulatedEcm::detach(ecm);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        // This instance, the installed counters and g_connectState outlive the fixture, so they
        // are put back by hand. Without this a test would begin with what the one before it left,
        // for example a connect state of 2.
        ComOperation::GetInstance()->reset();
        platform::InterfaceCounters::install(nullptr);
        g_connectState = 0;
    }
    static bool spin(const std::function<bool()>& pred, int timeoutMs = 30000) { return spinUntil(pred, timeoutMs); }

    static constexpr double kScale = 0.05;
    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::shared_ptr<stick::EcmDriver> ecm;
    // Shared with the platform layer through install(), so a test can go on adding bytes to the
    // same counters while the application is reading them.
    std::shared_ptr<platform::FakeInterfaceCounters> counters = std::make_shared<platform::FakeInterfaceCounters>();
    std::unique_ptr<MainController> shell;
    ConnectorController* connector = nullptr;
    StatisticsController* statistics = nullptr;
    SMSController* sms = nullptr;
};

} // namespace

// One long story in which each stage starts from the state the stage before left. The waits are
// fatal because nothing after them makes sense when they fail, while the single observations use
// EXPECT so that one wrong indicator does not hide the others.
TEST_F(StatusBarJourney, TheBarFollowsDeviceNetworkConnectionAndMessages)
{
    // Found, SIM ready, registered: the network page's report names the operator.
    ASSERT_TRUE(spin([&] { return connector->connectButton()->isEnabled(); })) << "the Connect page never got ready";
    // The operator's name is not compared with a fixed text. The line counts as an operator once
    // it is neither empty nor one of the three waiting or failure texts.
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
    // The value 2 goes with a standing connection. The other test checks that it is gone after the
    // stick is pulled.
    EXPECT_EQ(g_connectState.load(), 2);
    EXPECT_EQ(shell->connectedSound()->playRequests(), 1);
    // A rate needs bytes that keep coming between two measurements, so one single addition might
    // fall outside them. Each round adds traffic and runs the event loop for 150 ms. The loop ends
    // as soon as the rate leaves zero, or after 20 rounds, about 3 seconds.
    for (int i = 0; i < 20 && statistics->figures().value(2) == QStringLiteral("0 B/S"); ++i) {
        counters->add("ecm0", 200000, 20000);
        spinFor(150);
    }
    EXPECT_NE(statistics->figures().value(2), QStringLiteral("0 B/S")) << "the download rate moved";
    EXPECT_NE(statistics->figures().value(4), QStringLiteral("0 B")) << "received bytes counted";

    // A message arrives once the SMS page has read its list: the indicator and its sound.
    ASSERT_TRUE(spin([&] { return sms->initComplete(); })) << "the SMS page never started";
    // The second value of the modem's +CNMI setting: 1 means that a new message is stored and its
    // place reported. Without it the delivery below would raise no report for the page to act on.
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
    // The same button disconnects when a connection stands. The check of linkUp() below looks at
    // the stick's side as well, so an icon that merely vanished would not be enough.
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

namespace {

// Today's booked traffic, as the statistics page reads it.
uint64_t bookedToday()
{
    // Reads the file afresh on each call, so two calls show what was booked between them. Home and
    // roaming bytes are added up, which makes the result independent of how the traffic was
    // classed. A day without an entry gives an empty map and so 0.
    const QVariantMap days =
        platform::PropertyList::readFile(AppConfig::getUserDataPath() + "/DateTraffics.plist").toMap();
    const QVariantMap today = days.value(TrafficStatics::dayKey(QDateTime::currentDateTime())).toMap();
    return today.value("NOROAMING RECEIVEBYTES").toULongLong() + today.value("ROAMING RECEIVEBYTES").toULongLong();
}

} // namespace

// Pulls the stick twice, once while a phonebook command hangs and once while data flows. After
// each pull it checks that the window falls back quickly, that nothing stays busy, and that the
// same stick can be used again.
TEST_F(StatusBarJourney, APulledStickIsNoDeviceAtOnceAndWorksAgainWhenPluggedBackIn)
{
    // The figures the Connect page last took, as the worker measured them.
    QObject recorder;
    BLConnectStatistics last;
    platform::NotificationCenter::defaultCenter().addObserver(
        &recorder, QString::fromLatin1(MESSAGE_CONNECT_GET_STATISTICS), [&](const platform::Notification& n) {
            const auto s = WorkNotification::GetValueObject(n.userInfo).value<BLConnectStatistics>();
            // Reports with a duration of zero are passed over, so one that comes after the
            // connection has ended cannot wipe the final figures. The booking check below compares
            // against these.
            if (s.nDurationSeconds != 0)
                last = s;
        });
    // Also asks for an enabled Connect button, because the rounds below click it right after this
    // wait.
    auto ready = [&] {
        return spin([&] {
            const QString line = shell->statusText();
            return connector->connectButton()->isEnabled() && !line.isEmpty() && line != qtTrId("IDS_INITIALIZING") &&
                   line != qtTrId("IDS_NO_DEVICE") && line != qtTrId("IDS_NO_SERVICE");
        });
    };
    ASSERT_TRUE(ready()) << shell->statusText().toStdString();
    const QString operatorLine = shell->statusText();
    ModuleOne contacts;
    WorkNotification pageRequests(&contacts, g_APPShell->getWorkRequester());

    for (const char* during : {"a phonebook write", "a connection"}) {
        SCOPED_TRACE(during);
        const bool online = std::string(during) == "a connection";
        const uint64_t bookedBefore = bookedToday();
        // Cleared for each round, since the connect and disconnect at the end of the round before
        // may have left figures that would satisfy the wait below too early.
        last = BLConnectStatistics();
        if (online) {
            QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
            ASSERT_TRUE(spin([&] { return shell->connectionView()->isVisible(); }));
            // At 40000 received bytes a round, the limit of 100000 takes at least three rounds.
            // The stick is thus pulled with a clear amount of traffic already measured.
            ASSERT_TRUE(spin([&] {
                counters->add("ecm0", 40000, 4000);
                spinFor(60);
                return last.nReceivedBytes >= 100000;
            }));
        } else {
            // The SIM takes the entry and never answers.
            stick->modem()->withFirmware([](stick::Firmware& fw) {
                fw.setFault("+CPBW", {stick::Fault::NoAnswer, 0, "", -1});
                return 0;
            });
            QVariantMap entry;
            WorkNotification::SetValueObject(entry, QVariant::fromValue(BLPBNewItem{0, QStringLiteral("Ann"), "+4917012345"}));
            ASSERT_EQ(pageRequests.sendASyncWorkMessage(MESSAGE_PB_ADD_ITEM, entry), 0);
            // Waits until the command has really reached the stick. A pull before that would only
            // test a request still waiting in the queue, not one that hangs on its answer.
            ASSERT_TRUE(spin([&] {
                return stick->modem()->withFirmware([](stick::Firmware& fw) {
                    const auto& got = fw.received();
                    return std::any_of(got.begin(), got.end(), [](const std::string& l) { return l.find("+CPBW") != std::string::npos; });
                });
            }));
        }

        QElapsedTimer sincePull;
        sincePull.start();
        stick->unplug();
        // The wait allows far more than the real limit of 2000 ms checked below. A slow reaction
        // is then reported with its measured time, and the remaining checks still run.
        ASSERT_TRUE(spin([&] { return shell->statusText() == qtTrId("IDS_NO_DEVICE"); }, 15000));
        EXPECT_LT(sincePull.elapsed(), 2000);
        // Gives late events time to arrive, so that a message still under way cannot bring an
        // indicator back after the checks have passed.
        spinFor(300);
        // Nothing stays connected or waiting.
        EXPECT_FALSE(shell->connectionView()->isVisible());
        EXPECT_FALSE(shell->signalView()->isVisible());
        EXPECT_NE(g_connectState.load(), 2);
        EXPECT_EQ(connector->buttonTitleKey(), "IDS_CONNECT");
        EXPECT_FALSE(connector->busyShown());
        if (online) {
            // The connection's bytes are booked, once.
            EXPECT_EQ(bookedToday() - bookedBefore, last.nReceivedBytes);
        }

        // Plugged back in: the chain runs again up to the operator, and Connect works.
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        system([](stick::SystemFeature& s) { s.linkUpDelayMs = 120; return 0; });
        ASSERT_TRUE(ready()) << shell->statusText().toStdString();
        EXPECT_EQ(shell->statusText(), operatorLine);
        // A full connect and disconnect shows that the hanging work no longer blocks anything. The
        // last wait also asks for an enabled button, so the next round starts offline and its
        // click is accepted.
        QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
        ASSERT_TRUE(spin([&] { return shell->connectionView()->isVisible(); }));
        QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
        ASSERT_TRUE(spin([&] { return !shell->connectionView()->isVisible() && connector->connectButton()->isEnabled(); }));
    }
    platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
}

#include "StatusBarJourneyTest.moc"
