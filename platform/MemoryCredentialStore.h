#pragma once

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

#include "CredentialStore.h"

namespace platform {

// A credential store held in memory, for tests. Answers come on the next turn
// of the event loop; while held they wait until released. setAvailable(false)
// makes every request fail as a missing store does.
class MemoryCredentialStore : public CredentialStore {
public:
    void read(const QString& key, QObject* context, ReadDone done) override;
    void write(const QString& key, const QString& secret, QObject* context, Done done) override;
    void remove(const QString& key, QObject* context, Done done) override;

    void setAvailable(bool available) { m_available = available; }
    // Held requests are neither done nor answered until release().
    void hold() { m_held = true; }
    void release();
    int heldCount() const { return static_cast<int>(m_waiting.size()); }

    // Direct access for a test's setup and checks; no request is counted.
    void put(const QString& key, const QString& secret) { m_entries.insert(key, secret); }
    QHash<QString, QString> entries() const { return m_entries; }
    // How many requests reached the store.
    int requests() const { return m_requests; }

private:
    void submit(QObject* context, std::function<void()> work);

    QHash<QString, QString> m_entries;
    bool m_available = true;
    bool m_held = false;
    int m_requests = 0;
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    QList<Waiting> m_waiting;
};

} // namespace platform
