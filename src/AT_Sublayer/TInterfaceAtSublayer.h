/*
 * Sets the contract between the code that asks for modem operations, the layer that carries them
 * out and the host that talks to the modem. Requests go down through the abstract class, and the
 * layer reaches the host through the function pointers in TInterfaceAtSublayerLower. Unsolicited
 * lines come up through the handler the host was given and leave as a report code with optional
 * data. A user creates the layer, registers the host's hooks and a report callback, makes its
 * calls through the interface pointer, and finally destroys the layer with the matching function.
 */
#pragma once

#include <list>
#include <string>

#include "ATResultCode.h"
#include "AtCommon.h"
#include "CSystemUtility.h"
#include "CSmsUtility.h"
#include "CNetworkUtility.h"
#include "CPbUtility.h"
#include "CPinUtility.h"
#include "CUssdUility.h"
#include "CCallUtility.h"

// Upward report callback: (context, report code, report data).
typedef int (*UpperReportCallback)(void* context, int reportCode, const void* data);
// A host's report handler: (context, report line).
typedef int (*ReportHandler)(void* context, const char* line);

// The host's hooks. The host of this system sets only ExecAT.
struct TInterfaceAtSublayerLower {
    // This hook and the other three control hooks receive no context argument, so a host has to
    // find its own state by other means. Any of them may be null; the matching layer call then
    // answers 1.
    int (*StartCommunication)(const void* parameter);
    int (*EndCommunication)();
    int (*RestartCommunication)();
    // Copied out to the utilities at registration. Changing the host's structure afterwards has no
    // effect until RegisterLowerCBs is called again.
    ExecATCallback ExecAT;
    int (*CancelCurATExecution)();
    // Called during RegisterLowerCBs if it is set. The host must keep both values and pass the
    // context back unchanged as the first argument with each line, since that is how the handler
    // finds its layer.
    int (*RegisterReportHandler)(ReportHandler handler, void* context);
};

// Report data handed to the upper callback: the report line.
struct TASRNewSMS {
    // Holds its own copy of the text, but the record itself lasts only for the duration of the
    // callback.
    std::string line;
};
// Comes with report code 1, as TASRNewSMS comes with code 0. Code 7 brings a bare std::string and
// codes 2 to 6 bring null, so the receiver must look at the code before it casts the data pointer.
struct TASRCusd {
    std::string line;
};

// Every modem operation the worker can ask for. Each returns an ATResultCode.
class TInterfaceAtSublayer {
public:
    // Communication control and callbacks
    virtual int StartCommunication(const void* parameter) = 0;
    virtual int EndCommunication() = 0;
    virtual int RestartCommunication() = 0;
    virtual int CancelCurATExecution() = 0;
    // The callback runs inside the host's call to the report handler, so a slow callback holds
    // that call up. Its return value is ignored.
    virtual int RegisterReportCallback(UpperReportCallback callback, void* context) = 0;
    // Has to come before the modem operations, because the utilities are offered their means of
    // sending commands here.
    virtual int RegisterLowerCBs(const TInterfaceAtSublayerLower& lower) = 0;
    virtual int GetUpperReport(UpperReportCallback& callback, void*& context) = 0;

