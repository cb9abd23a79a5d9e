/*
 * Drives the complete worker from the outside and checks which notifications come out, in which
 * order and with which codes. Messages go through a WorkNotification to the worker thread, which
 * talks to the simulated stick; the agent posts the answers as notifications, and the recorder
 * appends them to a list. A typical test plugs a stick, calls init() and only then sends its
 * messages, because the worker leaves them unanswered before the first initialisation and after a
 * removal. The port, the connect state and the shell are process-wide, so set-up and tear-down put
 * them back between tests.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword the stick's memory model uses as a name.
#include "SmsFeature.h"

#include <QDir>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>

#include "APPShell.h"
#include "Application.h"
#include "BLPbItem.h"
#include "ComOperation.h"
#include "GUIThreadAgent.h"
#include "NetworkOperator.h"
#include "NotificationCenter.h"
#include "QtTestApp.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "SystemFeature.h"
#include "UsbStick.h"
#include "WorkNotification.h"
#include "WorkThread.h"
#include "WorkerMessages.h"

namespace {

// This class and the two below are empty on purpose: only their class names matter, since the
// answers name the requester by them.
class ShellDelegate : public QObject {
    Q_OBJECT
};
class ModuleOne : public QObject {
    Q_OBJECT
};
class ModuleTwo : public QObject {
    Q_OBJECT
};

// One recorded notification. An answer without an error code gives 0 from code(), the same as
// success.
struct Seen {
    QString name;
    QVariantMap answer;
    int code() const { return WorkNotification::GetErrorCode(answer); }
};

// Only these names reach the recorder. Several tests compare the complete list of names, so adding
// one here can change their expected order; a test interested in another message registers its own
// observer.
const QStringList kWatched = {
    MESSAGE_INIT_WORK_THREAD, MESSAGE_DEVICE_FIND,     MESSAGE_USB_UNPLUGGED,    MESSAGE_WILL_SLEEP,
    MESSAGE_WILL_AWAKE,       MESSAGE_CONNECT_STATUS,  MESSAGE_RPT_RECEIVE_SMS,  MESSAGE_RPT_RECEIVE_USSD,
    MESSAGE_SMS_GET_LIST,     MESSAGE_NETWORK_GET_LIST, MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, MESSAGE_PB_ADD_ITEM,
};

// The whole logic side on the main thread of the test: the agent, the real
// worker thread, the serial port on the simulated stick's pty.
class WorkerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        // The configuration store and the log keep their files under the home folder.
        static QTemporaryDir home;
        // The folder is static, so the tests of this fixture share it and it outlives each of
        // them. HOME is set before the agent starts the worker.
        qputenv("HOME", home.path().toUtf8());
        // With the test backend, sleep and wake happen only when a test raises them.
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        for (const QString& name : kWatched) {
            // The observers are in place before the agent exists, so nothing posted during
            // start-up is missed.
            platform::NotificationCenter::defaultCenter().addObserver(&recorder, name, [this](const platform::Notification& n) {
                seen.push_back({n.name, n.userInfo});
            });
        }
        agent = std::make_unique<GUIThreadAgent>(nullptr, &delegate);
        // The worker is ready once it hands over the shell's sender through this callback. Until
        // then the pointer is null and init() could not send.
        agent->setServerSetupCompleteTargetCallBack([this](WorkNotification* wn) { shell = wn; });
        ASSERT_TRUE(spinUntil([&] { return shell != nullptr; }));
        // Both values survive from one test to the next; the quit test, for instance, leaves
        // auto-connect on.
        g_connectState = 0;
        g_APPShell->setAutoConnect(false);
    }
    void TearDown() override
    {
        // The agent goes first and ends the worker while the stick and the port still exist. The
        // observer is removed before the list it writes to is destroyed.
        agent.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        g_connectState = 0;
    }
    void plug(stick::UsbStick::Mode mode, stick::UsbStick::Config config = {})
    {
        // The USB simulation holds a plain pointer to the stick, so the old stick is detached
        // before the assignment below destroys it.
        platform::SimulatedUsb::instance().detach();
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString(), config);
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(mode));
    }
    template <class Fn> void firmware(Fn&& fn)
    {
        stick->modem()->withFirmware([&](stick::Firmware& fw) {
            fn(fw);
            return 0;
        });
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto& s : seen)
            out << s.name;
        return out;
    }
    // Returns the nth notification of that name, counted from 0, or null. With INIT, FIND, INIT
    // recorded, nth 1 for INIT gives the third entry; the counter only goes down on a matching
    // name. The pointer is into the vector, so it must not be kept across a new notification or a
    // clear.
    const Seen* find(const QString& name, int nth = 0) const
    {
        for (const auto& s : seen) {
            if (s.name == name && nth-- == 0)
                return &s;
        }
        return nullptr;
    }
    // Counts everything recorded since the last clear, not just what arrives during the wait. To
    // wait for a second notification, pass 2.
    bool waitFor(const QString& name, int count = 1, int timeoutMs = 10000)
    {
        return spinUntil([&] { return names().count(name) >= count; }, timeoutMs);
    }
    // Sends the initialisation and returns the code of its own answer, or -1 if none comes within
    // 20 seconds. The earlier answers are counted first: with one already recorded it waits for
    // two and reads index 1, so an old result is never taken for the new one.
    int init()
    {
        int before = names().count(MESSAGE_INIT_WORK_THREAD);
        EXPECT_EQ(shell->sendASyncWorkMessage(MESSAGE_INIT_WORK_THREAD), 0);
        if (!waitFor(MESSAGE_INIT_WORK_THREAD, before + 1, 20000))
            return -1;
        return find(MESSAGE_INIT_WORK_THREAD, before)->code();
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    ShellDelegate delegate;
    QObject recorder;
    std::unique_ptr<GUIThreadAgent> agent;
    WorkNotification* shell = nullptr;
    std::vector<Seen> seen;
};

} // namespace

TEST_F(WorkerEndToEnd, StickInModemModeIsFoundFirstThenInitialised)
{
    plug(stick::UsbStick::Mode::Modem);
    EXPECT_EQ(init(), 0);
    // The device notice is posted before the answer to the initialisation, and nothing else may
    // appear in between.
    EXPECT_EQ(names(), QStringList({MESSAGE_DEVICE_FIND, MESSAGE_INIT_WORK_THREAD}));
    // Success is shown by leaving the key out, which is stricter than a code of 0.
    EXPECT_FALSE(find(MESSAGE_INIT_WORK_THREAD)->answer.contains("ERROR_CODE"));
    EXPECT_EQ(WorkNotification::GetRequester(find(MESSAGE_INIT_WORK_THREAD)->answer), "ShellDelegate");
    EXPECT_TRUE(g_APPShell->getIfDeviceFoundOK());
    EXPECT_TRUE(ComOperation::GetInstance()->isOpen());
}

TEST_F(WorkerEndToEnd, StickInDiskModeIsSwitchedAndFoundByALaterInit)
{
    stick::UsbStick::Config c;
    // The stick needs 200 ms to come back as a modem, so the first initialisation ends without a
    // data device.
    c.switchDelayMs = 200;
    plug(stick::UsbStick::Mode::Disk, c);
    EXPECT_EQ(init(), WORKER_ERR_NO_DATA_DEVICE);
    EXPECT_EQ(names(), QStringList({MESSAGE_INIT_WORK_THREAD}));
    EXPECT_TRUE(stick->volumes().empty()); // the CD-ROM was ejected before the switch
    ASSERT_TRUE(spinUntil([&] { return stick->mode() == stick::UsbStick::Mode::Modem; }));
    // No new plug-in is needed: the same stick has changed its mode by itself, and the second
    // initialisation picks it up.
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(names(), QStringList({MESSAGE_INIT_WORK_THREAD, MESSAGE_DEVICE_FIND, MESSAGE_INIT_WORK_THREAD}));
}

TEST_F(WorkerEndToEnd, TwentyOneFailedSwitchesGive30UntilThePortWasOnceFound)
{
    stick::UsbStick::Config refusing;
    refusing.acceptSwitch = false;
    plug(stick::UsbStick::Mode::Disk, refusing);
    // A stick that refuses each switch is asked 21 times within one initialisation before the
    // worker gives up with this code.
    EXPECT_EQ(init(), WORKER_ERR_SWITCH_DISK_ERROR);
    EXPECT_EQ(stick->switchRequests(), 21);

    // The stick was changed: the watcher of the last initialisation saw the
    // first one go, so the next initialisation resets and answers 1. The
    // watcher runs on its own thread (and no tick runs after a failed
    // initialisation), so give it a moment to see the removal.
    plug(stick::UsbStick::Mode::Modem);
    spinFor(500);
    // This initialisation only handles the pending removal and posts the unplugged notice; the
    // next one does the real work.
    EXPECT_EQ(init(), WORKER_ERR_ERROR);
    EXPECT_TRUE(waitFor(MESSAGE_USB_UNPLUGGED));
    EXPECT_EQ(init(), 0);
    stick->unplug();
    // The notice from the earlier removal is still in the list, so this one is the second.
    ASSERT_TRUE(waitFor(MESSAGE_USB_UNPLUGGED, 2));
    plug(stick::UsbStick::Mode::Disk, refusing);
    // The same refusing stick as at the start now gives the milder code, because the port was
    // found once in between.
    EXPECT_EQ(init(), WORKER_ERR_NO_DATA_DEVICE);
}

TEST_F(WorkerEndToEnd, MessageBeforeAnyInitGetsNoAnswer)
{
    plug(stick::UsbStick::Mode::Modem);
    // Sending succeeds even so: 0 says that the message was queued, not that it will be answered.
    EXPECT_EQ(shell->sendASyncWorkMessage(MESSAGE_SMS_GET_LIST), 0);
    spinFor(800);
    EXPECT_TRUE(seen.empty());
}

TEST_F(WorkerEndToEnd, TwoQueuedReportsAreAnsweredOnTwoTicks)
{
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_EQ(init(), 0);
    // Both reports are waiting before the worker takes the first one.
    stick->modem()->unsolicited("+CUSD: 0,\"Balance: 1.00\",15");
    stick->modem()->unsolicited("+CUSD: 0,\"Balance: 2.00\",15");
    ASSERT_TRUE(waitFor(MESSAGE_RPT_RECEIVE_USSD, 1, 5000));
    auto first = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor(MESSAGE_RPT_RECEIVE_USSD, 2, 5000));
    // The gap shows that one tick handles one report. If both were taken together, the second
    // would follow almost at once.
    EXPECT_GT(std::chrono::steady_clock::now() - first, std::chrono::milliseconds(700));
    EXPECT_EQ(find(MESSAGE_RPT_RECEIVE_USSD, 0)->code(), 0);
    // A report answers no request, so its requester is empty.
    EXPECT_TRUE(WorkNotification::GetRequester(find(MESSAGE_RPT_RECEIVE_USSD, 1)->answer).isEmpty());

    // A ring is logged and dropped on its tick.
    stick->modem()->unsolicited("RING");
    spinFor(2500);
    EXPECT_EQ(names().count(MESSAGE_RPT_RECEIVE_USSD), 2);
}

TEST_F(WorkerEndToEnd, NewMessageAfterAReportFloodIsAnnouncedWithinTwoTicks)
{
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_EQ(init(), 0);
    // The answer to this message is not watched. Requests are handled in order, so the list answer
    // awaited below also shows that this one is done.
    EXPECT_EQ(shell->sendASyncWorkMessage(MESSAGE_SMS_INIT), 0);
    EXPECT_EQ(shell->sendASyncWorkMessage(MESSAGE_SMS_GET_LIST), 0);
    ASSERT_TRUE(waitFor(MESSAGE_SMS_GET_LIST));
    // A modem repeating one new-message report a thousand times.
    firmware([](stick::Firmware& fw) { fw.flood("+CMTI: \"SM\",7", 1000); });
    // The flood gets a moment to reach the worker before the real message arrives.
    spinFor(300);
    auto arrived = std::chrono::steady_clock::now();
    int index = -1;
    firmware([&](stick::Firmware& fw) {
        auto& sms = fw.feature<stick::SmsFeature>();
        // The second +CNMI parameter at 1 makes the modem announce a stored message with a +CMTI
        // report, the same kind the flood consisted of.
        sms.cnmi[1] = 1;
        const std::string pdu = "07919471000000F0040A9194719099994100425010110000400BEEF21D240EB3C3EE7119";
        index = sms.deliver(pdu, stick::TpduLengthOf(pdu));
    });
    ASSERT_GT(index, 0);
    // If the thousand repeated reports were taken one per tick, the real message would wait far
    // longer than these 4 seconds.
    ASSERT_TRUE(waitFor(MESSAGE_RPT_RECEIVE_SMS, 1, 4000)) << "announced within two ticks";
    EXPECT_LT(std::chrono::steady_clock::now() - arrived, std::chrono::milliseconds(4000));
    EXPECT_EQ(find(MESSAGE_RPT_RECEIVE_SMS)->code(), 0);
}

TEST_F(WorkerEndToEnd, UnplugDuringASlowOperatorSearch)
{
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_EQ(init(), 0);
    // The modem takes the command but never answers, which keeps the worker inside the exchange
    // when the stick is pulled.
    firmware([](stick::Firmware& fw) { fw.setFault("+COPS=?", {stick::Fault::NoAnswer, 0, "", -1}); });
    ModuleOne page;
    WorkNotification sender(&page, g_APPShell->getWorkRequester());
    ASSERT_EQ(sender.sendASyncWorkMessage(MESSAGE_NETWORK_GET_LIST), 0);
    spinFor(4000); // the search waits 3 s, then the modem takes its time
    // No answer may exist yet; otherwise the removal would not fall into the running search.
    ASSERT_TRUE(names().indexOf(MESSAGE_NETWORK_GET_LIST) < 0);
    stick->unplug();
    ASSERT_TRUE(waitFor(MESSAGE_USB_UNPLUGGED, 1, 5000));
    // The order matters to the receivers: first the open request gets its answer, then the link is
    // reported down, and last comes the removal.
    QStringList order = names();
    int list = order.indexOf(MESSAGE_NETWORK_GET_LIST);
    int status = order.indexOf(MESSAGE_CONNECT_STATUS);
    int gone = order.indexOf(MESSAGE_USB_UNPLUGGED);
    ASSERT_GE(list, 0);
    EXPECT_LT(list, status);
    EXPECT_LT(status, gone);
    // The pulled stick's tty hangs up: the exchange ends with the lost port's result.
    EXPECT_EQ(find(MESSAGE_NETWORK_GET_LIST)->code(), 1);
    EXPECT_EQ(names().count(MESSAGE_USB_UNPLUGGED), 1);
    EXPECT_EQ(WorkNotification::GetValueObject(find(MESSAGE_CONNECT_STATUS)->answer).toInt(), 0);
    EXPECT_FALSE(g_APPShell->getIfDeviceFoundOK());

    // Unplugged: messages are dropped until the next initialisation.
    seen.clear();
    // The sender still works and queues the message; it is the worker that drops it.
    sender.sendASyncWorkMessage(MESSAGE_SMS_GET_LIST);
    spinFor(500);
    EXPECT_TRUE(seen.empty());
}

TEST_F(WorkerEndToEnd, APortThatGoesAwayIsARemovalOnceWithOrWithoutTheUsbNotice)
{
    // The whole stick pulled (the tty hangs up, then USB reports it gone),
    // or only its tty gone (the firmware crashed, USB still shows it),
    // during an operator search or a phonebook write that the modem never
    // answers. Either way: the removal road once, within two seconds, and
    // a later initialisation finds the stick again when its port is back.
    struct Row {
        const char* name;
        const char* message;
        QVariantMap request;
        const char* command;
        int sentMs; // the operator search waits 3 s before it asks the modem
        bool wholeStick;
    };
    QVariantMap entry;
    // The phonebook rows send this entry as their value object; the search rows send an empty
    // dictionary.
    WorkNotification::SetValueObject(entry, QVariant::fromValue(BLPBNewItem{1, QStringLiteral("Ann"), "+4917012345"}));
    Row rows[] = {
        {"search, stick pulled", MESSAGE_NETWORK_GET_LIST, {}, "+COPS=?", 3500, true},
        {"search, tty gone", MESSAGE_NETWORK_GET_LIST, {}, "+COPS=?", 3500, false},
        {"phonebook write, stick pulled", MESSAGE_PB_ADD_ITEM, entry, "+CPBW", 300, true},
        {"phonebook write, tty gone", MESSAGE_PB_ADD_ITEM, entry, "+CPBW", 300, false},
    };
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_EQ(init(), 0);
    // The rows run on one worker, one after the other. Each ends with a successful initialisation,
    // which is the state the next one starts from.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Set again for each row, because the rows use different commands and a replaced stick
        // starts with fresh firmware.
        firmware([&](stick::Firmware& fw) { fw.setFault(row.command, {stick::Fault::NoAnswer, 0, "", -1}); });
        seen.clear();
        ModuleOne page;
        WorkNotification sender(&page, g_APPShell->getWorkRequester());
        ASSERT_EQ(sender.sendASyncWorkMessage(row.message, row.request), 0);
        // The search gets 3500 + 200 ms, enough for its 3 s wait before the command goes out; the
        // phonebook write gets 300 + 200 ms.
        spinFor(row.sentMs + 200);
        ASSERT_LT(names().indexOf(row.message), 0) << "still waiting for the modem";
        // Without this check the port could vanish before the exchange began, and the row would
        // test something else.
        EXPECT_TRUE(stick->modem()->withFirmware([&](stick::Firmware& fw) {
            return std::any_of(fw.received().begin(), fw.received().end(),
                               [&](const std::string& line) { return line.find(row.command) != std::string::npos; });
        })) << "the modem has the command";
        auto pulled = std::chrono::steady_clock::now();
        if (row.wholeStick)
            stick->unplug();
        else
            stick->modem()->unplug();
        ASSERT_TRUE(waitFor(MESSAGE_USB_UNPLUGGED, 1, 5000));
        // The worker has to notice the lost port itself and not wait for the timeout of the
        // unanswered command.
        EXPECT_LT(std::chrono::steady_clock::now() - pulled, std::chrono::seconds(2));
        spinFor(2500); // a removal notice or a tick that would run the road again
        QStringList order = names();
        SCOPED_TRACE(order.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(order.count(MESSAGE_USB_UNPLUGGED), 1);
        EXPECT_EQ(order.count(MESSAGE_CONNECT_STATUS), 1);
        // The interrupted request is answered first, then the link is reported down, then the
        // removal follows, whichever way the port was lost.
        EXPECT_LT(order.indexOf(row.message), order.indexOf(MESSAGE_CONNECT_STATUS));
        EXPECT_LT(order.indexOf(MESSAGE_CONNECT_STATUS), order.indexOf(MESSAGE_USB_UNPLUGGED));
        ASSERT_NE(find(row.message), nullptr);
        // Only a failure is required here; the exact code is left open for both commands.
        EXPECT_NE(find(row.message)->code(), 0);
        EXPECT_FALSE(g_APPShell->getIfDeviceFoundOK());
        EXPECT_FALSE(ComOperation::GetInstance()->isOpen());

        // Back: the whole stick plugged in again, or its tty come back.
        if (row.wholeStick)
            plug(stick::UsbStick::Mode::Modem);
        else
            ASSERT_TRUE(stick->modem()->plugIn());
        // Clearing the list makes the device notice checked below a new one, not one from an
        // earlier round.
        seen.clear();
        EXPECT_EQ(init(), 0);
        EXPECT_TRUE(names().contains(MESSAGE_DEVICE_FIND));
        // A full exchange with the modem proves that the reopened port works, beyond the result of
        // the initialisation.
        ASSERT_EQ(sender.sendASyncWorkMessage(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO), 0);
        ASSERT_TRUE(waitFor(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO));
        EXPECT_EQ(find(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO)->code(), 0);
    }
}

TEST_F(WorkerEndToEnd, SleepWithTheLinkUpThenWake)
{
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_EQ(init(), 0);
    firmware([](stick::Firmware& fw) { fw.feature<stick::SystemFeature>().linkUpDelayMs = 0; });
    std::string answer;
    std::list<std::string> finals;
    // The link is brought up directly on the shared port, past the worker, so the connect state
    // has to be set by hand below.
    ASSERT_EQ(g_ExecAT("AT+ECM=1,1,\"web\",4,0\r", nullptr, 2000, finals, answer), 0);
    g_connectState = 2;
    // Marks the current end of the command history, so that only commands sent from here on are
    // examined.
    std::size_t before = stick->modem()->withFirmware([](stick::Firmware& fw) { return fw.receivedCount(); });

    // The call returns only after the sleep handling is done: the checks below read the firmware
    // and the port without waiting.
    platform::SleepWake::raiseWillSleep();
    // The ECM link went down on the stick before the reset and the sleep notice.
    auto received = stick->modem()->withFirmware([&](stick::Firmware& fw) { return fw.receivedSince(before); });
    bool down = false;
    for (const std::string& line : received)
        down = down || line.rfind("AT+ECM=0", 0) == 0;
    EXPECT_TRUE(down);
    EXPECT_FALSE(stick->modem()->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::SystemFeature>().linkUp(); }));
    EXPECT_FALSE(ComOperation::GetInstance()->isOpen());
    ASSERT_TRUE(waitFor(MESSAGE_WILL_SLEEP));
    QStringList order = names();
    // The notifications themselves may arrive later, but the lost link must be reported before the
    // sleep notice.
    EXPECT_LT(order.indexOf(MESSAGE_CONNECT_STATUS), order.indexOf(MESSAGE_WILL_SLEEP));

    platform::SleepWake::raiseDidWake();
    ASSERT_TRUE(waitFor(MESSAGE_WILL_AWAKE));
    // The worker serves again after the next initialisation.
    EXPECT_EQ(init(), 0);
}

TEST_F(WorkerEndToEnd, FailedInitAfterSleepStillServesTrafficRequests)
{
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_EQ(init(), 0);
    platform::SleepWake::raiseWillSleep();
    ASSERT_TRUE(waitFor(MESSAGE_WILL_SLEEP));

    // Back from sleep in disk mode: the initialisation stops before the port
    // and keeps the business operator made before the sleep.
    plug(stick::UsbStick::Mode::Disk);
    // The code shows that the initialisation got no further than the search for the device, so no
    // port is open for the request below.
    ASSERT_EQ(init(), WORKER_ERR_NO_DATA_DEVICE);

    ModuleOne page;
    WorkNotification sender(&page, g_APPShell->getWorkRequester());
    std::vector<QVariantMap> answers;
    // The statistics message is not among the watched names, so the page registers its own
    // observer.
    sender.regeditNotifySelector(MESSAGE_CONNECT_GET_STATISTICS,
                                 [&](const platform::Notification& n) { answers.push_back(n.userInfo); });
    ASSERT_EQ(sender.sendASyncWorkMessage(MESSAGE_CONNECT_GET_STATISTICS), 0);
    ASSERT_TRUE(spinUntil([&] { return !answers.empty(); }, 5000));
    // The request is served without a modem and still names the page that asked.
    EXPECT_EQ(WorkNotification::GetErrorCode(answers.front()), 0);
    EXPECT_EQ(WorkNotification::GetRequester(answers.front()), QStringLiteral("ModuleOne"));
    // The handler writes to a local list, so it is removed before that list goes out of scope.
    sender.unregeditNotifySelector(MESSAGE_CONNECT_GET_STATISTICS);
}

TEST_F(WorkerEndToEnd, QuitWithAutoConnectOnLeavesTheLinkUp)
{
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_EQ(init(), 0);
    g_APPShell->setAutoConnect(true);
    // Connect state 2 makes the worker believe the link is up; together with auto-connect this is
    // the case in which quitting must not disconnect.
    g_connectState = 2;
    std::size_t before = stick->modem()->withFirmware([](stick::Firmware& fw) { return fw.receivedCount(); });
    // The termination notice is handled before post returns, so the history can be read straight
    // away.
    platform::NotificationCenter::defaultCenter().post(platform::Application::kWillTerminate);
    auto received = stick->modem()->withFirmware([&](stick::Firmware& fw) { return fw.receivedSince(before); });
    // No command sent during the quit may start with the disconnect, though the port itself is
    // closed.
    for (const std::string& line : received)
        EXPECT_NE(line.rfind("AT+ECM=0", 0), 0u) << line;
    EXPECT_FALSE(ComOperation::GetInstance()->isOpen());
}

TEST_F(WorkerEndToEnd, EveryObserverGetsTheOneAnswerNamingItsSender)
{
    plug(stick::UsbStick::Mode::Modem);
    ASSERT_EQ(init(), 0);
    ModuleOne one;
    ModuleTwo two;
    WorkNotification oneSender(&one, g_APPShell->getWorkRequester());
    WorkNotification twoSender(&two, g_APPShell->getWorkRequester());
    QStringList got;
    // Both pages observe the same message, but only the first one will ask.
    oneSender.regeditNotifySelector(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO,
                                    [&](const platform::Notification& n) { got << "one:" + WorkNotification::GetRequester(n.userInfo); });
    twoSender.regeditNotifySelector(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO,
                                    [&](const platform::Notification& n) { got << "two:" + WorkNotification::GetRequester(n.userInfo); });
    ASSERT_EQ(oneSender.sendASyncWorkMessage(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO), 0);
    ASSERT_TRUE(spinUntil([&] { return got.size() == 2; }));
    // A further 300 ms gives a duplicate answer the chance to show up and break the exact
    // comparison.
    spinFor(300);
    // Both observers run, and both see ModuleOne as the requester. A page that wants only its own
    // answers has to compare that name.
    EXPECT_EQ(got, QStringList({"one:ModuleOne", "two:ModuleOne"}));
    EXPECT_EQ(find(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO)->code(), 0);
    oneSender.unregeditNotifySelector(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO);
    twoSender.unregeditNotifySelector(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO);
}

TEST_F(WorkerEndToEnd, AnswerWithCode25IsNotPostedButCountedDown)
{
    QVariantMap suppressed;
    WorkNotification::SetErrorCode(suppressed, WORKER_ERR_SUPPRESSED);
    int before = WorkNotification::getQueueItemCount();
    // The answer is handed to the agent directly, without a request before it. The counter
    // therefore drops to one below its starting value, which shows that a suppressed answer is
    // still counted as done.
    agent->asyncResponse(MESSAGE_SMS_GET_LIST, "ModuleOne", suppressed);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(WorkNotification::getQueueItemCount(), before - 1);
    QVariantMap plain;
    agent->asyncResponse(MESSAGE_SMS_GET_LIST, "ModuleOne", plain);
    // An ordinary answer is posted during the call itself, so it is in the list without any
    // waiting.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code(), 0);
}

// An agent that ends before its worker was handed over to it (the shell
// quitting during start-up) still ends that worker with the thread.
TEST(WorkerHandOver, AnAgentEndedAtOnceTakesItsWorkerWithIt)
{
    ensureQtApp();
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    ShellDelegate delegate;
    // How far the worker has come when the agent ends differs from run to run, so the start and
    // stop are repeated.
    for (int round = 0; round < 20; ++round) {
        {
            // The agent is destroyed as soon as it is built, with no event loop run in between
            // that could deliver the hand-over.
            GUIThreadAgent agent(nullptr, &delegate);
        }
        // The global request object must be gone after each round; a leftover would be a worker
        // that outlived its agent.
        ASSERT_EQ(WorkThread::GetRequestInterfaceImpObject(), nullptr) << "round " << round;
    }
}

#include "WorkerEndToEndTest.moc"
