#pragma once

#include <list>
#include <string>
#include <vector>

#include "AtCommon.h"
#include "Gsm7Alphabet.h"

// The "+COPS?" answer.
struct TNetworkBaseInfo {
    int mode = 5;
    int format = 3;
    char operatorName[68] = {};
    int accessTechnology = 8;
};

// The SIM's service-provider name (EF-SPN).
struct TServiceProviderInfo {
    int valid;            // 1 once read
    int displayCondition; // in TNetworkInfo: the display decision
    char16_t spName[18];  // UCS-2, zero-terminated, at most 16 characters
};

struct TNetworkInfo {
    TNetworkBaseInfo baseInfo;
    // displayCondition here holds the display decision (displayMask).
    TServiceProviderInfo spInfo;
    int signalLevel; // 0 to 5, 6 unknown
    int roamState;   // 0 home, 1 roaming, 2 searching, 3 not registered, 4 unknown
    int bearer;      // v_tBearerMapTable code, 11 unknown
    int psRegState;  // registration code of the PS domain
};

// One entry of the operator search.
struct TNetworkListItem {
    int mode;  // always 1
    int state; // the operator's stat
    char longName[65];
    char shortName[9];
    char numeric[10];
    int accessTechnology; // 8 when absent
};

struct TBearerMapItem {
    int code;
    const char* name;
};
struct TLevelMapItem {
    int minimum;
    int maximum;
    int level;
};
struct TModeMapItem {
    int first;  // second AT+SYSSEL parameter
    int second; // third AT+SYSSEL parameter
    int mode;
};

extern const TBearerMapItem v_tBearerMapTable[11];
extern const TLevelMapItem v_tRssiLevelMapTable[6];
extern const TLevelMapItem v_tRSRPLevelMapTable[6];
extern const TLevelMapItem v_tRSCPLevelMapTable[6];
extern const TModeMapItem v_tModeMapTable[8];

// Registration states as this layer reports them.
enum TRegState : int {
    REG_NOT_REGISTERED = 0,
    REG_SEARCHING = 1,
    REG_DENIED = 2,
    REG_HOME = 3,
    REG_ROAMING = 4,
    REG_UNKNOWN = 5,
};

// The network family: operator format and registration reports, the
// composite network information, operator search and selection,
// registration and attach states, signal levels, the vendor band and mode
// commands and the bearer.
class CNetworkUtility : public CAtUtilityBase {
public:
    // The GSM alphabet of operator and provider names.
    static constexpr const char32_t* v_wNetworkDefault7BitTable = gsm7::kDefaultTableNbsp;
    static constexpr const char32_t* v_wNetworkDefault7BitExtensionTable = gsm7::kExtensionTable;

    ~CNetworkUtility() override = default;

    int NetworkGetInfo(TNetworkInfo& info);
    int NetworkGetList(std::list<TNetworkListItem>& list);
    int NetworkSet(int mask, int mode, int format, const char* operatorName, int accessTechnology);
    int NetworkInit();
    int NetworkGetRegState(int domain, int& state, int* lac, int* cellId);
    int NetworkGetPSAttachState(int& state);
    int NetworkGetRssiLevel(int& level);
    int NetworkSetBand(int band);
    int NetworkGetBand(int& band);
    int NetworkSetMode(int mode);
    int NetworkGetMode(int& mode);
    int NetworkGetSignalDBValue(int& value);
    int NetworkGetShortName(char* name);
    int NetworkSetReattachPS(int n);
    int NetworkGetRsrpLevel(int& level);
    int NetworkGetRscpLevel(int& level);
    int NetworkGetBearer(int& bearer);

    // The domain parameter of the vendor mode command.
    int NetworkSetDomain(int domain);
    int NetworkGetDomain(int& domain);
    // Long name at most 64 characters, short 8, numeric 6.
    static bool IsValidNameLength(const char* longName, const char* shortName, const char* numeric);

    // Decoders of the SIM files read by NetworkGetInfo.
    static bool DecodeServiceProviderName(std::string_view hex, TServiceProviderInfo& spn);
    static std::vector<std::string> DecodeSpdi(std::string_view hex);

private:
    int SetNumericFormat();
    int GetBaseInfo(TNetworkBaseInfo& base);
    int GetServiceProviderName(TServiceProviderInfo& spn);
    std::vector<std::string> GetSpdiList();
    int GetLevel(const char* command, const char* prefix, const TLevelMapItem* table, int& level);
    int ReadSysSel(int (&values)[4]);
    int SetSelection(int mask, int mode, int format, const char* operatorName, int accessTechnology,
                     bool restoreOnFailure);
};
