#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include "MessageItem.h"

// The computer-side store of the outbox, sent items, drafts and archive: one
// property-list file in the user-data folder, read whole when opened and
// written whole after every change. SIM and modem messages never go here.
class SMSStorage {
public:
    // "LocalSMS.plist" in the user-data folder, loaded at once.
    SMSStorage();
    // With an IMSI the file is "SMSInBox_" followed by it.
    explicit SMSStorage(const QString& imsi);
    // For tests: a store over this very file.
    static SMSStorage* initWithPath(const QString& path);

    void loadSMS();
    // Appends the item to its box and saves: 3 for a box this store does not keep.
    int saveMessageItem(const MessageItemPtr& item);
    // Removes this very item (not an equal one) from its box and saves.
    int deletMessageItem(const MessageItemPtr& item);
    // The same two without the write, for an action over many items that
    // saves once at its end: 0 done, 3 for a box this store does not keep.
    int addMessageItem(const MessageItemPtr& item);
    int removeMessageItem(const MessageItemPtr& item);
    // 0 written, 1 failed (the change stays in memory for the next save).
    int saveMessageData();

    QList<MessageItemPtr>& getOutBoxList() { return _arrayOutBoxMessage; }
    QList<MessageItemPtr>& getSendBoxList() { return _arraySendBoxMessage; }
    QList<MessageItemPtr>& getDarftList() { return _arrayDraftBoxMessage; }
    QList<MessageItemPtr>& getAchieveBoxList() { return _arrayAchieveMessage; }
    // By the "BOX" value; null for any other name.
    QList<MessageItemPtr>* getMessageListByBoxType(const QString& box);
    // The dictionaries of a box as the file holds them; empty for any other name.
    QVariantList getMessageDictListByBoxType(const QString& box) const;

    QString path() const { return _strLocalMessagePath; }
    // True once after a write failed since the last good write, so the user is told once.
    bool takeSaveFailureNotice();
    // Where a damaged file was moved to when it was opened (empty when none).
    QString movedAsidePath() const { return _strMovedAside; }

    // The file key of a box ("DRAFT" for "DRAFTDBOX", "ACHIEVEBOX" for "ACHIVEBOX").
    static QString fileKeyOfBox(const QString& box);

private:
    SMSStorage(const QString& imsi, const QString& path);
    QList<MessageItemPtr>* listOfFileKey(const QString& key);
    void initMessageItemListByBox(const QString& key, const QVariantList& dictionaries);
    void moveAside(const QString& why);

    QList<MessageItemPtr> _arrayOutBoxMessage;
    QList<MessageItemPtr> _arraySendBoxMessage;
    QList<MessageItemPtr> _arrayDraftBoxMessage;
    QList<MessageItemPtr> _arrayAchieveMessage;
    QString _strLocalMessagePath;
    // Keys of the file other than the four boxes, written back unchanged.
    QVariantMap _dictMessageData;
    QString _strIMSI;
    QString _strMovedAside;
    bool _blSaveFailed = false;
    bool _blFailureToldUser = false;
};
