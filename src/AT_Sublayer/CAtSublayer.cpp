/*
 * Turns calls on one modem interface into calls on per-feature utility objects, and turns
 * unsolicited modem lines into numbered events for the code above. Setup goes through
 * RegisterLowerCBs, which keeps the host's hooks and offers ExecAT to the utilities; after that
 * the feature methods mostly pass their arguments on and return the utility's result unchanged.
 * Reports travel the other way: the host calls ATSublayer_HandleReport with the layer as context,
 * which fetches the pair stored by RegisterReportCallback and calls it. Checks made here answer 1
 * on refusal and take 0 as success.
 */
#include "CAtSublayer.h"

#include <cstring>
#include <new>

// The starting state comes from the member initialisers in the class: no hooks and no upper
// callback. Until RegisterLowerCBs has run, the four communication control calls therefore answer
// 1, and a line handled before RegisterReportCallback is dropped.
CAtSublayer::CAtSublayer() = default;
CAtSublayer::~CAtSublayer() = default;

int ATSubLayer_CreateInstance(TInterfaceAtSublayer*& instance)
{
    // The nothrow form turns a failed allocation into the result 1 instead of an exception. The
    // old value of instance is overwritten without being looked at, so a caller that already holds
    // a layer must destroy it first or lose the only pointer to it.
    auto* layer = new (std::nothrow) CAtSublayer();
    if (layer == nullptr)
        return 1;
    instance = layer;
    return 0;
}

int ATSubLayer_DestroyInstance(TInterfaceAtSublayer*& instance)
{
    // The interface's virtual destructor makes this run the full CAtSublayer teardown, and
    // deleting null does nothing. The handler registered in RegisterLowerCBs carries this object's
    // address, so the host must have stopped delivering reports before this point.
    delete instance;
    instance = nullptr;
    return 0;
}

int ATSublayer_HandleReport(void* context, const char* line)
{
    // The context must be the pointer that RegisterLowerCBs gave to the host. A null context or
    // line is ignored, and the result is 0 whether or not an event was raised.
    auto* layer = static_cast<TInterfaceAtSublayer*>(context);
    if (layer == nullptr || line == nullptr)
        return 0;
    UpperReportCallback callback = nullptr;
    void* upperContext = nullptr;
    // The pair is fetched again for each line, so a new registration takes effect with the next
    // report. Working on local copies means the callback that is tested for null below is the same
    // one that is called.
    layer->GetUpperReport(callback, upperContext);
    if (callback == nullptr)
        return 0;

    // Matches a prefix only: for "RING" just the first four characters are compared. A line
    // shorter than the prefix does not match, because its terminator differs from the prefix
    // character at that place.
    auto starts = [line](const char* p) { return std::strncmp(line, p, std::strlen(p)) == 0; };
    if (starts("+CMTI:") || starts("+CDSI:") || starts("+CDS:")) {
        // The record lives on this stack frame and goes away when the branch ends. The callback
        // must copy what it wants to keep and must not store the pointer.
        TASRNewSMS data;
        data.line = line;
        callback(upperContext, 0, &data);
    } else if (starts("+CUSD: ")) {
        TASRCusd data;
        data.line = line;
        callback(upperContext, 1, &data);
    } else if (starts("BUSY")) {
        // The call progress codes 2 to 6 carry no data. For "+CRING:" this means that the text
        // after the colon is not passed up; the receiver learns only that code 6 occurred.
        callback(upperContext, 2, nullptr);
    } else if (starts("NO ANSWER")) {
        callback(upperContext, 3, nullptr);
    } else if (starts("NO CARRIER")) {
        callback(upperContext, 4, nullptr);
    } else if (starts("NO DIALTONE")) {
        callback(upperContext, 5, nullptr);
    } else if (starts("RING") || starts("+CRING:")) {
        callback(upperContext, 6, nullptr);
    } else if (starts("+STIN:")) {
        // Unlike codes 0 and 1, this one passes the address of a plain std::string, not of a
        // record, and the receiver must cast accordingly.
        std::string data = line;
        callback(upperContext, 7, &data);
    }
    // A line that matches none of the prefixes, such as "OK", ends here without an event.
    return 0;
}

