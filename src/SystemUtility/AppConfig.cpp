/*
 * Keeps connection profiles and settings in property lists under the user's data folder, and the
 * profiles' passwords in the credential store. A change to a list is written to its file first;
 * the write then queues a sync that brings the store's entries, keyed by list and position, into
 * line with it. Syncs, reads and the migration of older clear-text passwords share one request
 * queue, with m_slots remembering what each entry is known to hold. The first store failure sets
 * m_storeDown, after which passwords live in memory only. getFixApnByIMSI chooses the current SIM,
 * on which the SIM list's writes and default checks depend.
 */
#include "AppConfig.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "Bundle.h"
#include "CNSLog.h"
#include "ConvertUtilty.h"
#include "CredentialStore.h"
#include "NotificationCenter.h"
#include "PrivateFolder.h"
#include "PropertyList.h"
#include "StoreNotice.h"

using platform::CredentialStore;
using platform::PropertyList;

namespace {

const QString kUserListKey = QStringLiteral("UserAPNList");
const QString kIMSIListKey = QStringLiteral("UserIMSIAPNList");

const QString kDefaultAPNInfo = QStringLiteral("default APN info");
const QString kIfSetDefault = QStringLiteral("if setDefault");
const QString kDefaultIMSI = QStringLiteral("default IMSI");
// Switches are stored as these texts, not as booleans, and are compared as exact strings.
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");

const QString kAccount = QStringLiteral("ACCOUNT");
const QString kMCCMNC = QStringLiteral("MCCMNC");
const QString kDialNum = QStringLiteral("DIALNUM");
const QString kUserName = QStringLiteral("USER_NAME");
const QString kPassword = QStringLiteral("KEY_PASSWORD");
const QString kApn = QStringLiteral("APN");
const QString kAuthType = QStringLiteral("AUTHTYPE");
const QString kProxy = QStringLiteral("PROXY");

// A missing key or a value that is no text gives an empty but non-null string. The difference
// matters for strLegacyPassword, where null means that the file held no password at all.
QString textOf(const QVariantMap& dict, const QString& key)
{
    QVariant v = dict.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QStringLiteral("");
}

QString orEmpty(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// The integer a decimal text begins with, 0 when none (leading blanks skipped).
int leadingInt(const QString& text)
{
    QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    // isDigit() also accepts the digits of other scripts, which the limit of 128 keeps out. "2abc"
    // stops after one character and gives 2.
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    bool ok = false;
    // A lone sign or a number too large for int fails to convert and ends as 0.
    int value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

// The lines of a resource, each split into its TAB-separated fields; nullopt when
// the resource is missing.
std::optional<QList<QStringList>> resourceRows(const QString& path)
{
    QString text = ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(path);
    // Only a null text counts as missing. An empty one yields a single row with one empty field,
    // as does the end of a text closing with a line break; both row readers skip such a row as too
    // short.
    if (text.isNull())
        return std::nullopt;
    QList<QStringList> rows;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

bool isDictionary(const QVariant& v) { return v.typeId() == QMetaType::QVariantMap; }

// An empty array passes, while a single element that is no dictionary rejects the whole array.
bool isProfileArray(const QVariant& v)
{
    if (v.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList list = v.toList();
    return std::all_of(list.begin(), list.end(), isDictionary);
}

bool isProfileArrayByIMSI(const QVariant& v)
{
    if (!isDictionary(v))
        return false;
    const QVariantMap map = v.toMap();
    return std::all_of(map.begin(), map.end(), isProfileArray);
}

// The root of a store file of the expected shape. A file that is there but
// is no such property list is set aside (and the user told), so that the
// defaults written later never replace what it still holds.
QVariant readStoreFile(const QString& path, bool (*shaped)(const QVariant&))
{
    PropertyList::Result result;
    const QVariant root = PropertyList::readFile(path, &result);
    // A missing file and one that could not be read both count as empty and stay where they are;
    // only content that was read and found wrong is set aside.
    if (result.error == PropertyList::Error::NotFound || result.error == PropertyList::Error::ReadFailed)
        return {};
    if (!result.ok() || !shaped(root)) {
        StoreNotice::setAside(path, result.ok() ? QStringLiteral("not the expected content") : result.message);
        return {};
    }
    return root;
}

} // namespace

// The predefined profiles are read first because presetPassword searches them. The user's list is
// then loaded without asking the store, and background work starts last, when the paths and lists
// it uses are in place.
AppConfig::AppConfig(platform::CredentialStore* store)
    : m_store(store != nullptr ? store : &CredentialStore::system())
{
    _nCurBearer = -1;
    _aryLteApnList = readProfileResource(platform::Bundle::pathForResource(QStringLiteral("Predefined_LTEProfile"), QString()));
    _arrApnListFixed = readProfileResource(platform::Bundle::pathForResource(QStringLiteral("PredefinedProfile"), QString()));

    QString folder = getUserDataPath();
    _strUserAPNListFilePath = QStringLiteral("%1/%2").arg(folder, QStringLiteral("UserAPNList.plist"));
    _strUserIMSIApnListFilePath = QStringLiteral("%1/%2").arg(folder, QStringLiteral("UserIMSIAPNList.plist"));

    QVariantList userArray = readStoreFile(_strUserAPNListFilePath, isProfileArray).toList();
    bool legacy = false;
    _arrUserApnList = profilesFromArray(userArray, kUserListKey, false, &legacy);

    _arrPLMNList = readPLMNResource(platform::Bundle::pathForResource(QStringLiteral("PLMN"), QString()));

    _strSystemConfigFilePath = QStringLiteral("%1/%2").arg(folder, QStringLiteral("SystemConfig.plist"));
    _dictSystemConfig = readStoreFile(_strSystemConfigFilePath, isDictionary).toMap();
    QVariant mark = _dictSystemConfig.value(kDefaultAPNInfo);
    if (mark.typeId() == QMetaType::QVariantMap) {
        QVariantMap m = mark.toMap();
        _defAPNInfo.__isSetDefault = m.value(kIfSetDefault).toString();
        _defAPNInfo.__defaultIMSI = m.value(kDefaultIMSI).toString();
    }

    // Only checked here: a damaged file goes aside before anything rewrites it.
    readStoreFile(_strUserIMSIApnListFilePath, isProfileArrayByIMSI);

    // Older files kept passwords in the clear: they move to the credential
    // store in the background.
    if (legacy)
        writeUserApnListToFile();
    // Set after the possible write above: if that started a sync of the user's list, runSync
    // returns at once and the migration begins when that sync ends.
    m_migrateOtherIMSIs = true;
    runSync();
}

QString AppConfig::getUserDataPath()
{
    QString path = QStringLiteral("%1/Documents/Netdeck User Data").arg(QDir::homePath());
    // A home without a Documents folder would otherwise lose every file.
    platform::makePrivateFolder(path);
    return path;
}

// ---- resources ----

QList<APNInfoPtr> AppConfig::readProfileResource(const QString& path)
{
    QList<APNInfoPtr> out;
    const QList<QStringList> rows = resourceRows(path).value_or(QList<QStringList>());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList& f = rows[i];
        // The seven fields up to the authentication type are required; a shorter row is logged and
        // skipped, and the rows after it are still read.
        if (f.size() < 7) {
            CNSLOG(CNSLOG_ERROR, "FixAPN list incorrect!! in %d lien", static_cast<int>(i));
            continue;
        }
        auto info = std::make_shared<APNInfo>();
        info->strAccount = f[0];
        info->strMCCMNC = f[1];
        info->strDialNum = f[2];
        info->strUserName = f[3];
        info->strPassword = f[4];
        info->strApn = f[5];
        info->nAuthType = leadingInt(f[6]);
        // Shorter lines leave the later fields absent.
        if (f.size() > 7)
            info->strSPN = f[7];
        // Field 8 is not used. A row of nine fields sets strSPN from f[7] and leaves both DNS
        // texts null; the tenth field fills strDNS1 and the eleventh strDNS2.
        if (f.size() > 9)
            info->strDNS1 = f[9];
        if (f.size() > 10)
            info->strDNS2 = f[10];
        out.append(info);
    }
    return out;
}

QList<AppConfig::PLMNRow> AppConfig::readPLMNResource(const QString& path)
{
    QList<PLMNRow> out;
    const QList<QStringList> rows = resourceRows(path).value_or(QList<QStringList>());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList& f = rows[i];
        if (f.size() != 2) {
            CNSLOG(CNSLOG_ERROR, "PLMN list incorrect!! in %d lien", static_cast<int>(i));
            continue;
        }
        out.append(PLMNRow{f[0], f[1]});
    }
    return out;
}

// The code must match exactly, not as a prefix. The first row wins when a code is listed twice,
// and an unknown code gives an empty text.
QString AppConfig::getOperatorNameByNumeric(const QString& numeric) const
{
    for (const PLMNRow& row : _arrPLMNList) {
        if (row.MCCMNC == numeric)
            return row.OP_NAME;
    }
    return QStringLiteral("");
}

// ---- profile lists ----

namespace {
// A store that neither answers nor fails is given up after this long; a prompt
// the user is answering stays open well within it.
constexpr int kStoreAnswerMs = 90000;
} // namespace

// Names a store entry by its zero-based place, so the third user profile is kept under
// "UserAPNList/2". The key follows the place and not the profile: after an insertion, removal or
// swap the entries are wrong until a sync has moved them.
QString AppConfig::credentialKey(const QString& listKey, int position) const
{
    return QStringLiteral("%1/%2").arg(listKey).arg(position);
}

QString AppConfig::imsiListKey(const QString& IMSI) const { return kIMSIListKey + QLatin1Char('/') + IMSI; }

// Grows the list with default slots up to the position, so a caller may record an answer for a
// place not seen before. The reference is good only until the list grows again; use it at once.
AppConfig::Slot& AppConfig::slotAt(const QString& listKey, int position)
{
    QList<Slot>& entries = m_slots[listKey];
    while (entries.size() <= position)
        entries.append(Slot{});
    return entries[position];
}

// The password a predefined profile gives the SIM's profile it was copied
// from: such passwords come from the resources and need no store entry.
std::optional<QString> AppConfig::presetPassword(const APNInfo& info) const
{
    // The account, APN, user name and authentication type must all agree, and the fixed list is
    // searched before the LTE one. A preset with an empty password still counts as found, unlike
    // nullopt.
    for (const QList<APNInfoPtr>* presets : {&_arrApnListFixed, &_aryLteApnList}) {
        for (const APNInfoPtr& p : *presets) {
            if (p->strAccount == info.strAccount && p->strApn == info.strApn && p->strUserName == info.strUserName &&
                p->nAuthType == info.nAuthType)
                return p->strPassword;
        }
    }
    return std::nullopt;
}

// What the store should hold for the profile; empty for no entry.
QString AppConfig::wantedSecret(const APNInfo& info, bool simList) const
{
    // A profile whose password is still unread also has an empty strPassword, so callers must test
    // passwordPending first; otherwise its entry would look unneeded and be removed.
    if (info.strPassword.isEmpty())
        return QString();
    // An optional without a value never equals a text, so a SIM profile matching no preset goes on
    // to need an entry. So does one whose password differs from its preset's.
    if (simList && presetPassword(info) == info.strPassword)
        return QString();
    return info.strPassword;
}

QList<APNInfoPtr> AppConfig::profilesFromArray(const QVariantList& array, const QString& listKey, bool simList, bool* legacy)
{
    QList<APNInfoPtr> out;
    QList<Slot> entries;
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array[i].typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap dict = array[i].toMap();
        auto info = std::make_shared<APNInfo>();
        info->strAccount = textOf(dict, kAccount);
        info->strMCCMNC = textOf(dict, kMCCMNC);
        info->strDialNum = textOf(dict, kDialNum);
        info->strUserName = textOf(dict, kUserName);
        info->strApn = textOf(dict, kApn);
        info->nAuthType = dict.value(kAuthType).toInt();
        info->strProxy = textOf(dict, kProxy);
        // The entry under this position belongs to whatever profile was written here.
        Slot slot{Slot::Unknown, QString()};
        std::optional<QString> preset = simList ? presetPassword(*info) : std::nullopt;
        // The key's presence decides, even with an empty text. An empty password written while the
        // store was down therefore stands as the password, and no store entry is read for the
        // profile.
        if (dict.contains(kPassword)) {
            // Written by an older version, or kept because the store could not take it.
            info->strPassword = textOf(dict, kPassword);
            info->strLegacyPassword = info->strPassword;
            if (legacy)
                *legacy = true;
        } else if (preset) {
            // The SIM's lists hold only the operators' profiles: nothing to read.
            info->strPassword = *preset;
            slot.kind = Slot::Absent;
        } else {
            // Read from the store only when it is needed.
            info->strPasswordKey = credentialKey(listKey, static_cast<int>(out.size()));
            // Remembers that this session counted on the entry, so entryMisleads can tell an
            // unread entry someone relies on from one nobody has claimed.
            m_claimedEntries.insert(info->strPasswordKey);
        }
        entries.append(slot);
        out.append(info);
    }
    // What the session already learnt about an entry outlives a second reading of the same list;
    // only Absent slots take the new value. With Holds and Absent known and three Unknown read,
    // the result is Holds, Unknown, Unknown.
    QList<Slot>& known = m_slots[listKey];
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i >= known.size())
            known.append(entries[i]);
        else if (known[i].kind == Slot::Absent)
            known[i] = entries[i];
    }
    return out;
}

