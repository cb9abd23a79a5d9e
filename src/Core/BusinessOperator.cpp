#include "BusinessOperator.h"

#include <QDebug>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <thread>

#include "BLParameters.h"
#include "CNSLog.h"
#include "ComOperation.h"
#include "ConvertUtilty.h"
#include "NetworkOperator.h"
#include "TInterfaceAtSublayer.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// Longest number text (UTF-8 bytes) of the send and service-centre records.
constexpr int kMaxNumberBytes = 21;
constexpr int kMaxAddressChars = 21;

template <class T> bool valueObject(const QVariantMap& request, T& out)
{
    const QVariant value = WorkNotification::GetValueObject(request);
    if (!value.isValid() || value.metaType() != QMetaType::fromType<T>())
        return false;
    out = value.value<T>();
    return true;
}

// A number or text the request must carry.
bool numberObject(const QVariantMap& request, int& out)
{
    const QVariant value = WorkNotification::GetValueObject(request);
    bool ok = false;
    out = value.isValid() ? value.toInt(&ok) : 0;
    return ok;
}

bool stringObject(const QVariantMap& request, QString& out)
{
    const QVariant value = WorkNotification::GetValueObject(request);
    if (!value.isValid() || !value.canConvert<QString>())
        return false;
    out = value.toString();
    return true;
}

template <class T> void store(QVariantMap& answer, const T& value)
{
    WorkNotification::SetValueObject(answer, QVariant::fromValue(value));
}

// A text of a fixed-size field of the AT layer, which may lack its terminator.
template <std::size_t N> QString fieldText(const char (&field)[N], int maxLength = -1)
{
    const std::string text(field, strnlen(field, N));
    return ConvertUtilty::stringWithCString(text.c_str(), maxLength);
}

std::wstring wideOf(const QString& text)
{
    wchar_t* buffer = ConvertUtilty::NSStringToWCharString(text);
    std::wstring wide = buffer != nullptr ? std::wstring(buffer) : std::wstring();
    std::free(buffer);
    return wide;
}

QString fromWide(const std::wstring& text)
{
    return ConvertUtilty::wcStringtoNstring(text.c_str());
}

// A text that goes into a command: UTF-8, no NUL byte (which would cut it
// short) and accepted by the AT layer's shared check.
bool commandText(const QString& text, bool (*check)(const char*), QByteArray& out)
{
    out = text.toUtf8();
    return !out.contains('\0') && check(out.constData());
}

bool quotable(const char* text)
{
    return AtIsQuotableText(text);
}

// A number copied into a zeroed 24-byte field: at most 21 bytes, else the
// message would go to a different number.
bool numberField(const QString& number, char (&field)[24])
{
    std::memset(field, 0, sizeof field);
    const QByteArray bytes = number.toUtf8();
    if (bytes.size() > kMaxNumberBytes || bytes.contains('\0'))
        return false;
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

int parameterNull(const char* text, int level)
{
    CNSLOG(level, "%s", text);
    return WORKER_ERR_PARAM_NULL;
}

int missing()
{
    return parameterNull("parameter is null", CNSLOG_ERROR);
}

BLSmsListItem listItemOf(const TSmsListItem& item)
{
    BLSmsListItem sms;
    sms.nRef = item.nRef;
    sms.nStoreIn = item.nStoreIn;
    sms.nTag = item.nTag;
    sms.nType = item.nType;
    sms.strAddress = fieldText(item.szAddress, kMaxAddressChars);
    sms.dateTime = BusinessOperator::convertDateTimeType2NSDate(item.tDateTime);
    sms.strContent = fromWide(item.wstrContent);
    return sms;
}

QString debugText(const QVariant& value)
{
    QString text;
    QDebug(&text) << value;
    return text;
}

} // namespace

BusinessOperator::BusinessOperator(ComOperation* com, TInterfaceAtSublayer* atSubLayer,
                                   NetworkOperator* networkOperator)
    : _networkOperator(networkOperator), _pAtSubLayer(atSubLayer), _com(com),
      m_sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
    RegisterBLParameterTypes();
}

