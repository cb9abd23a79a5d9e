#pragma once

// Result of every AT layer operation; 0 is success. The worker passes a
// non-zero code up unchanged as the answer's error code.
enum ATResultCode : int {
    AT_RESULT_SUCCESS = 0,
    AT_RESULT_FAILURE = 1,
    AT_RESULT_TIMEOUT = 2,
    AT_RESULT_INVALID_STORAGE = 3,
    AT_RESULT_SIM_FULL = 4,
    // 5..24: the verbose "+CME ERROR: " texts, by row of v_tCMEErrorMap.
    AT_RESULT_CME_PH_SIM_PIN_REQUIRED = 5,
    AT_RESULT_CME_PH_FSIM_PIN_REQUIRED = 6,
    AT_RESULT_CME_PH_FSIM_PUK_REQUIRED = 7,
    AT_RESULT_CME_SIM_NOT_INSERTED = 8,
    AT_RESULT_CME_SIM_PIN_REQUIRED = 9,
    AT_RESULT_CME_SIM_PUK_REQUIRED = 10,
    AT_RESULT_CME_SIM_FAILURE = 11,
    AT_RESULT_CME_SIM_BUSY = 12,
    AT_RESULT_CME_SIM_WRONG = 13,
    AT_RESULT_CME_INCORRECT_PASSWORD = 14,
    AT_RESULT_CME_SIM_PIN2_REQUIRED = 15,
    AT_RESULT_CME_SIM_PUK2_REQUIRED = 16,
    AT_RESULT_CME_NET_PIN_REQUIRED = 17,
    AT_RESULT_CME_NET_PUK_REQUIRED = 18,
    AT_RESULT_CME_NETSUB_PIN_REQUIRED = 19,
    AT_RESULT_CME_NETSUB_PUK_REQUIRED = 20,
    AT_RESULT_CME_SP_PIN_REQUIRED = 21,
    AT_RESULT_CME_SP_PUK_REQUIRED = 22,
    AT_RESULT_CME_CORP_PIN_REQUIRED = 23,
    AT_RESULT_CME_CORP_PUK_REQUIRED = 24,
    AT_RESULT_CALL_NO_CARRIER = 25,
    AT_RESULT_CALL_NO_ANSWER = 26,
    AT_RESULT_CALL_BUSY = 27,
    AT_RESULT_CALL_NO_DIALTONE = 28,
    AT_RESULT_CANCELLED = 30,
};

struct TCMEErrorMapItem {
    const char* text;
    int code;
};

// Searched in order; a prefix test over each row's text.
extern const TCMEErrorMapItem v_tCMEErrorMap[20];

// Maps the "+CME ERROR: " text of an answer to a code: 1 for a non-empty
// answer without a match, 2 for an empty answer.
int GetErrorCode(const char* answer);

struct TTeCharSetMapItem {
    int code;
    const char* name;
};

// TE character sets of AT+CSCS. Code 3 is "PCCP%03d" and code 6 "8859-%d".
extern const TTeCharSetMapItem v_tTeCharSetMapTable[9];
