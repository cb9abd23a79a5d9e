#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "DeviceWorkResponseInterface.h"

class DeviceWorkRequestInterface;
class QThread;
class QWidget;
class WorkNotification;
class WorkThread;

// On the main thread: makes the process-wide objects, starts the worker
// thread and receives every answer, which it posts on the default centre
// as a notification named after its message.
class GUIThreadAgent : public QObject, public DeviceWorkResponseInterface {
    Q_OBJECT
public:
    // Runs initAppShell and createWorkThread.
    GUIThreadAgent(QWidget* mainWindow, QObject* delegate);
    // The application keeps its agent for the whole process; tests end the worker here.
    ~GUIThreadAgent() override;

    // Called with the shell's own WorkNotification once the worker is ready.
    void setServerSetupCompleteTargetCallBack(std::function<void(WorkNotification*)> callback);
    // The worker is ready (queued from the worker thread).
    void setServer(std::shared_ptr<DeviceWorkRequestInterface> worker, WorkThread* workerObject);
    // The worker thread has made its worker (called there, before setServer is queued).
    void workerMade(WorkThread* workerObject);
    void asyncResponse(const QString& message, const QString& receiver, const QVariantMap& responseData) override;

    DeviceWorkRequestInterface* workThread() const { return _workThread.get(); }
    QThread* thread_() const { return _connectionToWrokThread; }

private:
    void initAppShell();
    void createWorkThread();

    QThread* _connectionToWrokThread = nullptr; // the worker thread; the connection runs over its queue
    std::shared_ptr<DeviceWorkRequestInterface> _workThread;
    std::unique_ptr<WorkNotification> _workNotification;
    QWidget* _mainWindow = nullptr;
    std::function<void(WorkNotification*)> _callBacksetupComplete;
    QObject* _delegate = nullptr;
    // The worker object, handed over by the worker thread under the lock.
    std::mutex m_workerLock;
    std::condition_variable m_workerHandedOver;
    WorkThread* m_worker = nullptr;
};