bool BusinessOperator::dispatch(const QString& message, const QVariantMap& request, QVariantMap& answer, int& result)
{
    using Handler = int (*)(BusinessOperator&, const QVariantMap&, QVariantMap&);
    struct Entry {
        const char* name;
        Handler handler;
    };
    // In the order the worker compares the names.
    static const Entry kTable[] = {
        {MESSAGE_CONNECT_DIALUP, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.Dialup(r); }},
        {MESSAGE_CONNECT_DISCONNECT, [](BusinessOperator& b, const QVariantMap&, QVariantMap&) { return b.Disconnect(); }},
        {MESSAGE_CONNECT_PPP_STATUS, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.GetPPPStatus(a); }},
        {MESSAGE_CONNECT_GET_STATISTICS, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.GetStatistics(a); }},
        {MESSAGE_CONNECT_STATUS, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.GetConnectStatus(a); }},
        {MESSAGE_MODEM_INIT, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.ModemInit(a); }},
        {MESSAGE_NETWORK_GET_LIST, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.NetworkGetList(a); }},
        {MESSAGE_PB_INIT_LIST, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.PBInitList(a); }},
        {MESSAGE_PB_GET_STORAGE_INFO, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.PBGetStorageInfo(a); }},
        {MESSAGE_PB_GET_CONSTRAINT, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.PBGetConstraint(a); }},
        {MESSAGE_SMS_SEND, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SMSSend(r); }},
        {MESSAGE_SMS_INIT, [](BusinessOperator& b, const QVariantMap&, QVariantMap&) { return b.SMSInit(); }},
        {MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.GetEquipmentInfo(a); }},
        {MESSAGE_SYSTEM_GET_DIAG_INFO, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.GetDiagInfo(a); }},
        {MESSAGE_NETWORK_SET, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.NetworkSet(r); }},
        {MESSAGE_NETWORK_INIT, [](BusinessOperator& b, const QVariantMap&, QVariantMap&) { return b.NetworkInit(); }},
        {NETWORK_GET_BAND, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.NetworkGetBand(a); }},
        {NETWORK_GET_MODE, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.NetworkGetMode(a); }},
        {MESSAGE_NETWORK_GET_INFO, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.NetworkGetInfo(a); }},
        {NETWORK_SET_BAND, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.NetworkSetBand(r); }},
        {NETWORK_SET_MODE, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.NetworkSetMode(r); }},
        {NETWORK_GET_REG_STATE, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.NetworkGetRegState(a); }},
        {NETWORK_GET_SHORTNAME, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.NetworkGetShortName(a); }},
        {MESSAGE_PB_ADD_ITEM, [](BusinessOperator& b, const QVariantMap& r, QVariantMap& a) { return b.PBAddItem(r, a); }},
        {MESSAGE_PB_DELETE_ITEM, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.PBDeleteItem(r); }},
        {MESSAGE_PB_UPDATE_ITEM, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.PBUpdateItem(r); }},
        {MESSAGE_PIN_CHANGE, [](BusinessOperator& b, const QVariantMap& r, QVariantMap& a) { return b.PINChange(r, a); }},
        {MESSAGE_PIN_CHECK_STATE, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.PINCheckState(a); }},
        {MESSAGE_PIN_ENABLE, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.PINEnable(r); }},
        {MESSAGE_PIN_GET_INFO, [](BusinessOperator& b, const QVariantMap& r, QVariantMap& a) { return b.PINGetInfo(r, a); }},
        {MESSAGE_PIN_GET_STATE, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.PINGetState(a); }},
        {MESSAGE_PIN_VERIFY, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.PINVerify(r); }},
        {MESSAGE_PIN_VERIFY_PUK, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.PINVerifyPuk(r); }},
        {MESSAGE_SMS_DELETE, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SMSDelete(r); }},
        {MESSAGE_SMS_GET_LIST, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.SMSGetList(a); }},
        {MESSAGE_SMS_GET_PREFERRED_STORAGE, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.SMSGetPreferredStorage(a); }},
        {MESSAGE_SMS_SET_PREFERRED_STORAGE, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SMSSetPreferredStorage(r); }},
        {MESSAGE_SMS_GET_SC, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.SMSGetServiceCentre(a); }},
        {MESSAGE_SMS_SET_SC, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SMSSetServiceCentre(r); }},
        {MESSAGE_SMS_GET_STORAGE_STATE, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.SMSGetStorageState(a); }},
        {MESSAGE_SMS_SET_VALID_PERIOD, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SMSSetValidPeriod(r); }},
        {MESSAGE_CONFIG_FILTER_SMS, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SMSConfigFilterSMS(r); }},
        {MESSAGE_SMS_SET_STATUS_REPORT, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SMSSetStatusReportFlag(r); }},
        {MESSAGE_SMS_SET_UNREAD_STATUS, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SMSSetUnreadFlag(r); }},
        {MESSAGE_USSD_CHECKSTATE, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.USSDCheckState(a); }},
        {MESSAGE_USSD_SETSTATE, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.USSDSetState(r); }},
        {MESSAGE_USSD_SENDCMD, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.USSDSendCmd(r); }},
        {MESSAGE_IPTYPE_SETTING, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SetIpType(r); }},
        {MESSAGE_GET_IPTYPE, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.GetIpType(a); }},
        {MESSAGE_MANUAL_CONNCT_ECM, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.EcmDialup(r); }},
        {MESSAGE_MANUAL_DISCONNCT_ECM, [](BusinessOperator& b, const QVariantMap&, QVariantMap&) { return b.DisEcmConnect(); }},
        {MESSAGE_SET_ECM_AUTO_CONNECT, [](BusinessOperator& b, const QVariantMap& r, QVariantMap&) { return b.SetECMAutoConnect(r); }},
        {MESSAGE_GET_IS_ECM_AUTO_CONNECT, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.GetIsECMAutoConnect(a); }},
        {NETWORK_GET_BEARER, [](BusinessOperator& b, const QVariantMap&, QVariantMap& a) { return b.GetNetWorkBearer(a); }},
    };
    static_assert(sizeof kTable / sizeof kTable[0] == kWorkAcceptedMessageCount - 1);
    for (const Entry& entry : kTable) {
        if (message == QLatin1String(entry.name)) {
            result = entry.handler(*this, request, answer);
            return true;
        }
    }
    return false;
}

