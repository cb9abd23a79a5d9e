/*
 * Fixes the texts and numbers that modules and worker must agree on. A message name travels to the
 * worker as a string, is compared by its text, and comes back as the name under which the answer
 * is delivered, so both ends must use the same constant. The accepted names are also gathered in
 * one array whose length is checked at compile time. Being inline constexpr, the constants can be
 * included in many source files and still have one definition each.
 */
#pragma once

// The vocabulary shared by the modules and the worker thread: business
// message names, the keys of request and answer dictionaries, and the worker
// error codes. Requests and answers are QVariantMap; parameter objects ride
// in QVariant under "VALUE_OBJECT" (see BLParameters.h).

#include <cstddef>

// --- Dictionary keys ---------------------------------------------------------
inline constexpr const char kValueObjectKey[] = "VALUE_OBJECT";
// A reader must take a missing key as success; GetErrorCode does so by defaulting to 0.
inline constexpr const char kErrorCodeKey[] = "ERROR_CODE";     // only when the result is not 0
inline constexpr const char kSubErrorCodeKey[] = "SUB_ERROR_CODE"; // no answer carries it
// For a parameter object this makes two levels: the answer's "USER_INFO" holds the request
// dictionary, whose "VALUE_OBJECT" holds the object. The answer's own "VALUE_OBJECT" is the
// result. The key is missing when the request had no dictionary.
inline constexpr const char kUserInfoKey[] = "USER_INFO";       // the request dictionary, unchanged
// Absent from messages the worker sends unasked, since those have an empty sender.
inline constexpr const char kRequesterKey[] = "REQUESTER";      // class name of the sending module
// "MESSAGE_SMS_SET_UNREAD_STATUS" carries its data in the request itself.
inline constexpr const char kUnreadRefKey[] = "UnreadRef";
inline constexpr const char kUnreadTagKey[] = "UnreadTag"; // "TRUE" unread; missing reads as read

