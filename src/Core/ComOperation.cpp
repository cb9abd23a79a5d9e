#include "ComOperation.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CNSLog.h"
#include "ComOperationFraming.h"

using namespace comframing;

namespace {

constexpr std::size_t kReadSize = 5120;
constexpr char kEsc = 0x1B;

bool endsWith(const std::string& s, const char* tail)
{
    std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool startsWithNoCase(const std::string& s, const char* prefix);

// Dialling, answering and hanging up end with a call result instead of "OK"
// when the call fails (V.250): those lines end the exchange too, or a busy
// line would read as a time-out.
bool isCallCommand(const char* command)
{
    return startsWithNoCase(command, "ATD") || startsWithNoCase(command, "ATA\r") ||
           startsWithNoCase(command, "ATH") || startsWithNoCase(command, "AT+CHUP\r");
}

// The modem's prompt for an SMS body: ">" or "> " right after a CR LF, at the end.
bool endsWithPrompt(const std::string& text)
{
    return endsWith(text, "\r\n>") || endsWith(text, "\r\n> ");
}

void maskQuoted(std::string& s, std::size_t from, bool lastOnly)
{
    std::size_t lastOpen = std::string::npos, lastClose = std::string::npos;
    std::size_t pos = from;
    while (true) {
        std::size_t open = s.find('"', pos);
        if (open == std::string::npos)
            break;
        std::size_t close = s.find('"', open + 1);
        if (close == std::string::npos)
            break;
        if (!lastOnly) {
            s.replace(open + 1, close - open - 1, "****");
            close = open + 5;
        }
        lastOpen = open;
        lastClose = close;
        pos = close + 1;
    }
    if (lastOnly && lastOpen != std::string::npos)
        s.replace(lastOpen + 1, lastClose - lastOpen - 1, "****");
}

bool startsWithNoCase(const std::string& s, const char* prefix)
{
    std::size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    }
    return true;
}

std::string maskCommand(const std::string& command)
{
    std::string s = command;
    if (startsWithNoCase(s, "AT+CPIN=") || startsWithNoCase(s, "AT+CLCK=") ||
        startsWithNoCase(s, "AT+CPWD=")) {
        if (s.find('"') != std::string::npos) {
            maskQuoted(s, 0, false);
        } else {
            // Unquoted codes: everything after '=' up to the line end.
            std::size_t eq = s.find('=');
            std::size_t end = s.find_first_of("\r\n", eq);
            s.replace(eq + 1, (end == std::string::npos ? s.size() : end) - eq - 1, "****");
        }
    } else if (startsWithNoCase(s, "AT+CUSD=")) {
        // The USSD string: vouchers and service PINs travel in it.
        maskQuoted(s, 0, false);
    } else if (startsWithNoCase(s, "AT+ECM=") || startsWithNoCase(s, "AT+CONN=")) {
        maskQuoted(s, 0, true);
    } else if (startsWithNoCase(s, "AT$QCPDPP=")) {
        // The last two fields: user name and password, unquoted.
        std::size_t end = s.find_first_of("\r\n");
        if (end == std::string::npos)
            end = s.size();
        std::size_t last = s.rfind(',', end);
        std::size_t second = last == std::string::npos || last == 0 ? std::string::npos : s.rfind(',', last - 1);
        if (second != std::string::npos)
            s.replace(second + 1, end - second - 1, "****,****");
    }
    return s;
}

} // namespace

std::string MaskSecrets(const std::string& command, const std::string& text)
{
    std::string masked = maskCommand(command);
    if (masked == command)
        return text;
    if (text == command)
        return masked;
    // An answer repeats the command when the modem echoes it.
    std::string out = text;
    std::size_t pos = 0;
    while ((pos = out.find(command, pos)) != std::string::npos) {
        out.replace(pos, command.size(), masked);
        pos += masked.size();
    }
    return out;
}

// --- ComOperation -------------------------------------------------------------