// --- Connection -------------------------------------------------------------------------

int BusinessOperator::Dialup(const QVariantMap& request)
{
    BLConnectDialinfo info;
    if (!valueObject(request, info))
        return missing();
    QByteArray apn;
    if (!commandText(info.strAPN, quotable, apn))
        return WORKER_ERR_ERROR;
    int rc = _pAtSubLayer->SystemSetPdpContext(apn.constData(), nullptr);
    int dial = _networkOperator != nullptr ? _networkOperator->dialByDialInfo(info) : 0;
    return dial != 0 ? WORKER_ERR_ERROR : rc;
}

int BusinessOperator::Disconnect()
{
    if (_networkOperator != nullptr)
        _networkOperator->disconnectNetwork();
    return 0;
}

int BusinessOperator::GetPPPStatus(QVariantMap& answer)
{
    const int status = _networkOperator != nullptr ? _networkOperator->pppStatus() : -1;
    if (status == -1)
        return WORKER_ERR_ERROR;
    WorkNotification::SetValueObject(answer, status);
    return 0;
}

int BusinessOperator::GetStatistics(QVariantMap& answer)
{
    NetworkStatistics record;
    if (_networkOperator == nullptr || _networkOperator->getConnectStaticstics(record) != 0)
        return WORKER_ERR_ERROR;
    BLConnectStatistics stats;
    stats.nDurationSeconds = record.nDurationSeconds;
    stats.nSentBytes = record.nSentBytes;
    stats.nReceivedBytes = record.nReceivedBytes;
    stats.nSentBPS = record.nSentBPS;
    stats.nReceivedBPS = record.nReceivedBPS;
    stats.nMaxSentBPS = record.nMaxSentBPS;
    stats.nMaxReceivedPBS = record.nMaxReceivedBPS;
    store(answer, stats);
    return 0;
}

int BusinessOperator::GetConnectStatus(QVariantMap& answer)
{
    if (_networkOperator != nullptr)
        _networkOperator->connectStatus(); // starts or stops the traffic counting
    int status = -1;
    int rc = _pAtSubLayer->SystemGetConnectStatus(status);
    WorkNotification::SetValueObject(answer, status);
    return rc;
}

int BusinessOperator::ModemInit(QVariantMap& answer)
{
    CNSLOG(CNSLOG_NORMAL, "COME IN ModemInit IN BusinessOperator");
    const int rc = _networkOperator != nullptr ? _networkOperator->initModem() : 0;
    if (_networkOperator != nullptr) {
        const QString name = _networkOperator->getModemDeviceName();
        if (!name.isNull())
            WorkNotification::SetValueObject(answer, name);
    }
    switch (rc) {
    case 2: return WORKER_ERR_NO_PPP_SERVICE;
    case 8: return WORKER_ERR_NO_DEV_NAME;
    case 1: return WORKER_ERR_NO_MODE_DEV;
    default: return 0;
    }
}

int BusinessOperator::SetIpType(const QVariantMap& request)
{
    SysIPType type;
    if (!valueObject(request, type))
        return missing();
    QByteArray cid, pdpType, apn;
    if (!commandText(type.pdpId, AtIsValidCid, cid) || !commandText(type.ipType, quotable, pdpType) ||
        !commandText(type.APNStr, quotable, apn))
        return WORKER_ERR_ERROR;
    const QByteArray dns = type.DNSStr.toUtf8();
    return _pAtSubLayer->SystemSetPdpContext(cid.constData(), pdpType.constData(), apn.constData(),
                                             type.DNSStr.isNull() ? nullptr : dns.constData());
}

int BusinessOperator::GetIpType(QVariantMap& answer)
{
    char cid[8] = {};
    char pdpType[24] = {};
    char apn[128] = {};
    int rc = _pAtSubLayer->SystemGetPdpContext(cid, pdpType, apn);
    SysIPType type;
    type.pdpId = fieldText(cid);
    type.ipType = fieldText(pdpType);
    type.APNStr = fieldText(apn);
    store(answer, type);
    return rc;
}

int BusinessOperator::EcmDialup(const QVariantMap& request)
{
    BLConnectDialinfo info;
    if (!valueObject(request, info))
        return missing();
    QByteArray apn, user, password;
    if (!commandText(info.strAPN, quotable, apn) || !commandText(info.strAccountName, quotable, user) ||
        !commandText(info.strPassword, quotable, password))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->SystemEcmManualConnect(0, 1, apn.toStdString(), 4, info.authType, user.toStdString(),
                                                password.toStdString());
}

