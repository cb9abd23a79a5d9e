#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Kinds of unsolicited report, by row of the report table.
enum unsolicited_report_e_type {
    UNSOLICITED_REPORT_CMTI = 0,
    UNSOLICITED_REPORT_CDSI = 1,
    UNSOLICITED_REPORT_CUSD = 2,
    UNSOLICITED_REPORT_RING = 3,
    UNSOLICITED_REPORT_NO_CARRIER = 4,
    UNSOLICITED_REPORT_STIN = 5,
    UNSOLICITED_REPORT_CME_RETRY = 6,
    UNSOLICITED_REPORT_DIAL_CONNECT_REQUEST = 7,
};

struct UnsolicitedReportDataType {
    unsolicited_report_e_type type;
    std::string line; // from the CR LF before the report through the LF after it
};

// Results of the port operations.
enum ComResultCode : int {
    COM_SUCCESS = 0,
    COM_NO_PORT = 1,
    COM_OPEN_FAILED = 4,
    COM_CLOSE_FAILED = 5,
    COM_WRITE_FAILED = 6,
    COM_TIMEOUT = 8,
    COM_CANCELLED = 9,
};

constexpr int _gUnsolicitedReportTableArrayCount = 8;
extern const char _gszUnsolicitedReportTable[_gUnsolicitedReportTableArrayCount][30];
constexpr int _gMatchTableArrayCount = 4;
extern const char _gszResponseMatchTable[_gMatchTableArrayCount][20];
extern const char* const cszCRLF;

// One look at an exchange's collected text, as the exchange takes it: every
// report line that starts a line is cut out (however the lines around it
// are framed; the first line of a row named by the expected prefix stays),
// and what remains is searched for a final result line.
struct ExchangeFrame {
    std::string text; // the collected text without the cut lines
    std::vector<UnsolicitedReportDataType> reports; // in cutting order, each framed "\r\n...\r\n"
    bool finalResult = false;
};
// callResults: the call results (BUSY, NO CARRIER, ...) end the exchange too.
ExchangeFrame ScanExchangeText(const std::string& text, const char* prefix, bool callResults = false);
// True when some line of text begins with prefix.
bool HasLineStartingWith(const std::string& text, const char* prefix);

// The stick's AT command port: one command exchange at a time, unsolicited
// report lines cut out of every answer and queued for the worker.
//
// Exchanges, opening, closing and reset are serialised by one lock, so the
// worker and the main thread's sleep and quit handlers never interleave on
// the port; cancel() and setCopsCancel() take no lock and may be called from
// any thread.
class ComOperation {
public:
    static ComOperation* GetInstance();

    ComOperation();
    ~ComOperation();
    ComOperation(const ComOperation&) = delete;
    ComOperation& operator=(const ComOperation&) = delete;

    int openCom(const char* path);
    int closeCom();
    int writeCom(const char* command, const char* prefix, int seconds, std::string& answer);
    void cancel();
    void setCopsCancel();
    // For a thread that must use the port while another may be in an
    // exchange (the sleep and quit steps): ends the other thread's running
    // exchange (and any it starts meanwhile), then holds the exchange lock
    // until the returned lock goes. A cancel flag that no exchange took is
    // cleared on the way, so it never ends the holder's own exchanges.
    std::unique_lock<std::recursive_mutex> takeOver();
    // Hands out the queue itself; use only on the thread that runs the exchanges.
    void getUnsoliciteReportList(std::list<UnsolicitedReportDataType*>** list);
    // Takes the oldest queued report, under the exchange lock; null when none.
    std::unique_ptr<UnsolicitedReportDataType> takeUnsolicitedReport();
    std::size_t unsolicitedReportCount();
    // The queue never holds more; the oldest report goes first.
    static constexpr std::size_t kMaxQueuedReports = 64;
    void reset();
    void checkUnsolicitedReport(std::string& text, const char* prefix);

    bool isOpen() const { return m_fd.load() >= 0; }
    // The port went away under an exchange (hang-up, or an error other than
    // "try again"): the exchange ended with COM_NO_PORT and the port was
    // closed. Taken once by whoever handles the loss; cleared by openCom.
    bool portLost() const { return m_lost.load(); }
    bool takePortLost() { return m_lost.exchange(false); }
    std::string devicePath() const { return m_devicePath; }

    // Ticks of 1/60 s from a monotonic clock; replaceable for tests.
    using TickSource = std::function<uint32_t()>;
    void setTickSource(TickSource source);
    static uint32_t TickCount();
    int timeOutCount() const { return m_nTimeOut; }
    // After an exchange ends without its answer, that answer may still come:
    // the next exchange first synchronises with a probe.
    bool isStale() const { return m_stale; }
    static constexpr const char* kSyncProbe = "AT+GCAP\r";
    static constexpr const char* kSyncAnswer = "+GCAP:";
    static constexpr uint32_t kSyncTicks = 120; // 2 s
    // Some modems refuse the probe: the final line they give it, once learnt.
    std::string probeRefusal() const { return m_probeRefusal; }
    // The longest the wait sleeps before it looks at its clock again; a
    // replaced clock may run at any pace, so it is looked at more often.
    static constexpr int kWaitSliceMs = 100;
    static constexpr int kReplacedClockSliceMs = 2;

private:
    int closeLocked();
    bool drainPending(); // false when the port went away
    // COM_SUCCESS, COM_WRITE_FAILED, or COM_NO_PORT when the port went away.
    int writeAll(const char* data, std::size_t size, uint32_t start, uint32_t limit);
    void clearQueue();
    void queueReport(UnsolicitedReportDataType report);
    int synchronise();
    enum class Read { Nothing, Data, Lost };
    // Waits for input until the deadline (or a cancel), then reads what is there.
    Read readSome(std::string& text, uint32_t start, uint32_t limit, int maxWaitMs = -1);
    int lostPort();
    bool isProbeAnswer(const std::string& block) const;

    std::recursive_mutex m_lock;
    std::atomic<int> m_fd{-1};
    std::string m_devicePath;
    std::list<UnsolicitedReportDataType*> m_reports;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_copsCancel{false};
    std::atomic<bool> m_lost{false};
    int m_wake = -1; // an event descriptor that a cancel makes readable
    std::string m_probeRefusal;
    int m_nTimeOut = 0;
    bool m_stale = false;
    // Probes sent whose answers have not come yet: each answers before the
    // next probe's, so the port is in step only after all of them.
    int m_probesUnanswered = 0;
    void probeAnswersSeen(const std::string& text);
    TickSource m_ticks;
    int m_sliceMs = kWaitSliceMs;
};

// The command-exchange hook handed to the AT layer.
int g_ExecAT(const char* command, const char* prefix, int timeoutMs,
             std::list<std::string>& finalResults, std::string& answer);

// The command (or an answer holding its echo) with every PIN, PUK, lock code
// and password replaced by asterisks, for the log.
std::string MaskSecrets(const std::string& command, const std::string& text);
