/*
 * Describes phonebook entries, the requests to add or delete one, and the storage's fill level and
 * length limits. These are passive values that cross between threads through the stream operators
 * below. None of them checks its content or refers to another, so matching an entry against the
 * limits is up to the code that uses them.
 */
#pragma once

#include <QDataStream>
#include <QDebug>
#include <QList>
#include <QMetaType>
#include <QString>

// Storage codes as in the AT layer's phonebook records.
struct BLPbItem {
    int nStore = 0;
    QString strName;
    QString strNumber;
    int nIndex = 0; // position in its storage
    bool operator==(const BLPbItem&) const = default;
};

// Has no index, so the request cannot name a position for the new entry.
struct BLPBNewItem {
    int nStoreIn = 0;
    QString strName;
    QString strNumber;
    bool operator==(const BLPBNewItem&) const = default;
};

// Needs both fields, since an index counts only within its own storage.
struct BLPBDeleteItem {
    int nStoreIn = 0;
    int nIndex = 0;
    bool operator==(const BLPBDeleteItem&) const = default;
};

// Free space is total less used: 250 total with 180 used leaves 70.
struct BLPBStorageInfo {
    int nSimTotal = 0;
    int nSimUsed = 0;
    int nMeTotal = 0;
    int nMeUsed = 0;
    bool operator==(const BLPBStorageInfo&) const = default;
};

// The strings of BLPbItem and BLPBNewItem are not cut to these lengths.
struct BLPbConstraint {
    int nMeMaxNumberLen = 0;
    int nMeMaxNameLen = 0;
    int nSimMaxNumberLen = 0;
    int nSimMaxNameLen = 0;
    bool operator==(const BLPbConstraint&) const = default;
};

QDataStream& operator<<(QDataStream& s, const BLPbItem& v);
QDataStream& operator>>(QDataStream& s, BLPbItem& v);
QDataStream& operator<<(QDataStream& s, const BLPBNewItem& v);
QDataStream& operator>>(QDataStream& s, BLPBNewItem& v);
QDataStream& operator<<(QDataStream& s, const BLPBDeleteItem& v);
QDataStream& operator>>(QDataStream& s, BLPBDeleteItem& v);
QDataStream& operator<<(QDataStream& s, const BLPBStorageInfo& v);
QDataStream& operator>>(QDataStream& s, BLPBStorageInfo& v);
QDataStream& operator<<(QDataStream& s, const BLPbConstraint& v);
QDataStream& operator>>(QDataStream& s, BLPbConstraint& v);

QDebug operator<<(QDebug d, const BLPbItem& v);

Q_DECLARE_METATYPE(BLPbItem)
Q_DECLARE_METATYPE(BLPBNewItem)
Q_DECLARE_METATYPE(BLPBDeleteItem)
Q_DECLARE_METATYPE(BLPBStorageInfo)
Q_DECLARE_METATYPE(BLPbConstraint)
