#pragma once

#include <QString>

namespace platform {

// The system's store for secrets (passwords), one text per key. Every call
// waits for the store's answer.
class CredentialStore {
public:
    enum class Error {
        None,
        NotFound,     // no entry under the key
        Unavailable,  // no store, or it refused access
        Failed,       // anything else
    };

    struct Result {
        Error error = Error::None;
        QString message;
        bool ok() const { return error == Error::None; }
        explicit operator bool() const { return ok(); }
    };

    virtual ~CredentialStore() = default;

    virtual Result get(const QString& key, QString* secret) = 0;
    virtual Result set(const QString& key, const QString& secret) = 0;
    // NotFound when there was no entry.
    virtual Result remove(const QString& key) = 0;

    // The store of the user's session (Secret Service), under the service "Netdeck".
    static CredentialStore& system();
};

} // namespace platform
