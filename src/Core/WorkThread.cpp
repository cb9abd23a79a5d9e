/*
 * Runs the modem's worker: a request comes in through asyncRequest, goes to initWrokThread or the
 * business operator, and its answer leaves through the response end. Initialisation must come
 * first, since it makes the watcher, opens the port, builds the operators and starts the
 * one-second tick. The tick polls for unsolicited reports and notices a removal. Removal and sleep
 * both go through reset, after which a new initialisation is needed. Main-thread handlers share
 * the pointers under m_stateLock and take the port over before they touch the link.
 */
#include "WorkThread.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <strings.h>
#include <thread>
#include <unistd.h>

#include "APPShell.h"
#include "Application.h"
#include "BusinessOperator.h"
#include "CAtSublayer.h"
#include "CNSLog.h"
#include "ComOperation.h"
#include "DeviceFolder.h"
#include "DeviceUtility.h"
#include "GUIThreadAgent.h"
#include "NetworkOperator.h"
#include "NotificationCenter.h"
#include "SleepWake.h"
#include "ThreadConnection.h"
#include "USBDetector.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// Written on the worker thread, read anywhere.
std::atomic<WorkThread*> g_RequestInterfaceImpObject{nullptr};
// Cleared once the network-setting tool has run with "-Create".
std::atomic<bool> bFlagNetCard{true};

// Upper limit on tries at switching the stick from disk to modem within one initialisation.
constexpr int kSwitchAttempts = 21;

// Commands the start-up chain and the dial cannot do without: the text the
// command begins with, and its name for the user. Of the link commands only
// the status query counts: a refused connect is the network's answer, but a
// modem with the link command always answers its query.
constexpr struct {
    // Compared without regard to case and only over its own length, so "at+pnnm?\r" matches
    // "AT+PNNM?".
    const char* begins;
    const char* name;
} kNeededCommands[] = {
    {"AT+PNNM?", "AT+PNNM?"},
    {"AT+SMPN?", "AT+SMPN?"},
    {"AT+SSND?", "AT+SSND?"},
    {"AT+ECM=0,?", "AT+ECM"},
};

// The answer's final result is a plain "ERROR": the modem knows no such
// command (a "+CME ERROR:" is about the SIM or the network instead).
bool endsWithPlainError(const std::string& answer)
{
    // Isolates the last non-empty line. In "\r\nERROR\r\n" end is 6 and start is 2, so the five
    // characters "ERROR" are compared. An answer of nothing but line ends, or an empty one, gives
    // false.
    const std::size_t end = answer.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return false;
    std::size_t start = answer.find_last_of("\r\n", end);
    start = start == std::string::npos ? 0 : start + 1;
    return answer.compare(start, end - start + 1, "ERROR") == 0;
}

// The AT layer's exchange hook: the serial port's, watching for a modem
// that lacks one of the needed commands.
int execWatchingSupport(const char* command, const char* prefix, int timeoutMs,
                        std::list<std::string>& finalResults, std::string& answer)
{
    // The exchange's result is handed back unchanged on each path; the check only adds a notice to
    // the shell.
    const int rc = g_ExecAT(command, prefix, timeoutMs, finalResults, answer);
    if (rc != 0 || command == nullptr || !endsWithPlainError(answer))
        return rc;
    for (const auto& needed : kNeededCommands) {
        if (strncasecmp(command, needed.begins, std::strlen(needed.begins)) == 0) {
            if (WorkThread* worker = g_RequestInterfaceImpObject)
                worker->commandUnsupported(needed.name);
            break;
        }
    }
    return rc;
}

// The state is read once into a local, so both comparisons see the same value even if it changes
// meanwhile.
bool linkUpOrComing()
{
    int state = g_connectState;
    return state == 1 || state == 2;
}

} // namespace

