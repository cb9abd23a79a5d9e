#include "CSTKUtility.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kStkTimeoutMs = 5000;
// Longer than any response the toolkit builds (a full GET INPUT answer in
// UCS2 hex), short of what a modem's command buffer takes.
constexpr std::size_t kMaxStkCommand = 2048;


} // namespace

bool STKIsToolkitCommand(const char* command)
{
    if (command == nullptr)
        return false;
    std::size_t n = std::strlen(command);
    if (n == 0 || n > kMaxStkCommand || command[n - 1] != '\r')
        return false;
    // Quoted texts closed, and each a valid argument.
    std::string_view body(command, n - 1);
    std::size_t open = body.find('"');
    while (open != std::string_view::npos) {
        std::size_t close = body.find('"', open + 1);
        if (close == std::string_view::npos || !AtIsCommandArgument(body.substr(open + 1, close - open - 1), true))
            return false;
        open = body.find('"', close + 1);
    }
    bool known = std::strncmp(command, "AT+STGI=", 8) == 0 || std::strncmp(command, "AT+STGR=", 8) == 0 ||
                 std::strcmp(command, "AT+STIN?\r") == 0;
    if (!known)
        return false;
    // One command only: no second CR, no other control character, no ";"
    // that would chain a further command.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        unsigned char c = static_cast<unsigned char>(command[i]);
        if (c < 0x20 || c == 0x7F || c == ';')
            return false;
    }
    return true;
}

int CSTKUtility::STKSendCommand(const char* command, std::string& answer, int timeoutMs)
{
    if (!STKIsToolkitCommand(command))
        return 1;
    std::string reply;
    int rc = WriteComm(reply, command, nullptr, timeoutMs, {"OK", "ERROR", "+CME ERROR"});
    if (rc == 0 && AtContains(reply, "OK"))
        answer = reply;
    return rc;
}

int CSTKUtility::STKInit(std::string& answer)
{
    std::string reply;
    int rc = WriteComm(reply, "AT+STGI=17\r", nullptr, kStkTimeoutMs, {"OK", "ERROR", "+CME ERROR"});
    if (rc != 0)
        return rc;
    if (!AtContains(reply, "OK"))
        return 1;
    answer = reply;
    return 0;
}

int CSTKUtility::STKHandleReport(const char* line, std::string& answer)
{
    if (line == nullptr)
        return 1;
    const char* tag = std::strstr(line, "+STIN:");
    if (tag == nullptr)
        return 1;
    // As "%d" reads it: blanks, an optional sign, digits.
    const char* p = tag + 6;
    char* end = nullptr;
    long number = std::strtol(p, &end, 10);
    if (end == p || number < 0 || number > 0xFFFF)
        return 1;
    if (number == kEndOfSession) {
        answer = "+STGI:20\r\nOK";
        return 0;
    }
    std::string command;
    FormatCommand(command, "AT+STGI=%ld\r", number);
    std::string reply;
    int rc = WriteComm(reply, command.c_str(), nullptr, kStkTimeoutMs, {"OK", "ERROR", "+CME ERROR"});
    if (rc != 0)
        return rc;
    answer = AtContains(reply, "OK") ? reply : std::string();
    return 0;
}

int CSTKUtility::STKGetCurrentProactiveCommand(int& type, std::string& answer)
{
    // The answer is not read: both outputs stay as they were.
    std::string reply;
    return WriteComm(reply, "AT+STIN?\r", nullptr, 1000, {"OK", "ERROR", "+CME ERROR"});
}
