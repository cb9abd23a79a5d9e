/*
 * Drives a network settings page against a simulated modem stick and checks what the user sees,
 * which notifications arrive and what state the modem ends up in. A test configures the stick's
 * firmware while plugging it in, starts the page's request chain, then spins the event loop until
 * a counted notification arrives. Counts add up over a whole test, so later waits ask for a higher
 * total or one relative to a saved count. Timers run scaled by a common factor, which the timing
 * checks must include. The last test needs no stick and checks a pure list filter.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "CNSFourImageButton.h"
#include "CNSMatrix.h"
#include "CNSTableView.h"
#include "CNSWaitingWindow.h"
#include "NetworkController.h"
#include "NetworkFeature.h"
#include "PageOnStickFixture.h"
#include "SimFeature.h"

// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering from a
// static initialiser puts it in place before the tests run; the variable exists just to make that
// call happen.
[[maybe_unused]] static auto* const kPageEnvironment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace {

// Keys that an information notification must carry whatever their values; the start-up test checks
// each for presence before it looks at single values.
const QStringList kInfoKeys = {"RSSI", "OPERATOR", "BEARER", "ROAMSTATE", "SELMODE", "DISPLAYMASK", "SPNNAME", "GPRSSTATE"};

class NetworkPage : public PageOnStick {
protected:
    void SetUp() override
    {
        // The base fixture comes up before the page is built, and TearDown goes in the reverse
        // order. The timer scale is set before a test can call initModule, so the chain starts
        // with shortened intervals.
        PageOnStick::SetUp();
        page = std::make_unique<NetworkController>();
        page->setTimerScale(kScale);
    }
    void TearDown() override
    {
        // Destroys the page while the base fixture is still up, instead of leaving it to the
        // member's destructor, which would run after TearDown.
        page.reset();
        PageOnStick::TearDown();
    }
    // The chain through to the mode answer: the page is enabled.
    void startChain()
    {
        page->initModule();
        // Either control being enabled counts as the end of the chain, since Apply can rightly
        // stay disabled when nothing has changed. This wait cannot succeed while a link holds the
        // page disabled, so such tests call initModule themselves.
        ASSERT_TRUE(spinUntil([&] { return page->applyButton()->isEnabled() || page->selectionMatrix()->isEnabled(); }));
    }
    // Needs at least one information notification to have arrived, because back() has no valid
    // result on an empty list. Callers wait for one or check the count first.
    QVariantMap lastInfo() const { return all(QStringLiteral("NETWROKINFO_UPDATE")).back().userInfo; }
    // Posts straight to the notification centre, so a test can set the last PIN status the page
    // saw without bringing the SIM into that state.
    void postPinStatus(int status)
    {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("PIN_STATUS_UPDATE"), nullptr,
                                                           {{QStringLiteral("PIN STATUS"), status}});
    }
    // In the tests below, states 0, 1 and 2 disable the page's controls and 3 enables them again.
    void postConnectState(int state)
    {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("CONNECT_STATE"), nullptr,
                                                           {{QStringLiteral("KEY_VALUE_OBJECT"), state}});
    }
    // The row of a search result: named from the operator-name list when it knows the code.
    int rowOf(const char* numeric, const char* longName) const
    {
        QString name = g_APPShell->getAppConfig()->getOperatorNameByNumeric(QString::fromLatin1(numeric));
        return rowOf(name.isEmpty() ? QString::fromLatin1(longName) : name);
    }
    // Matches the displayed operator text exactly and gives the first such row, or -1 when there
    // is none; selectRow turns that -1 into a test failure.
    int rowOf(const QString& name) const
    {
        for (int row = 0; row < page->rowCount(); ++row) {
            if (page->rowText(row, QStringLiteral("OPERATOR")) == name)
                return row;
        }
        return -1;
    }
    // Goes the user's way: picking a row must enable the select button, and the click then sends
    // the choice. It fits only an enabled page, because of the check in between.
    void selectRow(int row)
    {
        ASSERT_GE(row, 0);
        page->table()->selectRow(row);
        ASSERT_TRUE(page->selectButton()->isEnabled());
        QTest::mouseClick(page->selectButton(), Qt::LeftButton);
    }
    // The waiting window may not exist yet, so the null test has to come first.
    bool waitingShown() const { return page->waitingWindow() != nullptr && page->waitingWindow()->window()->isVisible(); }
    // Reads the modem's own state rather than the page's, which shows whether a request really
    // took effect on the stick.
    std::string modemSelected() { return feature<stick::NetworkFeature>([](stick::NetworkFeature& n) { return n.selected; }); }
    int modemCopsMode() { return feature<stick::NetworkFeature>([](stick::NetworkFeature& n) { return n.copsMode; }); }

    // A SIM that fails after the chain ran, with the given PIN status last seen.
    void simFailure(int pinStatus)
    {
        plugAndInit();
        startChain();
        postPinStatus(pinStatus);
        ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
        // The card fails only after an information notification has arrived, so the page is
        // already polling when the failure shows.
        feature<stick::SimFeature>([](stick::SimFeature& sim) { sim.card = stick::SimFeature::Card::Failure; return 0; });
        const int infos = count(MESSAGE_NETWORK_GET_INFO);
        ASSERT_TRUE(waitFor(MESSAGE_NETWORK_GET_INFO, infos + 1));
        spinFor(500); // five polls' time
        // Status 3 must leave the page silent and polling, so more answers follow the first. With
        // another status the page adds its own 2 after the posted one, giving 1, 2 for a posted 1,
        // and the answer count stays at infos + 1.
        if (pinStatus == 3) {
            EXPECT_EQ(pinStatuses(), QList<int>{3}); // only the one the test posted
            EXPECT_GT(count(MESSAGE_NETWORK_GET_INFO), infos + 1);
        } else {
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(pinStatuses(), (QList<int>{1, 2}));
            EXPECT_EQ(count(MESSAGE_NETWORK_GET_INFO), infos + 1);
            EXPECT_FALSE(page->isPolling());
        }
    }

    // Built anew for each test in SetUp, so no selection or pending request carries over.
    std::unique_ptr<NetworkController> page;
};

} // namespace

TEST_F(NetworkPage, TheStartUpChainShowsTheModemsModeAndPollsTheInformationEveryFiveSeconds)
{
    // The mode is set before the chain runs, so the page has to read it from the modem: first
    // value 5 must come out as mode 7, shown on row 1 and kept as preference 1.
    plugAndInit([](stick::Firmware& fw) {
        auto& net = fw.feature<stick::NetworkFeature>();
        net.sysselFirst = 5; // LTE only
        net.sysselSecond = 0;
    });
    startChain();
    EXPECT_EQ(page->mode(), 7);
    EXPECT_EQ(page->modeMatrix()->selectedRow(), 1);
    EXPECT_EQ(page->networkModePref(), 1);
    // Two notifications are needed to show that polling repeats; one could come from the chain
    // alone.
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 2));
    const QVariantMap info = lastInfo();
    for (const QString& key : kInfoKeys)
        EXPECT_TRUE(info.contains(key)) << qPrintable(key);
    const QString name = g_APPShell->getAppConfig()->getOperatorNameByNumeric(QStringLiteral("26201"));
    // Without this check, an unknown code would give an empty expected name, and the comparison
    // below would pass on an empty operator.
    ASSERT_FALSE(name.isEmpty()); // the operator-name list knows the stick's home network
    EXPECT_EQ(info.value("OPERATOR").toString(), name);
    EXPECT_EQ(info.value("SPNNAME").toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(info.value("SELMODE").toInt(), 0);
    EXPECT_EQ(info.value("BEARER").toInt(), 7);
    EXPECT_EQ(info.value("RSSI").toInt(), 4); // the LTE level of the stick's RSRP
    EXPECT_EQ(page->selectionMatrix()->selectedRow(), 0);
    EXPECT_FALSE(page->applyButton()->isEnabled()); // nothing changed yet
    savePicture(page->pageView(), QStringLiteral("network_selection_tab"));
}

TEST_F(NetworkPage, AnOperatorCodeWithoutANameIsNamedByItsCodeWithItsSignalAndBearer)
{
    // Precondition: the name list must not know this code, or the fallback to the bare code would
    // not be exercised.
    ASSERT_TRUE(g_APPShell->getAppConfig()->getOperatorNameByNumeric(QStringLiteral("00199")).isEmpty());
    plugAndInit([](stick::Firmware& fw) {
        auto& net = fw.feature<stick::NetworkFeature>();
        net.operators.push_back({"Nowhere Net", "NOWHERE", "00199", 7});
        // Home and selected network are the same here, which goes with the roaming state of 0
        // expected below.
        net.home = net.selected = "00199";
    });
    startChain();
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
    const QVariantMap info = lastInfo();
    EXPECT_EQ(info.value("OPERATOR"), QVariant(QStringLiteral("00199")));
    EXPECT_EQ(info.value("RSSI").toInt(), 4);
    EXPECT_EQ(info.value("BEARER").toInt(), 7);
    EXPECT_EQ(info.value("ROAMSTATE").toInt(), 0);
}

TEST_F(NetworkPage, NoRegisteredOperatorReportsNoNameNoSignalAndNoBearer)
{
    // Set at plug-in, so the first information already describes a modem without a registered
    // operator. The bearer must then be -1, distinct from the 0 used for no signal.
    plugAndInit([](stick::Firmware& fw) { fw.feature<stick::NetworkFeature>().stat = 2; });
    startChain();
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
    const QVariantMap info = lastInfo();
    EXPECT_EQ(info.value("OPERATOR"), QVariant(QStringLiteral("")));
    EXPECT_EQ(info.value("RSSI").toInt(), 0);
    EXPECT_EQ(info.value("BEARER").toInt(), -1);
}

TEST_F(NetworkPage, ASimFailurePostsNoSimAndStopsPolling)
{
    simFailure(1);
}

TEST_F(NetworkPage, ASimFailureWhileThePukIsAwaitedPostsNothingAndKeepsPolling)
{
    simFailure(3);
}

// Walks one page through three searches: the first is cancelled, the second leads to a refused
// choice, the third to an accepted one. The order matters, since each step starts from the list,
// tab and modem state left by the one before.
TEST_F(NetworkPage, AManualSearchCanBeCancelledAndARefusedSelectionKeepsThePreviousOne)
{
    plugAndInit();
    startChain();
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
    // No mode row chosen: the search goes out without a mode request.
    page->modeMatrix()->deselectAllCells();
    QTest::mouseClick(page->selectionMatrix()->cellAtRow(1), Qt::LeftButton);
    ASSERT_TRUE(page->applyButton()->isEnabled());
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    EXPECT_EQ(page->currentTab(), QString::fromLatin1(NetworkController::kSearchTab));
    ASSERT_TRUE(waitingShown());
    savePicture(window.get(), QStringLiteral("network_searching"));
    QTest::mouseClick(page->waitingWindow()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(waitingShown());
    // Cancelling closes the waiting window at once, but the search still ends with its own answer,
    // here carrying error code 30. Waiting for it keeps it from being mistaken for the next
    // search's answer.
    ASSERT_TRUE(waitFor(MESSAGE_NETWORK_GET_LIST, 1, 15000));
    EXPECT_EQ(WorkNotification::GetErrorCode(all(MESSAGE_NETWORK_GET_LIST).back().userInfo), 30);
    EXPECT_EQ(count(NETWORK_SET_MODE), 0);
    EXPECT_EQ(page->rowCount(), 0);
    EXPECT_TRUE(page->refreshButton()->isEnabled());

    // The delay is shortened only now, because the first search had to be still running when
    // Cancel was clicked.
    feature<stick::NetworkFeature>([](stick::NetworkFeature& n) { n.searchDelayMs = 50; return 0; });
    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor(MESSAGE_NETWORK_GET_LIST, 2, 15000));
    ASSERT_EQ(page->rowCount(), 3);
    EXPECT_EQ(page->rowText(rowOf("26203", "Gamma"), QStringLiteral("STATE")), qtTrId("IDS_FORBIDDEN"));
    EXPECT_EQ(page->rowText(rowOf("26203", "Gamma"), QStringLiteral("SERVICE")), QStringLiteral("GSM"));
    savePicture(page->pageView(), QStringLiteral("network_search_results"));

    // The forbidden network is refused; the modem goes back to its automatic choice.
    selectRow(rowOf("26203", "Gamma"));
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_SELECT_KO")));
    EXPECT_EQ(modemCopsMode(), 0);
    EXPECT_EQ(modemSelected(), "26201");
    // A refused choice empties the list, so the test must search again before it can pick another
    // network.
    EXPECT_EQ(page->rowCount(), 0);
    closeMessages();

    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor(MESSAGE_NETWORK_GET_LIST, 3, 15000));
    // Looked up in the new results, as row numbers from the previous search no longer apply.
    const int beta = rowOf("26202", "Beta Funk Deutschland Netzbetrieb Mobil Sued (Bayern, Ost)");
    selectRow(beta);
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_SELECT_OK")));
    EXPECT_EQ(modemCopsMode(), 1);
    EXPECT_EQ(modemSelected(), "26202");
    closeMessages();
    EXPECT_EQ(page->currentTab(), QString::fromLatin1(NetworkController::kSelectionTab));
    // The next information reports the manual choice; it starts no second search.
    const int lists = count(MESSAGE_NETWORK_GET_LIST);
    // The count is tested first so that lastInfo is never called on an empty list. The wait then
    // goes on until the modem's manual mode has reached the page.
    ASSERT_TRUE(spinUntil([&] { return count("NETWROKINFO_UPDATE") > 0 && lastInfo().value("SELMODE").toInt() == 1; }));
    spinFor(300);
    EXPECT_EQ(count(MESSAGE_NETWORK_GET_LIST), lists);
}

TEST_F(NetworkPage, AutomaticWithANewModeSendsOnlyTheModeWhileTheModemIsAutomatic)
{
    plugAndInit();
    startChain();
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
    QTest::mouseClick(page->modeMatrix()->cellAtRow(3), Qt::LeftButton); // GSM only
    // The automatic row is unchanged; the new mode row alone is enough to enable Apply.
    ASSERT_TRUE(page->applyButton()->isEnabled());
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForMessage(qtTrId("IDS_SELECT_OK")));
    closeMessages();
    // The modem already chooses automatically, so repeating that request would be needless: no
    // selection goes out and exactly one mode request does.
    EXPECT_EQ(count(MESSAGE_NETWORK_SET), 0);
    EXPECT_EQ(count(NETWORK_SET_MODE), 1);
    EXPECT_EQ(page->networkModePref(), 3);
    EXPECT_EQ((feature<stick::NetworkFeature>([](stick::NetworkFeature& n) { return std::pair(n.sysselFirst, n.sysselSecond); })),
              std::pair(1, 0));
    // The accepted mode becomes the new reference, leaving nothing to apply.
    EXPECT_FALSE(page->applyButton()->isEnabled());
}

TEST_F(NetworkPage, TheFirstManualReportOpensTheSearchOnce)
{
    plugAndInit([](stick::Firmware& fw) {
        auto& net = fw.feature<stick::NetworkFeature>();
        // The modem is manual before the page starts, so the very first report carries the manual
        // mode and must trigger the search without a click.
        net.copsMode = 1;
        net.searchDelayMs = 50;
    });
    startChain();
    ASSERT_TRUE(waitFor(MESSAGE_NETWORK_GET_LIST, 1, 15000));
    EXPECT_EQ(page->selectionMatrix()->selectedRow(), 1);
    EXPECT_FALSE(page->firstManualPending());
    EXPECT_EQ(page->rowCount(), 3);
    const int infos = count(QStringLiteral("NETWROKINFO_UPDATE"));
    // Three further reports also say manual, yet the search count must stay at one because the
    // pending flag was cleared by the first.
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), infos + 3));
    EXPECT_EQ(count(MESSAGE_NETWORK_GET_LIST), 1);
}

TEST_F(NetworkPage, WhileALinkIsBeingMadeOrUpEveryControlIsDisabled)
{
    plugAndInit();
    startChain();
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
    for (int state : {0, 1, 2}) {
        postConnectState(state);
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (QWidget* control : {static_cast<QWidget*>(page->selectionMatrix()), static_cast<QWidget*>(page->modeMatrix()),
                                 static_cast<QWidget*>(page->applyButton()), static_cast<QWidget*>(page->settingCancelButton()),
                                 static_cast<QWidget*>(page->refreshButton()), static_cast<QWidget*>(page->selectButton())})
            EXPECT_FALSE(control->isEnabled()) << state;
        EXPECT_EQ(page->selectionMatrix()->selectedRow(), -1);
        // A changed row (the manual one) recomputes Apply, which stays disabled with the page.
        page->selectionMatrix()->selectCellAtRow(1);
        page->actionNetworkSelection();
        EXPECT_FALSE(page->applyButton()->isEnabled()) << state;
        // Undoes the row set by the test, so the next round starts with no selection again.
        page->selectionMatrix()->deselectAllCells();
    }
    postConnectState(3);
    EXPECT_TRUE(page->selectionMatrix()->isEnabled());
    EXPECT_EQ(page->selectionMatrix()->selectedRow(), 0); // the modem's choice shows again
    EXPECT_EQ(page->modeMatrix()->selectedRow(), page->networkModePref());
    EXPECT_FALSE(page->applyButton()->isEnabled());
}

// Answers that arrive while a link is being made or is up leave the page as disabled as it is.
TEST_F(NetworkPage, AnswersWhileALinkIsBeingMadeOrUpKeepThePageDisabled)
{
    // Keeps the later search running long enough for a link to start before its answer arrives.
    plugAndInit([](stick::Firmware& fw) { fw.feature<stick::NetworkFeature>().searchDelayMs = 300; });
    auto expectDisabled = [&](const char* when) {
        for (QWidget* control : {static_cast<QWidget*>(page->selectionMatrix()), static_cast<QWidget*>(page->modeMatrix()),
                                 static_cast<QWidget*>(page->applyButton()), static_cast<QWidget*>(page->settingCancelButton()),
                                 static_cast<QWidget*>(page->refreshButton()), static_cast<QWidget*>(page->selectButton())})
            EXPECT_FALSE(control->isEnabled()) << when;
    };
    // The modem's own link comes up while the start-up chain runs.
    postConnectState(1);
    // Called directly instead of through startChain, which would wait in vain for a control to
    // become enabled.
    page->initModule();
    ASSERT_TRUE(waitFor(NETWORK_GET_MODE, 1));
    // Gives the page time to act on the mode answer, so a wrongly enabled control would show.
    spinFor(50);
    expectDisabled("after the mode answer");
    EXPECT_GE(page->networkModePref(), 0); // the answer is kept for later
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
    postConnectState(3);
    ASSERT_TRUE(page->selectionMatrix()->isEnabled());
    EXPECT_EQ(page->modeMatrix()->selectedRow(), page->networkModePref());

    // A search still running when a link starts.
    QTest::mouseClick(page->selectionMatrix()->cellAtRow(1), Qt::LeftButton);
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitingShown());
    postConnectState(2);
    ASSERT_TRUE(waitFor(MESSAGE_NETWORK_GET_LIST, 1, 15000));
    // The answer must still close the waiting window and fill the table, although the controls
    // stay disabled.
    EXPECT_FALSE(waitingShown());
    EXPECT_EQ(page->rowCount(), 3);
    expectDisabled("after the search answer");
    // Selects in the table directly, since the selectRow helper insists on an enabled select
    // button.
    page->table()->selectRow(0);
    EXPECT_FALSE(page->selectButton()->isEnabled());
}

TEST_F(NetworkPage, AfterAResetTheNextStartShowsTheModemsSelectionAgain)
{
    plugAndInit();
    startChain();
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
    ASSERT_EQ(page->selectionMatrix()->selectedRow(), 0);
    page->reset();
    EXPECT_EQ(page->selectionMatrix()->selectedRow(), -1);

    // The same stick, started again: its automatic choice must show, with nothing to apply.
    const int infos = count(QStringLiteral("NETWROKINFO_UPDATE"));
    startChain();
    // Notifications from before the reset still count, so the wait asks for one more than the
    // saved total.
    ASSERT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), infos + 1));
    EXPECT_EQ(lastInfo().value("SELMODE").toInt(), 0);
    EXPECT_EQ(page->selectionMatrix()->selectedRow(), 0);
    EXPECT_FALSE(page->applyButton()->isEnabled());
}

// The start-up request and the mode read, refused by the modem many times over.
struct RefusedStartRow {
    // Becomes the suffix of the generated test name, so it must be unique and use only characters
    // GoogleTest accepts there.
    const char* name;
    const char* command;
    int passFirst; // matching commands that pass before the refusals
    // The notification counted as one try, refused or accepted.
    const char* message;
};

class RefusedStart : public NetworkPage, public ::testing::WithParamInterface<RefusedStartRow> {};

TEST_P(RefusedStart, IsAskedAgainEverySecondUntilTheModemTakesIt)
{
    const RefusedStartRow& row = GetParam();
    // The fault refuses fifteen matching commands after letting passFirst of them through. The
    // mode read lets one pass because an earlier read uses the same command text.
    plugAndInit([&](stick::Firmware& fw) { fw.setFault(row.command, {stick::Fault::Error, 0, "", 15, row.passFirst}); });
    QElapsedTimer clock;
    clock.start();
    page->initModule();
    ASSERT_TRUE(spinUntil([&] { return page->selectionMatrix()->isEnabled(); }, 20000));
    // Fifteen refusals plus the try that succeeds make sixteen notifications.
    EXPECT_EQ(count(row.message), 16);
    // Sixteen tries have fifteen gaps of one scaled second; the factor 0.8 leaves room for timers
    // that fire a little early.
    EXPECT_GE(clock.elapsed(), 15 * 1000 * kScale * 0.8); // a second between the tries
    EXPECT_TRUE(waitFor(QStringLiteral("NETWROKINFO_UPDATE"), 1));
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedStart,
                         ::testing::Values(RefusedStartRow{"Init", "+CREG=2", 0, MESSAGE_NETWORK_INIT},
                                           // the band read before it passes
                                           RefusedStartRow{"ModeRead", "+SYSSEL?", 1, NETWORK_GET_MODE}),
                         [](const ::testing::TestParamInfo<RefusedStartRow>& info) { return std::string(info.param.name); });

TEST_F(NetworkPage, AResetStopsTheRetriesOfAStartTheModemNeverTakes)
{
    // Without a card the start request is never accepted, so the retries would go on until
    // something stops them.
    plugAndInit([](stick::Firmware& fw) { fw.feature<stick::SimFeature>().card = stick::SimFeature::Card::Absent; });
    page->initModule();
    // Past the ten retries an earlier version gave up after.
    ASSERT_TRUE(waitFor(MESSAGE_NETWORK_INIT, 20));
    EXPECT_FALSE(page->selectionMatrix()->isEnabled());
    EXPECT_EQ(count(QStringLiteral("NETWROKINFO_UPDATE")), 0);
    page->reset();
    spinFor(100); // an answer on the way may still come
    // The count is taken after the settling time, so a late answer is included and any further
    // growth would mean a retry survived the reset.
    const int afterReset = count(MESSAGE_NETWORK_INIT);
    spinFor(200);
    EXPECT_EQ(count(MESSAGE_NETWORK_INIT), afterReset);
}

// Calls the static filter directly on a hand-made list, with no page or stick. The names serve as
// labels that tell entries with the same numeric code apart.
TEST(NetworkListFilter, LaterEntriesOfANumericNameGoExceptTheCurrentOne)
{
    auto item = [](const char* numeric, int state, const char* name) {
        BLNetworkListItem i;
        i.strNumericAlpha = QString::fromLatin1(numeric);
        i.nState = state;
        i.strLongAlpha = QString::fromLatin1(name);
        return i;
    };
    // Traced through: a, b and e are the first of their codes and stay. c repeats 26201 and f
    // repeats 26202, so both go. d also repeats 26201 but has state 2, the current network, and
    // stays beside a.
    const QList<BLNetworkListItem> list = {item("26201", 1, "a"), item("26202", 1, "b"), item("26201", 1, "c"),
                                           item("26201", 2, "d"), item("26203", 3, "e"), item("26202", 3, "f")};
    QStringList kept;
    for (const BLNetworkListItem& i : NetworkController::filterNetworkList(list))
        kept << i.strLongAlpha;
    // Compares order as well as content: the filter must keep the remaining entries in their
    // original sequence.
    EXPECT_EQ(kept, (QStringList{"a", "b", "d", "e"}));
}
