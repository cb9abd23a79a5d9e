#pragma once

// The SIM toolkit text codec of the modem's vendor toolkit commands.
//
// A "+STGI:" answer is "+STGI: <command number>,<field>,<field>,...": the
// fields follow the first comma in the order of the record below. Numbers
// are decimal; a flag is 1 only for the value 1; texts are quoted alpha
// fields written as hexadecimal digit pairs; an empty field keeps its
// default. The set-up menu and select item answers carry one further line
// per item: "+STGI: <item id>,<icon flag>,<icon id>,"<text>"".

#include <list>
#include <string>

// Response formats of get inkey and get input.
enum TSTKTextFormat {
    STK_FORMAT_DIGITS = 0,  // digits 0-9, "*", "#", "+" only
    STK_FORMAT_DEFAULT = 1, // the GSM default alphabet
    STK_FORMAT_UCS2 = 2,
    STK_FORMAT_YES_NO = 3,
};

struct TSTKMenuItem {
    int nItemId = 0;
    std::wstring strItemText;
    int isIconSelfExplanatory = 0;
    int nIconId = 0;
};

// +STGI: 1,<high priority>,<user clears>,"<text>",<immediate response>,<icon flag>,<icon id>
struct TSTKDisplayTextReq {
    int isHighPriority = 0;
    int isUserClear = 0;
    std::wstring strText;
    int isImmediateResponse = 0;
    int isIconSelfExplanatory = 0;
    int nIconId = 0;
};

// +STGI: 2,<format>,<help>,"<text>",<icon flag>,<icon id>
struct TSTKGetInkeyReq {
    int nFormat = STK_FORMAT_DEFAULT;
    int isHelpInfo = 0;
    std::wstring strText;
    int isIconSelfExplanatory = 0;
    int nIconId = 0;
};

// +STGI: 3,<format>,<hidden>,<help>,<min length>,<max length>,"<text>","<default text>"
struct TSTKGetInputReq {
    int nFormat = STK_FORMAT_DEFAULT;
    int isHiddenInput = 0;
    int isHelpInfo = 0;
    int nMinLength = 0;
    int nMaxLength = 0;
    std::wstring strText;
    std::wstring strDefaultText;
};

// +STGI: 6,<tone>,<time unit>,<time interval>,"<text>"
struct TSTKPlayToneReq {
    int nTone = 0;
    int nTimeUnit = 0;
    int nTimeInterval = 0;
    std::wstring strText;
};

// +STGI: 11,<help>,<default item>,"<title>", then the item lines
struct TSTKSelectItemReq {
    int isHelpInfo = 0;
    int nDefaultItemId = 0;
    std::wstring strTitle;
    std::list<TSTKMenuItem> lstItems;
};

// +STGI: 17,<help>,<remove menu>,"<title>", then the item lines
struct TSTKSetupMenuReq {
    int isHelpInfo = 0;
    int isRemoveMenu = 0;
    std::wstring strTitle;
    std::list<TSTKMenuItem> lstItems;
};

// +STGI: 15,<condition>,"<confirmation text>","<number>"
struct TSTKSetupCallReq {
    int nCondition = 0;
    std::wstring strConfirmText;
    std::wstring strNumber;
};

// +STGI: 16,<event codes as hexadecimal pairs>
struct TSTKSetupEventListReq {
    std::list<int> lstEvents;
};

// +STGI: 18,"<text>",<icon flag>,<icon id>
struct TSTKSetupIdleModeTextReq {
    std::wstring strText;
    int isIconSelfExplanatory = 0;
    int nIconId = 0;
};

// +STGI: 23,"<text>","<DTMF string>"
struct TSTKSendDTMFReq {
    std::wstring strText;
    std::wstring strDtmf;
};

// +STGI: 14,"<text>","<USSD string>",<data coding scheme>
struct TSTKSendUSSDReq {
    std::wstring strText;
    std::wstring strUssd;
    int nDcs = 0;
};

// +STGI: 13,"<text>","<SS string>"
struct TSTKSendSSReq {
    std::wstring strText;
    std::wstring strSs;
};

// +STGI: 12,<packing required>,"<text>"
struct TSTKSendSMSReq {
    int isPackingRequired = 0;
    std::wstring strText;
};

// +STGI: 9,<refresh type>
struct TSTKRefreshReq {
    int nRefreshType = 0;
};

// +STGI: 256 / +STGI: 257 (no fields)
struct TSTKIdleScreenNotification {};
struct TSTKUserActivityNotification {};

// +STGI: 24,<specific language>,"<language code>"
struct TSTKLanguageNotificationReq {
    int isSpecificLanguage = 0;
    std::wstring strLanguage;
};

