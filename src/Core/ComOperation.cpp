#include "ComOperation.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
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

ComOperation::ComOperation() : m_ticks(&ComOperation::TickCount)
{
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ComOperation::~ComOperation()
{
    reset();
    if (m_wake >= 0)
        ::close(m_wake);
}

namespace {
void poke(int fd)
{
    if (fd < 0)
        return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}
} // namespace

// The flag is set before the wait is woken, so the woken exchange sees it.
void ComOperation::cancel()
{
    m_cancel = true;
    poke(m_wake);
}

void ComOperation::setCopsCancel()
{
    m_copsCancel = true;
    poke(m_wake);
}

void ComOperation::setTickSource(TickSource source)
{
    auto* plain = source.target<uint32_t (*)()>();
    m_sliceMs = plain != nullptr && *plain == &ComOperation::TickCount ? kWaitSliceMs : kReplacedClockSliceMs;
    m_ticks = std::move(source);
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
    m_lost = false;
    m_probeRefusal.clear(); // the modem may be another one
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
        // The wake ends its wait at once, not at its next look at the flag.
        cancel();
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

int ComOperation::lostPort()
{
    // A pulled, crashed or reset modem: every later read fails at once, so
    // nothing waits on it; the worker treats it as the stick's removal.
    CNSLOG(CNSLOG_WARNNING, "the port %s went away", m_devicePath.c_str());
    closeLocked();
    m_stale = false;
    m_probesUnanswered = 0;
    m_lost = true;
    return COM_NO_PORT;
}

namespace {
// After a read, a hang-up, or an error other than "try again", the port is gone.
bool readFailed(ssize_t n)
{
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}
} // namespace

bool ComOperation::drainPending()
{
    // Whatever the modem sent since the last exchange (a late answer, a
    // report) must not end this one: its reports are queued, the rest dropped.
    std::string pending;
    char buffer[kReadSize];
    bool alive = true;
    while (true) {
        ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        alive = !readFailed(n);
        break;
    }
    if (!pending.empty()) {
        probeAnswersSeen(pending);
        if (!endsWith(pending, cszCRLF))
            pending += cszCRLF;
        checkUnsolicitedReport(pending, nullptr);
    }
    return alive;
}

int ComOperation::writeAll(const char* data, std::size_t size, uint32_t start, uint32_t limit)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return errno == EIO || errno == ENXIO || errno == ENODEV || errno == EPIPE || errno == EBADF
                       ? COM_NO_PORT
                       : COM_WRITE_FAILED;
        if (static_cast<uint32_t>(m_ticks() - start) > limit)
            return COM_WRITE_FAILED;
        struct pollfd p{m_fd, POLLOUT, 0};
        poll(&p, 1, 10);
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
            return COM_NO_PORT;
    }
    return COM_SUCCESS;
}

ComOperation::Read ComOperation::readSome(std::string& text, uint32_t start, uint32_t limit, int maxWaitMs)
{
    // Sleeps until input, a hang-up, a cancel or the deadline: the time-out
    // is in ticks of 1/60 s, so the wait ends in the tick after the limit.
    // The slice is bounded so a clock that runs differently from the
    // system's (tests) is looked at now and then.
    uint32_t elapsed = static_cast<uint32_t>(m_ticks() - start);
    uint32_t left = elapsed > limit ? 0 : limit - elapsed + 1;
    int slice = maxWaitMs < 0 ? m_sliceMs : std::min(maxWaitMs, m_sliceMs);
    int waitMs = static_cast<int>(std::min<uint64_t>((uint64_t(left) * 1000 + 59) / 60, std::max(slice, 1)));
    struct pollfd p[2] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
    int ready = poll(p, m_wake >= 0 ? 2 : 1, std::max(waitMs, 1));
    if (ready <= 0)
        return Read::Nothing;
    if (m_wake >= 0 && (p[1].revents & POLLIN)) {
        uint64_t count;
        [[maybe_unused]] ssize_t n = ::read(m_wake, &count, sizeof count);
    }
    if (p[0].revents & POLLNVAL)
        return Read::Lost;
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
        return Read::Nothing;
    char buffer[kReadSize];
    ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        return Read::Data;
    }
    if (readFailed(n) || (p[0].revents & (POLLHUP | POLLERR)))
        return Read::Lost;
    return Read::Nothing;
}

namespace {
// The one line of a block besides blank lines and the probe's echo, when the
// block holds exactly one such line; else empty.
std::string loneLine(const std::string& block)
{
    std::string only;
    std::size_t pos = 0;
    int lines = 0;
    while (pos < block.size()) {
        std::size_t end = block.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = block.size();
        std::string_view line(block.data() + pos, end - pos);
        if (!line.empty() && line != "AT+GCAP") {
            only = std::string(line);
            ++lines;
        }
        pos = end + 1;
    }
    return lines == 1 ? only : std::string();
}
} // namespace