// --- Communication control -------------------------------------------------

int CAtSublayer::StartCommunication(const void* parameter)
{
    // Calling a null function pointer would be undefined, so a hook the host left unset is
    // answered with 1. The next three methods use the same test; with a host that sets only
    // ExecAT, all four answer 1.
    return m_lower.StartCommunication ? m_lower.StartCommunication(parameter) : 1;
}

int CAtSublayer::EndCommunication()
{
    return m_lower.EndCommunication ? m_lower.EndCommunication() : 1;
}

int CAtSublayer::RestartCommunication()
{
    return m_lower.RestartCommunication ? m_lower.RestartCommunication() : 1;
}

int CAtSublayer::CancelCurATExecution()
{
    return m_lower.CancelCurATExecution ? m_lower.CancelCurATExecution() : 1;
}

int CAtSublayer::RegisterReportCallback(UpperReportCallback callback, void* context)
{
    // Replaces both halves of the earlier pair, so there is one receiver at a time. A null
    // callback switches reports off. The context is stored and handed back but not owned, so it
    // must outlive its registration.
    m_upperCallback = callback;
    m_upperContext = context;
    return 0;
}

int CAtSublayer::GetUpperReport(UpperReportCallback& callback, void*& context)
{
    callback = m_upperCallback;
    context = m_upperContext;
    return 0;
}

int CAtSublayer::RegisterLowerCBs(const TInterfaceAtSublayerLower& lower)
{
    // The hook table is copied, so the caller's structure may be a temporary. The copy comes first
    // because the steps below read the hooks from m_lower.
    m_lower = lower;
    if (m_lower.RegisterReportHandler != nullptr)
        m_lower.RegisterReportHandler(&ATSublayer_HandleReport, this);

    // Handed out in this order: PIN, phonebook, network, SMS, system, USSD,
    // call, GPS, SIM toolkit; each accepts.
    ExecATCallback exec = m_lower.ExecAT;
    // Pointers to the common base let one loop serve seven different utility classes. They point
    // at members of this object, so nothing here is allocated or freed. This order is separate
    // from the order of the member declarations, which governs construction.
    CAtUtilityBase* utilities[] = {
        // @@registration order
        &m_pinUtility,
        &m_pbUtility,
        &m_networkUtility,
        &m_smsUtility,
        &m_systemUtility,
        &m_ussdUtility,
        &m_callUtility,
    };
    // Stays true only while every utility so far has returned 0. The test after the loop uses it
    // to decide whether GPS is offered the hook at all, and the SIM toolkit gets it only if GPS
    // also returned 0.
    bool accepted = true;
    for (CAtUtilityBase* utility : utilities) {
        // The first non-zero answer ends the hand-out. If m_smsUtility refused, for example, PIN,
        // phonebook and network would have been given the hook, while system, USSD, call, GPS and
        // SIM toolkit would not.
        if (utility->RegisterExecAT(exec) != 0) {
            accepted = false;
            break;
        }
    }
    // The GPS record is no CAtUtilityBase; it and the SIM toolkit come last.
    if (accepted && m_gpsUtility.RegisterExecAT(exec) == 0)
        m_stkUtility.RegisterExecAT(exec);
    return 0;
}

// --- System ------------------------------------------------------------------

int CAtSublayer::SystemInitComm() { return m_systemUtility.SystemInitComm(); }
int CAtSublayer::SystemSyncComm() { return m_systemUtility.SystemSyncComm(); }
int CAtSublayer::SystemGetEquipmentInfo(TEquipmentInfo& info)
{
    return m_systemUtility.SystemGetEquipmentInfo(info);
}

