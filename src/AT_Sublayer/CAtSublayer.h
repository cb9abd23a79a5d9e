/*
 * Joins the abstract modem interface to a single object that holds one utility for each feature
 * family, the host's hook table and the upper report callback. A call made through the interface
 * lands in an override here and goes on to the matching utility, which was offered the host's
 * ExecAT hook by RegisterLowerCBs. The hook table serves the communication control calls, and the
 * callback pair serves the report handler, which reads it through GetUpperReport. RegisterLowerCBs
 * therefore has to come before modem work, while RegisterReportCallback may come before or after
 * it.
 */
#pragma once

#include "TInterfaceAtSublayer.h"

#include "CSystemUtility.h"
#include "CSmsUtility.h"
// @@utility includes
#include "CPinUtility.h"
#include "CPbUtility.h"
#include "CNetworkUtility.h"
#include "CUssdUility.h"
#include "CCallUtility.h"
#include "CGPSUtility.h"
#include "CSTKUtility.h"

// Everything is held by value, so the utilities live exactly as long as the layer. The host may
// hold this object's address as report context, so the object must stay in place while reports can
// arrive. ATSubLayer_CreateInstance and ATSubLayer_DestroyInstance manage it on the heap.
class CAtSublayer : public TInterfaceAtSublayer {
public:
    CAtSublayer();
    // Reached through the interface pointer when ATSubLayer_DestroyInstance deletes the layer.
    ~CAtSublayer() override;

    int StartCommunication(const void* parameter) override;
    int EndCommunication() override;
    int RestartCommunication() override;
    int CancelCurATExecution() override;
    int RegisterReportCallback(UpperReportCallback callback, void* context) override;
    // This is the one place in the class where the utilities are offered ExecAT. Calling it again
    // replaces the whole hook table, including hooks that are null in the new one, and repeats the
    // hand-out.
    int RegisterLowerCBs(const TInterfaceAtSublayerLower& lower) override;
    // Public because the report handler is a free function that knows only the interface and has
    // no access to the private pair.
    int GetUpperReport(UpperReportCallback& callback, void*& context) override;

    int SystemInitComm() override;
    int SystemSyncComm() override;
    int SystemGetEquipmentInfo(TEquipmentInfo& info) override;
    // On a result of 1 the three buffers are as the caller left them; on 0 all three have been
    // written in full.
    int SystemGetPdpContext(char* cid, char* pdpType, char* apn) override;
    int SystemSetPdpContext(const char* apn, const char* address) override;
    // Both overloads have to be declared here. Overriding just one would hide the other from code
    // that calls through CAtSublayer and not through the interface.
    int SystemSetPdpContext(const char* cid, const char* pdpType, const char* apn,
                            const char* extra) override;
    int SystemGetPhoneFunctionality(int& value) override;
    int SystemSetPhoneFunctionality(int value) override;
    int SystemGetDeviceStartState(int& state) override;
    int SystemSetDeviceStartState(int state) override;
    int SystemGetCUREF(char* curef) override;
    int SystemGetMsisdn(char* msisdn) override;
    int SystemSetAutoConnect(int state, bool restart) override;
    int SystemGetAutoConnectStatus(char* status) override;
    int SystemEcmManualConnect(int a, int b, std::string apn, int c, int auth, std::string user,
                               std::string password) override;
    int SystemEcmManualDisConnect() override;
    int SystemGetConnectStatus(int& status) override;
    // Takes references to match the interface, but does not change the caller's strings.
    int SystemEcmSetAuthUserNamePswd(int a, int b, std::string& user, std::string& password) override;
    int SystemATManualConnect(int a, int b, std::string apn, int c, int auth, std::string user,
                              std::string password) override;
    int SystemATManualDisConnect() override;
    int SystemATConnectStatus(int& status) override;

    // @@PIN family
    int PINCheckState(int& state) override;
    int PINEnable(int enable, const char* pin) override;
    int PINGetInfo(int state, TPinInfo& info) override;
    int PINChange(const char* oldPin, const char* newPin) override;
    int PINVerify(const char* pin) override;
    int PINVerifyPuk(const char* puk, const char* newPin) override;
    int PINGetState(int& enabled) override;
    int PINGetSLRetry(int& count) override;
    int PINSetSLRetry(int count) override;

    // @@Network family
    int NetworkGetInfo(TNetworkInfo& info) override;
    int NetworkGetList(std::list<TNetworkListItem>& list) override;
    int NetworkSet(int mask, int mode, int format, const char* operatorName,
                   int accessTechnology) override;
    int NetworkInit() override;
    int NetworkGetRegState(int domain, int& state, int* lac, int* cellId) override;
    int NetworkGetPSAttachState(int& state) override;
    int NetworkGetRssiLevel(int& level) override;
    int NetworkSetBand(int band) override;
    int NetworkGetBand(int& band) override;
    int NetworkSetMode(int mode) override;
    int NetworkGetMode(int& mode) override;
    int NetworkGetSignalDBValue(int& value) override;
    int NetworkGetShortName(char* name) override;
    int NetworkSetReattachPS(int n) override;
    int NetworkGetRsrpLevel(int& level) override;
    int NetworkGetBearer(int& bearer) override;

