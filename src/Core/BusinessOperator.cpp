/*
 * Answers named worker requests: a route table maps the name to a handler, which unpacks the
 * parameter object from the request map, calls the AT sublayer or the network operator, and puts
 * the outcome into the answer map. Status codes come back as the return value, while data travels
 * under the value-object key. PIN codes, SMS numbers and APNs are checked before they reach the
 * modem. Unsolicited SMS and USSD lines enter through their own methods and share the same
 * conversions; a received SMS is also matched against the sender filters that earlier requests
 * registered.
 */
#include "BusinessOperator.h"

#include <QDebug>

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "AtCommon.h"
#include "DiagnosticLines.h"
#include "CNSLog.h"
#include "ConvertUtilty.h"
#include "NetworkOperator.h"
#include "TInterfaceAtSublayer.h"

namespace {

// --- Reading the request ---------------------------------------------------------

int ParamNull(int level = CNSLOG_ERROR, const char* text = "parameter is null")
{
    // Logs and yields the error in one call, so a handler can reject a request with a single
    // return statement. Callers may pass another level and text.
    CNSLOG(level, "%s", text);
    return WORKER_ERR_PARAM_NULL;
}

// A request without the key gives an invalid variant, which Param, IntParam and StringParam each
// turn into false.
QVariant ValueObject(const QVariantMap& request) { return request.value(QLatin1String(kValueObjectKey)); }

// The parameter object of class T; false when there is none or it is of
// another class.
template <class T> bool Param(const QVariantMap& request, T& out)
{
    QVariant value = ValueObject(request);
    // The class must match exactly. Without this test value<T>() would hand back a
    // default-constructed T for a foreign class, and the handler would act on empty fields as if
    // they had been requested. On false, out is left as it was.
    if (value.metaType() != QMetaType::fromType<T>())
        return false;
    out = value.value<T>();
    return true;
}

// Looser than Param: whatever QVariant can convert counts, so the text "5" is read as 5. A missing
// value leaves out alone, but a failed conversion such as "abc" sets it to 0 and returns false.
bool IntParam(const QVariantMap& request, int& out)
{
    QVariant value = ValueObject(request);
    if (!value.isValid())
        return false;
    bool ok = false;
    out = value.toInt(&ok);
    return ok;
}

// Takes a real QString only; a number is refused, not converted. On false, out keeps its former
// value, which SMSSetStatusReportFlag relies on.
bool StringParam(const QVariantMap& request, QString& out)
{
    QVariant value = ValueObject(request);
    if (value.metaType().id() != QMetaType::QString)
        return false;
    out = value.toString();
    return true;
}

// An answer has room for one value: a second Store under the same key replaces the first.
void Store(QVariantMap& answer, const QVariant& value) { answer[QLatin1String(kValueObjectKey)] = value; }

// Wraps the value under its static class T, so a QList of items goes out as one variant holding
// the whole list.
template <class T> void StoreObject(QVariantMap& answer, const T& value) { Store(answer, QVariant::fromValue(value)); }

// --- Texts between the AT layer and the parameter objects --------------------------

// An 8-bit text of the AT layer, at most maxLen characters of its buffer.
QString CText(const char* text, std::size_t maxLen)
{
    return ConvertUtilty::stringWithCString(text, static_cast<int>(maxLen));
}

// The AT layer's wide texts hold one UTF-16 unit in each wide unit (a
// character beyond U+FFFF is two units, as the SMS packer and splitter
// count it); every wide text crosses through these two.
QString WideText(const std::wstring& text) { return ConvertUtilty::WStringToNSString(text); }

std::wstring ToWide(const QString& text) { return ConvertUtilty::NSStringToWString(text); }

// Counts whole characters of a received address, unlike kMaxSmsNumberBytes, which limits the UTF-8
// bytes of a number on its way out.
constexpr int kMaxSmsAddressCharacters = 21;

// An SMS address of the AT layer: digits, or an alphanumeric sender in
// UTF-8; at most 21 characters, never cut inside one.
QString AddressText(const char* field, std::size_t fieldSize)
{
    // strnlen keeps the read inside the field even when the text fills it and no terminator is
    // left.
    const QString text = QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, fieldSize)));
    // Here end counts UTF-16 units while the loop counts characters. With 20 letters followed by
    // an emoji, the 21st character is a surrogate pair, so end becomes 22 and the emoji stays
    // whole; a plain left(21) would keep half of it.
    qsizetype end = 0;
    for (int characters = 0; end < text.size() && characters < kMaxSmsAddressCharacters; ++characters)
        end += (text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(end);
}

// Copies UTF-8 of text into a zeroed field of fieldSize bytes; false (field
// left empty) when it holds more than maxBytes, or a zero byte that would
// end the number early.
bool CopyNumber(const QString& text, char* field, std::size_t fieldSize, std::size_t maxBytes)
{
    // Zeroing comes first for two reasons: a refused text leaves an empty field, and an accepted
    // one is followed by zero bytes. The latter holds only while maxBytes is smaller than
    // fieldSize, which the caller has to ensure.
    std::memset(field, 0, fieldSize);
    const QByteArray bytes = text.toUtf8();
    // The limit applies to UTF-8 bytes, not to characters: with maxBytes 21, a text of 21 digits
    // passes and one of 22 is refused, never shortened.
    if (static_cast<std::size_t>(bytes.size()) > maxBytes || bytes.contains('\0'))
        return false;
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// PIN, PUK and lock codes: digits only. The checks see the whole text: a
// zero byte inside would otherwise hide what follows it from the check while
// the layer sends only what precedes it.
bool IsCode(const QByteArray& code) { return !code.contains('\0') && AtIsDigitString(code.constData(), 1, 16); }

// The view carries the full length, so the check also sees bytes that follow an embedded zero.
bool IsQuotable(const QByteArray& text) { return AtIsQuotableText(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))); }

