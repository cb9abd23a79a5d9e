/*
 * Exercises a process-wide tree of services that are looked up by class and properties and that
 * notify listeners on other threads. A test adds a root with parent 0, hangs children below it,
 * and queries the tree; results come back through reference parameters beside a status code.
 * Notices arrive later on the thread of a context object, so the tests spin until a counter
 * changes.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

#include "QtTestApp.h"
#include "Registry.h"

using platform::Registry;

namespace {

// Services made by one test, removed at its end (the registry is process-wide).
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ensureQtApp(); }
    void TearDown() override
    {
        for (auto id : made)
            reg.removeService(id);
    }
    // Only services without a parent are recorded for TearDown. Removing such a root takes its
    // children along, including those that a test adds directly through reg.
    Registry::ServiceId add(const QString& cls, const QString& name, Registry::ServiceId parent,
                            const QVariantMap& props = {})
    {
        auto id = reg.addService(cls, name, parent, props);
        if (parent == 0)
            made.push_back(id);
        return id;
    }
    Registry& reg = Registry::instance();
    std::vector<Registry::ServiceId> made;
};

} // namespace

TEST_F(RegistryTest, PathsParentsAndMatching)
{
    auto root = add("TestRoot", "Root", 0);
    auto usb = add("TestUsb", "Stick", root, {{"idVendor", 1}, {"idProduct", 2}});
    auto media = add("TestMedia", "Disk Media", usb, {{"Leaf", true}});

    // The path is the plane name and a colon, then the names from the root down. Names are used,
    // not class names, and the space in "Disk Media" stays as it is.
    EXPECT_EQ(reg.path(media, "IOService"), "IOService:/Root/Stick/Disk Media");
    Registry::ServiceId parent = 0;
    ASSERT_EQ(reg.getParentEntry(media, "IOService", parent), Registry::kSuccess);
    EXPECT_EQ(parent, usb);
    EXPECT_NE(reg.getParentEntry(root, "IOService", parent), Registry::kSuccess);
    EXPECT_TRUE(reg.property(media, "Leaf").toBool());

    QList<Registry::ServiceId> found;
    ASSERT_EQ(reg.getMatchingServices("TestUsb", found, {{"idVendor", 1}, {"idProduct", 2}}), Registry::kSuccess);
    EXPECT_EQ(found, QList<Registry::ServiceId>({usb}));
    // found still holds usb from the query before, so the empty result also shows that each call
    // replaces the list and does not append to it. All given properties must match: idVendor does,
    // but 3 is not 2.
    ASSERT_EQ(reg.getMatchingServices("TestUsb", found, {{"idVendor", 1}, {"idProduct", 3}}), Registry::kSuccess);
    EXPECT_TRUE(found.isEmpty());

    reg.removeService(usb);
    EXPECT_FALSE(reg.exists(media)); // the subtree goes with it
    EXPECT_TRUE(reg.path(media, "IOService").isEmpty());
}

TEST_F(RegistryTest, PropertySetsGoToTheDriver)
{
    auto root = add("TestRoot", "Root", 0);
    auto driver = add("TestDriver", "Driver", root);
    // plain has the same class as driver but gets no setter, which shows that setters belong to a
    // single service and not to a class.
    auto plain = add("TestDriver", "Plain", root);
    QVariantMap got;
    // Whatever the setter returns becomes the result of setProperties, so a driver can refuse a
    // change.
    reg.setPropertySetter(driver, [&](const QVariantMap& p) {
        got = p;
        return Registry::kSuccess;
    });
    EXPECT_EQ(reg.setProperties(driver, {{"USBModemMode", 1}}), Registry::kSuccess);
    EXPECT_EQ(got.value("USBModemMode").toInt(), 1);
    EXPECT_EQ(reg.setProperties(plain, {{"USBModemMode", 1}}), Registry::kUnsupported);
}

TEST_F(RegistryTest, NoticesArriveOnTheContextThreadAndStopWhenRemoved)
{
    auto root = add("TestRoot", "Root", 0);
    QThread thread;
    thread.start();
    QObject context;
    // The context does no work itself; the thread it lives on decides where the handlers run.
    context.moveToThread(&thread);

    // The handlers write these on the other thread while the test reads them here, so they have to
    // be atomic.
    std::atomic<int> matched{0}, terminated{0};
    std::atomic<bool> rightThread{true};
    QList<Registry::ServiceId> existing;
    // This service exists before the registration, so it is handed back in existing and its
    // handler is not called. That is why late alone brings matched to 1; the service with idVendor
    // 8 does not match.
    auto already = add("TestUsb", "Early", root, {{"idVendor", 7}});
    auto match = reg.addMatchingNotification("TestUsb", {{"idVendor", 7}}, &context,
                                             [&](Registry::ServiceId) {
                                                 rightThread = rightThread && QThread::currentThread() == &thread;
                                                 ++matched;
                                             },
                                             existing);
    EXPECT_EQ(existing, QList<Registry::ServiceId>({already}));
    auto late = reg.addService("TestUsb", "Late", root, {{"idVendor", 7}});
    reg.addService("TestUsb", "Other", root, {{"idVendor", 8}});
    ASSERT_TRUE(spinUntil([&] { return matched == 1; }));

    auto interest = reg.addInterestNotification(late, &context, [&](uint32_t message) {
        rightThread = rightThread && QThread::currentThread() == &thread;
        if (message == Registry::kMessageServiceIsTerminated)
            ++terminated;
    });
    ASSERT_NE(interest, 0u);
    reg.removeService(late);
    ASSERT_TRUE(spinUntil([&] { return terminated == 1; }));
    EXPECT_TRUE(rightThread);

    // After removal of the registration nothing more arrives.
    reg.removeNotification(match);
    reg.addService("TestUsb", "After", root, {{"idVendor", 7}});
    // That nothing arrives can only be shown by waiting: a notice queued for the other thread
    // would need some time to be counted.
    spinFor(100);
    EXPECT_EQ(matched, 1);

    // The thread has to end before its QThread object goes out of scope, as Qt aborts when a
    // running QThread is destroyed.
    thread.quit();
    thread.wait();
}
