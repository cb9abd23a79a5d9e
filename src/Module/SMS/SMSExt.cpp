/*
 * Keeps SMS messages as PDUs in a property list on the computer, with a separate list for each
 * IMSI, and offers them to an engine through four callbacks. Each callback receives the store as
 * its context and calls loadDataByIMSI before touching messages; that reads the file once and
 * makes the SIM's list the current one. Saving, deleting and marking as read work on this current
 * list, and saveData puts it back among the other SIMs' lists and writes the whole file. The mutex
 * covers creating and releasing the single instance, not the work on the lists.
 */
#include "SMSExt.h"

#include <QThread>

#include <algorithm>
#include <mutex>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSLog.h"
#include "PropertyList.h"
#include "StoreNotice.h"

namespace {

// These keys are the file format: with other names, records already written would no longer be
// found.
const QString kRef = QStringLiteral("SMS_REF");
const QString kPdu = QStringLiteral("SMS_PDU");
const QString kPduLen = QStringLiteral("SMS_PDU_LEN");
const QString kUnreadTag = QStringLiteral("SMS_UNREAD_TAG");
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");
constexpr int kWriteAttempts = 3;
constexpr int kWriteRetryMs = 1000;

std::mutex g_instanceLock;
SMSExt* g_instance = nullptr;

int refOf(const QVariant& record)
{
    return record.toMap().value(kRef).toInt();
}

QString text(const char* s)
{
    return s != nullptr ? QString::fromUtf8(s) : QString();
}

} // namespace

SMSExt* SMSExt::getInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_instance == nullptr)
        g_instance = new SMSExt(QStringLiteral("%1/%2").arg(AppConfig::getUserDataPath(), QStringLiteral("SmsInBoxPC.plist")));
    return g_instance;
}

// Pointers obtained from getInstance must not be used after this; the next getInstance creates a
// new store that reads the file again.
void SMSExt::releaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    delete g_instance;
    g_instance = nullptr;
}

SMSExt::SMSExt(const QString& storePath)
    : _strStorePath(storePath), m_wait([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
}

// Returns a pointer to the store's own list, or null for an empty IMSI. The list behind it changes
// with later saves and deletions and when another IMSI is loaded, so it is meant to be read
// straight away.
const QVariantList* SMSExt::loadDataByIMSI(const QString& imsi)
{
    if (imsi.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "IMSI is empty!!!");
        return nullptr;
    }
    if (!_blFinishLoadData) {
        readFile();
        _blFinishLoadData = true;
        // Clearing the current IMSI makes the comparison below fail, so the fresh data is really
        // taken up.
        _strIMSI.clear();
    }
    // Each SIM keeps its own list: a second SIM's messages never join the first's.
    if (imsi != _strIMSI)
        switchTo(imsi);
    return &_arrayListByAnIMSI;
}

// A missing file is an empty store. Content of the wrong shape is set aside as a whole, so one bad
// entry for one SIM is enough.
void SMSExt::readFile()
{
    _dictSMS.clear();
    platform::PropertyList::Result result;
    const QVariant root = platform::PropertyList::readFile(_strStorePath, &result);
    if (result.error == platform::PropertyList::Error::NotFound)
        return;
    if (result.error == platform::PropertyList::Error::ReadFailed) {
        // Not the content's fault: writing is tried, and fails the same way while it lasts.
        CNSLOG(CNSLOG_ERROR, "%s could not be read: %s", qPrintable(_strStorePath), qPrintable(result.message));
        return;
    }
    QString damage;
    if (!result.ok())
        damage = result.message;
    else if (root.typeId() != QMetaType::QVariantMap)
        damage = QStringLiteral("root is not a dictionary");
    else {
        const QVariantMap sims = root.toMap();
        for (auto it = sims.begin(); it != sims.end() && damage.isEmpty(); ++it) {
            bool shaped = it->typeId() == QMetaType::QVariantList;
            for (const QVariant& entry : shaped ? it->toList() : QVariantList())
                shaped = shaped && entry.typeId() == QMetaType::QVariantMap;
            if (!shaped)
                damage = QStringLiteral("\"%1\" is not a list of messages").arg(it.key());
        }
        if (damage.isEmpty()) {
            _dictSMS = sims;
            return;
        }
    }
    // Every SIM's messages are in that file: it is kept, never written over.
    _strMovedAside = StoreNotice::setAside(_strStorePath, damage);
    // If the damaged file could not be set aside, saveData refuses to write, because writing would
    // replace it.
    _blWriteBlocked = _strMovedAside.isEmpty();
}

void SMSExt::switchTo(const QString& imsi)
{
    // The list being left goes back into the dictionary first; otherwise its state would be lost
    // on the switch.
    if (!_strIMSI.isEmpty())
        _dictSMS.insert(_strIMSI, _arrayListByAnIMSI);
    _strIMSI = imsi;
    _arrayListByAnIMSI = _dictSMS.value(imsi).toList();
    // getSMSRef's search for gaps and the insertion in saveSMSByID need ascending references, and
    // the last entry must hold the highest one.
    std::stable_sort(_arrayListByAnIMSI.begin(), _arrayListByAnIMSI.end(),
                     [](const QVariant& a, const QVariant& b) { return refOf(a) < refOf(b); });
    _dictSMS.insert(imsi, _arrayListByAnIMSI);
    _nCurrentMaxIndex = _arrayListByAnIMSI.isEmpty() ? 0 : refOf(_arrayListByAnIMSI.last());
}

int SMSExt::findItemByID(int reference) const
{
    for (qsizetype i = 0; i < _arrayListByAnIMSI.size(); ++i) {
        if (refOf(_arrayListByAnIMSI.at(i)) == reference)
            return static_cast<int>(i);
    }
    return -1;
}

