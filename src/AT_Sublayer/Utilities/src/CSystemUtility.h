#pragma once

#include <string>

#include "AtCommon.h"

// Identity of the modem. validMask: 1 manufacturer, 2 model, 4 revision,
// 8 serial number, 16 IMSI, 32 MSISDN, 64 hardware version, 128 QCN version.
struct TEquipmentInfo {
    int validMask;
    char manufacturer[2049];
    char model[2049];
    char revision[2049];
    char serialNumber[2049];
    char imsi[16];
    char msisdn[22];
    char hardwareVersion[41];
    char qcnVersion[2049];
};

struct TPdpContext {
    char cid[8];
    char pdpType[24];
    char apn[128];
};

// The System family: command interpreter set-up, identity, PDP context,
// phone functionality, start state, customer reference and the vendor
// commands of the modem's own data link.
class CSystemUtility : public CAtUtilityBase {
public:
    int SystemInitComm();
    int SystemSyncComm();
    int SystemGetEquipmentInfo(TEquipmentInfo& info);
    int SystemGetPdpContext(TPdpContext& context);
    int SystemSetPdpContext(const char* apn, const char* address);
    int SystemSetPdpContext(const char* cid, const char* pdpType, const char* apn, const char* extra);
    int SystemGetPhoneFunctionality(int& value);
    int SystemSetPhoneFunctionality(int value);
    int SystemGetDeviceStartState(int& state);
    int SystemSetDeviceStartState(int state);
    int SystemGetCUREF(char* curef);
    int SystemGetMsisdn(char* msisdn);
    int SystemSetAutoConnect(int state, bool restart);
    int SystemGetAutoConnectStatus(char* status);
    int SystemEcmManualConnect(int a, int b, const std::string& apn, int c, int auth,
                               const std::string& user, const std::string& password);
    int SystemEcmManualDisConnect();
    int SystemGetConnectStatus(int& status);
    int SystemEcmSetAuthUserNamePswd(int a, int b, const std::string& user, const std::string& password);
    int SystemATManualConnect(int a, int b, const std::string& apn, int c, int auth,
                              const std::string& user, const std::string& password);
    int SystemATManualDisConnect();
    int SystemATConnectStatus(int& status);

private:
    int QueryTrimmed(const char* command, char* field, std::size_t size);
    int QueryQcnVersion(char* field);
    int ManualDisconnect(const char* command, const char* linkDownAnswer);
};
