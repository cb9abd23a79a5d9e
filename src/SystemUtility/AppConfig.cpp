#include "AppConfig.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

#include "Bundle.h"
#include "CNSLog.h"
#include "ConvertUtilty.h"
#include "CredentialStore.h"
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
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    bool ok = false;
    int value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

// The lines of a resource, each split into its TAB-separated fields; nullopt when
// the resource is missing.
std::optional<QList<QStringList>> resourceRows(const QString& path)
{
    QString text = ConvertUtilty::stringWithContentsOfFileUnicodeEncoding(path);
    if (text.isNull())
        return std::nullopt;
    QList<QStringList> rows;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

bool isDictionary(const QVariant& v) { return v.typeId() == QMetaType::QVariantMap; }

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
    if (result.error == PropertyList::Error::NotFound || result.error == PropertyList::Error::ReadFailed)
        return {};
    if (!result.ok() || !shaped(root)) {
        StoreNotice::setAside(path, result.ok() ? QStringLiteral("not the expected content") : result.message);
        return {};
    }
    return root;
}

} // namespace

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
    _arrUserApnList = profilesFromArray(userArray, kUserListKey, &legacy);
    m_storedCounts.insert(kUserListKey, static_cast<int>(userArray.size()));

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

    // Older files kept passwords in the clear: move them to the credential store.
    if (legacy)
        writeUserApnListToFile();
    migrateIMSIFile();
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

QString AppConfig::getOperatorNameByNumeric(const QString& numeric) const
{
    for (const PLMNRow& row : _arrPLMNList) {
        if (row.MCCMNC == numeric)
            return row.OP_NAME;
    }
    return QStringLiteral("");
}

// ---- profile lists ----

QString AppConfig::credentialKey(const QString& listKey, int position) const
{
    return QStringLiteral("%1/%2").arg(listKey).arg(position);
}

QList<APNInfoPtr> AppConfig::profilesFromArray(const QVariantList& array, const QString& listKey, bool* legacy) const
{
    QList<APNInfoPtr> out;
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
        if (dict.contains(kPassword)) {
            // Written by an older version, or kept because the store could not take it.
            info->strPassword = textOf(dict, kPassword);
            info->strLegacyPassword = info->strPassword;
            if (legacy)
                *legacy = true;
        } else {
            QString secret;
            CredentialStore::Result r = m_store->get(credentialKey(listKey, static_cast<int>(i)), &secret);
            if (r.ok()) {
                info->strPassword = secret;
            } else if (r.error != CredentialStore::Error::NotFound) {
                info->strPasswordKey = credentialKey(listKey, static_cast<int>(i));
                CNSLOG(CNSLOG_ERROR, "password read error!!! %s", qUtf8Printable(r.message));
            }
        }
        out.append(info);
    }
    return out;
}

QVariantList AppConfig::arrayFromProfiles(const QList<APNInfoPtr>& list, const QString& listKey, int previousCount)
{
    // Passwords the store could not give at load are read again first, before any
    // entry is overwritten, so a store that was locked then does not lose them now.
    for (const APNInfoPtr& info : list) {
        if (info->strPasswordKey.isNull())
            continue;
        QString secret;
        CredentialStore::Result r = m_store->get(info->strPasswordKey, &secret);
        if (r.ok() && info->strPassword.isEmpty())
            info->strPassword = secret;
        if (r.ok() || r.error == CredentialStore::Error::NotFound)
            info->strPasswordKey.clear();
    }

    QVariantList array;
    bool storeFailed = false;
    bool passwordLost = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const APNInfo& info = *list[i];
        QVariantMap dict{
            {kAccount, orEmpty(info.strAccount)},
            {kMCCMNC, orEmpty(info.strMCCMNC)},
            {kDialNum, orEmpty(info.strDialNum)},
            {kUserName, orEmpty(info.strUserName)},
            {kApn, orEmpty(info.strApn)},
            {kAuthType, info.nAuthType},
            {kProxy, orEmpty(info.strProxy)},
        };
        QString key = credentialKey(listKey, static_cast<int>(i));
        CredentialStore::Result r = m_store->set(key, orEmpty(info.strPassword));
        if (r.ok()) {
            list[i]->strLegacyPassword.clear();
        } else {
            storeFailed = true;
            // Never leave another profile's password behind under this key.
            m_store->remove(key);
            if (!info.strLegacyPassword.isNull() && info.strLegacyPassword == info.strPassword) {
                CNSLOG(CNSLOG_ERROR, "password store error!!! kept in the file: %s", qUtf8Printable(r.message));
                dict.insert(kPassword, info.strLegacyPassword);
            } else {
                list[i]->strLegacyPassword.clear();
                if (!info.strPassword.isEmpty())
                    passwordLost = true;
                CNSLOG(CNSLOG_ERROR, "password store error!!! %s", qUtf8Printable(r.message));
            }
        }
        array.append(dict);
    }

    // Entries past the list's end belong to profiles that are gone: those the list
    // had, and any further ones up to the first gap.
    const int count = static_cast<int>(list.size());
    constexpr int kUnknownEntriesScanned = 256;
    for (int j = count; j < std::max(count, previousCount) + kUnknownEntriesScanned; ++j) {
        CredentialStore::Result r = m_store->remove(credentialKey(listKey, j));
        if (r.error == CredentialStore::Error::NotFound && j >= previousCount)
            break;
        if (!r.ok() && r.error != CredentialStore::Error::NotFound) {
            storeFailed = true;
            break;
        }
    }
    m_storedCounts.insert(listKey, storeFailed ? std::max(count, previousCount) : count);
    m_passwordsKept = !passwordLost;
    return array;
}