// One answer of the probe: its own line, or the refusal this modem gives it.
bool ComOperation::isProbeAnswer(const std::string& block) const
{
    if (HasLineStartingWith(block, kSyncAnswer))
        return true;
    return !m_probeRefusal.empty() && loneLine(block) == m_probeRefusal;
}

// Counts down the probes whose answers are in text.
void ComOperation::probeAnswersSeen(const std::string& text)
{
    std::size_t from = 0;
    while (m_probesUnanswered > 0 && from < text.size()) {
        std::size_t cut = afterFirstFinal(text.substr(from));
        std::string block = text.substr(from, cut);
        if (isProbeAnswer(block))
            --m_probesUnanswered;
        if (cut == std::string::npos)
            break;
        from += cut;
    }
}

int ComOperation::synchronise()
{
    // Everything that arrives before the probe's own answer belongs to an
    // earlier exchange: its report lines are queued, the rest dropped.
    if (!drainPending())
        return lostPort();
    uint32_t start = m_ticks();
    int written = writeAll(kSyncProbe, std::strlen(kSyncProbe), start, kSyncTicks);
    if (written == COM_NO_PORT)
        return lostPort();
    if (written != COM_SUCCESS)
        return COM_WRITE_FAILED;
    ++m_probesUnanswered;
    std::string text;
    // A modem that refuses the probe: the lone refusal that ended the text,
    // and when it came. Learnt once nothing follows it for a moment (an
    // earlier command's late refusal is followed by the probe's own).
    std::string refusal;
    std::chrono::steady_clock::time_point refusedAt;
    constexpr auto kRefusalSettle = std::chrono::milliseconds(100);
    auto inStep = [&] {
        checkUnsolicitedReport(text, nullptr);
        m_probesUnanswered = 0;
        m_stale = false;
        return COM_SUCCESS;
    };
    while (static_cast<uint32_t>(m_ticks() - start) <= kSyncTicks) {
        if (m_cancel.exchange(false))
            return COM_CANCELLED;
        int waitMs = -1;
        if (!refusal.empty()) {
            auto left = kRefusalSettle - (std::chrono::steady_clock::now() - refusedAt);
            if (left <= std::chrono::milliseconds(0)) {
                m_probeRefusal = refusal;
                return inStep();
            }
            waitMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        Read got = readSome(text, start, kSyncTicks, waitMs);
        if (got == Read::Lost)
            return lostPort();
        if (got == Read::Nothing || !endsWith(text, cszCRLF))
            continue;
        // The port is in step when this probe's answer is the last of the
        // probes' answers (and the last answer in the text).
        std::size_t from = 0;
        int seen = 0;
        bool lastIsProbe = false;
        std::string lastBlock;
        while (from < text.size()) {
            std::size_t cut = afterFirstFinal(text.substr(from));
            if (cut == std::string::npos)
                break;
            lastBlock = text.substr(from, cut);
            lastIsProbe = isProbeAnswer(lastBlock);
            seen += lastIsProbe ? 1 : 0;
            from += cut;
        }
        if (lastIsProbe && seen >= m_probesUnanswered)
            return inStep();
        refusal.clear();
        if (m_probeRefusal.empty() && !HasLineStartingWith(lastBlock, kSyncAnswer)) {
            std::string line = loneLine(lastBlock);
            if (isFinalLine(line) && line != "OK") {
                refusal = line;
                refusedAt = std::chrono::steady_clock::now();
            }
        }
    }
    if (!refusal.empty()) {
        m_probeRefusal = refusal;
        return inStep();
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
    if (!drainPending())
        return lostPort();
    uint32_t start = m_ticks();
    int written = writeAll(command, std::strlen(command), start, limit);
    if (written == COM_NO_PORT)
        return lostPort();
    if (written != COM_SUCCESS)
        return COM_WRITE_FAILED;

    std::string text;
    // The text before this offset is whole lines already cut and searched:
    // each read's new lines are looked at once, however long the answer.
    std::size_t scanned = 0;
    bool kept[_gUnsolicitedReportTableArrayCount] = {};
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

        Read got = readSome(text, start, limit);
        if (got == Read::Lost)
            return lostPort();
        if (got == Read::Nothing)
            continue;

        if (text.size() >= 3 && endsWith(text, cszCRLF)) {
            std::string tail = text.substr(scanned);
            std::vector<UnsolicitedReportDataType> reports;
            cutReports(tail, reportPrefix, reports, kept);
            for (auto& report : reports)
                queueReport(std::move(report));
            text.resize(scanned);
            text += tail;
            bool ended = hasFinalResult(tail) || (isCall && hasCallResult(tail));
            scanned = text.size();
            if (ended) {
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
                        bool probes = HasLineStartingWith(block, kSyncAnswer) ||
                                      (m_probesUnanswered > 0 && isProbeAnswer(block));
                        if (checkPrefix ? HasLineStartingWith(block, prefix) : !probes) {
                            ours = true;
                            break;
                        }
                        probeAnswersSeen(block);
                        text.erase(0, cut);
                    }
                    if (!ours) {
                        scanned = text.size();
                        continue;
                    }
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
