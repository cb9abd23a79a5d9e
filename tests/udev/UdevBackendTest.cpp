/*
 * Puts the udev backend in front of mocked USB devices and checks what the rest of the program
 * then sees: registry entries, the published port link, the mode switch, removal reports and
 * traffic counters. The fixture builds a stick in disk mode or modem mode in a umockdev testbed,
 * then start() runs the UdevUsb singleton with a private device folder and recording scripts in
 * place of the system tools. The backend, the disks backend and the environment belong to the
 * whole process, so TearDown has to undo them before the next test. Two tests need no mock: one
 * checks port permissions in a child process, the other compares the udev rules with the list of
 * known sticks.
 */
#include <gtest/gtest.h>

#include <umockdev.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ComOperation.h"
#include "DeviceUtility.h"
#include "Disks.h"
#include "EcmDriverClient.h"
#include "InterfaceCounters.h"
#include "KnownSticks.h"
#include "LinuxDisks.h"
#include "NetworkOperator.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "SimulatedStick.h"
#include "UdevUsb.h"
#include "USBDetector.h"

using platform::Registry;
using platform::UdevUsb;

// GLib and umockdev keep type and testbed data for the whole process.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its exact name, hence the C linkage. Each line hides
    // the leaks whose call stack passes through that library.
    return "leak:libglib\nleak:libgobject\nleak:libgio\nleak:libumockdev\n";
}

namespace {

// A stand-in for a system tool: records its arguments, one a line, and ends with a status.
void writeRecorder(const QString& path, const QString& log, int status = 0)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The single > empties the log at each run, so it holds the arguments of the last run only.
    // The %s belongs to the shell's printf; arg() fills just %1 and %2.
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n").arg(log).arg(status).toUtf8());
    file.close();
    // Without the execute bit the script could not be started as a tool.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

QStringList recorded(const QString& log)
{
    QFile file(log);
    // A missing log means that the tool has not run, which reads as an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<Registry::ServiceId> services(const QString& cls)
{
    QList<Registry::ServiceId> out;
    Registry::instance().getMatchingServices(cls, out);
    return out;
}

// Each test gets its own scratch folder and testbed. The order is: add the devices, start the
// backend, then look; a test about plugging in adds its devices after the start.
class UdevBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        ASSERT_TRUE(scratch.isValid());
        testbed = umockdev_testbed_new();
        // Without the wrapper's preloaded library the backend would look at the machine's real
        // devices, so the set-up stops here.
        ASSERT_TRUE(umockdev_in_mock_environment()) << "run under umockdev-wrapper";
        // Another USB device, not a stick: its events make the backend look again.
        other = umockdev_testbed_add_device(testbed, "usb", "2-1", nullptr, "idVendor", "1d6b", "idProduct", "0002",
                                            "busnum", "2", "devnum", "1", nullptr, "DEVTYPE", "usb_device", nullptr);
        folder = scratch.path() + QStringLiteral("/devices");
        tools = scratch.path() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(tools));
        // Both scripts succeed by default. Their folder goes first in PATH, so they are found
        // before any installed tool of the same name.
        writeRecorder(tools + QStringLiteral("/usb_modeswitch"), log(QStringLiteral("usb_modeswitch")));
        writeRecorder(tools + QStringLiteral("/eject"), log(QStringLiteral("eject")));
        oldPath = qgetenv("PATH");
        qputenv("PATH", (tools + QLatin1Char(':')).toUtf8() + oldPath);
        // No system bus here: the eject takes the tool's road.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    }
    void TearDown() override
    {
        // The backend is stopped while the testbed it watches still exists; the testbed is
        // released last.
        UdevUsb::instance().stop();
        platform::Disks::setBackend(nullptr);
        qputenv("PATH", oldPath);
        // g_free accepts null, so tests that never add a stick can share this clean-up.
        g_free(stickNet);
        g_free(stickPath);
        g_free(other);
        if (testbed != nullptr)
            g_object_unref(testbed);
    }
    QString log(const QString& tool) const { return scratch.path() + QLatin1Char('/') + tool + QStringLiteral(".log"); }

