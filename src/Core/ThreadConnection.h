#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <optional>

#include "DeviceWorkRequestInterface.h"
#include "DeviceWorkResponseInterface.h"

// The connection between the main thread and the worker thread: an ordered
// one-way queue each way. Every payload is coded to bytes on the sending
// side and decoded on the receiving one, so each thread works on its own
// copy of the parameter objects.

// A request or answer dictionary, or none, as bytes; false when a value
// cannot be coded (a type without stream operators).
bool CodeWorkPayload(const std::optional<QVariantMap>& payload, QByteArray& bytes);
bool DecodeWorkPayload(const QByteArray& bytes, std::optional<QVariantMap>& payload);

// Held by the main thread: queues requests to the worker object's thread.
class WorkRequestProxy : public DeviceWorkRequestInterface {
public:
    // server: the worker object; it lives on the worker thread.
    WorkRequestProxy(QObject* serverObject, DeviceWorkRequestInterface* server);
    void asyncRequest(const QString& message, const QString& sender,
                      const std::optional<QVariantMap>& userInfo) override;

private:
    QPointer<QObject> m_object;
    DeviceWorkRequestInterface* m_server;
};

// Held by the worker: queues answers to the agent's thread (the main thread).
class WorkResponseProxy : public DeviceWorkResponseInterface {
public:
    WorkResponseProxy(QObject* serverObject, DeviceWorkResponseInterface* server);
    void asyncResponse(const QString& message, const QString& receiver, const QVariantMap& responseData) override;

private:
    QPointer<QObject> m_object;
    DeviceWorkResponseInterface* m_server;
};
