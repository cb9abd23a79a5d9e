#pragma once

// The SMS family: the PDU codec (SMS-SUBMIT encoding with segmentation,
// SMS-DELIVER / SMS-SUBMIT / SMS-STATUS-REPORT decoding), the message table
// built from the modem's memories, receiving, and sending in PDU mode.

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ATResultCode.h"
#include "AtCommon.h"
#include "SmsTextRules.h"

// --- Codec records ----------------------------------------------------------

// type: the type-of-address octet (129 unknown, 145 international when
// encoding; decoded with bit 7 cleared, so international reads 17).
struct TMsgAddress {
    int type;
    char digits[24];
};

// year .. second in BCD (tens digit in the high nibble), then the zone in
// quarters of an hour.
struct TMsgTimeStamp {
    uint8_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    int8_t timeZone;
};

struct TSmsDateTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t valid;
};

// reference keeps all 16 bits of a 16-bit concatenation reference, so two
// messages whose references differ only in the high octet never mix.
struct TUserDataHeader {
    int concatenated;
    uint16_t reference;
    uint8_t totalParts;
    uint8_t sequence;
};

// GSM 7-bit: one septet code per byte, length in septets; otherwise octets.
struct TUserData {
    TUserDataHeader header;
    int length;
    uint8_t data[164];
};

struct TTpduSubmit {
    uint8_t messageTypeIndicator;
    uint8_t rejectDuplicates;
    uint8_t validityPeriodFormat;
    uint8_t replyPath;
    uint8_t userDataHeaderIndicator;
    uint8_t statusReportRequest;
    uint8_t messageReference;
    uint8_t protocolIdentifier;
    uint8_t dataCodingScheme;
    uint8_t userDataLength;
    TMsgAddress destination;
    TMsgTimeStamp validityPeriod;
    TUserData userData;
};

struct TTpduDeliver {
    uint8_t messageTypeIndicator;
    uint8_t moreMessagesToSend;
    uint8_t replyPath;
    uint8_t userDataHeaderIndicator;
    uint8_t statusReportIndication;
    uint8_t protocolIdentifier;
    uint8_t dataCodingScheme;
    uint8_t userDataLength;
    TMsgAddress originator;
    TMsgTimeStamp serviceCentreTimeStamp;
    TUserData userData;
};

struct TTpduStatusReport {
    uint8_t messageTypeIndicator;
    uint8_t userDataHeaderIndicator;
    uint8_t moreMessagesToSend;
    uint8_t statusReportQualifier;
    uint8_t messageReference;
    uint8_t status;
    uint8_t parameterIndicator;
    uint8_t protocolIdentifier;
    uint8_t dataCodingScheme;
    uint8_t userDataLength;
    TMsgAddress recipient;
    TMsgTimeStamp serviceCentreTimeStamp;
    TMsgTimeStamp dischargeTime;
    TUserData userData;
};

enum { TPDU_DELIVER = 0, TPDU_RESERVED = 1, TPDU_STATUS_REPORT = 2, TPDU_SUBMIT = 4 };

// type selects which of the records holds the message.
struct TTpduData {
    int type;
    TTpduDeliver deliver;
    TTpduSubmit submit;
    TTpduStatusReport statusReport;
};

struct TPduData {
    TMsgAddress serviceCentre;
    TTpduData tpdu;
};

struct TProtocalTpduData {
    int length;
    uint8_t octets[256];
};

struct TSmsValidPeriod {
    uint8_t enabled;
    uint8_t weeks; // 255: the maximum
    uint8_t days;
    uint8_t hours;
};

enum { SMS_ALPHABET_DEFAULT = 0, SMS_ALPHABET_UCS2 = 1, SMS_ALPHABET_8BIT = 2, SMS_ALPHABET_RESERVED = 3 };

// --- Engine records -----------------------------------------------------------

