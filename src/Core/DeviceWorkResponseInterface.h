#pragma once

#include <QString>
#include <QVariantMap>

// The main thread's end of the thread connection, served by GUIThreadAgent.
// The worker holds a proxy that queues each answer to the main thread.
class DeviceWorkResponseInterface {
public:
    virtual ~DeviceWorkResponseInterface() = default;
    // One-way. receiver: the class name of the module that asked (empty: an unasked answer).
    virtual void asyncResponse(const QString& message, const QString& receiver, const QVariantMap& responseData) = 0;
};