int BusinessOperator::DisEcmConnect()
{
    return _pAtSubLayer->SystemEcmManualDisConnect();
}

int BusinessOperator::SetECMAutoConnect(const QVariantMap& request)
{
    ::SetECMAutoConnect setting;
    if (!valueObject(request, setting))
        return missing();
    return _pAtSubLayer->SystemSetAutoConnect(setting.nState, setting.bIsCfun);
}

int BusinessOperator::GetIsECMAutoConnect(QVariantMap& answer)
{
    char status[10] = {};
    int rc = _pAtSubLayer->SystemGetAutoConnectStatus(status);
    WorkNotification::SetValueObject(answer, fieldText(status));
    return rc;
}

// --- System --------------------------------------------------------------------------

int BusinessOperator::checkEquipmentInfo(BLEquipmentInfo& info)
{
    // The record is large; keep it off the worker's stack.
    auto record = std::make_unique<TEquipmentInfo>();
    std::memset(record.get(), 0, sizeof(TEquipmentInfo));
    int rc = _pAtSubLayer->SystemGetEquipmentInfo(*record);
    if (rc != 0)
        return rc;
    const int mask = record->validMask;
    if (mask & 1)
        info.strManufacturer = fieldText(record->manufacturer, 2048);
    if (mask & 2)
        info.strModel = fieldText(record->model, 2048);
    if (mask & 4)
        info.strRevision = fieldText(record->revision, 2048);
    if (mask & 8)
        info.strSerialNumber = fieldText(record->serialNumber, 2048);
    if (mask & 16)
        info.strImsi = fieldText(record->imsi, 15);
    if (mask & 32)
        info.strMsisdn = fieldText(record->msisdn, 21);
    if (mask & 64)
        info.strHardwareVersion = fieldText(record->hardwareVersion, 21);
    if (mask & 128) {
        const std::size_t n = strnlen(record->qcnVersion, std::min<std::size_t>(2048, sizeof record->qcnVersion));
        info.strQCN = QString::fromUtf8(record->qcnVersion, static_cast<qsizetype>(n));
    }

    char curef[21] = {};
    if (_pAtSubLayer->SystemGetCUREF(curef) != 0) {
        std::memset(curef, 0, sizeof curef);
        if (_pAtSubLayer->SystemGetCUREF(curef) != 0)
            return 0;
    }
    info.strComReference = fieldText(curef);
    return 0;
}

int BusinessOperator::GetEquipmentInfo(QVariantMap& answer)
{
    BLEquipmentInfo info;
    int rc = checkEquipmentInfo(info);
    if (rc == 0)
        store(answer, info);
    return rc;
}

int BusinessOperator::GetDiagInfo(QVariantMap& answer)
{
    BLDiagInfo diag;
    BLEquipmentInfo equipment;
    if (checkEquipmentInfo(equipment) == 0) {
        diag.strManufacturer = equipment.strManufacturer;
        diag.strModel = equipment.strModel;
        diag.strRevision = equipment.strRevision;
        diag.strSerialNumber = equipment.strSerialNumber;
        diag.strImsi = equipment.strImsi;
        diag.strMsisdn = equipment.strMsisdn;
        diag.strHardwareVersion = equipment.strHardwareVersion;
    }
    BLNetworkInfo network;
    if (checkNetworkInfo(network) == 0) {
        diag.nMode = network.nMode;
        diag.nFormat = network.nFormat;
        diag.strOperator = network.strOperator;
        diag.nAcT = network.nAcT;
        diag.strSpName = network.strSpName;
        diag.nRssi = network.nRssi;
        diag.nRoamState = network.nRoamState;
        diag.nBearer = network.nBearer;
    }
    int state = 0;
    diag.nPinState = _pAtSubLayer->PINCheckState(state) == 0 ? state : 20;
    state = 0;
    diag.nGprsRegState = _pAtSubLayer->NetworkGetRegState(1, state, nullptr, nullptr) == 0 ? state : 5;
    state = 0;
    diag.nNormalRegState = _pAtSubLayer->NetworkGetRegState(0, state, nullptr, nullptr) == 0 ? state : 5;
    state = 0;
    diag.nPsAttachState = _pAtSubLayer->NetworkGetPSAttachState(state) == 0 ? state : 0;
    store(answer, diag);
    return 0;
}

int BusinessOperator::InitComm()
{
    return _pAtSubLayer->SystemInitComm();
}

// --- Network ----------------------------------------------------------------------------

