/*
 * Tests finding the modem's port, locating and ejecting its volumes, switching it from disk to
 * modem, and running the network helper program. The port search works on a folder of plain files,
 * the disk tests on a simulated stick, and one test on registry nodes built by hand. Device
 * folder, resources path, disk backend, helper time-out and global log are process-wide, so each
 * test or fixture that changes one puts it back. A script in the resources folder replaces the
 * real helper and leaves a record of its runs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <sys/types.h>

#include "Bundle.h"
#include "CNSLog.h"
#include "DeviceFolder.h"
#include "DeviceUtility.h"
#include "Disks.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "SimulatedUsb.h"
#include "UsbStick.h"

using platform::Registry;

namespace {

// The port search goes by file names, so an empty regular file can play a device node.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A stand-in helper that records each run's arguments beside itself.
QString writeRecordingTool(const QString& folder, const QString& body = QString())
{
    QString path = folder + "/ZKWCreateNetworkSetting";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The record is placed relative to the script, not to the working directory, and is appended
    // to, so each run adds one line. The optional body runs after that.
    f.write(("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/runs.txt\"\n" + body).toUtf8());
    // Closed before anyone runs it, so the script is complete on disk.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The result is the path of the record, not of the tool.
    return folder + "/runs.txt";
}

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// --- Port search ------------------------------------------------------------------

struct PortCase {
    // Used as the suffix of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* label;
    std::vector<const char*> entries;
    bool found;
    const char* port;
};

class PortSearchTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortSearchTest, FindsTheFirstPortInSortedOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* e : GetParam().entries)
        touch(dir.path() + "/" + e);
    platform::DeviceFolder::setPath(dir.path());
    // A failed search must leave both strings alone, which these values make visible; a successful
    // one empties the modem name.
    QString modem = "untouched", data = "untouched";
    bool found = DeviceUtility::getModemDeviceName(modem, data);
    // Put back straight after the call, before a check can fail.
    platform::DeviceFolder::setPath("/dev");
    EXPECT_EQ(found, GetParam().found);
    if (GetParam().found) {
        EXPECT_EQ(modem, "");
        EXPECT_EQ(data, GetParam().port);
    } else {
        EXPECT_EQ(modem, "untouched");
        EXPECT_EQ(data, "untouched");
    }
}

// The text after the common prefix decides. With eight characters the name alone is refused, and
// only the entry with a 1 appended is taken. Five characters, as in Modem, or nine are used as
// they stand.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortSearchTest,
    ::testing::Values(
        PortCase{"plain", {"tty0", "cu.ZKWDeviceInterfaceModem"}, true, "cu.ZKWDeviceInterfaceModem"},
        PortCase{"eightNeedsOne", {"cu.ZKWDeviceInterfaceABCDEFGH"}, false, ""},
        PortCase{"eightWithOne", {"cu.ZKWDeviceInterfaceABCDEFGH", "cu.ZKWDeviceInterfaceABCDEFGH1"}, true,
                 "cu.ZKWDeviceInterfaceABCDEFGH1"},
        PortCase{"nineUnchanged", {"cu.ZKWDeviceInterfaceABCDEFGHI"}, true, "cu.ZKWDeviceInterfaceABCDEFGHI"},
        // Created in the other order: the search still takes the first by name.
        PortCase{"firstByName", {"cu.ZKWDeviceInterfaceB", "cu.ZKWDeviceInterfaceA"}, true, "cu.ZKWDeviceInterfaceA"},
        PortCase{"otherPrefix", {"cu.ZKWMobileConnectorModem", "ttyUSB0"}, false, ""},
        PortCase{"empty", {}, false, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Volume names for the eject -----------------------------------------------------

TEST(VolumeNameTest, LastComponentWithBlanksAndUnsafeNamesRefused)
{
    // The path must be split into components before percent signs are decoded. "..%2F..%2Fetc" is
    // one component that decodes to "../../etc" and is refused; decoding first would have produced
    // the harmless-looking "etc". An encoded ".." is refused just like a plain one.
    struct Row {
        const char* path;
        const char* name; // empty: refused
    } rows[] = {
        {"file:///Volumes/Netdeck%20Modem/", "Netdeck Modem"},
        {"file:///Volumes/CARD", "CARD"},
        {"/Volumes/My%20Card%20Two/", "My Card Two"},
        {"file:///Volumes/Caf%C3%A9/", "Café"},
        {"file:///Volumes/..%2F..%2Fetc/", ""},
        {"file:///Volumes/%2E%2E/", ""},
        {"file:///Volumes/../", ""},
        {"file:///Volumes/./", ""},
        {"/", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DeviceUtility::volumeNameForEject(row.path), QString::fromUtf8(row.name)) << row.path;
}

// --- Volumes, eject and the switch on the simulated stick ---------------------------

class StickDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        ASSERT_TRUE(devices.isValid() && resources.isValid());
        // Replaces the real helper for all tests of this fixture, so a switch changes no network
        // settings.
        runs = writeRecordingTool(resources.path());
        platform::Bundle::setResourcesPath(resources.path());
    }
    void TearDown() override
    {
        // The simulation holds a bare pointer to the stick, so it lets go before the stick is
        // destroyed.
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        platform::Bundle::setResourcesPath(QString());
        platform::DeviceFolder::setPath("/dev");
    }
    void plug(stick::UsbStick::Config config)
    {
        // A test may plug twice. The assignment below destroys the previous stick, which must be
        // detached by then.
        platform::SimulatedUsb::instance().detach();
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString(), config);
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn());
    }
    std::vector<std::string> volumeNames() const
    {
        std::vector<std::string> out;
        for (const auto& v : stick->volumes())
            out.push_back(v.name);
        return out;
    }

    QTemporaryDir devices, resources;
    QString runs;
    std::unique_ptr<stick::UsbStick> stick;
};

TEST_F(StickDiskTest, NoCardGivesNoneAndTheCdromPathInTheBuffer)
{
    plug({});
    char cdrom[1024] = {};
    EXPECT_TRUE(DeviceUtility::getMMCVolumePath(cdrom).isEmpty());
    EXPECT_STREQ(cdrom, "file:///Volumes/Netdeck%20Modem/");
    // The buffer is optional: a caller that wants only the card may pass null.
    EXPECT_TRUE(DeviceUtility::getMMCVolumePath(nullptr).isEmpty());
}

TEST_F(StickDiskTest, CardFoundBesideTheCdrom)
{
    stick::UsbStick::Config c;
    c.cardVolume = "SD CARD";
    plug(c);
    char cdrom[1024] = {};
    // Volumes come back as URLs, so the blank in the name is encoded as %20.
    EXPECT_EQ(DeviceUtility::getMMCVolumePath(cdrom), "file:///Volumes/SD%20CARD/");
    EXPECT_STREQ(cdrom, "file:///Volumes/Netdeck%20Modem/");
}

TEST_F(StickDiskTest, SwitchEjectsTheCdromRunsTheHelperAndThePortAppears)
{
    stick::UsbStick::Config c;
    // The port shows up only some time after the switch was accepted, so the test below has to
    // wait for it rather than look once.
    c.switchDelayMs = 150;
    plug(c);
    QString modem, data;
    EXPECT_FALSE(DeviceUtility::getModemDeviceName(modem, data));

    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 1);
    EXPECT_TRUE(volumeNames().empty()); // "/Volumes/Netdeck Modem" was ejected
    // Exactly one run, with this one argument.
    EXPECT_EQ(readAll(runs), "-Sync\n");
    ASSERT_TRUE(spinUntil([&] { return DeviceUtility::getModemDeviceName(modem, data); }, 3000));
    EXPECT_EQ(data, "cu.ZKWDeviceInterfaceModem");
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0); // nothing left to switch
}

TEST_F(StickDiskTest, SwitchWithACardEjectsTheCard)
{
    stick::UsbStick::Config c;
    c.cardVolume = "CARD";
    // The driver class need not be one exact name: this variant with a different ending is still
    // recognised.
    c.driverClass = "ZKWMassStorageDriverType05";
    plug(c);
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 1);
    // The card was ejected and the CD-ROM volume stayed, the reverse of the case without a card.
    EXPECT_EQ(volumeNames(), std::vector<std::string>({"Netdeck Modem"}));
}

TEST_F(StickDiskTest, SwitchFailsOnRefusalAndOnAForeignDriver)
{
    stick::UsbStick::Config refusing;
    refusing.acceptSwitch = false;
    plug(refusing);
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    // Both calls reached the stick, so an earlier refusal is not remembered and a later try can
    // still succeed.
    EXPECT_EQ(stick->switchRequests(), 2);

    stick::UsbStick::Config foreign;
    foreign.driverClass = "SomeOtherMassStorageDriver";
    plug(foreign);
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 0);
    // plug() made a new stick, so its counter started at zero: a foreign driver is not even asked.
    EXPECT_EQ(stick->switchRequests(), 0);
    EXPECT_EQ(volumeNames().size(), 1u); // nothing ejected for a stranger
}

TEST_F(StickDiskTest, EjectTakesTheVolumePathOnce)
{
    plug({});
    EXPECT_TRUE(DeviceUtility::ejectDisk("/Volumes/Netdeck Modem"));
    // The volume is gone after the first call, and that is reported as a failure.
    EXPECT_FALSE(DeviceUtility::ejectDisk("/Volumes/Netdeck Modem"));
    EXPECT_TRUE(volumeNames().empty());
}

TEST_F(StickDiskTest, UnsafeVolumeNameIsNeverEjected)
{
    stick::UsbStick::Config c;
    c.cdromVolume = "..";
    plug(c);
    EXPECT_EQ(DeviceUtility::switchDiskToUSBModem(), 1); // the switch itself goes on
    // Still mounted: the name was refused for the eject, and this does not stop the switch.
    EXPECT_EQ(volumeNames(), std::vector<std::string>({".."}));
}

// --- Media order, on registry nodes made by hand -------------------------------------

namespace {

// Answers for three fixed partitions with a URL and for anything else with empty text. Its eject
// reports 1 and does nothing.
class FixedDisks : public platform::Disks::Backend {
public:
    QString volumeUrl(const QString& bsd) override
    {
        if (bsd == "/dev/disk8s1")
            return "file:///Volumes/CARD/";
        if (bsd == "/dev/disk9s1")
            return "file:///Volumes/CD/";
        if (bsd == "/dev/disk1s1")
            return "file:///Volumes/System/";
        return {};
    }
    int eject(const QStringList&) override { return 1; }
};

} // namespace

TEST(MediaOrderTest, CardFoundWhateverTheOrderOfTheMediaNodes)
{
    // The registry is shared by the whole process, so the nodes added here are removed again at
    // the end.
    auto& reg = Registry::instance();
    platform::Disks::setBackend(std::make_shared<FixedDisks>());
    auto root = reg.addService("TestRoot", "Host", 0);
    auto drv = reg.addService("ZKWMassStorageDriver64", "Driver", root);
    // The card comes first, the CD-ROM after it, then the computer's own disk.
    auto card = reg.addService("IOMedia", "USBModem MMC Storage Media", drv, {{"Leaf", false}, {"BSD Name", "disk8"}});
    // The whole disk is a node with Leaf false, and the partition below it with Leaf true carries
    // the name that leads to a volume. The backend is asked with "/dev/" in front: disk8s1 becomes
    // /dev/disk8s1.
    reg.addService("IOMedia", "Card", card, {{"Leaf", true}, {"BSD Name", "disk8s1"}, {"Content", "DOS_FAT_32"}});
    auto cd = reg.addService("IOMedia", "VORANEX Mass Storage Media", drv,
                             {{"Leaf", false}, {"Type", "CD-ROM"}, {"Content", "CD_ROM_Mode_1"}, {"BSD Name", "disk9"}});
    reg.addService("IOMedia", "CD", cd, {{"Leaf", true}, {"BSD Name", "disk9s1"}, {"Content", "ISO9660"}});
    // Hangs from the root, not from the stick's driver. It comes last, so a search that kept the
    // last volume seen would return the system disk.
    reg.addService("IOMedia", "Internal Media", root, {{"Leaf", true}, {"BSD Name", "disk1s1"}});

    char cdrom[1024] = {};
    EXPECT_EQ(DeviceUtility::getMMCVolumePath(cdrom), "file:///Volumes/CARD/");
    EXPECT_STREQ(cdrom, "file:///Volumes/CD/");

    // Without the card the CD-ROM, examined last among the stick's media, is not taken for one.
    reg.removeService(card);
    // Cleared so that the URL from the first call cannot satisfy the check again.
    std::memset(cdrom, 0, sizeof cdrom);
    EXPECT_TRUE(DeviceUtility::getMMCVolumePath(cdrom).isEmpty());
    EXPECT_STREQ(cdrom, "file:///Volumes/CD/");
    reg.removeService(root);
    platform::Disks::setBackend(nullptr);
}

// --- The helper program --------------------------------------------------------------

TEST(NetworkSettingToolTest, RunsTheShippedHelperWithAnArgumentList)
{
    ensureQtApp();
    platform::Bundle::setResourcesPath(QString());
    EXPECT_EQ(DeviceUtility::runNetworkSettingTool("-Create"), 0);
    EXPECT_EQ(DeviceUtility::runNetworkSettingTool("-Sync"), 0);
    // A shell would have run -Create and then touch as a second command. Here the helper receives
    // one argument it does not know, and its exit code 2 is passed through as the result.
    EXPECT_EQ(DeviceUtility::runNetworkSettingTool("-Create; touch /tmp/x"), 2); // one argument, never a shell line
}

TEST(NetworkSettingToolTest, AHungHelperIsStoppedAfterTheTimeOut)
{
    ensureQtApp();
    QTemporaryDir resources;
    // The helper's own child holds on too: the time-out ends both.
    writeRecordingTool(resources.path(), "sleep 30 &\necho $! > \"$(dirname \"$0\")/child.pid\"\nwait\n");
    platform::Bundle::setResourcesPath(resources.path());
    // The limit stays in force for later runs, hence the reset to 30000 further down.
    DeviceUtility::setNetworkSettingTimeoutMs(300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(DeviceUtility::runNetworkSettingTool("-Create"), -1);
    // The script's child sleeps for 30 seconds, so returning within five shows that the run was
    // cut short and not waited out.
    EXPECT_LT(timer.elapsed(), 5000);
    DeviceUtility::setNetworkSettingTimeoutMs(30000);
    bool ok = false;
    const pid_t child = readAll(resources.filePath("child.pid")).trimmed().toInt(&ok);
    ASSERT_TRUE(ok);
    // Gone, or at most a zombie waiting for whoever adopted it.
    auto alive = [child] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray fields = stat.readAll();
        // The state letter follows the command name, which stands in parentheses and may itself
        // contain blanks or a closing parenthesis. The last one in the line is therefore the one
        // to search for, and two places on is the state.
        const qsizetype end = fields.lastIndexOf(')');
        // A line that cannot be parsed counts as alive, so the test errs towards failing.
        return end < 0 || fields.mid(end + 2, 1) != "Z";
    };
    // Polls for at most 100 * 20 ms, two seconds, because a killed process does not vanish at
    // once.
    for (int i = 0; i < 100 && alive(); ++i)
        QThread::msleep(20);
    EXPECT_FALSE(alive()) << "the helper's child " << child << " outlived the time-out";
    // When the check has failed, the sleeping child is ended here and does not linger after the
    // test.
    if (alive())
        ::kill(child, SIGKILL);

    QTemporaryDir empty;
    platform::Bundle::setResourcesPath(empty.path());
    EXPECT_EQ(DeviceUtility::runNetworkSettingTool("-Create"), -1); // missing helper
    platform::Bundle::setResourcesPath(QString());
}

TEST(NetworkSettingToolTest, AMissingHelperCostsNoDescriptorAndIsLoggedOnce)
{
    ensureQtApp();
    QTemporaryDir data;
    // The marker has to be there before the log is constructed, or nothing would be written to
    // count.
    QFile(data.filePath("OPENLOG")).open(QIODevice::WriteOnly);
    auto log = std::make_unique<CNSLog>(data.path(), data.filePath("logs"));
    g_CNSLog = log.get();
    QTemporaryDir empty;
    platform::Bundle::setResourcesPath(empty.path());
    // Listing the folder opens a descriptor of its own, but it is in both counts and cancels out.
    auto openDescriptors = [] { return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(); };

    EXPECT_EQ(DeviceUtility::runNetworkSettingTool("-Create"), -1);
    // Counted only after a first failing run, so descriptors opened once and kept are not taken
    // for a leak.
    const qsizetype before = openDescriptors();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(DeviceUtility::runNetworkSettingTool("-Create"), -1);
    EXPECT_EQ(openDescriptors(), before);

    // A helper that is there but may not be run is as good as missing.
    writeRecordingTool(empty.path());
    // The script is complete and readable, only the execute permission is gone.
    QFile::setPermissions(empty.filePath("ZKWCreateNetworkSetting"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(DeviceUtility::runNetworkSettingTool("-Create"), -1);
    // No record means that the script was never started, not merely that its result was dropped.
    EXPECT_FALSE(QFile::exists(empty.filePath("runs.txt")));

    g_CNSLog = nullptr;
    // The path is asked from the log object, so this comes before the reset.
    const QString text = readAll(log->logFilePath());
    log.reset();
    platform::Bundle::setResourcesPath(QString());
    // 1 + 20 + 1 = 22 runs failed, yet the message appears once, even though the reason changed
    // from missing to not executable on the way.
    EXPECT_EQ(text.count("ZKWCreateNetworkSetting is missing or not executable"), 1) << qPrintable(text);
}