bool AppConfig::migrateLegacyEntries(QVariantMap& imsiFile, const QString& skipIMSI)
{
    bool changed = false;
    for (auto it = imsiFile.begin(); it != imsiFile.end(); ++it) {
        if (it.key() == skipIMSI || it.value().typeId() != QMetaType::QVariantList)
            continue;
        QVariantList array = it.value().toList();
        bool arrayChanged = false;
        for (qsizetype i = 0; i < array.size(); ++i) {
            QVariantMap dict = array[i].toMap();
            if (!dict.contains(kPassword))
                continue;
            QString key = credentialKey(kIMSIListKey + QLatin1Char('/') + it.key(), static_cast<int>(i));
            CredentialStore::Result r = m_store->set(key, textOf(dict, kPassword));
            if (!r.ok()) {
                CNSLOG(CNSLOG_ERROR, "password store error!!! kept in the file: %s", qUtf8Printable(r.message));
                continue;
            }
            dict.remove(kPassword);
            array[i] = dict;
            arrayChanged = true;
        }
        if (arrayChanged) {
            it.value() = array;
            changed = true;
        }
    }
    return changed;
}

void AppConfig::migrateIMSIFile()
{
    QVariant root = PropertyList::readFile(_strUserIMSIApnListFilePath);
    if (root.typeId() != QMetaType::QVariantMap)
        return;
    QVariantMap file = root.toMap();
    if (!migrateLegacyEntries(file, QString()))
        return;
    if (!PropertyList::writeFile(_strUserIMSIApnListFilePath, file))
        CNSLOG(CNSLOG_ERROR, "file write error!!!");
}

int AppConfig::writeUserApnListToFile()
{
    QVariantList array = arrayFromProfiles(_arrUserApnList, kUserListKey, m_storedCounts.value(kUserListKey));
    if (!PropertyList::writeFile(_strUserAPNListFilePath, array)) {
        CNSLOG(CNSLOG_ERROR, "file write error!!!");
        return 1;
    }
    return 0;
}

int AppConfig::writeUserIMSIApnListToFile()
{
    if (_strIMSIRetain.isEmpty())
        return 1;
    QVariantMap file = PropertyList::readFile(_strUserIMSIApnListFilePath).toMap();
    QString listKey = kIMSIListKey + QLatin1Char('/') + _strIMSIRetain;
    int previous = std::max(static_cast<int>(file.value(_strIMSIRetain).toList().size()), m_storedCounts.value(listKey));
    file.insert(_strIMSIRetain, arrayFromProfiles(_arrUserIMSIApnList, listKey, previous));
    migrateLegacyEntries(file, _strIMSIRetain);
    if (!PropertyList::writeFile(_strUserIMSIApnListFilePath, file)) {
        CNSLOG(CNSLOG_ERROR, "file write error!!!");
        return 1;
    }
    return 0;
}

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
    _strIMSIRetain = IMSI;
    QString listKey = kIMSIListKey + QLatin1Char('/') + IMSI;
    QVariant saved = PropertyList::readFile(_strUserIMSIApnListFilePath).toMap().value(IMSI);
    bool hasSaved = saved.typeId() == QMetaType::QVariantList;
    bool defaultFromSIM = isSetDefaultUserApn() && isFromIMSI();

    QList<APNInfoPtr> result;
    if (defaultFromSIM && hasSaved) {
        QVariantList array = saved.toList();
        result = profilesFromArray(array, listKey, nullptr);
        m_storedCounts.insert(listKey, std::max(static_cast<int>(array.size()), m_storedCounts.value(listKey)));
    } else {
        if (defaultFromSIM) {
            // The default belonged to a list that is gone; the stored mark stays.
            _defAPNInfo.__isSetDefault = kFalse;
            _defAPNInfo.__defaultIMSI = QStringLiteral("");
        }
        if (!SPN.isEmpty()) {
            for (const APNInfoPtr& info : _arrApnListFixed) {
                if (info->strSPN == SPN && !info->strMCCMNC.isEmpty() && IMSI.startsWith(info->strMCCMNC)) {
                    result.append(info);
                    break;
                }
            }
        }
        if (result.isEmpty()) {
            int found = findApnItemByIMSI(IMSI, &result);
            if (found > 1)
                result.removeIf([](const APNInfoPtr& info) { return !info->strSPN.isEmpty(); });
        }
    }
    _arrUserIMSIApnList = result;
    writeUserIMSIApnListToFile();
    return result;
}

