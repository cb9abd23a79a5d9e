/*
 * Builds contact records, reads their fields without requiring that the record or the key exists,
 * copies lists for notifications and checks the characters of a number.
 */
#include "PBRecord.h"

#include <cstring>

PBRecord PBMakeRecord(const QString& name, const QString& number, int store, int index)
{
    auto record = std::make_shared<QVariantMap>();
    record->insert(QString::fromLatin1(kPBName), name);
    record->insert(QString::fromLatin1(kPBNumber), number);
    record->insert(QString::fromLatin1(kPBStore), store);
    // Location 0 is stored too; a missing key is what marks a record without a SIM location.
    if (index >= 0)
        record->insert(QString::fromLatin1(kPBIndex), index);
    return record;
}

QVariant PBField(const PBRecord& record, const char* key)
{
    if (record == nullptr)
        return {};
    return record->value(QString::fromLatin1(key));
}

QString PBText(const PBRecord& record, const char* key)
{
    return PBField(record, key).toString();
}

QVariantList PBRecordsToVariantList(const PBRecordList& records)
{
    QVariantList out;
    out.reserve(records.size());
    for (const PBRecord& record : records) {
        if (record != nullptr)
            out.append(*record);
    }
    return out;
}

bool PBIsTelNumber(const QByteArray& utf8)
{
    if (utf8.size() > 40)
        return false;
    for (char c : utf8) {
        if (c >= '0' && c <= '9')
            continue;
        // strchr also finds the string's closing zero, so a zero byte would pass without its own
        // test.
        if (c == '\0' || std::strchr("#pPtTwW+*", c) == nullptr)
            return false;
    }
    return true;
}