    // System
    virtual int SystemInitComm() = 0;
    virtual int SystemSyncComm() = 0;
    // The return value is taken by the result code, so answers come back through reference or
    // pointer parameters. Read them only after a result of 0, unless the operation is known to
    // fill them on failure too.
    virtual int SystemGetEquipmentInfo(TEquipmentInfo& info) = 0;
    // The caller supplies at least 8, 24 and 128 bytes, in this order, and none of the three may
    // be null.
    virtual int SystemGetPdpContext(char* cid, char* pdpType, char* apn) = 0;
    virtual int SystemSetPdpContext(const char* apn, const char* address) = 0;
    // cid takes 1 to 7 characters, pdpType 1 to 23 and apn up to 127. A null apn counts as empty,
    // whereas a null cid or pdpType is refused with 1.
    virtual int SystemSetPdpContext(const char* cid, const char* pdpType, const char* apn,
                                    const char* extra) = 0;
    virtual int SystemGetPhoneFunctionality(int& value) = 0;
    virtual int SystemSetPhoneFunctionality(int value) = 0;
    virtual int SystemGetDeviceStartState(int& state) = 0;
    virtual int SystemSetDeviceStartState(int state) = 0;
    virtual int SystemGetCUREF(char* curef) = 0;
    virtual int SystemGetMsisdn(char* msisdn) = 0;
    virtual int SystemSetAutoConnect(int state, bool restart) = 0;
    virtual int SystemGetAutoConnectStatus(char* status) = 0;
    virtual int SystemEcmManualConnect(int a, int b, std::string apn, int c, int auth,
                                       std::string user, std::string password) = 0;
    virtual int SystemEcmManualDisConnect() = 0;
    virtual int SystemGetConnectStatus(int& status) = 0;
    virtual int SystemEcmSetAuthUserNamePswd(int a, int b, std::string& user, std::string& password) = 0;
    virtual int SystemATManualConnect(int a, int b, std::string apn, int c, int auth, std::string user,
                                      std::string password) = 0;
    virtual int SystemATManualDisConnect() = 0;
    virtual int SystemATConnectStatus(int& status) = 0;

    // @@PIN family
    virtual int PINCheckState(int& state) = 0;
    virtual int PINEnable(int enable, const char* pin) = 0;
    virtual int PINGetInfo(int state, TPinInfo& info) = 0;
    virtual int PINChange(const char* oldPin, const char* newPin) = 0;
    virtual int PINVerify(const char* pin) = 0;
    virtual int PINVerifyPuk(const char* puk, const char* newPin) = 0;
    virtual int PINGetState(int& enabled) = 0;
    virtual int PINGetSLRetry(int& count) = 0;
    virtual int PINSetSLRetry(int count) = 0;

    // @@Network family
    virtual int NetworkGetInfo(TNetworkInfo& info) = 0;
    // The layer passes the list on without clearing it first, as it does for the phonebook, SMS
    // and call lists, so start with an empty one if old entries would matter.
    virtual int NetworkGetList(std::list<TNetworkListItem>& list) = 0;
    virtual int NetworkSet(int mask, int mode, int format, const char* operatorName,
                           int accessTechnology) = 0;
    virtual int NetworkInit() = 0;
    // The registration state is a reference and must be supplied; lac and cellId are pointers that
    // the layer forwards as given.
    virtual int NetworkGetRegState(int domain, int& state, int* lac, int* cellId) = 0;
    virtual int NetworkGetPSAttachState(int& state) = 0;
    virtual int NetworkGetRssiLevel(int& level) = 0;
    virtual int NetworkSetBand(int band) = 0;
    virtual int NetworkGetBand(int& band) = 0;
    virtual int NetworkSetMode(int mode) = 0;
    virtual int NetworkGetMode(int& mode) = 0;
    virtual int NetworkGetSignalDBValue(int& value) = 0;
    virtual int NetworkGetShortName(char* name) = 0;
    virtual int NetworkSetReattachPS(int n) = 0;
    virtual int NetworkGetRsrpLevel(int& level) = 0;
    virtual int NetworkGetBearer(int& bearer) = 0;

    // @@Phonebook family
    virtual int PBGetConstraint(TPbConstraint& constraint, bool meFlag) = 0;
    virtual int PBInitList(std::list<TPbItem>& list) = 0;
    virtual int PBSetMeFlag(bool flag) = 0;
    virtual int PBDeleteItem(int storage, int index) = 0;
    virtual int PBUpdateItem(const TPbItem& item) = 0;
    virtual int PBGetStorageInfo(TPbStorageInfo& info) = 0;
    virtual int PBAddItem(const TPbNewItem& item, int& index) = 0;