ComOperation* ComOperation::GetInstance()
{
    static ComOperation* _comOperationObject = new ComOperation();
    return _comOperationObject;
}

ComOperation::ComOperation() : m_ticks(&ComOperation::TickCount) {}

ComOperation::~ComOperation()
{
    reset();
}

uint32_t ComOperation::TickCount()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ticks = static_cast<uint64_t>(ts.tv_sec) * 60 + static_cast<uint64_t>(ts.tv_nsec) * 60 / 1000000000ULL;
    return static_cast<uint32_t>(ticks);
}

void ComOperation::clearQueue()
{
    for (auto* report : m_reports)
        delete report;
    m_reports.clear();
}

int ComOperation::openCom(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    clearQueue();
    if (m_fd >= 0)
        closeLocked();
    m_cancel = false;
    m_copsCancel = false;
    m_stale = false; // pending input is flushed below
    m_probesUnanswered = 0;
    if (path == nullptr)
        return COM_OPEN_FAILED;
    std::string target = path; // path may be m_devicePath itself

    int fd = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return COM_OPEN_FAILED;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return COM_OPEN_FAILED;
    }
    m_fd = fd;

    struct termios tio;
    std::memset(&tio, 0, sizeof tio);
    tcgetattr(fd, &tio);
    // The line speed lives in the control flags here: keep the port's own
    // speed, and never leave it at 0, which means hang up.
    speed_t ospeed = cfgetospeed(&tio);
    speed_t ispeed = cfgetispeed(&tio);
    if (ospeed == B0)
        ospeed = B115200;
    if (ispeed == B0)
        ispeed = ospeed;
    tio.c_iflag = IGNPAR;
    tio.c_oflag = 0;
    tio.c_cflag = CS8 | CSTOPB | CREAD | PARENB | CLOCAL | CRTSCTS;
    cfsetospeed(&tio, ospeed);
    cfsetispeed(&tio, ispeed);
    tio.c_lflag = 0;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    tcflush(fd, TCIFLUSH);
    tcsetattr(fd, TCSANOW, &tio);

    m_devicePath = target.substr(0, 512);
    return COM_SUCCESS;
}

int ComOperation::closeLocked()
{
    int fd = m_fd;
    if (fd < 0)
        return COM_NO_PORT;
    if (::close(fd) != 0 && errno != EINTR)
        return COM_CLOSE_FAILED;
    m_fd = -1;
    return COM_SUCCESS;
}

int ComOperation::closeCom()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return closeLocked();
}

void ComOperation::reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_fd >= 0)
        closeLocked();
    clearQueue();
}

std::unique_lock<std::recursive_mutex> ComOperation::takeOver()
{
    std::unique_lock<std::recursive_mutex> lock(m_lock, std::defer_lock);
    while (!lock.try_lock()) {
        // The exchange takes the flag at its next pass and lets the lock go;
        // one started by the other thread meanwhile is ended the same way.
        m_cancel = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_cancel = false;
    return lock;
}

void ComOperation::getUnsoliciteReportList(std::list<UnsolicitedReportDataType*>** list)
{
    if (list != nullptr)
        *list = &m_reports;
}

std::unique_ptr<UnsolicitedReportDataType> ComOperation::takeUnsolicitedReport()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_reports.empty())
        return nullptr;
    std::unique_ptr<UnsolicitedReportDataType> report(m_reports.front());
    m_reports.pop_front();
    return report;
}

std::size_t ComOperation::unsolicitedReportCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_reports.size();
}

void ComOperation::queueReport(UnsolicitedReportDataType report)
{
    // A modem repeating itself (the same new-message line again and again)
    // must not bury what comes after it.
    for (const auto* waiting : m_reports) {
        if (waiting->type == report.type && waiting->line == report.line)
            return;
    }
    if (m_reports.size() >= kMaxQueuedReports) {
        std::unique_ptr<UnsolicitedReportDataType> oldest(m_reports.front());
        m_reports.pop_front();
        CNSLOG(CNSLOG_WARNNING, "report queue full, dropped: %s", oldest->line.c_str());
    }
    m_reports.push_back(new UnsolicitedReportDataType(std::move(report)));
}

