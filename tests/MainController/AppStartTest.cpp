// The application's binary started as a user would, without a display: the
// options are shown, and a start that needs the window says how to get one.
#ifdef NETDECK_APP_BINARY

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The outcome of one run. The defaults describe a crash, so a run that never finished cannot pass
// for a normal exit.
struct Started {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

// Runs the binary with the tester's environment minus its display settings and collects exit code
// and output. A non-empty display is then put back as DISPLAY.
Started runWithoutDisplay(const QStringList& arguments, const QString& display = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Any of these left in place could give Qt a display or platform plugin from the machine the
    // tests run on.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(NETDECK_APP_BINARY), arguments);
    Started run;
    // A process that hangs is killed after a minute. The second wait lets it end before the
    // QProcess is destroyed, and the untouched defaults go back to the caller.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

TEST(AppStartTest, HelpShowsTheApplicationsAndQtsOptionsWithoutADisplay)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const Started run = runWithoutDisplay({QString::fromLatin1(option)});
        ASSERT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0);
        // The first three are the application's own options, the last two come from Qt.
        for (const char* shown : {"--simulated-stick", "--stick-pin-lock", "--port PATH", "-platform", "-display"})
            EXPECT_TRUE(run.out.contains(QString::fromLatin1(shown))) << shown << "\n" << run.out.toStdString();
        // Not even a warning may go to the error output.
        EXPECT_EQ(run.err, QString());
    }
}

TEST(AppStartTest, VersionShowsTheVersionWithoutADisplay)
{
    const Started run = runWithoutDisplay({QStringLiteral("--version")});
    ASSERT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Netdeck "))) << run.out.toStdString();
    // A single newline means the version is the only line printed.
    EXPECT_EQ(run.out.count(QLatin1Char('\n')), 1);
}

// No display at all, or one named that is not there: one line, status 1, no abort.
TEST(AppStartTest, AStartWithoutADisplayEndsWithOneLineOnHowToGetOne)
{
    // An empty display leaves DISPLAY unset; the second row names a server that is expected not to
    // run.
    const struct {
        const char* name;
        QString display;
    } rows[] = {{"no display", QString()}, {"unreachable display", QStringLiteral(":97")}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Started run = runWithoutDisplay({QStringLiteral("--simulated-stick")}, row.display);
        // An abort would be reported as CrashExit, so this tells a deliberate exit with status 1
        // from a crash.
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("display"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("xvfb-run"))) << run.err.toStdString();
    }
}

#endif
