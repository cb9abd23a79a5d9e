#include "MemoryCredentialStore.h"

namespace platform {

namespace {
const CredentialStore::Result kUnavailable{CredentialStore::Error::Unavailable, QStringLiteral("store switched off")};
const CredentialStore::Result kNotFound{CredentialStore::Error::NotFound, QStringLiteral("no such entry")};
} // namespace

CredentialStore::Result MemoryCredentialStore::get(const QString& key, QString* secret)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available)
        return kUnavailable;
    auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return kNotFound;
    if (secret)
        *secret = it.value();
    return {};
}

CredentialStore::Result MemoryCredentialStore::set(const QString& key, const QString& secret)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available)
        return kUnavailable;
    m_entries.insert(key, secret);
    return {};
}

CredentialStore::Result MemoryCredentialStore::remove(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    if (!m_available)
        return kUnavailable;
    return m_entries.remove(key) ? Result{} : kNotFound;
}

void MemoryCredentialStore::setAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_available = available;
}

QHash<QString, QString> MemoryCredentialStore::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

} // namespace platform