    // @@SMS family
    virtual int SMSInit() = 0;
    virtual int SMSGetServiceCentre(TSmsAddress& address) = 0;
    virtual int SMSSetServiceCentre(const TSmsAddress& address) = 0;
    virtual int SMSGetList(std::list<TSmsListItem>& list) = 0;
    virtual int SMSGetIncomingSMSInPC(std::list<TSmsListItem>& list) = 0;
    virtual int SMSDelete(int listId) = 0;
    virtual int SMSWriteSubmitSMS(const TSmsSendItem& item, int storage, bool sent, TSmsListItem& out) = 0;
    virtual int SMSMove(int listId, int target, TSmsListItem& out) = 0;
    virtual int SMSSend(const TSmsSendItem& item) = 0;
    // Takes the text of a report line, such as the one in TASRNewSMS, and returns its contents
    // through the two references.
    virtual int SMSOnReceive(const char* line, TSmsListItem& out, int& packetType) = 0;
    virtual int SMSSetPreferredStorage(int storage) = 0;
    virtual int SMSGetPreferredStorage(int& storage) = 0;
    virtual int SMSSetValidPeriod(const TSmsValidPeriod& period) = 0;
    virtual int SMSEnableStatusReport(int enable) = 0;
    virtual int SMSGetStorageState(TSmsStorageState& state) = 0;
    virtual int SMSRegisterPCCallback(void* context, SmsPCListCallback list, SmsPCSaveCallback save, SmsPCDeleteCallback del, int first, int second, SmsPCMarkCallback mark) = 0;
    virtual int SMSSetIMSI(const char* imsi) = 0;
    virtual int SMSSetLatinSupport(int enable) = 0;
    virtual int SMSRegisterSMSFilter(SmsFilterCallback filter, SmsFilterReportCallback report, void* filterContext, void* reportContext) = 0;
    virtual int SMSModifyTag(int listId, int unread) = 0;

    // @@USSD family
    virtual int CheckUssdState(int& n) = 0;
    virtual int SetUssdState(int& n) = 0;
    // The text is a wide string, unlike the narrow strings used for dial numbers and SIM toolkit
    // commands.
    virtual int SendUssdCmd(std::wstring text) = 0;
    virtual int SendUssdCancelCmd() = 0;
    virtual int UssdOnReceive(const char* line, TUssdItem& item) = 0;

    // @@Call family
    // Call
    virtual int CallInit() = 0;
    virtual int CallDial(const char* number) = 0;
    virtual int CallAnswer() = 0;
    virtual int CallHangUp() = 0;
    virtual int CallSendDTMF(char tone) = 0;
    virtual int CallHandleCallEnd(bool& ended) = 0;
    // The number has to be asked for here, because report code 6 arrives without data.
    virtual int CallHandleRing(std::string& number) = 0;
    virtual int CallCheckState(std::list<TCallItemState>& calls) = 0;

    // @@GPS family
    // GPS
    virtual int GPSInit() = 0;
    virtual int GPSUninit() = 0;

    // @@STK family
    // SIM toolkit
    virtual int STKSendCommand(const char* command, std::string& answer) = 0;
    virtual int STKHandleReport(const char* line, std::string& answer) = 0;
    virtual int STKInit(std::string& answer) = 0;
    virtual int STKGetCurrentProactiveCommand(int& type, std::string& answer) = 0;

    // Virtual so that deleting through the interface pointer destroys the concrete layer. Under
    // the usual ABIs, virtual table slots follow declaration order, so moving the operation below
    // to its family above would shift the slots for separately built callers; the whole program
    // would have to be rebuilt together.
    virtual ~TInterfaceAtSublayer() = default;

    // @@Network operation after the destructor
    virtual int NetworkGetRscpLevel(int& level) = 0;
};

// Creates the layer: 0 and the pointer set, or 1 with the pointer unchanged.
int ATSubLayer_CreateInstance(TInterfaceAtSublayer*& instance);
// Destroys the layer when set; always nulls the pointer and returns 0.
int ATSubLayer_DestroyInstance(TInterfaceAtSublayer*& instance);
// Classifies one unsolicited line for the upper callback (context = the layer).
int ATSublayer_HandleReport(void* context, const char* line);
