/*
 * Takes the worker through its whole life with a stick on mocked udev devices: mode switch,
 * finding and opening the port, initialising the modem, and removal. SetUp starts the backend
 * first and then the GUIThreadAgent, whose callback hands over the object through which init()
 * sends its message. Answers return as notifications collected in seen, while the backend's
 * problems go to a list under a lock. The tests change devices and the clock between calls of
 * init(), so no real pause between switch attempts has to be waited out.
 */
#include <gtest/gtest.h>

#include <umockdev.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>

#include "APPShell.h"
#include "ComOperation.h"
#include "Disks.h"
#include "GUIThreadAgent.h"
#include "LinuxDisks.h"
#include "NotificationCenter.h"
#include "QtTestApp.h"
#include "SimulatedStick.h"
#include "SleepWake.h"
#include "UdevUsb.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

using platform::UdevUsb;

namespace {

// The shell object that the agent is given. Q_OBJECT in a source file is the reason for the moc
// include at the end.
class Shell : public QObject {
    Q_OBJECT
};

// The worker's whole initialisation on the real backends: udev (mocked)
// reports the stick, the backend publishes its port, the worker finds it,
// opens it and initialises the modem behind it (the simulated stick's pty
// standing in for the stick's tty).
class UdevWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        // The folder is static, so it outlives the single test and HOME stays valid for the whole
        // process.
        static QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        ASSERT_TRUE(scratch.isValid());
        testbed = umockdev_testbed_new();
        ASSERT_TRUE(umockdev_in_mock_environment()) << "run under umockdev-wrapper";
        other = umockdev_testbed_add_device(testbed, "usb", "2-1", nullptr, "idVendor", "1d6b", "idProduct", "0002",
                                            nullptr, "DEVTYPE", "usb_device", nullptr);
        QString tools = scratch.path() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(tools));
        for (const char* tool : {"usb_modeswitch", "eject"}) {
            QFile file(tools + QLatin1Char('/') + QLatin1String(tool));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The >> adds one line per run, so the log also tells how often a tool was started.
            file.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1/%2.log'\n").arg(scratch.path(), QLatin1String(tool)).toUtf8());
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        oldPath = qgetenv("PATH");
        qputenv("PATH", (tools + QLatin1Char(':')).toUtf8() + oldPath);
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");

        // The test backend keeps the machine's real sleep events out of the run.
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        // The observers are in place before the agent starts, so no early message is missed.
        for (const QString& name : {QString(MESSAGE_INIT_WORK_THREAD), QString(MESSAGE_DEVICE_FIND),
                                    QString(MESSAGE_USB_UNPLUGGED)}) {
            platform::NotificationCenter::defaultCenter().addObserver(
                &recorder, name, [this](const platform::Notification& n) { seen.push_back({n.name, n.userInfo}); });
        }
        UdevUsb::Options options;
        options.deviceFolder = scratch.path() + QStringLiteral("/devices");
        options.clock = [this] { return clockMs.load(); };
        // Only the USB device nodes can be refused by the flag. The stick's tty stays permitted,
        // so a denied switch is not mixed up with a denied port.
        options.accessCheck = [this](const QString& path) {
            return usbNodeDenied && path.startsWith(QLatin1String("/dev/bus/usb/")) ? EACCES : 0;
        };
        // The lock lets the handler run on a thread other than the test's; told() copies the list
        // under the same lock.
        UdevUsb::instance().setProblemHandler([this](UdevUsb::Problem problem, const QString& detail) {
            std::lock_guard<std::mutex> lock(problemLock);
            problems.push_back({int(problem), detail});
        });
        // The backend runs before the agent, so the worker finds it ready at its first message.
        ASSERT_TRUE(UdevUsb::instance().start(options));
        agent = std::make_unique<GUIThreadAgent>(nullptr, &shellObject);
        agent->setServerSetupCompleteTargetCallBack([this](WorkNotification* wn) { shell = wn; });
        // Until the callback has delivered this pointer there is nothing to send a message to.
        ASSERT_TRUE(spinUntil([&] { return shell != nullptr; }));
    }
    void TearDown() override
    {
        // The agent goes first, before the observers, the port and the backend that its worker
        // uses.
        agent.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        // The port object is shared by the whole process, so an open port would otherwise carry
        // over into the next test.
        ComOperation::GetInstance()->reset();
        UdevUsb::instance().stop();
        platform::Disks::setBackend(nullptr);
        qputenv("PATH", oldPath);
        g_free(tty);
        g_free(atInterface);
        g_free(usb);
        g_free(other);
        if (testbed != nullptr)
            g_object_unref(testbed);
    }
    // The mode-switch tool: records its arguments, prints output and ends with status.
    void modeSwitchTool(int status, const QString& output)
    {
        QFile file(scratch.path() + QStringLiteral("/bin/usb_modeswitch"));
        // SetUp has already made this file executable. Truncating replaces its text and keeps
        // those rights.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1/usb_modeswitch.log'\necho '%2'\nexit %3\n")
                       .arg(scratch.path(), output)
                       .arg(status)
                       .toUtf8());
    }
    int modeSwitchRuns() const
    {
        QFile log(scratch.path() + QStringLiteral("/usb_modeswitch.log"));
        // No log yet means no run. After that each run has added exactly one line.
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return int(log.readAll().count('\n'));
    }
    std::vector<std::pair<int, QString>> told()
    {
        std::lock_guard<std::mutex> lock(problemLock);
        return problems;
    }
    void addUsb(const char* product, const char* devnum, const char* port = "1-1")
    {
        // This releases only the path string. The old device stays in the testbed until a test
        // removes it, which must happen while the path is still held.
        g_free(usb);
        usb = umockdev_testbed_add_device(testbed, "usb", port, nullptr, "idVendor", "3a8c", "idProduct", product,
                                          "busnum", "1", "devnum", devnum, nullptr, "DEVTYPE", "usb_device", nullptr);
    }
    // The order is fixed by the parents: the interface needs the device's path and the tty needs
    // the interface's.
    void plugModemMode(const QString& portNode)
    {
        addUsb("0202", "6");
        g_free(atInterface);
        atInterface = umockdev_testbed_add_device(testbed, "usb", "1-1:1.2", usb, "bInterfaceNumber", "02", nullptr,
                                                  "DEVTYPE", "usb_interface", nullptr);
        addTty(portNode);
    }
    // The stick's AT tty, behind its interface.
    void addTty(const QString& portNode)
    {
        // Kept apart from plugModemMode() so that a test can bring the tty back while the USB
        // device stays.
        QByteArray node = portNode.toUtf8();
        g_free(tty);
        tty = umockdev_testbed_add_device(testbed, "tty", "ttyUSB2", atInterface, nullptr, "DEVNAME", node.constData(),
                                          nullptr);
    }
    QString publishedTarget() const
    {
        // The result is empty when there is no link, so one call tells both whether a port is
        // published and which one.
        return QFileInfo(UdevUsb::instance().deviceFolder() + QLatin1Char('/') + UdevUsb::portName()).symLinkTarget();
    }
    int count(const char* name) const
    {
        int n = 0;
        for (const auto& s : seen)
            n += s.first == QLatin1String(name);
        return n;
    }
    void plugDiskMode(const char* devnum = "5", const char* port = "1-1", const char* disc = "sr0")
    {
        addUsb("0201", devnum, port);
        // The interface name follows the port: a stick at 1-2 gets 1-2:1.0. A second plug
        // therefore makes no entry that clashes with the first.
        const QByteArray storageName = QByteArray(port) + ":1.0";
        gchar* storage = umockdev_testbed_add_device(testbed, "usb", storageName.constData(), usb, "bInterfaceNumber", "00",
                                                     "bInterfaceClass", "08", nullptr, "DEVTYPE", "usb_interface", nullptr);
        const QByteArray node = QByteArray("/dev/") + disc;
        g_free(umockdev_testbed_add_device(testbed, "block", disc, storage, nullptr, "DEVTYPE", "disk", "DEVNAME",
                                           node.constData(), "ID_CDROM", "1", "ID_FS_LABEL", "Netdeck Modem", nullptr));
        g_free(storage);
    }
    void unplug()
    {
        // First the removal, then an event from a device that stays, which makes the backend look
        // again.
        umockdev_testbed_remove_device(testbed, usb);
        umockdev_testbed_uevent(testbed, other, "change");
    }
    int init()
    {
        auto count = [this] {
            int n = 0;
            for (const auto& s : seen)
                n += s.first == QLatin1String(MESSAGE_INIT_WORK_THREAD);
            return n;
        };
        // Earlier answers stay in the list, so the number seen before sending marks where the new
        // one will be.
        int before = count();
        EXPECT_EQ(shell->sendASyncWorkMessage(MESSAGE_INIT_WORK_THREAD), 0);
        if (!spinUntil([&] { return count() > before; }, 20000))
            return -1;
        // Picks the answer at that position. With two earlier answers the first two matches are
        // passed over and the third is read; nth grows only on a match, because && stops at any
        // other name. A result of -1 means that no answer came in time.
        int nth = 0;
        for (const auto& s : seen) {
            if (s.first == QLatin1String(MESSAGE_INIT_WORK_THREAD) && nth++ == before)
                return WorkNotification::GetErrorCode(s.second);
        }
        return -1;
    }
    bool saw(const char* name) const
    {
        for (const auto& s : seen) {
            if (s.first == QLatin1String(name))
                return true;
        }
        return false;
    }

    QTemporaryDir scratch;
    UMockdevTestbed* testbed = nullptr;
    gchar* other = nullptr;
    gchar* usb = nullptr;
    gchar* atInterface = nullptr;
    gchar* tty = nullptr;
    QByteArray oldPath;
    Shell shellObject;
    QObject recorder;
    std::unique_ptr<GUIThreadAgent> agent;
    WorkNotification* shell = nullptr;
    std::vector<std::pair<QString, QVariantMap>> seen;
    // The clock and the flag are atomic because the test changes them while the backend may read
    // them from another thread.
    std::atomic<qint64> clockMs{0};
    std::atomic<bool> usbNodeDenied{false};
    std::mutex problemLock;
    std::vector<std::pair<int, QString>> problems;
};

} // namespace