// UTF-8 of a text bound for a command argument. Qt writes a lone surrogate
// as "?"; such a text becomes the bytes of a surrogate instead, which the
// argument check refuses, so the modem never gets other text than was typed.
QByteArray ArgumentBytes(const QString& text)
{
    // Nothing is reported here; the caller has to pass the result to IsArgument or
    // AtIsCommandArgument for the refusal to take effect.
    if (!text.isValidUtf16())
        return QByteArrayLiteral("\xED\xA0\x80");
    return text.toUtf8();
}

bool IsArgument(const QByteArray& text)
{
    return AtIsCommandArgument(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), true);
}

// The zero-byte test has to come first, because AtIsValidCid gets a bare C string: "1", a zero
// byte and more text would otherwise be judged as "1" alone.
bool IsCid(const QByteArray& cid) { return !cid.contains('\0') && AtIsValidCid(cid.constData()); }

// Shared by SMSSend and SMSSetServiceCentre, so both refuse a number of 22 bytes or more.
constexpr std::size_t kMaxSmsNumberBytes = 21;

} // namespace

// The network operator may be null, and the methods that use it test for that. The AT sublayer is
// dereferenced without a test, so it must be valid whenever a handler runs. Waiting goes through
// m_sleep, which by default blocks the calling thread.
BusinessOperator::BusinessOperator(ComOperation* com, TInterfaceAtSublayer* atSubLayer,
                                   NetworkOperator* networkOperator)
    : _networkOperator(networkOperator), _pAtSubLayer(atSubLayer), _com(com),
      m_sleep([](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); })
{
    // Answers are coded by class name on their way to the main thread.
    RegisterBLParameterTypes();
}

// --- Dispatch ---------------------------------------------------------------------