void ComOperation::checkUnsolicitedReport(std::string& text, const char* prefix)
{
    std::vector<UnsolicitedReportDataType> cut;
    cutReports(text, prefix, cut);
    for (auto& report : cut)
        queueReport(std::move(report));
}

// Counts down the probes whose answer lines are in text.
void ComOperation::probeAnswersSeen(const std::string& text)
{
    std::size_t from = 0;
    while (m_probesUnanswered > 0 && from < text.size()) {
        std::size_t at = findLineStartingWith(text.substr(from), kSyncAnswer);
        if (at == std::string::npos)
            break;
        --m_probesUnanswered;
        from += at + 1;
    }
}

void ComOperation::drainPending()
{
    // Whatever the modem sent since the last exchange (a late answer, a
    // report) must not end this one: its reports are queued, the rest dropped.
    std::string pending;
    char buffer[kReadSize];
    while (true) {
        ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    if (pending.empty())
        return;
    probeAnswersSeen(pending);
    if (!endsWith(pending, cszCRLF))
        pending += cszCRLF;
    checkUnsolicitedReport(pending, nullptr);
}

bool ComOperation::writeAll(const char* data, std::size_t size, uint32_t start, uint32_t limit)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (static_cast<uint32_t>(m_ticks() - start) > limit)
            return false;
        struct pollfd p{m_fd, POLLOUT, 0};
        poll(&p, 1, 10);
    }
    return true;
}

bool ComOperation::readSome(std::string& text)
{
    // One pass of the wait: half a millisecond for input, then what is there.
    char buffer[kReadSize];
    struct pollfd p{m_fd, POLLIN, 0};
    struct timespec wait{0, 500000};
    ppoll(&p, 1, &wait, nullptr);
    ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    text.append(buffer, static_cast<std::size_t>(n));
    return true;
}

int ComOperation::synchronise()
{
    // Everything that arrives before the probe's own answer belongs to an
    // earlier exchange: its report lines are queued, the rest dropped.
    drainPending();
    uint32_t start = m_ticks();
    if (!writeAll(kSyncProbe, std::strlen(kSyncProbe), start, kSyncTicks))
        return COM_WRITE_FAILED;
    ++m_probesUnanswered;
    std::string text;
    while (static_cast<uint32_t>(m_ticks() - start) <= kSyncTicks) {
        if (m_cancel.exchange(false))
            return COM_CANCELLED;
        if (!readSome(text))
            continue;
        if (!endsWith(text, cszCRLF))
            continue;
        // This probe's answer is the last of the probes' answers.
        std::size_t at = std::string::npos;
        int seen = 0;
        for (std::size_t from = 0; from < text.size() && seen < m_probesUnanswered; ++seen) {
            std::size_t next = findLineStartingWith(text.substr(from), kSyncAnswer);
            if (next == std::string::npos)
                break;
            at = from + next;
            from = at + 1;
        }
        if (seen == m_probesUnanswered && hasFinalResult(text.substr(at))) {
            checkUnsolicitedReport(text, nullptr);
            m_probesUnanswered = 0;
            m_stale = false;
            return COM_SUCCESS;
        }
    }
    // No answer to the probe in time: the port stays stale, and the
    // command's own answer is checked against its prefix.
    probeAnswersSeen(text);
    if (!text.empty()) {
        if (!endsWith(text, cszCRLF))
            text += cszCRLF;
        checkUnsolicitedReport(text, nullptr);
    }
    return COM_SUCCESS;
}

