#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class MessageItem;
using MessageItemPtr = std::shared_ptr<MessageItem>;

// One message: a dictionary with fixed keys, shared with the store that
// keeps it, so an edit through the setters reaches the file at the next save.
class MessageItem {
public:
    using Dictionary = std::shared_ptr<QVariantMap>;

    explicit MessageItem(Dictionary dictionary = nullptr) : _dictMessageItem(std::move(dictionary)) {}
    static MessageItemPtr initWithDictionary(Dictionary dictionary);

    // A new item over a copy of the dictionary.
    MessageItemPtr copyMe() const;

    QStringList getNumbers() const;
    QString getFristNumber() const;
    QString getContent() const;
    QString getReadTag() const;
    QString getStore() const;
    QDateTime getDateTime() const;
    int getMessageRef() const;
    QString getBoxType() const;
    int getSegment() const;
    Dictionary getMessageDictionary() const { return _dictMessageItem; }

    void setNumbers(const QStringList& numbers);
    void setContent(const QString& content);
    void setReadTag(const QString& tag);
    void setStore(const QString& store);
    void setDateTime(const QDateTime& time);
    void setBoxType(const QString& box);
    void setMessageRef(int ref);
    void setSegment(int segment);

    // Missing arguments (null strings, invalid date) take the defaults:
    // no numbers, "", "READ", "LOCAL", now, 0, "OUTBOX".
    static MessageItemPtr createMessageItem(const QStringList& numbers, const QString& content,
                                            const QString& readTag, const QString& storage,
                                            const QDateTime& time, int msgRef, const QString& boxType);
    static MessageItemPtr createMessageItemByNumbers(const QStringList& numbers, const QString& content);

    bool isUnread() const { return getReadTag() == QLatin1String(kUnread); }
    // Kept on the SIM or in the modem memory.
    bool isOnModem() const;

    static constexpr const char kNumbers[] = "NUMBERS";
    static constexpr const char kContent[] = "CONTENT";
    static constexpr const char kTag[] = "TAG";
    static constexpr const char kStorage[] = "STORAGE";
    static constexpr const char kCreateTime[] = "CREATE_TIME";
    static constexpr const char kMsgRef[] = "MSG_REF";
    static constexpr const char kBox[] = "BOX";
    static constexpr const char kSegment[] = "SEGMENT";

    static constexpr const char kRead[] = "READ";
    static constexpr const char kUnread[] = "UNREAD";
    static constexpr const char kStoreSim[] = "SIM";
    static constexpr const char kStoreMe[] = "ME";
    static constexpr const char kStoreLocal[] = "LOCAL";
    static constexpr const char kStoreLocalInbox[] = "LOCAL_INBOX";

    static constexpr const char kInbox[] = "INBOX";
    static constexpr const char kOutbox[] = "OUTBOX";
    static constexpr const char kSendbox[] = "SENDBOX";
    static constexpr const char kDraftbox[] = "DRAFTDBOX";
    static constexpr const char kArchivebox[] = "ACHIVEBOX";

private:
    QVariant value(const char* key) const;
    void set(const char* key, const QVariant& value);

    Dictionary _dictMessageItem;
};
