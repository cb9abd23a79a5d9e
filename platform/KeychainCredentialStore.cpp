/*
 * Turns credential requests into QtKeychain jobs and hands each job's outcome, translated into the
 * store's own error codes, to a callback. Reading and writing build one job each, while removing
 * chains a read and a delete. The jobs pass through one helper that sets their ownership and
 * delivery. A job's answer is tied to the context object, so it is dropped if that object is
 * destroyed first.
 */
#include "KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace platform {

namespace {

CredentialStore::Result resultOf(const QKeychain::Job& job)
{
    using E = CredentialStore::Error;
    switch (job.error()) {
    case QKeychain::NoError:
        return {};
    case QKeychain::EntryNotFound:
        return {E::NotFound, job.errorString()};
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return {E::Unavailable, job.errorString()};
    default:
        return {E::Failed, job.errorString()};
    }
}

// Starts the job; its answer reaches done through the context's event loop.
void start(QKeychain::Job* job, QObject* context, std::function<void(const QKeychain::Job&)> done)
{
    // Drops the job without calling done, so callers must have answered the no-application case
    // themselves. read and write do so up front, and remove inherits the check from its read.
    if (QCoreApplication::instance() == nullptr) {
        delete job;
        return;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // Queued delivery keeps done from running inside start, even when the job finishes at once.
    QObject::connect(job, &QKeychain::Job::finished, context, [done = std::move(done)](QKeychain::Job* finished) {
        done(*finished);
    }, Qt::QueuedConnection);
    job->start();
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString& service) : m_service(service) {}

void KeychainCredentialStore::read(const QString& key, QObject* context, ReadDone done)
{
    // This answer comes synchronously, before read returns, unlike those of a started job.
    if (QCoreApplication::instance() == nullptr) {
        done({Error::Unavailable, QStringLiteral("no application object")}, QString());
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    start(job, context, [done = std::move(done)](const QKeychain::Job& finished) {
        Result r = resultOf(finished);
        // The cast holds because this callback is only attached to the ReadPasswordJob made above.
        // A failed read passes an empty secret.
        done(r, r ? static_cast<const QKeychain::ReadPasswordJob&>(finished).textData() : QString());
    });
}

void KeychainCredentialStore::write(const QString& key, const QString& secret, QObject* context, Done done)
{
    if (QCoreApplication::instance() == nullptr) {
        done({Error::Unavailable, QStringLiteral("no application object")});
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    start(job, context, [done = std::move(done)](const QKeychain::Job& finished) {
        // A keyring without a collection to write into answers "not found".
        Result r = resultOf(finished);
        if (r.error == Error::NotFound)
            r.error = Error::Unavailable;
        done(r);
    });
}

void KeychainCredentialStore::remove(const QString& key, QObject* context, Done done)
{
    // The Secret Service reports deleting a missing entry as done: ask first.
    const QString service = m_service;
    // The read only probes for the entry, and its secret is ignored. The lambda captures a copy of
    // the service name instead of this, so the delete step does not depend on the store object.
    read(key, context, [key, context, service, done = std::move(done)](const Result& exists, const QString&) {
        // Any read failure ends the removal here, so a missing entry reports NotFound and no
        // delete job is made.
        if (!exists) {
            done(exists);
            return;
        }
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        start(job, context, [done](const QKeychain::Job& finished) { done(resultOf(finished)); });
    });
}

CredentialStore& CredentialStore::system()
{
    static KeychainCredentialStore store(QStringLiteral("Netdeck"));
    return store;
}

} // namespace platform
