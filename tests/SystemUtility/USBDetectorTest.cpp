/*
 * Tests that USBDetector reports the removal of a matching USB stick exactly once, and stays
 * silent on mode switches, foreign identifiers and after its release. A simulated stick is
 * attached to a simulated bus, and the detector watches from a thread of its own. The callback
 * passes its findings to the test thread through atomics, which the tests poll with spinUntil.
 * Where nothing may happen, they wait a fixed 100 ms instead.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

#include "QtTestApp.h"
#include "SimulatedUsb.h"
#include "USBDetector.h"
#include "UsbStick.h"

namespace {

class USBDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        ASSERT_TRUE(devices.isValid());
    }
    void TearDown() override
    {
        // The detector goes first, so that its watch ends while the bus and the stick still exist.
        // The bus was given a raw pointer to the stick and must let go of it before the stick is
        // destroyed. The identifiers are static and would otherwise carry over into the next test.
        detector.reset();
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        USBDetector::setDeviceIdentifiers(0x3a8c, 0x0201);
    }
    void makeStick(stick::UsbStick::Config config = {})
    {
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString(), config);
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
    }
    void makeDetector()
    {
        detector = std::make_unique<USBDetector>();
        // Runs on the watch thread. The counter is raised last, so a test that sees removals == 1
        // also sees the other two values already stored.
        detector->setDeviceRemoveSEL([this] {
            callbackOnWatchThread = QThread::currentThread() != testThread;
            seenMarked = detector->unplugged();
            ++removals;
        });
        // Without this wait a test could unplug the stick before the watch has begun.
        ASSERT_TRUE(detector->waitUntilWatching(3000));
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::unique_ptr<USBDetector> detector;
    // Set while the fixture is constructed, hence on the thread that runs the test.
    QThread* testThread = QThread::currentThread();
    std::atomic<int> removals{0};
    std::atomic<bool> callbackOnWatchThread{false};
    std::atomic<bool> seenMarked{false};
};

} // namespace

TEST_F(USBDetectorTest, RemovalIsReportedOnceOnTheWatchThread)
{
    makeStick();
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    makeDetector();
    EXPECT_EQ(detector->watchedDevices(), 1);
    EXPECT_FALSE(detector->unplugged());

    stick->unplug();
    ASSERT_TRUE(spinUntil([&] { return removals.load() == 1; }));
    EXPECT_TRUE(detector->unplugged());
    EXPECT_TRUE(seenMarked);            // the mark is set before the callback
    EXPECT_TRUE(callbackOnWatchThread);
    EXPECT_EQ(detector->watchedDevices(), 0);

    // Plugging in again raises nothing, and the watcher stays unplugged.
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    QThread::msleep(100);
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(detector->unplugged());
}

TEST_F(USBDetectorTest, ModeSwitchIsNoRemoval)
{
    stick::UsbStick::Config c;
    // The switch takes 50 ms, so the wait for Modem mode and the 100 ms after it span the whole
    // change.
    c.switchDelayMs = 50;
    makeStick(c);
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Disk));
    makeDetector();
    ASSERT_TRUE(stick->setModemMode(1));
    ASSERT_TRUE(spinUntil([&] { return stick->mode() == stick::UsbStick::Mode::Modem; }));
    QThread::msleep(100);
    EXPECT_EQ(removals, 0);
    EXPECT_FALSE(detector->unplugged());

    // A real removal must still be reported, which shows that the stick is still watched after the
    // switch.
    stick->unplug();
    ASSERT_TRUE(spinUntil([&] { return removals.load() == 1; }));
}

TEST_F(USBDetectorTest, StickPluggedAfterTheWatchStartsIsWatched)
{
    makeStick();
    makeDetector();
    EXPECT_EQ(detector->watchedDevices(), 0);
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    // The stick must be counted as watched before it is unplugged, or its removal could go
    // unnoticed.
    ASSERT_TRUE(spinUntil([&] { return detector->watchedDevices() == 1; }));
    stick->unplug();
    ASSERT_TRUE(spinUntil([&] { return removals.load() == 1; }));
}

TEST_F(USBDetectorTest, OtherIdentifiersAndAReleasedWatcherReportNothing)
{
    makeStick();
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    // Must precede makeDetector(), so that the new detector looks for these identifiers and not
    // for the stick's.
    USBDetector::setDeviceIdentifiers(0x1234, 0x5678);
    makeDetector();
    EXPECT_EQ(detector->watchedDevices(), 0);
    stick->unplug();
    QThread::msleep(100);
    EXPECT_EQ(removals, 0);
    EXPECT_FALSE(detector->unplugged());

    USBDetector::setDeviceIdentifiers(0x3a8c, 0x0201);
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    detector.reset();
    makeDetector();
    // Counting one device proves that the stick matches again, so the silence below comes from the
    // release and not from wrong identifiers.
    EXPECT_EQ(detector->watchedDevices(), 1);
    detector.reset(); // released: its watch ends
    stick->unplug();
    QThread::msleep(100);
    EXPECT_EQ(removals, 0);
}
