#include "LocalPhoneBookFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "CNSLog.h"
#include "PropertyList.h"
#include "StoreFile.h"
#include "StoreNotice.h"

namespace {

// Files up to this size are read whole; a full store takes a fraction of it.
constexpr qint64 kWholeFileBytes = 1 << 20;
// No more than this of a larger file is read: its first kCapacity contacts
// must fit in it.
constexpr qint64 kHeadChars = 4 << 20;

using Result = platform::PropertyList::Result;

// The root of the file; for a file too big to be read whole, only its first
// `limit` entries (their array, with `cut` set when the file holds more).
QVariant readHead(const QString& path, int limit, Result* result, bool* cut)
{
    *cut = false;
    if (QFileInfo(path).size() <= kWholeFileBytes) {
        QVariant root = platform::PropertyList::readFile(path, result);
        if (result->ok() && root.typeId() == QMetaType::QVariantList && root.toList().size() > limit) {
            *cut = true;
            return root.toList().mid(0, limit);
        }
        return root;
    }
    // Find where the root array's limit-th entry ends, reading as little as that.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *result = Result{platform::PropertyList::Error::ReadFailed, file.errorString()};
        return {};
    }
    QXmlStreamReader xml(&file);
    int depth = 0;
    int entries = 0;
    qint64 end = -1;
    while (end < 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if ((depth == 1 && xml.name() != QLatin1String("plist")) || (depth == 2 && xml.name() != QLatin1String("array")))
                break;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3 && ++entries == limit)
                end = xml.characterOffset();
            --depth;
        }
        if (xml.characterOffset() > kHeadChars)
            break;
    }
    if (end < 0 && !(xml.atEnd() && !xml.hasError() && xml.characterOffset() <= kHeadChars)) {
        *result = Result{platform::PropertyList::Error::Malformed,
                         xml.hasError() ? xml.errorString() : QStringLiteral("too big for the contacts it may hold")};
        return {};
    }
    if (end < 0) // small enough after all: the whole file
        return platform::PropertyList::readFile(path, result);
    // Whether another entry follows: only then was something left unread.
    bool more = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) {
            more = token == QXmlStreamReader::StartElement;
            break;
        }
    }
    // The characters read so far, back as the file's bytes, closed after the entry.
    file.seek(0);
    const QString text = QStringDecoder(QStringDecoder::Utf8).decode(file.read(end * 3));
    const QByteArray head = text.left(end).toUtf8() + "</array></plist>";
    const QVariant root = platform::PropertyList::fromData(head, result);
    *cut = result->ok() && more;
    return root;
}

} // namespace

void LocalPhoneBookFile::moveAside(const QString& reason)
{
    m_movedAside = StoreNotice::setAside(m_path, reason);
}

void LocalPhoneBookFile::keepWholeFile(const PBRecordList& head)
{
    const QString aside = platform::StoreFile::setAside(m_path);
    if (aside.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "%s holds more than %d contacts and cannot be kept aside: it is not written",
               qPrintable(m_path), kCapacity);
        m_writeRefused = true;
        return;
    }
    m_movedAside = aside;
    CNSLOG(CNSLOG_ERROR, "%s holds more than %d contacts: the first were read, the whole file kept as %s",
           qPrintable(m_path), kCapacity, qPrintable(aside));
    StoreNotice::post(m_path, qtTrId("IDS_CONTACTS_NOT_ALL_READ").arg(kCapacity).arg(m_path, aside));
    // The next start reads what this one shows; a failed write leaves them in memory.
    write(head);
}

PBRecordList LocalPhoneBookFile::load()
{
    PBRecordList records;
    m_movedAside.clear();
    m_writeRefused = false;
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return records;
    Result result;
    bool cut = false;
    const QVariant root = readHead(m_path, kCapacity, &result, &cut);
    if (!result.ok()) {
        if (result.error == platform::PropertyList::Error::ReadFailed) {
            // Not damaged, only unreadable now: leave it and never write over it.
            CNSLOG(CNSLOG_ERROR, "%s cannot be read: %s", qPrintable(m_path), qPrintable(result.message));
            m_writeRefused = true;
        } else {
            moveAside(result.message);
        }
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
    if (cut)
        keepWholeFile(records);
    return records;
}

bool LocalPhoneBookFile::write(const PBRecordList& records) const
{
    if (m_writeRefused) {
        CNSLOG(CNSLOG_ERROR, "file write error!!! %s is kept as it is", qPrintable(m_path));
        return false;
    }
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
