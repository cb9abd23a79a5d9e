// Before Qt: the stick's SMS model has a member named like a Qt keyword.
#include "SmsFeature.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "APPShell.h"
#include "BLSmsListItem.h"
#include "CNSFourImageButton.h"
#include "ComOperation.h"
#include "ConnectorController.h"
#include "MainController.h"
#include "NetworkOperator.h"
#include "NotificationCenter.h"
#include "ShellTestSupport.h"
#include "SimulatedStick.h"
#include "SleepWake.h"
#include "UdevUsb.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

class SmsPage : public QObject {
    Q_OBJECT
};

// The whole application on the real backends with its port named by hand
// ("--port PATH"): PATH is a symbolic link to a pty, as a udev rule gives
// a modem's tty a name of its own; the simulated stick answers on the pty.
class PortJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        APPShell_Internal::reset();
        APPShell_Internal::setDeviceFoundOK(false);
        g_connectState = 0;
        portPath = scratch.path() + QStringLiteral("/ttyModem");
        ASSERT_TRUE(newModem());
        platform::UdevUsb::Options options;
        options.port = portPath;
        options.deviceFolder = scratch.path() + QStringLiteral("/devices");
        ASSERT_TRUE(platform::UdevUsb::instance().start(options));

        MainController::ModuleMakers makers = MainController::defaultModuleMakers();
        makers.connector = [this] {
            connector = new ConnectorController();
            connector->setTimerScale(kScale);
            return connector;
        };
        shell = std::make_unique<MainController>(makers);
        shell->setTimerScale(kScale);
        shell->awakeFromNib();
        shell->window()->show();
    }
    void TearDown() override
    {
        shell.reset();
        platform::UdevUsb::instance().stop();
        modem.reset();
        ComOperation::GetInstance()->reset();
        g_connectState = 0;
    }
    // A new pty, and the path pointed at it in one step.
    bool newModem()
    {
        modem.reset();
        modem = std::make_unique<stick::SimulatedStick>(
            (scratch.path() + QStringLiteral("/pty%1").arg(++ptys)).toStdString());
        QDir().mkpath(scratch.path() + QStringLiteral("/pty%1").arg(ptys));
        if (!modem->plugIn())
            return false;
        QByteArray temporary = QFile::encodeName(portPath + QStringLiteral(".new"));
        ::unlink(temporary.constData());
        // Through the stick's own name for its pty, which goes with it: a
        // pty number is soon reused by other programs.
        return ::symlink(modem->portPath().c_str(), temporary.constData()) == 0 &&
               ::rename(temporary.constData(), QFile::encodeName(portPath).constData()) == 0;
    }
    bool ready()
    {
        return spinUntil(
            [&] {
                const QString line = shell->statusText();
                return connector->connectButton()->isEnabled() && !line.isEmpty() &&
                       line != qtTrId("IDS_INITIALIZING") && line != qtTrId("IDS_NO_DEVICE") &&
                       line != qtTrId("IDS_NO_SERVICE");
            },
            30000);
    }

    static constexpr double kScale = 0.05;
    QTemporaryDir scratch;
    QString portPath;
    int ptys = 0;
    std::unique_ptr<stick::SimulatedStick> modem;
    std::unique_ptr<MainController> shell;
    ConnectorController* connector = nullptr;
};

} // namespace

TEST_F(PortJourney, AModemThatGoesAwayIsNoDeviceAndItsReturnRunsTheStartUpAgain)
{
    ASSERT_TRUE(ready()) << shell->statusText().toStdString();

    // The modem goes: its tty hangs up, and no USB notice comes for a pty.
    QElapsedTimer sinceGone;
    sinceGone.start();
    modem->unplug();
    ASSERT_TRUE(spinUntil([&] { return shell->statusText() == qtTrId("IDS_NO_DEVICE"); }, 15000));
    EXPECT_LT(sinceGone.elapsed(), 2000);
    spinFor(500);
    EXPECT_FALSE(shell->connectionView()->isVisible());
    EXPECT_FALSE(shell->signalView()->isVisible());
    EXPECT_EQ(connector->buttonTitleKey(), "IDS_CONNECT");
    EXPECT_FALSE(connector->connectButton()->isEnabled());
    EXPECT_FALSE(connector->busyShown());
    EXPECT_FALSE(g_APPShell->getIfDeviceFoundOK());

    // A while later a new tty under the same name: the whole start-up again.
    spinFor(1000);
    EXPECT_EQ(shell->statusText(), qtTrId("IDS_NO_DEVICE"));
    ASSERT_TRUE(newModem());
    ASSERT_TRUE(ready()) << shell->statusText().toStdString();
    EXPECT_TRUE(g_APPShell->getIfDeviceFoundOK());

    // And a message goes out through it.
    SmsPage page;
    WorkNotification requests(&page, g_APPShell->getWorkRequester());
    QObject recorder;
    int sendResult = -1;
    platform::NotificationCenter::defaultCenter().addObserver(
        &recorder, QString::fromLatin1(MESSAGE_SMS_SEND), [&](const platform::Notification& n) {
            if (WorkNotification::GetRequester(n.userInfo) == QLatin1String("SmsPage"))
                sendResult = WorkNotification::GetErrorCode(n.userInfo);
        });
    QVariantMap message;
    WorkNotification::SetValueObject(message, QVariant::fromValue(BLSmsSendItem{QStringLiteral("+4917055555"), QStringLiteral("back again")}));
    ASSERT_EQ(requests.sendASyncWorkMessage(MESSAGE_SMS_SEND, message), 0);
    EXPECT_TRUE(spinUntil([&] { return sendResult >= 0; }, 20000));
    EXPECT_EQ(sendResult, 0);
    EXPECT_EQ(modem->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::SmsFeature>().sentTpdus.size(); }),
              1u);
    platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
}

#include "WholeAppOnANamedPortTest.moc"
