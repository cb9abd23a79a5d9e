/*
 * Queries the SIM's lock state and attempt counters and sends the commands that carry PINs and
 * PUKs. Those commands take one path: the codes are checked for digits and length, the text is
 * built, and ExecMapped sends it and turns the answer into a result. The queries parse their own
 * answers and write their output arguments only when they return 0. Refused input and unreadable
 * answers give 1; other failures pass up the exchange's result or the code from GetErrorCode.
 */
#include "CPinUtility.h"

#include "ATResultCode.h"

// Tokens are compared whole and case-sensitively, so the order of rows does not matter. State 0,
// no SIM, has no row because PINCheckState derives it from an error answer.
const TPinStateMapItem v_tPinStateMapTable[18] = {
    {"READY", 1},          {"PH-FSIM PIN", 5},    {"PH-FSIM PUK", 6},   {"SIM PIN2", 7},
    {"SIM PUK2", 8},       {"SIM PIN", 2},        {"SIM PUK", 3},       {"PH-SIM PIN", 4},
    {"PH-NET PIN", 9},     {"PH-NET PUK", 10},    {"PH-NETSUB PIN", 11}, {"PH-NETSUB PUK", 12},
    {"PH-SP PIN", 13},     {"PH-SP PUK", 14},     {"PH-CORP PIN", 15},  {"PH-CORP PUK", 16},
    {"RCK FORBIDDEN", 17}, {"SIM invalid", 19},
};

namespace {

constexpr int kPinTimeout = 1000;
// A code command is built in a 49-byte buffer.
constexpr std::size_t kMaxCodeCommand = 48;

// A SIM PIN has 4 to 8 digits, a PUK 8; personalisation and phone-lock
// codes (what PINVerify may carry besides a PIN) up to 16.
bool IsPin(const char* code) { return AtIsDigitString(code, 4, 8); }
bool IsPuk(const char* code) { return AtIsDigitString(code, 8, 8); }
bool IsAnyCode(const char* code) { return AtIsDigitString(code, 4, 16); }

// At namespace scope the array behind an initializer_list lives as long as the list, so both can
// be passed to every exchange.
const std::initializer_list<const char*> kFinals = {"OK", "+CME ERROR", "ERROR"};
const std::initializer_list<const char*> kQueryFinals = {"OK", "+CME ERROR:", "ERROR"};

} // namespace

int CPinUtility::ExecMapped(const std::string& command, int timeoutMs)
{
    // The longest command built here, a PIN change with two 8-digit codes, has 35 characters
    // including the carriage return, so the limit leaves room.
    if (command.empty() || command.size() > kMaxCodeCommand)
        return 1;
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, timeoutMs, kFinals);
    if (rc != 0)
        return rc;
    if (AtContains(answer, "OK"))
        return 0;
    return GetErrorCode(answer.c_str());
}

// A recognised state returns 0, and so does a missing SIM, which is reported as a state and not as
// a failure. An unknown token gives 1 and leaves state unchanged.
int CPinUtility::PINCheckState(int& state)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CPIN?\r", "+CPIN", kPinTimeout, kQueryFinals);
    if (rc != 0)
        return rc;
    std::size_t tag = answer.find("+CPIN");
    if (tag != std::string::npos) {
        // The state is the whole token after "+CPIN:", so that "PH-SIM PIN"
        // is not taken for the "SIM PIN" it contains.
        std::string_view token = std::string_view(answer).substr(tag + 5);
        if (!token.empty() && token.front() == ':')
            token.remove_prefix(1);
        while (!token.empty() && token.front() == ' ')
            token.remove_prefix(1);
        token = token.substr(0, token.find_first_of("\r\n"));
        while (!token.empty() && token.back() == ' ')
            token.remove_suffix(1);
        for (const auto& row : v_tPinStateMapTable) {
            if (token == row.text) {
                state = row.state;
                return 0;
            }
        }
        return 1;
    }
    // No "+CPIN" in the answer means the modem replied with an error instead of a state.
    int code = GetErrorCode(answer.c_str());
    if (code == AT_RESULT_CME_SIM_NOT_INSERTED) {
        state = SIM_STATE_NO_SIM;
        return 0;
    }
    return code;
}

int CPinUtility::PINEnable(int enable, const char* pin)
{
    if (!IsPin(pin))
        return 1;
    std::string command;
    // The mode is forced to 0 or 1, because 2 would make AT+CLCK query the lock instead of setting
    // it.
    if (!FormatCommand(command, "AT+CLCK=\"SC\",%d,\"%s\"\r", enable != 0 ? 1 : 0, pin))
        return 1;
    return ExecMapped(command, kPinTimeout);
}