// Whether the next session, reading the profile's entry by its position,
// could find another profile's password there.
bool AppConfig::entryMisleads(const APNInfo& info, const QString& listKey, int position, bool simList) const
{
    const QString key = credentialKey(listKey, position);
    // Not read yet but still at its own place: the next session will look under the same key and
    // find the right password.
    if (passwordPending(info) && info.strPasswordKey == key)
        return false;
    // The next session takes such a profile's password from the resources and does not look at the
    // entry.
    if (simList && presetPassword(info))
        return false;
    const QList<Slot> known = m_slots.value(listKey);
    const Slot slot = position < known.size() ? known[position] : Slot{};
    // A pending profile gets here only after moving away from its own entry, so whatever this one
    // holds belongs to another profile. Otherwise the held text has to be exactly the wanted one.
    if (slot.kind == Slot::Holds)
        return passwordPending(info) || slot.secret != wantedSecret(info, simList);
    // Unknown: misleading when a profile read at start was to take its password from there.
    return slot.kind == Slot::Unknown && m_claimedEntries.contains(key);
}

// Builds what goes into the file. It also changes the profiles: a legacy password that was edited,
// or that needs no store entry, is forgotten here. Passwords are left out, apart from the two
// cases handled below.
QVariantList AppConfig::arrayFromProfiles(const QList<APNInfoPtr>& list, const QString& listKey, bool simList)
{
    QVariantList array;
    for (const APNInfoPtr& p : list) {
        APNInfo& info = *p;
        const int position = static_cast<int>(array.size());
        QVariantMap dict{
            {kAccount, orEmpty(info.strAccount)},
            {kMCCMNC, orEmpty(info.strMCCMNC)},
            {kDialNum, orEmpty(info.strDialNum)},
            {kUserName, orEmpty(info.strUserName)},
            {kApn, orEmpty(info.strApn)},
            {kAuthType, info.nAuthType},
            {kProxy, orEmpty(info.strProxy)},
        };
        // An older clear-text password stays in its file until the store holds
        // it; a changed one is never written there.
        if (!info.strLegacyPassword.isNull()) {
            // With legacy and current password both "a", the "a" stays in the file until a sync
            // has stored it. Once the user changes it to "b", the legacy text is cleared and "b"
            // goes to the store alone.
            if (info.strLegacyPassword != info.strPassword || wantedSecret(info, simList).isEmpty())
                info.strLegacyPassword.clear();
            else
                dict.insert(kPassword, info.strLegacyPassword);
        }
        // With the store down its entries cannot follow a move: an empty
        // password here keeps the next session from reading another
        // profile's entry for this one.
        if (m_storeDown && !dict.contains(kPassword) && entryMisleads(info, listKey, position, simList))
            dict.insert(kPassword, QStringLiteral(""));
        array.append(dict);
    }
    return array;
}