// Storage codes of the records (not the memory codes of AT+CPMS).
enum { SMS_STORE_SIM = 1, SMS_STORE_ME = 2, SMS_STORE_PC = 4, SMS_STORE_NONE = 8 };

// Memories of AT+CPMS by code.
struct TSmsMemStorageMapItem {
    int code;
    const char* name;
};
extern const TSmsMemStorageMapItem v_SmsMemStorageMapTable[9];
enum { SMS_MEM_BM = 0, SMS_MEM_ME = 1, SMS_MEM_MT = 2, SMS_MEM_SM = 3, SMS_MEM_TA = 4, SMS_MEM_SR = 5,
       SMS_MEM_SM_P = 6, SMS_MEM_ME_P = 7, SMS_MEM_UNKNOWN = 8 };
const char* SmsMemoryName(int code);
int SmsMemoryCode(const std::string& name);

struct TMessageListBaseItem {
    int index;
    int status;
    TPduData pdu;
    std::string pduText; // hex, service-centre part included
    int tpduLength;
};

struct TMessageListItem {
    int storage;
    TMessageListBaseItem item;
};

struct TMsgPacket {
    int index;
    uint8_t storage;
    uint8_t status;
    uint8_t type;
    uint8_t smsClass;
    uint8_t concatenated;
    uint8_t protocolIdentifier;
    int reportStatus;
    uint16_t reference;
    uint8_t totalParts;
    uint8_t sequence;
    char address[24];
    TSmsDateTime date;
    std::wstring text;
};

struct CMsgListPacket {
    int index;
    uint8_t sequence;
    std::wstring text;
};

struct CMsgListTableItem {
    int listId;
    int tag;
    int type;
    int storage;
    int reportStatus;
    uint8_t totalParts;
    uint8_t receivedParts;
    uint8_t smsClass;
    uint16_t reference;
    uint8_t group;
    uint8_t protocolIdentifier;
    char address[24];
    TSmsDateTime date;
    std::list<CMsgListPacket> packets;
};

struct TSmsListItem {
    int nRef;
    int nStoreIn;
    int nTag;
    int nType;
    int nClass;
    int nCompleted;
    int nStatusReportStatus;
    int nTotalPacket;
    int nReceivedPacket;
    char szAddress[24];
    TSmsDateTime tDateTime;
    std::wstring wstrContent;
};

struct TSmsSendItem {
    char number[24];
    std::wstring content;
};

// A service-centre number as text, a leading "+" for an international one.
typedef char TSmsAddress[24];

struct TSmsStorageState {
    int meUsed;
    int meTotal;
    int simUsed;
    int simTotal;
};

struct TSMSRecordInPC {
    int nRef;
    int nPduLen;
    std::string strPdu;
    bool bUnread;
};

typedef int (*SmsPCListCallback)(void* context, const char* imsi, std::list<TSMSRecordInPC>& records);
typedef int (*SmsPCSaveCallback)(void* context, const char* imsi, const char* pdu, int tpduLength,
                                 int& reference, bool unread);
typedef int (*SmsPCDeleteCallback)(void* context, const char* imsi, int reference);
typedef int (*SmsPCMarkCallback)(void* context, int reference);
typedef int (*SmsFilterCallback)(void* context, const wchar_t* text, const wchar_t* address, int& filtered,
                                 std::wstring& out, int& toDelete);
typedef int (*SmsFilterReportCallback)(void* context, int filtered, const wchar_t* text);

// Packet type of SMSOnReceive.
enum { SMS_PACKET_SINGLE = 0, SMS_PACKET_FIRST = 1, SMS_PACKET_FURTHER = 2, SMS_PACKET_REPLACED = 3 };

class CSmsUtility : public CAtUtilityBase {
public:
    CSmsUtility() = default;
    ~CSmsUtility() override = default;