namespace {

using Handler = int (*)(BusinessOperator&, const QVariantMap&, QVariantMap&);

// Ties a message name to a lambda without captures, which converts to a plain function pointer.
// The lambda decides which of the two maps its method gets to see, so a new message needs one
// table line and one method.
struct Route {
    const char* message;
    Handler handler;
};

// In the order the worker compares the names.
const Route kRoutes[] = {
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

// Scans from the top with an exact, case-sensitive comparison and stops at the first match, so a
// name entered twice would reach only its earlier handler. Unknown names give null.
const Route* FindRoute(const QString& message)
{
    for (const Route& route : kRoutes)
        if (message == QLatin1String(route.message))
            return &route;
    return nullptr;
}

} // namespace

// Looks the name up without running anything, with the same search as dispatch, so the two agree
// on which messages are known.
bool BusinessOperator::handlesMessage(const QString& message) { return FindRoute(message) != nullptr; }

// The return value tells only whether a route exists. A handler that fails still gives true, with
// its code in result; for an unknown message, result and answer stay untouched.
bool BusinessOperator::dispatch(const QString& message, const QVariantMap& request, QVariantMap& answer, int& result)
{
    const Route* route = FindRoute(message);
    if (route == nullptr)
        return false;
    result = route->handler(*this, request, answer);
    return true;
}

// --- Connection through the network operator -------------------------------------------

int BusinessOperator::Dialup(const QVariantMap& request)
{
    // The checks run before the modem is touched: an absent parameter, a missing network operator
    // or an unfit APN ends the request with nothing changed.
    BLConnectDialinfo dial;
    if (!Param(request, dial))
        return ParamNull();
    if (_networkOperator == nullptr)
        return WORKER_ERR_ERROR;
    const QByteArray apn = ArgumentBytes(dial.strAPN);
    if (!IsArgument(apn))
        return WORKER_ERR_ERROR;
    // Dialling goes ahead even if setting the context fails. A failed dial gives WORKER_ERR_ERROR;
    // otherwise the caller gets the context call's code, so nonzero here can accompany a
    // connection that was started.
    int rc = _pAtSubLayer->SystemSetPdpContext(apn.constData(), nullptr);
    if (_networkOperator->dialByDialInfo(dial) != 0)
        return WORKER_ERR_ERROR;
    return rc;
}

// Reports 0 in every case, also when there is no network operator to disconnect.
int BusinessOperator::Disconnect()
{
    if (_networkOperator != nullptr)
        _networkOperator->disconnectNetwork();
    return 0;
}

int BusinessOperator::GetPPPStatus(QVariantMap& answer)
{
    // A missing operator and a status of -1 both end as -1, so one test covers them and -1 is
    // never stored as an answer.
    const int status = _networkOperator != nullptr ? _networkOperator->pppStatus() : -1;
    if (status == -1)
        return WORKER_ERR_ERROR;
    Store(answer, status);
    return 0;
}

int BusinessOperator::GetStatistics(QVariantMap& answer)
{
    // The counters are read into a local record first, so a failed read leaves the answer without
    // a value.
    NetworkStatistics record;
    if (_networkOperator == nullptr || _networkOperator->getConnectStaticstics(record) != 0)
        return WORKER_ERR_ERROR;
    // The values are matched to the members by position: duration, bytes sent and received,
    // current rates, then peak rates. Swapping two of the same type would still compile and report
    // the wrong figures.
    StoreObject(answer, BLConnectStatistics{record.nDurationSeconds, record.nSentBytes, record.nReceivedBytes,
                                            record.nSentBPS, record.nReceivedBPS, record.nMaxSentBPS,
                                            record.nMaxReceivedBPS});
    return 0;
}

int BusinessOperator::GetConnectStatus(QVariantMap& answer)
{
    // Starts or stops the traffic counting; its value is not the answer.
    if (_networkOperator != nullptr)
        _networkOperator->connectStatus();
    // The status is stored whether or not the query succeeds. It stays -1 when the sublayer fails
    // without setting it, so a reader must look at the return code too.
    int status = -1;
    int rc = _pAtSubLayer->SystemGetConnectStatus(status);
    Store(answer, status);
    return rc;
}

int BusinessOperator::ModemInit(QVariantMap& answer)
{
    CNSLOG(CNSLOG_NORMAL, "COME IN ModemInit IN BusinessOperator");
    if (_networkOperator == nullptr)
        return WORKER_ERR_ERROR;
    int rc = 0;
    // Only 1, 2 and 8 are turned into errors; any other result of initModem, not just 0, is
    // reported as success.
    switch (_networkOperator->initModem()) {
    case 2: rc = WORKER_ERR_NO_PPP_SERVICE; break;
    case 8: rc = WORKER_ERR_NO_DEV_NAME; break;
    case 1: rc = WORKER_ERR_NO_MODE_DEV; break;
    default: break;
    }
    // Without a dial-up modem there is no name, and the answer carries none.
    const QString name = _networkOperator->getModemDeviceName();
    // The name is added even beside an error code. The test is for a null string, so an empty but
    // non-null name would still be stored.
    if (!name.isNull())
        Store(answer, name);
    return rc;
}

// --- System and connection ---------------------------------------------------------

int BusinessOperator::SMSInit()
{
    // SMS initialisation must succeed before the two settings are made; its failure ends the
    // method with neither attempted.
    int rc = _pAtSubLayer->SMSInit();
    if (rc != 0)
        return rc;
    // This result becomes the method's result, whereas that of the USSD call below is dropped: a
    // failure to set the USSD state does not make SMSInit fail.
    rc = _pAtSubLayer->SMSSetLatinSupport(1);
    int state = 1;
    _pAtSubLayer->SetUssdState(state);
    return rc;
}

// Shared by GetEquipmentInfo and GetDiagInfo. When the main query fails, info keeps its former
// contents and the sublayer's code is returned.
int BusinessOperator::checkEquipmentInfo(BLEquipmentInfo& info)
{
    auto record = std::make_unique<TEquipmentInfo>();
    std::memset(record.get(), 0, sizeof(TEquipmentInfo));
    int rc = _pAtSubLayer->SystemGetEquipmentInfo(*record);
    if (rc != 0)
        return rc;
    // Each bit vouches for one field, and fields without their bit keep the value they had in
    // info. A mask of 5, for instance, fills the manufacturer (1) and the revision (4) but skips
    // the model (2).
    const int mask = record->validMask;
    if (mask & 1)
        info.strManufacturer = CText(record->manufacturer, 2048);
    if (mask & 2)
        info.strModel = CText(record->model, 2048);
    if (mask & 4)
        info.strRevision = CText(record->revision, 2048);
    if (mask & 8)
        info.strSerialNumber = CText(record->serialNumber, 2048);
    // An IMSI has at most 15 digits, so the text is bounded there and not by the larger limit used
    // above.
    if (mask & 16)
        info.strImsi = CText(record->imsi, 15);
    if (mask & 32)
        info.strMsisdn = CText(record->msisdn, 21);
    if (mask & 64)
        info.strHardwareVersion = CText(record->hardwareVersion, 21);
    // Decoded explicitly as UTF-8, with strnlen bounding the read, instead of going through CText
    // like its neighbours.
    if (mask & 128)
        info.strQCN = QString::fromUtf8(record->qcnVersion, static_cast<qsizetype>(strnlen(record->qcnVersion, 2048)));

    char curef[21] = {};
    // The reference has no mask bit and is fetched by its own query, tried at most twice. If both
    // tries fail, strComReference is left alone and the method still returns 0, as the rest of the
    // information is usable.
    bool read = _pAtSubLayer->SystemGetCUREF(curef) == 0;
    if (!read) {
        // Clears what the first try may have written, so that leftovers cannot mix with the second
        // reading.
        std::memset(curef, 0, sizeof curef);
        read = _pAtSubLayer->SystemGetCUREF(curef) == 0;
    }
    if (read)
        info.strComReference = CText(curef, sizeof curef);
    return 0;
}

int BusinessOperator::GetEquipmentInfo(QVariantMap& answer)
{
    BLEquipmentInfo info;
    int rc = checkEquipmentInfo(info);
    if (rc == 0)
        StoreObject(answer, info);
    return rc;
}

// Gathers what it can and returns 0 whatever fails: each query that does not succeed leaves its
// fields at their defaults or at a fixed fallback, so one silent part of the modem does not cost
// the whole report.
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
    // Filled by the same helper as NetworkGetInfo, so both answers agree on how the fields are
    // derived.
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
    // The fallbacks differ: 20 for the PIN state, 5 for both registration states and 0 for the
    // attach state. value is reset before each query so that a result from the one before cannot
    // be carried over.
    int value = 0;
    diag.nPinState = _pAtSubLayer->PINCheckState(value) == 0 ? value : 20;
    value = 0;
    // The first argument selects the domain: 1 here for the GPRS registration, 0 below for the
    // normal one.
    diag.nGprsRegState = _pAtSubLayer->NetworkGetRegState(1, value, nullptr, nullptr) == 0 ? value : 5;
    value = 0;
    diag.nNormalRegState = _pAtSubLayer->NetworkGetRegState(0, value, nullptr, nullptr) == 0 ? value : 5;
    value = 0;
    diag.nPsAttachState = _pAtSubLayer->NetworkGetPSAttachState(value) == 0 ? value : 0;
    StoreObject(answer, diag);
    return 0;
}

int BusinessOperator::SetIpType(const QVariantMap& request)
{
    SysIPType type;
    if (!Param(request, type))
        return ParamNull();
    // The byte arrays are named locals because the call receives raw pointers into them; they have
    // to live until it returns.
    const QByteArray cid = type.pdpId.toUtf8();
    const QByteArray ipType = ArgumentBytes(type.ipType);
    const QByteArray apn = ArgumentBytes(type.APNStr);
    const QByteArray dns = type.DNSStr.toUtf8();
    if (!IsCid(cid) || !IsArgument(ipType) || !IsArgument(apn))
        return WORKER_ERR_ERROR;
    // A null DNSStr goes down as a null pointer, while an empty but non-null one goes down as an
    // empty string, so the sublayer can tell the two apart.
    return _pAtSubLayer->SystemSetPdpContext(cid.constData(), ipType.constData(), apn.constData(),
                                             type.DNSStr.isNull() ? nullptr : dns.constData());
}