WorkThread::WorkThread(std::shared_ptr<DeviceWorkResponseInterface> responser) : _responser(std::move(responser))
{
    // Single shot: each tick arms the next when its work is done, so a slow exchange delays the
    // following tick instead of piling ticks up.
    _detectTimer = new QTimer(this);
    _detectTimer->setSingleShot(true);
    _detectTimer->setInterval(1000);
    connect(_detectTimer, &QTimer::timeout, this, &WorkThread::actionTimer);

    // Delivered on the main thread, where the centres post them.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(platform::Application::kWillTerminate),
        [this](const platform::Notification&) { applicationWillTerminate(); });
    auto& workspace = platform::NotificationCenter::workspaceCenter();
    workspace.addObserver(this, QString::fromLatin1(platform::SleepWake::kWillSleep),
                          [this](const platform::Notification&) { willSleepNotification(); });
    workspace.addObserver(this, QString::fromLatin1(platform::SleepWake::kDidWake),
                          [this](const platform::Notification&) { didWakeNotification(); });
}

WorkThread::~WorkThread()
{
    // The observers go first, so that no new sleep, wake or quit notice is directed at an object
    // being taken apart.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::NotificationCenter::workspaceCenter().removeObserver(this);
    WorkThread* self = this;
    // Clears the global pointer only while it still names this worker; a newer worker's entry
    // stays.
    g_RequestInterfaceImpObject.compare_exchange_strong(self, nullptr);
    std::shared_ptr<USBDetector> detector;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        // Moved out under the lock and released after it, so the watcher's destructor does not run
        // with m_stateLock held.
        detector = std::move(_usbDetector);
    }
    detector.reset();
    // The business operator holds the raw network operator pointer and was given the AT layer, so
    // it goes before both.
    _pBusinessLayerObject.reset();
    m_businessNetwork.reset();
    // The application keeps its worker, and so its AT layer, for the whole process.
    TInterfaceAtSublayer* layer = _pAtLayerObject.exchange(nullptr);
    ATSubLayer_DestroyInstance(layer);
}

void WorkThread::connectWithPorts(GUIThreadAgent* agent)
{
    auto* worker = new WorkThread(std::make_shared<WorkResponseProxy>(agent, agent));
    g_RequestInterfaceImpObject = worker;
    // The agent learns of its worker at once, also when it ends before the
    // queued hand-over below reaches it.
    agent->workerMade(worker);
    auto proxy = std::make_shared<WorkRequestProxy>(worker, worker);
    // Queued: the worker never waits for the main thread.
    QPointer<GUIThreadAgent> target(agent);
    // The call runs later on the agent's thread. The lambda holds the proxy alive until then, and
    // the QPointer reads as null if the agent has been destroyed.
    QMetaObject::invokeMethod(agent, [target, proxy, worker] {
        if (target)
            target->setServer(proxy, worker);
    }, Qt::QueuedConnection);
}

WorkThread* WorkThread::GetRequestInterfaceImpObject() { return g_RequestInterfaceImpObject; }

void WorkThread::setResponser(std::shared_ptr<DeviceWorkResponseInterface> responser)
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    _responser = std::move(responser);
}

std::shared_ptr<DeviceWorkResponseInterface> WorkThread::responser()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    // Returns a shared copy, so the caller can use the answer end without the lock while
    // setResponser replaces it.
    return _responser;
}

std::shared_ptr<USBDetector> WorkThread::detector()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return _usbDetector;
}

void WorkThread::commandUnsupported(const char* command)
{
    {
        std::lock_guard<std::mutex> lock(m_unsupportedLock);
        // insert reports false for a command already told. The set is kept through a reset, so
        // plugging the stick in again does not repeat the notice.
        if (!m_unsupportedTold.insert(command).second)
            return;
    }
    CNSLOG(CNSLOG_ERROR, "the modem does not support %s", command);
    sendUnasked(QString(MESSAGE_MODEM_COMMAND_UNSUPPORTED),
                QVariantMap{{QString::fromLatin1(kValueObjectKey), QString::fromLatin1(command)}});
}

void WorkThread::sendUnasked(const QString& message, const QVariantMap& answer)
{
    // The empty sender marks an answer nobody asked for. Without an answer end the message is
    // dropped.
    if (auto to = responser())
        to->asyncResponse(message, QString(), answer);
}