TEST_F(UdevWorker, DiskModeStickIsSwitchedThenFoundOpenedInitialisedAndItsRemovalReported)
{
    QFile table(scratch.path() + QStringLiteral("/mountinfo"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("36 35 11:0 / /media/user/Netdeck\\040Modem ro - iso9660 /dev/sr0 ro\n");
    table.close();
    plugDiskMode();
    // The stick was added after the start, so the backend is told to look at once instead of
    // waiting for an event.
    UdevUsb::instance().rescan();
    platform::Disks::setBackend(std::make_shared<platform::LinuxDisks>(table.fileName()));

    // The first message only sets the switch going. There is no data port yet, so the worker
    // answers with this error.
    EXPECT_EQ(init(), WORKER_ERR_NO_DATA_DEVICE);
    QFile switched(scratch.path() + QStringLiteral("/usb_modeswitch.log"));
    ASSERT_TRUE(switched.open(QIODevice::ReadOnly));
    // The log grows with each run, so an exact match also proves that the tool ran once.
    EXPECT_EQ(switched.readAll().trimmed(), QByteArray("-v 0x3a8c -p 0x0201 -b 1 -g 5 -K"));
    QFile ejected(scratch.path() + QStringLiteral("/eject.log"));
    ASSERT_TRUE(ejected.open(QIODevice::ReadOnly));
    EXPECT_EQ(ejected.readAll().trimmed(), QByteArray("/dev/sr0"));

    // The stick comes back in modem mode.
    stick::SimulatedStick modem(scratch.path().toStdString());
    ASSERT_TRUE(modem.plugIn());
    // The disk-mode device must be removed first, since the modem-mode one takes the same place
    // 1-1.
    umockdev_testbed_remove_device(testbed, usb);
    plugModemMode(QFileInfo(QString::fromStdString(modem.portPath())).canonicalFilePath());
    // The link has to exist before the worker is asked again, otherwise it would find no port.
    ASSERT_TRUE(spinUntil([&] {
        return QFileInfo(UdevUsb::instance().deviceFolder() + QLatin1Char('/') + UdevUsb::portName()).isSymLink();
    }));
    EXPECT_EQ(init(), 0);
    EXPECT_TRUE(saw(MESSAGE_DEVICE_FIND));
    EXPECT_TRUE(ComOperation::GetInstance()->isOpen());
    EXPECT_TRUE(g_APPShell->getIfDeviceFoundOK());

    // This time the worker has the port open, so the removal must reach the shell as a message and
    // clear the found flag.
    unplug();
    EXPECT_TRUE(spinUntil([&] { return saw(MESSAGE_USB_UNPLUGGED); }, 5000));
    EXPECT_FALSE(g_APPShell->getIfDeviceFoundOK());
}

// A stick that stays in disk mode, whatever the mode-switch tool does: the
// shell asks the worker to initialise every 2 s for a minute; the tool runs a
// bounded number of times for that plug and the user is told once; a new plug
// of the stick starts afresh.
struct StuckStick {
    const char* name;
    int status;         // of the tool
    const char* output; // of the tool
    bool nodeDenied;    // the user may not write the stick's USB device node
    int runs;           // within the minute
    UdevUsb::Problem problem;
};

class UdevWorkerStuckInDiskMode : public UdevWorker, public ::testing::WithParamInterface<StuckStick> {};

// Every row goes through the same minute and then a second plug; only the tool's behaviour and the
// expected numbers differ.
TEST_P(UdevWorkerStuckInDiskMode, SwitchesABoundedNumberOfTimesAndTellsOnce)
{
    const StuckStick& row = GetParam();
    modeSwitchTool(row.status, QString::fromLatin1(row.output));
    usbNodeDenied = row.nodeDenied;
    plugDiskMode("5");
    UdevUsb::instance().rescan();
    // From 0 to 60000 in steps of 2000 makes 31 messages, far more than the permitted tries. Any
    // error code is accepted here; only silence fails.
    for (qint64 t = 0; t <= 60000; t += 2000) {
        clockMs = t;
        ASSERT_NE(init(), -1) << "no answer at " << t << " ms";
    }
    EXPECT_EQ(modeSwitchRuns(), row.runs);
    const auto messages = told();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, int(row.problem));

    // Plugged in again (another port, a new device number): tried again at once.
    umockdev_testbed_remove_device(testbed, usb);
    // Port, device number and disc are all different, so nothing of the first plug can be taken
    // for the second.
    plugDiskMode("9", "1-2", "sr1");
    UdevUsb::instance().rescan();
    // The first initialisation after a removal only reports it.
    for (int i = 0; i < 2; ++i) {
        clockMs += 2000;
        init();
    }
    // The new plug allows one more run within these two messages: a row that stopped after 1 run
    // now shows 2. With the node denied the tool is not started at all.
    EXPECT_EQ(modeSwitchRuns(), row.nodeDenied ? 0 : row.runs + 1);
    // The new plug brings no second message, not even where the device is refused again.
    EXPECT_EQ(told().size(), 1u);
}

// The first row ends with status 0 yet changes nothing, the second fails and is tried again up to
// the limit. In the third the access error in the tool's output ends the tries after one run. The
// names become parts of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Tools, UdevWorkerStuckInDiskMode,
    ::testing::Values(
        StuckStick{"SwitchWorksButStickStays", 0, "", false, UdevUsb::kSwitchTries, UdevUsb::Problem::ModeSwitchNoEffect},
        StuckStick{"SwitchFails", 1, "Error: no response", false, UdevUsb::kSwitchTries, UdevUsb::Problem::ModeSwitchFailed},
        StuckStick{"LibusbRefusesTheDevice", 1, "Error opening device (LIBUSB_ERROR_ACCESS)", false, 1,
                   UdevUsb::Problem::ModeSwitchDenied},
        StuckStick{"NoWriteAccessToTheDeviceNode", 0, "", true, 0, UdevUsb::Problem::ModeSwitchDenied}),
    [](const ::testing::TestParamInfo<StuckStick>& info) { return std::string(info.param.name); });

