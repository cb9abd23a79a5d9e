#pragma once

#include <QString>

#include <functional>

class QObject;

namespace platform {

// The system's store for secrets (passwords), one text per key. Requests never
// wait: each is answered later on the caller's event loop (never inside the
// call), and not at all once its context object is gone. A store may ask the
// user (unlock a keyring) before it answers.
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

    using ReadDone = std::function<void(const Result&, const QString& secret)>;
    using Done = std::function<void(const Result&)>;

    virtual ~CredentialStore() = default;

    virtual void read(const QString& key, QObject* context, ReadDone done) = 0;
    virtual void write(const QString& key, const QString& secret, QObject* context, Done done) = 0;
    // NotFound when there was no entry.
    virtual void remove(const QString& key, QObject* context, Done done) = 0;

    // The store of the user's session (Secret Service), under the service "Netdeck".
    static CredentialStore& system();
};

} // namespace platform
