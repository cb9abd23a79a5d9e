/*
 * Drives a modem through AT commands: a method picks or formats a command, sends it through
 * WriteComm or ExecOkCheck, and picks the result out of the answer text. SystemInitComm puts the
 * modem into the state the parsing relies on, with echo off and result codes sent as words, so it
 * belongs before the queries. Methods return 0 for success and otherwise 1 or the code WriteComm
 * gave; values travel back through references or caller buffers. Several of those buffers have
 * sizes fixed here as plain numbers, which callers must match. Text supplied by callers is checked
 * before it is formatted into a command.
 */
#include "CSystemUtility.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kShort = 1000;
constexpr int kNormal = 3000;

// Cuts text that is too long instead of failing, and always terminates the field: a size of 22
// keeps at most 21 characters. The size must be at least 1, because size - 1 is unsigned and would
// wrap at 0.
void CopyField(char* field, std::size_t size, std::string_view text)
{
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

// --- Synchronisation and start-up -----------------------------------------------

int CSystemUtility::SystemSyncComm()
{
    std::string answer;
    // A lone ESC leaves any pending prompt; it is not answered, so its result
    // does not matter.
    WriteComm(answer, "\x1b", nullptr, 100, {"OK"});

    // Cleared before each reuse, so that the OK looked for at the end can only come from the last
    // command.
    answer.clear();
    int rc = WriteComm(answer, "ATE1\r", nullptr, kShort);
    if (rc != 0)
        return rc;
    answer.clear();
    // The first ATE1 has switched echo on, so this one comes back in the answer, and its text is
    // passed along as the third argument. Seeing the echo ties the answer to the command just
    // sent.
    rc = WriteComm(answer, "ATE1\r", "ATE1", kShort);
    if (rc != 0)
        return rc;
    answer.clear();
    rc = WriteComm(answer, "ATE0\r", nullptr, kShort);
    if (rc != 0)
        return rc;
    // Only the final ATE0 must show OK; the earlier steps are judged by their return code alone.
    // Echo is left off on success.
    return AtContains(answer, "OK") ? 0 : 1;
}

int CSystemUtility::SystemInitComm()
{
    int rc = SystemSyncComm();
    if (rc != 0)
        return rc;
    // The order matters: AT&F restores the default profile and would undo the settings after it.
    // E0 stops the echo, Q0 and V1 make the modem answer with words such as OK, which the parsers
    // here search for, and CMEE=2 asks for errors as text.
    for (const char* command : {"AT&F\r", "ATE0Q0V1\r", "AT+CMEE=2\r"}) {
        std::string answer;
        rc = WriteComm(answer, command, nullptr, kShort);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// --- Identity ------------------------------------------------------------------

int CSystemUtility::QueryTrimmed(const char* command, char* field, std::size_t size)
{
    // Takes what stands before the final OK and strips line breaks at both ends. For
    // "\r\nABC\r\n\r\nOK\r\n", ok is 8, begin moves to 2 and end moves back to 6, which leaves
    // "ABC". Line breaks inside a value of several lines stay.
    std::string answer;
    int rc = WriteComm(answer, command, nullptr, kNormal);
    if (rc != 0)
        return rc;
    std::size_t ok = answer.find("\r\nOK");
    if (ok == std::string::npos)
        return 1;
    std::size_t begin = 0;
    while (begin < ok && answer.compare(begin, 2, "\r\n") == 0)
        begin += 2;
    std::size_t end = ok;
    while (end >= begin + 2 && answer.compare(end - 2, 2, "\r\n") == 0)
        end -= 2;
    // An answer holding nothing but OK still returns 0 and leaves the field untouched, so the
    // caller has to clear it beforehand.
    if (end > begin)
        CopyField(field, size, std::string_view(answer).substr(begin, end - begin));
    return 0;
}

// Looks for one of two labels in the revision answer and copies the rest of that line. The field
// must hold 2049 bytes. It is left untouched when neither label occurs, and the return value is
// still 0.
int CSystemUtility::QueryQcnVersion(char* field)
{
    std::string answer;
    int rc = WriteComm(answer, "at+CGMR=?\r", nullptr, kNormal);
    if (rc != 0)
        return rc;
    std::size_t start = std::string::npos;
    std::size_t label = answer.find("QCN Version:");
    if (label != std::string::npos) {
        start = label + 13; // the label and one blank
    } else if ((label = answer.find("ConfigVersion:")) != std::string::npos) {
        start = label + std::strlen("ConfigVersion:");
    }
    // When the answer ends right at the first label, start lies one past its size, and substr
    // would throw; the bound prevents that.
    if (start != std::string::npos && start <= answer.size()) {
        std::size_t end = answer.find("\r\n", start);
        if (end == std::string::npos)
            end = answer.size();
        CopyField(field, 2049, std::string_view(answer).substr(start, end - start));
    }
    return 0;
}

// Runs the queries one after another, and a failing one does not stop the rest. The return value
// is always 0, so callers learn what was obtained from validMask and the fields.
int CSystemUtility::SystemGetEquipmentInfo(TEquipmentInfo& info)
{
    // Zeroing first makes a failed query show up as an empty string, since the query helpers write
    // only when they have a value.
    std::memset(&info, 0, sizeof info);
    if (QueryTrimmed("AT+CGMI\r", info.manufacturer, sizeof info.manufacturer) == 0)
        info.validMask |= 1;
    if (QueryTrimmed("AT+CGMM\r", info.model, sizeof info.model) == 0)
        info.validMask |= 2;
    if (QueryTrimmed("AT+CGMR\r", info.revision, sizeof info.revision) == 0)
        info.validMask |= 4;
    QueryTrimmed("AT+CGSN\r", info.serialNumber, sizeof info.serialNumber);
    info.validMask |= 8;
    if (ReadImsi(info.imsi) == 0)
        info.validMask |= 16;
    SystemGetMsisdn(info.msisdn);
    info.validMask |= 32;
    if (QueryTrimmed("AT+HWV\r", info.hardwareVersion, sizeof info.hardwareVersion) != 0)
        info.hardwareVersion[0] = '\0';
    info.validMask |= 64;
    if (QueryQcnVersion(info.qcnVersion) == 0)
        info.validMask |= 128;
    return 0;
}

// The buffer must hold 22 bytes. It is emptied before the query, so a return of 0 with an empty
// string means the modem answered but gave no usable number.
int CSystemUtility::SystemGetMsisdn(char* msisdn)
{
    if (msisdn == nullptr)
        return 1;
    std::memset(msisdn, 0, 22);
    std::string answer;
    int rc = WriteComm(answer, "AT+CNUM\r", nullptr, kNormal);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;

    static const char kTag[] = "+CNUM: ";
    std::size_t pos = 0;
    while ((pos = answer.find(kTag, pos)) != std::string::npos) {
        std::size_t lineEnd = answer.find("\r\n", pos);
        if (lineEnd == std::string::npos)
            lineEnd = answer.size();
        std::string_view line = std::string_view(answer).substr(pos, lineEnd - pos);
        // Moved on before the checks, so that each continue below goes to the next entry instead
        // of finding the same one again.
        pos = lineEnd;

        std::size_t comma = line.find(',');
        if (comma == std::string_view::npos || comma + 1 >= line.size() || line[comma + 1] != '"')
            return 0;
        std::size_t open = comma + 1;
        std::size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos)
            return 0;
        // In +CNUM: "Line1","5550100",129,7,4 the first comma leads to the quoted number 5550100.
        // Counting commas from its closing quote, the third one stands before the 4, which is the
        // service.
        std::string_view number = line.substr(open + 1, close - open - 1);
        if (number.empty())
            continue;

        // The fourth field, when present, is the service: take voice (4) only.
        int commas = 0;
        std::size_t third = std::string_view::npos;
        for (std::size_t i = close + 1; i < line.size(); ++i) {
            if (line[i] == ',' && ++commas == 3) {
                third = i;
                break;
            }
        }
        if (third != std::string_view::npos) {
            // Blanks before the number are skipped: ",4" and ", 4" both read 4.
            std::size_t at = third + 1;
            // The view is copied into a string because atoi needs terminated text. A third comma
            // with nothing after it gives 0, so that entry is skipped.
            int service = at < line.size() ? std::atoi(std::string(line.substr(at)).c_str()) : 0;
            if (service != 4)
                continue;
        }
        CopyField(msisdn, 22, number);
        return 0;
    }
    return 0;
}

// --- PDP context ----------------------------------------------------------------

int CSystemUtility::SystemGetPdpContext(TPdpContext& context)
{
    // Reads only the first context listed. The answer +CGDCONT: 1,"IP","internet" splits into the
    // label, 1, IP and internet, with quotes removed. The label has to be the first token, so an
    // echoed command in front of it would make this return 1.
    std::string answer;
    int rc = WriteComm(answer, "AT+CGDCONT?\r", nullptr, kNormal);
    if (rc != 0 || answer.empty())
        return 1;

    std::string tokens[4];
    int count = 0;
    std::size_t pos = 0;
    while (count < 4 && pos < answer.size()) {
        // Runs of separators count as one, so a field left out without quotes vanishes and later
        // ones move up. An empty field written as "" remains a token and keeps its place.
        pos = answer.find_first_not_of(" ,\r\n", pos);
        if (pos == std::string::npos)
            break;
        std::size_t end = answer.find_first_of(" ,\r\n", pos);
        if (end == std::string::npos)
            end = answer.size();
        std::string_view token = std::string_view(answer).substr(pos, end - pos);
        std::size_t first = token.find_first_not_of('"');
        token = first == std::string_view::npos ? std::string_view() : token.substr(first);
        std::size_t quote = token.find('"');
        if (quote != std::string_view::npos)
            token = token.substr(0, quote);
        tokens[count++].assign(token);
        pos = end;
    }
    if (count == 0 || tokens[0] != "+CGDCONT:")
        return 1;
    // Reached only once the label is confirmed, so a failure leaves the caller's context as it
    // was. Tokens that were not found are empty strings and give empty fields.
    std::memset(&context, 0, sizeof context);
    CopyField(context.cid, sizeof context.cid, tokens[1]);
    CopyField(context.pdpType, sizeof context.pdpType, tokens[2]);
    CopyField(context.apn, sizeof context.apn, tokens[3]);
    return 0;
}

// Defines context 1 with type IP. A null address is allowed and selects the shorter command, while
// an empty one is sent as an empty quoted field.
int CSystemUtility::SystemSetPdpContext(const char* apn, const char* address)
{
    // The null test must come first because strlen needs a real string. Here as elsewhere,
    // AtIsCommandArgument gets true for values placed between quotes in the command and false for
    // those sent bare.
    if (apn == nullptr || std::strlen(apn) >= 128 || !AtIsCommandArgument(apn, true))
        return 1;
    if (address != nullptr && !AtIsCommandArgument(address, true))
        return 1;
    std::string command;
    bool fits = address != nullptr
                    ? FormatCommand(command, "AT+CGDCONT=1,\"IP\",\"%s\",\"%s\"\r", apn, address)
                    : FormatCommand(command, "AT+CGDCONT=1,\"IP\",\"%s\"\r", apn);
    if (!fits)
        return 1;
    return ExecOkCheck(command.c_str(), kNormal);
}

int CSystemUtility::SystemSetPdpContext(const char* cid, const char* pdpType, const char* apn,
                                        const char* /*extra: accepted, not sent*/)
{
    // The cid goes into the command without quotes and has its own check, unlike the quoted type
    // and APN.
    if (!AtIsValidCid(cid) || !AtIsCommandArgument(pdpType, true) || apn == nullptr ||
        std::strlen(apn) >= 128 || !AtIsCommandArgument(apn, true))
        return 1;
    std::string command;
    if (!FormatCommand(command, "AT+CGDCONT=%s,\"%s\",\"%s\"\r", cid, pdpType, apn))
        return 1;
    return ExecOkCheck(command.c_str(), kNormal);
}

// --- Phone functionality and start state -------------------------------------------

int CSystemUtility::SystemGetPhoneFunctionality(int& value)
{
    // Set before anything can fail, so -1 remains on every error path.
    value = -1;
    std::string answer;
    int rc = WriteComm(answer, "AT+CFUN?\r", nullptr, kShort);
    if (rc != 0)
        return rc;
    std::size_t tag = answer.find("+CFUN:");
    if (tag == std::string::npos)
        return 1;
    std::size_t start = tag + 6;
    std::size_t end = answer.find("\r\n", start);
    if (end == std::string::npos || end - start < 1 || end - start > 8)
        return 1;
    std::string text = answer.substr(start, end - start);
    char* stop = nullptr;
    // strtol skips the blank after the colon: "+CFUN: 1" leaves " 1" and yields 1. Text without
    // digits leaves stop at the beginning and is rejected, as is a number outside 0 to 5.
    long v = std::strtol(text.c_str(), &stop, 10);
    if (stop == text.c_str() || v < 0 || v > 5)
        return 1;
    value = static_cast<int>(v);
    return 0;
}

int CSystemUtility::SystemSetPhoneFunctionality(int value)
{
    std::string command;
    FormatCommand(command, "AT+CFUN=%d\r", value);
    return ExecOkCheck(command.c_str(), 20000);
}

int CSystemUtility::SystemGetDeviceStartState(int& state)
{
    std::string answer;
    int rc = WriteComm(answer, "AT+FUNC=5,?\r", "+FUNC:", kNormal);
    if (rc != 0)
        return rc;
    std::size_t tag = answer.find("+FUNC:");
    if (tag == std::string::npos)
        return 1;
    int v = 0;
    // The blank in the format matches any amount of white space, including none. The state is
    // assigned only after a number was read, so on failure the caller keeps its old value.
    if (std::sscanf(answer.c_str() + tag, "+FUNC: %d", &v) != 1)
        return 1;
    state = v;
    return 0;
}

int CSystemUtility::SystemSetDeviceStartState(int state)
{
    std::string command;
    FormatCommand(command, "AT+FUNC=5,%d\r", state);
    return ExecOkCheck(command.c_str(), kNormal);
}

// The buffer must hold 21 bytes, which leaves room for 20 characters; a longer value is cut. It is
// emptied first, so it holds an empty string after any failure past the null test.
int CSystemUtility::SystemGetCUREF(char* curef)
{
    if (curef == nullptr)
        return 1;
    std::memset(curef, 0, 21);
    std::string answer;
    int rc = WriteComm(answer, "AT+CUREF?\r", nullptr, kNormal);
    if (rc != 0)
        return rc;
    std::size_t tag = answer.find("+CUREF:");
    if (tag == std::string::npos)
        return 1;
    std::size_t start = tag + 8; // the label and one more character
    if (start > answer.size())
        return 0;
    std::size_t end = answer.find("\r\n", start);
    if (end == std::string::npos)
        end = answer.size();
    CopyField(curef, 21, std::string_view(answer).substr(start, end - start));
    return 0;
}

// --- Automatic data link --------------------------------------------------------

int CSystemUtility::SystemSetAutoConnect(int state, bool restart)
{
    // Works in two stages: the setting must be accepted with OK, and only then is the modem
    // restarted if asked. A failure of the second stage therefore leaves the new setting in place.
    std::string command;
    FormatCommand(command, "AT+RMNET=0,%d\r", state);
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, kNormal);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK"))
        return 1;
    if (!restart)
        return 0;
    answer.clear();
    rc = WriteComm(answer, "AT+CFUN=1,1\r", nullptr, kNormal);
    // The text is examined before the return code, so an OK counts as success even if WriteComm
    // reported an error during the restart.
    if (AtContains(answer, "OK"))
        return 0;
    return rc;
}

// Hands back one character, not a number or a string: status[0] is written without a terminator.
// For "+RMNET: 0,1" the text after the last comma starts with '1', and that is stored. Errors
// leave status unchanged.
int CSystemUtility::SystemGetAutoConnectStatus(char* status)
{
    if (status == nullptr)
        return 1;
    std::string answer;
    int rc = WriteComm(answer, "AT+RMNET=0,2\r", nullptr, kNormal);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "+RMNET:"))
        return 1;
    std::size_t comma = answer.rfind(',');
    std::string_view text = answer;
    if (comma != std::string::npos && comma + 1 < answer.size())
        text = text.substr(comma + 1);
    if (!text.empty())
        status[0] = text[0];
    return 0;
}