// --- Business messages, in the order the dispatcher compares them -------------
inline constexpr const char MESSAGE_INIT_WORK_THREAD[] = "MESSAGE_INIT_WORK_THREAD";
inline constexpr const char MESSAGE_CONNECT_DIALUP[] = "MESSAGE_CONNECT_DIALUP";
inline constexpr const char MESSAGE_CONNECT_DISCONNECT[] = "MESSAGE_CONNECT_DISCONNECT";
inline constexpr const char MESSAGE_CONNECT_PPP_STATUS[] = "MESSAGE_CONNECT_PPP_STATUS";
inline constexpr const char MESSAGE_CONNECT_GET_STATISTICS[] = "MESSAGE_CONNECT_GET_STATISTICS";
// Travels both ways: modules may request it, and the worker's reset also sends it unasked with the
// value 0 when it drops the network operator. A handler must therefore expect it without a request
// of its own.
inline constexpr const char MESSAGE_CONNECT_STATUS[] = "MESSAGE_CONNECT_STATUS";
inline constexpr const char MESSAGE_MODEM_INIT[] = "MESSAGE_MODEM_INIT";
inline constexpr const char MESSAGE_NETWORK_GET_LIST[] = "MESSAGE_NETWORK_GET_LIST";
inline constexpr const char MESSAGE_PB_INIT_LIST[] = "MESSAGE_PB_INIT_LIST";
inline constexpr const char MESSAGE_PB_GET_STORAGE_INFO[] = "MESSAGE_PB_GET_STORAGE_INFO";
inline constexpr const char MESSAGE_PB_GET_CONSTRAINT[] = "MESSAGE_PB_GET_CONSTRAINT";
inline constexpr const char MESSAGE_SMS_SEND[] = "MESSAGE_SMS_SEND";
inline constexpr const char MESSAGE_SMS_INIT[] = "MESSAGE_SMS_INIT";
inline constexpr const char MESSAGE_SYSTEM_GET_EQUIPMENT_INFO[] = "MESSAGE_SYSTEM_GET_EQUIPMENT_INFO";
inline constexpr const char MESSAGE_SYSTEM_GET_DIAG_INFO[] = "MESSAGE_SYSTEM_GET_DIAG_INFO";
inline constexpr const char MESSAGE_NETWORK_SET[] = "MESSAGE_NETWORK_SET";
inline constexpr const char MESSAGE_NETWORK_INIT[] = "MESSAGE_NETWORK_INIT";
// This name and the other NETWORK_ ones have no MESSAGE_ prefix, in the text as well as in the
// identifier. Code that sorts messages by prefix would miss them.
inline constexpr const char NETWORK_GET_BAND[] = "NETWORK_GET_BAND";
inline constexpr const char NETWORK_GET_MODE[] = "NETWORK_GET_MODE";
inline constexpr const char MESSAGE_NETWORK_GET_INFO[] = "MESSAGE_NETWORK_GET_INFO";
inline constexpr const char NETWORK_SET_BAND[] = "NETWORK_SET_BAND";
inline constexpr const char NETWORK_SET_MODE[] = "NETWORK_SET_MODE";
inline constexpr const char NETWORK_GET_REG_STATE[] = "NETWORK_GET_REG_STATE";
inline constexpr const char NETWORK_GET_SHORTNAME[] = "NETWORK_GET_SHORTNAME";
// The worker repeats a failing add or delete up to 10 times with a second between tries, so an
// error answer can take over 10 seconds. MESSAGE_PB_UPDATE_ITEM is not repeated by that loop.
inline constexpr const char MESSAGE_PB_ADD_ITEM[] = "MESSAGE_PB_ADD_ITEM";
inline constexpr const char MESSAGE_PB_DELETE_ITEM[] = "MESSAGE_PB_DELETE_ITEM";
inline constexpr const char MESSAGE_PB_UPDATE_ITEM[] = "MESSAGE_PB_UPDATE_ITEM";
inline constexpr const char MESSAGE_PIN_CHANGE[] = "MESSAGE_PIN_CHANGE";
inline constexpr const char MESSAGE_PIN_CHECK_STATE[] = "MESSAGE_PIN_CHECK_STATE";
inline constexpr const char MESSAGE_PIN_ENABLE[] = "MESSAGE_PIN_ENABLE";
inline constexpr const char MESSAGE_PIN_GET_INFO[] = "MESSAGE_PIN_GET_INFO";
inline constexpr const char MESSAGE_PIN_GET_STATE[] = "MESSAGE_PIN_GET_STATE";
inline constexpr const char MESSAGE_PIN_VERIFY[] = "MESSAGE_PIN_VERIFY";
inline constexpr const char MESSAGE_PIN_VERIFY_PUK[] = "MESSAGE_PIN_VERIFY_PUK";
inline constexpr const char MESSAGE_SMS_DELETE[] = "MESSAGE_SMS_DELETE";
inline constexpr const char MESSAGE_SMS_GET_LIST[] = "MESSAGE_SMS_GET_LIST";
inline constexpr const char MESSAGE_SMS_GET_PREFERRED_STORAGE[] = "MESSAGE_SMS_GET_PREFERRED_STORAGE";
inline constexpr const char MESSAGE_SMS_SET_PREFERRED_STORAGE[] = "MESSAGE_SMS_SET_PREFERRED_STORAGE";
inline constexpr const char MESSAGE_SMS_GET_SC[] = "MESSAGE_SMS_GET_SC";
inline constexpr const char MESSAGE_SMS_SET_SC[] = "MESSAGE_SMS_SET_SC";
inline constexpr const char MESSAGE_SMS_GET_STORAGE_STATE[] = "MESSAGE_SMS_GET_STORAGE_STATE";
inline constexpr const char MESSAGE_SMS_SET_VALID_PERIOD[] = "MESSAGE_SMS_SET_VALID_PERIOD";
inline constexpr const char MESSAGE_CONFIG_FILTER_SMS[] = "MESSAGE_CONFIG_FILTER_SMS";
inline constexpr const char MESSAGE_SMS_SET_STATUS_REPORT[] = "MESSAGE_SMS_SET_STATUS_REPORT";
// Its data lies directly in the request under kUnreadRefKey and kUnreadTagKey, not in a parameter
// object under "VALUE_OBJECT".
inline constexpr const char MESSAGE_SMS_SET_UNREAD_STATUS[] = "MESSAGE_SMS_SET_UNREAD_STATUS";
inline constexpr const char MESSAGE_USSD_CHECKSTATE[] = "MESSAGE_USSD_CHECKSTATE";
inline constexpr const char MESSAGE_USSD_SETSTATE[] = "MESSAGE_USSD_SETSTATE";
inline constexpr const char MESSAGE_USSD_SENDCMD[] = "MESSAGE_USSD_SENDCMD";
inline constexpr const char MESSAGE_IPTYPE_SETTING[] = "MESSAGE_IPTYPE_SETTING";
inline constexpr const char MESSAGE_GET_IPTYPE[] = "MESSAGE_GET_IPTYPE";
// The text is spelled the same way as the identifier. Matching goes by the text, so a changed
// spelling must reach each place that sends, compares or observes it.
inline constexpr const char MESSAGE_MANUAL_CONNCT_ECM[] = "MESSAGE_MANUAL_CONNCT_ECM";
inline constexpr const char MESSAGE_MANUAL_DISCONNCT_ECM[] = "MESSAGE_MANUAL_DISCONNCT_ECM";
inline constexpr const char MESSAGE_SET_ECM_AUTO_CONNECT[] = "MESSAGE_SET_ECM_AUTO_CONNECT";
inline constexpr const char MESSAGE_GET_IS_ECM_AUTO_CONNECT[] = "MESSAGE_GET_IS_ECM_AUTO_CONNECT";
inline constexpr const char NETWORK_GET_BEARER[] = "NETWORK_GET_BEARER";