void WorkThread::asyncRequest(const QString& message, const QString& sender,
                              const std::optional<QVariantMap>& userInfo)
{
    QVariantMap answer;
    if (g_CNSLog != nullptr)
        g_CNSLog->PrintCurrentFunction(__func__);
    // Holding a shared copy keeps the watcher alive for the whole request, even if the main
    // thread's reset drops the member. A request turned away below gets no answer.
    auto watcher = detector();
    // Without a watcher, or with the stick gone, only an initialisation is served.
    if ((!watcher || watcher->unplugged()) && message != QString(MESSAGE_INIT_WORK_THREAD))
        return;
    int result = messageHandle(message, sender, userInfo, answer);
    if (result != 0) {
        CNSLOG(CNSLOG_ERROR, "Business error Err =  %d", result);
        WorkNotification::SetErrorCode(answer, result);
    }
    if (!sender.isEmpty())
        WorkNotification::SetRequester(answer, sender);
    if (userInfo)
        WorkNotification::SetUserInfo(answer, *userInfo);
    if (auto to = responser())
        to->asyncResponse(message, sender, answer);
    // Checked after the answer is handed over, so the requester's result goes out before the
    // removal messages.
    portLostCheck();
}

bool WorkThread::portLostCheck()
{
    ComOperation* com = ComOperation::GetInstance();
    if (!com->takePortLost())
        return false;
    // A port that hangs up is a stick that went, whether or not USB says
    // so: the removal road, once (it releases the watcher, so a removal
    // notice that comes later finds nothing to do).
    CNSLOG(CNSLOG_ERROR, "the modem's port went away: handled as a removal");
    // Takes over what the watcher's callback and the tick do on a removal. The tick is stopped
    // here because no later step of this road stops it.
    APPShell_Internal::setDeviceFoundOK(false);
    _detectTimer->stop();
    unpluggedDev();
    return true;
}

int WorkThread::messageHandle(const QString& message, const QString& sender, const std::optional<QVariantMap>& userInfo,
                              QVariantMap& answer)
{
    if (g_CNSLog != nullptr)
        g_CNSLog->PrintCurrentFunction(__func__);
    if (message == QString(MESSAGE_INIT_WORK_THREAD))
        return initWrokThread();
    // A request without a dictionary is dispatched with an empty one.
    QVariantMap request = userInfo.value_or(QVariantMap());
    int result = WORKER_ERR_INVALID_MESSAGE;
    if (_pBusinessLayerObject && _pBusinessLayerObject->dispatch(message, request, answer, result)) {
        // Adding and deleting a phonebook entry are tried again while they fail.
        if (message == QString(MESSAGE_PB_ADD_ITEM) || message == QString(MESSAGE_PB_DELETE_ITEM)) {
            // One first try and up to 10 more, a second apart. The worker thread sleeps in
            // between, so a lasting failure holds up other requests and the tick for at least 10
            // seconds. A vanished stick ends the loop early.
            for (int retry = 0; retry < 10 && result != 0 && !stickGone(); ++retry) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                // Drops what the failed try wrote, so the final answer holds the last try's data
                // alone.
                answer.clear();
                _pBusinessLayerObject->dispatch(message, request, answer, result);
            }
        }
        return result;
    }
    CNSLOG(CNSLOG_WARNNING, "Message is not vaild =  %s", qPrintable(message));
    return WORKER_ERR_INVALID_MESSAGE;
}

// The port went away or the watcher saw the stick go: nothing to retry on.
bool WorkThread::stickGone()
{
    // Asks portLost() and leaves takePortLost() to portLostCheck, which runs the removal after the
    // request.
    auto watcher = detector();
    return (watcher && watcher->unplugged()) || ComOperation::GetInstance()->portLost() ||
           !ComOperation::GetInstance()->isOpen();
}

