/*
 * Lets a test use the callback-based credential store as if it answered at once. The read, write
 * and remove helpers each start one store operation, then pump the Qt event loop on the calling
 * thread until the callback has filled a local optional or 30 seconds have passed. Write and
 * remove share a template that supplies the context object and the callback; read has its own
 * because its callback also carries the secret.
 */
#pragma once

// A test's way to wait for the credential store's answers.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <optional>

#include "CredentialStore.h"

namespace credential_wait {

inline bool spin(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Lets an answer queued for this thread arrive. It returns early when nothing is pending,
        // so the sleep below keeps the loop from using a full core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

inline platform::CredentialStore::Result readNow(platform::CredentialStore& store, const QString& key, QString* secret)
{
    QObject context;
    std::optional<platform::CredentialStore::Result> result;
    store.read(key, &context, [&](const platform::CredentialStore::Result& r, const QString& s) {
        result = r;
        // A failed read leaves the caller's string as it was, and a caller interested only in the
        // result may pass null.
        if (r && secret)
            *secret = s;
    });
    spin([&] { return result.has_value(); });
    // A time-out comes back as an ordinary Failed result, so callers need no separate check for
    // it.
    return result.value_or(platform::CredentialStore::Result{platform::CredentialStore::Error::Failed, "no answer"});
}

template <class Call> platform::CredentialStore::Result waitFor(Call call)
{
    QObject context;
    std::optional<platform::CredentialStore::Result> result;
    call(&context, [&](const platform::CredentialStore::Result& r) { result = r; });
    spin([&] { return result.has_value(); });
    return result.value_or(platform::CredentialStore::Result{platform::CredentialStore::Error::Failed, "no answer"});
}

inline platform::CredentialStore::Result writeNow(platform::CredentialStore& store, const QString& key, const QString& secret)
{
    return waitFor([&](QObject* c, platform::CredentialStore::Done d) { store.write(key, secret, c, std::move(d)); });
}

inline platform::CredentialStore::Result removeNow(platform::CredentialStore& store, const QString& key)
{
    return waitFor([&](QObject* c, platform::CredentialStore::Done d) { store.remove(key, c, std::move(d)); });
}

} // namespace credential_wait
