#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// The contact record every contact user shares: a dictionary with "PB_NAME",
// "PB_NUMBER", "PB_STORE" (0 SIM, 1 computer) and, for SIM contacts only,
// "PB_INDEX" (its location in the SIM phonebook). The contacts page owns the
// records; every list holding one sees a change at once, so records travel
// by shared pointer. Notifications carry plain copies (QVariantMap).
inline constexpr const char kPBName[] = "PB_NAME";
inline constexpr const char kPBNumber[] = "PB_NUMBER";
inline constexpr const char kPBStore[] = "PB_STORE";
inline constexpr const char kPBIndex[] = "PB_INDEX";

enum PBStore { PB_STORE_SIM = 0, PB_STORE_LOCAL = 1, PB_STORE_ALL = 2 };

using PBRecord = std::shared_ptr<QVariantMap>;
using PBRecordList = QList<PBRecord>;

// A SIM record (with its location) or a computer record (index below 0: none).
PBRecord PBMakeRecord(const QString& name, const QString& number, int store, int index = -1);

// A field of a record; an invalid QVariant when the record or the field is missing.
QVariant PBField(const PBRecord& record, const char* key);
// The text of a field; "" when missing.
QString PBText(const PBRecord& record, const char* key);

// Plain copies of the records, for a notification's userInfo.
QVariantList PBRecordsToVariantList(const PBRecordList& records);

// Whether a number may be stored: at most 40 bytes of UTF-8, each a digit or
// one of "#pPtTwW+*". The empty number passes.
bool PBIsTelNumber(const QByteArray& utf8);
inline bool PBIsTelNumber(const QString& number) { return PBIsTelNumber(number.toUtf8()); }
