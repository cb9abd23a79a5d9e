#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The worker's end of the thread connection, served by WorkThread on the
// worker thread. Main-thread callers hold a proxy that queues the request.
class DeviceWorkRequestInterface {
public:
    virtual ~DeviceWorkRequestInterface() = default;
    // One-way. sender: the class name of the sending module (empty: none);
    // userInfo: the request dictionary, none when the message has none.
    virtual void asyncRequest(const QString& message, const QString& sender,
                              const std::optional<QVariantMap>& userInfo) = 0;
};