// Records a read's outcome in the slot, then hands the password to the profile if it still waits
// for that key. The slot is updated in either case, since the answer describes the store and not
// the profile.
void AppConfig::takeReadAnswer(APNInfo& info, const QString& key, const CredentialStore::Result& r, const QString& secret)
{
    // A SIM's list key contains a slash itself, so the cut is at the last one:
    // "UserIMSIAPNList/00101/2" splits into the list "UserIMSIAPNList/00101" and position 2.
    const qsizetype cut = key.lastIndexOf(QLatin1Char('/'));
    const QString listKey = key.left(cut);
    const int position = key.mid(cut + 1).toInt();
    if (r.ok())
        slotAt(listKey, position) = Slot{Slot::Holds, secret};
    else if (r.error == CredentialStore::Error::NotFound)
        slotAt(listKey, position) = Slot{};
    else
        CNSLOG(CNSLOG_ERROR, "password read error!!! %s", qUtf8Printable(r.message));
    // A password typed meanwhile has cleared the key and wins.
    if (info.strPasswordKey != key || !(r.ok() || r.error == CredentialStore::Error::NotFound))
        return;
    // A missing entry is a final answer too and leaves the password empty. After any other failure
    // the key is kept, so the profile still counts as pending and is not mistaken for one without
    // a password.
    info.strPasswordKey = QString();
    if (r.ok())
        info.strPassword = secret;
}

