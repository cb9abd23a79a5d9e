#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "NotificationCenter.h"

class DeviceWorkRequestInterface;

// Each module's sender of worker messages and registrar of answer handlers.
// Answers are broadcast: a handler registered for a message name receives
// every answer to it, whoever asked.
class WorkNotification {
public:
    // sender: the owning module; target: the worker (the facade's
    // getWorkRequester). Neither is owned.
    WorkNotification(QObject* sender, DeviceWorkRequestInterface* target);

    // 0 when sent, 32 when there is no target or no sender (nothing is sent).
    int sendASyncWorkMessage(const QString& message, const std::optional<QVariantMap>& userInfo = std::nullopt);

    // Handlers run on the main thread with the answer as the notification's user info.
    using Handler = std::function<void(const platform::Notification&)>;
    void regeditNotifySelector(const QString& message, Handler handler);
    // A slot or invokable of the module taking (const platform::Notification&), by name.
    void regeditNotifySelector(const QString& message, const char* selector);
    void unregeditNotifySelector(const QString& message);

    QObject* sender() const { return _sender; }
    DeviceWorkRequestInterface* target() const { return _toTarget; }

    // Reading and writing an answer dictionary.
    static int GetErrorCode(const QVariantMap& answer);
    static int GetSubErrorCode(const QVariantMap& answer);
    // The parameter object the module sent: "VALUE_OBJECT" of "USER_INFO".
    static QVariant GetUserInfo(const QVariantMap& answer);
    static QString GetRequester(const QVariantMap& answer);
    static QVariant GetValueObject(const QVariantMap& answer);
    static void SetErrorCode(QVariantMap& answer, int code);
    static void SetSubErrorCode(QVariantMap& answer, int code);
    static void SetUserInfo(QVariantMap& answer, const QVariantMap& userInfo);
    static void SetRequester(QVariantMap& answer, const QString& requester);
    static void SetValueObject(QVariantMap& answer, const QVariant& value);

    // Requests sent minus answers received (main thread; only the log reads it).
    static void reduceQueueItemCount();
    static int getQueueItemCount();
    static void addQueueItemCount();

private:
    DeviceWorkRequestInterface* _toTarget;
    QObject* _sender;
};