// The object is stored even when the query fails, so the return code decides whether its texts
// mean anything. DNSStr is not filled.
int BusinessOperator::GetIpType(QVariantMap& answer)
{
    // Zeroed so that texts the sublayer does not write are read back as empty.
    char cid[8] = {};
    char pdpType[24] = {};
    char apn[128] = {};
    int rc = _pAtSubLayer->SystemGetPdpContext(cid, pdpType, apn);
    SysIPType type;
    type.pdpId = CText(cid, sizeof cid);
    type.ipType = CText(pdpType, sizeof pdpType);
    type.APNStr = CText(apn, sizeof apn);
    StoreObject(answer, type);
    return rc;
}

int BusinessOperator::EcmDialup(const QVariantMap& request)
{
    BLConnectDialinfo dial;
    if (!Param(request, dial))
        return ParamNull();
    // Account name and password get the same treatment as the APN: one text that is refused stops
    // the request before the modem is asked to connect.
    const std::string apn = ArgumentBytes(dial.strAPN).toStdString();
    const std::string user = ArgumentBytes(dial.strAccountName).toStdString();
    const std::string password = ArgumentBytes(dial.strPassword).toStdString();
    if (!AtIsCommandArgument(apn, true) || !AtIsCommandArgument(user, true) || !AtIsCommandArgument(password, true))
        return WORKER_ERR_ERROR;
    // The numbers 0, 1 and 4 are the same for every manual connection; the authentication type and
    // the three texts come from the request.
    return _pAtSubLayer->SystemEcmManualConnect(0, 1, apn, 4, dial.authType, user, password);
}

int BusinessOperator::DisEcmConnect() { return _pAtSubLayer->SystemEcmManualDisConnect(); }

// Inside this class the bare name SetECMAutoConnect means the method, so the parameter struct of
// that name has to be written with a leading "::".
int BusinessOperator::SetECMAutoConnect(const QVariantMap& request)
{
    ::SetECMAutoConnect setting;
    if (!Param(request, setting))
        return ParamNull();
    return _pAtSubLayer->SystemSetAutoConnect(setting.nState, setting.bIsCfun);
}

// The status travels as text, not as a number, and is stored on failure too; it is then empty if
// the sublayer wrote nothing.
int BusinessOperator::GetIsECMAutoConnect(QVariantMap& answer)
{
    char status[10] = {};
    int rc = _pAtSubLayer->SystemGetAutoConnectStatus(status);
    Store(answer, CText(status, sizeof status));
    return rc;
}

// --- Network ------------------------------------------------------------------------

int BusinessOperator::NetworkGetList(QVariantMap& answer)
{
    // The modem needs the pause before an operator search.
    m_sleep(std::chrono::seconds(3));
    // The search starts only after the three-second pause, so this handler holds its thread for at
    // least that long.
    std::list<TNetworkListItem> records;
    int rc = _pAtSubLayer->NetworkGetList(records);
    if (rc != 0)
        return rc;
    QList<BLNetworkListItem> items;
    for (const TNetworkListItem& record : records) {
        BLNetworkListItem item;
        item.nState = record.state;
        // Each text has its own bound: 64 for the long name, 8 for the short one and 6 for the
        // numeric code, which is a three-digit country code and a network code of two or three
        // digits.
        item.strLongAlpha = CText(record.longName, 64);
        item.strShortAlpha = CText(record.shortName, 8);
        item.strNumericAlpha = CText(record.numeric, 6);
        item.nAcT = record.accessTechnology;
        items.append(item);
    }
    // An empty result is stored as an empty list, unlike in PBInitList and SMSGetList, which then
    // leave the answer without a value.
    StoreObject(answer, items);
    return 0;
}

int BusinessOperator::NetworkSet(const QVariantMap& request)
{
    BLNetworkSet set;
    if (!Param(request, set))
        return ParamNull();
    const QByteArray name = set.strOperator.toUtf8();
    // The bit with value 4 says whether the operator name takes part. With nMask 5 the name is
    // checked and passed on; with nMask 3 it is ignored, so an unfit text in strOperator does no
    // harm and the sublayer gets null.
    const bool withName = (set.nMask & 4) != 0;
    if (withName && !IsQuotable(name))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->NetworkSet(set.nMask, set.nMode, set.nFormat, withName ? name.constData() : nullptr,
                                    set.nAcT);
}

int BusinessOperator::NetworkInit() { return _pAtSubLayer->NetworkInit(); }

// On failure the answer gets no value, so the initial 0 cannot be taken for a band the modem
// reported. NetworkGetMode follows the same rule.
int BusinessOperator::NetworkGetBand(QVariantMap& answer)
{
    int band = 0;
    int rc = _pAtSubLayer->NetworkGetBand(band);
    if (rc == 0)
        Store(answer, band);
    return rc;
}

int BusinessOperator::NetworkGetMode(QVariantMap& answer)
{
    int mode = 0;
    int rc = _pAtSubLayer->NetworkGetMode(mode);
    if (rc == 0)
        Store(answer, mode);
    return rc;
}

