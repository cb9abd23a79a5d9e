#pragma once

// A page against the real worker thread and the simulated stick on a pty: a
// main window of its own, the thread agent (which makes the facade, the log
// and the worker), the stick plugged in modem mode and initialised. Every
// notification the page and the worker post is recorded by name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "APPShell.h"
#include "MainController/ShellTestSupport.h"
#include "AppConfig.h"
#include "Bundle.h"
#include "CNSLog.h"
#include "ComOperation.h"
#include "Firmware.h"
#include "GUIThreadAgent.h"
#include "NetworkOperator.h"
#include "NotificationCenter.h"
#include "SimulatedStick.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "UsbStick.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

struct SeenNote {
    QString name;
    QVariantMap userInfo;
};

class PageOnStick : public ::testing::Test {
protected:
    // Timers of the pages run at this fraction: 1 s is 20 ms, 5 s is 100 ms.
    static constexpr double kScale = 0.02;

    void SetUp() override
    {
        // The log is on in these tests, so that they can read it.
        QDir().mkpath(AppConfig::getUserDataPath());
        QFile(AppConfig::getUserDataPath() + QStringLiteral("/OPENLOG")).open(QIODevice::WriteOnly);
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        for (const QString& name : watched()) {
            platform::NotificationCenter::defaultCenter().addObserver(&recorder, name, [this](const platform::Notification& n) {
                seen.push_back({n.name, n.userInfo});
            });
        }
        window = std::make_unique<QWidget>();
        window->resize(680, 480);
        window->show();
        agent = std::make_unique<GUIThreadAgent>(window.get(), &delegate);
        agent->setServerSetupCompleteTargetCallBack([this](WorkNotification* wn) { shell = wn; });
        ASSERT_TRUE(spinUntil([&] { return shell != nullptr; }));
        g_connectState = 0;
        g_APPShell->setAutoConnect(false);
    }
    void TearDown() override
    {
        closeMessages();
        agent.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        window.reset();
    }

    virtual QStringList watched() const
    {
        return {MESSAGE_INIT_WORK_THREAD, "PIN_STATUS_UPDATE", "NETWROKINFO_UPDATE", MESSAGE_PIN_CHECK_STATE,
                MESSAGE_PIN_GET_STATE, MESSAGE_PIN_VERIFY, MESSAGE_NETWORK_GET_LIST, MESSAGE_NETWORK_SET, NETWORK_SET_MODE,
                NETWORK_GET_MODE, MESSAGE_NETWORK_GET_INFO, MESSAGE_NETWORK_INIT};
    }

    // Plugs the stick in modem mode, lets fn set its firmware up and initialises it.
    void plugAndInit(const std::function<void(stick::Firmware&)>& fn = {})
    {
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        if (fn)
            firmware(fn);
        const int before = count(MESSAGE_INIT_WORK_THREAD);
        ASSERT_EQ(shell->sendASyncWorkMessage(MESSAGE_INIT_WORK_THREAD), 0);
        ASSERT_TRUE(spinUntil([&] { return count(MESSAGE_INIT_WORK_THREAD) > before; }, 20000));
        ASSERT_EQ(WorkNotification::GetErrorCode(all(MESSAGE_INIT_WORK_THREAD).back().userInfo), 0);
    }
    void firmware(const std::function<void(stick::Firmware&)>& fn)
    {
        stick->modem()->withFirmware([&](stick::Firmware& fw) {
            fn(fw);
            return 0;
        });
    }
    template <class Feature, class Fn> auto feature(Fn&& fn)
    {
        return stick->modem()->withFirmware([&](stick::Firmware& fw) { return fn(fw.feature<Feature>()); });
    }

    std::vector<SeenNote> all(const QString& name) const
    {
        std::vector<SeenNote> out;
        for (const SeenNote& s : seen) {
            if (s.name == name)
                out.push_back(s);
        }
        return out;
    }
    int count(const QString& name) const { return static_cast<int>(all(name).size()); }
    bool waitFor(const QString& name, int n, int timeoutMs = 10000)
    {
        return spinUntil([&] { return count(name) >= n; }, timeoutMs);
    }
    // The "PIN STATUS" values posted so far, in order.
    QList<int> pinStatuses() const
    {
        QList<int> out;
        for (const SeenNote& s : all(QStringLiteral("PIN_STATUS_UPDATE")))
            out << s.userInfo.value(QStringLiteral("PIN STATUS")).toInt();
        return out;
    }

    // The message sheets now showing on any window.
    static QList<QMessageBox*> messages()
    {
        QList<QMessageBox*> out;
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
                out << box;
        }
        return out;
    }
    bool waitForMessage(const QString& text, int timeoutMs = 10000)
    {
        return spinUntil([&] {
            for (QMessageBox* box : messages()) {
                if (box->text() == text)
                    return true;
            }
            return false;
        }, timeoutMs);
    }
    // Presses the default button of every message sheet.
    static void closeMessages()
    {
        for (QMessageBox* box : messages())
            box->defaultButton() != nullptr ? box->defaultButton()->click() : box->accept();
        QCoreApplication::processEvents();
    }
    // The log as written so far.
    static QString logText()
    {
        if (g_CNSLog == nullptr)
            return {};
        QFile file(g_CNSLog->logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::unique_ptr<QWidget> window;
    QObject delegate;
    QObject recorder;
    std::unique_ptr<GUIThreadAgent> agent;
    WorkNotification* shell = nullptr;
    std::vector<SeenNote> seen;
};
