/*
 * Tests the application facade: switching pages by method name, device and language state, and
 * message boxes shown as sheets. State goes in through the static APPShell_Internal setters and is
 * read back through an APPShell object, so it outlives a single object and the base fixture clears
 * it before each test. Sheet tests open a box through the shell, fetch it with getModalWindow,
 * click a button and compare the strings the delegate recorded. The two helper QObjects sit
 * outside the unnamed namespace and need the moc include at the end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <thread>

#include "../WidgetsEnvironment.h"
#include "APPShell.h"
#include "Bundle.h"
#include "R2LTool.h"
#include "UserDefaults.h"

// The main window's controller as the facade sees it.
class PageTarget : public QObject {
    Q_OBJECT
public:
    QStringList calls;
    // The test hands the shell these methods as text, so they must be known to the meta-object
    // system. Each call is logged with its argument, as in "module:SMS".
    Q_INVOKABLE void switch2Module(QString id) { calls << QStringLiteral("module:") + id; }
    Q_INVOKABLE void switch2Setting(QString title) { calls << QStringLiteral("setting:") + title; }
    Q_INVOKABLE QString getCurrentModule() { return QStringLiteral("Connection_Dial"); }
    Q_INVOKABLE QString getCurrentSetting() { return QStringLiteral("Network"); }
};

// Stands in for the caller that wants a sheet's answer. Both slots log into one list, so the order
// of the end and dismiss calls can be checked as well as their values.
class SheetDelegate : public QObject {
    Q_OBJECT
public:
    QStringList calls;
    QWidget* sheet = nullptr;
public slots:
    void sheetDidEnd(QWidget* s, int returnCode, QVariant context)
    {
        sheet = s;
        // The code is filled in before the context, so a percent sign in the context is not taken
        // for a place marker. Code 1 with context "ctx" gives "end:1:ctx"; an empty context leaves
        // nothing after the last colon.
        calls << QStringLiteral("end:%1:%2").arg(returnCode).arg(context.toString());
    }
    void sheetDismissed(QWidget*, int returnCode, QVariant context)
    {
        calls << QStringLiteral("dismiss:%1:%2").arg(returnCode).arg(context.toString());
    }
};

namespace {

// Puts the facade's shared state back before each test, since values set by one test would still
// be there in the next.
class APPShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        APPShell_Internal::reset();
        // reset() clears the per-device values; the target, selectors, tool and window are cleared
        // one by one. Several of these point to objects that live only as long as one test.
        APPShell_Internal::setMainTarget(nullptr);
        APPShell_Internal::setSwith2ModuleSelector("");
        APPShell_Internal::setSwith2SettingSelector("");
        APPShell_Internal::setCurrentModuleSelector("");
        APPShell_Internal::setCurrentSettingSelector("");
        APPShell_Internal::setR2LTool(nullptr);
        APPShell_Internal::setMainWindow(nullptr);
    }
};

// Adds a visible main window for the sheets to attach to, a shell to open them and a delegate to
// take the answers.
class APPShellSheetTest : public APPShellTest {
protected:
    void SetUp() override
    {
        // The base SetUp sets the main window to null, so it has to run before this fixture sets
        // its own.
        APPShellTest::SetUp();
        window.resize(400, 300);
        window.show();
        APPShell_Internal::setMainWindow(&window);
    }
    // With no sheet open getModalWindow returns the main window, which is no QMessageBox, so the
    // cast gives null. A null result thus means that no box is showing.
    QMessageBox* sheet() { return qobject_cast<QMessageBox*>(shell.getModalWindow()); }
    // Finds a button by its exact shown text, so callers pass the translated text and not the text
    // id. Returns null if no button matches.
    static QAbstractButton* button(QMessageBox* box, const QString& text)
    {
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    QWidget window;
    APPShell shell;
    SheetDelegate delegate;
};

} // namespace

TEST_F(APPShellTest, PageSwitchingReachesTheTargetOnlyOnceItIsSet)
{
    APPShell shell;
    PageTarget target;
    // Without a target the switch does nothing and the module query gives an empty string.
    shell.switch2Modual(QStringLiteral("SMS"));
    EXPECT_EQ(shell.getCurrentModule(), QString());

    APPShell_Internal::setMainTarget(&target);
    shell.switch2Modual(QStringLiteral("SMS"));  // no selector yet
    EXPECT_TRUE(target.calls.isEmpty());

    APPShell_Internal::setSwith2ModuleSelector("switch2Module");
    APPShell_Internal::setSwith2SettingSelector("switch2Setting");
    APPShell_Internal::setCurrentModuleSelector("getCurrentModule");
    APPShell_Internal::setCurrentSettingSelector("getCurrentSetting");
    shell.switch2Modual(QStringLiteral("SMS"));
    shell.switch2Setting(QStringLiteral("IDS_NETWORK_SETTINGS"));
    EXPECT_EQ(target.calls, (QStringList{"module:SMS", "setting:IDS_NETWORK_SETTINGS"}));
    EXPECT_EQ(shell.getCurrentModule(), QStringLiteral("Connection_Dial"));
    EXPECT_EQ(shell.getCurrentSettingItem(), QStringLiteral("Network"));
}

TEST_F(APPShellTest, DeviceInfoCarriesTheFlagAndFiveTextsAndResetClearsThem)
{
    APPShell shell;
    DeviceInfo given{true, "Maker", "Model", "Rev 1.2", "SER123", "262011234567890", "SN-given"};
    APPShell_Internal::setDeviceInfo(given);
    APPShell_Internal::setSimState(1);
    APPShell_Internal::setPinEnable(2);
    APPShell_Internal::setSPN(QStringLiteral("Congstar"));
    APPShell_Internal::setDeviceFoundOK(true);

    DeviceInfo got;
    // A value put in beforehand shows whether getDeviceInfo writes strSN. It does not: the
    // caller's text stays and "SN-given" is not handed out.
    got.strSN = QStringLiteral("caller's");
    shell.getDeviceInfo(got);
    EXPECT_TRUE(got.blOK);
    EXPECT_EQ(got.strManufacturer, QStringLiteral("Maker"));
    EXPECT_EQ(got.strModel, QStringLiteral("Model"));
    EXPECT_EQ(got.strRevision, QStringLiteral("Rev 1.2"));
    EXPECT_EQ(got.strSerialNumber, QStringLiteral("SER123"));
    EXPECT_EQ(got.strImsi, QStringLiteral("262011234567890"));
    EXPECT_EQ(got.strSN, QStringLiteral("caller's"));
    EXPECT_EQ(shell.getSIMState(), 1);
    EXPECT_EQ(shell.getPinEnable(), 2);
    EXPECT_EQ(shell.getSPN(), QStringLiteral("Congstar"));

    APPShell_Internal::reset();
    DeviceInfo after;
    shell.getDeviceInfo(after);
    EXPECT_FALSE(after.blOK);
    EXPECT_TRUE(after.strRevision.isEmpty());
    EXPECT_TRUE(after.strImsi.isEmpty());
    EXPECT_EQ(shell.getSIMState(), 0);
    EXPECT_EQ(shell.getPinEnable(), 0);
    EXPECT_TRUE(shell.getSPN().isEmpty());
    EXPECT_TRUE(shell.getIfDeviceFoundOK());  // the worker's flag is not per-device state
}

TEST_F(APPShellTest, FlagsSetOnOtherThreadsAreSeenAndANewFacadeClearsThem)
{
    // Set before the facade is made, so the false read below shows that the constructor clears the
    // flag.
    APPShell_Internal::setDeviceFoundOK(true);
    APPShell shell;
    EXPECT_FALSE(shell.getIfDeviceFoundOK());
    EXPECT_FALSE(shell.getAutoConnectFlag());
    std::thread worker([] { APPShell_Internal::setDeviceFoundOK(true); });
    // The join orders the worker's write before the read that follows, so the result does not
    // depend on timing.
    worker.join();
    EXPECT_TRUE(shell.getIfDeviceFoundOK());
    std::thread([] { APPShell_Internal::setDeviceFoundOK(false); }).join();
    EXPECT_FALSE(shell.getIfDeviceFoundOK());
    shell.setAutoConnect(true);
    EXPECT_TRUE(shell.getAutoConnectFlag());
}

TEST_F(APPShellTest, RightToLeftComesFromTheTool)
{
    // A home folder of its own keeps the language written here out of the user's settings.
    // XDG_CONFIG_HOME is unset because by convention it takes precedence over the default folder
    // under HOME.
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(platform::UserDefaults::setObject(QStringList{QStringLiteral("ar")}, QStringLiteral("AppleLanguages")));
    APPShell shell;
    // Arabic is already stored at this point, yet without a tool the answer is false: the facade
    // does not read the setting itself.
    EXPECT_FALSE(shell.isR2LLanguage());
    R2LTool tool;
    APPShell_Internal::setR2LTool(&tool);
    bool onWorker = false;
    // Joining the temporary thread at once makes onWorker ready to read on the next line.
    std::thread([&] { onWorker = shell.isR2LLanguage(); }).join();
    EXPECT_TRUE(onWorker);
    // The tool is a local object, so the facade must let go of it before the test ends.
    APPShell_Internal::setR2LTool(nullptr);
    qputenv("HOME", oldHome);
}

TEST_F(APPShellTest, VersionAndNameComeFromTheBundle)
{
    APPShell shell;
    EXPECT_EQ(shell.getVersion(), platform::Bundle::version());
    // The comparison above would also pass if both versions were empty.
    EXPECT_FALSE(shell.getVersion().isEmpty());
    EXPECT_EQ(shell.getAppName(), QStringLiteral("Netdeck"));
}

TEST_F(APPShellSheetTest, OKSheetShowsTheMessageLiterallyOnTheWindow)
{
    // Holds printf-style markers and HTML tags. Any formatting of the message, or rich text in the
    // box, would change what the user sees.
    const QString message = QStringLiteral("100% done: %d %@ %s <b>bold</b>");
    shell.messageOK(message, &window);
    QMessageBox* box = sheet();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), message);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Netdeck"));
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), qtTrId("IDS_OK"));

    box->buttons()[0]->click();
    // Once the sheet is closed, the main window is the modal window again.
    EXPECT_EQ(shell.getModalWindow(), &window);
}

TEST_F(APPShellSheetTest, OKCancelReturnsOneForOKAndZeroForCancel)
{
    const struct {
        const char* press;
        const char* expected;
    } rows[] = {{"IDS_OK", "end:1:ctx"}, {"IDS_CANCEL", "end:0:ctx"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.press);
        delegate.calls.clear();
        shell.messageOKCancelWithSelector(QStringLiteral("Reset?"), &window, "sheetDidEnd", QStringLiteral("ctx"), &delegate);
        QMessageBox* box = sheet();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->buttons().size(), 2);
        // The cast to the base class lets both sides be compared as the same pointer type.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), button(box, qtTrId("IDS_OK")));
        EXPECT_TRUE(delegate.calls.isEmpty());  // returns at once
        ASSERT_NE(button(box, qtTrId(row.press)), nullptr);
        button(box, qtTrId(row.press))->click();
        EXPECT_EQ(delegate.calls, QStringList{QString::fromLatin1(row.expected)});
        EXPECT_EQ(delegate.sheet, box);
        // Deferred deletes wait for an event loop, and none runs between the rounds. Sending them
        // here clears away a closed box before the next one opens, so delegate.sheet must be
        // compared before this line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(APPShellSheetTest, AlertCallsTheEndAndThenTheDismissAction)
{
    shell.messageInformationalAlert(QStringLiteral("Quit?"), QStringLiteral("Yes"), QStringLiteral("No"), "sheetDidEnd",
                                    "sheetDismissed", 7, &window, &delegate);
    QMessageBox* box = sheet();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->buttons().size(), 2);
    // The second button answers 0. Both actions get the same code and the same context, the number
    // 7, which the delegate logs as text.
    button(box, QStringLiteral("No"))->click();
    EXPECT_EQ(delegate.calls, (QStringList{"end:0:7", "dismiss:0:7"}));

    // One button and an end action: the only answer is 1.
    delegate.calls.clear();
    shell.messageOKWithSelector(QStringLiteral("Done"), &window, "sheetDidEnd", QString(), &delegate);
    ASSERT_NE(sheet(), nullptr);
    sheet()->buttons()[0]->click();
    EXPECT_EQ(delegate.calls, QStringList{"end:1:"});
}

TEST_F(APPShellSheetTest, TheModalWindowIsTheInnermostSheet)
{
    EXPECT_EQ(shell.getModalWindow(), &window);
    EXPECT_EQ(shell.getAttachedSheet(nullptr), nullptr);
    shell.messageOK(QStringLiteral("outer"), &window);
    QMessageBox* outer = sheet();
    ASSERT_NE(outer, nullptr);
    // The first box is the parent of the second, which makes a chain from window to outer to
    // inner. getModalWindow follows it to the end, while getAttachedSheet goes one step.
    shell.messageOK(QStringLiteral("inner"), outer);
    QMessageBox* inner = sheet();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->text(), QStringLiteral("inner"));
    EXPECT_EQ(shell.getAttachedSheet(outer), inner);
    inner->buttons()[0]->click();
    // Closing the inner sheet shortens the chain by one, so the outer box is the modal window
    // again.
    EXPECT_EQ(shell.getModalWindow(), outer);
}

TEST_F(APPShellSheetTest, SheetDidEndClosesAVisibleWindow)
{
    QWidget other;
    other.show();
    shell.MessageOKSheetDidEnd(&other);
    EXPECT_FALSE(other.isVisible());
    // A null window is accepted; the check is simply that the call returns.
    shell.MessageOKSheetDidEnd(nullptr);
}

#include "APPShellTest.moc"
