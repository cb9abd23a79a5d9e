#pragma once

// The connection pages' test program: widgets on the offscreen platform, the
// English texts, a home folder of its own, the facade with a configuration
// store on an in-memory credential store, a worker that records what it is
// asked, and timers the test fires by hand.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "APPShell.h"
#include "AppConfig.h"
#include "DeviceWorkRequestInterface.h"
#include "MemoryCredentialStore.h"
#include "NotificationCenter.h"
#include "PageTimer.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"
#include "MainController/ShellTestSupport.h"

// The shell's test program set-up, and the facade the pages reach.
class ConnectorEnvironment : public ShellEnvironment {
public:
    void SetUp() override
    {
        ShellEnvironment::SetUp();
        if (g_APPShell == nullptr)
            g_APPShell = new APPShell();
    }
};

struct SentRequest {
    QString message;
    std::optional<QVariantMap> userInfo;
    QVariant value() const { return userInfo ? userInfo->value(QStringLiteral("VALUE_OBJECT")) : QVariant(); }
};

// The worker as the pages see it: it records every request and answers none.
class FakeWorker : public DeviceWorkRequestInterface {
public:
    void asyncRequest(const QString& message, const QString& /*sender*/,
                      const std::optional<QVariantMap>& userInfo) override
    {
        sent.push_back({message, userInfo});
    }
    QStringList messages() const
    {
        QStringList out;
        for (const SentRequest& r : sent)
            out << r.message;
        return out;
    }
    const SentRequest* last(const QString& message) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->message == message)
                return &*it;
        }
        return nullptr;
    }
    std::vector<SentRequest> sent;
};

// A broadcast worker answer, as the bridge delivers it.
inline void answer(const QString& message, const QVariant& value, int error = 0, const QVariantMap& request = {})
{
    QVariantMap userInfo;
    if (value.isValid())
        WorkNotification::SetValueObject(userInfo, value);
    if (error != 0)
        WorkNotification::SetErrorCode(userInfo, error);
    if (!request.isEmpty())
        WorkNotification::SetUserInfo(userInfo, request);
    platform::NotificationCenter::defaultCenter().post(message, nullptr, userInfo);
}

class FakeTimer : public PageTimer {
public:
    explicit FakeTimer(std::function<void()> fired) : m_fired(std::move(fired)) {}
    void start(double s) override
    {
        active = true;
        seconds = s;
        ++starts;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    // Runs the timer's action as its expiry would.
    void fire()
    {
        ASSERT_TRUE(active) << "the timer was not running";
        active = false;
        m_fired();
    }
    bool active = false;
    double seconds = 0;
    int starts = 0;

private:
    std::function<void()> m_fired;
};

// Records every notification of the given names, in order.
class NotificationLog : public QObject {
public:
    explicit NotificationLog(const QStringList& names)
    {
        for (const QString& name : names)
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const platform::Notification& n) { seen.push_back({n.name, n.userInfo}); });
    }
    ~NotificationLog() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<QVariant> values(const QString& name, const QString& key) const
    {
        std::vector<QVariant> out;
        for (const auto& [n, info] : seen) {
            if (n == name)
                out.push_back(info.value(key));
        }
        return out;
    }
    void clear() { seen.clear(); }
    std::vector<std::pair<QString, QVariantMap>> seen;
};

// A fresh user-data folder and configuration store for each test.
class ConfigHome {
public:
    ConfigHome()
    {
        QDir(AppConfig::getUserDataPath()).removeRecursively();
        previous = g_APPShell->getAppConfig();
        config = std::make_unique<AppConfig>(&store);
        APPShell_Internal::setAppConfig(config.get());
    }
    // The application's own store (made by a whole-application test) lives on.
    ~ConfigHome() { APPShell_Internal::setAppConfig(previous); }
    QString dataFile(const QString& name) const { return AppConfig::getUserDataPath() + QLatin1Char('/') + name; }

    platform::MemoryCredentialStore store;
    std::unique_ptr<AppConfig> config;
    AppConfig* previous = nullptr;
};

inline APNInfoPtr profile(const QString& name, const QString& apn = QStringLiteral("internet"),
                          const QString& mccmnc = QString())
{
    auto info = std::make_shared<APNInfo>();
    info->strAccount = name;
    info->strApn = apn;
    if (!mccmnc.isNull())
        info->strMCCMNC = mccmnc;
    return info;
}

// The message boxes on screen now, by their texts.
inline QStringList shownAlerts()
{
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
            out << box->text();
    }
    return out;
}

inline void closeAlerts()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            box->done(0);
    }
    QApplication::processEvents();
}

// The facade as the pages see it once a stick with this IMSI is up, its
// requests going to the worker; and back to no stick.
inline void stickFound(FakeWorker& worker, const QString& imsi)
{
    APPShell_Internal::setWorkResponser(&worker);
    DeviceInfo device;
    device.blOK = true;
    device.strImsi = imsi;
    APPShell_Internal::setDeviceInfo(device);
    APPShell_Internal::setDeviceFoundOK(true);
}

inline void stickGone()
{
    closeAlerts();
    APPShell_Internal::setWorkResponser(nullptr);
    APPShell_Internal::setDeviceFoundOK(false);
    APPShell_Internal::reset();
}
