/*
 * Delivers named notifications to registered handlers. Registrations sit in one list under a
 * mutex; a post copies the matching ones, then calls them with the mutex released. Entries are
 * shared pointers, so one removed in the meantime stays alive for the post, which sees its removed
 * flag.
 */
#include "NotificationCenter.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Allocated once and never deleted, so the centre stays usable while other static objects are
    // torn down.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter& NotificationCenter::workspaceCenter()
{
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler)
{
    if (observer == nullptr || !handler)
        return;
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->key = observer;
    entry->name = name;
    entry->handler = std::move(handler);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Duplicates are kept: an observer registered twice for a name is called twice per post.
    m_entries.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(QObject* observer, const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Compares key, since the QPointer turns null once the observer is destroyed. The flag
        // reaches posts that already copied this entry.
        if ((*it)->key == observer && (*it)->name == name) {
            (*it)->removed = true;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void NotificationCenter::removeObserver(QObject* observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->key == observer) {
            (*it)->removed = true;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

void NotificationCenter::post(const QString& name, const QObject* object, const QVariantMap& userInfo)
{
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Drop registrations whose observer is gone, so they cannot pile up.
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if ((*it)->observer.isNull()) {
                (*it)->removed = true;
                it = m_entries.erase(it);
            } else {
                // Only entries present now are copied, so an observer added by a handler waits for
                // the next post.
                if ((*it)->name == name)
                    targets.push_back(*it);
                ++it;
            }
        }
    }
    Notification note{name, object, userInfo};
    for (const auto& entry : targets) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (entry->removed || entry->observer.isNull())
                continue;
        }
        // Called without the lock, because std::mutex is not recursive and a handler may add,
        // remove or post itself.
        entry->handler(note);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& entry : m_entries) {
        // Destroyed observers stay listed until a post or removal clears them, so they are left
        // out of the count.
        if (entry->name == name && !entry->observer.isNull())
            ++n;
    }
    return n;
}

} // namespace platform