int CAtSublayer::SystemGetPdpContext(char* cid, char* pdpType, char* apn)
{
    // All three buffers are required, and this is tested before the utility is asked, so a bad
    // call causes no query.
    if (cid == nullptr || pdpType == nullptr || apn == nullptr)
        return 1;
    TPdpContext context{};
    // The answer is collected in a local record, so a failed query leaves the caller's three
    // buffers untouched.
    if (m_systemUtility.SystemGetPdpContext(context) != 0)
        return 1;
    // Caller buffers hold 8, 24 and 128 bytes.
    std::memcpy(cid, context.cid, sizeof context.cid);
    // Copies the whole array and not just the text. Even a two-character type such as "IP" writes
    // all 24 bytes, so a buffer sized to the expected string would be overrun.
    std::memcpy(pdpType, context.pdpType, sizeof context.pdpType);
    std::memcpy(apn, context.apn, sizeof context.apn);
    return 0;
}

int CAtSublayer::SystemSetPdpContext(const char* apn, const char* address)
{
    // This overload makes no checks of its own, unlike the four-argument one below; null or
    // overlong strings reach the utility as they are.
    return m_systemUtility.SystemSetPdpContext(apn, address);
}

int CAtSublayer::SystemSetPdpContext(const char* cid, const char* pdpType, const char* apn,
                                     const char* extra)
{
    // Accepts 1 to 7 characters, which leaves room for the terminator in an 8-byte field: "1"
    // passes, "12345678" is refused. The null test has to come first, because the other two read
    // the string.
    if (cid == nullptr || *cid == '\0' || std::strlen(cid) > 7)
        return 1;
    // The same pattern for a 24-byte field: "IPV4V6" with its six characters passes, 24 characters
    // are refused.
    if (pdpType == nullptr || *pdpType == '\0' || std::strlen(pdpType) > 23)
        return 1;
    // No APN is sent as an empty one (the network chooses); an APN that
    // does not fit the modem's field is refused rather than silently
    // replaced by an empty one.
    if (apn == nullptr)
        apn = "";
    // The longest APN accepted has 127 characters, or 128 bytes with the terminator. The null
    // replacement above must stay ahead of this strlen call.
    if (std::strlen(apn) >= 128)
        return 1;
    // Only extra is forwarded unchecked, so null is passed through for it.
    return m_systemUtility.SystemSetPdpContext(cid, pdpType, apn, extra);
}

int CAtSublayer::SystemGetPhoneFunctionality(int& value)
{
    return m_systemUtility.SystemGetPhoneFunctionality(value);
}
int CAtSublayer::SystemSetPhoneFunctionality(int value)
{
    return m_systemUtility.SystemSetPhoneFunctionality(value);
}
int CAtSublayer::SystemGetDeviceStartState(int& state)
{
    return m_systemUtility.SystemGetDeviceStartState(state);
}
int CAtSublayer::SystemSetDeviceStartState(int state)
{
    return m_systemUtility.SystemSetDeviceStartState(state);
}
// No size travels with the buffer here, nor in SystemGetMsisdn, SystemGetAutoConnectStatus and
// NetworkGetShortName. The caller must provide room for the longest text the utility can write.
int CAtSublayer::SystemGetCUREF(char* curef) { return m_systemUtility.SystemGetCUREF(curef); }
int CAtSublayer::SystemGetMsisdn(char* msisdn) { return m_systemUtility.SystemGetMsisdn(msisdn); }
int CAtSublayer::SystemSetAutoConnect(int state, bool restart)
{
    return m_systemUtility.SystemSetAutoConnect(state, restart);
}
int CAtSublayer::SystemGetAutoConnectStatus(char* status)
{
    return m_systemUtility.SystemGetAutoConnectStatus(status);
}
int CAtSublayer::SystemEcmManualConnect(int a, int b, std::string apn, int c, int auth,
                                        std::string user, std::string password)
{
    return m_systemUtility.SystemEcmManualConnect(a, b, apn, c, auth, user, password);
}
int CAtSublayer::SystemEcmManualDisConnect() { return m_systemUtility.SystemEcmManualDisConnect(); }
int CAtSublayer::SystemGetConnectStatus(int& status)
{
    return m_systemUtility.SystemGetConnectStatus(status);
}
int CAtSublayer::SystemEcmSetAuthUserNamePswd(int a, int b, std::string& user, std::string& password)
{
    // The parameters are non-const references, but the utility is given copies, so whatever it
    // does to them the caller's user name and password keep their values.
    std::string userCopy = user;
    std::string passwordCopy = password;
    return m_systemUtility.SystemEcmSetAuthUserNamePswd(a, b, userCopy, passwordCopy);
}
int CAtSublayer::SystemATManualConnect(int a, int b, std::string apn, int c, int auth,
                                       std::string user, std::string password)
{
    return m_systemUtility.SystemATManualConnect(a, b, apn, c, auth, user, password);
}
int CAtSublayer::SystemATManualDisConnect() { return m_systemUtility.SystemATManualDisConnect(); }
int CAtSublayer::SystemATConnectStatus(int& status)
{
    return m_systemUtility.SystemATConnectStatus(status);
}

