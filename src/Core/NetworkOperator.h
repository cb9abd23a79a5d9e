#pragma once

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class ModemOperator;

// The Connect page's connection state (2 = connected), written on the main
// thread and read by the worker.
extern std::atomic<int> g_connectState;
// Set when the first traffic sample of a connection has been taken; the
// Connect page clears it when the link goes down.
extern std::atomic<bool> g_bFlagFirstStatistic;

// Filled by getConnectStaticstics; rates in bytes per second.
struct ConnectStatisticsRecord {
    uint32_t nDurationSeconds = 0;
    uint64_t nSentBytes = 0;
    uint64_t nReceivedBytes = 0;
    uint32_t nSentBPS = 0;
    uint32_t nReceivedBPS = 0;
    uint32_t nMaxSentBPS = 0;
    uint32_t nMaxReceivedBPS = 0;
};

// Traffic of the data connection: while connected, the byte counters of all
// the computer's interfaces less the first sample of the connection, with
// the duration and the current and peak rates. Forwards the dial-up calls to
// its dial-up operator, which the worker never gives it. Worker thread only.
class NetworkOperator {
public:
    // Ticks of 1/60 s.
    using TickSource = std::function<uint32_t()>;

    // The device name is not used.
    explicit NetworkOperator(const QString& modemDevName = QString());
    ~NetworkOperator();
    NetworkOperator(const NetworkOperator&) = delete;
    NetworkOperator& operator=(const NetworkOperator&) = delete;

    // 2 when connected (counting starts if it is not running), else 0 (counting stops).
    int connectStatus();
    // 8 when connected (counting starts if needed), else -1.
    int pppStatus();
    bool isConnected() const;
    void startCountingNetworkData();
    void endCountingNetworkData();
    // Always 0; a failed counter read or a call within the same second as the
    // previous one leaves the record cleared.
    int getConnectStaticstics(ConnectStatisticsRecord& record);

    // Dial-up road: without a dial-up operator these do nothing and give 0.
    int initModem();
    // request: a request dictionary whose value object is a BLConnectDialinfo.
    int dialByDialInfo(const QVariantMap& request);
    QString getModemDeviceName() const;
    int disconnectNetwork();

    bool countingRunning() const { return _blBeginCount; }

    // For tests: the clock the counters are measured with.
    void setTickSource(TickSource source) { m_ticks = std::move(source); }

private:
    uint32_t nowSeconds() const;

    std::unique_ptr<ModemOperator> _modemOperator;
    uint32_t _nStartCountSecondes = 0;
    uint32_t _nLastCountSecondes = 0;
    uint64_t _nLastSentBytes = 0;
    uint64_t _nLastReceivedBytes = 0;
    uint32_t _nMaxSentBPS = 0;
    uint32_t _nMaxReceivedBPS = 0;
    bool _blBeginCount = false;
    uint64_t _totalinbytesFirst = 0;
    uint64_t _totaloutbytesFirst = 0;
    // What the session had counted before a counter sum fell below its
    // baseline (an interface went away), and the last totals computed.
    uint64_t m_receivedCarried = 0;
    uint64_t m_sentCarried = 0;
    uint64_t m_lastReceivedTotal = 0;
    uint64_t m_lastSentTotal = 0;

    TickSource m_ticks;
};