    // --- Operations ---------------------------------------------------------
    int SMSInit();
    int SMSGetServiceCentre(TSmsAddress& address);
    int SMSSetServiceCentre(const TSmsAddress& address);
    int SMSGetList(std::list<TSmsListItem>& list);
    int SMSGetIncomingSMSInPC(std::list<TSmsListItem>& list);
    int SMSDelete(int listId);
    int SMSWriteSubmitSMS(const TSmsSendItem& item, int storage, bool sent, TSmsListItem& out);
    int SMSMove(int listId, int target, TSmsListItem& out);
    int SMSSend(const TSmsSendItem& item);
    int SMSOnReceive(const char* line, TSmsListItem& out, int& packetType);
    int SMSSetPreferredStorage(int storage);
    int SMSGetPreferredStorage(int& storage);
    int SMSSetValidPeriod(const TSmsValidPeriod& period);
    int SMSEnableStatusReport(int enable);
    int SMSGetStorageState(TSmsStorageState& state);
    int SMSRegisterPCCallback(void* context, SmsPCListCallback list, SmsPCSaveCallback save,
                              SmsPCDeleteCallback del, int first, int second, SmsPCMarkCallback mark);
    int SMSSetIMSI(const char* imsi);
    int SMSSetLatinSupport(int enable);
    int SMSRegisterSMSFilter(SmsFilterCallback filter, SmsFilterReportCallback report, void* filterContext,
                             void* reportContext);
    int SMSModifyTag(int listId, int unread);

    // --- Encoding -------------------------------------------------------------
    int PacketMsg(const TSmsSendItem& item, std::list<TTpduSubmit>& out, int& encoding);
    int EncodeTpduSubmit(const TTpduSubmit& submit, TProtocalTpduData& out);
    static int EncodeTpduAddress(const TMsgAddress& address, uint8_t* out);
    static uint8_t EncodeRelativeTime(const TMsgTimeStamp& stamp);
    static int EncodeTpduUserData(uint8_t dcs, const TUserData& data, uint8_t* out);
    static int ComputeUserDataLength(uint8_t dcs, const TUserData& data);
    // room: octets available in out. Returns the octets written.
    static int PackDefault7BitChars(const uint8_t* septets, int count, int fillBits, int room, uint8_t* out);
    // room: septets available in out; bitOffset: where the first septet starts
    // in octets (of which available are present). Returns the septets read.
    static int UnpackDefault7BitChars(const uint8_t* octets, int available, int count, int room,
                                      int bitOffset, uint8_t* out);
    static int WStringToDefault7Bit(const wchar_t* text, int length, uint8_t* out, int room);
    static int WCharToDefault7Bit(wchar_t c, uint8_t& septet);
    static bool IsDefault7BitChar(wchar_t c);
    static int GetEncodeType(const std::wstring& text);
    static int GetDefault7BitPacketNum(const wchar_t* text, int length, std::list<int>& out);
    static void TSmsValidPeriodToTMsgTimeStamp(const TSmsValidPeriod& period, TMsgTimeStamp& out);
    static int TSmsAddressToTMsgAddress(const char* number, TMsgAddress& out);