// Makes sure a pending password has been asked for before done runs. done is also called when the
// read fails, so the caller must still check whether the password is pending. It is dropped when
// context is gone by then, and a null context counts as gone.
void AppConfig::readPassword(const APNInfoPtr& info, QObject* context, std::function<void()> done)
{
    QPointer<QObject> guard(context);
    auto answer = [guard, done = std::move(done)] {
        if (guard)
            done();
    };
    if (!info || !passwordPending(*info)) {
        // Nothing to read, yet the answer still comes through the event loop, so done does not run
        // inside this call.
        QTimer::singleShot(0, m_context.get(), answer);
        return;
    }
    const QString key = info->strPasswordKey;
    // The captured shared pointer keeps the profile alive until the answer, even if it is deleted
    // from its list meanwhile.
    ask(StoreOp::Read, key, QString(), [this, info, key, answer](const CredentialStore::Result& r, const QString& secret) {
        takeReadAnswer(*info, key, r, secret);
        answer();
    });
}

// True when no request is open or waiting, no list is being synced or queued, and the migration of
// the other SIMs' passwords has ended or been given up.
bool AppConfig::credentialsSettled() const
{
    return !m_current && m_requests.isEmpty() && !m_syncBusy && m_syncJobs.isEmpty() && !m_migrateOtherIMSIs;
}

// ---- the credential store, one request at a time ----

void AppConfig::ask(StoreOp op, const QString& key, const QString& secret, Answer done)
{
    m_requests.append(Request{op, key, secret, std::move(done)});
    pumpRequests();
}

void AppConfig::pumpRequests()
{
    // m_current doubles as the lock: while it is set, new requests wait in m_requests, and
    // finishRequest starts the next one.
    if (m_current || m_requests.isEmpty())
        return;
    m_current = m_requests.takeFirst();
    // The serial ties each answer and time-out to its own request, because the timers are not
    // cancelled.
    const int serial = ++m_requestSerial;
    QObject* context = m_context.get();
    if (m_storeDown) {
        // The session's answer is known: the store is not asked again.
        QTimer::singleShot(0, context, [this, serial] {
            finishRequest(serial, {CredentialStore::Error::Unavailable, QStringLiteral("not asked again")}, QString());
        });
        return;
    }
    QTimer::singleShot(kStoreAnswerMs, context, [this, serial] {
        finishRequest(serial, {CredentialStore::Error::Unavailable, QStringLiteral("the password store did not answer")},
                      QString());
    });
    auto answered = [this, serial](const CredentialStore::Result& r) { finishRequest(serial, r, QString()); };
    switch (m_current->op) {
    case StoreOp::Read:
        m_store->read(m_current->key, context,
                      [this, serial](const CredentialStore::Result& r, const QString& s) { finishRequest(serial, r, s); });
        break;
    case StoreOp::Write:
        m_store->write(m_current->key, m_current->secret, context, answered);
        break;
    case StoreOp::Remove:
        m_store->remove(m_current->key, context, answered);
        break;
    }
}

void AppConfig::finishRequest(int serial, const CredentialStore::Result& r, const QString& secret)
{
    // A late answer after the time-out, or the time-out after the answer.
    if (serial != m_requestSerial || !m_current)
        return;
    // The request is moved out and the lock released before the callback, which may call ask() and
    // thereby start the next request.
    Request done = std::move(*m_current);
    m_current.reset();
    // Only a read or a removal can find nothing; a write that does failed.
    if (!r.ok() && (r.error != CredentialStore::Error::NotFound || done.op == StoreOp::Write))
        storeFailed(r.message);
    if (done.done)
        done.done(r, secret);
    // Does nothing when the callback has already started a request.
    pumpRequests();
}

// Acts on the first failure only: the user is notified once, and the store is not asked again in
// this session.
void AppConfig::storeFailed(const QString& reason)
{
    if (m_storeDown)
        return;
    // Must be set before the writes below. arrayFromProfiles adds its protecting empty passwords
    // only while it is set, and queueSync then returns without queuing work for a store that is
    // down.
    m_storeDown = true;
    CNSLOG(CNSLOG_ERROR, "password store error!!! passwords are kept in memory: %s", qUtf8Printable(reason));
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kPasswordsInMemoryNotification), nullptr,
                                                        {{QStringLiteral("REASON"), reason}});
    // The files may already list an order the store did not follow.
    auto misleads = [this](const QList<APNInfoPtr>& list, const QString& listKey, bool simList) {
        for (int i = 0; i < list.size(); ++i) {
            if (entryMisleads(*list[i], listKey, i, simList))
                return true;
        }
        return false;
    };
    // A file is rewritten only when at least one of its profiles would pick up a wrong entry;
    // otherwise it can stay as it is.
    if (misleads(_arrUserApnList, kUserListKey, false))
        writeUserApnListToFile();
    if (!_strIMSIRetain.isEmpty() && misleads(_arrUserIMSIApnList, imsiListKey(_strIMSIRetain), true))
        writeUserIMSIApnListToFile();
}

// ---- bringing the lists' passwords into the store ----