// @@PIN family
int CAtSublayer::PINCheckState(int& state) { return m_pinUtility.PINCheckState(state); }
int CAtSublayer::PINEnable(int enable, const char* pin) { return m_pinUtility.PINEnable(enable, pin); }
int CAtSublayer::PINGetInfo(int state, TPinInfo& info) { return m_pinUtility.PINGetInfo(state, info); }
int CAtSublayer::PINChange(const char* oldPin, const char* newPin)
{
    return m_pinUtility.PINChange(oldPin, newPin);
}
int CAtSublayer::PINVerify(const char* pin) { return m_pinUtility.PINVerify(pin); }
int CAtSublayer::PINVerifyPuk(const char* puk, const char* newPin)
{
    return m_pinUtility.PINVerifyPuk(puk, newPin);
}
int CAtSublayer::PINGetState(int& enabled) { return m_pinUtility.PINGetState(enabled); }
int CAtSublayer::PINGetSLRetry(int& count) { return m_pinUtility.PINGetSLRetry(count); }
int CAtSublayer::PINSetSLRetry(int count) { return m_pinUtility.PINSetSLRetry(count); }

// @@Network family
int CAtSublayer::NetworkGetInfo(TNetworkInfo& info) { return m_networkUtility.NetworkGetInfo(info); }
int CAtSublayer::NetworkGetList(std::list<TNetworkListItem>& list)
{
    return m_networkUtility.NetworkGetList(list);
}
int CAtSublayer::NetworkSet(int mask, int mode, int format, const char* operatorName,
                            int accessTechnology)
{
    return m_networkUtility.NetworkSet(mask, mode, format, operatorName, accessTechnology);
}
int CAtSublayer::NetworkInit() { return m_networkUtility.NetworkInit(); }
int CAtSublayer::NetworkGetRegState(int domain, int& state, int* lac, int* cellId)
{
    // lac and cellId are passed on without a null test, so leaving one out is a matter between the
    // caller and the utility.
    return m_networkUtility.NetworkGetRegState(domain, state, lac, cellId);
}
int CAtSublayer::NetworkGetPSAttachState(int& state)
{
    return m_networkUtility.NetworkGetPSAttachState(state);
}
int CAtSublayer::NetworkGetRssiLevel(int& level) { return m_networkUtility.NetworkGetRssiLevel(level); }
int CAtSublayer::NetworkSetBand(int band) { return m_networkUtility.NetworkSetBand(band); }
int CAtSublayer::NetworkGetBand(int& band) { return m_networkUtility.NetworkGetBand(band); }
int CAtSublayer::NetworkSetMode(int mode) { return m_networkUtility.NetworkSetMode(mode); }
int CAtSublayer::NetworkGetMode(int& mode) { return m_networkUtility.NetworkGetMode(mode); }
int CAtSublayer::NetworkGetSignalDBValue(int& value)
{
    return m_networkUtility.NetworkGetSignalDBValue(value);
}
int CAtSublayer::NetworkGetShortName(char* name) { return m_networkUtility.NetworkGetShortName(name); }
int CAtSublayer::NetworkSetReattachPS(int n) { return m_networkUtility.NetworkSetReattachPS(n); }
int CAtSublayer::NetworkGetRsrpLevel(int& level) { return m_networkUtility.NetworkGetRsrpLevel(level); }
int CAtSublayer::NetworkGetBearer(int& bearer) { return m_networkUtility.NetworkGetBearer(bearer); }
int CAtSublayer::NetworkGetRscpLevel(int& level) { return m_networkUtility.NetworkGetRscpLevel(level); }

