/*
 * Carries requests and answers between two threads as queued calls. The sending proxy codes the
 * dictionary to bytes and posts a call to the target object's thread, where the bytes are decoded
 * and the real interface is called. Nothing is reported back to the sender: a payload that cannot
 * be coded is logged and dropped, and one that cannot be decoded, or whose target is gone, is
 * dropped without a word.
 */
#include "ThreadConnection.h"

#include <QDataStream>
#include <QIODevice>
#include <QMetaObject>

#include "CNSLog.h"

bool CodeWorkPayload(const std::optional<QVariantMap>& payload, QByteArray& bytes)
{
    bytes.clear();
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Coder and decoder must name the same stream version, or the layouts could differ.
    out.setVersion(QDataStream::Qt_6_4);
    // The flag keeps no dictionary apart from an empty one: the first is a single false byte, the
    // second true followed by an empty map.
    out << payload.has_value();
    if (payload)
        out << *payload;
    return out.status() == QDataStream::Ok;
}

bool DecodeWorkPayload(const QByteArray& bytes, std::optional<QVariantMap>& payload)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    bool present = false;
    in >> present;
    payload.reset();
    if (present) {
        QVariantMap map;
        in >> map;
        payload = std::move(map);
    }
    // After a failure the payload may hold a partly read map, so callers must check the result
    // before using it.
    return in.status() == QDataStream::Ok;
}

WorkRequestProxy::WorkRequestProxy(QObject* serverObject, DeviceWorkRequestInterface* server)
    : m_object(serverObject), m_server(server)
{
}

void WorkRequestProxy::asyncRequest(const QString& message, const QString& sender,
                                    const std::optional<QVariantMap>& userInfo)
{
    QByteArray bytes;
    if (!CodeWorkPayload(userInfo, bytes)) {
        CNSLOG(CNSLOG_ERROR, "request %s cannot be coded; not sent", qPrintable(message));
        return;
    }
    // The call captures copies and not the proxy, which may be gone when the queue gets to it.
    QPointer<QObject> object = m_object;
    DeviceWorkRequestInterface* server = m_server;
    if (object.isNull())
        return;
    QMetaObject::invokeMethod(object.data(), [object, server, message, sender, bytes] {
        std::optional<QVariantMap> info;
        // Checked again on the receiving thread, since the target can end between posting and
        // running.
        if (object.isNull() || !DecodeWorkPayload(bytes, info))
            return;
        server->asyncRequest(message, sender, info);
    }, Qt::QueuedConnection);
}

WorkResponseProxy::WorkResponseProxy(QObject* serverObject, DeviceWorkResponseInterface* server)
    : m_object(serverObject), m_server(server)
{
}

void WorkResponseProxy::asyncResponse(const QString& message, const QString& receiver, const QVariantMap& responseData)
{
    QByteArray bytes;
    if (!CodeWorkPayload(responseData, bytes)) {
        CNSLOG(CNSLOG_ERROR, "answer %s cannot be coded; not sent", qPrintable(message));
        return;
    }
    QPointer<QObject> object = m_object;
    DeviceWorkResponseInterface* server = m_server;
    if (object.isNull())
        return;
    QMetaObject::invokeMethod(object.data(), [object, server, message, receiver, bytes] {
        std::optional<QVariantMap> data;
        if (object.isNull() || !DecodeWorkPayload(bytes, data))
            return;
        // The response interface has no form for a missing dictionary, so it would arrive as an
        // empty one.
        server->asyncResponse(message, receiver, data.value_or(QVariantMap()));
    }, Qt::QueuedConnection);
}