// The accepted names above, in comparison order.
inline constexpr const char* const kAcceptedWorkerMessages[] = {
    MESSAGE_INIT_WORK_THREAD,          MESSAGE_CONNECT_DIALUP,         MESSAGE_CONNECT_DISCONNECT,
    MESSAGE_CONNECT_PPP_STATUS,        MESSAGE_CONNECT_GET_STATISTICS, MESSAGE_CONNECT_STATUS,
    MESSAGE_MODEM_INIT,                MESSAGE_NETWORK_GET_LIST,       MESSAGE_PB_INIT_LIST,
    MESSAGE_PB_GET_STORAGE_INFO,       MESSAGE_PB_GET_CONSTRAINT,      MESSAGE_SMS_SEND,
    MESSAGE_SMS_INIT,                  MESSAGE_SYSTEM_GET_EQUIPMENT_INFO, MESSAGE_SYSTEM_GET_DIAG_INFO,
    MESSAGE_NETWORK_SET,               MESSAGE_NETWORK_INIT,           NETWORK_GET_BAND,
    NETWORK_GET_MODE,                  MESSAGE_NETWORK_GET_INFO,       NETWORK_SET_BAND,
    NETWORK_SET_MODE,                  NETWORK_GET_REG_STATE,          NETWORK_GET_SHORTNAME,
    MESSAGE_PB_ADD_ITEM,               MESSAGE_PB_DELETE_ITEM,         MESSAGE_PB_UPDATE_ITEM,
    MESSAGE_PIN_CHANGE,                MESSAGE_PIN_CHECK_STATE,        MESSAGE_PIN_ENABLE,
    MESSAGE_PIN_GET_INFO,              MESSAGE_PIN_GET_STATE,          MESSAGE_PIN_VERIFY,
    MESSAGE_PIN_VERIFY_PUK,            MESSAGE_SMS_DELETE,             MESSAGE_SMS_GET_LIST,
    MESSAGE_SMS_GET_PREFERRED_STORAGE, MESSAGE_SMS_SET_PREFERRED_STORAGE, MESSAGE_SMS_GET_SC,
    MESSAGE_SMS_SET_SC,                MESSAGE_SMS_GET_STORAGE_STATE,  MESSAGE_SMS_SET_VALID_PERIOD,
    MESSAGE_CONFIG_FILTER_SMS,         MESSAGE_SMS_SET_STATUS_REPORT,  MESSAGE_SMS_SET_UNREAD_STATUS,
    MESSAGE_USSD_CHECKSTATE,           MESSAGE_USSD_SETSTATE,          MESSAGE_USSD_SENDCMD,
    MESSAGE_IPTYPE_SETTING,            MESSAGE_GET_IPTYPE,             MESSAGE_MANUAL_CONNCT_ECM,
    MESSAGE_MANUAL_DISCONNCT_ECM,      MESSAGE_SET_ECM_AUTO_CONNECT,   MESSAGE_GET_IS_ECM_AUTO_CONNECT,
    NETWORK_GET_BEARER,
};
// Size of the array divided by the size of one pointer. With 8-byte pointers that is 440 / 8 = 55.
inline constexpr std::size_t kAcceptedWorkerMessageCount =
    sizeof(kAcceptedWorkerMessages) / sizeof(kAcceptedWorkerMessages[0]);
