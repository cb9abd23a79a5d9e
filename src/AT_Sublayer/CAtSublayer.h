#pragma once

#include "TInterfaceAtSublayer.h"

#include "CSystemUtility.h"
// @@utility includes
#include "CCallUtility.h"
#include "CGPSUtility.h"
#include "CSTKUtility.h"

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

    // @@USSD family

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
    int STKHandleReport(const char* line, std::string& answer) override;
    int STKInit(std::string& answer) override;
    int STKGetCurrentProactiveCommand(int& type, std::string& answer) override;

    // @@Network operation after the destructor

private:
    // The utilities, built in this order and destroyed in reverse.
    CSystemUtility m_systemUtility;
    // @@utility members
    CCallUtility m_callUtility;
    CGPSUtility m_gpsUtility{}; // a plain record: value-initialised, so its hook starts null
    CSTKUtility m_stkUtility;

    TInterfaceAtSublayerLower m_lower{};
    UpperReportCallback m_upperCallback = nullptr;
    void* m_upperContext = nullptr;
};