    // The device folder is set here whatever the caller passes, so no test publishes a link
    // outside its scratch folder. Each reported problem is kept as a number with its detail for
    // the test to compare.
    bool start(UdevUsb::Options options = {})
    {
        options.deviceFolder = folder;
        UdevUsb::instance().setProblemHandler([this](UdevUsb::Problem problem, const QString& detail) {
            problems.push_back({int(problem), detail});
        });
        return UdevUsb::instance().start(options);
    }
    // The stick in disk mode: a mass-storage interface with a disc and a card.
    void addDiskModeStick()
    {
        // The arguments after the parent are two lists of name and value pairs, each closed by a
        // nullptr: first the sysfs attributes, then the udev properties. A missing nullptr would
        // make the call read past its arguments.
        stickPath = umockdev_testbed_add_device(testbed, "usb", "1-1", nullptr, "idVendor", "3a8c", "idProduct", "0201",
                                                "product", "ND-3G200", "busnum", "1", "devnum", "5", nullptr,
                                                "DEVTYPE", "usb_device", nullptr);
        // The returned path becomes the parent of the disc and the card, which is how a block
        // device can be traced back to the stick.
        gchar* intf = umockdev_testbed_add_device(testbed, "usb", "1-1:1.0", stickPath, "bInterfaceNumber", "00",
                                                  "bInterfaceClass", "08", nullptr, "DEVTYPE", "usb_interface", nullptr);
        // The disc carries its file system on the whole device, unlike the card below.
        g_free(umockdev_testbed_add_device(testbed, "block", "sr0", intf, nullptr, "DEVTYPE", "disk", "DEVNAME",
                                           "/dev/sr0", "ID_CDROM", "1", "ID_FS_TYPE", "iso9660", "ID_FS_LABEL",
                                           "Netdeck Modem", nullptr));
        // The card's whole disk has no file system of its own; the partition sdb1 under it has the
        // one that gets mounted.
        gchar* card = umockdev_testbed_add_device(testbed, "block", "sdb", intf, nullptr, "DEVTYPE", "disk", "DEVNAME",
                                                  "/dev/sdb", nullptr);
        g_free(umockdev_testbed_add_device(testbed, "block", "sdb1", card, nullptr, "DEVTYPE", "partition", "DEVNAME",
                                           "/dev/sdb1", "ID_FS_TYPE", "vfat", "ID_FS_LABEL", "CARD", nullptr));
        g_free(card);
        g_free(intf);
    }
    // The stick after the switch: its AT port (the given node) and its network interface.
    void addModemModeStick(const QString& portNode)
    {
        // A switched stick enumerates anew: same place on the bus, but another product number and
        // device number 6 instead of 5.
        stickPath = umockdev_testbed_add_device(testbed, "usb", "1-1", nullptr, "idVendor", "3a8c", "idProduct", "0202",
                                                "product", "ND-3G200", "busnum", "1", "devnum", "6", nullptr,
                                                "DEVTYPE", "usb_device", nullptr);
        // This interface has a tty as well, so finding a tty is not enough: the backend must pick
        // the one behind interface 02.
        gchar* diag = umockdev_testbed_add_device(testbed, "usb", "1-1:1.0", stickPath, "bInterfaceNumber", "00",
                                                  "bInterfaceClass", "ff", nullptr, "DEVTYPE", "usb_interface", nullptr);
        g_free(umockdev_testbed_add_device(testbed, "tty", "ttyUSB0", diag, nullptr, "DEVNAME", "/dev/ttyUSB0", nullptr));
        gchar* at = umockdev_testbed_add_device(testbed, "usb", "1-1:1.2", stickPath, "bInterfaceNumber", "02",
                                                "bInterfaceClass", "ff", nullptr, "DEVTYPE", "usb_interface", nullptr);
        // The byte array must have a name, because the call below reads the pointer that it owns.
        QByteArray node = portNode.toUtf8();
        g_free(umockdev_testbed_add_device(testbed, "tty", "ttyUSB2", at, nullptr, "DEVNAME", node.constData(), nullptr));
        gchar* ecm = umockdev_testbed_add_device(testbed, "usb", "1-1:1.4", stickPath, "bInterfaceNumber", "04",
                                                 "bInterfaceClass", "02", nullptr, "DEVTYPE", "usb_interface", nullptr);
        g_free(stickNet);
        // The received count is 2^32 + 6, chosen so that a 32-bit reading wraps to 6.
        stickNet = umockdev_testbed_add_device(testbed, "net", "usb0", ecm, "carrier", "1", "mtu", "1500",
                                               "statistics/rx_packets", "4294967302", "statistics/tx_packets", "77",
                                               nullptr, "INTERFACE", "usb0", nullptr);
        g_free(ecm);
        g_free(at);
        g_free(diag);
    }
    // Pulls the stick out; another device's event makes the monitor look.
    void unplug()
    {
        // The device must be gone before the event is sent, because the look that the event sets
        // off has to find it missing.
        umockdev_testbed_remove_device(testbed, stickPath);
        umockdev_testbed_uevent(testbed, other, "change");
    }
    // The symbolic link by which the backend publishes the AT port; the other end is the tty node.
    QString link() const { return folder + QLatin1Char('/') + UdevUsb::portName(); }

