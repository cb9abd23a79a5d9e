#pragma once

#include "TInterfaceAtSublayer.h"

#include "CSystemUtility.h"
#include "CSmsUtility.h"
// @@utility includes

class CAtSublayer : public TInterfaceAtSublayer {
public:
    CAtSublayer();
    ~CAtSublayer() override;

    int StartCommunication(const void* parameter) override;
    int EndCommunication() override;
    int RestartCommunication() override;
    int CancelCurATExecution() override;
    int RegisterReportCallback(UpperReportCallback callback, void* context) override;
    int RegisterLowerCBs(const TInterfaceAtSublayerLower& lower) override;
    int GetUpperReport(UpperReportCallback& callback, void*& context) override;

    int SystemInitComm() override;
    int SystemSyncComm() override;
    int SystemGetEquipmentInfo(TEquipmentInfo& info) override;
    int SystemGetPdpContext(char* cid, char* pdpType, char* apn) override;
    int SystemSetPdpContext(const char* apn, const char* address) override;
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
    int SystemEcmSetAuthUserNamePswd(int a, int b, std::string& user, std::string& password) override;
    int SystemATManualConnect(int a, int b, std::string apn, int c, int auth, std::string user,
                              std::string password) override;
    int SystemATManualDisConnect() override;
    int SystemATConnectStatus(int& status) override;

    // @@PIN family

    // @@Network family

    // @@Phonebook family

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

    // @@Call family

    // @@GPS family

    // @@STK family

    // @@Network operation after the destructor

private:
    // The utilities, built in this order and destroyed in reverse.
    CSystemUtility m_systemUtility;
    CSmsUtility m_smsUtility;
    // @@utility members

    TInterfaceAtSublayerLower m_lower{};
    UpperReportCallback m_upperCallback = nullptr;
    void* m_upperContext = nullptr;
};
