#pragma once

#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A phonebook entry.
class BLPbItem {
public:
    int nStore = 0; // storage: 0 SIM, 1 modem
    QString strName;
    QString strNumber;
    int nIndex = 0; // position in its storage

    bool operator==(const BLPbItem&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPbItem& value);
QDataStream& operator>>(QDataStream& in, BLPbItem& value);
QDebug operator<<(QDebug debug, const BLPbItem& value);
Q_DECLARE_METATYPE(BLPbItem)

// A phonebook entry to add.
class BLPBNewItem {
public:
    int nStoreIn = 0;
    QString strName;
    QString strNumber;

    bool operator==(const BLPBNewItem&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPBNewItem& value);
QDataStream& operator>>(QDataStream& in, BLPBNewItem& value);
QDebug operator<<(QDebug debug, const BLPBNewItem& value);
Q_DECLARE_METATYPE(BLPBNewItem)

// A phonebook entry to delete.
class BLPBDeleteItem {
public:
    int nStoreIn = 0;
    int nIndex = 0;

    bool operator==(const BLPBDeleteItem&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPBDeleteItem& value);
QDataStream& operator>>(QDataStream& in, BLPBDeleteItem& value);
QDebug operator<<(QDebug debug, const BLPBDeleteItem& value);
Q_DECLARE_METATYPE(BLPBDeleteItem)

// Phonebook sizes.
class BLPBStorageInfo {
public:
    int nSimTotal = 0;
    int nSimUsed = 0;
    int nMeTotal = 0;
    int nMeUsed = 0;

    bool operator==(const BLPBStorageInfo&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPBStorageInfo& value);
QDataStream& operator>>(QDataStream& in, BLPBStorageInfo& value);
QDebug operator<<(QDebug debug, const BLPBStorageInfo& value);
Q_DECLARE_METATYPE(BLPBStorageInfo)

// Phonebook field lengths.
class BLPbConstraint {
public:
    int nMeMaxNumberLen = 0;
    int nMeMaxNameLen = 0;
    int nSimMaxNumberLen = 0;
    int nSimMaxNameLen = 0;

    bool operator==(const BLPbConstraint&) const = default;
};
QDataStream& operator<<(QDataStream& out, const BLPbConstraint& value);
QDataStream& operator>>(QDataStream& in, BLPbConstraint& value);
QDebug operator<<(QDebug debug, const BLPbConstraint& value);
Q_DECLARE_METATYPE(BLPbConstraint)
