#include "NetworkOperator.h"

#include <cstdio>
#include <limits>
#include <string>

#include "BLConnectDialinfo.h"
#include "CNSLog.h"
#include "ComOperation.h"
#include "EcmUserClient.h"
#include "InterfaceCounters.h"
#include "ModemOperator.h"
#include "WorkerMessages.h"

std::atomic<int> g_connectState{0};
std::atomic<bool> g_bFlagFirstStatistic{false};

namespace {

constexpr int kConnected = 2;

uint32_t rate(uint64_t now, uint64_t previous, uint32_t interval)
{
    const int64_t diff = static_cast<int64_t>(now) - static_cast<int64_t>(previous);
    if (diff <= 0 || interval == 0)
        return 0;
    const int64_t perSecond = diff / interval;
    return perSecond > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                            : static_cast<uint32_t>(perSecond);
}

} // namespace

NetworkOperator::NetworkOperator(const QString& /*modemDevName*/) : m_ticks(&ComOperation::TickCount) {}

NetworkOperator::~NetworkOperator() = default;

uint32_t NetworkOperator::nowSeconds() const
{
    return m_ticks() / 60;
}

bool NetworkOperator::isConnected() const
{
    return g_connectState.load() == kConnected;
}

int NetworkOperator::connectStatus()
{
    if (isConnected()) {
        if (!_blBeginCount)
            startCountingNetworkData();
        return 2;
    }
    endCountingNetworkData();
    return 0;
}

int NetworkOperator::pppStatus()
{
    if (isConnected()) {
        if (!_blBeginCount)
            startCountingNetworkData();
        return 8;
    }
    return -1;
}

void NetworkOperator::startCountingNetworkData()
{
    endCountingNetworkData();
    _blBeginCount = true;
    _nStartCountSecondes = nowSeconds();
    _nLastCountSecondes = _nStartCountSecondes;
}

void NetworkOperator::endCountingNetworkData()
{
    _blBeginCount = false;
    _nStartCountSecondes = 0;
    _nLastCountSecondes = 0;
    _nLastSentBytes = 0;
    _nLastReceivedBytes = 0;
    _nMaxSentBPS = 0;
    _nMaxReceivedBPS = 0;
}

int NetworkOperator::getConnectStaticstics(ConnectStatisticsRecord& record)
{
    record = ConnectStatisticsRecord{};
    const uint32_t now = nowSeconds();
    if (_nStartCountSecondes == 0)
        _nStartCountSecondes = now;
    const uint32_t duration = now >= _nStartCountSecondes ? now - _nStartCountSecondes : 0;

    uint64_t sent = 0;
    uint64_t received = 0;
    if (isConnected()) {
        getConnectStatistics(); // asked for the driver's sake; its answer is not used

        platform::InterfaceByteCounts sums;
        std::string error;
        if (!platform::InterfaceCounters::read(sums, error)) {
            std::fprintf(stderr, "sysctl: %s\n", error.c_str());
            return 0;
        }
        if (!g_bFlagFirstStatistic.load()) {
            g_bFlagFirstStatistic = true;
            _totalinbytesFirst = sums.inputBytes;
            _totaloutbytesFirst = sums.outputBytes;
            m_receivedCarried = m_sentCarried = 0;
            m_lastReceivedTotal = m_lastSentTotal = 0;
        }
        // A sum below its baseline means an interface went away with its
        // counts: start again from here and keep what the session had.
        if (sums.inputBytes < _totalinbytesFirst) {
            m_receivedCarried = m_lastReceivedTotal;
            _totalinbytesFirst = sums.inputBytes;
        }
        if (sums.outputBytes < _totaloutbytesFirst) {
            m_sentCarried = m_lastSentTotal;
            _totaloutbytesFirst = sums.outputBytes;
        }
        received = m_receivedCarried + (sums.inputBytes - _totalinbytesFirst);
        sent = m_sentCarried + (sums.outputBytes - _totaloutbytesFirst);
        m_lastReceivedTotal = received;
        m_lastSentTotal = sent;
        CNSLOG(CNSLOG_NORMAL, "received bytes = %llu, sent bytes = %llu", static_cast<unsigned long long>(received),
               static_cast<unsigned long long>(sent));
    }

    const uint32_t interval = now >= _nLastCountSecondes ? now - _nLastCountSecondes : 0;
    std::fprintf(stderr, "the value of nIntervalSeconds = %d\n\n", static_cast<int>(interval));
    if (interval == 0)
        return 0;

    uint32_t sentRate = 0;
    uint32_t receivedRate = 0;
    if (_nLastSentBytes != 0) {
        sentRate = rate(sent, _nLastSentBytes, interval);
        if (sentRate > _nMaxSentBPS)
            _nMaxSentBPS = sentRate;
    }
    if (_nLastReceivedBytes != 0) {
        receivedRate = rate(received, _nLastReceivedBytes, interval);
        if (receivedRate > _nMaxReceivedBPS)
            _nMaxReceivedBPS = receivedRate;
    }
    std::printf("sent rate = %u B/s, received rate = %u B/s\n", sentRate, receivedRate);

    _nLastCountSecondes = now;
    _nLastSentBytes = sent;
    _nLastReceivedBytes = received;

    record.nDurationSeconds = duration;
    record.nSentBytes = sent;
    record.nReceivedBytes = received;
    record.nSentBPS = sentRate;
    record.nReceivedBPS = receivedRate;
    record.nMaxSentBPS = _nMaxSentBPS;
    record.nMaxReceivedBPS = _nMaxReceivedBPS;
    return 0;
}

int NetworkOperator::initModem()
{
    return _modemOperator ? _modemOperator->initModem() : 0;
}

int NetworkOperator::dialByDialInfo(const QVariantMap& request)
{
    if (!_modemOperator)
        return 0;
    const QVariant value = request.value(WORK_KEY_VALUE_OBJECT);
    if (!value.canConvert<BLConnectDialinfo>())
        return 0;
    return _modemOperator->dialByDialInfo(value.value<BLConnectDialinfo>());
}

QString NetworkOperator::getModemDeviceName() const
{
    return _modemOperator ? _modemOperator->modemDeviceName() : QString();
}

int NetworkOperator::disconnectNetwork()
{
    return _modemOperator ? _modemOperator->disconnectNetwork() : 0;
}