// --- ECM and AT+CONN data link ---------------------------------------------------

int CSystemUtility::SystemEcmManualConnect(int a, int b, const std::string& apn, int c, int auth,
                                           const std::string& user, const std::string& password)
{
    if (!AtIsCommandArgument(apn, true) || !AtIsCommandArgument(user, true) || !AtIsCommandArgument(password, true))
        return 1;
    std::string command;
    if (!FormatCommand(command, "AT+ECM=%d,%d,\"%s\",%d,%d,\"%s\",\"%s\"\r", a, b, apn.c_str(), c,
                       auth, user.c_str(), password.c_str()))
        return 1;
    // An answer without "OK" is a refused connect, not a success.
    return ExecOkCheck(command.c_str(), kNormal);
}

// Sends the command up to twice. The first answer ends the work only if it equals linkDownAnswer
// byte for byte, line breaks included; an echo or a plain OK leads to the second try, where any
// answer containing OK is enough. Every failure is reported as 1.
int CSystemUtility::ManualDisconnect(const char* command, const char* linkDownAnswer)
{
    std::string answer;
    int rc = WriteComm(answer, command, nullptr, kNormal);
    if (rc == 0 && answer == linkDownAnswer)
        return 0;
    answer.clear();
    rc = WriteComm(answer, command, nullptr, kNormal);
    if (rc != 0 || !AtContains(answer, "OK"))
        return 1;
    return 0;
}

