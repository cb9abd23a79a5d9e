/*
 * Carries a module's requests to the worker and hooks the module's handlers onto the default
 * notification centre under the same message names. A send passes the message, the sender's class
 * name and the optional request dictionary to the target, and raises a counter shared by all
 * instances. Replies are plain dictionaries, which the static getters and setters read and write
 * by fixed keys without touching any instance.
 */
#include "WorkNotification.h"

#include <QMetaObject>

#include "CNSLog.h"
#include "DeviceWorkRequestInterface.h"

namespace {
// A plain int without a lock, so raising and lowering it must stay on one thread.
int g_QueueItemCount = 0;

// These spellings must match the key constants in WorkerMessages.h, because the worker also writes
// answers with those.
const QString kValueObject = QStringLiteral("VALUE_OBJECT");
const QString kErrorCode = QStringLiteral("ERROR_CODE");
const QString kSubErrorCode = QStringLiteral("SUB_ERROR_CODE");
const QString kUserInfo = QStringLiteral("USER_INFO");
const QString kRequester = QStringLiteral("REQUESTER");
} // namespace

WorkNotification::WorkNotification(QObject* sender, DeviceWorkRequestInterface* target)
    : _toTarget(target), _sender(sender)
{
}

int WorkNotification::sendASyncWorkMessage(const QString& message, const std::optional<QVariantMap>& userInfo)
{
    // Checked before the counter is raised, so a refused send leaves the count unchanged.
    if (_toTarget == nullptr || _sender == nullptr) {
        CNSLOG(CNSLOG_ERROR, "_toTarget = %p  _sender = %p", static_cast<void*>(_toTarget), static_cast<void*>(_sender));
        return 32; // WORKER_ERR_NO_TARGET
    }
    addQueueItemCount();
    CNSLOG(CNSLOG_NORMAL, "Send Message [IN]:%s", qPrintable(message));
    CNSLOG(CNSLOG_FOR_TEST, "g_QueueItemCount = %d", g_QueueItemCount);
    // The name comes from the sender's meta-object, so a subclass without Q_OBJECT would be
    // reported under its base class.
    _toTarget->asyncRequest(message, QString::fromLatin1(_sender->metaObject()->className()), userInfo);
    return 0;
}

void WorkNotification::regeditNotifySelector(const QString& message, Handler handler)
{
    platform::NotificationCenter::defaultCenter().addObserver(_sender, message, std::move(handler));
}

void WorkNotification::regeditNotifySelector(const QString& message, const char* selector)
{
    // The handler captures the sender and a copy of the name instead of this object, so the sender
    // must outlive the registration.
    QObject* sender = _sender;
    QByteArray name(selector);
    platform::NotificationCenter::defaultCenter().addObserver(sender, message, [sender, name](const platform::Notification& n) {
        // The method is looked up at each delivery, so a misspelt name or a wrong parameter type
        // shows up only then, as a log line.
        if (!QMetaObject::invokeMethod(sender, name.constData(), Qt::DirectConnection,
                                       Q_ARG(platform::Notification, n)))
            CNSLOG(CNSLOG_ERROR, "%s has no handler %s", sender->metaObject()->className(), name.constData());
    });
}

void WorkNotification::unregeditNotifySelector(const QString& message)
{
    platform::NotificationCenter::defaultCenter().removeObserver(_sender, message);
}

// A missing key reads as 0, which is how a successful answer looks: the worker writes the code
// only when it is not 0.
int WorkNotification::GetErrorCode(const QVariantMap& answer) { return answer.value(kErrorCode, 0).toInt(); }

int WorkNotification::GetSubErrorCode(const QVariantMap& answer) { return answer.value(kSubErrorCode, 0).toInt(); }

QVariant WorkNotification::GetUserInfo(const QVariantMap& answer)
{
    // Looks one dictionary deeper than GetValueObject. A missing "USER_INFO" or a missing inner
    // "VALUE_OBJECT" both give an invalid QVariant.
    auto it = answer.find(kUserInfo);
    if (it == answer.end())
        return {};
    return it->toMap().value(kValueObject);
}

QString WorkNotification::GetRequester(const QVariantMap& answer) { return answer.value(kRequester).toString(); }

QVariant WorkNotification::GetValueObject(const QVariantMap& answer) { return answer.value(kValueObject); }

void WorkNotification::SetErrorCode(QVariantMap& answer, int code) { answer[kErrorCode] = code; }

void WorkNotification::SetSubErrorCode(QVariantMap& answer, int code) { answer[kSubErrorCode] = code; }

void WorkNotification::SetUserInfo(QVariantMap& answer, const QVariantMap& userInfo) { answer[kUserInfo] = userInfo; }

void WorkNotification::SetRequester(QVariantMap& answer, const QString& requester) { answer[kRequester] = requester; }

void WorkNotification::SetValueObject(QVariantMap& answer, const QVariant& value) { answer[kValueObject] = value; }

void WorkNotification::addQueueItemCount() { ++g_QueueItemCount; }

void WorkNotification::reduceQueueItemCount()
{
    --g_QueueItemCount;
    CNSLOG(CNSLOG_FOR_TEST, "g_QueueItemCount = %d", g_QueueItemCount);
}

int WorkNotification::getQueueItemCount() { return g_QueueItemCount; }
