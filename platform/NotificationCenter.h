#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    const QObject* object = nullptr; // the poster
    QVariantMap userInfo;
};

// Observers by notification name, from any poster. A post calls the
// observers of its name synchronously on the posting thread, in the order
// they registered. An observer removed during a post is not called after
// its removal; an observer destroyed without removing itself is skipped.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // The application's own centre and the workspace's (sleep and wake).
    static NotificationCenter& defaultCenter();
    static NotificationCenter& workspaceCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    void addObserver(QObject* observer, const QString& name, Handler handler);
    // Removes the observer's registrations for the name, or for every name.
    void removeObserver(QObject* observer, const QString& name);
    void removeObserver(QObject* observer);

    void post(const QString& name, const QObject* object = nullptr, const QVariantMap& userInfo = {});

    int observerCount(const QString& name) const;

private:
    struct Entry {
        QPointer<QObject> observer;
        const QObject* key; // identity, still valid after the observer is gone
        QString name;
        Handler handler;
        bool removed = false;
    };
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Notification)