// Stops the build when a name is added to or removed from the array without changing this number.
// It checks neither the order nor whether a constant defined above was left out.
static_assert(kAcceptedWorkerMessageCount == 55);

// --- Messages the worker sends unasked -----------------------------------------
inline constexpr const char MESSAGE_DEVICE_FIND[] = "MESSAGE_DEVICE_FIND";
// Sent after the reset, whether the watcher saw the stick go or the port hung up. The port is
// closed by then, and only an initialisation is served.
inline constexpr const char MESSAGE_USB_UNPLUGGED[] = "MESSAGE_USB_UNPLUGGED";
// Sent when the sleep steps are done: the link has been taken down and the port closed, so a
// handler can no longer reach the modem through the worker.
inline constexpr const char MESSAGE_WILL_SLEEP[] = "MESSAGE_WILL_SLEEP";
// Tells of the wake-up only; the worker does not initialise itself again.
inline constexpr const char MESSAGE_WILL_AWAKE[] = "MESSAGE_WILL_AWAKE";
// Sent for both the CMTI and the CDSI report types, once the business operator has handled the
// report with result 0.
inline constexpr const char MESSAGE_RPT_RECEIVE_SMS[] = "MESSAGE_RPT_RECEIVE_SMS";
// Sent in place of MESSAGE_RPT_RECEIVE_SMS when the business operator returns
// WORKER_ERR_SMS_FILTERED; the answer carries no error code.
inline constexpr const char MESSAGE_RPT_RECEIVE_FILTER_SMS[] = "MESSAGE_RPT_RECEIVE_FILTER_SMS";
// Comes from a CUSD report. If handling the report fails, it is logged and this message is not
// sent.
inline constexpr const char MESSAGE_RPT_RECEIVE_USSD[] = "MESSAGE_RPT_RECEIVE_USSD";
// The modem answered plain "ERROR" to a command Netdeck cannot do without;
// "VALUE_OBJECT": the command's name ("AT+PNNM?"). Once per command and worker.
inline constexpr const char MESSAGE_MODEM_COMMAND_UNSUPPORTED[] = "MESSAGE_MODEM_COMMAND_UNSUPPORTED";

// --- Worker error codes ----------------------------------------------------------
// One number space with the AT layer's ATResultCode, whose values (2, 5 to 24,
// 30) pass through unchanged.
enum WorkerErrorCode : int {
    // The general failure. Initialisation returns it when the stick is already unplugged or the AT
    // layer cannot be created.
    WORKER_ERR_ERROR = 1,
    WORKER_ERR_PARAM_NULL = 3,
    // 10 and 11 lie within the AT layer's range of 5 to 24, so these codes can also arrive as
    // passed-through results.
    WORKER_ERR_SIM_PUK_REQUIRED = 10,
    WORKER_ERR_SIM_FAILURE = 11,
    WORKER_ERR_SUPPRESSED = 25, // never posted to the modules
    // The data device name was still empty after the search or the switch, so no port was tried.
    WORKER_ERR_NO_DATA_DEVICE = 27,
    // A device name was found, but openCom returned something other than 0.
    WORKER_ERR_COM_OPEN_FAILED = 28,
    // Shares 30 with a code that the AT layer passes through, so the number alone does not tell a
    // failed switch from an AT result; the message it answers has to decide.
    WORKER_ERR_SWITCH_DISK_ERROR = 30,
    // Stands for any non-zero result of SystemInitComm; the original number appears only in the
    // log.
    WORKER_ERR_NO_AT_LAYER_INIT_COMM_FAILED = 31,
    // Returned directly by sendASyncWorkMessage, which writes it as the literal 32. Nothing was
    // sent, so no answer follows.
    WORKER_ERR_NO_TARGET = 32,
    WORKER_ERR_AT_LAYER_ERROR = 33,
    // Covers a name the dispatcher does not take, and also a valid business message that arrives
    // before an initialisation has made the business operator.
    WORKER_ERR_INVALID_MESSAGE = 35,
    // Starting value while a report is handled. It stays inside the worker, because a report with
    // a non-zero result is not sent on.
    WORKER_ERR_INVALID_REPORT = 36,
    WORKER_ERR_NO_PPP_SERVICE = 37,
    WORKER_ERR_NO_DEV_NAME = 38,
    WORKER_ERR_NO_MODE_DEV = 39,
    // Turned into 0 by the report handler, which switches to the filter message instead of
    // reporting an error.
    WORKER_ERR_SMS_FILTERED = 44,
};
