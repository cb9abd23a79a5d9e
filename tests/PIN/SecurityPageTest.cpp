/*
 * Drives the PIN page as a user would, by keys and clicks, and checks its sheets, its buttons and
 * the statuses it posts. Most tests prepare a SIM through plugAndInit(), call start() and then
 * wait, because the answers arrive later as notifications. Others call only initModule() and post
 * the answers themselves, which covers states and timings the firmware side does not produce. A
 * code typed into the verify sheet goes through verify(), and the effect is read from the page,
 * from the SIM feature and from pinStatuses().
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSSecureTextField.h"
#include "PINController.h"
#include "PageOnStickFixture.h"
#include "SimFeature.h"

// Only the registration counts, hence the unused pointer. Google Test owns the environment and
// sets it up before the first test runs.
[[maybe_unused]] static auto* const kPageEnvironment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace {

// Codes no other text of the log could hold by chance.
const QString kPin = QStringLiteral("4826");
// Eight digits, as the PUK sheet demands; the first seven of them serve as the code that is one
// short.
const QString kPuk = QStringLiteral("73910564");
// Six digits, so that its first five still have a permitted length and fail only because they
// differ from the other field.
const QString kNewPin = QStringLiteral("915372");

class SecurityPage : public PageOnStick {
protected:
    void SetUp() override
    {
        // The page is created after the base has set up and destroyed before the base tears down,
        // so it never outlives what it runs on.
        PageOnStick::SetUp();
        page = std::make_unique<PINController>();
        // Shortens the page's waits: a second becomes 1000 * kScale milliseconds.
        page->setTimerScale(kScale);
    }
    void TearDown() override
    {
        page.reset();
        PageOnStick::TearDown();
    }
    // A SIM whose PIN lock is on asks for its PIN.
    static void lockedSim(stick::Firmware& fw)
    {
        auto& sim = fw.feature<stick::SimFeature>();
        sim.pin = kPin.toStdString();
        sim.puk = kPuk.toStdString();
        sim.lockEnabled = true;
        // Comes last, so that the SIM powers up with the codes and the lock already in place.
        sim.powerOn();
    }
    // Sets the codes but leaves the lock alone; the settings test finds it off and switches it on
    // itself.
    static void openSim(stick::Firmware& fw)
    {
        auto& sim = fw.feature<stick::SimFeature>();
        sim.pin = kPin.toStdString();
        sim.puk = kPuk.toStdString();
    }
    void start()
    {
        // initModule() makes the page listen for answers, so it has to come before the check that
        // causes one.
        page->initModule();
        page->checkPin();
    }
    bool simReady() { return feature<stick::SimFeature>([](stick::SimFeature& sim) { return sim.ready(); }); }
    // Empties the field first, so the text replaces what was there. The characters go in as key
    // presses and pass the field's own input handling, which setText() would not.
    void type(CNSSecureTextField* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }
    // A visible sheet is not enough: Qt gives no key input to a disabled widget, so the code would
    // be lost if typing began too early.
    bool waitVerifySheet() { return spinUntil([&] { return page->verifySheet()->isVisible() && page->verifyField()->isEnabled(); }); }
    // Enters a code in the verify sheet and presses OK.
    void verify(const QString& code)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. It also requires
        // the helper to return void.
        ASSERT_TRUE(waitVerifySheet());
        type(page->verifyField(), code);
        // A click on a disabled button does nothing, so a code that is too short is reported here
        // and not as a timeout later.
        ASSERT_TRUE(page->verifyOK()->isEnabled());
        QTest::mouseClick(page->verifyOK(), Qt::LeftButton);
    }
    void expectNoCodeLogged()
    {
        const QString log = logText();
        // With an empty log the loop below would pass without proving anything.
        ASSERT_FALSE(log.isEmpty()); // the log is on in these tests
        for (const QString& code : {kPin, kPuk, kNewPin, QStringLiteral("1111"), QStringLiteral("11111111")})
            EXPECT_FALSE(log.contains(code)) << qPrintable(code);
    }

    std::unique_ptr<PINController> page;
};

} // namespace

TEST_F(SecurityPage, WrongThenRightPinUnlocksTheSimAndReadyIsPostedOnce)
{
    plugAndInit(lockedSim);
    start();
    ASSERT_TRUE(waitVerifySheet());
    EXPECT_EQ(page->verifyTitle()->text(), qtTrId("IDS_PIN_CODE"));
    EXPECT_EQ(page->verifyErrorInfo()->text(), qtTrId("IDS_PIN_REMAINING").arg(3));
    // The list grows with the steps of this test: 5 when the sheet asks, 3 after Cancel, 5 when it
    // asks again and 1 once the right PIN is in.
    EXPECT_EQ(pinStatuses(), QList<int>{5});
    // OK waits for four digits.
    type(page->verifyField(), QStringLiteral("482"));
    EXPECT_FALSE(page->verifyOK()->isEnabled());
    savePicture(page->verifySheet(), QStringLiteral("pin_verify_sheet"));

    verify(QStringLiteral("1111"));
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_INCORRECT_CODE")));
    EXPECT_TRUE(page->verifyField()->text().isEmpty()); // no code stays behind
    EXPECT_FALSE(simReady());
    closeMessages();
    // Cancelling leaves the SIM locked; Unblock asks again with fresh counters.
    QTest::mouseClick(page->verifyCancel(), Qt::LeftButton);
    EXPECT_FALSE(page->verifySheet()->isVisible());
    EXPECT_EQ(pinStatuses(), (QList<int>{5, 3}));
    EXPECT_FALSE(page->unblockButton()->isHidden());
    QTest::mouseClick(page->unblockButton(), Qt::LeftButton);
    ASSERT_TRUE(waitVerifySheet());
    // The wrong code took one of the three attempts, and the sheet shows the count from the new
    // check.
    EXPECT_EQ(page->verifyErrorInfo()->text(), qtTrId("IDS_PIN_REMAINING").arg(2));

    verify(kPin);
    ASSERT_TRUE(spinUntil([&] { return pinStatuses().endsWith(1); }));
    EXPECT_TRUE(simReady());
    EXPECT_FALSE(page->verifySheet()->isVisible());
    EXPECT_EQ(page->activeWindow(), PINController::PINCONTROLLER_ACTIVE_WIN_NONE);
    // The lock read follows and enables the page; a second check posts nothing new.
    ASSERT_TRUE(spinUntil([&] { return page->pinEnableBox()->isEnabled(); }));
    EXPECT_TRUE(page->pinEnableBox()->isChecked());
    page->checkPin();
    // Waits for one more check answer than there has been so far; the extra 100 ms give a second
    // status 1 time to show up before the list is compared.
    ASSERT_TRUE(waitFor(MESSAGE_PIN_CHECK_STATE, count(MESSAGE_PIN_CHECK_STATE) + 1));
    spinFor(100);
    EXPECT_EQ(pinStatuses(), (QList<int>{5, 3, 5, 1}));
    expectNoCodeLogged();
}

// OK is the sheet's default: Enter in the field presses it once it is enabled,
// Escape cancels.
TEST_F(SecurityPage, EnterVerifiesThePinAndEscapeCancelsTheSheet)
{
    plugAndInit(lockedSim);
    start();
    ASSERT_TRUE(waitVerifySheet());
    EXPECT_TRUE(page->verifyOK()->isDefault());
    EXPECT_FALSE(page->verifyCancel()->isDefault());
    type(page->verifyField(), QStringLiteral("482"));
    // Taken before the key press, so that a code sent in spite of the disabled OK would show as a
    // higher count.
    const int checks = count(MESSAGE_PIN_VERIFY);
    QTest::keyClick(page->verifyField(), Qt::Key_Return);
    spinFor(100);
    EXPECT_TRUE(page->verifySheet()->isVisible()) << "a disabled OK is not pressed";
    EXPECT_EQ(count(MESSAGE_PIN_VERIFY), checks);

    QTest::keyClick(page->verifyField(), Qt::Key_Escape);
    EXPECT_FALSE(page->verifySheet()->isVisible());
    EXPECT_EQ(pinStatuses(), (QList<int>{5, 3}));

    QTest::mouseClick(page->unblockButton(), Qt::LeftButton);
    ASSERT_TRUE(waitVerifySheet());
    type(page->verifyField(), kPin);
    // The keypad's Enter is a key of its own in Qt, apart from Return, and has to press OK too.
    QTest::keyClick(page->verifyField(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(spinUntil([&] { return pinStatuses().endsWith(1); }));
    EXPECT_TRUE(simReady());
    EXPECT_FALSE(page->verifySheet()->isVisible());
}

TEST_F(SecurityPage, ThreeWrongPinsBlockTheSimAndThePukSetsANewPin)
{
    plugAndInit(lockedSim);
    start();
    // Attempts 0 and 1 are merely wrong, attempt 2 uses up the last try. Each round cancels the
    // sheet and presses Unblock, so the page asks the SIM afresh.
    for (int attempt = 0; attempt < 3; ++attempt) {
        verify(QStringLiteral("1111"));
        const char* expected = attempt < 2 ? "IDS_INCORRECT_CODE" : "IDS_PIN_BLOCKED";
        ASSERT_TRUE(waitForMessage(qtTrId(expected))) << attempt;
        closeMessages();
        QTest::mouseClick(page->verifyCancel(), Qt::LeftButton);
        QTest::mouseClick(page->unblockButton(), Qt::LeftButton);
        // After the third wrong PIN, Unblock leads to the PUK sheet, so waiting for the verify
        // sheet would fail.
        if (attempt < 2)
            ASSERT_TRUE(waitVerifySheet());
    }
    ASSERT_TRUE(spinUntil([&] { return page->modifySheet()->isVisible(); }));
    EXPECT_EQ(page->activeWindow(), PINController::PINCONTROLLER_ACTIVE_WIN_PUK);
    EXPECT_EQ(page->modifyTitle()->text(), qtTrId("IDS_PUK_CODE"));
    EXPECT_EQ(page->modifyErrorInfo()->text(), qtTrId("IDS_PIN_REMAINING").arg(10));
    // The PUK sheet posts no status of its own; the last one is still the 3 from before.
    EXPECT_EQ(pinStatuses().last(), 3);

    // OK needs an 8-digit PUK and two equal new PINs of 4 to 8 digits.
    struct Row {
        QString puk, new1, new2;
        bool ok;
    } rows[] = {
        {kPuk.left(7), kNewPin, kNewPin, false},
        {kPuk, kNewPin, kNewPin.left(5), false},
        {kPuk, QStringLiteral("123"), QStringLiteral("123"), false},
        {kPuk, kNewPin, kNewPin, true},
    };
    // The rows share one sheet and overwrite each other's text. The valid row has to stay last,
    // because the click on OK below sends what it leaves in the fields.
    for (const Row& row : rows) {
        type(page->modifyField(), row.puk);
        type(page->newPinField1(), row.new1);
        type(page->newPinField2(), row.new2);
        EXPECT_EQ(page->modifyOK()->isEnabled(), row.ok) << qPrintable(row.puk + "/" + row.new1 + "/" + row.new2);
    }
    savePicture(page->modifySheet(), QStringLiteral("pin_puk_sheet"));
    QTest::mouseClick(page->modifyOK(), Qt::LeftButton);
    // Checked without any waiting: the codes are gone from the fields as soon as OK is pressed,
    // not when the answer comes.
    EXPECT_TRUE(page->modifyField()->text().isEmpty());
    EXPECT_TRUE(page->newPinField1()->text().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return pinStatuses().endsWith(1); }));
    EXPECT_TRUE(simReady());
    EXPECT_EQ(feature<stick::SimFeature>([](stick::SimFeature& sim) { return sim.pin; }), kNewPin.toStdString());
    EXPECT_FALSE(page->modifySheet()->isVisible());
    expectNoCodeLogged();
}

// After a refused code each sheet opens again, emptied, with what the SIM has left.
TEST_F(SecurityPage, EachCodeSheetComesBackWithTheAttemptsTheSimHasLeft)
{
    const QString two = qtTrId("IDS_PIN_REMAINING").arg(2);
    plugAndInit(lockedSim);
    start();
    ASSERT_TRUE(waitVerifySheet());

    // The PIN asked at the start.
    verify(QStringLiteral("1111"));
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_INCORRECT_CODE")));
    // The message and the new count come from different answers, so the count is waited for
    // separately.
    ASSERT_TRUE(spinUntil([&] { return page->verifyErrorInfo()->text() == two; }));
    EXPECT_TRUE(page->verifySheet()->isVisible());
    EXPECT_TRUE(page->verifyField()->isEnabled());
    EXPECT_TRUE(page->verifyField()->text().isEmpty());
    EXPECT_FALSE(page->verifyOK()->isEnabled());
    closeMessages();
    verify(kPin);
    ASSERT_TRUE(spinUntil([&] { return simReady() && !page->verifySheet()->isVisible(); }));

    // Change PIN with a wrong old PIN.
    ASSERT_TRUE(spinUntil([&] { return page->changePinButton()->isEnabled(); }));
    QTest::mouseClick(page->changePinButton(), Qt::LeftButton);
    type(page->modifyField(), QStringLiteral("1111"));
    type(page->newPinField1(), kNewPin);
    type(page->newPinField2(), kNewPin);
    QTest::mouseClick(page->modifyOK(), Qt::LeftButton);
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_INCORRECT_CODE")));
    // The right PIN before this restored the three attempts, and the wrong old PIN takes one of
    // them. A refused change counts just like a refused verification.
    ASSERT_TRUE(spinUntil([&] { return page->modifyErrorInfo()->text() == two; }));
    EXPECT_TRUE(page->modifySheet()->isVisible());
    EXPECT_EQ(page->activeWindow(), PINController::PINCONTROLLER_ACTIVE_WIN_CHANGE);
    for (CNSSecureTextField* field : {page->modifyField(), page->newPinField1(), page->newPinField2()}) {
        EXPECT_TRUE(field->isEnabled());
        EXPECT_TRUE(field->text().isEmpty());
    }
    closeMessages();
    QTest::mouseClick(page->modifyCancel(), Qt::LeftButton);

    // The lock switched off with a wrong PIN.
    ASSERT_TRUE(spinUntil([&] { return page->pinEnableBox()->isEnabled() && page->pinEnableBox()->isChecked(); }));
    // Clicking the box sends nothing yet; Apply opens the verify sheet, and the PIN given there
    // carries out the switch.
    QTest::mouseClick(page->pinEnableBox(), Qt::LeftButton);
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    verify(QStringLiteral("1111"));
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_INCORRECT_CODE")));
    // One attempt left, not two: no right PIN was given since the failed change, so the SIM goes
    // on counting from 2.
    ASSERT_TRUE(spinUntil([&] { return page->verifyErrorInfo()->text() == qtTrId("IDS_PIN_REMAINING").arg(1); }));
    EXPECT_EQ(page->activeWindow(), PINController::PINCONTROLLER_ACTIVE_WIN_ENABLE);
    EXPECT_TRUE(page->verifyField()->isEnabled());
    closeMessages();
    verify(kPin);
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_SETTING_OK")));
    closeMessages();
    EXPECT_FALSE(feature<stick::SimFeature>([](stick::SimFeature& sim) { return sim.lockEnabled; }));
    expectNoCodeLogged();
}

TEST_F(SecurityPage, TheThirdWrongPinLeadsToThePukSheetOnceTheUserHasReadIt)
{
    plugAndInit(lockedSim);
    start();
    // Unlike the test with Cancel and Unblock, the same sheet is used throughout and has to show
    // the falling count by itself.
    for (int left : {2, 1}) {
        verify(QStringLiteral("1111"));
        ASSERT_TRUE(waitForMessage(qtTrId("IDS_INCORRECT_CODE")));
        ASSERT_TRUE(spinUntil([&] { return page->verifyErrorInfo()->text() == qtTrId("IDS_PIN_REMAINING").arg(left); }));
        closeMessages();
    }
    verify(QStringLiteral("1111"));
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_PIN_BLOCKED")));
    // Gives the page time to switch sheets too early, which the next line would then notice.
    spinFor(100);
    EXPECT_TRUE(page->verifySheet()->isVisible()); // under the message until it is closed
    closeMessages();
    ASSERT_TRUE(spinUntil([&] { return page->modifySheet()->isVisible(); }));
    EXPECT_FALSE(page->verifySheet()->isVisible());
    EXPECT_EQ(page->activeWindow(), PINController::PINCONTROLLER_ACTIVE_WIN_PUK);
    EXPECT_EQ(page->modifyTitle()->text(), qtTrId("IDS_PUK_CODE"));
    // Nobody pressed Cancel here, so the 3 comes from the change to the PUK sheet. The 5 stands
    // there once although the sheet was refreshed for two further attempts.
    EXPECT_EQ(pinStatuses(), (QList<int>{5, 3}));
    type(page->modifyField(), kPuk);
    type(page->newPinField1(), kNewPin);
    type(page->newPinField2(), kNewPin);
    QTest::mouseClick(page->modifyOK(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return pinStatuses().endsWith(1); }));
    EXPECT_TRUE(simReady());
}

// Answers as the worker gives them: the user cancels before the refresh comes.
TEST_F(SecurityPage, ASheetCancelledBeforeItsRefreshArrivesStaysClosed)
{
    page->initModule();
    // Posts a check answer for state 2 with the given PIN attempts and ten for the PUK. The page
    // handles it during the call, so the tests below need no waiting.
    auto check = [](int pinLeft) {
        platform::NotificationCenter::defaultCenter().post(
            MESSAGE_PIN_CHECK_STATE, nullptr, {{kValueObjectKey, QVariant::fromValue(BLPinCheckState{2, pinLeft, 10})}});
    };
    check(3);
    ASSERT_TRUE(page->verifySheet()->isVisible());
    platform::NotificationCenter::defaultCenter().post(MESSAGE_PIN_VERIFY, nullptr, {{kErrorCodeKey, 14}});
    closeMessages();
    QTest::mouseClick(page->verifyCancel(), Qt::LeftButton);
    // The answer belongs to a question asked before Cancel. It must neither open the sheet nor add
    // another 5 to the statuses.
    check(2); // the refresh's answer
    EXPECT_FALSE(page->verifySheet()->isVisible());
    EXPECT_EQ(pinStatuses(), (QList<int>{5, 3}));
    // Unblock asks again, and that answer opens the sheet.
    check(2);
    // Cancelling swallows a single answer; the one after it opens the sheet as usual.
    EXPECT_TRUE(page->verifySheet()->isVisible());
    EXPECT_EQ(page->verifyErrorInfo()->text(), qtTrId("IDS_PIN_REMAINING").arg(2));
}

TEST_F(SecurityPage, ALockReadTheModemRefusesIsAskedAgainEverySecondUntilItIsRead)
{
    plugAndInit([](stick::Firmware& fw) { fw.setFault("+CLCK=\"SC\",2", {stick::Fault::Error, 0, "", 15}); });
    QElapsedTimer clock;
    clock.start();
    start();
    ASSERT_TRUE(spinUntil([&] { return page->pinEnableBox()->isEnabled(); }));
    // Fifteen refusals and the read that succeeds make sixteen answers.
    EXPECT_EQ(count(MESSAGE_PIN_GET_STATE), 16);
    // Fifteen waits of a second at the tests' scale.
    EXPECT_GE(clock.elapsed(), 15 * 1000 * kScale * 0.8);
    EXPECT_FALSE(page->pinEnableBox()->isChecked());
}

TEST_F(SecurityPage, TheSettingsPageSwitchesTheLockAndChangesThePin)
{
    plugAndInit(openSim);
    start();
    ASSERT_TRUE(spinUntil([&] { return page->pinEnableBox()->isEnabled(); }));
    EXPECT_FALSE(page->pinEnableBox()->isChecked());
    EXPECT_FALSE(page->changePinButton()->isEnabled()); // only with the lock on
    // Apply needs a changed box; the click below provides that.
    EXPECT_FALSE(page->applyButton()->isEnabled());

    QTest::mouseClick(page->pinEnableBox(), Qt::LeftButton);
    ASSERT_TRUE(page->applyButton()->isEnabled());
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    verify(kPin);
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_SETTING_OK")));
    closeMessages();
    EXPECT_TRUE(feature<stick::SimFeature>([](stick::SimFeature& sim) { return sim.lockEnabled; }));
    ASSERT_TRUE(spinUntil([&] { return page->changePinButton()->isEnabled(); }));
    savePicture(page->settingView(), QStringLiteral("security_settings_page"));

    // A wrong old PIN is refused and the PIN stays; the right one changes it.
    QTest::mouseClick(page->changePinButton(), Qt::LeftButton);
    ASSERT_TRUE(page->modifySheet()->isVisible());
    EXPECT_EQ(page->activeWindow(), PINController::PINCONTROLLER_ACTIVE_WIN_CHANGE);
    type(page->modifyField(), QStringLiteral("1111"));
    type(page->newPinField1(), kNewPin);
    type(page->newPinField2(), kNewPin);
    QTest::mouseClick(page->modifyOK(), Qt::LeftButton);
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_INCORRECT_CODE")));
    closeMessages();
    EXPECT_EQ(feature<stick::SimFeature>([](stick::SimFeature& sim) { return sim.pin; }), kPin.toStdString());
    // The refused change left the sheet open, so the right codes go in without another click on
    // the button.
    type(page->modifyField(), kPin);
    type(page->newPinField1(), kNewPin);
    type(page->newPinField2(), kNewPin);
    QTest::mouseClick(page->modifyOK(), Qt::LeftButton);
    // A successful change is seen by the sheet closing. The SIM is asked only afterwards, when its
    // new PIN must be in place.
    ASSERT_TRUE(spinUntil([&] { return !page->modifySheet()->isVisible(); }));
    EXPECT_EQ(feature<stick::SimFeature>([](stick::SimFeature& sim) { return sim.pin; }), kNewPin.toStdString());

    // The lock goes off again with the new PIN.
    ASSERT_TRUE(spinUntil([&] { return page->pinEnableBox()->isEnabled() && page->pinEnableBox()->isChecked(); }));
    QTest::mouseClick(page->pinEnableBox(), Qt::LeftButton);
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    verify(kNewPin);
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_SETTING_OK")));
    closeMessages();
    EXPECT_FALSE(feature<stick::SimFeature>([](stick::SimFeature& sim) { return sim.lockEnabled; }));
    expectNoCodeLogged();
}

TEST_F(SecurityPage, AnInvalidSimIsAskedTenMoreTimesAfterASecondEachThenReportedAsNoSim)
{
    plugAndInit([](stick::Firmware& fw) { fw.feature<stick::SimFeature>().card = stick::SimFeature::Card::Invalid; });
    start();
    ASSERT_TRUE(spinUntil([&] { return pinStatuses() == QList<int>{2}; }));
    // The first check plus the permitted repeats. Status 2 is posted only after the last of them,
    // so the count is final by now.
    EXPECT_EQ(count(MESSAGE_PIN_CHECK_STATE), 1 + PINController::kRetryLimit);
    spinFor(200);
    EXPECT_EQ(count(MESSAGE_PIN_CHECK_STATE), 1 + PINController::kRetryLimit); // it stops asking
}

TEST_F(SecurityPage, AFailedCheckIsAskedAgainLaterAndAGoodAnswerClearsTheFailures)
{
    plugAndInit([](stick::Firmware& fw) { fw.feature<stick::SimFeature>().card = stick::SimFeature::Card::Failure; });
    start();
    ASSERT_TRUE(waitFor(MESSAGE_PIN_CHECK_STATE, 3));
    // The count belongs to the class, not to a page object. Three answers guarantee two counted
    // failures, and a lower bound leaves room for the latest one.
    EXPECT_GE(PINController::failedCheckCount(), 2);
    EXPECT_TRUE(pinStatuses().isEmpty());
    // The card recovers while the page is still asking. No check is started by hand, so status 1
    // can only come from the page's own repeats.
    feature<stick::SimFeature>([](stick::SimFeature& sim) { sim.card = stick::SimFeature::Card::Present; return 0; });
    ASSERT_TRUE(spinUntil([&] { return pinStatuses() == QList<int>{1}; }));
    EXPECT_EQ(PINController::failedCheckCount(), 0);
}

TEST_F(SecurityPage, ResetStopsThePendingRecheckAndASecondStartHandlesEachAnswerOnce)
{
    plugAndInit(lockedSim);
    page->setTimerScale(0.5); // the re-check waits 500 ms
    start();
    verify(kPin);
    ASSERT_TRUE(waitFor(MESSAGE_PIN_VERIFY, 1)); // its answer starts the re-check
    // Taken before reset(), so that any later check answer shows as a difference.
    const int checks = count(MESSAGE_PIN_CHECK_STATE);
    page->reset();
    EXPECT_EQ(PINController::lastPostedStatus(), 0);
    // Longer than the 500 ms of the re-check, which would therefore have fired by now if reset()
    // had left it running.
    spinFor(800);
    EXPECT_EQ(count(MESSAGE_PIN_CHECK_STATE), checks); // no re-check after the reset

    // Counts start from zero for the second start. That one runs initModule() again on the same
    // page, and handlers registered twice would double the lock reads.
    seen.clear();
    start();
    ASSERT_TRUE(spinUntil([&] { return page->pinEnableBox()->isEnabled(); }));
    spinFor(100);
    // The SIM accepted its PIN before the reset, so the page goes straight to 1 without asking.
    EXPECT_EQ(pinStatuses(), QList<int>{1});
    EXPECT_EQ(count(MESSAGE_PIN_GET_STATE), 1); // one handler, one lock read
}

// Check answers as the worker gives them, for states the stick does not play.
TEST_F(SecurityPage, TheVerifySheetTakesWholeDigitCodesOfTheStatesLength)
{
    page->initModule();
    struct Row {
        int state;
        const char* title;
        // The maximum comes before the minimum. shownCount tells which of the two counters posted
        // below is displayed: 3 for most states, 9 for states 6 and 16.
        int max, min, shownCount;
    } rows[] = {
        {2, "IDS_PIN_CODE", 8, 4, 3},  {4, "IDS_PCK_CODE", 10, 6, 3},  {5, "IDS_PCK_CODE", 10, 6, 3},
        {9, "IDS_NCK_CODE", 10, 8, 3}, {11, "IDS_NSCK_CODE", 10, 8, 3}, {15, "IDS_CCK_CODE", 10, 8, 3},
        {6, "IDS_RCK_CODE", 10, 8, 9}, {16, "IDS_RCK_CODE", 10, 8, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        // Forgets the last status, so that each row posts its 5 anew; otherwise an unchanged
        // status would not be posted again.
        page->reset();
        seen.clear();
        platform::NotificationCenter::defaultCenter().post(
            MESSAGE_PIN_CHECK_STATE, nullptr,
            {{kValueObjectKey, QVariant::fromValue(BLPinCheckState{row.state, 3, 9})}});
        ASSERT_TRUE(page->verifySheet()->isVisible());
        EXPECT_EQ(pinStatuses(), QList<int>{5});
        EXPECT_EQ(page->verifyTitle()->text(), qtTrId(row.title));
        EXPECT_EQ(page->verifyErrorInfo()->text(), qtTrId("IDS_PIN_REMAINING").arg(row.shownCount));
        EXPECT_EQ(page->verifyField()->textLimitMax(), row.max);
        // One digit below the minimum; for state 4 that is five digits, and OK stays off. Thirteen
        // are typed next, of which ten remain.
        type(page->verifyField(), QString(row.min - 1, QLatin1Char('7')));
        EXPECT_FALSE(page->verifyOK()->isEnabled());
        type(page->verifyField(), QString(row.max + 3, QLatin1Char('7'))); // cut to the maximum
        EXPECT_EQ(page->verifyField()->text().size(), row.max);
        EXPECT_TRUE(page->verifyOK()->isEnabled());
        // A text that is not all digits never enables OK, however it got there.
        page->verifyField()->setText(QString(row.min, QLatin1Char('7')).replace(1, 1, QLatin1Char('a')));
        // The text, such as "7a77", was set without key presses. Calling the handler directly
        // makes the page judge it in any case.
        page->callBackTextPinVerifyTextChange();
        EXPECT_FALSE(page->verifyOK()->isEnabled());
    }
}

TEST_F(SecurityPage, ALinkBeingMadeOrUpDisablesTheLockAndThePinChange)
{
    page->initModule();
    auto connectStatus = [](int status) {
        platform::NotificationCenter::defaultCenter().post(MESSAGE_CONNECT_STATUS, nullptr, {{kValueObjectKey, status}});
    };
    // Acts as the answer to a lock read with the lock on, which enables both the box and the PIN
    // change.
    platform::NotificationCenter::defaultCenter().post(MESSAGE_PIN_GET_STATE, nullptr,
                                                       {{kValueObjectKey, QStringLiteral("TRUE")}});
    ASSERT_TRUE(page->changePinButton()->isEnabled());
    for (int status : {1, 2}) {
        connectStatus(status);
        EXPECT_FALSE(page->pinEnableBox()->isEnabled()) << status;
        EXPECT_FALSE(page->changePinButton()->isEnabled()) << status;
        EXPECT_FALSE(page->applyButton()->isEnabled()) << status;
        connectStatus(-1); // no status: nothing changes
        EXPECT_FALSE(page->pinEnableBox()->isEnabled()) << status;
        // Status 0 gives both controls back without a new lock read, so the page must have kept
        // the lock state it was told.
        connectStatus(0);
        EXPECT_TRUE(page->pinEnableBox()->isEnabled()) << status;
        EXPECT_TRUE(page->changePinButton()->isEnabled()) << status;
    }
}