int CSystemUtility::SystemEcmManualDisConnect()
{
    std::string command;
    FormatCommand(command, "AT+ECM=0,%d\r", 0);
    return ManualDisconnect(command.c_str(), "\r\n+ECM: instance0 : rm start link down\r\n\r\nOK\r\n");
}

// Reports 2 for a link that is up and 0 for one that is down. An answer without OK counts as down
// and not as an error. If WriteComm fails, status is not written.
int CSystemUtility::SystemGetConnectStatus(int& status)
{
    std::string command;
    FormatCommand(command, "AT+ECM=0,%s\r", "?");
    std::string answer;
    int rc = WriteComm(answer, command.c_str(), nullptr, kNormal);
    if (rc != 0)
        return rc;
    if (!AtContains(answer, "OK")) {
        status = 0;
        return 0;
    }
    std::size_t tag = answer.find("+ECM:");
    if (tag == std::string::npos) {
        status = 0;
        return 1;
    }
    // The label has five characters and a blank follows, so the digit is expected at offset 6. The
    // size test keeps the index inside the answer.
    char c = tag + 6 < answer.size() ? answer[tag + 6] : '\0';
    if (c == '1') {
        status = 2;
    } else if (c == '0') {
        status = 0;
    } else if (answer.size() >= 9) {
        // An answer ending in "\r\n\r\nOK\r\n" has 8 characters after its value line, so the ninth
        // from the end is the last character of that line. If it is neither 1 nor 0, status keeps
        // the caller's value.
        char last = answer[answer.size() - 9];
        if (last == '1')
            status = 2;
        else if (last == '0')
            status = 0;
    }
    return 0;
}

