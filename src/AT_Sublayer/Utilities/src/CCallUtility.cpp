/*
 * Runs voice calls as exchanges of AT commands. The methods send a command with WriteComm, naming
 * the final answers to wait for, then turn the answer text into a result: 0 for success, 1 for a
 * general failure and 25 to 28 for the ways a call attempt can end. CallHandleCallEnd and
 * CallHandleRing keep no call state; they ask CallCheckState for a fresh list and reduce an
 * exchange error to 1.
 */
#include "CCallUtility.h"

#include <cstring>

namespace {

constexpr int kCallTimeoutMs = 3000;
constexpr int kDialTimeoutMs = 60000;

// "OK", else NO CARRIER, else failure: the ending of answer and hang-up.
int CallEndingResult(int rc, const std::string& answer)
{
    if (rc != 0)
        return rc;
    if (AtContains(answer, "OK"))
        return 0;
    return AtContains(answer, "NO CARRIER") ? 25 : 1;
}

} // namespace

int CCallUtility::CallInit()
{
    // The first refused command ends the set-up; those already accepted stay in force.
    for (const char* command : {"AT+COLP=0\r", "AT+CLIP=0\r", "AT+CRC=0\r"}) {
        std::string answer;
        int rc = WriteComm(answer, command, nullptr, kCallTimeoutMs, {"OK", "ERROR", "+CME ERROR:"});
        if (rc != 0)
            return rc;
        if (!AtContains(answer, "OK"))
            return 1;
    }
    return 0;
}

int CCallUtility::CallDial(const char* number)
{
    // Only dial characters go into the command: anything else (";", a CR, a
    // quote) would end the dial string early and run the rest as commands.
    if (number == nullptr || *number == '\0' || std::strlen(number) > kMaxDialNumberLength ||
        !AtIsDialText(number))
        return 1;
    std::string command;
    // The semicolon asks for a voice call instead of a data call.
    if (!FormatCommand(command, "ATD%s;\r", number))
        return 1;
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, kDialTimeoutMs,
                       {"OK", "ERROR", "NO CARRIER", "NO ANSWER", "BUSY", "NO DIALTONE"});
    if (rc != 0)
        return rc;
    if (AtContains(answer, "OK"))
        return 0;
    if (AtContains(answer, "NO CARRIER"))
        return 25;
    if (AtContains(answer, "BUSY"))
        return 27;
    if (AtContains(answer, "NO ANSWER"))
        return 26;
    if (AtContains(answer, "NO DIALTONE"))
        return 28;
    return 1;
}

int CCallUtility::CallAnswer()
{
    std::string answer;
    int rc = WriteComm(answer, "ATA\r", nullptr, kCallTimeoutMs,
                       {"OK", "ERROR", "+CME ERROR:", "NO CARRIER"});
    return CallEndingResult(rc, answer);
}

int CCallUtility::CallHangUp()
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CHUP\r", nullptr, kCallTimeoutMs,
                       {"OK", "ERROR", "+CME ERROR:", "NO CARRIER"});
    return CallEndingResult(rc, answer);
}

int CCallUtility::CallSendDTMF(char tone)
{
    // Checked first, since the tone goes into the command as it stands; lower-case a to d are
    // refused.
    bool valid = (tone >= '0' && tone <= '9') || tone == '*' || tone == '#' || (tone >= 'A' && tone <= 'D');
    if (!valid)
        return 1;
    std::string command;
    FormatCommand(command, "AT+VTS=%c\r", tone);
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, kCallTimeoutMs, {"OK", "ERROR", "+CME ERROR:"});
    if (rc != 0)
        return rc;
    return AtContains(answer, "OK") ? 0 : 1;
}

int CCallUtility::CallHandleCallEnd(bool& ended)
{
    std::list<TCallItemState> calls;
    if (CallCheckState(calls) != 0)
        return 1;
    // Starts from ended and lets one voice call in whatever state, held ones included, undo it. On
    // failure ended keeps the caller's value.
    ended = true;
    for (const auto& call : calls) {
        if (call.mode == 0)
            ended = false;
    }
    return 0;
}

int CCallUtility::CallHandleRing(std::string& number)
{
    std::list<TCallItemState> calls;
    if (CallCheckState(calls) != 0)
        return 1;
    for (const auto& call : calls) {
        // Only an incoming voice call counts: a waiting one (stat 5) is passed over, and number
        // stays unchanged when none is found.
        if (call.mode == 0 && call.stat == 4) {
            number = call.number;
            return 0;
        }
    }
    return 1;
}

int CCallUtility::CallCheckState(std::list<TCallItemState>& calls)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+CLCC\r", nullptr, kCallTimeoutMs,
                       {"OK", "ERROR", "+CME ERROR:", "NO CARRIER"});
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;

    AtResultIter it(answer);
    while (it.next("+CLCC:")) {
        TCallItemState call;
        // A line lacking one of the five numbers is skipped; the rest of the list still counts.
        if (!it.nextNumber(call.id) || !it.nextNumber(call.dir) || !it.nextNumber(call.stat) ||
            !it.nextNumber(call.mode) || !it.nextNumber(call.mpty))
            continue;
        int type = 0;
        // Type 145 marks an international number, so "49123" becomes "+49123". The number is
        // optional: a line without it still joins the list.
        if (it.nextString(call.number) && it.nextNumber(type) && type == 145 &&
            !call.number.empty() && call.number[0] != '+')
            call.number.insert(0, 1, '+');
        // Entries are appended and calls is not cleared, so callers pass an empty list.
        calls.push_back(call);
    }
    return 0;
}