void AppConfig::queueSync(const QString& listKey, const QList<APNInfoPtr>& profiles, bool simList)
{
    if (m_storeDown)
        return;
    // A list still waiting takes over the newer profiles, so several quick saves cost one sync. A
    // job already running is no longer in this queue; it finishes, and the newer list follows as a
    // job of its own.
    for (SyncJob& job : m_syncJobs) {
        if (job.listKey == listKey) {
            job.profiles = profiles;
            return;
        }
    }
    m_syncJobs.append(SyncJob{listKey, profiles, simList});
    runSync();
}

// Starts the next piece of background work if none is running. Queued lists go before the
// migration, so what the user just saved does not wait for all the other SIMs.
void AppConfig::runSync()
{
    if (m_syncBusy)
        return;
    if (m_storeDown) {
        // Dropping the work, and the migration with it, lets credentialsSettled become true
        // although the store is down.
        m_syncJobs.clear();
        m_migrateOtherIMSIs = false;
        return;
    }
    if (!m_syncJobs.isEmpty()) {
        m_running = m_syncJobs.takeFirst();
        m_syncBusy = true;
        m_legacyMoved = false;
        syncStep();
    } else if (m_migrateOtherIMSIs) {
        m_syncBusy = true;
        migrateStep();
    }
}

// Runs after each answer of a sync. With the store down the job is abandoned and runSync clears
// the rest; otherwise the list is scanned again from its start.
void AppConfig::syncStepDone()
{
    if (m_storeDown) {
        m_running.reset();
        m_syncBusy = false;
        runSync();
        return;
    }
    syncStep();
}

// Compares the list with the known slots and sends at most one request per call, for the first
// difference found; the answer leads back here through syncStepDone. Positions already right are
// passed over, so each round gets further. The loop ends because an answer either updates a
// profile or slot or marks the store as down.
void AppConfig::syncStep()
{
    const SyncJob& job = *m_running;
    const QString listKey = job.listKey;
    const int count = static_cast<int>(job.profiles.size());

    // Passwords not read yet whose entries are about to take another profile's
    // are read first, so a store that was not asked at start loses nothing now.
    for (int i = 0; i < count; ++i) {
        const APNInfoPtr& p = job.profiles[i];
        // Example: the first of two unread user profiles is deleted, so the second now stands at 0
        // with the key "UserAPNList/1". Its password is read first, then written to entry 0, and
        // entry 1 is removed.
        if (passwordPending(*p) && p->strPasswordKey != credentialKey(listKey, i)) {
            const QString key = p->strPasswordKey;
            ask(StoreOp::Read, key, QString(), [this, p, key](const CredentialStore::Result& r, const QString& secret) {
                takeReadAnswer(*p, key, r, secret);
                syncStepDone();
            });
            return;
        }
    }

    const int known = static_cast<int>(m_slots.value(listKey).size());
    // Runs to the longer of the two, so entries past the end of a shortened list are visited and
    // removed.
    for (int i = 0; i < std::max(count, known); ++i) {
        const Slot slot = i < known ? m_slots.value(listKey)[i] : Slot{};
        const QString key = credentialKey(listKey, i);
        QString want;
        if (i < count) {
            const APNInfoPtr& p = job.profiles[i];
            // The loop above has read every unread profile that had moved, so one still pending
            // here stands at its own position.
            if (passwordPending(*p))
                continue; // still under its own entry
            want = wantedSecret(*p, job.simList);
            if (!want.isEmpty() && slot.kind == Slot::Holds && slot.secret == want) {
                // The store is now known to hold this password, so the clear-text copy can go.
                // m_legacyMoved asks for a rewrite of the file once the whole list is done.
                if (!p->strLegacyPassword.isNull()) {
                    p->strLegacyPassword.clear();
                    m_legacyMoved = true;
                }
                continue;
            }
        }
        // No entry is wanted when the profile has no password, when its preset supplies it, or
        // when the position lies past the end of the list.
        if (want.isEmpty()) {
            // A position past the list as read may still hold a password left by
            // a session whose store was down; the next session would read it.
            const bool unseen = i < count && i >= known && !(job.simList && presetPassword(*job.profiles[i])) &&
                                !m_clearedEntries.contains(key);
            // Absent may only mean that nobody has looked, which is what unseen stands for.
            // m_clearedEntries is needed because trailing Absent slots are trimmed at the end of a
            // sync; without it the same removal would be asked for at every save.
            if (slot.kind == Slot::Absent && !unseen)
                continue;
            ask(StoreOp::Remove, key, QString(), [this, listKey, i, key](const CredentialStore::Result& r, const QString&) {
                // An entry that was not there is as good as removed.
                if (r.ok() || r.error == CredentialStore::Error::NotFound) {
                    slotAt(listKey, i) = Slot{};
                    m_clearedEntries.insert(key);
                }
                syncStepDone();
            });
            return;
        }
        // The slot records the text that was sent, not the profile's current one. If the password
        // is edited while the write is under way, the next scan sees the difference and writes
        // again.
        ask(StoreOp::Write, key, want, [this, listKey, i, want](const CredentialStore::Result& r, const QString&) {
            if (r.ok())
                slotAt(listKey, i) = Slot{Slot::Holds, want};
            syncStepDone();
        });
        return;
    }

    // Everything is in place; an older file is rewritten without the passwords now kept.
    QList<Slot>& entries = m_slots[listKey];
    // Only the tail is trimmed. An Absent slot between others must stay, since the index of a slot
    // is its position in the list.
    while (!entries.isEmpty() && entries.last().kind == Slot::Absent)
        entries.removeLast();
    const bool rewrite = m_legacyMoved;
    // Copied out because job refers into m_running, which the next line empties.
    const bool simList = job.simList;
    m_running.reset();
    // Released before the rewrite below, whose own queueSync can then start at once. That second
    // sync finds no legacy text left, so the rewrite does not repeat.
    m_syncBusy = false;
    if (rewrite) {
        if (!simList)
            writeUserApnListToFile();
        else if (listKey == imsiListKey(_strIMSIRetain))
            writeUserIMSIApnListToFile();
    }
    runSync();
}

