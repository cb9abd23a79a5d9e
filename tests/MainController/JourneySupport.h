#pragma once

// Whole-application journeys share one process: the facade's device values,
// the connection state and the log are process-wide. Each journey starts from
// a clean slate and ends as a removal of the stick would end it.

#include <QDir>
#include <QFile>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSLog.h"
#include "MainController.h"
#include "MemoryCredentialStore.h"
#include "NetworkOperator.h"
#include "TrafficStatics.h"

// The log is on exactly when asked for; it is made anew so it sees the switch.
inline void startJourneyFromCleanState(bool logOn)
{
    APPShell_Internal::reset();
    APPShell_Internal::setDeviceFoundOK(false);
    g_connectState = 0;
    g_bFlagFirstStatistic = false;
    QDir().mkpath(AppConfig::getUserDataPath());
    const QString openLog = AppConfig::getUserDataPath() + QStringLiteral("/OPENLOG");
    if (logOn)
        QFile(openLog).open(QIODevice::WriteOnly);
    else
        QFile::remove(openLog);
    delete g_CNSLog;
    g_CNSLog = new CNSLog(AppConfig::getUserDataPath());
    // No traffic booked by an earlier journey: running totals and day records start empty.
    platform::MemoryCredentialStore credentials;
    AppConfig config(&credentials);
    config.saveConfigObject(QVariantMap(), QString::fromLatin1(TrafficStatics::kSimpleStatics));
    QFile::remove(AppConfig::getUserDataPath() + QLatin1Char('/') + QString::fromLatin1(TrafficStatics::kFileName));
}

// Every module is reset as at a removal (the PIN page's last posted status
// among them), then the window goes.
inline void endJourney(std::unique_ptr<MainController>& shell)
{
    if (shell != nullptr)
        shell->reset();
    shell.reset();
    APPShell_Internal::reset();
    g_connectState = 0;
}