int BusinessOperator::NetworkGetList(QVariantMap& answer)
{
    m_sleep(3000);
    std::list<TNetworkListItem> list;
    int rc = _pAtSubLayer->NetworkGetList(list);
    if (rc != 0)
        return rc;
    QVariantList items;
    for (const TNetworkListItem& item : list) {
        BLNetworkListItem op;
        op.nState = item.state;
        op.strLongAlpha = fieldText(item.longName, 64);
        op.strShortAlpha = fieldText(item.shortName, 8);
        op.strNumericAlpha = fieldText(item.numeric, 6);
        op.nAcT = item.accessTechnology;
        items.append(QVariant::fromValue(op));
    }
    WorkNotification::SetValueObject(answer, items);
    return 0;
}

int BusinessOperator::NetworkSet(const QVariantMap& request)
{
    BLNetworkSet set;
    if (!valueObject(request, set))
        return missing();
    QByteArray name;
    const char* operatorName = nullptr;
    if (set.nMask & 4) {
        if (!commandText(set.strOperator, quotable, name))
            return WORKER_ERR_ERROR;
        operatorName = name.constData();
    }
    return _pAtSubLayer->NetworkSet(set.nMask, set.nMode, set.nFormat, operatorName, set.nAcT);
}

int BusinessOperator::NetworkInit()
{
    return _pAtSubLayer->NetworkInit();
}

int BusinessOperator::NetworkGetBand(QVariantMap& answer)
{
    int band = 0;
    int rc = _pAtSubLayer->NetworkGetBand(band);
    if (rc == 0)
        WorkNotification::SetValueObject(answer, band);
    return rc;
}

int BusinessOperator::NetworkGetMode(QVariantMap& answer)
{
    int mode = 0;
    int rc = _pAtSubLayer->NetworkGetMode(mode);
    if (rc == 0)
        WorkNotification::SetValueObject(answer, mode);
    return rc;
}

int BusinessOperator::checkNetworkInfo(BLNetworkInfo& info)
{
    TNetworkInfo record{};
    int rc = _pAtSubLayer->NetworkGetInfo(record);
    if (rc != 0)
        return rc;
    info.nMode = record.baseInfo.mode;
    info.nFormat = record.baseInfo.format;
    info.strOperator = fieldText(record.baseInfo.operatorName);
    info.nAcT = record.baseInfo.accessTechnology;
    info.nDisplayMask = record.spInfo.displayCondition;
    if (record.spInfo.valid) {
        uint16_t name[sizeof record.spInfo.spName / sizeof(char16_t) + 1] = {};
        std::memcpy(name, record.spInfo.spName, sizeof record.spInfo.spName);
        info.strSpName = ConvertUtilty::UnistrtoNstring(name);
    }
    info.nRssi = record.signalLevel;
    info.nRoamState = record.roamState;
    info.nBearer = record.bearer;
    info.nGprsState = record.psRegState;
    return 0;
}

int BusinessOperator::NetworkGetInfo(QVariantMap& answer)
{
    BLNetworkInfo info;
    int rc = checkNetworkInfo(info);
    if (rc == 0)
        store(answer, info);
    return rc;
}

int BusinessOperator::NetworkSetBand(const QVariantMap& request)
{
    int band = 0;
    if (!numberObject(request, band))
        return missing();
    return _pAtSubLayer->NetworkSetBand(band);
}

int BusinessOperator::NetworkSetMode(const QVariantMap& request)
{
    int mode = 0;
    if (!numberObject(request, mode))
        return missing();
    int rc = _pAtSubLayer->NetworkSetMode(mode);
    if (rc != 0) {
        CNSLOG(CNSLOG_ERROR, "AT Layer Error Err = %d", rc);
        return WORKER_ERR_AT_LAYER_ERROR;
    }
    return 0;
}

int BusinessOperator::NetworkGetRegState(QVariantMap& answer)
{
    BLNetRegState reg;
    reg.nType = 0;
    int rc = _pAtSubLayer->NetworkGetRegState(reg.nType, reg.nState, nullptr, nullptr);
    if (rc == 0)
        store(answer, reg);
    return rc;
}

int BusinessOperator::NetworkGetShortName(QVariantMap& /*answer*/)
{
    return 0;
}

int BusinessOperator::GetNetWorkBearer(QVariantMap& answer)
{
    int bearer = 8;
    int rc = _pAtSubLayer->NetworkGetBearer(bearer);
    WorkNotification::SetValueObject(answer, QString::number(bearer));
    return rc;
}

int BusinessOperator::SetNetworkReattachPS(const QVariantMap& request)
{
    int n = 0;
    if (!numberObject(request, n))
        return missing();
    return _pAtSubLayer->NetworkSetReattachPS(n);
}

// --- Phonebook ------------------------------------------------------------------------