// Works in stages: watcher, device search or switch, network-setting tool, port, AT layer,
// operators, modem start-up. A failing stage returns its own code and leaves the earlier ones in
// place, so a repeated call reuses the watcher, AT layer and network operator, but makes a new
// business operator.
int WorkThread::initWrokThread()
{
    if (g_CNSLog != nullptr)
        g_CNSLog->PrintCurrentFunction(__func__);
    _com = ComOperation::GetInstance();

    auto watcher = detector();
    if (!watcher) {
        // Happens on the first initialisation and after each reset, which releases the watcher. It
        // is stored only after the wait, so detector() returns nothing until then.
        watcher = std::make_shared<USBDetector>();
        watcher->setDeviceRemoveSEL([this] { callBackDeviceRemoved(); });
        watcher->waitUntilWatching(2000);
        std::lock_guard<std::mutex> lock(m_stateLock);
        _usbDetector = watcher;
    }
    // A running tick finds the removal by itself. With the tick idle nothing else would, so the
    // clean-up runs here.
    if (!_detectTimer->isActive() && watcher->unplugged()) {
        unpluggedDev();
        return WORKER_ERR_ERROR;
    }

    QString modemDeviceName, dataDeviceName;
    bool found = DeviceUtility::getModemDeviceName(modemDeviceName, dataDeviceName);
    CNSLOG(CNSLOG_NORMAL, "strModemDeviceName = %s  strDataDeviceName = %s", qPrintable(modemDeviceName),
           qPrintable(dataDeviceName));
    if (found) {
        _blswitchedToModem = true;
        // Announced before the port is opened, so MESSAGE_DEVICE_FIND means the device was seen,
        // not that it can be used yet.
        APPShell_Internal::setDeviceFoundOK(true);
        sendUnasked(QString(MESSAGE_DEVICE_FIND));
    } else {
        bool switched = false;
        for (int attempt = 0; attempt < kSwitchAttempts; ++attempt) {
            if (DeviceUtility::switchDiskToUSBModem() > 0) {
                switched = true;
                break;
            }
            usleep(500);
        }
        // The device names are not looked up again after a switch, so this pass continues with
        // what the search above left in them. Once a switch or a search has succeeded, a failed
        // switch no longer ends the call here; the check for an empty data device name decides.
        if (switched) {
            _blswitchedToModem = true;
        } else if (!_blswitchedToModem) {
            CNSLOG(CNSLOG_ERROR, "WORKER_ERR_SWITCH_DISK_ERROR");
            return WORKER_ERR_SWITCH_DISK_ERROR;
        }
    }

    // The flag is global and is cleared whatever the tool does, so "-Create" and the one-second
    // pause come once per process, not once per stick.
    if (bFlagNetCard) {
        DeviceUtility::runNetworkSettingTool(QStringLiteral("-Create"));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        bFlagNetCard = false;
    }

    if (dataDeviceName.isEmpty()) {
        CNSLOG(CNSLOG_ERROR, "WORKER_ERR_NO_DATA_DEVICE");
        return WORKER_ERR_NO_DATA_DEVICE;
    }
    QByteArray path = (platform::DeviceFolder::path() + QLatin1Char('/') + dataDeviceName).toLocal8Bit();
    if (_com->openCom(path.constData()) != 0) {
        CNSLOG(CNSLOG_ERROR, "WORKER_ERR_COM_OPEN_FAILED");
        return WORKER_ERR_COM_OPEN_FAILED;
    }

    TInterfaceAtSublayer* layer = _pAtLayerObject;
    // The layer is made once and outlives resets; later initialisations skip this block.
    if (layer == nullptr) {
        if (ATSubLayer_CreateInstance(layer) != 0 || layer == nullptr) {
            CNSLOG(CNSLOG_FATAL_ERROR, "At sublayer create failed!!");
            return WORKER_ERR_ERROR;
        }
        // Value-initialised, so callbacks not set here are null rather than indeterminate.
        TInterfaceAtSublayerLower lower{};
        lower.ExecAT = &execWatchingSupport;
        layer->RegisterLowerCBs(lower);
        // Published after the hook is registered, because the sleep and quit handlers read this
        // pointer on the main thread and may use it at once.
        _pAtLayerObject = layer;
    }

    std::shared_ptr<NetworkOperator> network;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        // Made only after the port has opened: the quit handler takes a missing operator to mean
        // there is nothing to close.
        if (!_netwrokOpObject)
            _netwrokOpObject = std::make_shared<NetworkOperator>(QString());
        network = _netwrokOpObject;
    }
    // Order matters: this assignment destroys the old business operator while m_businessNetwork
    // still keeps its network operator alive. With the two lines swapped, the old one could be
    // left with a dangling pointer.
    _pBusinessLayerObject = std::make_unique<BusinessOperator>(_com, layer, network.get());
    m_businessNetwork = std::move(network);

    // On failure the port stays open and the operators stay in place, but the tick is not started.
    // The layer's own code goes to the log only; the module receives the general one.
    int rc = layer->SystemInitComm();
    if (rc != 0) {
        CNSLOG(CNSLOG_ERROR, "WORKER_ERR_NO_AT_LAYER_INIT_COMM_FAILED err = %d", rc);
        return WORKER_ERR_NO_AT_LAYER_INIT_COMM_FAILED;
    }
    m_tickStopped = false;
    startDetectTimer();
    return 0;
}

