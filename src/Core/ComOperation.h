#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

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
    void cancel() { m_cancel = true; }
    void setCopsCancel() { m_copsCancel = true; }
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
    void reset();
    void checkUnsolicitedReport(std::string& text, const char* prefix);

    bool isOpen() const { return m_fd.load() >= 0; }
    std::string devicePath() const { return m_devicePath; }

    // Ticks of 1/60 s from a monotonic clock; replaceable for tests.
    using TickSource = std::function<uint32_t()>;
    void setTickSource(TickSource source) { m_ticks = std::move(source); }
    static uint32_t TickCount();
    int timeOutCount() const { return m_nTimeOut; }

private:
    int closeLocked();
    void drainPending();
    bool writeAll(const char* data, std::size_t size, uint32_t start, uint32_t limit);
    void clearQueue();

    std::recursive_mutex m_lock;
    std::atomic<int> m_fd{-1};
    std::string m_devicePath;
    std::list<UnsolicitedReportDataType*> m_reports;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_copsCancel{false};
    int m_nTimeOut = 0;
    TickSource m_ticks;
};

// The command-exchange hook handed to the AT layer.
int g_ExecAT(const char* command, const char* prefix, int timeoutMs,
             std::list<std::string>& finalResults, std::string& answer);

// The command (or an answer holding its echo) with every PIN, PUK, lock code
// and password replaced by asterisks, for the log.
std::string MaskSecrets(const std::string& command, const std::string& text);