int ComOperation::writeCom(const char* command, const char* prefix, int seconds, std::string& answer)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    bool isCops = command != nullptr && std::strstr(command, "AT+COPS=?") != nullptr;
    bool isCall = command != nullptr && isCallCommand(command);
    // A call command keeps its own "NO CARRIER" as its result, not as a report.
    const char* reportPrefix = isCall && prefix == nullptr ? "NO CARRIER" : prefix;
    bool checkPrefix = prefix != nullptr && *prefix != '\0';
    uint32_t limit = static_cast<uint32_t>(seconds) * 60;

    if (m_fd < 0)
        return COM_NO_PORT;
    if (command == nullptr || *command == '\0')
        return COM_WRITE_FAILED;

    if (m_stale) {
        int rc = synchronise();
        if (rc != COM_SUCCESS)
            return rc;
    }
    drainPending();
    uint32_t start = m_ticks();
    if (!writeAll(command, std::strlen(command), start, limit))
        return COM_WRITE_FAILED;

    std::string text;
    while (true) {
        if (m_cancel.exchange(false)) {
            m_stale = true;
            return COM_CANCELLED;
        }
        if (isCops && m_copsCancel) {
            char esc = kEsc;
            [[maybe_unused]] ssize_t ignored = ::write(m_fd, &esc, 1);
            m_copsCancel = false;
            m_stale = true;
            return COM_CANCELLED;
        }
        if (static_cast<uint32_t>(m_ticks() - start) > limit) {
            m_stale = true;
            if (++m_nTimeOut <= 40)
                return COM_TIMEOUT;
            // Every 41st time-out the port is opened anew, in case the
            // driver has wedged.
            std::string path = m_devicePath;
            closeLocked();
            openCom(path.c_str());
            m_stale = true;
            m_nTimeOut = 0;
            return COM_TIMEOUT;
        }

        if (!readSome(text))
            continue;

        if (text.size() >= 3 && endsWith(text, cszCRLF)) {
            checkUnsolicitedReport(text, reportPrefix);
            if (hasFinalResult(text) || (isCall && hasCallResult(text))) {
                if (m_stale) {
                    // Unsynchronised: an answer up to a final result without
                    // this command's answer line is an earlier command's; so
                    // is an unanswered probe's answer coming late.
                    bool ours = false;
                    while (true) {
                        std::size_t cut = afterFirstFinal(text);
                        if (cut == std::string::npos) {
                            ours = !checkPrefix && isCall && hasCallResult(text);
                            break;
                        }
                        std::string block = text.substr(0, cut);
                        if (checkPrefix ? HasLineStartingWith(block, prefix)
                                        : !HasLineStartingWith(block, kSyncAnswer)) {
                            ours = true;
                            break;
                        }
                        probeAnswersSeen(block);
                        text.erase(0, cut);
                    }
                    if (!ours)
                        continue;
                    if (checkPrefix) {
                        // Its own answer: no earlier one is still to come.
                        m_stale = false;
                        m_probesUnanswered = 0;
                    }
                }
                answer = text;
                m_copsCancel = false;
                return COM_SUCCESS;
            }
        } else if (endsWithPrompt(text)) {
            answer = text;
            m_copsCancel = false;
            return COM_SUCCESS;
        }
    }
}

// --- The exchange hook ------------------------------------------------------------

int g_ExecAT(const char* command, const char* prefix, int timeoutMs,
             std::list<std::string>& /*finalResults: the exchange ends on its own table*/,
             std::string& answer)
{
    std::string cmd = command ? command : "";
    CNSLOG(CNSLOG_NORMAL, "\nSEND: >>\n%s", maskCommand(cmd).c_str());
    int seconds = timeoutMs / 1000;
    if (seconds <= 0)
        seconds = 1;
    int rc = ComOperation::GetInstance()->writeCom(command, prefix, seconds, answer);
    CNSLOG(CNSLOG_NORMAL, "\nRECEIVE: <<%s", MaskSecrets(cmd, rc == 0 ? answer : std::string()).c_str());
    switch (rc) {
    case COM_SUCCESS:
        return 0;
    case COM_TIMEOUT:
        return 2;
    case COM_CANCELLED:
        return 30;
    default:
        return 1;
    }
}