TEST_F(UdevWorker, AKnownSticksTtyThatGoesAndComesBackIsARemovalThenFoundAgain)
{
    // The stick stays on USB while its tty goes (its firmware restarted):
    // the port hangs up, the removal road runs once, and the tty that udev
    // shows again is published and initialised.
    auto modem = std::make_unique<stick::SimulatedStick>(scratch.path().toStdString(), "A");
    ASSERT_TRUE(modem->plugIn());
    plugModemMode(QFileInfo(QString::fromStdString(modem->portPath())).canonicalFilePath());
    ASSERT_TRUE(spinUntil([&] { return !publishedTarget().isEmpty(); }));
    // The worker must have the port open first, or there would be no hang-up for it to meet.
    ASSERT_EQ(init(), 0);
    ASSERT_TRUE(g_APPShell->getIfDeviceFoundOK());

    // The worker's one-second poll meets the hang-up.
    QElapsedTimer sinceGone;
    sinceGone.start();
    // The pty closes and the tty's entry goes, but the USB device stays, so the removal cannot be
    // noticed from the USB side.
    modem->unplug();
    umockdev_testbed_remove_device(testbed, tty);
    umockdev_testbed_uevent(testbed, other, "change");
    ASSERT_TRUE(spinUntil([&] { return saw(MESSAGE_USB_UNPLUGGED); }, 5000));
    // One poll interval and some room for the message to arrive; a longer time would mean that the
    // hang-up itself was not what gave the signal.
    EXPECT_LT(sinceGone.elapsed(), 2500);
    EXPECT_FALSE(g_APPShell->getIfDeviceFoundOK());
    EXPECT_FALSE(ComOperation::GetInstance()->isOpen());
    // Waits longer than one more poll, so a second report of the same removal would show in the
    // count below.
    spinFor(1500);
    EXPECT_EQ(count(MESSAGE_USB_UNPLUGGED), 1);
    EXPECT_TRUE(spinUntil([&] { return publishedTarget().isEmpty(); }));

    // Back under a new node.
    modem = std::make_unique<stick::SimulatedStick>(scratch.path().toStdString(), "B");
    ASSERT_TRUE(modem->plugIn());
    // The new modem has its own node, and the link must lead to this one and not to the old
    // target.
    const QString node = QFileInfo(QString::fromStdString(modem->portPath())).canonicalFilePath();
    addTty(node);
    // The tty now announces itself, as udev does for a device that returns.
    umockdev_testbed_uevent(testbed, tty, "add");
    ASSERT_TRUE(spinUntil([&] { return publishedTarget() == node; }));
    EXPECT_EQ(init(), 0);
    // Once for the first start and once for the return, so the second initialisation really
    // searched again and did not reuse the old result.
    EXPECT_EQ(count(MESSAGE_DEVICE_FIND), 2);
    EXPECT_TRUE(ComOperation::GetInstance()->isOpen());
    EXPECT_TRUE(g_APPShell->getIfDeviceFoundOK());
}

#include "UdevWorkerTest.moc"
