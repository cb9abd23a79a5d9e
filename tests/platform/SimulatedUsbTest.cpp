/*
 * Plugs a simulated USB stick in and out and checks what the registry, the disk tool and the
 * device folder show of it. A test calls make, which builds the stick and attaches it to the
 * process-wide SimulatedUsb, and then plugIn; after that the stick's services can be found by
 * class. The switch to modem mode is asked for by setting a property on the driver, the parent of
 * the compact disc service. It completes after a delay, so the tests wait for the port file to
 * appear.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DeviceFolder.h"
#include "Disks.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "SimulatedUsb.h"
#include "UsbStick.h"

using platform::Registry;

namespace {

class SimulatedUsbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // Detaching comes first because SimulatedUsb outlives the test and was given a raw pointer
        // to the stick.
        platform::SimulatedUsb::instance().detach();
        stick.reset();
    }
    void make(stick::UsbStick::Config config)
    {
        // A test may call make twice. The assignment below destroys the earlier stick, so it must
        // be detached by then. The new stick is built before the old one is destroyed, so for a
        // moment both exist on the same folder.
        platform::SimulatedUsb::instance().detach();
        stick = std::make_unique<stick::UsbStick>(folder.path().toStdString(), config);
        platform::SimulatedUsb::instance().attach(stick.get(), folder.path());
    }
    QList<Registry::ServiceId> services(const QString& cls)
    {
        QList<Registry::ServiceId> out;
        Registry::instance().getMatchingServices(cls, out);
        return out;
    }
    QString portPath(const stick::UsbStick::Config& c) const
    {
        return folder.path() + "/cu.ZKWDeviceInterface" + QString::fromStdString(c.portSuffix);
    }

    // Declared before stick, so the folder is destroyed after it and the stick has its folder for
    // its whole life.
    QTemporaryDir folder;
    std::unique_ptr<stick::UsbStick> stick;
};

} // namespace

TEST_F(SimulatedUsbTest, DiskModeShowsDriverMediaAndVolumes)
{
    stick::UsbStick::Config c;
    // The card adds a second volume beside the CD-ROM, which makes two volumes and four IOMedia
    // services.
    c.cardVolume = "CARD";
    make(c);
    ASSERT_TRUE(stick->plugIn());

    auto usb = services("IOUSBDevice");
    ASSERT_EQ(usb.size(), 1);
    EXPECT_EQ(Registry::instance().property(usb[0], "idVendor").toInt(), c.vendorId);
    auto cd = services("IOCompactDiscServices");
    ASSERT_EQ(cd.size(), 1);
    Registry::ServiceId driver = 0;
    ASSERT_EQ(Registry::instance().getParentEntry(cd[0], "IOService", driver), Registry::kSuccess);
    EXPECT_EQ(Registry::instance().className(driver), "ZKWMassStorageDriver64");
    EXPECT_EQ(services("IOMedia").size(), 4); // whole and leaf for the CD-ROM and the card

    auto vols = stick->volumes();
    ASSERT_EQ(vols.size(), 2u);
    // The result is a file URL and not a plain path: the space in the volume name becomes %20 and
    // a slash ends it.
    EXPECT_EQ(platform::Disks::volumePathWithBSDPath(QString::fromStdString("/dev/" + vols[0].bsdName)),
              "file:///Volumes/Netdeck%20Modem/");
    EXPECT_TRUE(platform::Disks::volumePathWithBSDPath("/dev/disk99s1").isEmpty());

    // The eject tool takes an argument list; a wrong one ejects nothing.
    EXPECT_NE(platform::Disks::runDiskTool({"eject"}), 0);
    EXPECT_NE(platform::Disks::runDiskTool({"eject", "/Volumes/NOPE"}), 0);
    EXPECT_EQ(platform::Disks::runDiskTool({"eject", "/Volumes/CARD"}), 0);
    // Ejecting the card leaves one volume of two and two media services of four, since its whole
    // and its leaf media go together.
    EXPECT_EQ(stick->volumes().size(), 1u);
    EXPECT_EQ(services("IOMedia").size(), 2);
}

TEST_F(SimulatedUsbTest, ModemModeSwitchPublishesThePortLater)
{
    stick::UsbStick::Config c;
    // The delay is long enough for the check straight after setProperties to find no port yet.
    // Success there means that the switch was accepted, not that it is done.
    c.switchDelayMs = 200;
    make(c);
    ASSERT_TRUE(stick->plugIn());
    auto cd = services("IOCompactDiscServices");
    ASSERT_EQ(cd.size(), 1);
    Registry::ServiceId driver = 0;
    Registry::instance().getParentEntry(cd[0], "IOService", driver);
    // Kept to compare the ids later: the switch must not remove the USB device and publish a new
    // one.
    auto usbBefore = services("IOUSBDevice");

    EXPECT_EQ(Registry::instance().setProperties(driver, {{"USBModemMode", 1}}), Registry::kSuccess);
    EXPECT_FALSE(QFileInfo::exists(portPath(c))); // not at once
    ASSERT_TRUE(spinUntil([&] { return QFileInfo::exists(portPath(c)); }, 3000));
    EXPECT_EQ(stick->mode(), stick::UsbStick::Mode::Modem);
    // The registry follows the switch as soon as the stick has made it.
    ASSERT_TRUE(spinUntil([&] { return services("IOCompactDiscServices").isEmpty(); }, 1000));
    EXPECT_TRUE(services("IOMedia").isEmpty());
    EXPECT_EQ(services("IOUSBDevice"), usbBefore); // the same device stays on USB
    EXPECT_EQ(platform::DeviceFolder::path(), folder.path());

    // Unplugging takes effect before the call returns, so the port and the device are checked
    // without waiting.
    stick->unplug();
    EXPECT_FALSE(QFileInfo::exists(portPath(c)));
    EXPECT_TRUE(services("IOUSBDevice").isEmpty());
}

TEST_F(SimulatedUsbTest, RefusedSwitchAndUnplugDuringSwitch)
{
    stick::UsbStick::Config refusing;
    refusing.acceptSwitch = false;
    refusing.driverClass = "ZKWMassStorageDriver32";
    make(refusing);
    ASSERT_TRUE(stick->plugIn());
    Registry::ServiceId driver = 0;
    // value(0) gives 0 for an empty list, where the index operator would read out of range.
    Registry::instance().getParentEntry(services("IOCompactDiscServices").value(0), "IOService", driver);
    EXPECT_NE(Registry::instance().setProperties(driver, {{"USBModemMode", 1}}), Registry::kSuccess);
    EXPECT_NE(Registry::instance().setProperties(driver, {{"Other", 1}}), Registry::kSuccess);
    EXPECT_EQ(stick->mode(), stick::UsbStick::Mode::Disk);

    stick::UsbStick::Config slow;
    slow.switchDelayMs = 300;
    make(slow);
    ASSERT_TRUE(stick->plugIn());
    // The second make replaced the stick, so the driver has to be looked up again; the earlier id
    // belonged to the first one.
    Registry::instance().getParentEntry(services("IOCompactDiscServices").value(0), "IOService", driver);
    ASSERT_EQ(Registry::instance().setProperties(driver, {{"USBModemMode", 1}}), Registry::kSuccess);
    // The stick leaves within the 300 ms delay, and the wait of 500 then runs past it. A pending
    // switch that was not cancelled would create the port or change the mode in that time.
    stick->unplug();
    spinFor(500);
    EXPECT_FALSE(QFileInfo::exists(portPath(slow)));
    EXPECT_EQ(stick->mode(), stick::UsbStick::Mode::Unplugged);
    EXPECT_TRUE(services("IOUSBDevice").isEmpty());
}