void WorkThread::startDetectTimer()
{
    _detectTimer->start(); // a pending tick is replaced
}

void WorkThread::actionTimer()
{
    // Catches a tick that fires after the quit handler has set the flag but before its queued stop
    // arrives.
    if (m_tickStopped)
        return;
    auto watcher = detector();
    if (watcher && watcher->unplugged()) {
        unpluggedDev();
        return; // the tick stops
    }
    // Takes at most one report per tick; further ones wait for later ticks.
    handleUnsolicitedReport();
    if (portLostCheck())
        return; // the tick stops, as after a removal
    startDetectTimer();
}

void WorkThread::receiveData()
{
    // The answer is discarded. The exchange runs just before handleUnsolicitedReport looks for a
    // collected report.
    std::string answer;
    ComOperation::GetInstance()->writeCom("at\r", nullptr, 1, answer);
}

void WorkThread::handleUnsolicitedReport()
{
    receiveData();
    ComOperation* com = ComOperation::GetInstance();
    CNSLOG(CNSLOG_FOR_TEST, "report size = %d", static_cast<int>(com->unsolicitedReportCount()));
    std::unique_ptr<UnsolicitedReportDataType> report = com->takeUnsolicitedReport();
    if (!report)
        return;
    QVariantMap answer;
    QString message;
    // Starts as a failure with an empty message name, so an unknown type, or a report that comes
    // without a business operator, is logged but not sent.
    int result = WORKER_ERR_INVALID_REPORT;
    switch (report->type) {
    case UNSOLICITED_REPORT_CMTI:
    case UNSOLICITED_REPORT_CDSI:
        if (_pBusinessLayerObject) {
            result = _pBusinessLayerObject->OnReceiveSMS(report->line.c_str(), answer);
            message = QString(MESSAGE_RPT_RECEIVE_SMS);
            // A filtered SMS is not an error: result 44 becomes 0 and the report goes out under
            // its own message name.
            if (result == WORKER_ERR_SMS_FILTERED) {
                message = QString(MESSAGE_RPT_RECEIVE_FILTER_SMS);
                result = 0;
            }
        }
        break;
    case UNSOLICITED_REPORT_CUSD:
        if (_pBusinessLayerObject) {
            result = _pBusinessLayerObject->OnReceiveUSSD(report->line.c_str(), answer);
            message = QString(MESSAGE_RPT_RECEIVE_USSD);
        }
        break;
    default:
        CNSLOG(CNSLOG_WARNNING, "There are find a invaild report type = %d  report String = %s", report->type,
               report->line.c_str());
        break;
    }
    if (result == 0 && !message.isEmpty())
        sendUnasked(message, answer);
    CNSLOG(CNSLOG_NORMAL, "come a report : %s", report->line.c_str());
}