int BusinessOperator::PBInitList(QVariantMap& answer)
{
    CNSLOG(CNSLOG_NORMAL, "in PBInitList");
    _pAtSubLayer->PBSetMeFlag(false);
    std::list<TPbItem> list;
    int rc = _pAtSubLayer->PBInitList(list);
    if (rc != 0)
        return rc;
    QVariantList items;
    for (const TPbItem& item : list) {
        BLPbItem entry;
        entry.nStore = item.storage;
        entry.nIndex = item.item.index;
        entry.strName = fromWide(item.item.info.name);
        entry.strNumber = ConvertUtilty::stringWithCString(item.item.info.number.c_str());
        items.append(QVariant::fromValue(entry));
    }
    if (!items.isEmpty()) {
        WorkNotification::SetValueObject(answer, items);
        if (g_CNSLog != nullptr && g_CNSLog->g_ST_LOG_ALL())
            CNSLOG(CNSLOG_FOR_TEST, "pbItemArray = %s", qPrintable(debugText(items)));
    }
    return 0;
}

int BusinessOperator::PBGetStorageInfo(QVariantMap& answer)
{
    TPbStorageInfo record{};
    int rc = _pAtSubLayer->PBGetStorageInfo(record);
    if (rc == 0)
        store(answer, BLPBStorageInfo{record.simTotal, record.simUsed, record.meTotal, record.meUsed});
    return rc;
}

int BusinessOperator::PBGetConstraint(QVariantMap& answer)
{
    TPbConstraint record{};
    int rc = _pAtSubLayer->PBGetConstraint(record, false);
    if (rc == 0)
        store(answer, BLPbConstraint{record.meMaxNumberLen, record.meMaxNameLen, record.simMaxNumberLen,
                                     record.simMaxNameLen});
    return rc;
}

int BusinessOperator::PBAddItem(const QVariantMap& request, QVariantMap& Return)
{
    BLPBNewItem item;
    if (!valueObject(request, item))
        return parameterNull("ERROR: parameter is null", CNSLOG_NORMAL);
    TPbNewItem record;
    record.storage = item.nStoreIn;
    record.info.name = wideOf(item.strName);
    record.info.number = item.strNumber.toUtf8().toStdString();
    int index = 0;
    int rc = _pAtSubLayer->PBAddItem(record, index);
    if (rc == 0)
        WorkNotification::SetValueObject(Return, index);
    return rc;
}

int BusinessOperator::PBDeleteItem(const QVariantMap& request)
{
    BLPBDeleteItem item;
    if (!valueObject(request, item))
        return missing();
    return _pAtSubLayer->PBDeleteItem(item.nStoreIn, item.nIndex);
}

int BusinessOperator::PBUpdateItem(const QVariantMap& request)
{
    BLPbItem item;
    if (!valueObject(request, item))
        return missing();
    TPbItem record;
    record.storage = item.nStore;
    record.item.index = item.nIndex;
    record.item.info.name = wideOf(item.strName);
    record.item.info.number = item.strNumber.toUtf8().toStdString();
    return _pAtSubLayer->PBUpdateItem(record);
}

// --- PIN --------------------------------------------------------------------------------

int BusinessOperator::PINChange(const QVariantMap& request, QVariantMap& Return)
{
    BLPINChangeInfo info;
    if (!valueObject(request, info))
        return missing();
    QByteArray oldPin, newPin;
    int rc = WORKER_ERR_ERROR;
    if (commandText(info.strOldPin, AtIsDialText, oldPin) && commandText(info.strNewPin, AtIsDialText, newPin))
        rc = _pAtSubLayer->PINChange(oldPin.constData(), newPin.constData());
    int state = 1;
    _pAtSubLayer->PINCheckState(state);
    WorkNotification::SetValueObject(Return, state);
    return rc;
}

int BusinessOperator::PINCheckState(QVariantMap& answer)
{
    int state = 0;
    int rc = _pAtSubLayer->PINCheckState(state);
    if (rc != 0)
        return rc;
    BLPinCheckState check;
    if (state == SIM_STATE_READY) {
        TPinInfo info{};
        rc = _pAtSubLayer->PINGetInfo(SIM_STATE_SIM_PIN, info);
        if (rc != 0)
            return rc;
        check.nPinCnt = info.pinCount;
        check.nPukCnt = info.pukCount;
        if (info.pukCount == 0)
            state = SIM_STATE_RCK_FORBIDDEN;
    } else if (state != SIM_STATE_NO_SIM && state != SIM_STATE_RCK_FORBIDDEN) {
        TPinInfo info{};
        rc = _pAtSubLayer->PINGetInfo(state, info);
        if (rc != 0)
            return rc;
        check.nPinCnt = info.pinCount;
        check.nPukCnt = info.pukCount;
    }
    check.nState = state;
    store(answer, check);
    return 0;
}

int BusinessOperator::PINEnable(const QVariantMap& request)
{
    BLPINEnableInfo info;
    if (!valueObject(request, info))
        return missing();
    QByteArray pin;
    if (!commandText(info.strPinCode, AtIsDialText, pin))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->PINEnable(info.blPinEnable ? 1 : 0, pin.constData());
}

