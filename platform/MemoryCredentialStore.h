#pragma once

#include <QHash>
#include <QMutex>

#include "CredentialStore.h"

namespace platform {

// A credential store held in memory, for tests. setAvailable(false) makes every
// call fail as a missing store does.
class MemoryCredentialStore : public CredentialStore {
public:
    Result get(const QString& key, QString* secret) override;
    Result set(const QString& key, const QString& secret) override;
    Result remove(const QString& key) override;

    void setAvailable(bool available);
    QHash<QString, QString> entries() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_entries;
    bool m_available = true;
};

} // namespace platform