void WorkThread::callBackDeviceRemoved()
{
    if (g_CNSLog != nullptr)
        g_CNSLog->PrintCurrentFunction(__func__);
    // Does no clean-up itself. Cancelling the exchange frees a worker that is waiting on the port,
    // and the next tick or initialisation then sees unplugged() and runs the removal.
    APPShell_Internal::setDeviceFoundOK(false);
    ComOperation::GetInstance()->cancel();
}

void WorkThread::unpluggedDev()
{
    // Reset comes first, so modules get the connection status before MESSAGE_USB_UNPLUGGED, and
    // the port is closed by the time they hear of the removal.
    reset();
    sendUnasked(QString(MESSAGE_USB_UNPLUGGED));
}

void WorkThread::reset()
{
    std::shared_ptr<NetworkOperator> network;
    std::shared_ptr<USBDetector> watcher;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        // Moving the pointers out under the lock lets one caller do the release: a second reset
        // finds them empty and sends no second status. The slow steps then run without the lock.
        network = std::move(_netwrokOpObject);
        watcher = std::move(_usbDetector);
    }
    if (network) {
        QVariantMap answer;
        WorkNotification::SetValueObject(answer, 0);
        sendUnasked(QString(MESSAGE_CONNECT_STATUS), answer);
        network->disconnectNetwork();
    }
    watcher.reset(); // its watch ends
    ComOperation::GetInstance()->reset();
    // The port is closed now: a loss it met is handled with this reset.
    ComOperation::GetInstance()->takePortLost();
}

void WorkThread::willSleepNotification()
{
    QString card = DeviceUtility::getMMCVolumePath(nullptr);
    if (!card.isEmpty())
        DeviceUtility::ejectVolumeOfPath(card);
    {
        // Ends the worker's exchange and keeps the port until the reset is done.
        auto hold = ComOperation::GetInstance()->takeOver();
        // The disconnect needs an open port, so it comes before the reset that closes it.
        TInterfaceAtSublayer* layer = _pAtLayerObject;
        if (layer != nullptr && linkUpOrComing())
            layer->SystemEcmManualDisConnect();
        reset();
    }
    sendUnasked(QString(MESSAGE_WILL_SLEEP));
    CNSLOG(CNSLOG_NORMAL, "willSleepNotification exec");
}

void WorkThread::didWakeNotification()
{
    // Reopens nothing. Sleep released the watcher, so the worker serves no other request until a
    // module sends MESSAGE_INIT_WORK_THREAD.
    sendUnasked(QString(MESSAGE_WILL_AWAKE));
    CNSLOG(CNSLOG_NORMAL, "didWakeNotification exec");
}

void WorkThread::applicationWillTerminate()
{
    std::shared_ptr<NetworkOperator> network;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        network = _netwrokOpObject;
    }
    // No network operator means the port has not been opened since the last reset, so there is no
    // link or port to shut.
    if (!network)
        return;
    if (g_CNSLog != nullptr)
        g_CNSLog->PrintCurrentFunction(__func__);
    // Held to the end of the function, through the closing of the port.
    auto hold = ComOperation::GetInstance()->takeOver();
    TInterfaceAtSublayer* layer = _pAtLayerObject;
    // With the auto-connect flag set, the manual disconnect is skipped.
    if (layer != nullptr && g_APPShell != nullptr && !g_APPShell->getAutoConnectFlag() && linkUpOrComing())
        layer->SystemEcmManualDisConnect();
    // The timer belongs to the worker's thread and must be stopped there, so the stop is queued.
    // The flag takes effect at once and covers the time until it runs.
    m_tickStopped = true;
    QMetaObject::invokeMethod(_detectTimer, &QTimer::stop, Qt::QueuedConnection);
    // Stricter than the check above: state 1 gets the manual disconnect but not this one.
    if (g_connectState == 2)
        network->disconnectNetwork();
    ComOperation::GetInstance()->closeCom();
}
