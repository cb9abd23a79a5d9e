#pragma once

#include <mutex>

#include "BLConnectDialinfo.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "ModemOperator.h"

// The Connect page's connection state (2 = connected); written on the main
// thread, read by the worker.
extern std::atomic<int> g_connectState;
// Set when the first traffic sample of a connection has been taken; the
// Connect page clears it when the link goes down.
extern std::atomic<bool> g_bFlagFirstStatistic;

// One statistics reading; rates in bytes per second.
struct NetworkStatistics {
    uint32_t nDurationSeconds = 0;
    uint64_t nSentBytes = 0;
    uint64_t nReceivedBytes = 0;
    uint32_t nSentBPS = 0;
    uint32_t nReceivedBPS = 0;
    uint32_t nMaxSentBPS = 0;
    uint32_t nMaxReceivedBPS = 0;
    bool operator==(const NetworkStatistics&) const = default;
};

// Traffic of the data connection: while the link is up, the byte counters of
// all the computer's interfaces less the first sample of the connection, the
// duration, the rates and the peak rates. It stands in front of a dial-up
// operator, which the worker never gives it.
class NetworkOperator {
public:
    explicit NetworkOperator(const QString& modemDevName);
    NetworkOperator(const NetworkOperator&) = delete;
    NetworkOperator& operator=(const NetworkOperator&) = delete;

    // 2 when connected (counting starts if it is not running), else 0 and
    // counting stops.
    int connectStatus();
    // 8 when connected (counting starts if needed), else -1.
    int pppStatus();
    bool isConnected() const;

    void startCountingNetworkData();
    void endCountingNetworkData();
    // Fills the record; always 0. A failed interface read or a second call
    // within the same second leaves it cleared.
    int getConnectStaticstics(NetworkStatistics& statistics);

    // The dial-up road: 0 or nothing without a dial-up operator.
    int initModem();
    int dialByDialInfo(const BLConnectDialinfo& info);
    QString getModemDeviceName() const;
    void disconnectNetwork();

    // Ticks of 1/60 s from a monotonic clock; replaceable for tests.
    using TickSource = std::function<uint32_t()>;
    void setTickSource(TickSource source) { m_ticks = std::move(source); }

private:
    // The worker serves requests with it while the main thread's sleep and
    // quit handlers bring the dial-up link down.
    mutable std::recursive_mutex m_mutex;
    uint32_t nowSeconds() const { return m_ticks() / 60; }
    void clearCounters();
    // Folds a new counter sum into the session total of one direction.
    struct Direction {
        uint64_t carried = 0; // counted before the last re-baseline
        uint64_t lastSum = 0;
    };
    static uint64_t sessionBytes(uint64_t sum, uint64_t& first, Direction& direction);

    std::shared_ptr<ModemOperator> _modemOperator;
    uint32_t _nStartCountSecondes = 0;
    uint32_t _nLastCountSecondes = 0;
    uint64_t _nLastSentBytes = 0;
    uint64_t _nLastReceivedBytes = 0;
    uint32_t _nMaxSentBPS = 0;
    uint32_t _nMaxReceivedBPS = 0;
    bool _blBeginCount = false;
    uint64_t _totalinbytesFirst = 0;
    uint64_t _totaloutbytesFirst = 0;

    bool m_haveBaseline = false;
    Direction m_in;
    Direction m_out;
    TickSource m_ticks;
};