// Counts up from the highest reference until kMaxCountedReference is reached, then looks for gaps:
// with 0, 1 and 3 in use it returns 2. The result is -1 when nothing is free.
int SMSExt::getSMSRef() const
{
    if (_nCurrentMaxIndex < kMaxCountedReference)
        return _nCurrentMaxIndex + 1;
    // The lowest free reference, also above the highest in use (an emptied list starts at 0).
    int previous = -1;
    for (const QVariant& record : _arrayListByAnIMSI) {
        const int ref = refOf(record);
        if (ref > previous + 1)
            return previous + 1;
        previous = std::max(previous, ref);
    }
    return previous < kMaxCountedReference ? previous + 1 : -1;
}

bool SMSExt::saveSMSByID(const QString& pdu, int pduLength, int& reference, bool unread)
{
    reference = getSMSRef();
    if (reference < 0) {
        CNSLOG(CNSLOG_ERROR, "no free SMS reference");
        return false;
    }
    const QVariantMap record{{kPdu, pdu}, {kRef, reference}, {kPduLen, pduLength}, {kUnreadTag, unread ? kTrue : kFalse}};
    // Same test as in getSMSRef, made before the insert: while counting up, the new reference is
    // the highest and belongs at the end; a filled gap needs its place searched.
    const bool countingUp = _nCurrentMaxIndex <= kMaxCountedReference - 1;
    // In reference order, so the list stays sorted.
    const qsizetype position =
        countingUp ? _arrayListByAnIMSI.size()
                   : std::partition_point(_arrayListByAnIMSI.begin(), _arrayListByAnIMSI.end(),
                                          [reference](const QVariant& r) { return refOf(r) < reference; }) -
                         _arrayListByAnIMSI.begin();
    _arrayListByAnIMSI.insert(position, record);
    if (!saveData()) {
        CNSLOG(CNSLOG_ERROR, "Save Error !!!");
        // The engine is told it failed, so the reference must not stay taken.
        _arrayListByAnIMSI.removeAt(position);
        return false;
    }
    // Raised only after a successful write, so a failed save gives the same reference again next
    // time.
    if (countingUp)
        _nCurrentMaxIndex = reference;
    return true;
}

// An unknown reference is no error; the result tells only whether the file was written. The
// counter is not lowered, so the number is not handed out again while counting up.
bool SMSExt::deleteSMSByID(int reference)
{
    const int position = findItemByID(reference);
    if (position >= 0)
        _arrayListByAnIMSI.removeAt(position);
    return saveData();
}

bool SMSExt::setSMSUnreadTagByID(int reference)
{
    const int position = findItemByID(reference);
    if (position >= 0) {
        QVariantMap record = _arrayListByAnIMSI.at(position).toMap();
        record.insert(kUnreadTag, kFalse);
        _arrayListByAnIMSI[position] = record;
    }
    return saveData();
}

bool SMSExt::saveData()
{
    // Nothing was ever loaded: there is no SIM to write for.
    if (!_blFinishLoadData || _strIMSI.isEmpty() || _blWriteBlocked)
        return false;
    _dictSMS.insert(_strIMSI, _arrayListByAnIMSI);
    bool written = false;
    // Each failed attempt is followed by a pause of 1000 ms, so a file that cannot be written
    // holds the caller for about three seconds.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        written = platform::PropertyList::writeFile(_strStorePath, _dictSMS).ok();
        if (written)
            break;
        m_wait(kWriteRetryMs);
    }
    return written;
}

// --- the engine's callbacks ---------------------------------------------------

int ImplGetSMSListInPC(void* context, const char* imsi, std::list<TSMSRecordInPC>& records)
{
    auto* store = static_cast<SMSExt*>(context);
    const QVariantList* list = store->loadDataByIMSI(text(imsi));
    if (list == nullptr)
        return 0;
    for (const QVariant& item : *list) {
        const QVariantMap map = item.toMap();
        // Zero-initialised, so a key missing from the stored record leaves 0, false or an empty
        // string.
        TSMSRecordInPC record{};
        if (map.contains(kRef))
            record.nRef = map.value(kRef).toInt();
        if (map.contains(kPduLen))
            record.nPduLen = map.value(kPduLen).toInt();
        if (map.contains(kPdu))
            record.strPdu = map.value(kPdu).toString().toStdString();
        if (map.contains(kUnreadTag))
            record.bUnread = map.value(kUnreadTag).toString() == kTrue;
        records.push_back(record);
    }
    return 0;
}

int ImplSaveSMSInPC(void* context, const char* imsi, const char* pdu, int tpduLength, int& reference, bool /*unread*/)
{
    auto* store = static_cast<SMSExt*>(context);
    // Makes this SIM's list current, since saveSMSByID takes no IMSI. The callback returns 0 for
    // success and 1 for failure.
    store->loadDataByIMSI(text(imsi));
    // A message the engine hands over is new, so it is kept unread.
    return store->saveSMSByID(text(pdu), tpduLength, reference, true) ? 0 : 1;
}

int ImplDeleteSMSInPC(void* context, const char* imsi, int reference)
{
    auto* store = static_cast<SMSExt*>(context);
    store->loadDataByIMSI(text(imsi));
    return store->deleteSMSByID(reference) ? 0 : 1;
}

int ImpSetSMSUnReadInPC(void* context, int reference)
{
    auto* store = static_cast<SMSExt*>(context);
    // The engine passes no IMSI here, so it is taken from the shell's device information.
    DeviceInfo info;
    if (g_APPShell != nullptr)
        g_APPShell->getDeviceInfo(info);
    store->loadDataByIMSI(info.strImsi);
    return store->setSMSUnreadTagByID(reference) ? 0 : 1;
}