    QTemporaryDir scratch;
    UMockdevTestbed* testbed = nullptr;
    gchar* other = nullptr;
    gchar* stickPath = nullptr;
    gchar* stickNet = nullptr; // the stick's network interface in modem mode
    QString folder, tools;
    QByteArray oldPath;
    std::vector<std::pair<int, QString>> problems;
};

} // namespace

TEST_F(UdevBackend, DiskModeStickIsShownAsTheDiscoveryReadsIt)
{
    addDiskModeStick();
    // The stick is plugged before the start, so the first scan alone has to find it.
    ASSERT_TRUE(start());

    // The backend presents udev devices under the class names that the discovery code asks the
    // registry for.
    auto usb = services(QStringLiteral("IOUSBDevice"));
    ASSERT_EQ(usb.size(), 1);
    EXPECT_EQ(Registry::instance().property(usb[0], QStringLiteral("idVendor")).toInt(), 0x3a8c);
    EXPECT_EQ(Registry::instance().property(usb[0], QStringLiteral("idProduct")).toInt(), 0x0201);
    auto drivers = services(QStringLiteral("ZKWMassStorageDriver64"));
    ASSERT_EQ(drivers.size(), 1);
    auto cd = services(QStringLiteral("IOCompactDiscServices"));
    ASSERT_EQ(cd.size(), 1);
    Registry::ServiceId parent = 0;
    // The disc has to lead back to the stick's own storage driver; this tie tells it from the disc
    // of another drive.
    ASSERT_EQ(Registry::instance().getParentEntry(cd[0], QStringLiteral("IOService"), parent), Registry::kSuccess);
    EXPECT_EQ(parent, drivers[0]);
    EXPECT_FALSE(QFileInfo(link()).isSymLink()) << "no AT port in disk mode";

    // Volumes come from the mount table.
    QFile table(scratch.path() + QStringLiteral("/mountinfo"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // In this format \040 stands for a space, and a varying number of optional fields comes before
    // the lone dash. The second row has one (shared:5) and the first has none, so a parser that
    // counts fixed columns would fail on one of them.
    table.write("36 35 11:0 / /media/user/Netdeck\\040Modem ro,nosuid - iso9660 /dev/sr0 ro\n"
                "37 35 8:17 / /media/user/CARD rw,nosuid shared:5 - vfat /dev/sdb1 rw\n");
    table.close();
    platform::Disks::setBackend(std::make_shared<platform::LinuxDisks>(table.fileName()));
    char cdrom[1024] = {0};
    // The two results come back by different ways: the card's volume as the return value, the
    // disc's volume in the buffer. Both are URLs, so the space in the disc's name becomes %20.
    EXPECT_EQ(DeviceUtility::getMMCVolumePath(cdrom), QStringLiteral("file:///media/user/CARD/"));
    EXPECT_STREQ(cdrom, "file:///media/user/Netdeck%20Modem/");
}

TEST_F(UdevBackend, SwitchEjectsTheDiscThenRunsTheModeSwitchForThatDevice)
{
    addDiskModeStick();
    ASSERT_TRUE(start());
    QFile table(scratch.path() + QStringLiteral("/mountinfo"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // Only the disc is mounted here, so the eject has one target.
    table.write("36 35 11:0 / /media/user/Netdeck\\040Modem ro,nosuid - iso9660 /dev/sr0 ro\n");
    table.close();
    platform::Disks::setBackend(std::make_shared<platform::LinuxDisks>(table.fileName()));

    // One call does the whole job and returns 1 when the switch has run.
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 1);
    EXPECT_EQ(recorded(log(QStringLiteral("eject"))), QStringList{QStringLiteral("/dev/sr0")});
    // Vendor and product alone would fit a second stick of the same kind, so bus 1 and device 5
    // are passed too.
    EXPECT_EQ(recorded(log(QStringLiteral("usb_modeswitch"))),
              (QStringList{"-v", "0x3a8c", "-p", "0x0201", "-b", "1", "-g", "5", "-K"}));
    EXPECT_TRUE(problems.empty());
}

TEST_F(UdevBackend, SwitchWithoutTheToolOrWithItFailingIsReportedOnce)
{
    addDiskModeStick();
    UdevUsb::Options options;
    // An explicit path goes before the working script in PATH, so the backend finds no tool.
    options.modeSwitchTool = scratch.path() + QStringLiteral("/missing/usb_modeswitch");
    ASSERT_TRUE(start(options));
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    // The second call fails in the same way but must not tell the user again.
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].first, int(UdevUsb::Problem::ModeSwitchMissing));
    // The backend is stopped so that the second half starts with new options and no memory of the
    // earlier failures.
    UdevUsb::instance().stop();

    // A failing tool is tried again after a pause and reported when its tries are spent.
    problems.clear();
    // The same script is written again, now ending with status 1.
    writeRecorder(tools + QStringLiteral("/usb_modeswitch"), log(QStringLiteral("usb_modeswitch")), 1);
    qint64 now = 0;
    options = {};
    // The backend takes its time from this variable, so the pauses between tries pass without
    // waiting.
    options.clock = [&now] { return now; };
    ASSERT_TRUE(start(options));
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    EXPECT_TRUE(problems.empty()) << "the first failure is tried again";
    // Moving the clock by exactly the pause makes the next try due; with the clock left alone the
    // call would come too early.
    now += UdevUsb::kSwitchPauseMs[1];
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    now += UdevUsb::kSwitchPauseMs[2];
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    // The clock does not move before this extra call. By its end there must be one report in all,
    // not one for each failed try.
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].first, int(UdevUsb::Problem::ModeSwitchFailed));
}