// Fills info for NetworkGetInfo and GetDiagInfo. A failed query returns before the first
// assignment, so info is either untouched or taken from one complete record.
int BusinessOperator::checkNetworkInfo(BLNetworkInfo& info)
{
    TNetworkInfo record{};
    int rc = _pAtSubLayer->NetworkGetInfo(record);
    if (rc != 0)
        return rc;
    info.nMode = record.baseInfo.mode;
    info.nFormat = record.baseInfo.format;
    info.strOperator = CText(record.baseInfo.operatorName, sizeof record.baseInfo.operatorName);
    info.nAcT = record.baseInfo.accessTechnology;
    // Copied whether or not the provider record is valid; just strSpName depends on the valid
    // flag.
    info.nDisplayMask = record.spInfo.displayCondition;
    if (record.spInfo.valid) {
        // Always terminated: the record holds at most 16 characters in 18 units.
        record.spInfo.spName[std::size(record.spInfo.spName) - 1] = 0;
        // The conversion gets no length and depends on the terminator written just before. The
        // cast holds only as long as the units of spName are 16 bits wide.
        info.strSpName = ConvertUtilty::UnistrtoNstring(reinterpret_cast<const uint16_t*>(record.spInfo.spName));
    }
    info.nRssi = record.signalLevel;
    info.nRoamState = record.roamState;
    info.nBearer = record.bearer;
    // Comes with the record itself, while GetDiagInfo obtains its GPRS registration through a
    // separate query.
    info.nGprsState = record.psRegState;
    return 0;
}

int BusinessOperator::NetworkGetInfo(QVariantMap& answer)
{
    BLNetworkInfo info;
    int rc = checkNetworkInfo(info);
    if (rc == 0)
        StoreObject(answer, info);
    return rc;
}

int BusinessOperator::NetworkSetBand(const QVariantMap& request)
{
    int band = 0;
    if (!IntParam(request, band))
        return ParamNull();
    return _pAtSubLayer->NetworkSetBand(band);
}

// The caller sees one general error for any sublayer failure, and the exact code survives only in
// the log. NetworkSetBand, by contrast, passes the sublayer's code through.
int BusinessOperator::NetworkSetMode(const QVariantMap& request)
{
    int mode = 0;
    if (!IntParam(request, mode))
        return ParamNull();
    int rc = _pAtSubLayer->NetworkSetMode(mode);
    if (rc != 0) {
        CNSLOG(CNSLOG_ERROR, "AT Layer Error Err = %d", rc);
        return WORKER_ERR_AT_LAYER_ERROR;
    }
    return 0;
}

int BusinessOperator::NetworkGetRegState(QVariantMap& answer)
{
    int state = 0;
    // Asks for domain 0, the one that GetDiagInfo reports as nNormalRegState.
    int rc = _pAtSubLayer->NetworkGetRegState(0, state, nullptr, nullptr);
    if (rc == 0)
        StoreObject(answer, BLNetRegState{0, state});
    return rc;
}

int BusinessOperator::NetworkGetShortName(QVariantMap&) { return 0; }

// The bearer is sent as decimal text and is stored on failure too: if the sublayer fails without
// setting it, the answer is "8" beside the error code.
int BusinessOperator::GetNetWorkBearer(QVariantMap& answer)
{
    int bearer = 8;
    int rc = _pAtSubLayer->NetworkGetBearer(bearer);
    Store(answer, QString::number(bearer));
    return rc;
}

// --- Phonebook ------------------------------------------------------------------------

int BusinessOperator::PBInitList(QVariantMap& answer)
{
    CNSLOG(CNSLOG_NORMAL, "in PBInitList");
    _pAtSubLayer->PBSetMeFlag(false);
    std::list<TPbItem> records;
    int rc = _pAtSubLayer->PBInitList(records);
    if (rc != 0)
        return rc;
    QList<BLPbItem> items;
    // Name and number take different paths: the name is wide text and goes through WideText, the
    // number is an 8-bit string.
    for (const TPbItem& record : records)
        items.append(BLPbItem{record.storage, WideText(record.item.info.name),
                              QString::fromStdString(record.item.info.number), record.item.index});
    // An empty phonebook succeeds with no value in the answer, so the receiver has to read a
    // missing list as an empty one.
    if (!items.isEmpty()) {
        StoreObject(answer, items);
        QString text;
        // The temporary QDebug writes into text and is destroyed at the end of this statement, so
        // the string is complete when the next line logs it.
        QDebug(&text).noquote() << items;
        CNSLOG(CNSLOG_FOR_TEST, "pbItemArray = %s", qPrintable(text));
    }
    return 0;
}

int BusinessOperator::PBGetStorageInfo(QVariantMap& answer)
{
    TPbStorageInfo record{};
    int rc = _pAtSubLayer->PBGetStorageInfo(record);
    // Positional again, SIM before ME and total before used. SMSGetStorageState fills its object
    // in the opposite order on both counts, so the two lists must not be copied from each other.
    if (rc == 0)
        StoreObject(answer, BLPBStorageInfo{record.simTotal, record.simUsed, record.meTotal, record.meUsed});
    return rc;
}

int BusinessOperator::PBGetConstraint(QVariantMap& answer)
{
    TPbConstraint record{};
    int rc = _pAtSubLayer->PBGetConstraint(record, false);
    // The order is ME before SIM, and within each the number length before the name length.
    if (rc == 0)
        StoreObject(answer, BLPbConstraint{record.meMaxNumberLen, record.meMaxNameLen, record.simMaxNumberLen,
                                           record.simMaxNameLen});
    return rc;
}

// The sublayer picks the position: on success the answer is the index of the new entry, which the
// caller needs for a later update or deletion.
int BusinessOperator::PBAddItem(const QVariantMap& request, QVariantMap& answer)
{
    BLPBNewItem item;
    if (!Param(request, item))
        return ParamNull(CNSLOG_NORMAL, "ERROR: parameter is null");
    TPbNewItem record{};
    record.storage = item.nStoreIn;
    record.info.name = ToWide(item.strName);
    // toStdString yields UTF-8, whereas the name goes down as wide text.
    record.info.number = item.strNumber.toStdString();
    int index = 0;
    int rc = _pAtSubLayer->PBAddItem(record, index);
    if (rc == 0)
        Store(answer, index);
    return rc;
}

