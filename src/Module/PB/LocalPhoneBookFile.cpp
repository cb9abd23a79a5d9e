#include "LocalPhoneBookFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "CNSLog.h"
#include "PropertyList.h"

void LocalPhoneBookFile::moveAside(const QString& reason)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = m_path + QStringLiteral(".damaged-") + stamp;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(m_path, target)) {
        m_movedAside = target;
        CNSLOG(CNSLOG_ERROR, "%s unreadable (%s), moved to %s", qPrintable(m_path), qPrintable(reason),
               qPrintable(target));
    } else {
        CNSLOG(CNSLOG_ERROR, "%s unreadable (%s), and could not be moved aside", qPrintable(m_path),
               qPrintable(reason));
    }
}

PBRecordList LocalPhoneBookFile::load()
{
    PBRecordList records;
    m_movedAside.clear();
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return records;
    platform::PropertyList::Result result;
    const QVariant root = platform::PropertyList::readFile(m_path, &result);
    if (!result.ok()) {
        moveAside(result.message);
        return records;
    }
    if (root.typeId() != QMetaType::QVariantList) {
        moveAside(QStringLiteral("not an array"));
        return records;
    }
    const QVariantList items = root.toList();
    for (const QVariant& item : items) {
        if (item.typeId() != QMetaType::QVariantMap) {
            // Nothing here can show or keep it: the file goes aside whole.
            moveAside(QStringLiteral("an entry is not a dictionary"));
            return {};
        }
        auto record = std::make_shared<QVariantMap>(item.toMap());
        // Computer contacts have no SIM location.
        record->remove(QString::fromLatin1(kPBIndex));
        record->insert(QString::fromLatin1(kPBStore), static_cast<int>(PB_STORE_LOCAL));
        records.append(record);
    }
    return records;
}

bool LocalPhoneBookFile::write(const PBRecordList& records) const
{
    QVariantList items;
    items.reserve(records.size());
    for (const PBRecord& record : records) {
        if (record == nullptr)
            continue;
        QVariantMap copy = *record;
        copy.remove(QString::fromLatin1(kPBIndex));
        copy.insert(QString::fromLatin1(kPBStore), static_cast<int>(PB_STORE_LOCAL));
        items.append(copy);
    }
    const platform::PropertyList::Result result = platform::PropertyList::writeFile(m_path, items);
    if (!result.ok()) {
        CNSLOG(CNSLOG_ERROR, "file write error!!! %s: %s", qPrintable(m_path), qPrintable(result.message));
        return false;
    }
    return true;
}
