/*
 * Checks how the main window reacts when a stick comes and goes, the computer sleeps and wakes,
 * and the pages report. A test acts by plugging, clicking or posting a notification and then reads
 * two records: the notifications noted with their times by a recorder, and the calls the fake
 * pages wrote into one journal. The worker answers in its own time, so tests spin the event loop
 * until a count is reached, and note the journal's size or the clock beforehand to leave earlier
 * entries out. The fixture's start, startReady and bringUp go successively further into the
 * launch. Timers run shortened, so gaps are checked against a lower bound with a tenth of slack.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <vector>

#include <QPlainTextEdit>
#include <QTest>

#include "APPShell.h"
#include "AppConfig.h"
#include "Bundle.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "SystemFeature.h"
#include "NotificationCenter.h"
#include "ShellSound.h"
#include "BLEquipmentInfo.h"
#include "ComOperation.h"
#include "CommunicationController.h"
#include "FakeModule.h"
#include "ImageTabItem.h"
#include "ImageTabViewBar.h"
#include "MainController.h"
#include "PluginManager.h"
#include "SelectList.h"
#include "SettingsController.h"
#include "ShellTestSupport.h"
#include "SimulatedUsb.h"
#include "SkinScrollBar.h"
#include "SleepWake.h"
#include "StoreNotice.h"
#include "UsbStick.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// The shell's timers run at this fraction of their length: 30 s is 1.5 s,
// 5 s is 250 ms, 2 s is 100 ms, 1 s is 50 ms.
constexpr double kScale = 0.05;
// Turns the shell's seconds into real milliseconds, for waits and for measured gaps alike. It
// holds as long as the shell was given the same kScale.
constexpr int ms(double seconds) { return static_cast<int>(seconds * 1000 * kScale); }

// One notification as it arrived. Entries are appended in order of arrival, so their times never
// fall and the gap between neighbours can be taken directly.
struct Seen {
    QString name;
    QVariantMap userInfo;
    qint64 at; // ms since the fixture started
};

// Names outside this list are not recorded: waitFor and count stay at 0 for them, as for
// PIN_STATUS_UPDATE. A test that waits for a new name has to add it here.
const QStringList kRecorded = {
    MESSAGE_INIT_WORK_THREAD, MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, MESSAGE_DEVICE_FIND, MESSAGE_USB_UNPLUGGED,
    MESSAGE_WILL_SLEEP,       MESSAGE_WILL_AWAKE,                "CONNECTOR_READY",   "module_tab_changed",
    "CONNECT_STATE",          MESSAGE_SYSTEM_GET_DIAG_INFO,
};

// QDesktopServices calls its handler by slot name through the meta-object, so this has to be a
// QObject with a slot. Q_OBJECT in a source file is also why the moc output is included further
// down.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// The main window with fake pages, the real worker thread and the simulated
// stick on a pty. The fake pages carry the chain on the way the real ones do:
// the security page reports a ready SIM when asked, the network page sends a
// network update with a selection mode, the contacts page reports its load.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Started before anything is recorded, since the observers below stamp each entry with it.
        clock.start();
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        for (const QString& name : kRecorded) {
            // Registered before the shell exists, so nothing it posts while starting is missed.
            platform::NotificationCenter::defaultCenter().addObserver(&recorder, name, [this](const platform::Notification& n) {
                seen.push_back({n.name, n.userInfo, clock.elapsed()});
            });
        }
        // The shell calls these makers when it needs its pages. The fixture keeps plain pointers
        // to some of the fakes and does not delete them; they are of use only while the shell
        // exists.
        MainController::ModuleMakers makers;
        makers.connector = [this] {
            return connector = fake("connector")->withTab(MainController::kConnectorIdentifier)
                                   ->withSettingsPage(QStringLiteral("CONNECTOR_SETTINGS_PROFILE"));
        };
        makers.account = [this] { return account = fake("account")->withTab(QStringLiteral("Module Account")); };
        makers.pin = [this] {
            pin = fake("pin")->withSettingsPage(qtTrId("IDS_SECURITY_SETTINGS"));
            // The ready SIM is reported through postLater and not from inside checkPin, so the
            // shell is not called back in the middle of its own call.
            pin->onCheckPin = [] { postLater(QStringLiteral("PIN_STATUS_UPDATE"), {{"PIN STATUS", 1}}); };
            return pin;
        };
        makers.onlineUpdate = [this] { return fake("onlineUpdate")->withSettingsPage(qtTrId("IDS_ONLINE_UPDATE")); };
        makers.network = [this] {
            network = fake("network")->withSettingsPage(qtTrId("IDS_NETWORK_SETTINGS"));
            network->onInit = [] {
                // One update does two jobs: the first update of a run brings CONNECTOR_READY, and
                // the SELMODE key starts the contacts page. Without that key the chain would stop
                // before pb.initModule and bringUp would time out.
                postLater(QStringLiteral("NETWROKINFO_UPDATE"), {{"RSSI", 4}, {"OPERATOR", "Op"}, {"SELMODE", 0}});
            };
            return network;
        };
        makers.statistics = [this] { return statistics = fake("statistics")->withTab(QStringLiteral("STATISTICS_MODULE")); };
        makers.sms = [this] { return fake("sms")->withSettingsPage(qtTrId("IDS_SMS_SETTINGS")); };
        makers.phoneBook = [this] {
            FakeModule* pb = fake("pb");
            // This report is what lets the SMS page start, the last step of the chain.
            pb->onInit = [] { postLater(QStringLiteral("PB_INIT_COMPLETE")); };
            return pb;
        };
        shell = std::make_unique<MainController>(makers);
        // Set before awakeFromNib, so that the timers started there already run shortened.
        shell->setTimerScale(kScale);
    }
    void TearDown() override
    {
        // The shell goes first, while the stick and the recorder still exist. SimulatedUsb was
        // given a bare pointer to the stick and has to let go of it before the stick is destroyed.
        shell.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
    }

    // The name becomes the first half of each journal entry, as in "pin.reset". All fakes write
    // into one journal, which is what makes the order between pages testable.
    FakeModule* fake(const char* name) { return new FakeModule(QString::fromLatin1(name), journal); }
    void plug(stick::UsbStick::Mode mode)
    {
        // The stick is made and attached at the first call; a later call plugs the same one in
        // again, as after an unplug.
        if (stick == nullptr) {
            stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
            platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        }
        ASSERT_TRUE(stick->plugIn(mode));
    }
    void start()
    {
        shell->awakeFromNib();
        shell->window()->show();
    }
    // Started, and the worker ready: the shell's handlers are registered.
    void startReady()
    {
        start();
        ASSERT_TRUE(waitFor(MESSAGE_INIT_WORK_THREAD));
    }
    // Copies of the entries with this name, in order of arrival. The bound is inclusive and in the
    // fixture clock's milliseconds; 0 takes them all.
    std::vector<Seen> all(const QString& name, qint64 since = 0) const
    {
        std::vector<Seen> out;
        for (const Seen& s : seen) {
            if (s.name == name && s.at >= since)
                out.push_back(s);
        }
        return out;
    }
    int count(const QString& name, qint64 since = 0) const { return static_cast<int>(all(name, since).size()); }
    // The number counts from the start of the test, not from this call. To wait for one more, pass
    // the present count plus one; a number already reached returns true at once.
    bool waitFor(const QString& name, int n = 1, int timeoutMs = 20000)
    {
        return spinUntil([&] { return count(name) >= n; }, timeoutMs);
    }
    // Counts from the start of the test as well: a second bring-up is waited for with 2.
    bool waitForCall(const QString& call, int n = 1, int timeoutMs = 20000)
    {
        return spinUntil([&] { return journal.count(call) >= n; }, timeoutMs);
    }
    // From start to the SMS page started.
    void bringUp()
    {
        // Plugged before the start and already in modem mode, so no switch from disk mode is
        // needed.
        plug(stick::UsbStick::Mode::Modem);
        start();
        // The last entry of kChainOrder, so once it is there the whole chain has run.
        ASSERT_TRUE(waitForCall(QStringLiteral("sms.initModule")));
    }
    // The index is the journal's size noted before the action under test.
    QStringList callsSince(int index) const { return journal.calls.mid(index); }
    // 0 means that the worker has the device; anything else is a failed request, which the shell
    // may repeat.
    static int initCode(const Seen& s) { return WorkNotification::GetErrorCode(s.userInfo); }

    QElapsedTimer clock;
    // Members are destroyed in reverse order, so this directory outlives the stick that works in
    // it, and the shell goes before both.
    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    // Serves as the observers' owner: one removeObserver call in TearDown takes them all off.
    QObject recorder;
    std::vector<Seen> seen;
    Journal journal;
    FakeModule* connector = nullptr;
    FakeModule* account = nullptr;
    FakeModule* pin = nullptr;
    FakeModule* network = nullptr;
    FakeModule* statistics = nullptr;
    std::unique_ptr<MainController> shell;
};

// All eight pages, each once. Tests compare the complete list, so a page reset twice fails as well
// as one left out or out of turn.
const QStringList kResetOrder = {"onlineUpdate.reset", "network.reset", "pin.reset",     "pb.reset",
                                 "sms.reset",          "connector.reset", "account.reset", "statistics.reset"};
// Statistics and online update are absent because finding a stick does not start them. Like the
// reset list it is compared whole, so an unexpected extra call fails too.
const QStringList kChainOrder = {"pin.initModule",     "pin.checkPin",     "account.initModule", "network.initModule",
                                 "connector.initModule", "pb.initModule",  "sms.initModule"};

} // namespace

TEST_F(ShellFixture, WithoutAStickItRetriesEveryTwoSecondsAndShowsNoDeviceAfterThirty)
{
    start();
    EXPECT_EQ(shell->statusText(), qtTrId("IDS_NO_DEVICE"));
    EXPECT_EQ(shell->deviceStatus(), MainController::kDeviceInitialising);
    savePicture(shell->window(), QStringLiteral("main_window_starting"));

    // Three answers give two gaps to measure.
    ASSERT_TRUE(waitFor(MESSAGE_INIT_WORK_THREAD, 3));
    // Still within the 30 s (on a loaded machine the retries may take longer
    // than the scaled 30 s; then only the order below is checked).
    if (clock.elapsed() < ms(30) * 8 / 10) {
        EXPECT_EQ(shell->deviceStatus(), MainController::kDeviceInitialising);
    }
    const auto inits = all(MESSAGE_INIT_WORK_THREAD);
    for (size_t i = 0; i < inits.size(); ++i) {
        EXPECT_NE(initCode(inits[i]), 0);
        if (i > 0) { // each failure starts the next request 2 s later
            // 2 s is 100 ms here, so a gap of 90 ms passes. There is no upper bound, since a busy
            // machine can only make the gap longer.
            EXPECT_GE(inits[i].at - inits[i - 1].at, ms(2) * 9 / 10) << i;
        }
    }
    // Only the settings container's first choice ran; no module was started.
    EXPECT_EQ(journal.calls, QStringList({"network.settingViewSelected hidden"}));

    // The wait allows three times the scaled 30 s, 4500 ms, while the next check asks for at least
    // 1350 ms since the fixture's clock started.
    ASSERT_TRUE(spinUntil([&] { return shell->deviceStatus() == MainController::kDeviceNone; }, ms(30) * 3));
    EXPECT_GE(clock.elapsed(), ms(30) * 9 / 10);
    EXPECT_EQ(shell->statusText(), qtTrId("IDS_NO_DEVICE"));
    savePicture(shell->window(), QStringLiteral("main_window_no_device"));
}

TEST_F(ShellFixture, AStickInDiskModeIsSwitchedAndBroughtUpModuleByModule)
{
    plug(stick::UsbStick::Mode::Disk);
    start();
    // Taken after start, which leaves out the settings container's first choice; what follows has
    // to be the chain and nothing else.
    const int mark = journal.calls.size();
    ASSERT_TRUE(waitForCall(QStringLiteral("sms.initModule")));
    EXPECT_EQ(callsSince(mark), kChainOrder);
    // The first request only switched the stick; the retry found the port.
    ASSERT_GE(count(MESSAGE_INIT_WORK_THREAD), 2);
    EXPECT_NE(initCode(all(MESSAGE_INIT_WORK_THREAD).front()), 0);
    EXPECT_EQ(initCode(all(MESSAGE_INIT_WORK_THREAD).back()), 0);
    // The initialisation is asked for at least twice, yet the stick is announced once.
    EXPECT_EQ(count(MESSAGE_DEVICE_FIND), 1);
    EXPECT_FALSE(shell->isWaitingForDevice());
    EXPECT_EQ(count("CONNECTOR_READY"), 1);
    EXPECT_EQ(shell->deviceStatus(), MainController::kDeviceReady);
    EXPECT_EQ(shell->simStatus(), 1);
    EXPECT_EQ(g_APPShell->getSIMState(), 1);
    EXPECT_FALSE(shell->resetSinceLastInit());

    DeviceInfo info;
    g_APPShell->getDeviceInfo(info);
    EXPECT_TRUE(info.blOK);
    EXPECT_FALSE(info.strManufacturer.isEmpty());
    EXPECT_FALSE(info.strImsi.isEmpty());
    EXPECT_EQ(shell->keptImsi(), info.strImsi);
    savePicture(shell->window(), QStringLiteral("main_window_ready"));
}

TEST_F(ShellFixture, RemovalResetsEveryModuleInOrderAndReinitialisesAfterFiveSeconds)
{
    bringUp();
    const int mark = journal.calls.size();
    // Noted before the unplugging, so that the successful request of the bring-up is not counted
    // among the retries.
    const qint64 before = clock.elapsed();
    stick->unplug();
    ASSERT_TRUE(waitFor(MESSAGE_USB_UNPLUGGED));
    const qint64 removed = all(MESSAGE_USB_UNPLUGGED).front().at;
    // The exact list also shows that nothing else was called between the removal and this point.
    EXPECT_EQ(callsSince(mark), kResetOrder);
    EXPECT_EQ(shell->deviceStatus(), MainController::kDeviceNone);
    EXPECT_EQ(shell->statusText(), qtTrId("IDS_NO_DEVICE"));
    EXPECT_TRUE(shell->isRetryPending());
    EXPECT_TRUE(shell->keptImsi().isEmpty());
    EXPECT_EQ(g_APPShell->getSIMState(), 0);
    DeviceInfo info;
    g_APPShell->getDeviceInfo(info);
    EXPECT_FALSE(info.blOK);
    savePicture(shell->window(), QStringLiteral("main_window_unplugged"));

    // Failures after a reset are retried every 5 s.
    ASSERT_TRUE(spinUntil([&] { return count(MESSAGE_INIT_WORK_THREAD, before) >= 3; }));
    auto retries = all(MESSAGE_INIT_WORK_THREAD, before);
    // The first retry is measured from the removal itself: 5 s is 250 ms, so at least 225 ms. The
    // following ones are measured from one answer to the next.
    EXPECT_GE(retries[0].at - removed, ms(5) * 9 / 10);
    for (size_t i = 1; i < retries.size(); ++i)
        EXPECT_GE(retries[i].at - retries[i - 1].at, ms(5) * 9 / 10) << i;

    // Back in: the next retry finds it and the chain runs once more, once.
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_TRUE(waitForCall(QStringLiteral("sms.initModule"), 2));
    // Skips the eight resets. The retries that failed in between leave no entry in the journal, so
    // the chain has to follow directly.
    EXPECT_EQ(callsSince(mark + kResetOrder.size()), kChainOrder);
    EXPECT_FALSE(shell->resetSinceLastInit());
    // Two retry periods, 500 ms, in which a retry still running would start the chain again. The
    // total stays at 2: one start from bringUp and one from this return.
    spinFor(ms(5) * 2);
    EXPECT_EQ(journal.count(QStringLiteral("pin.initModule")), 2);
}

TEST_F(ShellFixture, SleepResetsWithoutRetryAndWakeReinitialisesAfterOneSecond)
{
    bringUp();
    const int mark = journal.calls.size();
    platform::SleepWake::raiseWillSleep();
    ASSERT_TRUE(waitFor(MESSAGE_WILL_SLEEP));
    EXPECT_EQ(callsSince(mark), kResetOrder);
    EXPECT_TRUE(shell->isSleeping());
    // The difference from a removal: the same resets, but no retry is left waiting.
    EXPECT_FALSE(shell->isRetryPending());
    EXPECT_EQ(shell->statusText(), qtTrId("IDS_NO_DEVICE"));
    savePicture(shell->window(), QStringLiteral("main_window_asleep"));

    const int initsAsleep = count(MESSAGE_INIT_WORK_THREAD);
    // Three periods of the 5 s retry, 750 ms, with no request at all.
    spinFor(ms(5) * 3);
    EXPECT_EQ(count(MESSAGE_INIT_WORK_THREAD), initsAsleep);

    // Taken before the wake is raised, so the measured gap can be no shorter than the shell's own
    // wait; 1 s is 50 ms, and 45 ms passes.
    const qint64 woke = clock.elapsed();
    platform::SleepWake::raiseDidWake();
    ASSERT_TRUE(waitFor(MESSAGE_WILL_AWAKE));
    EXPECT_FALSE(shell->isSleeping());
    ASSERT_TRUE(waitFor(MESSAGE_INIT_WORK_THREAD, initsAsleep + 1));
    EXPECT_GE(all(MESSAGE_INIT_WORK_THREAD, woke).front().at - woke, ms(1) * 9 / 10);
    ASSERT_TRUE(waitForCall(QStringLiteral("sms.initModule"), 2));
    // The sleep left the eight resets and the idle time added nothing, so the second chain starts
    // right behind them.
    EXPECT_EQ(callsSince(mark + kResetOrder.size()), kChainOrder);
    savePicture(shell->window(), QStringLiteral("main_window_awake"));
}

TEST_F(ShellFixture, AWakeWithoutSleepDoesNothing)
{
    startReady();
    // Handlers run inside post, so the shell's state can be checked on the next line without
    // spinning.
    platform::NotificationCenter::defaultCenter().post(MESSAGE_USB_UNPLUGGED); // a retry is pending now
    ASSERT_TRUE(shell->isRetryPending());
    platform::NotificationCenter::defaultCenter().post(MESSAGE_WILL_AWAKE);
    EXPECT_TRUE(shell->isRetryPending());
    EXPECT_FALSE(shell->isSleeping());
}

// A removal while a retry is pending leaves one retry chain, not two.
TEST_F(ShellFixture, ARemovalDuringAPendingRetryKeepsOneRetryChain)
{
    start();
    // With no stick the first request fails and leaves a 2 s retry waiting, which the removal
    // below has to replace.
    ASSERT_TRUE(spinUntil([&] { return shell->isRetryPending(); }));
    const qint64 removed = clock.elapsed();
    platform::NotificationCenter::defaultCenter().post(MESSAGE_USB_UNPLUGGED);
    // 20 s and 2 s scaled are 1100 ms, which holds four retries at 250 ms each, hence the upper
    // limit of four. A second chain running alongside would bring more answers and gaps shorter
    // than 225 ms.
    spinFor(ms(5) * 4 + ms(2));
    const auto retries = all(MESSAGE_INIT_WORK_THREAD, removed);
    ASSERT_GE(retries.size(), 2u);
    EXPECT_GE(retries[0].at - removed, ms(5) * 9 / 10); // the 2 s retry was stopped
    for (size_t i = 1; i < retries.size(); ++i)
        EXPECT_GE(retries[i].at - retries[i - 1].at, ms(5) * 9 / 10) << i;
    EXPECT_LE(retries.size(), 4u);
}

TEST_F(ShellFixture, AFailedInitialisationWhileAsleepSchedulesNothing)
{
    start();
    ASSERT_TRUE(spinUntil([&] { return shell->isRetryPending(); }));
    platform::NotificationCenter::defaultCenter().post(MESSAGE_WILL_SLEEP);
    EXPECT_FALSE(shell->isRetryPending());
    // An answer still on its way when the computer went to sleep.
    QVariantMap failed;
    // Any code other than 0 makes this a failed request, which awake would have scheduled a retry.
    WorkNotification::SetErrorCode(failed, WORKER_ERR_NO_DATA_DEVICE);
    platform::NotificationCenter::defaultCenter().post(MESSAGE_INIT_WORK_THREAD, nullptr, failed);
    EXPECT_FALSE(shell->isRetryPending());
    // Counted after the post above, because the recorder notes the answer made by hand as well.
    const int inits = count(MESSAGE_INIT_WORK_THREAD);
    // 500 ms is longer than either retry delay, the 2 s one and the 5 s one.
    spinFor(ms(5) * 2);
    EXPECT_EQ(count(MESSAGE_INIT_WORK_THREAD), inits);
}

namespace {
// A complete answer of the stick, made by hand. Without withSerial the serial argument is ignored
// and the field stays as constructed, which the shell takes as not answered; with it, even an
// empty text counts as an answer.
QVariantMap equipmentAnswer(bool withSerial, const QString& serial)
{
    BLEquipmentInfo info;
    info.strManufacturer = QStringLiteral("Maker");
    info.strModel = QStringLiteral("Model");
    info.strRevision = QStringLiteral("1.0");
    info.strImsi = QStringLiteral("001010123456789");
    if (withSerial)
        info.strSerialNumber = serial;
    QVariantMap answer;
    WorkNotification::SetValueObject(answer, QVariant::fromValue(info));
    return answer;
}
} // namespace

TEST_F(ShellFixture, AnEquipmentAnswerWithoutASerialIsAskedAgainAfterOneSecond)
{
    bringUp();
    const int networkStarts = journal.count(QStringLiteral("network.initModule"));
    const int asked = count(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO);
    const qint64 posted = clock.elapsed();
    platform::NotificationCenter::defaultCenter().post(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, nullptr,
                                                       equipmentAnswer(false, QString()));
    // The incomplete answer must not start the pages; the handler has already run when post
    // returns.
    EXPECT_EQ(journal.count(QStringLiteral("network.initModule")), networkStarts);
    // Half of the 1 s delay, 25 ms: too early for the repeated request to have been answered.
    spinFor(ms(1) / 2);
    EXPECT_EQ(count(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO), asked + 1); // only the one posted here
    // The stick's answer to the repeated request is complete and starts the pages again.
    ASSERT_TRUE(waitFor(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, asked + 2));
    // The last entry is the stick's own answer, at least 45 ms after the one posted here.
    EXPECT_GE(all(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, posted).back().at - posted, ms(1) * 9 / 10);
    ASSERT_TRUE(waitForCall(QStringLiteral("network.initModule"), networkStarts + 1));
    // Three more delays, 150 ms: a complete answer ends the asking. The total of two is the answer
    // posted here and the stick's.
    spinFor(ms(1) * 3);
    EXPECT_EQ(count(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO), asked + 2);
}

TEST_F(ShellFixture, AnEquipmentAnswerWithAnEmptySerialIsAccepted)
{
    // No stick is plugged in, so the posted answer alone accounts for the calls compared below.
    startReady();
    const int mark = journal.calls.size();
    platform::NotificationCenter::defaultCenter().post(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, nullptr,
                                                       equipmentAnswer(true, QString("")));
    // An equipment answer by itself starts these two pages; the later ones wait for the network
    // page's report, which has not come yet.
    EXPECT_EQ(callsSince(mark), QStringList({"network.initModule", "connector.initModule"}));
    EXPECT_EQ(shell->keptImsi(), QStringLiteral("001010123456789"));
    DeviceInfo info;
    g_APPShell->getDeviceInfo(info);
    EXPECT_TRUE(info.blOK);
    EXPECT_TRUE(info.strSerialNumber.isEmpty());
}

TEST_F(ShellFixture, SimStatesMoveTheStatusLineAndTheKeptState)
{
    bringUp(); // initialised: the line shows what the SIM states give
    // Posts one SIM report as the PIN page would; the shell has handled it when the call returns.
    auto pinStatus = [](int status) {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("PIN_STATUS_UPDATE"), nullptr,
                                                           {{"PIN STATUS", status}});
    };
    struct Row {
        int status;
        int simAfter;
        const char* shown; // null: the line stays
        bool resets;
    };
    // The rows build on each other and cannot be reordered. Status 3 leaves state 2, so the first
    // 4 falls to 0 and resets; the second 4 finds 0 already and does not. Status 2 then moves to 3
    // with a reset, and 6 falls from 3 to 0 with another.
    const Row rows[] = {
        {1, 1, nullptr, false},
        {3, 2, "IDS_SIM_LOCKED", false},
        {4, 0, "IDS_SIM_LOCKED", true},
        {4, 0, "IDS_SIM_LOCKED", false}, // already 0: no second reset
        {2, 3, "IDS_NO_SIM", true},
        {6, 0, "IDS_SIM_LOCKED", true},
        {5, 0, nullptr, false},
        {0, 0, nullptr, false},
    };
    for (const Row& row : rows) {
        // The reset of the PIN page stands for a reset of the whole shell, which would add exactly
        // one such entry.
        const int resets = journal.count(QStringLiteral("pin.reset"));
        const QString before = shell->statusText();
        pinStatus(row.status);
        EXPECT_EQ(shell->simStatus(), row.simAfter) << row.status;
        EXPECT_EQ(g_APPShell->getSIMState(), row.simAfter) << row.status;
        // A null text means that the line must stay, so it is compared with what it showed just
        // before this row.
        EXPECT_EQ(shell->statusText(), row.shown != nullptr ? qtTrId(row.shown) : before) << row.status;
        EXPECT_EQ(journal.count(QStringLiteral("pin.reset")) - resets, row.resets ? 1 : 0) << row.status;
    }
    // A notice without its value changes nothing.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("PIN_STATUS_UPDATE"));
    EXPECT_EQ(shell->simStatus(), 0);

    // After a PUK notice the next complete equipment answer puts the no-service text back.
    pinStatus(3);
    platform::NotificationCenter::defaultCenter().post(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, nullptr,
                                                       equipmentAnswer(true, QStringLiteral("35")));
    EXPECT_EQ(shell->statusText(), qtTrId("IDS_NO_SERVICE"));
}

TEST_F(ShellFixture, TheFirstNetworkUpdatePostsConnectorReadyAndTheFirstWithSelModeStartsCommunication)
{
    // Not bringUp: there the fake network page's own update would already have used up both
    // one-time steps.
    startReady();
    auto update = [](const QVariantMap& keys) {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("NETWROKINFO_UPDATE"), nullptr, keys);
    };
    update({{"RSSI", 3}});
    EXPECT_EQ(count("CONNECTOR_READY"), 1);
    EXPECT_EQ(journal.count(QStringLiteral("pb.initModule")), 0);
    // The first update had no SELMODE and so did not start the contacts page. This one does, while
    // CONNECTOR_READY is not posted again.
    update({{"SPNNAME", "Sp"}, {"SELMODE", 1}});
    EXPECT_EQ(g_APPShell->getSPN(), QStringLiteral("Sp"));
    EXPECT_EQ(journal.count(QStringLiteral("pb.initModule")), 1);
    update({{"SELMODE", 1}});
    update(QVariantMap()); // no user info: logged, nothing else
    EXPECT_EQ(count("CONNECTOR_READY"), 1);
    EXPECT_EQ(journal.count(QStringLiteral("pb.initModule")), 1);

    // A reset arms both again.
    shell->reset();
    // The presence of SELMODE counts, not its value: 0 starts the contacts page as 1 did. After
    // the reset this single update takes both steps at once.
    update({{"SELMODE", 0}});
    EXPECT_EQ(count("CONNECTOR_READY"), 2);
    EXPECT_EQ(journal.count(QStringLiteral("pb.initModule")), 2);
}

TEST_F(ShellFixture, TheStatusLineShowsTheNetworkNameOnceTheNetworkPageReportsIt)
{
    bringUp();
    // The network page's first update ends "Initializing...".
    ASSERT_TRUE(spinUntil([&] { return shell->statusText() == QStringLiteral("Op"); }));
    // The rows show how DISPLAYMASK picks the names: 3 gives both, 2 the SPNNAME text, 1 the
    // OPERATOR text. With 3 or 2 and an empty SPNNAME the operator stands in, and without a mask
    // the operator is shown. If the chosen name is empty while the other is not, or no name comes
    // at all, the line stays.
    struct Row {
        QVariantMap update;
        QString shown; // null: the line stays as it was
    } rows[] = {
        {{{"OPERATOR", "Op"}, {"SPNNAME", "Sp"}, {"DISPLAYMASK", 3}}, QStringLiteral("Sp - Op")},
        {{{"OPERATOR", "Op"}, {"SPNNAME", ""}, {"DISPLAYMASK", 3}}, QStringLiteral("Op")},
        {{{"OPERATOR", "Op"}, {"SPNNAME", "Sp"}, {"DISPLAYMASK", 2}}, QStringLiteral("Sp")},
        {{{"OPERATOR", "Op"}, {"SPNNAME", ""}, {"DISPLAYMASK", 2}}, QStringLiteral("Op")},
        {{{"OPERATOR", "Op"}, {"SPNNAME", "Sp"}, {"DISPLAYMASK", 1}}, QStringLiteral("Op")},
        {{{"OPERATOR", ""}, {"SPNNAME", ""}, {"DISPLAYMASK", 1}}, qtTrId("IDS_NO_SERVICE")},
        {{{"OPERATOR", "Op"}, {"SPNNAME", "Sp"}}, QStringLiteral("Op")},
        {{{"OPERATOR", ""}, {"SPNNAME", "Sp"}, {"DISPLAYMASK", 1}}, QString()},
        {{{"RSSI", 2}}, QString()},
    };
    for (const Row& row : rows) {
        const QString before = shell->statusText();
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("NETWROKINFO_UPDATE"), nullptr, row.update);
        // Told apart by isNull: QString() asks for an unchanged line, whereas an empty but
        // non-null text would be expected as written.
        EXPECT_EQ(shell->statusText(), row.shown.isNull() ? before : row.shown) << qPrintable(QVariant(row.update).toString());
    }
}

namespace {
// One case of the quit question. The name becomes part of the test's name, so it may hold letters
// and digits but no spaces.
struct QuitRow {
    const char* name;
    bool yes;
    int connectStatus;
    bool terminates;
    bool postsDisconnect;
};
class QuitPrompt : public ShellFixture, public ::testing::WithParamInterface<QuitRow> {};
} // namespace

TEST_P(QuitPrompt, AsksAndDisconnectsFirstWhenOnline)
{
    const QuitRow row = GetParam();
    start();
    connector->status = row.connectStatus;
    QString title, text;
    // applicationShouldTerminate does not return until the question is answered, so the click has
    // to come from a timer running inside the dialog's own event loop.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Until the dialog is up there is no active modal widget of this kind, and the timer
        // simply tries again 10 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == qtTrId(row.yes ? "IDS_COMMON_YES" : "IDS_COMMON_NO"))
                button->click();
        }
    });
    answer.start();
    EXPECT_EQ(shell->applicationShouldTerminate(), row.terminates);
    answer.stop();
    // Both texts are filled in when the box is found, so they would still be empty if no question
    // had been asked.
    EXPECT_EQ(title, g_APPShell->getAppName());
    EXPECT_EQ(text, qtTrId("IDS_EXIT_PROMPT"));
    const auto posted = all("CONNECT_STATE");
    // Stops here on a wrong count, so that front is not called on an empty list.
    ASSERT_EQ(posted.size(), row.postsDisconnect ? 1u : 0u);
    if (row.postsDisconnect) {
        EXPECT_EQ(posted.front().userInfo.value("KEY_VALUE_OBJECT").toInt(), 3);
    }
}

// Status 1 and 2 count as online and are disconnected first; 0 and -1 let the application end
// without a notice. Answering no posts nothing, even while connected.
INSTANTIATE_TEST_SUITE_P(Answers, QuitPrompt,
                         ::testing::Values(QuitRow{"NoWhileConnected", false, 2, false, false},
                                           QuitRow{"YesWhileDisconnected", true, 0, true, false},
                                           QuitRow{"YesWithoutStatus", true, -1, true, false},
                                           QuitRow{"YesWhileConnecting", true, 1, true, true},
                                           QuitRow{"YesWhileConnected", true, 2, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, TabsAndSettingsPagesAreInTheirOrderAndSwitchThroughTheFacade)
{
    start();
    QStringList tabs;
    for (ImageTabItem* tab : shell->tabBar()->tabs())
        tabs << tab->identifierString();
    EXPECT_EQ(tabs, QStringList({"Connection_Dial", "Module Account", qtTrId("IDS_COMMUNICATION"), "STATISTICS_MODULE",
                                 "SETTINGS", "HELP"}));
    EXPECT_EQ(shell->getCurrentModule(), QStringLiteral("Connection_Dial"));
    EXPECT_EQ(shell->clientTabView()->currentWidget(), connector->view());
    // The list keeps its own order, whatever the order in which the makers stand in the fixture.
    // The system and diagnostics pages are the shell's own and sit between the fakes' pages.
    EXPECT_EQ(shell->settingsController()->selectList()->items(),
              QStringList({qtTrId("IDS_NETWORK_SETTINGS"), "CONNECTOR_SETTINGS_PROFILE", qtTrId("IDS_SMS_SETTINGS"),
                           qtTrId("IDS_SYSTEM_SETTINGS"), qtTrId("IDS_SECURITY_SETTINGS"), qtTrId("IDS_DIAGNOSTICS"),
                           qtTrId("IDS_ONLINE_UPDATE")}));
    EXPECT_EQ(shell->getCurrentSetting(), qtTrId("IDS_NETWORK_SETTINGS"));
    EXPECT_EQ(count("module_tab_changed"), 0); // the first selection posts nothing

    g_APPShell->switch2Modual(QStringLiteral("STATISTICS_MODULE"));
    EXPECT_EQ(g_APPShell->getCurrentModule(), QStringLiteral("STATISTICS_MODULE"));
    EXPECT_EQ(shell->clientTabView()->currentWidget(), statistics->view());
    EXPECT_EQ(count("module_tab_changed"), 1);
    // Choosing the tab that is already shown must not post a second change.
    g_APPShell->switch2Modual(QStringLiteral("STATISTICS_MODULE"));
    EXPECT_EQ(count("module_tab_changed"), 1);

    const int mark = journal.calls.size();
    // Asked for from another tab, a settings page also brings the settings tab forward, and that
    // is one tab change, not two.
    g_APPShell->switch2Setting(qtTrId("IDS_SECURITY_SETTINGS"));
    EXPECT_EQ(g_APPShell->getCurrentModule(), QStringLiteral("SETTINGS"));
    EXPECT_EQ(g_APPShell->getCurrentSettingItem(), qtTrId("IDS_SECURITY_SETTINGS"));
    EXPECT_EQ(callsSince(mark), QStringList({"pin.settingViewSelected hidden"}));
    EXPECT_EQ(shell->settingsController()->clientView()->currentWidget(), pin->settingView());
    EXPECT_EQ(count("module_tab_changed"), 2);
    savePicture(shell->window(), QStringLiteral("main_window_settings"));

    g_APPShell->switch2Modual(qtTrId("IDS_COMMUNICATION"));
    savePicture(shell->window(), QStringLiteral("main_window_communication"));
}

TEST_F(ShellFixture, TheHelpTabOpensTheHelpDocumentAndKeepsThePage)
{
    start();
    UrlRecorder viewer;
    // Catches file links within the process, so no outside program is started and the address can
    // be examined.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    ImageTabItem* help = shell->tabBar()->findTabItemById(QStringLiteral("HELP"));
    ASSERT_NE(help, nullptr);
    help->click();
    // The handler is process-wide and viewer is local, so it is taken off before the recorded
    // addresses are checked.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(viewer.urls.size(), 1);
    EXPECT_TRUE(viewer.urls.front().isLocalFile());
    EXPECT_TRUE(viewer.urls.front().toLocalFile().endsWith(QStringLiteral("/Help.pdf")));
    QFile pdf(viewer.urls.front().toLocalFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The first five bytes of a PDF file, so the address leads to a real document and not just to
    // an existing name.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(shell->getCurrentModule(), QStringLiteral("Connection_Dial"));
    EXPECT_EQ(count("module_tab_changed"), 0);
}

// A desktop with no program for PDF files: the window says where the document is.
TEST_F(ShellFixture, WithoutAPdfProgramTheHelpTabTellsWhereTheDocumentIs)
{
    start();
    ImageTabItem* help = shell->tabBar()->findTabItemById(QStringLiteral("HELP"));
    ASSERT_NE(help, nullptr);
    help->click();
    // The message has to be there as soon as the click returns, without blocking, since the test
    // itself closes it below.
    auto* message = qobject_cast<QMessageBox*>(g_APPShell->getAttachedSheet(shell->window()));
    ASSERT_NE(message, nullptr) << "a message on the window";
    EXPECT_TRUE(message->isVisible());
    const QString path = platform::Bundle::pathForResource(QStringLiteral("Help"), QStringLiteral("pdf"));
    // Needed for the next check: every text contains the empty one, so an empty path would pass
    // unnoticed.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(message->text().contains(path)) << message->text().toStdString();
    message->accept();
    EXPECT_EQ(shell->getCurrentModule(), QStringLiteral("Connection_Dial"));
}

// Without a global menu bar (as under the offscreen platform) the window shows
// the menus itself, in its header, and About opens from there.
TEST_F(ShellFixture, WithoutAGlobalMenuBarTheWindowShowsItsOwnAndAboutOpens)
{
    start();
    auto* bar = shell->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->isNativeMenuBar());
    EXPECT_TRUE(bar->isVisible());
    // A child's geometry is given in its parent's coordinates, so it can be compared with the
    // window's own rectangle.
    EXPECT_TRUE(shell->window()->rect().contains(bar->geometry())) << "inside the window";
    // Not hidden under the tab bar: it is the window's topmost child where they meet.
    EXPECT_EQ(shell->window()->childAt(bar->geometry().center()), bar);
    const QList<QAction*> menus = bar->actions();
    ASSERT_GE(menus.size(), 2);
    // The second menu's right edge lies within the bar, so there was room for it.
    EXPECT_TRUE(bar->actionGeometry(menus[1]).right() < bar->width());
    QAction* about = nullptr;
    // Found by its role and not by its text, which depends on the language.
    for (QAction* action : menus[0]->menu()->actions())
        if (action->menuRole() == QAction::AboutRole)
            about = action;
    ASSERT_NE(about, nullptr);
    about->trigger();
    auto* message = qobject_cast<QMessageBox*>(g_APPShell->getAttachedSheet(shell->window()));
    ASSERT_NE(message, nullptr) << "About opens a message on the window";
    EXPECT_TRUE(message->text().startsWith(g_APPShell->getAppName()));
    message->accept();
}

TEST_F(ShellFixture, TheDiagnosticsViewScrollsWithTheSkinnedBars)
{
    start();
    EXPECT_NE(qobject_cast<SkinScrollBar*>(shell->diagnosticsView()->verticalScrollBar()), nullptr);
    EXPECT_NE(qobject_cast<SkinScrollBar*>(shell->diagnosticsView()->horizontalScrollBar()), nullptr);
}

TEST_F(ShellFixture, StatisticsIsToldOfTheFinishedLaunch)
{
    start();
    // Taken after start, so that the settings container's first choice is not among the calls
    // compared.
    const int mark = journal.calls.size();
    shell->applicationDidFinishLaunching();
    EXPECT_EQ(callsSince(mark), QStringList({"statistics.didFinishLaunching"}));
}


// --- the display: status bar, sounds, System and Diagnostics pages ---

namespace {
// Shorthand for a notification without a sender. The shell has dealt with it when this returns, so
// most tests below check at once.
void post(const QString& name, const QVariantMap& info = {})
{
    platform::NotificationCenter::defaultCenter().post(name, nullptr, info);
}
} // namespace

TEST_F(ShellFixture, StatusBarFollowsTheNetworkUpdates)
{
    bringUp();
    // The network page's first update names the operator: past "Initializing...".
    ASSERT_TRUE(spinUntil([&] { return shell->statusText() == QStringLiteral("Op"); }));
    EXPECT_EQ(shell->signalLevelShown(), 4);
    EXPECT_TRUE(shell->signalView()->isVisible());
    savePicture(shell->window(), QStringLiteral("status-operator"));

    // Several keys in one update: level 6 is not one the picture knows, so the 4 from the bring-up
    // stays, while names, bearer and roaming are taken over.
    post("NETWROKINFO_UPDATE", {{"RSSI", 6}, {"OPERATOR", "Op"}, {"SPNNAME", "Sp"}, {"DISPLAYMASK", 3},
                                {"BEARER", 4}, {"ROAMSTATE", 1}});
    EXPECT_EQ(shell->signalLevelShown(), 4) << "an unknown level leaves the picture";
    EXPECT_EQ(shell->statusText(), QStringLiteral("Sp - Op"));
    EXPECT_EQ(shell->bearerLabel()->text(), QStringLiteral("HSDPA"));
    EXPECT_TRUE(shell->roamingView()->isVisible());
    savePicture(shell->window(), QStringLiteral("status-roaming"));

    // A report without names hides the signal and leaves the line.
    post("NETWROKINFO_UPDATE", {{"RSSI", 2}, {"ROAMSTATE", 0}});
    EXPECT_FALSE(shell->signalView()->isVisible());
    // The level is still taken over although the picture is hidden.
    EXPECT_EQ(shell->signalLevelShown(), 2);
    EXPECT_TRUE(shell->roamingView()->isVisible()) << "no name: roaming untouched";

    // Roaming 3 leaves the icon; every second "no service" report blanks the line.
    post("NETWROKINFO_UPDATE", {{"OPERATOR", "Op"}, {"ROAMSTATE", 3}});
    EXPECT_TRUE(shell->roamingView()->isVisible());
    // The counter is the process's: bring it to 0 first.
    if (MainController::roamingCounter().count() == 1)
        post("NETWROKINFO_UPDATE", {{"OPERATOR", "Op"}, {"ROAMSTATE", 2}});
    // With the counter at 0, this first report of state 2 keeps the name. The state 0 report after
    // it does not start the count again, so the next state 2 is the second one and shows "No
    // service".
    post("NETWROKINFO_UPDATE", {{"OPERATOR", "Op"}, {"ROAMSTATE", 2}});
    EXPECT_EQ(shell->statusText(), QStringLiteral("Op"));
    EXPECT_FALSE(shell->roamingView()->isVisible());
    post("NETWROKINFO_UPDATE", {{"OPERATOR", "Op"}, {"ROAMSTATE", 0}});
    EXPECT_EQ(shell->statusText(), QStringLiteral("Op"));
    post("NETWROKINFO_UPDATE", {{"OPERATOR", "Op"}, {"ROAMSTATE", 2}});
    EXPECT_EQ(shell->statusText(), QStringLiteral("No service"));

    // Names that are present but empty mean no service, unlike a report without the name keys,
    // which leaves the line alone.
    post("NETWROKINFO_UPDATE", {{"OPERATOR", ""}, {"SPNNAME", ""}});
    EXPECT_EQ(shell->statusText(), QStringLiteral("No service"));
    EXPECT_FALSE(shell->signalView()->isVisible());

    // The stick goes: everything back to its empty state.
    post("NETWROKINFO_UPDATE", {{"OPERATOR", "Op"}, {"RSSI", 5}, {"ROAMSTATE", 1}});
    stick->unplug();
    ASSERT_TRUE(spinUntil([&] { return shell->statusText() == QStringLiteral("No device"); }));
    EXPECT_FALSE(shell->signalView()->isVisible());
    EXPECT_FALSE(shell->roamingView()->isVisible());
    EXPECT_EQ(shell->bearerLabel()->text(), QString());
    EXPECT_EQ(shell->signalLevelShown(), 0);
}

TEST_F(ShellFixture, ConnectionStatePlaysItsSoundsWhenSwitchedOnAndShowsTheIcon)
{
    bringUp();
    AppConfig* config = g_APPShell->getAppConfig();
    config->setConnectSoundEnable(true);
    config->setDisconnectSoundEnable(false);
    post("CONNECT_STATE", {{"KEY_VALUE_OBJECT", 2}});
    EXPECT_EQ(shell->connectedSound()->playRequests(), 1);
    EXPECT_TRUE(shell->connectionView()->isVisible());
    // State 0 leaves the icon as it is; it is state 3 that takes it away.
    post("CONNECT_STATE", {{"KEY_VALUE_OBJECT", 0}});
    EXPECT_TRUE(shell->connectionView()->isVisible());
    post("CONNECT_STATE", {{"KEY_VALUE_OBJECT", 3}});
    EXPECT_EQ(shell->disconnectedSound()->playRequests(), 0) << "switched off";
    EXPECT_FALSE(shell->connectionView()->isVisible());
    post("CONNECT_STATE", {});
    config->setConnectSoundEnable(false);
    post("CONNECT_STATE", {{"KEY_VALUE_OBJECT", 2}});
    // Still the one request from the first connection: with the switch off, the second connection
    // adds none.
    EXPECT_EQ(shell->connectedSound()->playRequests(), 1);
    EXPECT_TRUE(shell->connectedSound()->loaded()) << "the sound was made at build time";
}

TEST_F(ShellFixture, SmsIndicatorAlternatesBetweenNewMessageAndFullStorage)
{
    bringUp();
    // One turn of the indicator, 2 s, is 100 ms here.
    const int tick = ms(2.0);
    post("SMS_UNREAD_COUNT_CHANGED", {{"VALUE_OBJECT", 2}});
    EXPECT_TRUE(shell->isSmsCycling());
    ASSERT_TRUE(spinUntil([&] { return shell->smsPictureShown() == 0; }, tick * 4));
    EXPECT_EQ(shell->smsIndicatorView()->toolTip(), QStringLiteral("2 unread message(s)"));

    post("SMS_STORE_FULL", {{"KEY_STORAGE", "SIM"}});
    std::vector<int> shown;
    // Equal to neither picture 0 nor picture 1, so the first picture seen is noted too.
    int last = -2;
    // Looks at the picture on each round of the loop and notes it when it has changed, until four
    // entries are there or ten turns, one second, have passed.
    spinUntil([&] {
        if (shell->smsPictureShown() != last) {
            last = shell->smsPictureShown();
            shown.push_back(last);
        }
        return shown.size() >= 4;
    }, tick * 10);
    ASSERT_GE(shown.size(), 4u);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]);
    EXPECT_NE(std::find(shown.begin(), shown.end(), 1), shown.end()) << "the SIM-full picture takes its turn";
    savePicture(shell->window(), QStringLiteral("status-sms"));

    post("SMS_STORE_UNFULL", {{"KEY_STORAGE", "SIM"}});
    // Three turns are enough for a picture still in the cycle to come round; with the storage no
    // longer full, 0 is left alone.
    spinFor(tick * 3);
    EXPECT_EQ(shell->smsPictureShown(), 0);
    post("SMS_STORE_FULL", {{"KEY_STORAGE", "CARD"}});
    // Flag 1 belongs to a full SIM; another storage must not set it.
    EXPECT_FALSE(shell->smsCycle().flag(1));
    post("SMS_UNREAD_COUNT_CHANGED", {{"VALUE_OBJECT", 0}});
    // No unread message and no full SIM leave nothing to show, so the cycle ends without waiting
    // for its next turn.
    EXPECT_FALSE(shell->isSmsCycling());
    EXPECT_FALSE(shell->smsIndicatorView()->isVisible()) << "hidden at once";
}

TEST_F(ShellFixture, SystemPageAppliesAndCancelsTheSoundSwitches)
{
    bringUp();
    AppConfig* config = g_APPShell->getAppConfig();
    // Kept to know which way the click turns the switch, and to put the setting back at the end.
    const bool connectedBefore = config->getConnectSoundEnable();
    // The page has to be in front before its controls are clicked with the mouse.
    shell->switch2Setting(qtTrId("IDS_SYSTEM_SETTINGS"));
    ASSERT_EQ(shell->getCurrentSetting(), qtTrId("IDS_SYSTEM_SETTINGS"));
    EXPECT_EQ(shell->connectedSoundBox()->isChecked(), connectedBefore);
    EXPECT_FALSE(shell->systemApplyButton()->isEnabled());
    QTest::mouseClick(shell->connectedSoundBox(), Qt::LeftButton);
    EXPECT_TRUE(shell->systemApplyButton()->isEnabled());
    savePicture(shell->window(), QStringLiteral("system-page"));

    // Cancel puts the box back and stays on the page.
    QTest::mouseClick(shell->systemCancelButton(), Qt::LeftButton);
    EXPECT_EQ(shell->connectedSoundBox()->isChecked(), connectedBefore);
    EXPECT_FALSE(shell->systemApplyButton()->isEnabled());
    EXPECT_EQ(shell->getCurrentSetting(), qtTrId("IDS_SYSTEM_SETTINGS"));

    // Apply writes the change and says so.
    QTest::mouseClick(shell->connectedSoundBox(), Qt::LeftButton);
    QTest::mouseClick(shell->systemApplyButton(), Qt::LeftButton);
    EXPECT_EQ(config->getConnectSoundEnable(), !connectedBefore);
    EXPECT_FALSE(shell->systemApplyButton()->isEnabled());
    // Takes the first message box under the window, which works because no other one has been
    // opened in this test.
    QMessageBox* sheet = shell->window()->findChild<QMessageBox*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(), qtTrId("IDS_SETTING_OK"));
    sheet->close();

    // Cancel with nothing to restore goes to the network page.
    QTest::mouseClick(shell->systemCancelButton(), Qt::LeftButton);
    // The change has been applied and nothing is pending, so the same button that restored the box
    // earlier now leaves the page.
    EXPECT_EQ(shell->getCurrentSetting(), qtTrId("IDS_NETWORK_SETTINGS"));
    config->setConnectSoundEnable(connectedBefore);
}

TEST_F(ShellFixture, DiagnosticsPageShowsTheModemsReportAndRefreshes)
{
    bringUp();
    // Asked when the stick was found: the real worker's answer from the stick.
    ASSERT_TRUE(spinUntil([&] { return !shell->diagnosticsText().isEmpty(); }));
    const QString text = shell->diagnosticsText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("-------------------------------\r\nModem Information\r\n")));
    // A default-made Identity holds the values the simulated stick answers with, so the expected
    // number is not written out here.
    EXPECT_TRUE(text.contains(QStringLiteral("IMEI : \r\n\t") +
                              QString::fromStdString(stick::SystemFeature::Identity{}.serialNumber) + "\r\n"));
    // The text view keeps plain line feeds, so the carriage returns of the report are taken out
    // before comparing.
    EXPECT_EQ(shell->diagnosticsView()->toPlainText(), QString(text).remove(QLatin1Char('\r')));
    EXPECT_TRUE(shell->diagRefreshButton()->isEnabled());
    shell->switch2Setting(qtTrId("IDS_DIAGNOSTICS"));
    savePicture(shell->window(), QStringLiteral("diagnostics-page"));

    const int asked = count(MESSAGE_SYSTEM_GET_DIAG_INFO);
    QTest::mouseClick(shell->diagRefreshButton(), Qt::LeftButton);
    // Refreshing empties the text at once, which lets the wait below recognise the new report even
    // if it reads the same. The button stays off until the answer is in.
    EXPECT_TRUE(shell->diagnosticsText().isEmpty());
    EXPECT_FALSE(shell->diagRefreshButton()->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return !shell->diagnosticsText().isEmpty(); }));
    EXPECT_GT(count(MESSAGE_SYSTEM_GET_DIAG_INFO), asked);
    EXPECT_TRUE(shell->diagRefreshButton()->isEnabled());

    // A removal empties the report and switches refreshing off, as there is no stick left to ask.
    stick->unplug();
    ASSERT_TRUE(spinUntil([&] { return shell->diagnosticsText().isEmpty(); }));
    EXPECT_FALSE(shell->diagRefreshButton()->isEnabled());
}

#include "MainControllerTest.moc"

TEST_F(ShellFixture, WhatAStoreSaysAboutItsFileIsShownOnTheMainWindowOnceItIsUp)
{
    // The stores open while the shell starts, before its window shows.
    shell->awakeFromNib();
    const QString text = QStringLiteral("The file “/x/SystemConfig.plist” was damaged.");
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(StoreNotice::kStoreNotice), nullptr,
        {{StoreNotice::kFileKey, QStringLiteral("/x/SystemConfig.plist")}, {StoreNotice::kTextKey, text}});
    // Looks for a visible box with exactly this text, so any other message on the window does not
    // count.
    auto shown = [&]() -> QMessageBox* {
        for (QMessageBox* box : shell->window()->findChildren<QMessageBox*>()) {
            if (box->isVisible() && box->text() == text)
                return box;
        }
        return nullptr;
    };
    // Real milliseconds, not scaled ones: time enough for a box opened too early to appear.
    spinFor(300);
    // A box opened now would end up behind the window.
    EXPECT_EQ(shell->window()->findChildren<QMessageBox*>().size(), 0);
    shell->window()->show();
    ASSERT_TRUE(spinUntil([&] { return shown() != nullptr; }));
    // Searched for again, since the wait keeps no pointer; the assertion above makes sure that
    // there is one.
    shown()->close();
}