int BusinessOperator::PBDeleteItem(const QVariantMap& request)
{
    BLPBDeleteItem item;
    if (!Param(request, item))
        return ParamNull();
    return _pAtSubLayer->PBDeleteItem(item.nStoreIn, item.nIndex);
}

int BusinessOperator::PBUpdateItem(const QVariantMap& request)
{
    BLPbItem item;
    if (!Param(request, item))
        return ParamNull();
    // The record is built whole from the request, so a caller changing just the name must send the
    // number as well; a text left out goes down empty.
    TPbItem record{};
    record.storage = item.nStore;
    record.item.index = item.nIndex;
    record.item.info.name = ToWide(item.strName);
    record.item.info.number = item.strNumber.toStdString();
    return _pAtSubLayer->PBUpdateItem(record);
}

// --- PIN ------------------------------------------------------------------------------

int BusinessOperator::PINChange(const QVariantMap& request, QVariantMap& answer)
{
    BLPINChangeInfo change;
    if (!Param(request, change))
        return ParamNull();
    const QByteArray oldPin = change.strOldPin.toUtf8();
    const QByteArray newPin = change.strNewPin.toUtf8();
    // Both codes are checked before either is sent. A malformed one is refused here and cannot use
    // up one of the limited attempts the SIM allows.
    int rc = IsCode(oldPin) && IsCode(newPin) ? _pAtSubLayer->PINChange(oldPin.constData(), newPin.constData())
                                              : int(WORKER_ERR_ERROR);
    // The state is read again in every case, after success, failure or refusal, because a wrong
    // old PIN can change it. The result of this query is ignored: if it sets nothing, the answer
    // carries 1.
    int state = 1;
    _pAtSubLayer->PINCheckState(state);
    Store(answer, state);
    return rc;
}

// Joins the PIN state with the remaining attempts. A failed count query discards the state as
// well, so the answer holds either all three values or none.
int BusinessOperator::PINCheckState(QVariantMap& answer)
{
    int state = 0;
    int rc = _pAtSubLayer->PINCheckState(state);
    if (rc != 0)
        return rc;
    TPinInfo counts{};
    if (state == 1) {
        // In state 1 the counts are asked for with kind 2, not with the state itself. A state of 1
        // with a PUK count of 0 is therefore answered as 17, while with a count of 10 it stays 1.
        rc = _pAtSubLayer->PINGetInfo(2, counts);
        if (rc != 0)
            return rc;
        // A ready SIM whose PUK attempts are used up is blocked for good.
        if (counts.pukCount == 0)
            state = 17;
    } else if (state != 0 && state != 17) {
        // Other states are passed on as the kind to query. States 0 and 17 skip this branch, so
        // their answer shows zero for both counts without the modem being asked.
        rc = _pAtSubLayer->PINGetInfo(state, counts);
        if (rc != 0)
            return rc;
    }
    StoreObject(answer, BLPinCheckState{state, counts.pinCount, counts.pukCount});
    return 0;
}

// Switching the PIN off takes the code just as switching it on does, so the check applies to both
// directions.
int BusinessOperator::PINEnable(const QVariantMap& request)
{
    BLPINEnableInfo enable;
    if (!Param(request, enable))
        return ParamNull();
    const QByteArray code = enable.strPinCode.toUtf8();
    if (!IsCode(code))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->PINEnable(enable.blPinEnable ? 1 : 0, code.constData());
}

int BusinessOperator::PINGetInfo(const QVariantMap& request, QVariantMap& answer)
{
    int kind = 0;
    if (!IntParam(request, kind))
        return ParamNull();
    TPinInfo counts{};
    int rc = _pAtSubLayer->PINGetInfo(kind, counts);
    if (rc == 0)
        StoreObject(answer, BLPINInfo{counts.pinCount, counts.pukCount});
    return rc;
}

