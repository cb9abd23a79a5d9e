#pragma once

// The Qt application object of a test process, and waiting while the main
// thread's event loop runs (queued deliveries, timers).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

inline QCoreApplication* ensureQtApp()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "netdeck-tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
    }
    return QCoreApplication::instance();
}

// Runs the event loop until pred() holds; false when the time ran out.
inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop for a while (to show that nothing more arrives).
inline void spinFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}