// Clear-text passwords of other SIMs' lists move into the store one by one.
void AppConfig::migrateStep()
{
    // Read afresh at each step, because lists may have been saved while the previous answer was
    // awaited.
    const QVariantMap file = PropertyList::readFile(_strUserIMSIApnListFilePath).toMap();
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        // The current SIM's list is left to its own sync, which works from the profiles in memory.
        if (it.key() == _strIMSIRetain || it.value().typeId() != QMetaType::QVariantList)
            continue;
        const QVariantList array = it.value().toList();
        for (int i = 0; i < array.size(); ++i) {
            const QVariantMap dict = array[i].toMap();
            const QString key = credentialKey(imsiListKey(it.key()), i);
            if (!dict.contains(kPassword) || m_migrationTried.contains(key))
                continue;
            // Each entry is tried once per session. Should its clear text remain in the file,
            // because the store refused it or the file could not be written, the scan moves on
            // instead of repeating it forever.
            m_migrationTried.insert(key);
            const QString IMSI = it.key();
            const QString password = textOf(dict, kPassword);
            // A temporary profile with just the fields wantedSecret and presetPassword compare.
            APNInfo probe;
            probe.strAccount = textOf(dict, kAccount);
            probe.strApn = textOf(dict, kApn);
            probe.strUserName = textOf(dict, kUserName);
            probe.nAuthType = dict.value(kAuthType).toInt();
            probe.strPassword = password;
            // An empty or preset password needs no store entry, so it only leaves the file.
            if (wantedSecret(probe, true).isEmpty()) {
                dropLegacyPassword(IMSI, i, password);
                // Continues through the event loop, so a long run of such entries neither nests
                // calls nor blocks.
                QTimer::singleShot(0, m_context.get(), [this] { migrateStep(); });
                return;
            }
            ask(StoreOp::Write, key, password, [this, IMSI, i, password](const CredentialStore::Result& r, const QString&) {
                // The clear text is removed only after the store has confirmed the write; until
                // then the file holds the only lasting copy.
                if (r.ok()) {
                    slotAt(imsiListKey(IMSI), i) = Slot{Slot::Holds, password};
                    dropLegacyPassword(IMSI, i, password);
                } else {
                    CNSLOG(CNSLOG_ERROR, "password store error!!! kept in the file: %s", qUtf8Printable(r.message));
                }
                if (m_storeDown) {
                    m_migrateOtherIMSIs = false;
                    m_syncBusy = false;
                    runSync();
                    return;
                }
                migrateStep();
            });
            return;
        }
    }
    // A full scan found nothing left to try, so the migration is over for this session, and lists
    // queued meanwhile get their turn.
    m_migrateOtherIMSIs = false;
    m_syncBusy = false;
    runSync();
}

// Takes one clear-text password out of the file and leaves the rest of it untouched.
void AppConfig::dropLegacyPassword(const QString& IMSI, int position, const QString& password)
{
    QVariantMap file = PropertyList::readFile(_strUserIMSIApnListFilePath).toMap();
    QVariantList array = file.value(IMSI).toList();
    if (position >= array.size())
        return;
    QVariantMap dict = array[position].toMap();
    // The list may have been rewritten while the store was answering, so the position alone proves
    // nothing: the text is removed only if it is still the one that was handled.
    if (!dict.contains(kPassword) || textOf(dict, kPassword) != password)
        return;
    dict.remove(kPassword);
    array[position] = dict;
    file.insert(IMSI, array);
    if (!PropertyList::writeFile(_strUserIMSIApnListFilePath, file))
        CNSLOG(CNSLOG_ERROR, "file write error!!!");
}

// Returns 0 on success and 1 when the file could not be written. In that case the store is not
// touched either, so its entries still fit the order in the old file.
int AppConfig::writeUserApnListToFile()
{
    QVariantList array = arrayFromProfiles(_arrUserApnList, kUserListKey, false);
    if (!PropertyList::writeFile(_strUserAPNListFilePath, array)) {
        CNSLOG(CNSLOG_ERROR, "file write error!!!");
        return 1;
    }
    // The store follows the file: its entries are by position in the list written.
    queueSync(kUserListKey, _arrUserApnList, false);
    return 0;
}

int AppConfig::writeUserIMSIApnListToFile()
{
    // Without a current SIM there is no key to save the list under.
    if (_strIMSIRetain.isEmpty())
        return 1;
    // The file holds the lists of all SIMs, so it is read whole and only this SIM's part is
    // replaced.
    QVariantMap file = PropertyList::readFile(_strUserIMSIApnListFilePath).toMap();
    file.insert(_strIMSIRetain, arrayFromProfiles(_arrUserIMSIApnList, imsiListKey(_strIMSIRetain), true));
    if (!PropertyList::writeFile(_strUserIMSIApnListFilePath, file)) {
        CNSLOG(CNSLOG_ERROR, "file write error!!!");
        return 1;
    }
    queueSync(imsiListKey(_strIMSIRetain), _arrUserIMSIApnList, true);
    return 0;
}

// Appends the fixed profiles whose operator code begins the IMSI and returns how many it added;
// what Result already holds stays. The code "00101" matches an IMSI such as "001010123456789".
int AppConfig::findApnItemByIMSI(const QString& IMSI, QList<APNInfoPtr>* Result)
{
    if (Result == nullptr)
        return 0;
    int found = 0;
    for (const APNInfoPtr& info : _arrApnListFixed) {
        // An empty prefix is no operator code.
        if (!info->strMCCMNC.isEmpty() && IMSI.startsWith(info->strMCCMNC)) {
            Result->append(info);
            ++found;
        }
    }
    return found;
}

