/*
 * Checks the online update page on its own: posted equipment answers take the place of a stick, a
 * launcher records instead of starting, and the clock moves only when a test moves it. A typical
 * test writes the settings file, builds the page with make(), posts an answer and then clicks or
 * waits. The order matters, because the page has taken its mode and interval from the file by the
 * time make() returns, and it must exist before an answer is posted. The tests at the end cover
 * the language codes and the updater program itself.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProcess>

#include <memory>
#include <QTest>

#include "AppConfig.h"
#include "BLEquipmentInfo.h"
#include "CNSFourImageButton.h"
#include "CNSMatrix.h"
#include "CNSPopupButton.h"
#include "NotificationCenter.h"
#include "OnlineUpdateController.h"
#include "PropertyList.h"
#include "SettingItemAgent.h"
#include "ShellTestSupport.h"
#include "UserDefaults.h"
#include "online_update_answer.h"
#include "WorkerMessages.h"

namespace {

struct Launch {
    QString program;
    QStringList arguments;
};

// Everything the page needs for a launch. The hardware version and the IMSI are filled in too, but
// they do not appear among the launch arguments.
BLEquipmentInfo goodInfo()
{
    BLEquipmentInfo info;
    info.strRevision = QStringLiteral("REV_1");
    info.strQCN = QStringLiteral("QCN_7");
    info.strComReference = QStringLiteral("REF-9");
    info.strSerialNumber = QStringLiteral("SN123");
    info.strHardwareVersion = QStringLiteral("HW2");
    info.strImsi = QStringLiteral("001010123456789");
    return info;
}

// Sends the answer as a notification, the way the page receives it. With error 0 the ERROR_CODE
// key is left out altogether; otherwise it travels next to a complete VALUE_OBJECT, so a test can
// show that the error wins over good data.
void postEquipment(const BLEquipmentInfo& info, int error = 0)
{
    QVariantMap answer{{QStringLiteral("VALUE_OBJECT"), QVariant::fromValue(info)}};
    if (error != 0)
        answer.insert(QStringLiteral("ERROR_CODE"), error);
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO), nullptr,
                                                       answer);
}

QVariantMap readFile()
{
    return platform::PropertyList::readFile(OnlineUpdateController::settingsPath()).toMap();
}

// The assertion ends only this helper when writing fails: the test is marked as failed but its
// body carries on.
void writeFile(const QVariantMap& map)
{
    ASSERT_TRUE(platform::PropertyList::writeFile(OnlineUpdateController::settingsPath(), map));
}

class OnlineUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration store makes the user-data folder at start; the page does not.
        AppConfig::getUserDataPath();
        // Without the file a page starts from its defaults, and no "Latest Update" from an earlier
        // test can make a check due.
        QFile::remove(OnlineUpdateController::settingsPath());
        platform::UserDefaults::setObject(QStringList{QStringLiteral("de")}, QStringLiteral("AppleLanguages"));
        // A fixed time in UTC keeps each day at 86400 seconds, so the intervals below come out
        // exact.
        base = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
        current = base;
    }
    void TearDown() override
    {
        page.reset();
        platform::UserDefaults::removeObjectForKey(QStringLiteral("AppleLanguages"));
    }
    // The page with a recording launcher and a clock of the test's own.
    OnlineUpdateController& make(bool launcherStarts = true)
    {
        // Replaces the page of an earlier call, which is destroyed here, so a reference from that
        // call must not be used any more.
        page = std::make_unique<OnlineUpdateController>();
        // The attempt is recorded before the result is returned, so a failed start counts as a
        // launch too. launcherStarts is captured by value because the lambda outlives this call.
        page->setLauncher([this, launcherStarts](const QString& program, const QStringList& arguments) {
            launches.push_back({program, arguments});
            return launcherStarts;
        });
        // Reads current at each call, so a test moves the page's time by assigning to that field.
        page->setClock([this] { return current; });
        page->setTimerScale(0.001); // 30 s is 30 ms
        return *page;
    }

    std::unique_ptr<OnlineUpdateController> page;
    std::vector<Launch> launches;
    QDateTime base;
    QDateTime current;
};

} // namespace

TEST_F(OnlineUpdateTest, FirstStartWritesTheDefaultsAndKeepsControlsOffUntilTheStickIsKnown)
{
    OnlineUpdateController& p = make();
    const QVariantMap file = readFile();
    EXPECT_EQ(file.value(QStringLiteral("Auto update")), QVariant(true));
    EXPECT_EQ(file.value(QStringLiteral("Update days")).toInt(), 14);
    EXPECT_FALSE(file.contains(QStringLiteral("Latest Update")));
    // Row 1 is automatic and row 0 is manual.
    EXPECT_EQ(p.choice()->selectedRow(), 1);
    EXPECT_EQ(p.getSettingItemByID(qtTrId("IDS_ONLINE_UPDATE"))->view(), p.view());
    EXPECT_EQ(p.getSettingItemByID(QStringLiteral("other")), nullptr);
    // The casts give the list one element type, which the loop over different widget classes
    // needs.
    for (QWidget* w : {static_cast<QWidget*>(p.choice()), static_cast<QWidget*>(p.daysPopup()),
                       static_cast<QWidget*>(p.applyButton()), static_cast<QWidget*>(p.checkButton())})
        EXPECT_FALSE(w->isEnabled());

    postEquipment(goodInfo());
    EXPECT_TRUE(p.choice()->isEnabled());
    EXPECT_TRUE(p.daysPopup()->isEnabled());
    EXPECT_TRUE(p.checkButton()->isEnabled());
    // Apply depends on unsaved changes as well as on the stick, and nothing has been changed yet.
    EXPECT_FALSE(p.applyButton()->isEnabled());
    p.view()->show();
    savePicture(p.view(), QStringLiteral("online_update_page"));

    // The stick goes: everything off, the information dropped, no check pending.
    p.reset();
    // p is the controller itself, so the reset() above is the page's own method and not that of
    // the unique_ptr; the page is still alive and can be asked.
    EXPECT_FALSE(p.hasEquipmentInfo());
    EXPECT_FALSE(p.checkButton()->isEnabled());
    EXPECT_FALSE(p.isCheckTimerRunning());
}

TEST_F(OnlineUpdateTest, CheckNowStartsTheUpdaterWithTheSixArgumentsAndNotesTheTime)
{
    OnlineUpdateController& p = make();
    postEquipment(goodInfo());
    QTest::mouseClick(p.checkButton(), Qt::LeftButton);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_TRUE(QFileInfo(launches[0].program).isAbsolute());
    EXPECT_TRUE(launches[0].program.endsWith(QStringLiteral("/OnlineUpdate")));
    // "ge" comes from the German preference set in SetUp. The order is revision, application
    // version, QCN, reference, language, serial number.
    EXPECT_EQ(launches[0].arguments, QStringList({"REV_1", platform::Bundle::version(), "QCN_7", "REF-9", "ge", "SN123"}));
    EXPECT_EQ(readFile().value(QStringLiteral("Latest Update")).toDateTime(), current);
}

TEST_F(OnlineUpdateTest, NothingStartsWithoutTheIdentityOrWhenTheUpdaterFails)
{
    struct Row {
        const char* name;
        std::function<void(BLEquipmentInfo&)> change;
    };
    const Row rows[] = {
        {"no QCN", [](BLEquipmentInfo& i) { i.strQCN.clear(); }},
        {"no reference", [](BLEquipmentInfo& i) { i.strComReference.clear(); }},
        {"no revision", [](BLEquipmentInfo& i) { i.strRevision.clear(); }},
    };
    // Each row clears one field and leaves the rest good, so a launch that still happens points to
    // that field.
    for (const Row& row : rows) {
        launches.clear();
        OnlineUpdateController& p = make();
        BLEquipmentInfo info = goodInfo();
        row.change(info);
        postEquipment(info);
        EXPECT_FALSE(p.checkButton()->isEnabled()) << row.name;
        // Called directly, because a click on the disabled button would not reach the action. This
        // shows that the action refuses by itself and does not rely on the button's state.
        p.actionForCheck();
        EXPECT_TRUE(launches.empty()) << row.name;
    }

    // Without any answer, or after an error answer, there is nothing to start with.
    launches.clear();
    // The first check has no answer at all. The second follows a good answer and then a failed
    // one, so the page has to drop the information it already held.
    OnlineUpdateController& p = make();
    p.actionForCheck();
    postEquipment(goodInfo());
    postEquipment(goodInfo(), 7);
    p.actionForCheck();
    EXPECT_TRUE(launches.empty());

    // An updater that does not start leaves no "Latest Update" behind.
    OnlineUpdateController& failing = make(false);
    postEquipment(goodInfo());
    failing.actionForCheck();
    // The start was tried once and reported false, which is why the time must not be noted.
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_FALSE(readFile().contains(QStringLiteral("Latest Update")));
}

TEST_F(OnlineUpdateTest, TheAutomaticCheckLaunchesOnceTheIntervalHasPassedThenStops)
{
    struct Row {
        const char* name;
        qint64 lastSecondsAgo; // when the last update was, relative to now
        bool launches;
    };
    // With an interval of 14 days, or 1209600 seconds, the first row has 1206000 seconds behind it
    // and is one hour short. The second sits exactly on the limit and is due. The third lies 20
    // days ahead of the clock and is expected to launch as well.
    const Row rows[] = {
        {"13 days 23 hours ago", 13 * 86400 + 23 * 3600, false},
        {"14 days ago", 14 * 86400, true},
        {"20 days in the future", -20 * 86400, true},
    };
    for (const Row& row : rows) {
        launches.clear();
        // The minus sign turns "seconds ago" into a date: the negative value of the third row
        // becomes a time after base. "Other" is a key the page does not use, there to show that
        // storing keeps it.
        writeFile({{QStringLiteral("Auto update"), true},
                   {QStringLiteral("Update days"), 14},
                   {QStringLiteral("Latest Update"), base.addSecs(-row.lastSecondsAgo)},
                   {QStringLiteral("Other"), QStringLiteral("kept")}});
        OnlineUpdateController& p = make();
        postEquipment(goodInfo());
        EXPECT_TRUE(p.isCheckTimerRunning()) << row.name;
        // Runs one check by hand instead of waiting for the timer. A launch ends the polling, and
        // a check that is not yet due leaves it running.
        p.actionCheckTimer();
        EXPECT_EQ(launches.size(), row.launches ? 1u : 0u) << row.name;
        EXPECT_EQ(p.isCheckTimerRunning(), !row.launches) << row.name;
        EXPECT_EQ(readFile().value(QStringLiteral("Other")).toString(), QStringLiteral("kept")) << row.name;
    }

    // One still polling launches once the day is complete, through its own timer.
    launches.clear();
    writeFile({{QStringLiteral("Auto update"), true},
               {QStringLiteral("Update days"), 14},
               {QStringLiteral("Latest Update"), base.addSecs(-(13 * 86400 + 23 * 3600))}});
    make();
    postEquipment(goodInfo());
    // Several periods pass while the clock stands still, so the checks keep finding the interval
    // one hour short.
    spinFor(100);
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(page->isCheckTimerRunning());
    // One hour more makes 13 days 23 hours into exactly 14 days. Nothing else is touched, so the
    // launch has to come from the timer that is already running.
    current = base.addSecs(3600);
    ASSERT_TRUE(spinUntil([&] { return launches.size() == 1; }, 2000));
    EXPECT_FALSE(page->isCheckTimerRunning());
    EXPECT_EQ(readFile().value(QStringLiteral("Latest Update")).toDateTime(), current);
}

// With no earlier time to count from, the first check stores the present as the start of the
// interval instead of launching at once.
TEST_F(OnlineUpdateTest, WithoutALatestUpdateTheFirstCheckNotesNowAndPollsOn)
{
    OnlineUpdateController& p = make();
    postEquipment(goodInfo());
    p.actionCheckTimer();
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(readFile().value(QStringLiteral("Latest Update")).toDateTime(), current);
    EXPECT_TRUE(p.isCheckTimerRunning());
}

TEST_F(OnlineUpdateTest, RepeatedAnswersRestartTheOneTimerAndResetStopsIt)
{
    // 15 days is one more than the interval, so the first tick is already due.
    writeFile({{QStringLiteral("Auto update"), true},
               {QStringLiteral("Update days"), 14},
               {QStringLiteral("Latest Update"), base.addDays(-15)}});
    OnlineUpdateController& p = make();
    for (int i = 0; i < 3; ++i)
        postEquipment(goodInfo());
    ASSERT_TRUE(spinUntil([&] { return !launches.empty(); }, 2000));
    spinFor(150); // several periods: a second chain would launch again
    EXPECT_EQ(launches.size(), 1u);

    launches.clear();
    // The launch above has noted the present time, so the file gets an overdue date again.
    // Otherwise no launch would be due, and the silence after reset() would prove nothing.
    writeFile({{QStringLiteral("Auto update"), true},
               {QStringLiteral("Update days"), 14},
               {QStringLiteral("Latest Update"), base.addDays(-15)}});
    postEquipment(goodInfo());
    // No events have been processed since the answer, so the pending tick is stopped before it can
    // fire.
    p.reset();
    spinFor(150);
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(p.isCheckTimerRunning());

    // In manual mode an answer starts no chain.
    writeFile({{QStringLiteral("Auto update"), false}, {QStringLiteral("Update days"), 7}});
    OnlineUpdateController& manual = make();
    EXPECT_EQ(manual.choice()->selectedRow(), 0);
    EXPECT_EQ(manual.daysPopup()->currentText(), QStringLiteral("7"));
    postEquipment(goodInfo());
    EXPECT_FALSE(manual.isCheckTimerRunning());
    // The interval has no use in manual mode, so its popup stays off even though the stick is
    // known.
    EXPECT_FALSE(manual.daysPopup()->isEnabled());
}

TEST_F(OnlineUpdateTest, ApplyFollowsTheChangesAndStoresThemKeepingOtherKeys)
{
    writeFile({{QStringLiteral("Auto update"), true},
               {QStringLiteral("Update days"), 14},
               {QStringLiteral("Other"), 5}});
    OnlineUpdateController& p = make();
    postEquipment(goodInfo());
    p.view()->show();

    // Manual, then back to automatic: no change left, Apply off again.
    QTest::mouseClick(p.choice()->cellAtRow(0), Qt::LeftButton);
    EXPECT_TRUE(p.applyButton()->isEnabled());
    EXPECT_FALSE(p.daysPopup()->isEnabled());
    // Returning to the stored mode switches Apply off, so it follows the difference from the
    // stored settings and not the fact that something was clicked.
    QTest::mouseClick(p.choice()->cellAtRow(1), Qt::LeftButton);
    EXPECT_FALSE(p.applyButton()->isEnabled());

    // Another interval is a change; Apply stores it.
    p.daysPopup()->setCurrentIndex(p.daysPopup()->findText(QStringLiteral("30")));
    // The index was set from code, so the test calls the popup's action itself to make the page
    // compare the new interval.
    p.actionForPopupButton();
    EXPECT_TRUE(p.applyButton()->isEnabled());
    QTest::mouseClick(p.applyButton(), Qt::LeftButton);
    EXPECT_FALSE(p.applyButton()->isEnabled());
    EXPECT_EQ(p.days(), 30);
    const QVariantMap file = readFile();
    EXPECT_EQ(file.value(QStringLiteral("Update days")).toInt(), 30);
    EXPECT_EQ(file.value(QStringLiteral("Auto update")), QVariant(true));
    // Apply changes its own keys within the existing file, so the foreign key survives.
    EXPECT_EQ(file.value(QStringLiteral("Other")).toInt(), 5);

    QTest::mouseClick(p.choice()->cellAtRow(0), Qt::LeftButton);
    QTest::mouseClick(p.applyButton(), Qt::LeftButton);
    EXPECT_FALSE(p.isAuto());
    EXPECT_EQ(readFile().value(QStringLiteral("Auto update")), QVariant(false));
}

TEST(OnlineUpdateLanguage, TheUpdaterGetsItsOwnCodesForSixLanguages)
{
    // The two Chinese entries differ only in their script part, so the language alone is not
    // enough to choose the code. French and English pass through unchanged.
    const std::pair<const char*, const char*> rows[] = {
        {"hu", "hg"}, {"es", "sp"}, {"de", "ge"}, {"zh-Hant", "tw"}, {"zh-Hans", "ch"},
        {"el", "gk"}, {"fr", "fr"}, {"en", "en"}, {"", ""},
    };
    for (const auto& [preferred, code] : rows)
        EXPECT_EQ(OnlineUpdateController::languageCode(QString::fromLatin1(preferred)), QString::fromLatin1(code))
            << preferred;
}

// The updater answers in a window of its own, and still prints the answer.
TEST(OnlineUpdater, ShowsItsAnswerInAWindowAndPrintsIt)
{
    const QStringList arguments = {QStringLiteral("BD_1.0"), QStringLiteral("1.0.0"), QStringLiteral("QCN7"),
                                   QStringLiteral("REF-01"), QStringLiteral("sp"),    QStringLiteral("35693803")};
    // The same arguments go to this function and, further down, to the program, so the two results
    // can be compared.
    const UpdaterAnswer answer = updaterAnswer(arguments);
    std::unique_ptr<QMessageBox> window(makeUpdaterWindow(answer));
    window->show();
    EXPECT_EQ(window->text(), QStringLiteral("No newer version is offered for this stick."));
    EXPECT_TRUE(window->informativeText().contains(QStringLiteral("serial number: 35693803")));
    QStringList shown;
    // Collects the text of the labels that are really visible, since text() alone would only show
    // that the message was set.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible())
            shown << label->text();
    EXPECT_TRUE(shown.contains(window->text())) << shown.join(QLatin1Char('|')).toStdString();
    ASSERT_NE(window->defaultButton(), nullptr);
    savePicture(window.get(), QStringLiteral("online_updater_answer"));

    // The program itself: with nowhere to show a window it prints and ends.
    QProcess updater;
    updater.start(OnlineUpdateController::updaterPath(), arguments);
    ASSERT_TRUE(updater.waitForFinished(30000));
    EXPECT_EQ(updater.exitCode(), 0);
    const QString printed = QString::fromLocal8Bit(updater.readAllStandardOutput());
    // The lines are joined with line feeds and one more closes the last line: two lines "a" and
    // "b" would be printed as "a", line feed, "b", line feed. Anything extra on standard output
    // fails the comparison.
    EXPECT_EQ(printed, answer.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
