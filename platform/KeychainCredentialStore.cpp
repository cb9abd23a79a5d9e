#include "KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QEventLoop>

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

// Starts the job and waits for it to finish.
CredentialStore::Result run(QKeychain::Job& job)
{
    if (QCoreApplication::instance() == nullptr)
        return {CredentialStore::Error::Unavailable, QStringLiteral("no application object")};
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return resultOf(job);
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString& service) : m_service(service) {}

CredentialStore::Result KeychainCredentialStore::get(const QString& key, QString* secret)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    Result result = run(job);
    if (result && secret)
        *secret = job.textData();
    return result;
}

CredentialStore::Result KeychainCredentialStore::set(const QString& key, const QString& secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    return run(job);
}

CredentialStore::Result KeychainCredentialStore::remove(const QString& key)
{
    // The Secret Service reports deleting a missing entry as done: ask first.
    Result exists = get(key, nullptr);
    if (!exists)
        return exists;
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    return run(job);
}

CredentialStore& CredentialStore::system()
{
    static KeychainCredentialStore store(QStringLiteral("Netdeck"));
    return store;
}

} // namespace platform