// @@Phonebook family
int CAtSublayer::PBGetConstraint(TPbConstraint& constraint, bool meFlag)
{
    return m_pbUtility.PBGetConstraint(constraint, meFlag);
}
int CAtSublayer::PBInitList(std::list<TPbItem>& list) { return m_pbUtility.PBInitList(list); }
int CAtSublayer::PBSetMeFlag(bool flag) { return m_pbUtility.PBSetMeFlag(flag); }
int CAtSublayer::PBDeleteItem(int storage, int index) { return m_pbUtility.PBDeleteItem(storage, index); }
int CAtSublayer::PBUpdateItem(const TPbItem& item) { return m_pbUtility.PBUpdateItem(item); }
int CAtSublayer::PBGetStorageInfo(TPbStorageInfo& info) { return m_pbUtility.PBGetStorageInfo(info); }
int CAtSublayer::PBAddItem(const TPbNewItem& item, int& index) { return m_pbUtility.PBAddItem(item, index); }

// @@SMS family

int CAtSublayer::SMSInit() { return m_smsUtility.SMSInit(); }
int CAtSublayer::SMSGetServiceCentre(TSmsAddress& address) { return m_smsUtility.SMSGetServiceCentre(address); }
int CAtSublayer::SMSSetServiceCentre(const TSmsAddress& address) { return m_smsUtility.SMSSetServiceCentre(address); }
int CAtSublayer::SMSGetList(std::list<TSmsListItem>& list) { return m_smsUtility.SMSGetList(list); }
int CAtSublayer::SMSGetIncomingSMSInPC(std::list<TSmsListItem>& list) { return m_smsUtility.SMSGetIncomingSMSInPC(list); }
int CAtSublayer::SMSDelete(int listId) { return m_smsUtility.SMSDelete(listId); }
int CAtSublayer::SMSWriteSubmitSMS(const TSmsSendItem& item, int storage, bool sent, TSmsListItem& out) { return m_smsUtility.SMSWriteSubmitSMS(item, storage, sent, out); }
int CAtSublayer::SMSMove(int listId, int target, TSmsListItem& out) { return m_smsUtility.SMSMove(listId, target, out); }
int CAtSublayer::SMSSend(const TSmsSendItem& item) { return m_smsUtility.SMSSend(item); }
int CAtSublayer::SMSOnReceive(const char* line, TSmsListItem& out, int& packetType) { return m_smsUtility.SMSOnReceive(line, out, packetType); }
int CAtSublayer::SMSSetPreferredStorage(int storage) { return m_smsUtility.SMSSetPreferredStorage(storage); }
int CAtSublayer::SMSGetPreferredStorage(int& storage) { return m_smsUtility.SMSGetPreferredStorage(storage); }
int CAtSublayer::SMSSetValidPeriod(const TSmsValidPeriod& period) { return m_smsUtility.SMSSetValidPeriod(period); }
int CAtSublayer::SMSEnableStatusReport(int enable) { return m_smsUtility.SMSEnableStatusReport(enable); }
int CAtSublayer::SMSGetStorageState(TSmsStorageState& state) { return m_smsUtility.SMSGetStorageState(state); }
// One context is registered together with four callbacks. Note that mark comes after the two
// integers and not beside the other three. The layer keeps no copy of any of them.
int CAtSublayer::SMSRegisterPCCallback(void* context, SmsPCListCallback list, SmsPCSaveCallback save, SmsPCDeleteCallback del, int first, int second, SmsPCMarkCallback mark) { return m_smsUtility.SMSRegisterPCCallback(context, list, save, del, first, second, mark); }
int CAtSublayer::SMSSetIMSI(const char* imsi) { return m_smsUtility.SMSSetIMSI(imsi); }
int CAtSublayer::SMSSetLatinSupport(int enable) { return m_smsUtility.SMSSetLatinSupport(enable); }
// Both contexts are void pointers, so swapping them would compile without complaint. The order is
// both callbacks first, then their contexts in the same sequence.
int CAtSublayer::SMSRegisterSMSFilter(SmsFilterCallback filter, SmsFilterReportCallback report, void* filterContext, void* reportContext) { return m_smsUtility.SMSRegisterSMSFilter(filter, report, filterContext, reportContext); }
int CAtSublayer::SMSModifyTag(int listId, int unread) { return m_smsUtility.SMSModifyTag(listId, unread); }

