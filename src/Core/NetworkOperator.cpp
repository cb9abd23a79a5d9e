/*
 * Turns the byte counters of the computer's interfaces into session totals, duration, rates and
 * peak rates for the data connection. The global connection state decides whether counters are
 * read at all, and the status calls start counting when they see the link up. Each reading is
 * compared with a baseline for the totals and with the previous reading for the rates, so the
 * results depend on how often it is called. One recursive mutex guards the state, because public
 * methods call each other while holding it.
 */
#include "NetworkOperator.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "CNSLog.h"
#include "DiagnosticLines.h"
#include "ComOperation.h"
#include "EcmDriverClient.h"
#include "InterfaceCounters.h"

std::atomic<int> g_connectState{0};
std::atomic<bool> g_bFlagFirstStatistic{false};

namespace {

// Bytes per second over the interval; a counter that went back gives 0.
uint32_t rate(uint64_t now, uint64_t previous, uint32_t interval)
{
    if (now <= previous)
        return 0;
    // The interval must not be 0; the caller returns before that. From 5000 to 8000 bytes in 2
    // seconds gives 1500. A result beyond 32 bits is held at the largest value and does not wrap.
    uint64_t bps = (now - previous) / interval;
    return bps > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(bps);
}

} // namespace

NetworkOperator::NetworkOperator(const QString& modemDevName) : m_ticks(&ComOperation::TickCount) {}

int NetworkOperator::connectStatus()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (g_connectState == 2) {
        // The status is asked for repeatedly. Starting again each time would reset the duration
        // and the peaks.
        if (!_blBeginCount)
            startCountingNetworkData();
        return 2;
    }
    endCountingNetworkData();
    return 0;
}

// Unlike connectStatus, this leaves the counting as it is when the link is down.
int NetworkOperator::pppStatus()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (g_connectState == 2) {
        if (!_blBeginCount)
            startCountingNetworkData();
        return 8;
    }
    return -1;
}

bool NetworkOperator::isConnected() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return g_connectState == 2;
}

// A start time of 0 means that counting has not begun, and last byte values of 0 mean that there
// is no earlier sample to take a rate from. The baselines are not touched here;
// getConnectStaticstics sets them.
void NetworkOperator::clearCounters()
{
    _nStartCountSecondes = 0;
    _nLastCountSecondes = 0;
    _nLastSentBytes = 0;
    _nLastReceivedBytes = 0;
    _nMaxSentBPS = 0;
    _nMaxReceivedBPS = 0;
}

void NetworkOperator::startCountingNetworkData()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    clearCounters();
    _blBeginCount = true;
    _nStartCountSecondes = nowSeconds();
    _nLastCountSecondes = _nStartCountSecondes;
}

void NetworkOperator::endCountingNetworkData()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    _blBeginCount = false;
    clearCounters();
}

uint64_t NetworkOperator::sessionBytes(uint64_t sum, uint64_t& first, Direction& direction)
{
    // An interface that went away takes its counters with it. Keep what the
    // session has counted so far and go on from the new sum, so the total
    // never goes back and the difference never wraps.
    if (sum < direction.lastSum) {
        // With first 1000, lastSum 5000 and a new sum of 3000, carried becomes 4000 and first
        // 3000, so the total stays at 4000. A next sum of 3500 gives 4500.
        direction.carried += direction.lastSum - first;
        first = sum;
    }
    direction.lastSum = sum;
    return direction.carried + (sum - first);
}

int NetworkOperator::getConnectStaticstics(NetworkStatistics& statistics)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Cleared first, so that each early return below leaves a record of zeros.
    statistics = NetworkStatistics{};
    const uint32_t now = nowSeconds();
    if (_nStartCountSecondes == 0)
        _nStartCountSecondes = now;
    const uint32_t duration = now - _nStartCountSecondes;

    uint64_t sent = 0;
    uint64_t received = 0;
    if (g_connectState == 2) {
        getConnectStatistics();

        uint64_t inSum = 0;
        uint64_t outSum = 0;
        int error = 0;
        if (!platform::InterfaceCounters::current()->totals(inSum, outSum, error)) {
            std::fprintf(stderr, "sysctl: %s\n", std::strerror(error));
            return 0;
        }
        // The baseline belongs to the connection; an object made while the
        // connection was already counted takes its own, not zero.
        if (!g_bFlagFirstStatistic.exchange(true) || !m_haveBaseline) {
            _totalinbytesFirst = inSum;
            _totaloutbytesFirst = outSum;
            m_in = Direction{0, inSum};
            m_out = Direction{0, outSum};
            m_haveBaseline = true;
        }
        received = sessionBytes(inSum, _totalinbytesFirst, m_in);
        sent = sessionBytes(outSum, _totaloutbytesFirst, m_out);
        CNSLOG(CNSLOG_NORMAL, "received bytes: %llu, sent bytes: %llu", static_cast<unsigned long long>(received),
               static_cast<unsigned long long>(sent));
    }

    const uint32_t interval = now - _nLastCountSecondes;
    NETDECK_DIAGNOSTIC("the value of nIntervalSeconds = %d", static_cast<int>(interval));
    // Returns before the last values are stored. The next rate is then taken over the whole time
    // since the last full reading, and nothing is divided by 0.
    if (interval == 0)
        return 0;

    uint32_t sentBPS = 0;
    // A last value of 0 gives no rate. With totals of 0, 4000 and 10000 bytes read 2 seconds
    // apart, the second reading still reports 0 and the third (10000 - 4000) / 2 = 3000.
    if (_nLastSentBytes != 0) {
        sentBPS = rate(sent, _nLastSentBytes, interval);
        if (sentBPS > _nMaxSentBPS)
            _nMaxSentBPS = sentBPS;
    }
    uint32_t receivedBPS = 0;
    if (_nLastReceivedBytes != 0) {
        receivedBPS = rate(received, _nLastReceivedBytes, interval);
        if (receivedBPS > _nMaxReceivedBPS)
            _nMaxReceivedBPS = receivedBPS;
    }
    NETDECK_DIAGNOSTIC("sending rate: %u B/s", sentBPS);
    NETDECK_DIAGNOSTIC("receiving rate: %u B/s", receivedBPS);
    std::fflush(stdout);

    // Stored only after both rates are worked out, as these need the previous time and totals.
    _nLastCountSecondes = now;
    _nLastSentBytes = sent;
    _nLastReceivedBytes = received;

    statistics.nDurationSeconds = duration;
    statistics.nSentBytes = sent;
    statistics.nReceivedBytes = received;
    statistics.nSentBPS = sentBPS;
    statistics.nReceivedBPS = receivedBPS;
    statistics.nMaxSentBPS = _nMaxSentBPS;
    statistics.nMaxReceivedBPS = _nMaxReceivedBPS;
    return 0;
}

int NetworkOperator::initModem()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return _modemOperator ? _modemOperator->initModem() : 0;
}

QString NetworkOperator::getModemDeviceName() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return _modemOperator ? _modemOperator->modemDeviceName() : QString();
}

void NetworkOperator::disconnectNetwork()
{
    // The lock is held until the dial-up operator returns, so a statistics request from another
    // thread waits for the hang-up to end.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (_modemOperator)
        _modemOperator->disconnectNetwork();
}

int NetworkOperator::dialByDialInfo(const BLConnectDialinfo& info)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return _modemOperator ? _modemOperator->dialByDialInfo(info) : 0;
}