    // @@Phonebook family
    int PBGetConstraint(TPbConstraint& constraint, bool meFlag) override;
    int PBInitList(std::list<TPbItem>& list) override;
    int PBSetMeFlag(bool flag) override;
    int PBDeleteItem(int storage, int index) override;
    int PBUpdateItem(const TPbItem& item) override;
    int PBGetStorageInfo(TPbStorageInfo& info) override;
    int PBAddItem(const TPbNewItem& item, int& index) override;

    // @@SMS family
    int SMSInit() override;
    int SMSGetServiceCentre(TSmsAddress& address) override;
    int SMSSetServiceCentre(const TSmsAddress& address) override;
    int SMSGetList(std::list<TSmsListItem>& list) override;
    int SMSGetIncomingSMSInPC(std::list<TSmsListItem>& list) override;
    int SMSDelete(int listId) override;
    int SMSWriteSubmitSMS(const TSmsSendItem& item, int storage, bool sent, TSmsListItem& out) override;
    int SMSMove(int listId, int target, TSmsListItem& out) override;
    int SMSSend(const TSmsSendItem& item) override;
    int SMSOnReceive(const char* line, TSmsListItem& out, int& packetType) override;
    int SMSSetPreferredStorage(int storage) override;
    int SMSGetPreferredStorage(int& storage) override;
    int SMSSetValidPeriod(const TSmsValidPeriod& period) override;
    int SMSEnableStatusReport(int enable) override;
    int SMSGetStorageState(TSmsStorageState& state) override;
    int SMSRegisterPCCallback(void* context, SmsPCListCallback list, SmsPCSaveCallback save, SmsPCDeleteCallback del, int first, int second, SmsPCMarkCallback mark) override;
    int SMSSetIMSI(const char* imsi) override;
    int SMSSetLatinSupport(int enable) override;
    int SMSRegisterSMSFilter(SmsFilterCallback filter, SmsFilterReportCallback report, void* filterContext, void* reportContext) override;
    int SMSModifyTag(int listId, int unread) override;

    // @@USSD family
    int CheckUssdState(int& n) override;
    // A non-const reference, as in CheckUssdState, so the caller needs a variable: SetUssdState(1)
    // does not compile.
    int SetUssdState(int& n) override;
    int SendUssdCmd(std::wstring text) override;
    int SendUssdCancelCmd() override;
    int UssdOnReceive(const char* line, TUssdItem& item) override;

    // @@Call family
    int CallInit() override;
    int CallDial(const char* number) override;
    int CallAnswer() override;
    int CallHangUp() override;
    int CallSendDTMF(char tone) override;
    int CallHandleCallEnd(bool& ended) override;
    int CallHandleRing(std::string& number) override;
    int CallCheckState(std::list<TCallItemState>& calls) override;

    // @@GPS family
    int GPSInit() override;
    int GPSUninit() override;

    // @@STK family
    int STKSendCommand(const char* command, std::string& answer) override;
    // Only needed by a caller that wants the line's contents; event code 7 is raised without it.
    int STKHandleReport(const char* line, std::string& answer) override;
    int STKInit(std::string& answer) override;
    int STKGetCurrentProactiveCommand(int& type, std::string& answer) override;

    // @@Network operation after the destructor
    int NetworkGetRscpLevel(int& level) override;

private:
    // The utilities, built in this order and destroyed in reverse.
    CSystemUtility m_systemUtility;
    // Construction follows the order of these declarations, starting with system and SMS, while
    // the ExecAT hand-out starts with PIN. Reordering the members changes construction and
    // destruction but not the hand-out.
    CSmsUtility m_smsUtility;
    // @@utility members
    CPinUtility m_pinUtility;
    CPbUtility m_pbUtility;
    CNetworkUtility m_networkUtility;
    CUssdUility m_ussdUtility;
    CCallUtility m_callUtility;
    CGPSUtility m_gpsUtility{}; // a plain record: value-initialised, so its hook starts null
    // Declared last among the utilities, so it is destroyed before the others. It also receives
    // ExecAT last, and only when all the others have accepted.
    CSTKUtility m_stkUtility;

    // The braces make every hook null. Without them the pointers would be indeterminate in a new
    // layer, and the null tests in the control calls could not be relied on.
    TInterfaceAtSublayerLower m_lower{};
    // Null means that nobody is listening, and the report handler then drops the line.
    UpperReportCallback m_upperCallback = nullptr;
    // Never dereferenced by the layer, only handed back as the first argument of m_upperCallback.
    // Its lifetime is the registering caller's concern.
    void* m_upperContext = nullptr;
};