    // --- Decoding (every read bounded by the octets present) -------------------
    static int DecodePduData(const char* pduHex, int tpduLength, TPduData& out);
    static int DecodeTpduData(const char* tpduHex, int length, TTpduData& out);
    static int DecodeTpduDeliver(const uint8_t* octets, int length, TTpduData& out);
    static int DecodeTpduSubmit(const uint8_t* octets, int length, TTpduData& out);
    static int DecodeTpduStatusReport(const uint8_t* octets, int length, TTpduData& out);
    static int DecodeTpduAddress(const uint8_t* octets, int available, TMsgAddress& out);
    static int DecodeTimeStamp(const uint8_t* octets, TMsgTimeStamp& out);
    static int DecodeValidPeriod(const uint8_t* octets, int available, int format, TMsgTimeStamp& out);
    static void DecodeRelativeValidPeriod(uint8_t octet, TMsgTimeStamp& out);
    static int DecodeEnhancedValidPeriod(const uint8_t* octets, TMsgTimeStamp& out);
    static int DecodeUserDataHeader(const uint8_t* octets, int available, TUserDataHeader& out);
    static int DecodeTpduUserData(uint8_t dcs, uint8_t udl, const uint8_t* octets, int available, int udhi,
                                  TUserData& out);
    static void GetUserDataContent(int alphabet, const TUserData& data, std::wstring& out);
    static void Default7BitToWstring(const uint8_t* septets, int count, std::wstring& out);
    static void TMsgTimeStampToTSmsDateTime(const TMsgTimeStamp& stamp, TSmsDateTime& out);
    static void TMsgAddressToTSmsAddress(const TMsgAddress& address, char* out, std::size_t size);
    static int DecodeTimeString(const char* text, TMsgTimeStamp& out);

    // --- Small rules ------------------------------------------------------------
    static int DecodeDcsAlphabet(uint8_t dcs);
    static int DecodeDcsClass(uint8_t dcs);
    static int GetTpduType(uint8_t firstOctet);
    static bool IsReplaceShortMessage(uint8_t pid);
    static int HexCharToInt(char c);
    static int BcdToInt(uint8_t bcd);
    static uint8_t IntToBcd(int value);
    static uint8_t BigToLittleEndian(uint8_t octet);
    static std::vector<uint16_t> WStringToBigEndianUcs2(const std::wstring& text);

    // --- Storage exchanges ---------------------------------------------------------
    int SetMemoryOfReadAndDeleted(int memory);
    int GetPreferredMessageStorage(int& readMemory, int& writeMemory, int& receiveMemory);
    int SetPreferredMessageStorage(int readMemory, int writeMemory, int receiveMemory);
    int SetMemoryOfWrite(int memory);
    int DeletePacket(int index);
    int CopySMSToSIM(TMessageListBaseItem& item, bool unread);
    int CopySMSToME(TMessageListBaseItem& item, bool unread);
    int GetMessageFormat(int& format);

    // --- Table ----------------------------------------------------------------------
    int GetMessageList(int storageMask, int status, std::list<TMessageListItem>& out);
    int ReadMessageItem(int memory, int index, TMessageListItem& out);
    int AddMsgItemToListTable(TMessageListItem& item, bool live, bool& added, int& listId, bool& moved,
                              bool& replaced);
    // Where a packet can join the table, kept over a whole list read: the
    // items by the fields that make two packets parts of one message, in
    // table order, and the (storage, index) places the packets hold.
    struct TableIndex {
        std::unordered_map<std::string, std::vector<CMsgListTableItem*>> items;
        std::set<std::pair<int, int>> places;
        explicit TableIndex(std::list<CMsgListTableItem>& table);
        void addItem(CMsgListTableItem& item);
    };
    int AddItemIntoListTable(const TMessageListItem& item, int listId, int& newListId);
    static void TMessageListItemToTMsgPacket(const TMessageListItem& item, TMsgPacket& out);
    static void MergePackets(const CMsgListTableItem& item, TSmsListItem& out);
    int DeleteMsg(CMsgListTableItem& item);
    int DeleteReplaceMessage(std::list<TMessageListItem>& all, std::list<TMessageListItem>& toDelete);
    int InitList();
    int GetList(std::list<TSmsListItem>& list);
    int Receive(const char* line, TSmsListItem& out, int& packetType);
    int ModifySMSTag(int listId, int unread);
    int Delete(int listId);

