/*
 * Each test runs in two processes: the parent prepares a bus or a keyring and starts this
 * executable again with a filter naming the same test, and the child, told apart by an environment
 * variable, is the application. The Keyring value picks the environment in the parent and the
 * expectations in the child. The child attaches a simulated stick before the main window is made,
 * types a profile with a password, dials with it and compares what the stick's firmware received.
 * It then checks whether the store was asked and told of as expected, and searches the home
 * directory for the passwords. The parent judges the child by its exit code and its printed
 * result.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSFourImageButton.h"
#include "CNSPopupButton.h"
#include "CNSSecureTextField.h"
#include "CNSTextField.h"
#include "ComOperation.h"
#include "ConnectSetting.h"
#include "ConnectorController.h"
#include "EcmClient.h"
#include "EcmDriver.h"
#include "MainController.h"
#include "ShellTestSupport.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "SystemFeature.h"
#include "UsbStick.h"

// The whole application started on a session bus whose credential store is of
// no use: no Secret Service at all, or one without a default collection whose
// every prompt is dismissed; and, for comparison, with an unlocked keyring.
// Each case runs in a process of its own on a bus of its own (the parent
// starts the bus and the service; the child is the application), since a
// process keeps the first session bus it talks to.
namespace {

// Being set at all makes a process the child; the value is not looked at.
const char* kChildMarker = "NETDECK_KEYRING_CASE_CHILD";
// Searched for as plain bytes in the user's files at the end of the child's run, so it has to be a
// text that would not turn up there by chance.
const QString kTypedPassword = QStringLiteral("typed-Secret-7");

// No service directory is named, so the bus cannot start a Secret Service on demand. The listen
// address gives a directory and leaves the socket's name to the daemon, which is why the parent
// has to read the address back. The open policy lets the fake service own its name and be called.
const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// ASSERT_ macros return from the middle of a function, and this ends the process on that way out
// too. Locals go in reverse order, so in runOnPrivateBus the service is stopped before the bus,
// and the bus before its directory is removed.
struct Child {
    QProcess process;
    ~Child()
    {
        // A process that was never started or has ended is left alone; otherwise the wait of at
        // most 5 s lets it be reaped before the QProcess goes.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// None and Dismissing share the private bus and differ by the fake service, while Unlocked goes
// through the keyring script. The child only tells Unlocked from the other two.
enum class Keyring { None, Dismissing, Unlocked };

class KeyringlessStart : public ::testing::Test {
protected:
    static bool inChild() { return qEnvironmentVariableIsSet(kChildMarker); }

    void run(Keyring keyring)
    {
        // The child has to be recognised first: otherwise it would prepare an environment and
        // start a further child, and so on without end.
        if (inChild())
            runApplication(keyring);
        else if (keyring == Keyring::Unlocked)
            runWithKeyring();
        else
            runOnPrivateBus(keyring == Keyring::Dismissing);
    }

    // This very test again, as the application, in the environment given.
    static void runChild(const QString& program, const QStringList& arguments, QProcessEnvironment env)
    {
        Child app;
        env.insert(QString::fromLatin1(kChildMarker), QStringLiteral("1"));
        app.process.setProcessEnvironment(env);
        app.process.setProcessChannelMode(QProcess::MergedChannels);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The filter is built from the running test, so a renamed test still finds itself. It goes
        // after the given arguments because with the keyring script these begin with the script
        // and the application's path.
        app.process.start(program, arguments + QStringList{QStringLiteral("--gtest_filter=%1.%2")
                                                               .arg(QString::fromLatin1(info->test_suite_name()),
                                                                    QString::fromLatin1(info->name()))});
        // A failure here leaves runChild alone, not its caller, which goes on to its own checks.
        ASSERT_TRUE(app.process.waitForFinished(240000));
        const QByteArray out = app.process.readAll();
        EXPECT_EQ(app.process.exitCode(), 0) << out.toStdString();
        // A filter that matches no test also ends with exit code 0, so the exit code alone would
        // not prove that the case ran.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }

    // The application inside a keyring of its own, as the test command makes one.
    static void runWithKeyring()
    {
        runChild(QStringLiteral("bash"),
                 {QStringLiteral(NETDECK_SOURCE_DIR "/scripts/with-keyring.sh"), QCoreApplication::applicationFilePath()},
                 QProcessEnvironment::systemEnvironment());
    }

    // A private bus (no service activation), the fake service when asked
    // for, and the application on that bus.
    static void runOnPrivateBus(bool dismissingService)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile config(dir.filePath("bus.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(kBusConfig);
        // Closed before the daemon starts, so that the whole configuration is on disk when it is
        // read.
        config.close();

        Child bus;
        // The address is printed on descriptor 1, the pipe read below. Without forking the daemon
        // stays this QProcess's own child, so that Child can stop it.
        bus.process.start(QStringLiteral("dbus-daemon"),
                          {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address=1"),
                           QStringLiteral("--nofork")});
        ASSERT_TRUE(bus.process.waitForStarted(10000)) << "dbus-daemon missing: run scripts/setup.sh";
        ASSERT_TRUE(bus.process.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(bus.process.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        const QString promptLog = dir.filePath("prompts.log");
        // Left unstarted without a dismissing service; its destructor then finds nothing running.
        Child service;
        if (dismissingService) {
            service.process.setProcessEnvironment(env);
            service.process.start(QStringLiteral("/usr/bin/python3"),
                                  {QStringLiteral(NETDECK_SOURCE_DIR "/tests/MainController/fake_secret_service.py"), promptLog});
            // The application starts after the script has printed its ready line; started sooner,
            // it might ask the bus before the service is there.
            ASSERT_TRUE(service.process.waitForReadyRead(20000)) << service.process.readAllStandardError().toStdString();
            ASSERT_EQ(service.process.readLine().trimmed(), "ready");
        }

        runChild(QCoreApplication::applicationFilePath(), {}, env);

        if (dismissingService) {
            QFile log(promptLog);
            // Opening for reading fails when there is no such file, so the script has to create
            // the log even if it never prompts.
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QByteArray prompts = log.readAll();
            // One line of the log stands for one prompt, so none or one passes and a second one
            // fails.
            EXPECT_LE(prompts.count('\n'), 1) << prompts.toStdString();
        }
    }

    // Child: the application, as a new user starts it.
    void runApplication(Keyring keyring)
    {
        QTemporaryDir devices;
        ASSERT_TRUE(devices.isValid());
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        // The profile list has to start empty: the keyring check further down expects exactly two
        // profiles, in rows 0 and 1.
        QDir(AppConfig::getUserDataPath()).removeRecursively();
        auto stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        // The link state is asked from the firmware through a reference to the local stick, so the
        // driver has to be detached before the stick is destroyed.
        auto ecm = std::make_shared<stick::EcmDriver>([&] {
            return stick->modem()->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::SystemFeature>().linkUp(); });
        });
        platform::SimulatedEcm::attach(ecm);

        ConnectorController* connector = nullptr;
        MainController::ModuleMakers makers = MainController::defaultModuleMakers();
        // Wrapped to keep the pointer and to shorten this module's own timers; the other modules
        // are made as in the application.
        makers.connector = [&connector] {
            connector = new ConnectorController();
            connector->setTimerScale(0.05);
            return connector;
        };
        QElapsedTimer clock;
        clock.start();
        auto shell = std::make_unique<MainController>(makers);
        shell->setTimerScale(0.05);
        shell->awakeFromNib();
        shell->window()->show();

        // The status line reaches the operator well inside the 30 s no-device time.
        const QString operatorName = g_APPShell->getAppConfig()->getOperatorNameByNumeric(QStringLiteral("26201"));
        // An empty name would let the wait below succeed on an empty status line.
        ASSERT_FALSE(operatorName.isEmpty());
        ASSERT_TRUE(spinUntil([&] { return shell->statusText() == operatorName; }, 20000)) << qPrintable(shell->statusText());
        EXPECT_LT(clock.elapsed(), 20000);
        ASSERT_NE(connector, nullptr);
        ASSERT_TRUE(spinUntil([&] { return connector->connectButton()->isEnabled(); }, 20000));
        EXPECT_TRUE(passwordNotices(shell->window()).isEmpty()) << "nothing asked the store yet";

        // A profile of the user's own, with a password, made on the profile page.
        shell->switch2Setting(qtTrId("IDS_CONNECTION_PROFILE"));
        ConnectSetting* profiles = connector->connectSetting();
        QTest::mouseClick(profiles->addButton(), Qt::LeftButton);
        QTest::keyClicks(profiles->nameField(), "Mine");
        QTest::keyClicks(profiles->apnField(), "mine.example");
        QTest::keyClicks(profiles->userNameField(), "me");
        QTest::keyClicks(profiles->passwordField(), kTypedPassword);
        QTest::mouseClick(profiles->saveButton(), Qt::LeftButton);
        ASSERT_EQ(profiles->currentTab(), "TAB_ITEM_MAIN");

        if (keyring == Keyring::Unlocked) {
            // Kept in the keyring, nothing to tell.
            ASSERT_TRUE(spinUntil([&] { return g_APPShell->getAppConfig()->credentialsSettled(); }));
            EXPECT_FALSE(g_APPShell->getAppConfig()->passwordsInMemoryOnly());
            EXPECT_TRUE(passwordNotices(shell->window()).isEmpty());
        } else {
            // The store's one answer is told once, on the window.
            ASSERT_TRUE(spinUntil([&] { return passwordNotices(shell->window()).size() == 1; }, 20000));
            savePicture(passwordNotices(shell->window()).first(), QStringLiteral("keyring-missing-notice"));
            // Closed, so that passwordNotices, which counts visible boxes, is empty again and a
            // second notice would show up further down.
            passwordNotices(shell->window()).first()->done(0);
        }

        // The typed password reaches the stick's dial command.
        shell->switch2Module(ConnectorController::moduleIdentifier());
        ASSERT_TRUE(spinUntil([&] { return connector->rowTitles().contains("Mine"); }));
        // The row is looked up by its title, so the test does not depend on what other profiles
        // are listed.
        connector->selectRow(static_cast<int>(connector->rowTitles().indexOf("Mine")));
        QTest::mouseClick(connector->connectButton(), Qt::LeftButton);
        auto connects = [&] {
            return stick->modem()->withFirmware([](stick::Firmware& fw) { return fw.feature<stick::SystemFeature>().connects; });
        };
        ASSERT_TRUE(spinUntil([&] { return !connects().empty(); }, 20000));
        EXPECT_EQ(connects().back().apn, "mine.example");
        EXPECT_EQ(connects().back().user, "me");
        EXPECT_EQ(connects().back().password, kTypedPassword.toStdString());

        // A second password in the same session: the store is not asked again, nothing told again.
        shell->switch2Setting(qtTrId("IDS_CONNECTION_PROFILE"));
        QTest::mouseClick(profiles->addButton(), Qt::LeftButton);
        QTest::keyClicks(profiles->nameField(), "Other");
        QTest::keyClicks(profiles->passwordField(), "second-secret");
        QTest::mouseClick(profiles->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return g_APPShell->getAppConfig()->credentialsSettled(); }));
        // That nothing appears can only be seen by giving a late notice time to come.
        spinFor(300);
        EXPECT_TRUE(passwordNotices(shell->window()).isEmpty());
        EXPECT_EQ(g_APPShell->getAppConfig()->passwordsInMemoryOnly(), keyring != Keyring::Unlocked);
        if (keyring == Keyring::Unlocked) {
            // The next session reads both back from the keyring.
            AppConfig next;
            // A second AppConfig in the same process stands for the next session: it loads the
            // profiles anew, and their passwords are still pending.
            ASSERT_EQ(next.getUserApnList().size(), 2);
            for (const auto& [row, expected] : {std::pair{0, kTypedPassword}, std::pair{1, QStringLiteral("second-secret")}}) {
                const APNInfoPtr info = next.getUserApnList()[row];
                EXPECT_TRUE(AppConfig::passwordPending(*info));
                QObject context;
                bool read = false;
                // The answer comes through the event loop, so the callback sets a flag to spin on,
                // and strPassword is compared after that.
                next.readPassword(info, &context, [&] { read = true; });
                ASSERT_TRUE(spinUntil([&] { return read; }));
                EXPECT_EQ(info->strPassword, expected);
            }
        }

        // Never a clear-text copy in the user's files.
        QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            // Files of 16 MiB or more, and files that cannot be opened, are passed over.
            if (f.size() < 16 * 1024 * 1024 && f.open(QIODevice::ReadOnly)) {
                const QByteArray data = f.readAll();
                EXPECT_FALSE(data.contains(kTypedPassword.toUtf8()) || data.contains("second-secret")) << qPrintable(f.fileName());
            }
        }

        // The shell goes first, while the stick and the driver it talks to still exist. The driver
        // reads the stick and SimulatedUsb was given its bare pointer, so both are detached before
        // the stick is destroyed.
        shell.reset();
        platform::SimulatedEcm::detach(ecm);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
    }

    // Finds the notices by object name at any depth under the window. Hidden ones are left out,
    // since a closed box can remain a child of the window until it is deleted.
    static QList<QMessageBox*> passwordNotices(QWidget* window)
    {
        QList<QMessageBox*> out;
        for (auto* box : window->findChildren<QMessageBox*>(QStringLiteral("PasswordsInMemory"))) {
            if (box->isVisible())
                out << box;
        }
        return out;
    }
};

} // namespace

TEST_F(KeyringlessStart, WithoutASecretServiceTheWindowComesUpAndATypedPasswordDials)
{
    run(Keyring::None);
}

// The child checks the notice and the dialling; the limit of one prompt is checked by the parent,
// from the service's log.
TEST_F(KeyringlessStart, WithAKeyringThatDismissesEveryPromptOnePromptAtMostAndATypedPasswordDials)
{
    run(Keyring::Dismissing);
}

TEST_F(KeyringlessStart, WithAnUnlockedKeyringPasswordsAreKeptThereAndDial)
{
    run(Keyring::Unlocked);
}