TEST_F(UdevBackend, ModemModeStickPublishesItsPortAndItsRemovalReachesTheWatcher)
{
    // The simulated stick gives a real pty that can be opened, while umockdev supplies only the
    // device entries that lead to it.
    stick::SimulatedStick modem(scratch.path().toStdString());
    ASSERT_TRUE(modem.plugIn());
    // The path is resolved to the final node, since the link's target is compared with it below.
    const QString pty = QFileInfo(QString::fromStdString(modem.portPath())).canonicalFilePath();
    ASSERT_FALSE(pty.isEmpty());
    ASSERT_TRUE(start());
    USBDetector detector;
    std::atomic<int> removed{0};
    // The count is atomic so that the callback may come from another thread than the one that
    // reads it.
    detector.setDeviceRemoveSEL([&removed] { ++removed; });
    // The detector must be watching before the stick appears, or the test would not show that a
    // later plug is picked up.
    ASSERT_TRUE(detector.waitUntilWatching(5000));

    // Plugged in after the start: the monitor sees it.
    addModemModeStick(pty);
    ASSERT_TRUE(spinUntil([&] { return QFileInfo(link()).isSymLink(); }));
    // The link leads to the node of interface 02 and not to /dev/ttyUSB0 of interface 00.
    EXPECT_EQ(QFileInfo(link()).symLinkTarget(), pty);
    QString modemName, dataName;
    ASSERT_TRUE(DeviceUtility::getModemDeviceName(modemName, dataName));
    EXPECT_EQ(dataName, UdevUsb::portName());
    EXPECT_TRUE(services(QStringLiteral("ZKWMassStorageDriver64")).isEmpty());
    // The watch on the stick has to be in place before the unplugging below, otherwise there would
    // be nothing to report.
    ASSERT_TRUE(spinUntil([&] { return detector.watchedDevices() == 1; }));

    // The interface's counters answer the ECM client (its device may come a
    // udev event after the port's).
    EXPECT_TRUE(spinUntil([&] { return getConnectStatus() == 1; }));
    // Received packets fill the upper 32 bits and sent packets the lower: 4294967302 wraps to 6,
    // and 77 fits as it is.
    EXPECT_EQ(getConnectStatistics(), (uint64_t(6) << 32) | 77u) << "32-bit counters wrap";
    // This is the interface's mtu attribute.
    EXPECT_EQ(getSentPktSize(), 1500);

    // An exchange is waiting on the stalled modem when the stick goes.
    ComOperation port;
    // The port is opened through the published link, the way the program reaches it, and not by
    // the pty's own name.
    ASSERT_EQ(port.openCom(QFile::encodeName(link()).constData()), 0);
    // A stalled modem gives no answer, so the exchange below stays blocked until its own time
    // limit.
    modem.setStalled(true);
    std::atomic<bool> exchangeDone{false};
    std::thread exchange([&] {
        std::string answer;
        port.writeCom("AT+CGMI\r", "+CGMI", 2, answer);
        exchangeDone = true;
    });
    unplug();
    // The limit of 1500 ms is shorter than the exchange's wait. The check after it proves the
    // order: the removal was noticed on its own, not because a read came to an end.
    EXPECT_TRUE(spinUntil([&] { return detector.unplugged(); }, 1500));
    EXPECT_FALSE(exchangeDone.load()) << "the removal is reported while the exchange still waits";
    // The thread uses local variables by reference, so it must end before they go out of scope.
    exchange.join();
    EXPECT_TRUE(spinUntil([&] { return !QFileInfo(link()).isSymLink(); }));
    // However many events and looks took place, the callback runs once for one removal.
    EXPECT_EQ(removed.load(), 1);
    EXPECT_EQ(getConnectStatus(), 0) << "no interface once the stick is gone";
}

