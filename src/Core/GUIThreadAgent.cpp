/*
 * Sets up the main-thread side of the program and links it to a worker thread. Construction makes
 * the shared objects, then starts the thread; that thread hands its worker over through
 * workerMade, and setServer later stores the request interface and tells the delegate's callback.
 * Answers come back through asyncResponse, which keeps the queue count and posts them as
 * notifications. Destruction runs the other way: the worker is deleted on its own thread, then the
 * thread is stopped and joined.
 */
#include "GUIThreadAgent.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>

#include "APPShell.h"
#include "AppConfig.h"
#include "Application.h"
#include "CNSLog.h"
#include "R2LTool.h"
#include "SleepWake.h"
#include "WorkNotification.h"
#include "WorkThread.h"
#include "WorkerMessages.h"

GUIThreadAgent::GUIThreadAgent(QWidget* mainWindow, QObject* delegate)
    : _mainWindow(mainWindow), _delegate(delegate)
{
    initAppShell();
    createWorkThread();
}

GUIThreadAgent::~GUIThreadAgent()
{
    if (_connectionToWrokThread == nullptr)
        return;
    QThread* thread = _connectionToWrokThread;
    WorkThread* worker = nullptr;
    {
        // The thread makes its worker first thing; an agent that ends before
        // then waits for it, so the worker never outlives its thread.
        std::unique_lock<std::mutex> lock(m_workerLock);
        // The wait wakes every 50 ms to look at isRunning again, because a thread that ends
        // without handing over a worker sends no notice.
        while (m_worker == nullptr && thread->isRunning())
            m_workerHandedOver.wait_for(lock, std::chrono::milliseconds(50));
        worker = m_worker;
    }
    if (worker != nullptr) {
        // Queued so that the worker is destroyed on the thread it lives on, after the requests
        // already in that queue. The quit comes after the delete, since a stopped event loop would
        // no longer run it.
        QMetaObject::invokeMethod(worker, [worker, thread] {
            delete worker;
            thread->quit();
        }, Qt::QueuedConnection);
    } else {
        thread->quit();
    }
    // Deleting a QThread that still runs is fatal, so the join must come first.
    thread->wait();
    delete thread;
    // Cleared only while the shell still points to this agent's worker; an entry set by another
    // agent stays.
    if (g_APPShell != nullptr && g_APPShell->getWorkRequester() == _workThread.get())
        APPShell_Internal::setWorkResponser(nullptr);
}

void GUIThreadAgent::initAppShell()
{
    if (g_APPShell == nullptr)
        g_APPShell = new APPShell();
    if (g_CNSLog == nullptr)
        g_CNSLog = new CNSLog(AppConfig::getUserDataPath());
    APPShell_Internal::setMainWindow(_mainWindow);
    // Process-wide objects: made once, never freed.
    static bool made = false;
    if (!made) {
        made = true;
        APPShell_Internal::setAppConfig(new AppConfig());
        APPShell_Internal::setR2LTool(new R2LTool());
    }
    platform::Application::start();
    platform::SleepWake::start();
}

void GUIThreadAgent::createWorkThread()
{
    _connectionToWrokThread = new QThread();
    _connectionToWrokThread->setObjectName(QStringLiteral("WorkThread"));
    // The started signal is emitted on the new thread, but the QThread object itself belongs to
    // the thread that created it. Without the direct connection the call would be queued back
    // there and the worker made on the wrong thread.
    connect(_connectionToWrokThread, &QThread::started, _connectionToWrokThread,
            [this] { WorkThread::connectWithPorts(this); }, Qt::DirectConnection);
    _connectionToWrokThread->start();
}

void GUIThreadAgent::setServerSetupCompleteTargetCallBack(std::function<void(WorkNotification*)> callback)
{
    _callBacksetupComplete = std::move(callback);
}

void GUIThreadAgent::workerMade(WorkThread* workerObject)
{
    // Notified under the lock: the agent cannot end while this thread is still in the notice.
    std::lock_guard<std::mutex> lock(m_workerLock);
    m_worker = workerObject;
    m_workerHandedOver.notify_all();
}

void GUIThreadAgent::setServer(std::shared_ptr<DeviceWorkRequestInterface> worker, WorkThread* /*workerObject*/)
{
    _workThread = std::move(worker);
    _workNotification = std::make_unique<WorkNotification>(_delegate, _workThread.get());
    APPShell_Internal::setWorkResponser(_workThread.get());
    if (_delegate != nullptr && _callBacksetupComplete)
        _callBacksetupComplete(_workNotification.get());
}

void GUIThreadAgent::asyncResponse(const QString& message, const QString& /*receiver*/, const QVariantMap& responseData)
{
    CNSLOG(CNSLOG_FOR_TEST, "[OUT] message = %s", qPrintable(message));
    if (message != QString(MESSAGE_RPT_RECEIVE_SMS) && message != QString(MESSAGE_USB_UNPLUGGED) &&
        message != QString(MESSAGE_MODEM_COMMAND_UNSUPPORTED))
        WorkNotification::reduceQueueItemCount();
    // The count was already reduced above, so a suppressed answer still closes its request; only
    // the notification is held back.
    if (WorkNotification::GetErrorCode(responseData) == WORKER_ERR_SUPPRESSED)
        return;
    platform::NotificationCenter::defaultCenter().post(message, this, responseData);
}