void AppConfig::saveUserAPNItem(int index, const APNInfoPtr& APNInfo)
{
    bool sim = index >= kIMSIListBase;
    QList<APNInfoPtr>& list = sim ? _arrUserIMSIApnList : _arrUserApnList;
    int position = sim ? index - kIMSIListBase : index;
    if (position < 0 || position >= list.size() || !APNInfo)
        CNSLOG(CNSLOG_ERROR, "index is over max count nIndex = %d", position);
    else
        list[position] = APNInfo;
    if (sim)
        writeUserIMSIApnListToFile();
    else
        writeUserApnListToFile();
}

void AppConfig::addUserAPNItem(const APNInfoPtr& info)
{
    if (!info)
        return;
    _arrUserApnList.append(info);
    writeUserApnListToFile();
}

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
    if (list.size() > 1)
        list.swapItemsAt(0, position);
    _defAPNInfo.__isSetDefault = kTrue;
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
    qsizetype position = _arrUserApnList.indexOf(info);
    if (_arrUserApnList.isEmpty() || position < 0)
        return 0;
    return setDefaultUserApnItemsByIndex(static_cast<int>(position));
}

int AppConfig::removeDefaultApnItems()
{
    _defAPNInfo.__isSetDefault = kFalse;
    _defAPNInfo.__defaultIMSI = QStringLiteral("");
    _dictSystemConfig.insert(kDefaultAPNInfo, QVariantMap{{kDefaultIMSI, QStringLiteral("")}, {kIfSetDefault, kFalse}});
    writeSystemConfigToFile();
    return 0;
}

bool AppConfig::isSetDefaultUserApn() const
{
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
    return list.isEmpty() ? nullptr : list.first();
}

// ---- settings ----

bool AppConfig::boolSetting(const char* key, bool defaultOn)
{
    QString name = QString::fromLatin1(key);
    QVariant value = _dictSystemConfig.value(name);
    if (!value.isValid()) {
        _dictSystemConfig.insert(name, defaultOn ? kTrue : kFalse);
        writeSystemConfigToFile();
        return defaultOn;
    }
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

int AppConfig::getSMSValidityPeriod() const { return _dictSystemConfig.value(QStringLiteral("SMS_VP")).toInt(); }

void AppConfig::setConnectSoundEnable(bool on) { setBoolSetting("SOUND_CONNECT", on); }
bool AppConfig::getConnectSoundEnable() { return boolSetting("SOUND_CONNECT", true); }
void AppConfig::setDisconnectSoundEnable(bool on) { setBoolSetting("SOUND_DISCONNECT", on); }
bool AppConfig::getDisconnectSoundEnable() { return boolSetting("SOUND_DISCONNECT", true); }
void AppConfig::setSMSIncomingSoundEnable(bool on) { setBoolSetting("SOUND_SMS_INCOMING", on); }
bool AppConfig::getSMSIncomingSoundEnable() { return boolSetting("SOUND_SMS_INCOMING", true); }
void AppConfig::setSMSDeliveryReportEnable(bool on) { setBoolSetting("SOUND_SMS_DELIVERY_REPORT", on); }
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
    return writeSystemConfigToFile() == 0;
}

QVariant AppConfig::getConfigObjectByKey(const QString& key) const { return _dictSystemConfig.value(key); }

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