TEST_F(UdevBackend, PortThatMayNotBeOpenedIsReportedOnceAndNotPublished)
{
    stick::SimulatedStick modem(scratch.path().toStdString());
    ASSERT_TRUE(modem.plugIn());
    const QString node = QFileInfo(QString::fromStdString(modem.portPath())).canonicalFilePath();
    addModemModeStick(node);
    UdevUsb::Options options;
    // The pty itself could be opened, so the refusal comes from this check alone and the test
    // gives the same result for root.
    options.accessCheck = [](const QString&) { return EACCES; };
    ASSERT_TRUE(start(options));
    // Each rescan meets the same refused port again; the count of one below shows that the repeats
    // stay silent.
    UdevUsb::instance().rescan();
    UdevUsb::instance().rescan();
    EXPECT_FALSE(QFileInfo(link()).isSymLink());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].first, int(UdevUsb::Problem::PortPermission));
    // The detail names the tty node, so a message can say which port is refused.
    EXPECT_EQ(problems[0].second, node);
}

// Uses a plain file as the port, because only its permission bits matter, and asks once as the
// owner and once as another user.
TEST(UdevPortAccess, AUserOutsideThePortsGroupGetsEacces)
{
    QTemporaryDir dir;
    QString node = dir.path() + QStringLiteral("/ttyUSB2");
    QFile file(node);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(UdevUsb::portAccessError(node), 0);
    // Changing the user needs root. Without it only the owner's half above is checked.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // A temporary folder is open to its owner alone. Left so, the other user would get EACCES from
    // the folder and the test would pass without testing the file.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // The user is changed in a child process, since the test program could not get its own rights
    // back.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        // _exit ends the child at once, without running the test framework's remaining code a
        // second time. The status carries the result: 0 for EACCES, 1 for another answer, 100 if
        // the user could not be changed.
        _exit(UdevUsb::portAccessError(node) == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(UdevBackend, PortNamedByHandIsPublishedAndItsUsbDeviceWatched)
{
    // Any modem: unknown identifiers, its tty named on the command line.
    stickPath = umockdev_testbed_add_device(testbed, "usb", "3-1", nullptr, "idVendor", "1e0e", "idProduct", "9001",
                                            "busnum", "3", "devnum", "2", nullptr, "DEVTYPE", "usb_device", nullptr);
    gchar* intf = umockdev_testbed_add_device(testbed, "usb", "3-1:1.3", stickPath, "bInterfaceNumber", "03", nullptr,
                                              "DEVTYPE", "usb_interface", nullptr);
    // The node made below has another path than this DEVNAME. What the two share is the device
    // number 188:7, by which the node can be matched to its udev entry.
    g_free(umockdev_testbed_add_device(testbed, "tty", "ttyUSB7", intf, "dev", "188:7", nullptr, "DEVNAME",
                                       "/dev/ttyUSB7", nullptr));
    g_free(intf);
    QString node = scratch.path() + QStringLiteral("/ttyUSB7");
    // Making a character device needs the right to call mknod for one, which an ordinary user
    // lacks.
    ASSERT_EQ(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(188, 7)), 0);

    UdevUsb::Options options;
    options.port = node;
    ASSERT_TRUE(start(options));
    // The link leads to the path the user gave, not to the /dev/ttyUSB7 that udev knows.
    EXPECT_EQ(QFileInfo(link()).symLinkTarget(), node);
    USBDetector detector;
    ASSERT_TRUE(detector.waitUntilWatching(5000));
    // The watch is on the USB device above the tty, although its identifiers are not in the list
    // of known sticks.
    ASSERT_TRUE(spinUntil([&] { return detector.watchedDevices() == 1; }));
    unplug();
    EXPECT_TRUE(spinUntil([&] { return detector.unplugged(); }, 2000));
}

namespace {

// The counters as the traffic statistics read them: name → (in, out).
std::map<std::string, std::pair<uint64_t, uint64_t>> countedInterfaces()
{
    std::vector<platform::InterfaceBytes> interfaces;
    int error = 0;
    // The function returns a value, so ASSERT cannot be used here. After a failed read the caller
    // gets whatever was filled in.
    EXPECT_TRUE(platform::InterfaceCounters::current()->read(interfaces, error));
    std::map<std::string, std::pair<uint64_t, uint64_t>> out;
    for (const auto& i : interfaces)
        out[i.name] = {i.inBytes, i.outBytes};
    return out;
}

// Sets the connection globals for one scope. The destructor resets them even when an ASSERT leaves
// the test early, so the next test starts unconnected.
struct ConnectedState {
    ConnectedState() { g_connectState = 2; g_bFlagFirstStatistic = false; }
    ~ConnectedState() { g_connectState = 0; g_bFlagFirstStatistic = false; }
};

} // namespace

TEST_F(UdevBackend, TrafficCountsOnlyTheSticksOwnInterface)
{
    addModemModeStick(QStringLiteral("/dev/ttyUSB2"));
    const gchar* usb0 = stickNet;
    // These are the base values; the amounts checked later are differences from them.
    umockdev_testbed_set_attribute(testbed, usb0, "statistics/rx_bytes", "1000");
    umockdev_testbed_set_attribute(testbed, usb0, "statistics/tx_bytes", "100");
    // The computer's own network card, busy with something else.
    gchar* eth0 = umockdev_testbed_add_device(testbed, "net", "eth0", nullptr, "statistics/rx_bytes", "900000",
                                              "statistics/tx_bytes", "800000", nullptr, "INTERFACE", "eth0", nullptr);
    ASSERT_TRUE(start());
    // The interface may become known a little after the start, so the test waits for its name
    // before comparing the whole map.
    ASSERT_TRUE(spinUntil([] { return countedInterfaces().count("usb0") == 1; }));
    EXPECT_EQ(countedInterfaces(), (std::map<std::string, std::pair<uint64_t, uint64_t>>{{"usb0", {1000, 100}}}));

    ConnectedState connected;
    // The counter reads its ticks from this variable, so the test can move time forward without
    // waiting.
    uint32_t ticks = 600;
    NetworkOperator counter{QString()};
    counter.setTickSource([&ticks] { return ticks; });
    NetworkStatistics first;
    counter.getConnectStaticstics(first);
    // The first reading only fixes the base: the 1000 bytes already on the interface do not count
    // as traffic of this connection.
    EXPECT_EQ(first.nReceivedBytes, 0u);

    // 200 MB over the other card, a little over the stick.
    umockdev_testbed_set_attribute(testbed, eth0, "statistics/rx_bytes", "200900000");
    // Both cards change between the same two readings, so a sum over all interfaces would be off
    // by the other card's 200 MB.
    umockdev_testbed_set_attribute(testbed, eth0, "statistics/tx_bytes", "200800000");
    umockdev_testbed_set_attribute(testbed, usb0, "statistics/rx_bytes", "6000");
    umockdev_testbed_set_attribute(testbed, usb0, "statistics/tx_bytes", "800");
    ticks += 60;
    NetworkStatistics later;
    counter.getConnectStaticstics(later);
    // 6000 - 1000 = 5000 received, and below 800 - 100 = 700 sent. With the other card included,
    // the received figure would be 200005000.
    EXPECT_EQ(later.nReceivedBytes, 5000u);
    EXPECT_EQ(later.nSentBytes, 700u);

    unplug();
    EXPECT_TRUE(spinUntil([] { return countedInterfaces().empty(); })) << "no stick, nothing counted";
    g_free(eth0);
}

TEST_F(UdevBackend, PortNamedByHandCountsItsOwnDevicesInterfaceOrNone)
{
    // A known stick is plugged too; with a port named by hand its interface is not the link's.
    addModemModeStick(QStringLiteral("/dev/ttyUSB2"));
    // The second modem is an unknown device. Its tty and its network interface hang under the same
    // USB interface, and that relation decides what is counted.
    gchar* modem = umockdev_testbed_add_device(testbed, "usb", "3-1", nullptr, "idVendor", "1e0e", "idProduct", "9001",
                                               "busnum", "3", "devnum", "2", nullptr, "DEVTYPE", "usb_device", nullptr);
    gchar* intf = umockdev_testbed_add_device(testbed, "usb", "3-1:1.3", modem, "bInterfaceNumber", "03", nullptr,
                                              "DEVTYPE", "usb_interface", nullptr);
    g_free(umockdev_testbed_add_device(testbed, "tty", "ttyUSB7", intf, "dev", "188:7", nullptr, "DEVNAME",
                                       "/dev/ttyUSB7", nullptr));
    g_free(umockdev_testbed_add_device(testbed, "net", "wwan0", intf, "statistics/rx_bytes", "4242",
                                       "statistics/tx_bytes", "42", nullptr, "INTERFACE", "wwan0", nullptr));
    const QString node = scratch.path() + QStringLiteral("/ttyUSB7");
    ASSERT_EQ(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(188, 7)), 0);

    UdevUsb::Options options;
    options.port = node;
    ASSERT_TRUE(start(options));
    // The known stick's usb0 is present too but must not appear, since the port belongs to the
    // other device.
    EXPECT_EQ(countedInterfaces(), (std::map<std::string, std::pair<uint64_t, uint64_t>>{{"wwan0", {4242, 42}}}));
    UdevUsb::instance().stop();

    // A port with no USB device behind it (a pty): no interface is the stick's.
    stick::SimulatedStick pty(scratch.path().toStdString());
    ASSERT_TRUE(pty.plugIn());
    // The backend runs again with only the port changed; both modems are still in the testbed.
    options.port = QString::fromStdString(pty.slavePath());
    ASSERT_TRUE(start(options));
    EXPECT_TRUE(countedInterfaces().empty());
    // Starting from 1 shows that totals() really writes both values; untouched variables would
    // give a sum of 2.
    uint64_t in = 1, out = 1;
    int error = 0;
    ASSERT_TRUE(platform::InterfaceCounters::current()->totals(in, out, error));
    EXPECT_EQ(in + out, 0u) << "the counters stay 0";
    g_free(intf);
    g_free(modem);
}

