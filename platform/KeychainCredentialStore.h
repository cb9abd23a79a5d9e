#pragma once

#include "CredentialStore.h"

namespace platform {

// The session's Secret Service through QtKeychain. Never falls back to a
// clear-text file: without a store every call fails with Unavailable.
// Needs a QCoreApplication; a call from a thread without an event loop runs a
// local one until the store answers.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(const QString& service);

    Result get(const QString& key, QString* secret) override;
    Result set(const QString& key, const QString& secret) override;
    Result remove(const QString& key) override;

    QString service() const { return m_service; }

private:
    QString m_service;
};

} // namespace platform