int CSystemUtility::SystemEcmSetAuthUserNamePswd(int a, int b, const std::string& user,
                                                 const std::string& password)
{
    // Sent unquoted, as the command takes them.
    if (!AtIsCommandArgument(user, false) || !AtIsCommandArgument(password, false))
        return 1;
    std::string command;
    if (!FormatCommand(command, "AT$QCPDPP=%d,%d,%s,%s\r", a, b, user.c_str(), password.c_str()))
        return 1;
    return ExecOkCheck(command.c_str(), kNormal);
}

int CSystemUtility::SystemATManualConnect(int a, int b, const std::string& apn, int c, int auth,
                                          const std::string& user, const std::string& password)
{
    if (!AtIsCommandArgument(apn, true) || !AtIsCommandArgument(user, true) || !AtIsCommandArgument(password, true))
        return 1;
    std::string command;
    if (!FormatCommand(command, "AT+CONN=%d,%d,\"%s\",%d,%d,\"%s\",\"%s\"\r", a, b, apn.c_str(), c,
                       auth, user.c_str(), password.c_str()))
        return 1;
    return ExecOkCheck(command.c_str(), kNormal);
}

// Shares the two-step procedure with the ECM variant; the expected text differs only in its label.
int CSystemUtility::SystemATManualDisConnect()
{
    std::string command;
    FormatCommand(command, "AT+CONN=0,%d\r", 0);
    return ManualDisconnect(command.c_str(), "\r\n+CONN: instance0 : rm start link down\r\n\r\nOK\r\n");
}

// Unlike the ECM query, this returns the modem's digit as it is, so a 1 stays 1 here but becomes 2
// there. The two status values must not be compared directly. A failure of WriteComm is reported
// as 1, whatever its code was.
int CSystemUtility::SystemATConnectStatus(int& status)
{
    std::string command;
    FormatCommand(command, "AT+CONN=0,%s\r", "?");
    std::string answer;
    if (WriteComm(answer, command.c_str(), nullptr, kNormal) != 0)
        return 1;
    if (!AtContains(answer, "OK"))
        return 0;
    std::size_t tag = answer.find("+CONN:");
    if (tag == std::string::npos) {
        status = 0;
        return 1;
    }
    char c = tag + 7 < answer.size() ? answer[tag + 7] : '\0';
    // Digits 1 to 3 are passed on, for example '3' - '0' gives 3; any other character, or an
    // answer that ends too early, counts as 0.
    status = (c == '1' || c == '2' || c == '3') ? c - '0' : 0;
    return 0;
}