TEST(UdevRule, EveryKnownStickIsKeptFromModemManagerAndSwitchedByTheSystem)
{
    // The files are read from the source tree, so the test compares the list and the rules as they
    // stand there.
    QFile json(QStringLiteral(NETDECK_SOURCE_DIR "/resources/KnownSticks.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QList<platform::KnownStick> sticks = platform::KnownSticks::parse(json.readAll());
    ASSERT_FALSE(sticks.isEmpty());
    QFile rules(QStringLiteral(NETDECK_SOURCE_DIR "/resources/udev/90-netdeck.rules"));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString& line : QString::fromUtf8(rules.readAll()).split(QLatin1Char('\n'))) {
        // Comment lines are dropped, so a rule that is commented out does not count as present.
        if (!line.trimmed().startsWith(QLatin1Char('#')))
            lines << line;
    }
    // Gives four lower-case digits with leading zeros, as udev writes identifiers: 0x201 becomes
    // 0201.
    auto hex = [](uint16_t id) { return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')); };
    // All the parts must stand on one line, because a udev rule is one line. Parts spread over two
    // rules would not work together.
    auto lineWith = [&](const QStringList& parts) {
        for (const QString& line : lines) {
            bool all = true;
            for (const QString& part : parts)
                all = all && line.contains(part);
            if (all)
                return true;
        }
        return false;
    };
    for (const platform::KnownStick& stick : sticks) {
        const QString vendor = hex(stick.vendor);
        // ATTRS, unlike ATTR, also matches the parents of a device, so the rule reaches the
        // stick's ttys and interfaces as well as the USB device.
        for (uint16_t product : stick.products) {
            EXPECT_TRUE(lineWith({QStringLiteral("ATTRS{idVendor}==\"%1\"").arg(vendor),
                                  QStringLiteral("ATTRS{idProduct}==\"%1\"").arg(hex(product)),
                                  QStringLiteral("ENV{ID_MM_DEVICE_IGNORE}=\"1\"")}))
                << "ModemManager is not told to leave " << qPrintable(vendor) << ":" << qPrintable(hex(product));
        }
        // With an empty list the loop below would check nothing and pass, so each stick must name
        // a product for its disk mode.
        ASSERT_FALSE(stick.diskModeProducts.isEmpty()) << qPrintable(stick.name);
        for (uint16_t product : stick.diskModeProducts) {
            // Here ATTR is used, since the tool has to run for the USB device itself and not again
            // for each child. The last part starts with a space and ends with the closing quote,
            // which ties the stick's own arguments to the end of the RUN value.
            EXPECT_TRUE(lineWith({QStringLiteral("ACTION==\"add\""), QStringLiteral("ATTR{idVendor}==\"%1\"").arg(vendor),
                                  QStringLiteral("ATTR{idProduct}==\"%1\"").arg(hex(product)),
                                  QStringLiteral("RUN+=\"/usr/sbin/usb_modeswitch -v 0x%1 -p 0x%2 ").arg(vendor, hex(product)),
                                  QStringLiteral(" %1\"").arg(stick.modeSwitch.join(QLatin1Char(' ')))}))
                << "the system does not switch " << qPrintable(vendor) << ":" << qPrintable(hex(product));
        }
    }
}
