/*
 * Follows two kinds of outside event to the observers of a notification centre: sleep and wake,
 * raised by hand through a test backend, and an interrupt signal that has to end the event loop in
 * the normal way. The centres are process-wide, so both tests remove their observer before the
 * local variables captured by the handlers go out of scope.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <csignal>

#include "Application.h"
#include "NotificationCenter.h"
#include "QtTestApp.h"
#include "SleepWake.h"

using platform::NotificationCenter;

TEST(SleepWakeTest, TestBackendPostsOnTheWorkspaceCentre)
{
    ensureQtApp();
    platform::SleepWake::start(platform::SleepWake::Backend::Test);
    ASSERT_EQ(platform::SleepWake::backend(), platform::SleepWake::Backend::Test);
    EXPECT_TRUE(platform::SleepWake::active());
    QObject observer;
    QStringList seen;
    auto& ws = NotificationCenter::workspaceCenter();
    ws.addObserver(&observer, platform::SleepWake::kWillSleep, [&](const platform::Notification& n) { seen << n.name; });
    ws.addObserver(&observer, platform::SleepWake::kDidWake, [&](const platform::Notification& n) { seen << n.name; });
    // The handlers run before the raise functions return, so seen can be checked without an event
    // loop.
    platform::SleepWake::raiseWillSleep();
    platform::SleepWake::raiseDidWake();
    ws.removeObserver(&observer);
    EXPECT_EQ(seen, QStringList({"NSWorkspaceWillSleepNotification", "NSWorkspaceDidWakeNotification"}));
    // The default centre is another centre.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(platform::SleepWake::kWillSleep), 0);
}

// An interrupt signal quits the application the normal way: its event loop
// ends, will-terminate observers run, and the process goes on.
TEST(ApplicationTest, InterruptRunsTheNormalQuit)
{
    QCoreApplication* app = ensureQtApp();
    platform::Application::start();
    platform::Application::quitOnInterrupt();
    QObject observer;
    int terminations = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, platform::Application::kWillTerminate,
                                                    [&](const platform::Notification&) { ++terminations; });
    // Let the installation (queued to the main thread) run first.
    QCoreApplication::processEvents();
    // The signal is raised from inside the running loop, because there is nothing to quit before
    // exec. The handler has to be installed by then, since the default action of SIGINT ends the
    // process.
    QTimer::singleShot(10, [] { std::raise(SIGINT); });
    // If the interrupt does not end the loop, this timer does so after five seconds with exit code
    // 3, and the test fails instead of hanging.
    QTimer guard;
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, app, [&] {
        timedOut = true;
        app->exit(3);
    });
    guard.start(5000);
    int rc = app->exec();
    guard.stop();
    NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 0);
    // Exactly one: the quit must not announce the termination twice.
    EXPECT_EQ(terminations, 1);
}
