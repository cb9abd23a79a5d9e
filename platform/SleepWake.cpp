/*
 * Turns logind's sleep signal into will-sleep and did-wake posts on the workspace centre. start()
 * picks the backend once; with logind, a watcher subscribes to the signal and keeps an inhibitor
 * descriptor while the computer is awake, giving it up after the will-sleep post returns. With the
 * test backend the two raise calls make the same posts directly. The state is atomic, so backend()
 * and active() can be read from other threads.
 */
#include "SleepWake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QtGlobal>

#include <atomic>
#include <unistd.h>

#include "NotificationCenter.h"
#include "DiagnosticLines.h"

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

std::atomic<bool> g_started{false};
std::atomic<bool> g_active{false};
std::atomic<int> g_backend{int(SleepWake::Backend::Logind)};

void postWorkspace(const char* name)
{
    NotificationCenter::workspaceCenter().post(QString::fromLatin1(name));
}

// Holds a delay inhibitor while awake, so the will-sleep observers (the
// modem link going down) finish before the computer sleeps.
class LogindWatcher : public QObject {
    Q_OBJECT
public:
    explicit LogindWatcher(QObject* parent) : QObject(parent) {}
    ~LogindWatcher() override { release(); }

    bool start()
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(kService))
            return false;
        if (!bus.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                         SLOT(prepareForSleep(bool))))
            return false;
        // Taken only after the subscription succeeded: without the signal nothing would release
        // the inhibitor before a sleep.
        inhibit();
        return true;
    }

public slots:
    void prepareForSleep(bool start)
    {
        if (start) {
            postWorkspace(SleepWake::kWillSleep);
            release();
        } else {
            // The old descriptor was closed for the sleep that just ended, so a new one is taken
            // before the observers run.
            inhibit();
            postWorkspace(SleepWake::kDidWake);
        }
    }

private:
    void inhibit()
    {
        if (m_fd >= 0)
            return;
        QDBusInterface manager(kService, kPath, kManager, QDBusConnection::systemBus());
        QDBusReply<QDBusUnixFileDescriptor> reply =
            manager.call(QStringLiteral("Inhibit"), QStringLiteral("sleep"), QCoreApplication::applicationName(),
                         QStringLiteral("Bring the modem link down before sleep"), QStringLiteral("delay"));
        // The reply closes its own descriptor when it is destroyed, and logind drops the inhibitor
        // once every copy is closed, so a duplicate is kept. On failure m_fd stays -1 and the next
        // wake tries again.
        if (reply.isValid() && reply.value().isValid())
            m_fd = ::dup(reply.value().fileDescriptor());
        else
            NETDECK_DIAGNOSTIC("sleep: no delay inhibitor (%s)", qPrintable(reply.error().message()));
    }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
};

} // namespace

void SleepWake::start(Backend backend)
{
    // The flag stays set even when logind is missing, so a second call neither tries again nor
    // changes the backend.
    if (g_started.exchange(true))
        return;
    g_backend = int(backend);
    if (backend == Backend::Test) {
        g_active = true;
        return;
    }
    auto* watcher = new LogindWatcher(QCoreApplication::instance());
    if (watcher->start()) {
        g_active = true;
    } else {
        delete watcher;
        NETDECK_DIAGNOSTIC("sleep: no logind on the system bus; running without sleep and wake events");
    }
}

SleepWake::Backend SleepWake::backend() { return Backend(g_backend.load()); }

bool SleepWake::active() { return g_active; }

void SleepWake::raiseWillSleep()
{
    // Does nothing under logind, which is also the value before start().
    if (backend() == Backend::Test)
        postWorkspace(kWillSleep);
}

void SleepWake::raiseDidWake()
{
    if (backend() == Backend::Test)
        postWorkspace(kDidWake);
}

} // namespace platform

#include "SleepWake.moc"