// The flag goes out as the text "TRUE" or "FALSE", not as a bool, and any nonzero state counts as
// enabled.
int BusinessOperator::PINGetState(QVariantMap& answer)
{
    int enabled = 0;
    int rc = _pAtSubLayer->PINGetState(enabled);
    if (rc == 0)
        Store(answer, enabled != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return rc;
}

// Here the value object is the PIN text itself, not a struct, so a PIN sent as a number is
// rejected as a missing parameter.
int BusinessOperator::PINVerify(const QVariantMap& request)
{
    QString pin;
    if (!StringParam(request, pin))
        return ParamNull();
    const QByteArray code = pin.toUtf8();
    if (!IsCode(code))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->PINVerify(code.constData());
}

int BusinessOperator::PINVerifyPuk(const QVariantMap& request)
{
    BLPINVerifyPukInfo verify;
    if (!Param(request, verify))
        return ParamNull();
    // The new PIN is checked together with the PUK: too many wrong PUKs block a SIM for good, so a
    // request that cannot succeed must not spend an attempt.
    const QByteArray puk = verify.strPUK.toUtf8();
    const QByteArray newPin = verify.strNewPin.toUtf8();
    if (!IsCode(puk) || !IsCode(newPin))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->PINVerifyPuk(puk.constData(), newPin.constData());
}

// --- SMS ------------------------------------------------------------------------------

int BusinessOperator::SMSSend(const QVariantMap& request)
{
    BLSmsSendItem send;
    if (!Param(request, send))
        return ParamNull();
    // CopyNumber has to run first: it bounds the size, refuses zero bytes and leaves a terminated
    // field, which AtIsSmsNumber then judges by its characters.
    TSmsSendItem record{};
    // A number cut short would reach someone else: refuse it whole.
    if (!CopyNumber(send.strNumber, record.number, sizeof record.number, kMaxSmsNumberBytes) ||
        !AtIsSmsNumber(record.number))
        return WORKER_ERR_ERROR;
    record.content = ToWide(send.strContent);
    return _pAtSubLayer->SMSSend(record);
}

int BusinessOperator::SMSDelete(const QVariantMap& request)
{
    int index = 0;
    if (!IntParam(request, index))
        return ParamNull();
    return _pAtSubLayer->SMSDelete(index);
}

// Lists stored messages. As with the phonebook, an empty result is a success without a value in
// the answer.
int BusinessOperator::SMSGetList(QVariantMap& answer)
{
    std::list<TSmsListItem> records;
    int rc = _pAtSubLayer->SMSGetList(records);
    if (rc != 0)
        return rc;
    QList<BLSmsListItem> items;
    for (const TSmsListItem& record : records) {
        // Packet type, class, completion, packet count and report status keep their defaults here;
        // OnReceiveSMS is the method that sets them.
        BLSmsListItem item;
        item.nRef = record.nRef;
        item.nStoreIn = record.nStoreIn;
        item.nTag = record.nTag;
        item.nType = record.nType;
        item.strAddress = AddressText(record.szAddress, sizeof record.szAddress);
        item.dateTime = convertDateTimeType2NSDate(record.tDateTime);
        item.strContent = WideText(record.wstrContent);
        items.append(item);
    }
    if (!items.isEmpty())
        StoreObject(answer, items);
    return 0;
}

int BusinessOperator::SMSGetPreferredStorage(QVariantMap& answer)
{
    int storage = 0;
    int rc = _pAtSubLayer->SMSGetPreferredStorage(storage);
    if (rc == 0)
        Store(answer, storage);
    return rc;
}

int BusinessOperator::SMSSetPreferredStorage(const QVariantMap& request)
{
    int storage = 0;
    if (!IntParam(request, storage))
        return ParamNull();
    return _pAtSubLayer->SMSSetPreferredStorage(storage);
}

int BusinessOperator::SMSGetServiceCentre(QVariantMap& answer)
{
    TSmsAddress address = {};
    int rc = _pAtSubLayer->SMSGetServiceCentre(address);
    // The text is bounded to 21 characters, in line with the limit SMSSetServiceCentre puts on a
    // number it saves.
    if (rc == 0)
        Store(answer, CText(address, 21));
    return rc;
}

int BusinessOperator::SMSSetServiceCentre(const QVariantMap& request)
{
    QString number;
    if (!StringParam(request, number))
        return ParamNull(CNSLOG_NORMAL, "ERROR: parameter is null");
    // Needs no initialiser, because CopyNumber zeroes the whole array before it looks at the text.
    TSmsAddress address;
    // A cut number would be saved to the SIM as a wrong centre.
    if (!CopyNumber(number, address, sizeof address, kMaxSmsNumberBytes) || !AtIsSmsNumber(address))
        return WORKER_ERR_ERROR;
    return _pAtSubLayer->SMSSetServiceCentre(address);
}

int BusinessOperator::SMSGetStorageState(QVariantMap& answer)
{
    TSmsStorageState record{};
    int rc = _pAtSubLayer->SMSGetStorageState(record);
    // Matched by position: ME before SIM, and used before total.
    if (rc == 0)
        StoreObject(answer, BLSmsStorageState{record.meUsed, record.meTotal, record.simUsed, record.simTotal});
    return rc;
}

int BusinessOperator::SMSSetValidPeriod(const QVariantMap& request)
{
    BLSmsValidPeriod period;
    if (!Param(request, period))
        return ParamNull();
    // Week, day and hour come from the request; the first member is 1 every time.
    return _pAtSubLayer->SMSSetValidPeriod(TSmsValidPeriod{1, period.bWeek, period.bDay, period.bHour});
}

// Keeps the sender filters that OnReceiveSMS consults, one list per client name. A request of the
// wrong class or with an empty target changes nothing and still returns 0.
int BusinessOperator::SMSConfigFilterSMS(const QVariantMap& request)
{
    BLSmsFilterConfig config;
    if (Param(request, config) && !config.target.isEmpty()) {
        if (config.onORoff) {
            NETDECK_DIAGNOSTIC("className = %s", qPrintable(config.target));
            // insert replaces the client's earlier list and does not merge: after a list of three
            // numbers, a second request with one number leaves just that one.
            _filterSMSClients.insert(config.target, config.filterList);
        } else {
            _filterSMSClients.remove(config.target);
        }
    }
    return 0;
}

// Only the exact text "TRUE" switches reports on. StringParam's result can be ignored because flag
// stays empty when no string is present, which then switches them off.
int BusinessOperator::SMSSetStatusReportFlag(const QVariantMap& request)
{
    QString flag;
    StringParam(request, flag);
    return _pAtSubLayer->SMSEnableStatusReport(flag == QLatin1String("TRUE") ? 1 : 0);
}

// Reads two entries of its own instead of the value object. A ref that is missing or not a number
// reads as 0, and any tag other than "TRUE" is sent as 0.
int BusinessOperator::SMSSetUnreadFlag(const QVariantMap& request)
{
    const int ref = request.value(QLatin1String(kUnreadRefKey)).toInt();
    const bool unread = request.value(QLatin1String(kUnreadTagKey)).toString() == QLatin1String("TRUE");
    return _pAtSubLayer->SMSModifyTag(ref, unread ? 1 : 0);
}

// Returns the name of the client whose list matches the sender, or a null string for none. The
// first match ends the search, so a number listed by two clients goes to only one of them.
QString BusinessOperator::isFilterListNumber(const QString& number) const
{
    for (auto it = _filterSMSClients.cbegin(); it != _filterSMSClients.cend(); ++it) {
        qCDebug(platform::diagnosticLines) << "_numberList =" << it.value();
        for (const QString& listed : it.value()) {
            // An empty entry would match every long sender.
            if (listed.isEmpty())
                continue;
            // Senders of eight or more characters match by their ending, so the entry "12345678"
            // also catches "+10012345678" with its country code. Shorter ones must be equal: the
            // entry "345" does not catch the sender "12345", as short numbers differing by a
            // prefix are different services.
            const bool match = number.size() < 8 ? number == listed : number.endsWith(listed);
            if (match)
                return it.key();
        }
    }
    return QString();
}

QDateTime BusinessOperator::convertDateTimeType2NSDate(const TSmsDateTime& dateTime)
{
    // The fields are taken as this computer's local time with no zone shift, so 14:30 in the
    // message stays 14:30. The year has to be complete, as QDate reads 24 as the year 24. Fields
    // that form no date, such as month 0, give an invalid QDateTime.
    return QDateTime(QDate(dateTime.year, dateTime.month, dateTime.day),
                     QTime(dateTime.hour, dateTime.minute, dateTime.second), Qt::LocalTime);
}

// --- USSD -----------------------------------------------------------------------------

int BusinessOperator::USSDCheckState(QVariantMap& answer)
{
    int state = 0;
    int rc = _pAtSubLayer->CheckUssdState(state);
    if (rc == 0)
        Store(answer, state);
    return rc;
}

// A request without a usable number is a successful no-op here, whereas NetworkSetBand and its
// like answer it with WORKER_ERR_PARAM_NULL.
int BusinessOperator::USSDSetState(const QVariantMap& request)
{
    int state = 0;
    if (!IntParam(request, state))
        return 0;
    return _pAtSubLayer->SetUssdState(state);
}

int BusinessOperator::USSDSendCmd(const QVariantMap& request)
{
    BLUssdSendCmdInfo command;
    if (!Param(request, command))
        return ParamNull();
    // The command text matters for code 0 alone; a cancel ignores it, and an unknown code returns
    // 0 without contacting the modem.
    switch (command.nOpCode) {
    case 0: return _pAtSubLayer->SendUssdCmd(ToWide(command.strCmdString));
    case 1: return _pAtSubLayer->SendUssdCancelCmd();
    default: return 0;
    }
}

// --- Methods no message reaches ----------------------------------------------------------

int BusinessOperator::InitComm() { return _pAtSubLayer->SystemInitComm(); }

int BusinessOperator::SetNetworkReattachPS(const QVariantMap& request)
{
    int n = 0;
    if (!IntParam(request, n))
        return ParamNull();
    return _pAtSubLayer->NetworkSetReattachPS(n);
}

int BusinessOperator::SatInit(QVariantMap& answer)
{
    std::string text;
    int rc = _pAtSubLayer->STKInit(text);
    // The size is passed along, so a zero byte in the text does not end the conversion early.
    if (rc == 0)
        Store(answer, QString::fromUtf8(text.data(), qsizetype(text.size())));
    return rc;
}

// The command type and text are read but not handed on; the caller learns just whether the query
// succeeded.
int BusinessOperator::SatGetCurrentProactiveCommand()
{
    int type = 0;
    std::string text;
    return _pAtSubLayer->STKGetCurrentProactiveCommand(type, text);
}

// Handles a reported SAT line the way SatInit handles its own text: decoded as UTF-8 on success,
// no value on failure.
int BusinessOperator::OnReceiveSATCMD(const char* line, QVariantMap& answer)
{
    std::string text;
    int rc = _pAtSubLayer->STKHandleReport(line, text);
    if (rc == 0)
        Store(answer, QString::fromUtf8(text.data(), qsizetype(text.size())));
    return rc;
}

// --- Unsolicited reports --------------------------------------------------------------------

int BusinessOperator::OnReceiveSMS(const char* line, QVariantMap& answer)
{
    // The sublayer turns the raw line into this record. If it reports an error, the method returns
    // before the answer is touched and no filter is consulted.
    TSmsListItem record{};
    int packetType = 0;
    int rc = _pAtSubLayer->SMSOnReceive(line, record, packetType);
    if (rc != 0)
        return rc;
    BLSmsListItem item;
    item.nPacketType = packetType;
    item.nRef = record.nRef;
    item.nStoreIn = record.nStoreIn;
    item.nTag = record.nTag;
    item.nType = record.nType;
    item.nClass = record.nClass;
    item.nCompleted = record.nCompleted;
    item.nTotalPacket = record.nTotalPacket;
    item.nStatusReportStatus = record.nStatusReportStatus;
    item.strAddress = AddressText(record.szAddress, sizeof record.szAddress);
    item.dateTime = convertDateTimeType2NSDate(record.tDateTime);
    item.strContent = WideText(record.wstrContent);
    // Stored before the filter is tested, so a filtered message still reaches the client that
    // asked for it.
    StoreObject(answer, item);

    // The filter sees the decoded address, the same text the receiver gets, and a null result
    // means that no client claimed it.
    const QString client = isFilterListNumber(item.strAddress);
    if (!client.isNull()) {
        // Names the client that the message belongs to; the key is set for filtered messages only,
        // so its absence marks an ordinary one.
        answer[QLatin1String(kRequesterKey)] = client;
        // A claimed message is removed from the store. A failed deletion is ignored, since the
        // client already has its copy in the answer.
        _pAtSubLayer->SMSDelete(record.nRef);
        // Not a failure despite the error code: it tells the caller that the answer is meant for
        // the client under the requester key.
        return WORKER_ERR_SMS_FILTERED;
    }
    return 0;
}

// The status of the report becomes nReportType, and the text crosses through WideText like the
// other wide texts. A line the sublayer rejects leaves the answer empty and returns its code.
int BusinessOperator::OnReceiveUSSD(const char* line, QVariantMap& answer)
{
    TUssdItem item;
    int rc = _pAtSubLayer->UssdOnReceive(line, item);
    if (rc == 0)
        StoreObject(answer, BLUssdReceive{item.status, WideText(item.text)});
    return rc;
}
