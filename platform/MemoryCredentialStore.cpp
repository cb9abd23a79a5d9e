/*
 * Keeps credentials in a hash and answers requests through the event loop. Each operation wraps
 * its work in a closure and gives it to submit, which either schedules it or queues it while the
 * store is held. The closures use the store itself, so it must outlive them.
 */
#include "MemoryCredentialStore.h"

#include <QTimer>

namespace platform {

namespace {
const CredentialStore::Result kUnavailable{CredentialStore::Error::Unavailable, QStringLiteral("store switched off")};
const CredentialStore::Result kNotFound{CredentialStore::Error::NotFound, QStringLiteral("no such entry")};
} // namespace

void MemoryCredentialStore::submit(QObject* context, std::function<void()> work)
{
    ++m_requests;
    if (m_held) {
        m_waiting.append({context, std::move(work)});
        return;
    }
    // The context guards the timer: if it is destroyed first, the work never runs.
    QTimer::singleShot(0, context, std::move(work));
}

void MemoryCredentialStore::release()
{
    m_held = false;
    // The queue is emptied before scheduling, and requests keep their order. Those whose context
    // has gone are dropped.
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting& w : waiting) {
        if (w.context)
            QTimer::singleShot(0, w.context.data(), w.work);
    }
}

void MemoryCredentialStore::read(const QString& key, QObject* context, ReadDone done)
{
    submit(context, [this, key, done = std::move(done)] {
        // Availability is checked when the work runs, so switching it after the request still
        // counts.
        if (!m_available)
            return done(kUnavailable, QString());
        auto it = m_entries.constFind(key);
        // Looking up the iterator tells a stored empty secret from a missing entry.
        if (it == m_entries.constEnd())
            return done(kNotFound, QString());
        done({}, it.value());
    });
}

void MemoryCredentialStore::write(const QString& key, const QString& secret, QObject* context, Done done)
{
    submit(context, [this, key, secret, done = std::move(done)] {
        if (!m_available)
            return done(kUnavailable);
        m_entries.insert(key, secret);
        done({});
    });
}

void MemoryCredentialStore::remove(const QString& key, QObject* context, Done done)
{
    submit(context, [this, key, done = std::move(done)] {
        if (!m_available)
            return done(kUnavailable);
        done(m_entries.remove(key) ? Result{} : kNotFound);
    });
}

} // namespace platform
