/*
 * Keeps four message boxes in memory as lists of items and mirrors them to one property-list file.
 * Loading checks the shape of the whole file before it builds a single item, so the store ends up
 * either filled or empty. Adding and removing change only the lists; the saving variants do the
 * same and then write. A save rebuilds the complete root from the lists and from the foreign keys
 * kept at load time. A failed write leaves the lists as they are and sets a flag that
 * takeSaveFailureNotice turns into one message for the user.
 */
#include "SMSStorage.h"

#include "AppConfig.h"
#include "CNSLog.h"
#include "PropertyList.h"
#include "StoreNotice.h"

namespace {
// Clearing, checking, loading and saving all loop over this table and use the result of
// listOfFileKey without a null test, so a key added here needs a branch there too.
const char* const kFileKeys[] = {"OUTBOX", "SENDBOX", "DRAFT", "ACHIEVEBOX"};

QString defaultPath(const QString& imsi)
{
    const QString name = imsi.isEmpty() ? QStringLiteral("LocalSMS.plist") : QStringLiteral("SMSInBox_") + imsi;
    return AppConfig::getUserDataPath() + QLatin1Char('/') + name;
}
} // namespace

SMSStorage::SMSStorage() : SMSStorage(QString(), defaultPath(QString())) {}

SMSStorage::SMSStorage(const QString& imsi) : SMSStorage(imsi, defaultPath(imsi)) {}

SMSStorage::SMSStorage(const QString& imsi, const QString& path) : _strLocalMessagePath(path), _strIMSI(imsi)
{
    loadSMS();
}

// The IMSI is left empty on purpose: with one set, loadSMS would replace the given path by the
// default one. The object comes from new and is not kept here, so the caller has to delete it.
SMSStorage* SMSStorage::initWithPath(const QString& path)
{
    return new SMSStorage(QString(), path);
}

QString SMSStorage::fileKeyOfBox(const QString& box)
{
    if (box == QLatin1String(MessageItem::kOutbox))
        return QStringLiteral("OUTBOX");
    if (box == QLatin1String(MessageItem::kSendbox))
        return QStringLiteral("SENDBOX");
    if (box == QLatin1String(MessageItem::kDraftbox))
        return QStringLiteral("DRAFT");
    if (box == QLatin1String(MessageItem::kArchivebox))
        return QStringLiteral("ACHIEVEBOX");
    return QString();
}

QList<MessageItemPtr>* SMSStorage::listOfFileKey(const QString& key)
{
    if (key == QLatin1String("OUTBOX"))
        return &_arrayOutBoxMessage;
    if (key == QLatin1String("SENDBOX"))
        return &_arraySendBoxMessage;
    if (key == QLatin1String("DRAFT"))
        return &_arrayDraftBoxMessage;
    if (key == QLatin1String("ACHIEVEBOX"))
        return &_arrayAchieveMessage;
    return nullptr;
}

QList<MessageItemPtr>* SMSStorage::getMessageListByBoxType(const QString& box)
{
    const QString key = fileKeyOfBox(box);
    return key.isEmpty() ? nullptr : listOfFileKey(key);
}

QVariantList SMSStorage::getMessageDictListByBoxType(const QString& box) const
{
    QVariantList out;
    // The lookup is not const because it hands out a list that can be changed; here the list is
    // only read.
    if (auto* list = const_cast<SMSStorage*>(this)->getMessageListByBoxType(box)) {
        for (const MessageItemPtr& item : *list)
            out.append(*item->getMessageDictionary());
    }
    return out;
}

void SMSStorage::moveAside(const QString& why)
{
    // Keep the damaged file for the user instead of writing over it.
    const QString aside = StoreNotice::setAside(_strLocalMessagePath, why);
    // An empty result records nothing, so a path noted by an earlier load is kept.
    if (!aside.isEmpty())
        _strMovedAside = aside;
}