// The state chooses the counters: 4 to 6 and 9 to 16 are phone and network locks, read with
// AT+SMPN?, and the others use the PIN and PUK counters of AT+PNNM?. An answer "+PNNM: 3,10" gives
// pinCount 3 and pukCount 10.
int CPinUtility::PINGetInfo(int state, TPinInfo& info)
{
    bool lockCounters = state == 4 || state == 5 || state == 6 || (state >= 9 && state <= 16);
    const char* command = lockCounters ? "AT+SMPN?\r" : "AT+PNNM?\r";
    std::string answer;
    int rc = WriteComm(answer, command, nullptr, 10000, kFinals);
    if (rc != 0)
        return rc;

    AtResultIter it(answer);
    if (!lockCounters) {
        if (!AtContains(answer, "+PNNM: ") || !it.next("+PNNM:"))
            return 1;
        int pin = 0, puk = 0;
        if (!it.nextNumber(pin) || !it.nextNumber(puk))
            return 1;
        info.pinCount = pin;
        info.pukCount = puk;
        return 0;
    }

    if (!AtContains(answer, "+SMPN: ") || !it.next("+SMPN:"))
        return 1;
    // "PN(a,b),PU(a,b),PP(a,b),PC(a,b),PF(a,b)", all ten numbers.
    std::string_view text = it.rest();
    static const char* const kTags[5] = {"PN(", "PU(", "PP(", "PC(", "PF("};
    int pairs[5][2];
    std::size_t pos = 0;
    for (int i = 0; i < 5; ++i) {
        // All five groups must come in this order, separated by commas. pos is at most text.size()
        // here, since it moves only past characters already found, so substr does not throw.
        if (text.substr(pos, 3) != kTags[i])
            return 1;
        pos += 3;
        AtResultIter pair(text.substr(pos));
        if (!pair.next("") || !pair.nextNumber(pairs[i][0]) || !pair.nextNumber(pairs[i][1]))
            return 1;
        std::size_t close = text.find(')', pos);
        if (close == std::string_view::npos)
            return 1;
        pos = close + 1;
        if (i < 4) {
            if (pos >= text.size() || text[pos] != ',')
                return 1;
            ++pos;
        }
    }
    // Only 4 to 6 and 9 to 16 get this far, so the upper bounds are enough. State 13 skips the
    // tests for 10 and 12 and takes row 2; with PP(5,10) that gives 5 and 10.
    int row;
    if (state >= 4 && state <= 6)
        row = 4; // PF
    else if (state <= 10)
        row = 0; // PN
    else if (state <= 12)
        row = 1; // PU
    else if (state <= 14)
        row = 2; // PP
    else
        row = 3; // PC
    info.pinCount = pairs[row][0];
    info.pukCount = pairs[row][1];
    return 0;
}

int CPinUtility::PINChange(const char* oldPin, const char* newPin)
{
    if (!IsPin(oldPin) || !IsPin(newPin))
        return 1;
    std::string command;
    if (!FormatCommand(command, "AT+CPWD=\"SC\",\"%s\",\"%s\"\r", oldPin, newPin))
        return 1;
    return ExecMapped(command, kPinTimeout);
}

int CPinUtility::PINVerify(const char* pin)
{
    if (!IsAnyCode(pin))
        return 1;
    // AT+CPIN enters whichever code the modem is waiting for, so one command serves the PIN and
    // the lock codes.
    std::string command;
    if (!FormatCommand(command, "AT+CPIN=\"%s\"\r", pin))
        return 1;
    return ExecMapped(command, kPinTimeout);
}

int CPinUtility::PINVerifyPuk(const char* puk, const char* newPin)
{
    if (!IsPuk(puk) || !IsPin(newPin))
        return 1;
    std::string command;
    // The PUK goes first and the new PIN second; swapped, the modem would take the PIN for the
    // PUK.
    if (!FormatCommand(command, "AT+CPIN=\"%s\",\"%s\"\r", puk, newPin))
        return 1;
    return ExecMapped(command, kPinTimeout);
}

// Mode 2 of AT+CLCK asks for the lock state without needing the PIN.
int CPinUtility::PINGetState(int& enabled)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CLCK=\"SC\",2\r", "+CLCK", 5000, kFinals);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "+CLCK"))
        return 1;
    AtResultIter it(answer);
    // Starts outside the accepted values, and an answer other than 0 or 1 is refused.
    int value = -1;
    if (!it.next("+CLCK:") || !it.nextNumber(value) || (value != 0 && value != 1))
        return 1;
    enabled = value;
    return 0;
}

// An answer with the tag but no readable number still returns 0 and leaves count alone, so the
// caller should set it beforehand.
int CPinUtility::PINGetSLRetry(int& count)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+SLRETRY?\r", "+SLRETRY", kPinTimeout, kQueryFinals);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "+SLRETRY"))
        return GetErrorCode(answer.c_str());
    AtResultIter it(answer);
    int value = 0;
    if (it.next("+SLRETRY:") && it.nextNumber(value))
        count = value;
    return 0;
}

int CPinUtility::PINSetSLRetry(int count)
{
    // Both 0 and 10 are accepted; -1 or 11 returns 1 without an exchange.
    if (count < 0 || count > 10)
        return 1;
    std::string command;
    FormatCommand(command, "AT+SLRETRY=%d\r", count);
    return ExecMapped(command, kPinTimeout);
}