QList<APNInfoPtr> AppConfig::getFixApnByIMSI(const QString& IMSI, const QString& SPN)
{
    // Comes first because both default checks below compare the stored default's IMSI with this
    // one.
    _strIMSIRetain = IMSI;
    const QString listKey = imsiListKey(IMSI);
    QVariant saved = PropertyList::readFile(_strUserIMSIApnListFilePath).toMap().value(IMSI);
    bool hasSaved = saved.typeId() == QMetaType::QVariantList;
    bool defaultFromSIM = isSetDefaultUserApn() && isFromIMSI();

    QList<APNInfoPtr> result;
    // A saved list is used only while the default profile comes from this SIM, because its order
    // carries the default. In other cases the list is built again from the fixed profiles and
    // replaces the saved one below.
    if (defaultFromSIM && hasSaved) {
        result = profilesFromArray(saved.toList(), listKey, true, nullptr);
    } else {
        if (defaultFromSIM) {
            // The default belonged to a list that is gone; the stored mark stays.
            _defAPNInfo.__isSetDefault = kFalse;
            _defAPNInfo.__defaultIMSI = QStringLiteral("");
        }
        if (!SPN.isEmpty()) {
            for (const APNInfoPtr& info : _arrApnListFixed) {
                // The provider name narrows the choice to one profile: the first with this name
                // whose operator code also fits.
                if (info->strSPN == SPN && !info->strMCCMNC.isEmpty() && IMSI.startsWith(info->strMCCMNC)) {
                    result.append(info);
                    break;
                }
            }
        }
        if (result.isEmpty()) {
            int found = findApnItemByIMSI(IMSI, &result);
            // With several matches, those bound to a provider name are dropped: of three with one
            // named, two remain. A single match is kept even if it has a name.
            if (found > 1)
                result.removeIf([](const APNInfoPtr& info) { return !info->strSPN.isEmpty(); });
        }
    }
    _arrUserIMSIApnList = result;
    writeUserIMSIApnListToFile();
    return result;
}

// One index covers both lists: values below kIMSIListBase address the user's list, and
// kIMSIListBase + 2 is the third profile of the SIM's list. A bad index or a null profile changes
// no entry, yet the list is written and that result returned.
int AppConfig::saveUserAPNItem(int index, const APNInfoPtr& APNInfo)
{
    bool sim = index >= kIMSIListBase;
    QList<APNInfoPtr>& list = sim ? _arrUserIMSIApnList : _arrUserApnList;
    int position = sim ? index - kIMSIListBase : index;
    if (position < 0 || position >= list.size() || !APNInfo)
        CNSLOG(CNSLOG_ERROR, "index is over max count nIndex = %d", position);
    else
        list[position] = APNInfo;
    return sim ? writeUserIMSIApnListToFile() : writeUserApnListToFile();
}

int AppConfig::addUserAPNItem(const APNInfoPtr& info)
{
    if (!info)
        return 1;
    _arrUserApnList.append(info);
    return writeUserApnListToFile();
}

// Later profiles move up by one; the write queues the sync that moves their passwords too. A
// position out of range is ignored.
void AppConfig::deleteSingleUserApnItem(int position)
{
    if (position < 0 || position >= _arrUserApnList.size())
        return;
    _arrUserApnList.removeAt(position);
    writeUserApnListToFile();
}

int AppConfig::deleteUserApnItems(const QVariant&) { return 0; }

// ---- default profile ----

int AppConfig::setDefaultUserApnItemsByIndex(int index)
{
    bool sim = index >= kIMSIListBase;
    QList<APNInfoPtr>& list = sim ? _arrUserIMSIApnList : _arrUserApnList;
    int position = sim ? index - kIMSIListBase : index;
    if (list.isEmpty() || position < 0 || position >= list.size())
        return 0;
    // The default profile is marked by standing first in its list, so it trades places with the
    // one there: choosing index 2 of A, B, C gives C, B, A.
    if (list.size() > 1)
        list.swapItemsAt(0, position);
    _defAPNInfo.__isSetDefault = kTrue;
    // An empty IMSI says that the default is in the user's own list, any other that it is in that
    // SIM's list.
    _defAPNInfo.__defaultIMSI = sim ? orEmpty(_strIMSIRetain) : QStringLiteral("");
    _dictSystemConfig.insert(kDefaultAPNInfo, QVariantMap{{kDefaultIMSI, _defAPNInfo.__defaultIMSI},
                                                          {kIfSetDefault, kTrue}});
    if (sim)
        writeUserIMSIApnListToFile();
    writeUserApnListToFile();
    writeSystemConfigToFile();
    return 0;
}

int AppConfig::setDefaultUserApnItems(const APNInfoPtr& info)
{
    // Shared pointers are compared, so this must be the very object from the user's list; a copy
    // with equal fields is not found, and nothing changes.
    qsizetype position = _arrUserApnList.indexOf(info);
    if (_arrUserApnList.isEmpty() || position < 0)
        return 0;
    return setDefaultUserApnItemsByIndex(static_cast<int>(position));
}

int AppConfig::removeDefaultApnItems()
{
    // Only the mark is cleared; the profile keeps its first place in the list.
    _defAPNInfo.__isSetDefault = kFalse;
    _defAPNInfo.__defaultIMSI = QStringLiteral("");
    _dictSystemConfig.insert(kDefaultAPNInfo, QVariantMap{{kDefaultIMSI, QStringLiteral("")}, {kIfSetDefault, kFalse}});
    writeSystemConfigToFile();
    return 0;
}