// Confirmations: the result of TS 31.111 and, where the command allows
// it, one byte of additional information.
struct _TSTKDisplayTextCnf {
    int nResult = 0;
    int isAdditionalInfo = 0;
    int nAdditionalInfo = 0;
};
struct _TSTKGetInkeyCnf {
    int nResult = 0;
    int isFormatSet = 0;
    int nFormat = STK_FORMAT_DEFAULT;
    int isYesNo = 0; // answer with "Y" or "N"
    int isYes = 0;
    std::wstring strKey;
};
struct _TSTKGetInputCnf {
    int nResult = 0;
    int nFormat = STK_FORMAT_DEFAULT;
    std::wstring strInput;
};
struct TSTKPlayToneCnf {
    int nResult = 0;
};
struct _TSTKSelectItemCnf {
    int nResult = 0;
    int isItemSelected = 0;
    int nItemId = 0;
};
struct _TSTKSetupCallCnf {
    int nResult = 0;
    int isAdditionalInfo = 0;
    int nAdditionalInfo = 0;
};
struct TSTKSetupIdleModeTextCnf {
    int nResult = 0;
};
struct _TSTKSendDTMFCnf {
    int nResult = 0;
    int isAdditionalInfo = 0;
    int nAdditionalInfo = 0;
};
struct _TSTKLanguageNotificationCnf {
    int nResult = 0;
    int isAdditionalInfo = 0;
    int nAdditionalInfo = 0;
};
struct _TSTKProvideLocalInfoCnf {
    int nResult = 0;
};
struct _TSTKMenuSelectionEnvelope {
    int nItemId = 0;
    int isHelpRequestPresent = 0;
    int isHelpRequested = 0;
};

struct TProactiveCommandTypeMapItem {
    int nModemCommand;
    int nType; // "type of command" of TS 31.111
};
extern const TProactiveCommandTypeMapItem v_ProactiveCommandTypeMap[34];

// The GSM 7-bit default alphabet (escape read as U+00A0) and extension
// table (0x0A a line feed) of the toolkit texts.
extern const char32_t* const v_wSTKDefault7BitTable;
extern const char32_t* const v_wSTKDefault7BitExtensionTable;

class CSTKCodec {
public:
    virtual ~CSTKCodec() = default;

    // Always 0; type is the TS 31.111 type of the answer's command, or -1.
    int GetProactiveCommandType(const std::string& answer, int& type);

    int DecodeDisplayTextReq(const std::string& answer, TSTKDisplayTextReq& req);
    int DecodeGetInkeyReq(const std::string& answer, TSTKGetInkeyReq& req);
    int DecodeGetInputReq(const std::string& answer, TSTKGetInputReq& req);
    int DecodePlayToneReq(const std::string& answer, TSTKPlayToneReq& req);
    int DecodeSelectItemReq(const std::string& answer, TSTKSelectItemReq& req);
    int DecodeSetupMenuReq(const std::string& answer, TSTKSetupMenuReq& req);
    int DecodeSetupCallReq(const std::string& answer, TSTKSetupCallReq& req);
    int DecodeSetupEventListReq(const std::string& answer, TSTKSetupEventListReq& req);
    int DecodeSetupIdleModeTextReq(const std::string& answer, TSTKSetupIdleModeTextReq& req);
    int DecodeSendDTMFReq(const std::string& answer, TSTKSendDTMFReq& req);
    int DecodeSendUSSDReq(const std::string& answer, TSTKSendUSSDReq& req);
    int DecodeSendSSReq(const std::string& answer, TSTKSendSSReq& req);
    int DecodeSendSMSReq(const std::string& answer, TSTKSendSMSReq& req);
    int DecodeRefreshReq(const std::string& answer, TSTKRefreshReq& req);
    int DecodeIdleScreenNotification(const std::string& answer, TSTKIdleScreenNotification& req);
    int DecodeUserActivityNotification(const std::string& answer, TSTKUserActivityNotification& req);
    int DecodeLanguageNotificationReq(const std::string& answer, TSTKLanguageNotificationReq& req);

    int EncodeMenuSelectionEnvelope(const _TSTKMenuSelectionEnvelope& env, std::string& command);
    int EncodeDisplayTextResponse(const _TSTKDisplayTextCnf& cnf, std::string& command);
    int EncodeGetInkeyResponse(const _TSTKGetInkeyCnf& cnf, std::string& command);
    int EncodeGetInputResponse(const _TSTKGetInputCnf& cnf, std::string& command);
    int EncodePlayToneResponse(const TSTKPlayToneCnf& cnf, std::string& command);
    int EncodeSelectItemResponse(const _TSTKSelectItemCnf& cnf, std::string& command);
    int EncodeSetupCallResponse(const _TSTKSetupCallCnf& cnf, std::string& command);
    int EncodeSetupIdleModeTextResponse(const TSTKSetupIdleModeTextCnf& cnf, std::string& command);
    int EncodeSendDTMFResponse(const _TSTKSendDTMFCnf& cnf, std::string& command);
    int EncodeLanguageNotificationResponse(const _TSTKLanguageNotificationCnf& cnf, std::string& command);
    int EncodeIdleScreenAvailableEnvelope(std::string& command);
    int EncodeUserActivityEnvelope(std::string& command);
    int EncodeProvideLocalInfoResponse(const _TSTKProvideLocalInfoCnf& cnf, std::string& command);

    // A text as a quoted alpha field: default-alphabet codes, two digits a
    // character, or "80" and four digits a character when forceUcs2 is set
    // or a character is outside the default alphabet.
    static std::string EncodeText(const std::wstring& text, bool forceUcs2);
    // The text of a quoted field (without its quotes); false when it is not
    // hexadecimal digit pairs.
    static bool DecodeText(const std::string& hex, std::wstring& text);
};
