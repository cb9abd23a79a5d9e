#pragma once

#include "CredentialStore.h"

namespace platform {

// The session's Secret Service through QtKeychain. Never falls back to a
// clear-text file: without a store every request fails with Unavailable.
// Needs a QCoreApplication and an event loop on the calling thread.
class KeychainCredentialStore : public CredentialStore {
public:
    explicit KeychainCredentialStore(const QString& service);

    void read(const QString& key, QObject* context, ReadDone done) override;
    void write(const QString& key, const QString& secret, QObject* context, Done done) override;
    void remove(const QString& key, QObject* context, Done done) override;

    QString service() const { return m_service; }

private:
    QString m_service;
};

} // namespace platform
