/*
 * Turns an interrupt signal into an orderly end of the Qt event loop, and the end of that loop
 * into a notification. SIGINT writes a byte to a pipe, a socket notifier on the application's
 * thread wakes on it and calls quit, and aboutToQuit then posts the will-terminate notification if
 * start has run. Both setup methods need an existing QCoreApplication and take effect once.
 */
#include "Application.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "NotificationCenter.h"

namespace platform {

namespace {

std::atomic<bool> g_started{false};
std::atomic<bool> g_interruptInstalled{false};
int g_interruptPipe[2] = {-1, -1};

// A signal handler may use only async-signal-safe calls such as write, so quitting itself is left
// to the notifier.
void onInterrupt(int)
{
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_interruptPipe[1], &c, 1);
}

} // namespace

void Application::start()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The null test comes first, so a call made before the application exists leaves the flag
    // clear for a later one.
    if (app == nullptr || g_started.exchange(true))
        return;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kWillTerminate));
    });
}

void Application::quitOnInterrupt()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || g_interruptInstalled.exchange(true))
        return;
    if (pipe2(g_interruptPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        g_interruptInstalled = false;
        return;
    }
    // The notifier belongs to the main thread, whatever thread installs it.
    QMetaObject::invokeMethod(app, [app] {
        auto* notifier = new QSocketNotifier(g_interruptPipe[0], QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
            char buf[16];
            // Empties the non-blocking pipe, since the notifier would fire again while bytes
            // remain; read fails once nothing is left, which ends the loop.
            while (::read(g_interruptPipe[0], buf, sizeof buf) > 0) {
            }
            QCoreApplication::quit();
        });
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (sigaction(SIGINT, &action, nullptr) != 0)
            qWarning("Could not establish new signal handler");
    }, Qt::QueuedConnection);
}

void Application::terminate()
{
    if (QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace platform
