/*
 * Keeps a message as a map of values behind typed getters and setters. Reads go through value()
 * and writes through set(), which both cope with an item that has no map yet. createMessageItem
 * fills a complete map with defaults for whatever the caller leaves null, and
 * createMessageItemByNumbers is the short way to an outgoing local message.
 */
#include "MessageItem.h"

#include "CommonFunction.h"

MessageItemPtr MessageItem::initWithDictionary(Dictionary dictionary)
{
    return std::make_shared<MessageItem>(std::move(dictionary));
}

// The map itself is duplicated, not just the pointer, so changes to the copy do not reach this
// item. An item without a map gives a copy with an empty one.
MessageItemPtr MessageItem::copyMe() const
{
    auto copy = std::make_shared<QVariantMap>();
    if (_dictMessageItem != nullptr)
        *copy = *_dictMessageItem;
    return initWithDictionary(copy);
}

// A missing map or key gives an invalid QVariant, which the getters convert to an empty string, an
// empty list, 0 or an invalid date.
QVariant MessageItem::value(const char* key) const
{
    if (_dictMessageItem == nullptr)
        return {};
    return _dictMessageItem->value(QLatin1String(key));
}

void MessageItem::set(const char* key, const QVariant& value)
{
    if (_dictMessageItem == nullptr)
        _dictMessageItem = std::make_shared<QVariantMap>();
    _dictMessageItem->insert(QLatin1String(key), value);
}

QStringList MessageItem::getNumbers() const
{
    return value(kNumbers).toStringList();
}

QString MessageItem::getFristNumber() const
{
    const QStringList numbers = getNumbers();
    return numbers.isEmpty() ? QString() : numbers.first();
}

QString MessageItem::getContent() const { return value(kContent).toString(); }
QString MessageItem::getReadTag() const { return value(kTag).toString(); }
QString MessageItem::getStore() const { return value(kStorage).toString(); }
QDateTime MessageItem::getDateTime() const { return value(kCreateTime).toDateTime(); }
int MessageItem::getMessageRef() const { return value(kMsgRef).toInt(); }
QString MessageItem::getBoxType() const { return value(kBox).toString(); }

int MessageItem::getSegment() const
{
    const QVariant segment = value(kSegment);
    // An item without a stored count is one segment; toInt alone would give 0.
    return segment.isValid() ? segment.toInt() : 1;
}

bool MessageItem::isOnModem() const
{
    const QString store = getStore();
    return store == QLatin1String(kStoreSim) || store == QLatin1String(kStoreMe);
}

// An empty list is stored as a list with one empty string, so later readers find at least one
// entry.
void MessageItem::setNumbers(const QStringList& numbers)
{
    set(kNumbers, numbers.isEmpty() ? QStringList{QString()} : numbers);
}

// The segment count is not worked out again here; after a change of text it must be updated
// through setSegment.
void MessageItem::setContent(const QString& content) { set(kContent, content); }
void MessageItem::setReadTag(const QString& tag) { set(kTag, tag); }
void MessageItem::setStore(const QString& store) { set(kStorage, store); }
void MessageItem::setDateTime(const QDateTime& time) { set(kCreateTime, time); }
void MessageItem::setBoxType(const QString& box) { set(kBox, box); }
void MessageItem::setMessageRef(int ref) { set(kMsgRef, ref); }
void MessageItem::setSegment(int segment) { set(kSegment, segment); }

// Defaults replace null strings only. An empty string that is not null is kept as given, so a
// caller asking for a default has to pass QString().
MessageItemPtr MessageItem::createMessageItem(const QStringList& numbers, const QString& content,
                                              const QString& readTag, const QString& storage,
                                              const QDateTime& time, int msgRef, const QString& boxType)
{
    auto dictionary = std::make_shared<QVariantMap>();
    const QString text = content.isNull() ? QStringLiteral("") : content;
    dictionary->insert(QLatin1String(kNumbers), numbers);
    dictionary->insert(QLatin1String(kContent), text);
    dictionary->insert(QLatin1String(kTag), readTag.isNull() ? QString::fromLatin1(kRead) : readTag);
    dictionary->insert(QLatin1String(kStorage), storage.isNull() ? QString::fromLatin1(kStoreLocal) : storage);
    // Whole seconds, as the store file keeps them.
    QDateTime when = time.isValid() ? time : QDateTime::currentDateTime();
    // A time built from three parts has zero milliseconds: 12:30:45.678 is stored as 12:30:45.
    when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    dictionary->insert(QLatin1String(kCreateTime), when);
    dictionary->insert(QLatin1String(kMsgRef), msgRef);
    dictionary->insert(QLatin1String(kBox), boxType.isNull() ? QString::fromLatin1(kOutbox) : boxType);
    // Counted from the same text that was stored above, so count and content agree at creation.
    dictionary->insert(QLatin1String(kSegment), CommonFunction::GetSegmentCountOfMessage(text));
    return initWithDictionary(dictionary);
}

MessageItemPtr MessageItem::createMessageItemByNumbers(const QStringList& numbers, const QString& content)
{
    // The null tag becomes kRead and the invalid time becomes the current time in
    // createMessageItem.
    return createMessageItem(numbers, content, QString(), QString::fromLatin1(kStoreLocal), QDateTime(), 0,
                             QString::fromLatin1(kOutbox));
}
