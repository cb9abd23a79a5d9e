#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "DeviceWorkRequestInterface.h"
#include "DeviceWorkResponseInterface.h"

class BusinessOperator;
class ComOperation;
class GUIThreadAgent;
class NetworkOperator;
class QTimer;
class TInterfaceAtSublayer;
class USBDetector;

// The server object of the one worker thread: initialises the stick, hands
// every other message to the business operator, answers on the thread
// connection, polls the modem every second, forwards unsolicited reports,
// follows removal, and runs the sleep, wake and quit steps (on the main
// thread, where their notifications arrive).
class WorkThread : public QObject, public DeviceWorkRequestInterface {
    Q_OBJECT
public:
    // The answer end is set before the sleep, wake and quit notices are
    // observed, so a notice that comes at once already has it.
    explicit WorkThread(std::shared_ptr<DeviceWorkResponseInterface> responser = nullptr);
    ~WorkThread() override;

    // The thread's entry, on the new thread: makes the worker, connects it
    // to the agent and hands it over (setServer, queued to the main thread).
    static void connectWithPorts(GUIThreadAgent* agent);
    static WorkThread* GetRequestInterfaceImpObject();

    void asyncRequest(const QString& message, const QString& sender,
                      const std::optional<QVariantMap>& userInfo) override;
    int messageHandle(const QString& message, const QString& sender, const std::optional<QVariantMap>& userInfo,
                      QVariantMap& answer);
    int initWrokThread();

    void setResponser(std::shared_ptr<DeviceWorkResponseInterface> responser);
    void startDetectTimer();
    void actionTimer();
    void handleUnsolicitedReport();
    void receiveData();
    void unpluggedDev();
    void reset();
    void callBackDeviceRemoved();
    // The modem does not support a command it must (answered on any thread
    // that ran an exchange): the shell is told once per command.
    void commandUnsupported(const char* command);

    // Main thread.
    void applicationWillTerminate();
    void willSleepNotification();
    void didWakeNotification();

private:
    void sendUnasked(const QString& message, const QVariantMap& answer = QVariantMap());
    // After a request or a tick: the removal road when the port went away.
    bool portLostCheck();
    bool stickGone();
    std::shared_ptr<USBDetector> detector();
    // The answer end, read by the worker and by the main thread's handlers.
    std::shared_ptr<DeviceWorkResponseInterface> responser();

    std::shared_ptr<DeviceWorkResponseInterface> _responser;
    ComOperation* _com = nullptr;
    std::atomic<bool> _blswitchedToModem{false};
    std::atomic<TInterfaceAtSublayer*> _pAtLayerObject{nullptr};
    std::shared_ptr<NetworkOperator> _netwrokOpObject; // present: the port was opened since the last reset
    // The network operator the business operator was made with: the reset
    // drops _netwrokOpObject, but the business operator outlives it until
    // the next initialisation that gets past the port replaces it.
    std::shared_ptr<NetworkOperator> m_businessNetwork;
    std::unique_ptr<BusinessOperator> _pBusinessLayerObject;
    std::shared_ptr<USBDetector> _usbDetector;
    QTimer* _detectTimer = nullptr;

    // Guards the answer end and the watcher and network operator pointers,
    // which the main thread's sleep and quit steps use and release; never
    // held across an exchange.
    std::mutex m_stateLock;
    std::atomic<bool> m_tickStopped{false};
    std::mutex m_unsupportedLock;
    std::set<std::string> m_unsupportedTold;
};
