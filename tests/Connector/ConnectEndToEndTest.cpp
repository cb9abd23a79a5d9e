/*
 * Clicks through the assembled application and follows each action down to the simulated modem and
 * back up through the posted notifications. SetUp cleans process-wide state and registers
 * recorders, start() plugs in the stick and then builds the shell, and TearDown takes these apart
 * with the shell first. The worker and the timers run on their own, so tests do not expect a
 * result right after a click but spin until the recorded states, statuses or statistics show it.
 * Traffic is made by raising the fake interface counters, and the figures measured from them are
 * compared with the stored records.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include "BLParameters.h"
#include "CNSFourImageButton.h"
#include "CNSPopupButton.h"
#include "CNSTextField.h"
#include "ComOperation.h"
#include "ConnectSetting.h"
#include "ConnectorController.h"
#include "ConnectorTestSupport.h"
#include "EcmClient.h"
#include "EcmDriver.h"
#include "InterfaceCounters.h"
#include "MainController.h"
#include "MainController/FakeModule.h"
#include "PropertyList.h"
#include "SimulatedUsb.h"
#include "SystemFeature.h"
#include "TrafficStatics.h"
#include "UsbStick.h"

namespace {

// The shell's and the page's timers at this fraction: the 1 s poll is 50 ms,
// the 60 s dial timer 3 s.
constexpr double kScale = 0.05;

// The limit is real time and is not shortened by kScale. The predicate runs again and again until
// it holds, and some tests use this to produce traffic on every round.
bool spin(const std::function<bool()>& pred, int timeoutMs = 20000)
{
    return spinUntil(pred, timeoutMs);
}

// The whole application: main window, worker thread, the real Connect and
// profile pages, the simulated stick on a pty with its ECM driver, and the
// settable interface counters. The security and network pages are stand-ins
// that report a ready SIM and a registered network, as the real ones do.
class ConnectJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(devices.isValid());
        // What an earlier test's stick left in the facade.
        APPShell_Internal::reset();
        APPShell_Internal::setDeviceFoundOK(false);
        // Profiles and traffic records of earlier runs would otherwise add to what the tests
        // count. This must happen before the shell is built on these files.
        QDir(AppConfig::getUserDataPath()).removeRecursively();
        // These globals outlive a test, so each test starts them from the disconnected state.
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
        // The fake counters must be in place before start() builds the application that reads
        // them.
        platform::InterfaceCounters::install(counters);
        // An interface with bytes of its own that the stick's traffic, added to ecm0, never
        // touches.
        counters->set("lo", 1000, 1000);
        for (const QString& name : {QString::fromLatin1(kConnectState), QString::fromLatin1(kNotifyTrafficStatistics)})
            platform::NotificationCenter::defaultCenter().addObserver(&recorder, name, [this](const platform::Notification& n) {
                // One handler serves both names. Every connect state is kept in order, because
                // tests compare the whole sequence, while of the figures only the newest list
                // matters.
                if (n.name == QLatin1String(kConnectState))
                    states.push_back(n.userInfo.value(QString::fromLatin1(kKeyValueObject)).toInt());
                else
                    figures = n.userInfo.value(QString::fromLatin1(kKeyForNotifyTrafficStatistics)).toStringList();
            });
        platform::NotificationCenter::defaultCenter().addObserver(
            &recorder, QString::fromLatin1(MESSAGE_CONNECT_STATUS), [this](const platform::Notification& n) {
                // Failed queries are left out, so that an error cannot be taken for the status 0
                // of a link that is down.
                if (WorkNotification::GetErrorCode(n.userInfo) == 0)
                    statuses.push_back(WorkNotification::GetValueObject(n.userInfo).toInt());
            });
        // The figures the page last took, as the worker measured them.
        platform::NotificationCenter::defaultCenter().addObserver(
            &recorder, QString::fromLatin1(MESSAGE_CONNECT_GET_STATISTICS), [this](const platform::Notification& n) {
                const auto s = WorkNotification::GetValueObject(n.userInfo).value<BLConnectStatistics>();
                // Answers with a duration of 0 are skipped. lastStatistics therefore still holds
                // the connection's last figures after the disconnect, when they are compared with
                // the stored record.
                if (s.nDurationSeconds != 0)
                    lastStatistics = s;
            });
    }
    void TearDown() override
    {
        // The shell goes first, while the stick, the driver and the counters it works on still
        // exist.
        shell.reset();
        // The handlers capture this fixture and must not be called once it is gone.
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        // Still null when start() was not reached or gave up early.
        if (ecm != nullptr)
            platform::SimulatedEcm::detach(ecm);
        // The simulated bus was given a bare pointer to the stick, so it is detached before the
        // stick is destroyed.
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        platform::InterfaceCounters::install(nullptr);
        g_connectState = 0;
    }
    // Runs fn on the modem's system feature inside withFirmware and hands back its result by
    // value, so what a test gets is a copy. Callbacks that only set something return a dummy 0.
    template <class Fn> auto link(Fn&& fn)
    {
        return stick->modem()->withFirmware([&](stick::Firmware& fw) { return fn(fw.feature<stick::SystemFeature>()); });
    }
    // setUp changes the modem before the application sees it, clock is passed on to the Connect
    // page, and userMayPress tells what counts as ready. A failed ASSERT in here leaves only
    // start(), not the calling test.
    void start(std::function<void(stick::SystemFeature&)> setUp = {}, std::function<QDateTime()> clock = {},
               bool userMayPress = true)
    {
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        // A short delay for all tests, set before setUp runs so that a test can replace it.
        link([](stick::SystemFeature& s) { s.linkUpDelayMs = 120; return 0; });
        if (setUp)
            link([&](stick::SystemFeature& s) { setUp(s); return 0; });
        // The driver asks the modem for the link state through link(), which uses stick; it
        // therefore has to be detached before the stick goes.
        ecm = std::make_shared<stick::EcmDriver>([this] { return link([](stick::SystemFeature& s) { return s.linkUp(); }); });
        platform::SimulatedEcm::attach(ecm);

        MainController::ModuleMakers makers;
        makers.connector = [this, clock] {
            ConnectorController::Options options;
            options.clock = clock;
            // The shell receives this pointer from the maker. The fixture keeps it only to reach
            // the page and does not delete it, so it must not be used after the shell is gone.
            connector = new ConnectorController(options);
            connector->setTimerScale(kScale);
            return connector;
        };
        makers.pin = [this] {
            auto* pin = new FakeModule(QStringLiteral("pin"), journal);
            // The answer is posted later rather than from inside the check, so it arrives like a
            // worker's reply.
            pin->onCheckPin = [] { postLater(QStringLiteral("PIN_STATUS_UPDATE"), {{"PIN STATUS", 1}}); };
            return pin;
        };
        makers.network = [this] {
            auto* network = new FakeModule(QStringLiteral("network"), journal);
            network->withSettingsPage(qtTrId("IDS_NETWORK_SETTINGS"));
            // Registration is reported once on init. The page needs this and the ready SIM before
            // it offers its button.
            network->onInit = [] {
                postLater(QStringLiteral("NETWROKINFO_UPDATE"),
                          {{"RSSI", 4}, {"OPERATOR", "Netdeck Mobile"}, {"SELMODE", 0}, {"ROAMSTATE", 0}, {"GPRSSTATE", 1}});
            };
            return network;
        };
        shell = std::make_unique<MainController>(makers);
        // The shell has a scale of its own beside the page's. It is set before awakeFromNib so
        // that whatever starts there already runs at test speed.
        shell->setTimerScale(kScale);
        shell->awakeFromNib();
        shell->window()->show();
        // With the modem's auto-connect the page follows the link at once and may never list a profile.
        ASSERT_TRUE(spin([this, userMayPress] {
            // With auto-connect the button stays disabled, so waiting for it would run into the
            // limit; the first recorded connect state stands for readiness instead.
            return userMayPress ? connector->connectButton()->isEnabled() : !states.empty();
        })) << "the page never got ready";
    }
    // The stick's traffic, as the computer's interfaces count it.
    void browse(uint64_t received, uint64_t sent) { counters->add("ecm0", received, sent); }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void picture(const QString& name) { savePicture(shell->window(), name); }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::shared_ptr<stick::EcmDriver> ecm;
    std::shared_ptr<platform::FakeInterfaceCounters> counters = std::make_shared<platform::FakeInterfaceCounters>();
    std::unique_ptr<MainController> shell;
    ConnectorController* connector = nullptr;
    Journal journal;
    // Serves only as the identity under which the handlers are registered, so that one call
    // removes them all.
    QObject recorder;
    std::vector<int> states;
    std::vector<int> statuses; // the worker's status answers, in order
    QStringList figures;
    BLConnectStatistics lastStatistics;
};

TEST_F(ConnectJourney, AUserCreatesAProfileConnectsWatchesTheFiguresAndDisconnects)
{
    start();
    picture("connect-ready");

    // A profile of the user's own, made on the profile page.
    shell->switch2Setting(qtTrId("IDS_CONNECTION_PROFILE"));
    // From here on the real page is worked with mouse and key events, so its own signals drive the
    // editor and not direct calls.
    ConnectSetting* profiles = connector->connectSetting();
    click(profiles->addButton());
    QTest::keyClicks(profiles->nameField(), "Travel");
    QTest::keyClicks(profiles->apnField(), "travel.example");
    QTest::keyClicks(profiles->userNameField(), "me");
    picture("connect-profile-editor");
    click(profiles->saveButton());
    // Returning to the main tab shows that the profile was accepted; a refused one leaves the
    // editor open.
    ASSERT_EQ(profiles->currentTab(), "TAB_ITEM_MAIN");
    ASSERT_TRUE(profiles->tableRows().contains("Travel"));

    // Back on the Connect page, the new profile is the last row.
    shell->switch2Module(ConnectorController::moduleIdentifier());
    // The Connect page learns of the new profile through a notification, so its rows are awaited.
    ASSERT_TRUE(spin([&] { return connector->rowTitles().contains("Travel"); }));
    QTest::keyClick(connector->profilePopup(), Qt::Key_End);
    ASSERT_EQ(connector->rowTitles().value(connector->selectedRow()), "Travel");

    click(connector->connectButton());
    // The emptiness check comes first because back() on an empty vector is undefined.
    ASSERT_TRUE(spin([&] { return !states.empty() && states.back() == CONNECTOR_CONNECT_STATE_CONNECTED; }));
    // The whole sequence is compared, so a repeated or additional state would fail as well.
    EXPECT_EQ(states, std::vector<int>({CONNECTOR_CONNECT_STATE_CONNECTING, CONNECTOR_CONNECT_STATE_CONNECTED}));
    const auto dialled = link([](stick::SystemFeature& s) { return s.connects.back(); });
    // Proves that the row picked in the popup, and not the default profile, reached the modem.
    EXPECT_EQ(dialled.apn, "travel.example");
    EXPECT_EQ(dialled.user, "me");
    EXPECT_TRUE(link([](stick::SystemFeature& s) { return s.linkUp(); }));
    EXPECT_EQ(g_connectState, 2);
    EXPECT_EQ(connector->buttonTitleKey(), "IDS_DISCONNECT");

    // Traffic moves the figures.
    ASSERT_TRUE(spin([&] {
        // Each round adds 30000 received bytes and then lets the timers and the worker run.
        // Passing 100000 takes at least four rounds, 4 x 30000 = 120000.
        browse(30000, 3000);
        QTest::qWait(20);
        return lastStatistics.nReceivedBytes > 100000;
    }));
    // The displayed figures come by a notification of their own, so they are awaited separately
    // from the worker's statistics.
    ASSERT_TRUE(spin([&] { return figures.size() == 6 && !figures[4].startsWith(QLatin1String("0 ")); }));
    picture("connect-connected");

    click(connector->connectButton());
    ASSERT_TRUE(spin([&] { return states.back() == CONNECTOR_CONNECT_STATE_DISCONNECTED; }));
    EXPECT_FALSE(link([](stick::SystemFeature& s) { return s.linkUp(); }));
    EXPECT_EQ(g_connectState, 0);
    ASSERT_TRUE(spin([&] { return connector->connectButton()->isEnabled(); }));
    EXPECT_EQ(connector->buttonTitleKey(), "IDS_CONNECT");
    picture("connect-disconnected");

    // Today's record holds what the connection carried, once.
    const QVariantMap days =
        platform::PropertyList::readFile(AppConfig::getUserDataPath() + "/DateTraffics.plist").toMap();
    const QVariantMap today = days.value(TrafficStatics::dayKey(QDateTime::currentDateTime())).toMap();
    // Exact equality is possible because the data folder was emptied in SetUp. Booking running
    // totals instead of differences at each poll would give a larger number here.
    EXPECT_EQ(today.value("NOROAMING RECEIVEBYTES").toULongLong(), lastStatistics.nReceivedBytes);
    EXPECT_EQ(today.value("NOROAMING SENDBYTES").toULongLong(), lastStatistics.nSentBytes);
}

TEST_F(ConnectJourney, ADialWhoseLinkNeverComesUpIsHungUpAfterTheMinute)
{
    // A delay of -1 keeps the link down for good, so the dial can end only through the timer.
    start([](stick::SystemFeature& s) { s.linkUpDelayMs = -1; });
    QElapsedTimer clock;
    click(connector->connectButton());
    // Started after the click, so it may read a little less than the timer's 3 s; the check below
    // allows for that with 2800 ms.
    clock.start();
    ASSERT_TRUE(spin([&] { return !states.empty() && states.back() == CONNECTOR_CONNECT_STATE_DISCONNECTED; }, 15000));
    // 60 s at the tests' scale is 3 s; the status answers of 0 meanwhile did not end the dial.
    EXPECT_GE(clock.elapsed(), 2800);
    EXPECT_EQ(states, std::vector<int>({CONNECTOR_CONNECT_STATE_CONNECTING, CONNECTOR_CONNECT_STATE_DISCONNECTED}));
    const auto received = stick->modem()->withFirmware([](stick::Firmware& fw) { return fw.received(); });
    // The page must not just give up waiting: the modem has to receive the command that ends the
    // dial.
    EXPECT_NE(std::find(received.begin(), received.end(), std::string("AT+ECM=0,0")), received.end());
    EXPECT_EQ(connector->buttonTitleKey(), "IDS_CONNECT");
}

TEST_F(ConnectJourney, WithTheModemsAutoConnectThePageFollowsTheLinkAndOffersNoButton)
{
    // The empty clock leaves the page's option unset, and false makes start() wait for a connect
    // state instead of the button.
    start([](stick::SystemFeature& s) { s.autoConnect = 1; }, {}, false);
    ASSERT_TRUE(spin([&] { return !states.empty() && states.back() == CONNECTOR_CONNECT_STATE_CONNECTED; }));
    EXPECT_TRUE(g_APPShell->getAutoConnectFlag());
    EXPECT_FALSE(connector->connectButton()->isEnabled());
    EXPECT_FALSE(connector->profilePopup()->isEnabled());

    // The network drops the link; the modem dials again by itself, and the page follows without a 3.
    const size_t dropAt = statuses.size();
    link([](stick::SystemFeature& s) { s.dropLink(); return 0; });
    // Gives the index of the first status equal to value at or after from, or the list's size if
    // there is none. The min keeps the start iterator inside the list.
    auto seenAfterDrop = [&](int value, size_t from) {
        return std::find(statuses.begin() + std::min(from, statuses.size()), statuses.end(), value) - statuses.begin();
    };
    ASSERT_TRUE(spin([&] {
        // A 0 must come first and then a 2 behind it. If statuses held five entries at the drop
        // and 0, 0, 2 follow, down is 5 and the 2 is found at 7, below the new size of 8. Without
        // the starting index an old 2 from before the drop would satisfy the test.
        const size_t down = seenAfterDrop(0, dropAt);
        return down < statuses.size() && size_t(seenAfterDrop(2, down)) < statuses.size();
    }));
    EXPECT_EQ(g_connectState, 2);
    // Neither the drop nor the modem's own redial adds a state, so the list is still that of the
    // first connection.
    EXPECT_EQ(states, std::vector<int>({CONNECTOR_CONNECT_STATE_CONNECTING, CONNECTOR_CONNECT_STATE_CONNECTED}));
}

TEST_F(ConnectJourney, AConnectionOverMidnightBooksEachByteOnceIntoItsDay)
{
    // The page's clock stands before midnight until the connection has counted, then passes it.
    const QDateTime before = QDateTime(QDate(2026, 12, 18), QTime(23, 59, 0));
    QDateTime pageNow = before;
    // The clock reads pageNow by reference, so assigning to the variable moves the page's time in
    // the middle of the connection.
    start({}, [&pageNow] { return pageNow; });
    // Totals are compared as a difference, so only this connection's bytes count.
    const uint64_t totalBefore = connector->totals().nNoRoamingReceived;
    click(connector->connectButton());
    ASSERT_TRUE(spin([&] { return !states.empty() && states.back() == CONNECTOR_CONNECT_STATE_CONNECTED; }));
    // Produces traffic until the worker has measured at least atLeast bytes for the connection;
    // the measured figure lags behind what was added.
    auto carry = [&](uint64_t atLeast) {
        return spin([&] {
            browse(10000, 1000);
            QTest::qWait(20);
            return lastStatistics.nReceivedBytes >= atLeast;
        });
    };
    ASSERT_TRUE(carry(1));
    const uint64_t beforeMidnight = lastStatistics.nReceivedBytes;
    // 23:59:00 plus 120 s is 00:01:00 on the next day, while the connection stays up.
    pageNow = before.addSecs(120);
    ASSERT_TRUE(carry(beforeMidnight + 50000));
    click(connector->connectButton());
    ASSERT_TRUE(spin([&] { return states.back() == CONNECTOR_CONNECT_STATE_DISCONNECTED; }));

    TrafficStatics store;
    const QVariantList days = store.arrayDateStatisticsFromDate(before, pageNow);
    // One entry per day is expected, the day before midnight first.
    ASSERT_EQ(days.size(), 2);
    uint64_t received = 0;
    for (const QVariant& day : days) {
        // Each entry is a map with a single key, the day, whose value holds that day's figures.
        const uint64_t bytes = day.toMap().first().toMap().value("NOROAMING RECEIVEBYTES").toULongLong();
        EXPECT_GT(bytes, 0u) << qPrintable(day.toMap().firstKey());
        received += bytes;
    }
    // What had been measured before the clock moved must stand in the first day. How the bytes
    // around the change are split is left open, but the sum below must match exactly, so none is
    // lost or booked twice.
    EXPECT_GE(days[0].toMap().first().toMap().value("NOROAMING RECEIVEBYTES").toULongLong(), beforeMidnight);
    EXPECT_EQ(received, lastStatistics.nReceivedBytes);
    EXPECT_EQ(connector->totals().nNoRoamingReceived - totalBefore, lastStatistics.nReceivedBytes);
}

} // namespace