bool AppConfig::isSetDefaultUserApn() const
{
    // A default from the user's list counts with any SIM, one from a SIM's list only while that
    // SIM is the current one.
    return _defAPNInfo.__isSetDefault == kTrue &&
           (_defAPNInfo.__defaultIMSI.isEmpty() || _defAPNInfo.__defaultIMSI == _strIMSIRetain);
}

bool AppConfig::isFromIMSI() const
{
    return _defAPNInfo.__isSetDefault == kTrue && !_defAPNInfo.__defaultIMSI.isEmpty() &&
           _defAPNInfo.__defaultIMSI == _strIMSIRetain;
}

APNInfoPtr AppConfig::getDefaultUserAPNItem() const
{
    if (!isSetDefaultUserApn())
        return nullptr;
    const QList<APNInfoPtr>& list = _defAPNInfo.__defaultIMSI.isEmpty() ? _arrUserApnList : _arrUserIMSIApnList;
    // setDefaultUserApnItemsByIndex moved the default to the front, so the first item is the one
    // wanted.
    return list.isEmpty() ? nullptr : list.first();
}

// ---- settings ----

bool AppConfig::boolSetting(const char* key, bool defaultOn)
{
    QString name = QString::fromLatin1(key);
    QVariant value = _dictSystemConfig.value(name);
    // A switch read for the first time is stored with its default, so this getter can write the
    // settings file.
    if (!value.isValid()) {
        _dictSystemConfig.insert(name, defaultOn ? kTrue : kFalse);
        writeSystemConfigToFile();
        return defaultOn;
    }
    // Everything except the exact text FALSE counts as on, including values of another type.
    return !(value.typeId() == QMetaType::QString && value.toString() == kFalse);
}

void AppConfig::setBoolSetting(const char* key, bool on)
{
    _dictSystemConfig.insert(QString::fromLatin1(key), on ? kTrue : kFalse);
    writeSystemConfigToFile();
}

void AppConfig::setSMSValidityPeriod(int vp)
{
    _dictSystemConfig.insert(QStringLiteral("SMS_VP"), vp);
    writeSystemConfigToFile();
}

// Gives 0 when no period was ever stored.
int AppConfig::getSMSValidityPeriod() const { return _dictSystemConfig.value(QStringLiteral("SMS_VP")).toInt(); }

void AppConfig::setConnectSoundEnable(bool on) { setBoolSetting("SOUND_CONNECT", on); }
bool AppConfig::getConnectSoundEnable() { return boolSetting("SOUND_CONNECT", true); }
void AppConfig::setDisconnectSoundEnable(bool on) { setBoolSetting("SOUND_DISCONNECT", on); }
bool AppConfig::getDisconnectSoundEnable() { return boolSetting("SOUND_DISCONNECT", true); }
void AppConfig::setSMSIncomingSoundEnable(bool on) { setBoolSetting("SOUND_SMS_INCOMING", on); }
bool AppConfig::getSMSIncomingSoundEnable() { return boolSetting("SOUND_SMS_INCOMING", true); }
void AppConfig::setSMSDeliveryReportEnable(bool on) { setBoolSetting("SOUND_SMS_DELIVERY_REPORT", on); }
// The only one of these switches that starts as off.
bool AppConfig::getSMSDeliveryReportEnable() { return boolSetting("SOUND_SMS_DELIVERY_REPORT", false); }
void AppConfig::setAutoConnect(bool on) { setBoolSetting("AUTO_CONNECT", on); }
bool AppConfig::getAutoConnectState() { return boolSetting("AUTO_CONNECT", true); }
void AppConfig::setCallPromptEnable(bool on) { setBoolSetting("CALL_PROMPT", on); }
bool AppConfig::getCallPromptEnable() { return boolSetting("CALL_PROMPT", true); }
void AppConfig::setRingringSoundEnable(bool on) { setBoolSetting("SOUND_RINGRING", on); }
bool AppConfig::getRingringSoundEnable() { return boolSetting("SOUND_RINGRING", true); }
void AppConfig::setRingringSoundPath(const QString& path)
{
    _dictSystemConfig.insert(QStringLiteral("RINGRING_SOUND_PATH"), path);
    writeSystemConfigToFile();
}
QString AppConfig::getRingringSoundPath() const
{
    return _dictSystemConfig.value(QStringLiteral("RINGRING_SOUND_PATH")).toString();
}

bool AppConfig::saveConfigObject(const QVariant& object, const QString& forKey)
{
    // A value that cannot be written would make every later write fail.
    if (!PropertyList::isValid(object)) {
        CNSLOG(CNSLOG_ERROR, "config value for %s is no property-list value", qUtf8Printable(forKey));
        return false;
    }
    _dictSystemConfig.insert(forKey, object);
    // The value stays in memory even when the write fails and false is returned.
    return writeSystemConfigToFile() == 0;
}

// An unknown key gives an invalid QVariant, which callers can tell from a stored value with
// isValid().
QVariant AppConfig::getConfigObjectByKey(const QString& key) const { return _dictSystemConfig.value(key); }

// Writes the whole dictionary each time and returns 0 on success or 1 on failure.
int AppConfig::writeSystemConfigToFile()
{
    const PropertyList::Result result = PropertyList::writeFile(_strSystemConfigFilePath, _dictSystemConfig);
    if (!result) {
        CNSLOG(CNSLOG_ERROR, "config file write error!!! %s", qUtf8Printable(result.message));
        // The settings stay in memory; the next write carries them all.
        StoreNotice::notSaved(_strSystemConfigFilePath, result.message);
        return 1;
    }
    StoreNotice::saved(_strSystemConfigFilePath);
    return 0;
}
