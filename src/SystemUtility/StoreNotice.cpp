/*
 * Turns storage failures into log lines and notification-centre posts. setAside reports every
 * successful move, while notSaved stays silent for a path until saved removes it from
 * g_toldNotSaved, so a store has to call saved after a good write.
 */
#include "StoreNotice.h"

#include <QMutex>
#include <QSet>
#include <QVariantMap>

#include "CNSLog.h"
#include "NotificationCenter.h"
#include "StoreFile.h"

namespace {

QMutex g_mutex;
// Files whose failed write the user has been told of.
QSet<QString> g_toldNotSaved;

} // namespace

void StoreNotice::post(const QString& path, const QString& text)
{
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kStoreNotice), nullptr,
        QVariantMap{{QString::fromLatin1(kFileKey), path}, {QString::fromLatin1(kTextKey), text}});
}

QString StoreNotice::setAside(const QString& path, const QString& why)
{
    const QString aside = platform::StoreFile::setAside(path);
    if (aside.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "%s is damaged (%s) and could not be moved aside", qUtf8Printable(path),
               qUtf8Printable(why));
        return aside;
    }
    CNSLOG(CNSLOG_ERROR, "%s is damaged (%s), kept as %s", qUtf8Printable(path), qUtf8Printable(why),
           qUtf8Printable(aside));
    // Both values go into one arg call, so a "%1" or "%2" inside a path is not taken for a place
    // marker.
    post(path, qtTrId("IDS_STORE_FILE_SET_ASIDE").arg(path, aside));
    return aside;
}

void StoreNotice::notSaved(const QString& path, const QString& why)
{
    {
        // The lock ends before the post: an observer that calls saved or notSaved in turn would
        // otherwise block on the same mutex.
        QMutexLocker lock(&g_mutex);
        if (g_toldNotSaved.contains(path))
            return;
        g_toldNotSaved.insert(path);
    }
    post(path, qtTrId("IDS_STORE_FILE_NOT_SAVED").arg(path, why));
}

void StoreNotice::saved(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    g_toldNotSaved.remove(path);
}
