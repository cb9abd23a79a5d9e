/*
 * Follows one user through the whole application: look at the empty statistics, connect, watch the
 * speed, disconnect and find the traffic booked under today. SetUp puts the fake counters, the
 * stick and its link in place before the shell starts, since the pages begin to work with them
 * from then on. Two observers on the notification center collect the connection states and the
 * latest statistics, and the test compares the page's cells with these. The test moves traffic by
 * raising the counters of the stick's interface and waits for each result through spin().
 */
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "BLParameters.h"
#include "CNSFourImageButton.h"
#include "CNSLineChartView.h"
#include "ComOperation.h"
#include "ConnectorController.h"
#include "ConnectorTestSupport.h"
#include "EcmClient.h"
#include "EcmDriver.h"
#include "ImageTabItem.h"
#include "ImageTabViewBar.h"
#include "InterfaceCounters.h"
#include "MainController.h"
#include "MainController/FakeModule.h"
#include "SimulatedUsb.h"
#include "StatisticsController.h"
#include "SystemFeature.h"
#include "TabViewFrame.h"
#include "TrafficStatics.h"
#include "UsbStick.h"

namespace {

// The shell's and the pages' timers at this fraction: the 1 s poll is 50 ms.
constexpr double kScale = 0.05;

// One long limit for all waits; a wait ends as soon as its condition holds, so the limit matters
// only when something fails.
bool spin(const std::function<bool()>& pred) { return spinUntil(pred, 20000); }

// The whole application with the real Connect and Statistics pages on the
// simulated stick, its ECM link and settable interface counters; the
// security and network pages are stand-ins reporting a ready SIM and a
// registered network.
class StatisticsJourney : public ::testing::Test {
protected:
    // Runs the callback on the stick's system feature inside withFirmware and hands back its
    // result. It reaches through the stick, so it must not be called before the stick is created
    // or after it is reset.
    template <class Fn> auto link(Fn&& fn)
    {
        return stick->modem()->withFirmware([&](stick::Firmware& fw) { return fn(fw.feature<stick::SystemFeature>()); });
    }
    void SetUp() override
    {
        ASSERT_TRUE(devices.isValid());
        APPShell_Internal::reset();
        APPShell_Internal::setDeviceFoundOK(false);
        // Days booked by an earlier run would add rows and totals, and the test counts on today
        // being empty at first and the only row at the end.
        QDir(AppConfig::getUserDataPath()).removeRecursively();
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
        platform::InterfaceCounters::install(counters);
        counters->set("lo", 1000, 1000);
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(&recorder, QString::fromLatin1(kConnectState), [this](const platform::Notification& n) {
            states.push_back(n.userInfo.value(QString::fromLatin1(kKeyValueObject)).toInt());
        });
        center.addObserver(&recorder, QString::fromLatin1(MESSAGE_CONNECT_GET_STATISTICS), [this](const platform::Notification& n) {
            const auto s = WorkNotification::GetValueObject(n.userInfo).value<BLConnectStatistics>();
            // A report with a duration of 0 is skipped, so zeroed figures cannot overwrite the
            // last real ones, which the booked day is compared with.
            if (s.nDurationSeconds != 0)
                lastStatistics = s;
        });

        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        // Since the link does not come up at once, the test has to wait for the connected state
        // after its click.
        link([](stick::SystemFeature& s) { s.linkUpDelayMs = 120; return 0; });
        // The driver asks the firmware for the link state through this callback, which uses the
        // stick. That is why TearDown detaches the driver before it resets the stick.
        ecm = std::make_shared<stick::EcmDriver>([this] { return link([](stick::SystemFeature& s) { return s.linkUp(); }); });
        platform::SimulatedEcm::attach(ecm);

        MainController::ModuleMakers makers;
        // The makers hand the pages to the shell and keep plain pointers for the test, which never
        // deletes them and must not use them once the shell is gone.
        makers.connector = [this] {
            connector = new ConnectorController();
            // The Connect page has a time scale of its own, separate from the one set on the shell
            // below, so both must be set for the whole run to be fast.
            connector->setTimerScale(kScale);
            return connector;
        };
        makers.statistics = [this] { return statistics = new StatisticsController(); };
        makers.pin = [this] {
            auto* pin = new FakeModule(QStringLiteral("pin"), journal);
            pin->onCheckPin = [] { postLater(QStringLiteral("PIN_STATUS_UPDATE"), {{"PIN STATUS", 1}}); };
            return pin;
        };
        makers.network = [this] {
            auto* network = new FakeModule(QStringLiteral("network"), journal);
            network->withSettingsPage(qtTrId("IDS_NETWORK_SETTINGS"));
            network->onInit = [] {
                postLater(QStringLiteral("NETWROKINFO_UPDATE"),
                          {{"RSSI", 4}, {"OPERATOR", "Netdeck Mobile"}, {"SELMODE", 0}, {"ROAMSTATE", 0}, {"GPRSSTATE", 1}});
            };
            return network;
        };
        shell = std::make_unique<MainController>(makers);
        shell->setTimerScale(kScale);
        shell->awakeFromNib();
        shell->window()->show();
        // A test body may click Connect straight away because SetUp returns normally only once the
        // button is enabled.
        ASSERT_TRUE(spin([this] { return connector->connectButton()->isEnabled(); })) << "the Connect page never got ready";
    }
    // Takes things down in the reverse direction: first the shell with its pages, then the
    // observers, then the simulated link and USB port, and last the stick they point to. The
    // globals are put back at the end for the next test.
    void TearDown() override
    {
        shell.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        platform::SimulatedEcm::detach(ecm);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        platform::InterfaceCounters::install(nullptr);
        g_connectState = 0;
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // A tab that is not found ends only this helper, because ASSERT returns from the function it
    // stands in; the test itself runs on.
    void tab(const QString& identifier)
    {
        ImageTabItem* item = shell->tabBar()->findTabItemById(identifier);
        ASSERT_NE(item, nullptr) << qPrintable(identifier);
        click(item);
    }
    // The inner tabs are found by their translated title, so the key is translated before the
    // lookup.
    void subTab(const char* titleKey)
    {
        ImageTabItem* item = statistics->tabViewFrame()->tabBar()->findTabItemById(qtTrId(titleKey));
        ASSERT_NE(item, nullptr) << titleKey;
        click(item);
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::shared_ptr<stick::EcmDriver> ecm;
    std::shared_ptr<platform::FakeInterfaceCounters> counters = std::make_shared<platform::FakeInterfaceCounters>();
    std::unique_ptr<MainController> shell;
    ConnectorController* connector = nullptr;
    StatisticsController* statistics = nullptr;
    Journal journal;
    QObject recorder;
    std::vector<int> states;
    BLConnectStatistics lastStatistics;
};

TEST_F(StatisticsJourney, TheUserWatchesTheLiveSpeedThenFindsTheConnectionBookedUnderToday)
{
    ASSERT_NE(statistics, nullptr);
    tab(StatisticsController::moduleIdentifier());
    ASSERT_EQ(shell->getCurrentModule(), StatisticsController::moduleIdentifier());
    // The page shows the period with today's empty record and totals of 0.
    const QString today = TrafficStatics::dayKey(QDateTime::currentDateTime());
    subTab("IDS_STATISTICS_FOR_PERIOD");
    EXPECT_EQ(statistics->periodCell(0, StatisticsController::kColDate), today);
    EXPECT_EQ(statistics->sentTotalText(), "0");
    subTab("IDS_CURRENT_SESSION");
    savePicture(shell->window(), "statistics-before");

    tab(ConnectorController::moduleIdentifier());
    click(connector->connectButton());
    // No state may have arrived yet, hence the check for an empty list. The later wait for the
    // disconnect can do without it.
    ASSERT_TRUE(spin([&] { return !states.empty() && states.back() == CONNECTOR_CONNECT_STATE_CONNECTED; }));
    EXPECT_TRUE(link([](stick::SystemFeature& s) { return s.linkUp(); }));

    tab(StatisticsController::moduleIdentifier());
    EXPECT_TRUE(statistics->isChartDrawing());
    // Traffic on the stick's interface: the figures and the chart follow.
    ASSERT_TRUE(spin([&] {
        // Every pass of the wait adds traffic, so the speed does not fall back to 0 while samples
        // gather. More than 100000 bytes needs at least three passes: 3 x 40000 = 120000.
        counters->add("ecm0", 40000, 6000);
        QTest::qWait(20);
        return statistics->chart()->sampleCount() >= 3 && lastStatistics.nReceivedBytes > 100000;
    }));
    // Labels and values alternate, so figure n, counted from 0, has its value in row 2n + 1: the
    // duration in row 1, the download speed in 5, the amount received in 9.
    const QStringList rows = statistics->figureRows();
    EXPECT_EQ(rows[4], "Download speed:");
    // The Connect page's figures: a download rate and an amount received.
    EXPECT_TRUE(rows[5].endsWith("B/S") && rows[5] != "0 B/S") << qPrintable(rows[5]);
    EXPECT_TRUE(rows[9].endsWith("B") && rows[9] != "0 B") << qPrintable(rows[9]);
    EXPECT_NE(rows[1], "00:00:00");
    // Some sample carried the download speed (whole KB per second times 8).
    double fastest = 0;
    for (const QPointF& s : statistics->chart()->samples())
        fastest = std::max(fastest, s.x());
    // 8 stands for one whole KB per second; a slower rate is cut to 0 and would not pass.
    EXPECT_GE(fastest, 8.0);
    EXPECT_GT(statistics->currentDownTraffics(), 0u);
    savePicture(shell->window(), "statistics-connected");
    savePicture(statistics->view(), "statistics-connected-page");
    subTab("IDS_STATISTICS_FOR_PERIOD");
    // Today's row counts the live traffic before anything is booked.
    const uint64_t liveDown = statistics->currentDownTraffics();
    EXPECT_EQ(statistics->periodCell(0, StatisticsController::kColReceived), QString::number(liveDown >> 10));
    savePicture(shell->window(), "statistics-connected-period");

    tab(ConnectorController::moduleIdentifier());
    click(connector->connectButton());
    ASSERT_TRUE(spin([&] { return states.back() == CONNECTOR_CONNECT_STATE_DISCONNECTED; }));
    EXPECT_FALSE(link([](stick::SystemFeature& s) { return s.linkUp(); }));

    tab(StatisticsController::moduleIdentifier());
    EXPECT_FALSE(statistics->isChartDrawing());
    // The live sum has to be gone by now: the traffic is booked, and today's row would otherwise
    // count it twice.
    EXPECT_EQ(statistics->currentDownTraffics(), 0u);
    click(statistics->displayButton());
    // The day holds what the stick's interface carried.
    ASSERT_EQ(statistics->periodRowCount(), 1);
    EXPECT_EQ(statistics->periodCell(0, StatisticsController::kColDate), today);
    EXPECT_EQ(statistics->periodCell(0, StatisticsController::kColReceived),
              QString::number(lastStatistics.nReceivedBytes >> 10));
    EXPECT_EQ(statistics->periodCell(0, StatisticsController::kColSent), QString::number(lastStatistics.nSentBytes >> 10));
    EXPECT_EQ(statistics->receivedTotalText(), QString::number(lastStatistics.nReceivedBytes >> 10));
    // The bytes are added first and cut to KB afterwards. Cutting each part first can lose one:
    // 1023 + 1023 bytes give 1 KB together but 0 + 0 apart.
    EXPECT_EQ(statistics->dayTotalText(),
              QString::number((lastStatistics.nReceivedBytes + lastStatistics.nSentBytes) >> 10));
    savePicture(shell->window(), "statistics-after");
}

} // namespace