int BusinessOperator::PINGetInfo(const QVariantMap& request, QVariantMap& Return)
{
    int kind = 0;
    if (!numberObject(request, kind))
        return missing();
    TPinInfo info{};
    int rc = _pAtSubLayer->PINGetInfo(kind, info);
    if (rc == 0)
        store(Return, BLPINInfo{info.pinCount, info.pukCount});
    return rc;
}

int BusinessOperator::PINGetState(QVariantMap& answer)
{
    int enabled = 0;
    int rc = _pAtSubLayer->PINGetState(enabled);
    if (rc == 0)
        WorkNotification::SetValueObject(answer, ConvertUtilty::BOOLToNSStringBOOL(enabled != 0));
    return rc;
}

int BusinessOperator::PINVerify(const QVariantMap& request)
{
    QString code;
    if (!stringObject(request, code))
        return missing();
    QByteArray pin;
    if (!commandText(code, AtIsDialText, pin))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->PINVerify(pin.constData());
}

int BusinessOperator::PINVerifyPuk(const QVariantMap& request)
{
    BLPINVerifyPukInfo info;
    if (!valueObject(request, info))
        return missing();
    QByteArray puk, pin;
    if (!commandText(info.strPUK, AtIsDialText, puk) || !commandText(info.strNewPin, AtIsDialText, pin))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->PINVerifyPuk(puk.constData(), pin.constData());
}

// --- SMS --------------------------------------------------------------------------------

int BusinessOperator::SMSSend(const QVariantMap& request)
{
    BLSmsSendItem item;
    if (!valueObject(request, item))
        return missing();
    TSmsSendItem record;
    if (!numberField(item.strNumber, record.number))
        return WORKER_ERR_ERROR;
    record.content = wideOf(item.strContent);
    return _pAtSubLayer->SMSSend(record);
}

int BusinessOperator::SMSInit()
{
    int rc = _pAtSubLayer->SMSInit();
    if (rc != 0)
        return rc;
    rc = _pAtSubLayer->SMSSetLatinSupport(1);
    int on = 1;
    _pAtSubLayer->SetUssdState(on);
    return rc;
}

int BusinessOperator::SMSDelete(const QVariantMap& request)
{
    int index = 0;
    if (!numberObject(request, index))
        return missing();
    return _pAtSubLayer->SMSDelete(index);
}

int BusinessOperator::SMSGetList(QVariantMap& answer)
{
    std::list<TSmsListItem> list;
    int rc = _pAtSubLayer->SMSGetList(list);
    if (rc != 0)
        return rc;
    QVariantList items;
    for (const TSmsListItem& item : list)
        items.append(QVariant::fromValue(listItemOf(item)));
    if (!items.isEmpty())
        WorkNotification::SetValueObject(answer, items);
    return 0;
}

int BusinessOperator::SMSGetPreferredStorage(QVariantMap& answer)
{
    int storage = 0;
    int rc = _pAtSubLayer->SMSGetPreferredStorage(storage);
    if (rc == 0)
        WorkNotification::SetValueObject(answer, storage);
    return rc;
}

int BusinessOperator::SMSSetPreferredStorage(const QVariantMap& request)
{
    int storage = 0;
    if (!numberObject(request, storage))
        return missing();
    return _pAtSubLayer->SMSSetPreferredStorage(storage);
}

int BusinessOperator::SMSGetServiceCentre(QVariantMap& answer)
{
    TSmsAddress address = {};
    int rc = _pAtSubLayer->SMSGetServiceCentre(address);
    if (rc == 0)
        WorkNotification::SetValueObject(answer, fieldText(address, kMaxAddressChars));
    return rc;
}

int BusinessOperator::SMSSetServiceCentre(const QVariantMap& request)
{
    QString number;
    if (!stringObject(request, number))
        return parameterNull("ERROR: parameter is null", CNSLOG_NORMAL);
    TSmsAddress address;
    if (!numberField(number, address) || !AtIsSmsNumber(address))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->SMSSetServiceCentre(address);
}

int BusinessOperator::SMSGetStorageState(QVariantMap& answer)
{
    TSmsStorageState record{};
    int rc = _pAtSubLayer->SMSGetStorageState(record);
    if (rc == 0)
        store(answer, BLSmsStorageState{record.meUsed, record.meTotal, record.simUsed, record.simTotal});
    return rc;
}

int BusinessOperator::SMSSetValidPeriod(const QVariantMap& request)
{
    BLSmsValidPeriod period;
    if (!valueObject(request, period))
        return missing();
    const TSmsValidPeriod record{1, period.bWeek, period.bDay, period.bHour};
    return _pAtSubLayer->SMSSetValidPeriod(record);
}

int BusinessOperator::SMSConfigFilterSMS(const QVariantMap& request)
{
    BLSmsFilterConfig config;
    if (!valueObject(request, config) || config.target.isEmpty())
        return 0;
    if (config.onORoff) {
        std::printf("className = %s\n", qPrintable(config.target));
        _filterSMSClients.insert(config.target, config.filterList);
    } else {
        _filterSMSClients.remove(config.target);
    }
    return 0;
}