    // Read-only views for the worker and tests.
    const std::list<CMsgListTableItem>& MessageTable() const { return m_messageTable; }
    bool ListLoaded() const { return m_listLoaded; }

private:
    // One exchange: its failure passes up, an answer without "OK" gives 1.
    int OkExchange(const char* command, const char* prefix, int timeoutMs,
                   std::initializer_list<const char*> finals);
    // Exchanges of initialisation and sending.
    int SetNewMessageIndications(int mode, int mt, int bm, int ds, int bfr);
    int DisableCellBroadcast();
    int SetMoreMessageToSend();
    int SetMessageFormat(const char* format);
    int SelectTeCharacterSet(int code, int codePage = 0, int part = 0);
    int SetServiceCenterAddress(const char* number, int type);
    int GetServiceCenterAddress(TMsgAddress& out);
    int GetStorageInfo(int memory, int& used, int& total);
    int SendMessageInPduMode(const TProtocalTpduData& tpdu);
    int WriteMessageInPduMode(const TProtocalTpduData& tpdu, int status, int& index);
    // Sends the body of a prompt command; ESC when the body's exchange fails.
    int SendPromptBody(const std::string& body, const char* prefix, int timeoutMs, std::string& answer);
    void LeavePrompt();
    int CopySMSToMemory(int memory, TMessageListBaseItem& item, bool unread);
    // Rewrites a stored message with a new status: select its memory, write
    // the copy, and only then delete the original.
    int RewriteWithStatus(int storage, TMessageListBaseItem& item, int status);
    int DropDuplicateCopies(std::list<TMessageListItem>& listed);
    // The same with an index of the non-live table (null: made for this call).
    int AddMsgItemToListTable(TMessageListItem& item, bool live, bool& added, int& listId, bool& moved,
                              bool& replaced, TableIndex* index);
    // Unread messages (by PDU) whose write-back a cut-off list did not reach.
    std::set<std::string> m_pendingUnread;
    // A time-out or a cancel: the exchange was cut off, not answered.
    static bool IsCutOff(int rc);
    int MoveSMSFromMEToPreferredStorage(TMessageListItem& item);
    int DeleteStored(int storage, int index);
    int ListStorage(int memory, int storage, int status, std::list<TMessageListItem>& out);
    int ListComputerStore(std::list<TMessageListItem>& out);
    int SaveToComputerStore(TMessageListItem& item);
    CMsgListTableItem* FindItem(std::list<CMsgListTableItem>& table, int listId);
    CMsgListTableItem& NewListTableItem(std::list<CMsgListTableItem>& table, const TMsgPacket& packet);
    bool AskFilter(const CMsgListTableItem& item, bool& toDelete);

    TMsgAddress m_serviceCentre{};
    TSmsValidPeriod m_validPeriod{};
    int m_listIdCounter = 0;
    bool m_listLoaded = false;
    int m_statusReport = 0;
    int m_pcFirst = 0;
    bool m_pcStoreRead = false;
    int m_latinSupport = 1;
    int m_preferredStorage = SMS_STORE_ME;
    std::list<CMsgListTableItem> m_messageTable;
    std::list<CMsgListTableItem> m_sideTable;
    SmsFilterCallback m_filter = nullptr;
    SmsFilterReportCallback m_filterReport = nullptr;
    void* m_filterContext = nullptr;
    void* m_filterReportContext = nullptr;
    bool m_pcRegistered = false;
    SmsPCListCallback m_pcList = nullptr;
    SmsPCSaveCallback m_pcSave = nullptr;
    SmsPCDeleteCallback m_pcDelete = nullptr;
    void* m_pcContext = nullptr;
    std::string m_imsi;
    int m_pcSecond = 0;
    SmsPCMarkCallback m_pcMark = nullptr;
};

// Codec tables (views of the one SMS alphabet).
extern const char32_t (&v_wDefault7BitTable)[128];
extern const char32_t (&v_wDefault7BitExtensionTable)[128];
extern const gsm7::LatinPair (&v_SmsLatamTable)[gsm7::kLatinPairs + 1];
// The character-set table of AT+CSCS (the one shared table).
extern const TTeCharSetMapItem (&v_tSmsTeCharSetMapTable)[9];