void SMSStorage::loadSMS()
{
    if (!_strIMSI.isEmpty())
        _strLocalMessagePath = defaultPath(_strIMSI);
    // Emptied before the file is read, so each early return below leaves an empty store and not
    // the content of a previous load.
    _dictMessageData.clear();
    for (const char* key : kFileKeys)
        listOfFileKey(QLatin1String(key))->clear();

    platform::PropertyList::Result result;
    const QVariant root = platform::PropertyList::readFile(_strLocalMessagePath, &result);
    // No file yet is a normal start: the boxes stay empty and nothing is moved aside.
    if (result.error == platform::PropertyList::Error::NotFound)
        return;
    if (!result.ok() || root.typeId() != QMetaType::QVariantMap) {
        moveAside(result.ok() ? QStringLiteral("root is not a dictionary") : result.message);
        return;
    }
    const QVariantMap data = root.toMap();
    // All four boxes are checked before one is converted; otherwise a bad last box would leave the
    // first three loaded. An absent key is accepted: a file with only "DRAFT" loads with three
    // empty boxes.
    for (const char* key : kFileKeys) {
        const QVariant box = data.value(QLatin1String(key));
        if (!box.isValid())
            continue;
        bool shaped = box.typeId() == QMetaType::QVariantList;
        if (shaped) {
            for (const QVariant& entry : box.toList())
                shaped = shaped && entry.typeId() == QMetaType::QVariantMap;
        }
        if (!shaped) {
            moveAside(QStringLiteral("\"%1\" is not a list of messages").arg(QLatin1String(key)));
            return;
        }
    }
    // Starts as a copy of the whole root and loses the four box keys in the loop, which leaves
    // just the foreign keys for saveMessageData.
    _dictMessageData = data;
    for (const char* key : kFileKeys) {
        initMessageItemListByBox(QLatin1String(key), data.value(QLatin1String(key)).toList());
        _dictMessageData.remove(QLatin1String(key));
    }
}

void SMSStorage::initMessageItemListByBox(const QString& key, const QVariantList& dictionaries)
{
    QList<MessageItemPtr>* list = listOfFileKey(key);
    list->clear();
    list->reserve(dictionaries.size());
    for (const QVariant& entry : dictionaries)
        list->append(MessageItem::initWithDictionary(std::make_shared<QVariantMap>(entry.toMap())));
}

int SMSStorage::addMessageItem(const MessageItemPtr& item)
{
    QList<MessageItemPtr>* list = item != nullptr ? getMessageListByBoxType(item->getBoxType()) : nullptr;
    // A null item and an unknown box both end here with 3, before a list is touched.
    if (list == nullptr)
        return 3;
    list->append(item);
    return 0;
}

int SMSStorage::removeMessageItem(const MessageItemPtr& item)
{
    QList<MessageItemPtr>* list = item != nullptr ? getMessageListByBoxType(item->getBoxType()) : nullptr;
    if (list == nullptr)
        return 3;
    // The list is picked by the item's current box type, so an item that moves to another box must
    // be removed before its type changes. An item that is not in the list still gives 0.
    list->removeOne(item);
    return 0;
}

int SMSStorage::saveMessageItem(const MessageItemPtr& item)
{
    const int rc = addMessageItem(item);
    return rc != 0 ? rc : saveMessageData();
}

int SMSStorage::deletMessageItem(const MessageItemPtr& item)
{
    const int rc = removeMessageItem(item);
    return rc != 0 ? rc : saveMessageData();
}

int SMSStorage::saveMessageData()
{
    QVariantMap root = _dictMessageData;
    for (const char* key : kFileKeys) {
        QVariantList dictionaries;
        const QList<MessageItemPtr>* list = listOfFileKey(QLatin1String(key));
        dictionaries.reserve(list->size());
        for (const MessageItemPtr& item : *list)
            dictionaries.append(*item->getMessageDictionary());
        root.insert(QLatin1String(key), dictionaries);
    }
    const platform::PropertyList::Result result = platform::PropertyList::writeFile(_strLocalMessagePath, root);
    if (!result.ok()) {
        CNSLOG(CNSLOG_ERROR, "message save Error!!");
        // The lists are not rolled back; the next successful save writes this change as well.
        _blSaveFailed = true;
        return 1;
    }
    // Both flags are reset, so a later failure is reported to the user again.
    _blSaveFailed = false;
    _blFailureToldUser = false;
    return 0;
}

bool SMSStorage::takeSaveFailureNotice()
{
    if (!_blSaveFailed || _blFailureToldUser)
        return false;
    _blFailureToldUser = true;
    return true;
}