int BusinessOperator::SMSSetStatusReportFlag(const QVariantMap& request)
{
    const QVariant value = WorkNotification::GetValueObject(request);
    const bool on = value.isValid() && ConvertUtilty::NSStringBOOLToBOOL(value.toString());
    return _pAtSubLayer->SMSEnableStatusReport(on ? 1 : 0);
}

int BusinessOperator::SMSSetUnreadFlag(const QVariantMap& request)
{
    bool ok = false;
    const int reference = request.value(WORK_KEY_UNREAD_REF).toInt(&ok);
    // Without a reference any message could be marked.
    if (!ok)
        return missing();
    const bool unread = ConvertUtilty::NSStringBOOLToBOOL(request.value(WORK_KEY_UNREAD_TAG).toString());
    return _pAtSubLayer->SMSModifyTag(reference, unread ? 1 : 0);
}

// --- USSD --------------------------------------------------------------------------------

int BusinessOperator::USSDCheckState(QVariantMap& answer)
{
    int state = 0;
    int rc = _pAtSubLayer->CheckUssdState(state);
    if (rc == 0)
        WorkNotification::SetValueObject(answer, state);
    return rc;
}

int BusinessOperator::USSDSetState(const QVariantMap& request)
{
    int state = 0;
    if (!numberObject(request, state))
        return 0;
    return _pAtSubLayer->SetUssdState(state);
}

int BusinessOperator::USSDSendCmd(const QVariantMap& request)
{
    BLUssdSendCmdInfo info;
    if (!valueObject(request, info))
        return missing();
    switch (info.nOpCode) {
    case 0: return _pAtSubLayer->SendUssdCmd(wideOf(info.strCmdString));
    case 1: return _pAtSubLayer->SendUssdCancelCmd();
    default: return 0;
    }
}

// --- SIM toolkit -----------------------------------------------------------------------

int BusinessOperator::SatInit(QVariantMap& answer)
{
    std::string text;
    int rc = _pAtSubLayer->STKInit(text);
    if (rc == 0)
        WorkNotification::SetValueObject(answer, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return rc;
}

int BusinessOperator::SatGetCurrentProactiveCommand()
{
    int type = 0;
    std::string text;
    return _pAtSubLayer->STKGetCurrentProactiveCommand(type, text);
}

int BusinessOperator::OnReceiveSATCMD(const char* line, QVariantMap& Return)
{
    std::string text;
    int rc = _pAtSubLayer->STKHandleReport(line, text);
    if (rc == 0)
        WorkNotification::SetValueObject(Return, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return rc;
}

// --- Reports -------------------------------------------------------------------------------

int BusinessOperator::OnReceiveSMS(const char* line, QVariantMap& Return)
{
    TSmsListItem record{};
    int packetType = 0;
    int rc = _pAtSubLayer->SMSOnReceive(line, record, packetType);
    if (rc != 0)
        return rc;
    BLSmsListItem sms = listItemOf(record);
    sms.nPacketType = packetType;
    sms.nClass = record.nClass;
    sms.nCompleted = record.nCompleted;
    sms.nTotalPacket = record.nTotalPacket;
    sms.nStatusReportStatus = record.nStatusReportStatus;
    store(Return, sms);

    const QString client = isFilterListNumber(sms.strAddress);
    if (!client.isNull()) {
        WorkNotification::SetRequester(Return, client);
        _pAtSubLayer->SMSDelete(record.nRef);
        return WORKER_ERR_SMS_FILTERED;
    }
    return 0;
}

int BusinessOperator::OnReceiveUSSD(const char* line, QVariantMap& Return)
{
    TUssdItem item;
    int rc = _pAtSubLayer->UssdOnReceive(line, item);
    if (rc == 0)
        store(Return, BLUssdReceive{item.status, fromWide(item.text)});
    return rc;
}

// --- Helpers ---------------------------------------------------------------------------------

QString BusinessOperator::isFilterListNumber(const QString& number) const
{
    for (auto it = _filterSMSClients.cbegin(); it != _filterSMSClients.cend(); ++it) {
        const QStringList& numbers = it.value();
        std::printf("_numberList = %s\n", qPrintable(numbers.join(QStringLiteral(", "))));
        for (const QString& filtered : numbers) {
            // An empty entry would match every long sender.
            if (filtered.isEmpty())
                continue;
            const bool match = number.size() < 8 ? number == filtered : number.endsWith(filtered);
            if (match)
                return it.key();
        }
    }
    return QString();
}

QDateTime BusinessOperator::convertDateTimeType2NSDate(const TSmsDateTime& dateTime)
{
    return QDateTime(QDate(dateTime.year, dateTime.month, dateTime.day),
                     QTime(dateTime.hour, dateTime.minute, dateTime.second), Qt::LocalTime);
}