// @@USSD family
int CAtSublayer::CheckUssdState(int& n) { return m_ussdUtility.CheckUssdState(n); }
int CAtSublayer::SetUssdState(int& n) { return m_ussdUtility.SetUssdState(n); }
int CAtSublayer::SendUssdCmd(std::wstring text) { return m_ussdUtility.SendUssdCmd(text); }
int CAtSublayer::SendUssdCancelCmd() { return m_ussdUtility.SendUssdCancelCmd(); }
int CAtSublayer::UssdOnReceive(const char* line, TUssdItem& item)
{
    // The report path above does not call this method, SMSOnReceive or STKHandleReport. It only
    // classifies a line, and these calls take the line's text when a caller wants its contents.
    return m_ussdUtility.UssdOnReceive(line, item);
}

// @@Call family

int CAtSublayer::CallInit() { return m_callUtility.CallInit(); }
int CAtSublayer::CallDial(const char* number) { return m_callUtility.CallDial(number); }
int CAtSublayer::CallAnswer() { return m_callUtility.CallAnswer(); }
int CAtSublayer::CallHangUp() { return m_callUtility.CallHangUp(); }
int CAtSublayer::CallSendDTMF(char tone) { return m_callUtility.CallSendDTMF(tone); }
int CAtSublayer::CallHandleCallEnd(bool& ended) { return m_callUtility.CallHandleCallEnd(ended); }
int CAtSublayer::CallHandleRing(std::string& number) { return m_callUtility.CallHandleRing(number); }
int CAtSublayer::CallCheckState(std::list<TCallItemState>& calls)
{
    return m_callUtility.CallCheckState(calls);
}

// @@GPS family

int CAtSublayer::GPSInit() { return m_gpsUtility.GPSInit(); }
int CAtSublayer::GPSUninit() { return m_gpsUtility.GPSUninit(); }

// @@STK family

int CAtSublayer::STKSendCommand(const char* command, std::string& answer)
{
    // The third argument is fixed at 5000 here; the interface offers callers no parameter for it,
    // so a different value means changing this line.
    return m_stkUtility.STKSendCommand(command, answer, 5000);
}
int CAtSublayer::STKHandleReport(const char* line, std::string& answer)
{
    return m_stkUtility.STKHandleReport(line, answer);
}
int CAtSublayer::STKInit(std::string& answer) { return m_stkUtility.STKInit(answer); }
int CAtSublayer::STKGetCurrentProactiveCommand(int& type, std::string& answer)
{
    return m_stkUtility.STKGetCurrentProactiveCommand(type, answer);
}
