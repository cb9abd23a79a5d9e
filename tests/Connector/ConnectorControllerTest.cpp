/*
 * Drives the Connect page's ConnectorController through presses, worker answers and notifications,
 * and checks what it sends, publishes, shows and books. The fixture builds the page on a fake
 * worker that records requests, and on fake timers that a test fires by hand. A connection runs as
 * press, bearer answer, dial, then status answers, where 2 means up and 0 means down; statistics
 * answers feed the figures and the traffic store. The global g_connectState outlives a page, so
 * the fixture sets it back around each test. A table of parameterised rows covers single status
 * answers, and the tests around it cover longer sequences.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "BLParameters.h"
#include "CNSTextField.h"
#include "ConnectSetting.h"
#include "ConnectorController.h"
#include "ConnectorTestSupport.h"
#include "CredentialWait.h"
#include "TrafficStatics.h"

namespace {

const QString kStatus = QString::fromLatin1(MESSAGE_CONNECT_STATUS);
const QString kStats = QString::fromLatin1(MESSAGE_CONNECT_GET_STATISTICS);
const QString kBearer = QString::fromLatin1(NETWORK_GET_BEARER);
const QString kDial = QString::fromLatin1(MESSAGE_MANUAL_CONNCT_ECM);
const QString kHangUp = QString::fromLatin1(MESSAGE_MANUAL_DISCONNCT_ECM);
const QString kState = QString::fromLatin1(kConnectState);
const QString kValue = QString::fromLatin1(kKeyValueObject);
// The LTE tests cut their profile prefixes from this number: left(5) is 26201 and left(6) is
// 262019.
const QString kImsi = QStringLiteral("262019876543210");

// The Connect page with a fake worker and hand-fired timers, a stick found,
// an operator known and a profile list of one operator and one user profile.
class ConnectPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals survive from one test to the next, so they are cleared before the page is
        // built and can read them.
        g_connectState = 0;
        g_bFlagFirstStatistic = false;
        stickFound(worker, kImsi);
        make();
    }
    void TearDown() override
    {
        // The page goes first, while the stick state, worker and configuration it was built on
        // still exist.
        page.reset();
        stickGone();
        g_connectState = 0;
    }
    // Builds the page, or replaces it when a test needs another clock or no profile list. The
    // configuration and password store in home are kept, so what a test put there is still present
    // for the new page.
    void make(std::function<QDateTime()> clock = {}, bool withProfiles = true)
    {
        page.reset();
        // The page owned the timers, so these raw pointers dangle once it is gone. Clearing them
        // also puts the new page's timers back at indexes 0 and 1.
        timers.clear();
        ConnectorController::Options options;
        options.timers = [this](std::function<void()> fired) {
            auto timer = std::make_unique<FakeTimer>(std::move(fired));
            // The pointer has to be noted before the move on the next line, which leaves timer
            // null. Ownership goes to the page, so the noted pointer is valid for as long as the
            // page keeps the timer.
            timers.push_back(timer.get());
            return std::unique_ptr<PageTimer>(std::move(timer));
        };
        // Borrowed from home, which has to outlive the page. Tests change its profile lists after
        // the page is built.
        options.config = home.config.get();
        options.clock = std::move(clock);
        page = std::make_unique<ConnectorController>(options);
        page->initModule();
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kNetworkInfoUpdate), nullptr,
                                                           {{"OPERATOR", "Netdeck Mobile"}, {"ROAMSTATE", 0}});
        if (withProfiles)
            postProfiles({operatorProfile, userProfile});
        // Drops what start-up sent and published, so a test sees just the effects of its own
        // steps.
        worker.sent.clear();
        log.clear();
    }
    void postProfiles(const APNInfoList& profiles)
    {
        platform::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(kConnectionUpdateProfile), nullptr,
            {{QString::fromLatin1(kKeyForUpdateProfile), QVariant::fromValue(profiles)}});
    }
    // The indexes follow the order in which the page asks for its timers: the status poll, then
    // the dial timeout. Swapping that order in the page swaps these two. at() throws if a timer
    // was not created.
    FakeTimer& poll() { return *timers.at(0); }
    FakeTimer& dialTimer() { return *timers.at(1); }
    // A non-zero error marks the answer as failed, and value is then not taken as the link's
    // status.
    void status(int value, int error = 0) { answer(kStatus, value, error); }
    // Press, and the bearer answer that lets the dial go.
    void pressAndDial(int bearer = 3)
    {
        // The method is called directly, so this works even where the button is disabled. The
        // bearer is answered as text; 3 leads to a dial of the selected profile as it stands,
        // kBearerLte to the LTE handling.
        page->actionForButtonConnect();
        answer(kBearer, QString::number(bearer));
    }
    void connectUp()
    {
        // Ends with connectStatus() at 2 and with 0 and 2 published, which the tests below count
        // on when they compare whole sequences.
        pressAndDial();
        status(2);
    }
    // Holds the values in the order they were posted since the log was last cleared, so a repeated
    // or missing publication shows up in a comparison.
    std::vector<QVariant> published() const { return log.values(kState, kValue); }

    // Members are destroyed in reverse order, so home and worker stand before page to outlive it.
    ConfigHome home;
    FakeWorker worker;
    std::vector<FakeTimer*> timers;
    std::unique_ptr<ConnectorController> page;
    APNInfoPtr operatorProfile = profile(QStringLiteral("Operator"), QStringLiteral("op.apn"));
    APNInfoPtr userProfile = profile(QStringLiteral("Mine"), QStringLiteral("my.apn"));
    // Notifications a test wants to read back through log have to be named in this list.
    NotificationLog log{{kState, QString::fromLatin1(kSelectedProfileIndex), QString::fromLatin1(kNotifyTrafficStatistics),
                         QString::fromLatin1(kSaveProfileToLocal)}};
};

// The published numbers are not those of connectStatus(). A starting dial publishes 0 while
// connectStatus() is 1, a link that is up gives 2 in both, and a finished connection publishes 3
// while connectStatus() is 0.
TEST_F(ConnectPage, APressAsksTheBearerThenDialsTheSelectedProfileAndFollowsTheLinkUpAndDown)
{
    ASSERT_TRUE(page->buttonEnabled());
    page->actionForButtonConnect();
    EXPECT_EQ(worker.messages(), QStringList{kBearer});
    EXPECT_FALSE(page->buttonEnabled());

    // The dial waits for this answer, because the bearer decides which profile is sent. Until then
    // the button is disabled, so a second press cannot start another request.
    answer(kBearer, QStringLiteral("3"));
    ASSERT_EQ(worker.messages(), QStringList({kBearer, kDial}));
    const auto dial = worker.last(kDial)->value().value<BLConnectDialinfo>();
    EXPECT_EQ(dial.strAPN, QStringLiteral("op.apn"));
    EXPECT_EQ(dial.strDialNumber, QStringLiteral("*99#"));
    EXPECT_EQ(page->connectStatus(), 1);
    EXPECT_EQ(page->buttonTitleKey(), QStringLiteral("IDS_DISCONNECT"));
    EXPECT_TRUE(page->busyShown());
    EXPECT_TRUE(poll().active);
    EXPECT_EQ(poll().seconds, 1.0);
    EXPECT_TRUE(dialTimer().active);
    EXPECT_EQ(dialTimer().seconds, 60.0);
    // Publishing starts with the dial itself, before a status answer has come. The row being
    // dialled, here 0, is announced with it, and -1 follows when the connection has ended.
    EXPECT_EQ(published(), std::vector<QVariant>{0});
    EXPECT_EQ(log.values(QString::fromLatin1(kSelectedProfileIndex), QString::fromLatin1(kKeyForProfileIndex)),
              std::vector<QVariant>{0});

    // The poll asks the status and the figures.
    worker.sent.clear();
    poll().fire();
    EXPECT_EQ(worker.messages(), QStringList({kStatus, kStats}));

    // Two answers of 0 while the link comes up, then up, then up again.
    status(0);
    // A 0 during the dial reads as not up yet. Taking it for a dropped link would end the dial at
    // its first poll.
    status(0);
    EXPECT_EQ(page->connectStatus(), 1);
    status(2);
    status(2);
    // The second answer of 2 adds nothing here, since the state is published on a change and not
    // on each poll.
    EXPECT_EQ(published(), std::vector<QVariant>({0, 2}));
    EXPECT_EQ(g_connectState, 2);
    EXPECT_FALSE(dialTimer().active);
    EXPECT_TRUE(page->buttonEnabled());
    EXPECT_FALSE(page->busyShown());

    worker.sent.clear();
    page->actionForButtonConnect();
    // The hang-up is followed at once by a status question. connectStatus() falls to 0 with the
    // press, but 3 is published when the worker's answer confirms that the link is down.
    EXPECT_EQ(worker.messages(), QStringList({kHangUp, kStatus}));
    EXPECT_EQ(page->connectStatus(), 0);
    EXPECT_EQ(page->buttonTitleKey(), QStringLiteral("IDS_CONNECT"));
    status(0);
    EXPECT_EQ(published(), std::vector<QVariant>({0, 2, 3}));
    EXPECT_EQ(log.values(QString::fromLatin1(kSelectedProfileIndex), QString::fromLatin1(kKeyForProfileIndex)),
              std::vector<QVariant>({0, -1}));
    EXPECT_EQ(g_connectState, 0);
    EXPECT_FALSE(poll().active);
    EXPECT_TRUE(page->buttonEnabled());
}

// Today's non-roaming bytes as the store holds them: {sent, received}.
std::pair<quint64, quint64> bookedToday(TrafficStatics& store)
{
    // The time is read once, so the range and the day key name the same day even if midnight
    // passes during the call. A day with nothing booked gives empty maps and so {0, 0}.
    const QDateTime now = QDateTime::currentDateTime();
    const QVariantMap day = store.arrayDateStatisticsFromDate(now, now).value(0).toMap().value(TrafficStatics::dayKey(now)).toMap();
    return {day.value("NOROAMING SENDBYTES").toULongLong(), day.value("NOROAMING RECEIVEBYTES").toULongLong()};
}

// One status answer in each state of the page.
struct StatusRow {
    // Becomes the end of the test's name, so it has to be unique and made of letters and digits,
    // as gtest demands.
    const char* name;
    const char* before; // "dialing", "connected", "hanging up", "auto up"
    int status;
    int error;
    // Expected connectStatus() after the answer. Without an error g_connectState has to equal it
    // too.
    int workerStatus;
    // The last state published so far. Where the answer publishes nothing, this is the value from
    // the steps before it.
    int published;
    bool polls;
};

class StatusAnswers : public ConnectPage, public ::testing::WithParamInterface<StatusRow> {};

TEST_P(StatusAnswers, MoveTheStateAsTheTableSays)
{
    const StatusRow& row = GetParam();
    const QString before = QString::fromLatin1(row.before);
    // With auto-connect on, the link comes up without a press. The other states are built on one
    // another: dial, then up, then the press that hangs up.
    if (before == QLatin1String("auto up")) {
        answer(QString::fromLatin1(MESSAGE_GET_IS_ECM_AUTO_CONNECT), QStringLiteral("1"));
        status(2);
    } else {
        pressAndDial();
        if (before != QLatin1String("dialing"))
            status(2);
        if (before == QLatin1String("hanging up"))
            page->actionForButtonConnect();
    }
    // Kept because a failed answer must leave the global as it was, even where connectStatus() has
    // already moved.
    const int previousGlobal = g_connectState;
    // The poll is already running in these states. Clearing the flag by hand means that true
    // afterwards can come only from this answer starting it again.
    poll().active = false;
    log.clear();

    status(row.status, row.error);
    EXPECT_EQ(page->connectStatus(), row.workerStatus);
    EXPECT_EQ(g_connectState, row.error != 0 ? previousGlobal : row.workerStatus);
    EXPECT_EQ(page->lastPublishedState(), row.published);
    EXPECT_EQ(poll().active, row.polls);
}

// The same status 0 depends on the state before it: dialing it becomes 1, connected it ends the
// link and publishes 3, and under auto-connect it is taken as 0 while the last published state
// stays 2. With error 30 the 0 is ignored, so a connected page stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, StatusAnswers,
    ::testing::Values(StatusRow{"ZeroWhileDialingCountsAsConnecting", "dialing", 0, 0, 1, 0, true},
                      StatusRow{"OneKeepsDialing", "dialing", 1, 0, 1, 0, true},
                      StatusRow{"UpWhileDialing", "dialing", 2, 0, 2, 2, true},
                      StatusRow{"UnknownValueIsTakenAndPolled", "dialing", 5, 0, 5, 0, true},
                      StatusRow{"DroppedLinkEndsTheConnection", "connected", 0, 0, 0, 3, false},
                      StatusRow{"NoStatusIsTakenAndPolled", "connected", -1, 0, -1, 2, true},
                      StatusRow{"ErrorKeepsTheLinkUp", "connected", 0, 30, 2, 2, true},
                      StatusRow{"HangUpConfirmed", "hanging up", 0, 0, 0, 3, false},
                      StatusRow{"ErrorWhileHangingUpStopsThePoll", "hanging up", 0, 30, 0, 2, false},
                      StatusRow{"NoStatusWhileHangingUpIsTakenAndPolled", "hanging up", -1, 0, -1, 2, true},
                      StatusRow{"AutoConnectLinkDownPublishesNothing", "auto up", 0, 0, 0, 2, true}),
    [](const ::testing::TestParamInfo<StatusRow>& info) { return std::string(info.param.name); });

// After the -1 the page is neither up nor dialing, so the press has to take the connect route.
// Comparing the whole message list also shows that no hang-up or dial goes out with the bearer
// question.
TEST_F(ConnectPage, NoStatusAfterAHangUpLeavesThePressToConnectAgain)
{
    connectUp();
    page->actionForButtonConnect();
    status(-1);
    worker.sent.clear();
    // Today's fault: a press after the -1 dialled at once instead of asking first.
    page->actionForButtonConnect();
    EXPECT_EQ(worker.messages(), QStringList{kBearer});
}

TEST_F(ConnectPage, AHangUpAnsweredWithNoStatusEndsAtTheNextAnswerAndTheTrafficIsBookedOnce)
{
    // The figures are compared as differences from these starting values, so traffic that is
    // already booked does not matter.
    const auto before = bookedToday(page->trafficStore());
    const TrafficStaticsItem totalsBefore = page->totals();
    connectUp();
    // The first three numbers are seconds, bytes sent and bytes received, counted from the start
    // of the connection.
    answer(kStats, QVariant::fromValue(BLConnectStatistics{10, 100, 1000, 0, 0, 0, 0}));
    page->actionForButtonConnect();
    status(-1);
    // A -1 does not finish the hang-up: the poll keeps running, and 3 is published once a later
    // answer brings 0.
    EXPECT_EQ(page->connectStatus(), -1);
    EXPECT_EQ(g_connectState, -1);
    ASSERT_TRUE(poll().active);
    poll().fire();
    status(0);
    EXPECT_EQ(published(), std::vector<QVariant>({0, 2, 3}));
    EXPECT_EQ(g_connectState, 0);
    EXPECT_EQ(bookedToday(page->trafficStore()), std::make_pair(before.first + 100, before.second + 1000));

    // The next connection books its own traffic on top, nothing twice.
    connectUp();
    answer(kStats, QVariant::fromValue(BLConnectStatistics{5, 50, 500, 0, 0, 0, 0}));
    page->actionForButtonConnect();
    status(0);
    // Quitting books what is still open, and here nothing is. The sums stay at 100 + 50 sent, 1000
    // + 500 received and 10 + 5 seconds.
    page->applicationWillTerminate();
    EXPECT_EQ(bookedToday(page->trafficStore()), std::make_pair(before.first + 150, before.second + 1500));
    EXPECT_EQ(page->totals().nNoRoamingSent - totalsBefore.nNoRoamingSent, 150u);
    EXPECT_EQ(page->totals().nNoRoamingReceived - totalsBefore.nNoRoamingReceived, 1500u);
    EXPECT_EQ(page->totals().nConnectSeconds - totalsBefore.nConnectSeconds, 15u);
}

TEST_F(ConnectPage, AFailedBearerAnswerLetsTheUserPressAgain)
{
    page->actionForButtonConnect();
    // The answer carries a value beside error 2. The error decides: no dial follows and the status
    // stays 0.
    answer(kBearer, QStringLiteral("8"), 2);
    EXPECT_TRUE(page->buttonEnabled());
    EXPECT_EQ(page->connectStatus(), 0);
    worker.sent.clear();
    page->actionForButtonConnect();
    EXPECT_EQ(worker.messages(), QStringList{kBearer});
}

TEST_F(ConnectPage, TheDialTimerHangsUpADialThatNeverComesUpAndNothingElse)
{
    pressAndDial();
    worker.sent.clear();
    // The timeout takes the same way as a press that hangs up, with the same two messages. As the
    // link never came up, the published sequence goes from 0 to 3 without a 2.
    dialTimer().fire();
    EXPECT_EQ(worker.messages(), QStringList({kHangUp, kStatus}));
    status(0);
    EXPECT_EQ(published(), std::vector<QVariant>({0, 3}));

    // Up before the minute: the timer is stopped; fired anyway, it does nothing.
    pressAndDial();
    status(2);
    EXPECT_FALSE(dialTimer().active);
    // Made to look like a running timer, so that the empty message list below shows the page
    // itself checking that the link is already up.
    dialTimer().active = true;
    worker.sent.clear();
    dialTimer().fire();
    EXPECT_TRUE(worker.sent.empty());
    EXPECT_EQ(page->connectStatus(), 2);
}

TEST_F(ConnectPage, AResetStopsBothTimersSoNoneActsOnTheNextStick)
{
    pressAndDial();
    ASSERT_TRUE(poll().active);
    ASSERT_TRUE(dialTimer().active);
    page->reset();
    EXPECT_FALSE(poll().active);
    EXPECT_FALSE(dialTimer().active);
    // The status returns to 0 without a worker answer. The rows are gone too, so the button stays
    // disabled until a new list arrives.
    EXPECT_EQ(page->connectStatus(), 0);
    EXPECT_FALSE(page->buttonEnabled());
    EXPECT_TRUE(page->rowTitles().isEmpty());
    // Nothing is published by a reset.
    EXPECT_EQ(published(), std::vector<QVariant>{0});
}

// A password not read yet is asked for at the dial; the dial goes on from the
// answer, and not after a reset.
TEST_F(ConnectPage, AProfileWhosePasswordIsStillInTheStoreIsDialledWithIt)
{
    // The profile holds just the key; the password lies in the store under that key and is fetched
    // when the dial needs it.
    home.store.put(QStringLiteral("UserAPNList/0"), QStringLiteral("pw-mine"));
    userProfile->strPasswordKey = QStringLiteral("UserAPNList/0");
    home.config->getUserApnList() = {userProfile};
    page->selectRow(1);
    pressAndDial();
    // The bearer has been answered, yet no dial is out because the password is still being
    // fetched. The page already counts as connecting, which is why 0 is published.
    EXPECT_EQ(worker.messages(), QStringList{kBearer});
    EXPECT_EQ(published(), std::vector<QVariant>{0});
    // The password comes back asynchronously, so the test waits until the dial shows up among the
    // sent messages.
    ASSERT_TRUE(credential_wait::spin([&] { return worker.last(kDial) != nullptr; }));
    const auto dial = worker.last(kDial)->value().value<BLConnectDialinfo>();
    EXPECT_EQ(dial.strAPN, QStringLiteral("my.apn"));
    EXPECT_EQ(dial.strPassword, QStringLiteral("pw-mine"));
    EXPECT_EQ(page->connectStatus(), 1);
    EXPECT_EQ(home.store.requests(), 1);

    // The new page starts with an empty message list, so the dial from the first half cannot be
    // mistaken for one sent after the reset.
    make();
    // A fresh profile under the same key, whose password has not been read, so this dial has to
    // wait as well.
    auto waiting = profile(QStringLiteral("Waiting"), QStringLiteral("w.apn"));
    waiting->strPasswordKey = QStringLiteral("UserAPNList/0");
    home.config->getUserApnList() = {waiting};
    postProfiles({operatorProfile, waiting});
    page->selectRow(1);
    pressAndDial();
    page->reset();
    // The password has to arrive before the check. Looking right after the reset would find no
    // dial even if the late answer went on to send one.
    ASSERT_TRUE(credential_wait::spin([&] { return home.config->credentialsSettled(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(worker.last(kDial), nullptr);
    EXPECT_EQ(page->connectStatus(), 0);
}

TEST_F(ConnectPage, ProfileRowsAreTitledInListOrderAndIgnoredWhileOnline)
{
    postProfiles({profile(QStringLiteral("Work")), profile(QStringLiteral("Work")), profile(QStringLiteral("Work_1"))});
    // A title already taken gets _1 added. The second Work becomes Work_1, and the real Work_1
    // then finds its title used and becomes Work_1_1.
    EXPECT_EQ(page->rowTitles(), QStringList({"Work", "Work_1", "Work_1_1"}));
    EXPECT_EQ(page->selectedRow(), 0);
    EXPECT_TRUE(page->listEnabled());

    connectUp();
    postProfiles({profile(QStringLiteral("Other"))});
    EXPECT_EQ(page->rowTitles(), QStringList({"Work", "Work_1", "Work_1_1"}));

    // An empty list disables the button and keeps the profiles for the dial.
    page->actionForButtonConnect();
    // The link has to be down before the empty list is posted, since a list that arrives while
    // online is ignored.
    status(0);
    postProfiles({});
    EXPECT_TRUE(page->rowTitles().isEmpty());
    EXPECT_FALSE(page->buttonEnabled());
}

TEST_F(ConnectPage, TheUserDefaultIsSelectedAfterTheSimsProfiles)
{
    // The result is not used. The call stands before the assignments, so the lists set below have
    // the last word.
    home.config->getFixApnByIMSI(kImsi, QString());
    home.config->getUserIMSIApnList() = {operatorProfile, profile(QStringLiteral("Second operator"))};
    home.config->getUserApnList() = {userProfile};
    home.config->setDefaultUserApnItemsByIndex(0);
    postProfiles({operatorProfile, home.config->getUserIMSIApnList()[1], userProfile});
    // Two SIM profiles come first, so the user's default with index 0 sits in row 2 + 0 = 2.
    EXPECT_EQ(page->selectedRow(), 2);
    pressAndDial();
    EXPECT_EQ(worker.last(kDial)->value().value<BLConnectDialinfo>().strAPN, QStringLiteral("my.apn"));
}

TEST_F(ConnectPage, TheUserDefaultIsSelectedWhenAnLteProfileStandsInForTheSimsProfiles)
{
    home.config->getFixApnByIMSI(kImsi, QString());
    home.config->getUserIMSIApnList() = {operatorProfile, profile(QStringLiteral("Second operator"))};
    home.config->getUserApnList() = {userProfile, profile(QStringLiteral("Other"), QStringLiteral("other.apn"))};
    home.config->setDefaultUserApnItemsByIndex(0);
    // On LTE the profile page lists one LTE profile in place of the SIM's two.
    postProfiles({profile(QStringLiteral("Op LTE"), QStringLiteral("lte.apn")), userProfile,
                  home.config->getUserApnList()[1]});
    // Three rows are posted and the last two are the user's, so their first row is 3 - 2 = 1.
    // Counting the two SIM profiles in the configuration instead would give row 2 and dial
    // other.apn.
    EXPECT_EQ(page->selectedRow(), 1);
    pressAndDial();
    EXPECT_EQ(worker.last(kDial)->value().value<BLConnectDialinfo>().strAPN, QStringLiteral("my.apn"));
}

// The lists as the profile page posts them: one operator and one user profile.
TEST_F(ConnectPage, TheRowDialledIsNamedToTheProfilePageAndStaysSelectedAcrossTheHangUp)
{
    home.config->getFixApnByIMSI(kImsi, QString());
    home.config->getUserIMSIApnList() = {operatorProfile};
    home.config->getUserApnList() = {userProfile};
    page->connectSetting()->reloadTable();
    ASSERT_EQ(page->rowTitles(), QStringList({"Operator", "Mine"}));
    const QString selected = QString::fromLatin1(kSelectedProfileIndex);
    const QString key = QString::fromLatin1(kKeyForProfileIndex);

    page->selectRow(1);
    pressAndDial();
    EXPECT_EQ(worker.last(kDial)->value().value<BLConnectDialinfo>().strAPN, QStringLiteral("my.apn"));
    EXPECT_EQ(log.values(selected, key), std::vector<QVariant>{1});
    status(2);
    // The profile page remembers the dialled row while the link is up, and falls back to -1 when
    // the connection ends.
    EXPECT_EQ(page->connectSetting()->dialingProfileIndex(), 1);
    page->actionForButtonConnect();
    EXPECT_EQ(page->selectedRow(), 1);
    status(0); // the profile page posts its list again
    EXPECT_EQ(log.values(selected, key), std::vector<QVariant>({1, -1}));
    EXPECT_EQ(page->rowTitles(), QStringList({"Operator", "Mine"}));
    // The user has set no default, so a plain reload would select row 0. The list posted at the
    // end of the connection keeps the dialled row this once.
    EXPECT_EQ(page->selectedRow(), 1);
    EXPECT_EQ(page->connectSetting()->dialingProfileIndex(), -1);

    // A later list follows the default again.
    page->connectSetting()->reloadTable();
    EXPECT_EQ(page->selectedRow(), 0);
}

TEST_F(ConnectPage, OnLteTheLteProfileDialledLeavesTheListTheUserChoseFrom)
{
    home.config->getFixApnByIMSI(kImsi, QString());
    home.config->getUserIMSIApnList() = {operatorProfile};
    home.config->getUserApnList() = {userProfile};
    // Carries the first five digits of the IMSI, 26201, which is what makes it match this stick.
    home.config->getLteApnList() = {profile(QStringLiteral("LTE five"), QStringLiteral("five.apn"), kImsi.left(5))};
    page->connectSetting()->reloadTable();
    const QStringList rows{"Operator", "Mine"};

    pressAndDial(kBearerLte);
    EXPECT_EQ(worker.last(kDial)->value().value<BLConnectDialinfo>().strAPN, QStringLiteral("five.apn"));
    // The LTE profile replaces the operator's APN in the dial alone. Neither the page's rows nor
    // the profile page's table may change, or the selected row would point at another profile.
    EXPECT_EQ(page->rowTitles(), rows);
    EXPECT_EQ(page->selectedRow(), 0);
    EXPECT_EQ(page->connectSetting()->tableRows(), rows);
    status(2);
    page->actionForButtonConnect();
    status(0);
    EXPECT_EQ(page->rowTitles(), rows);
    EXPECT_EQ(page->selectedRow(), 0);
    EXPECT_EQ(page->connectSetting()->tableRows(), rows);
}

TEST_F(ConnectPage, WithoutAnyProfileListThePressWarns)
{
    // No stick information: the profile page has no operator profiles to post either.
    APPShell_Internal::setDeviceFoundOK(false);
    // SetUp has already made a page that knows the profiles, so a new one is built without them.
    make({}, false);
    EXPECT_FALSE(page->buttonEnabled());
    pressAndDial();
    EXPECT_EQ(shownAlerts(), QStringList{qtTrId("IDS_DIALUP_CANTFIND")});
    EXPECT_EQ(worker.last(kDial), nullptr);
}

TEST_F(ConnectPage, OnLteAnOperatorProfileGivesWayToTheLteProfileOfTheImsi)
{
    // The six-digit entry stands first and also fits the start of the IMSI, yet five.apn is
    // expected. The match is on exactly five digits, not on list order or the longest prefix.
    home.config->getLteApnList() = {profile(QStringLiteral("LTE six"), QStringLiteral("six.apn"), kImsi.left(6)),
                                     profile(QStringLiteral("LTE five"), QStringLiteral("five.apn"), kImsi.left(5))};
    pressAndDial(kBearerLte);
    ASSERT_NE(worker.last(kDial), nullptr);
    EXPECT_EQ(worker.last(kDial)->value().value<BLConnectDialinfo>().strAPN, QStringLiteral("five.apn"));
    // The chosen LTE profile is also announced for saving. The flag read below is true for one
    // taken from the existing list.
    const auto saved = log.values(QString::fromLatin1(kSaveProfileToLocal), QString::fromLatin1(kLteProfileApn));
    EXPECT_EQ(saved, std::vector<QVariant>{QStringLiteral("five.apn")});
    EXPECT_EQ(log.values(QString::fromLatin1(kSaveProfileToLocal), QString::fromLatin1(kLteProfileApnExistDb)),
              std::vector<QVariant>{true});
}

TEST_F(ConnectPage, OnLteTheUsersOwnProfileIsDialledUnchanged)
{
    home.config->getUserApnList() = {userProfile};
    // This entry would match the IMSI, so my.apn in the dial shows that a user's row is never
    // swapped for it. Nothing is announced for saving either.
    home.config->getLteApnList() = {profile(QStringLiteral("LTE"), QStringLiteral("lte.apn"), kImsi.left(5))};
    page->selectRow(1);
    pressAndDial(kBearerLte);
    EXPECT_EQ(worker.last(kDial)->value().value<BLConnectDialinfo>().strAPN, QStringLiteral("my.apn"));
    EXPECT_TRUE(log.values(QString::fromLatin1(kSaveProfileToLocal), QString::fromLatin1(kLteProfileApn)).empty());
}

TEST_F(ConnectPage, OnLteWithoutAMatchTheSheetAsksAndRefusesUnsafeText)
{
    // With no LTE profile to match, the operator row cannot be dialled on LTE and the page has to
    // ask for an APN.
    home.config->getLteApnList().clear();
    pressAndDial(kBearerLte);
    ASSERT_TRUE(page->lteSheetShown());
    EXPECT_EQ(worker.last(kDial), nullptr);

    // A quote would end the APN inside the connect command.
    for (const QString& bad : {QStringLiteral("apn\",1"), QStringLiteral("apn\r"), QString()}) {
        page->lteProfileNameField()->setText(QStringLiteral("Typed"));
        page->lteApnField()->setText(bad);
        page->actionInputLteOK();
        EXPECT_EQ(shownAlerts(), QStringList{qtTrId("IDS_INVALID_APN_OR_PROFILE_NAME")}) << qPrintable(bad);
        // The alert is closed in each round, so the next round's comparison finds exactly one.
        closeAlerts();
        EXPECT_TRUE(page->lteSheetShown());
        EXPECT_EQ(worker.last(kDial), nullptr);
    }
    page->lteApnField()->setText(QStringLiteral("typed.apn"));
    page->actionInputLteOK();
    EXPECT_FALSE(page->lteSheetShown());
    const auto dial = worker.last(kDial)->value().value<BLConnectDialinfo>();
    EXPECT_EQ(dial.strAPN, QStringLiteral("typed.apn"));
    // A typed profile has no account, so none may be carried over from the operator profile it
    // replaces.
    EXPECT_TRUE(dial.strAccountName.isEmpty());
    // The name field still holds Typed from the last round of the loop; only the APN was replaced.
    EXPECT_EQ(log.values(QString::fromLatin1(kSaveProfileToLocal), QString::fromLatin1(kLteProfileName)),
              std::vector<QVariant>{QStringLiteral("Typed")});
}

TEST_F(ConnectPage, FiguresFollowTheStatisticsAnswersAndHideCountsWhileRoaming)
{
    connectUp();
    // Removes what connecting published, so the check below sees the effect of the statistics
    // answer alone.
    log.clear();
    answer(kStats, QVariant::fromValue(BLConnectStatistics{0, 999, 999, 1, 1, 1, 1}));
    EXPECT_TRUE(log.seen.empty()) << "an answer of no duration changes nothing";

    // 3725 seconds is 1 h 2 min 5 s, 1536 / 1024 is 1.5 KB/S, and 3u << 20 is 3 MB. The last
    // figure is the sum of both directions, 3 MB and 2 KB, which still rounds to 3.0 MB.
    answer(kStats, QVariant::fromValue(BLConnectStatistics{3725, 2048, 3u << 20, 1536, 2048, 0, 0}));
    EXPECT_EQ(page->figures(),
              QStringList({"01:02:05", "1.5 KB/S", "2.0 KB/S", "2.0 KB", "3.0 MB", "3.0 MB"}));
    const auto rates = log.values(QString::fromLatin1(kNotifyTrafficStatistics), QString::fromLatin1(kKeyForUpRate));
    // Listeners get the rate as plain bytes per second, not as the text shown on the page.
    EXPECT_EQ(rates, std::vector<QVariant>{1536});

    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kNetworkInfoUpdate), nullptr,
                                                       {{"OPERATOR", "Netdeck Mobile"}, {"ROAMSTATE", 1}});
    answer(kStats, QVariant::fromValue(BLConnectStatistics{3726, 4096, 4096, 700, 800, 0, 0}));
    // Roaming turns the three byte counts to 0 B, while the duration and the rates go on. Rates
    // below 1024 are shown in bytes.
    EXPECT_EQ(page->figures(), QStringList({"01:02:06", "700 B/S", "800 B/S", "0 B", "0 B", "0 B"}));
}

TEST_F(ConnectPage, EachByteIsBookedOnceIntoTheDayItWasCarriedOn)
{
    // Three seconds before midnight. The page's clock reads this variable by reference, so each
    // step below moves the page's time as well.
    QDateTime clock = QDateTime(QDate(2026, 12, 18), QTime(23, 59, 57));
    make([&clock] { return clock; });
    TrafficStatics& store = page->trafficStore();
    const QString day1 = TrafficStatics::dayKey(clock);
    connectUp();
    auto stats = [&](quint32 seconds, quint64 sent, quint64 received) {
        // The clock moves before the answer, so the four answers come at 23:59:58, 23:59:59,
        // 00:00:00 and 00:00:01.
        clock = clock.addSecs(1);
        answer(kStats, QVariant::fromValue(BLConnectStatistics{seconds, sent, received, 0, 0, 0, 0}));
    };
    stats(1, 100, 1000);
    stats(2, 200, 2000);
    stats(3, 300, 3000); // 00:00:00: the day change books up to the last answer
    const QString day2 = TrafficStatics::dayKey(clock);
    ASSERT_NE(day1, day2);
    stats(4, 450, 4500);

    page->actionForButtonConnect();
    status(0);
    page->applicationWillTerminate(); // the quit after a disconnect has nothing left to book

    const QVariantList days = store.arrayDateStatisticsFromDate(clock.addDays(-1), clock);
    ASSERT_EQ(days.size(), 2);
    const QVariantMap first = days[0].toMap().value(day1).toMap();
    const QVariantMap second = days[1].toMap().value(day2).toMap();
    // The worker's counters run on across midnight. Day one keeps the 200 and 2000 of the second
    // answer, and day two gets the rest: 450 - 200 = 250 sent and 4500 - 2000 = 2500 received.
    EXPECT_EQ(first.value("NOROAMING SENDBYTES").toULongLong(), 200u);
    EXPECT_EQ(first.value("NOROAMING RECEIVEBYTES").toULongLong(), 2000u);
    EXPECT_EQ(second.value("NOROAMING SENDBYTES").toULongLong(), 250u);
    EXPECT_EQ(second.value("NOROAMING RECEIVEBYTES").toULongLong(), 2500u);
    EXPECT_EQ(page->totals().nNoRoamingSent, 450u);
    EXPECT_EQ(page->totals().nNoRoamingReceived, 4500u);
    EXPECT_EQ(page->totals().nConnectSeconds, 4u);
    // The totals reach the configuration for the next start.
    EXPECT_EQ(TrafficStatics(home.config.get()).getTotalStatics(), page->totals());
}

TEST_F(ConnectPage, AStatisticsAnswerThatComesAfterTheLinkWentDownIsNotBookedAgain)
{
    const TrafficStaticsItem before = page->totals();
    connectUp();
    answer(kStats, QVariant::fromValue(BLConnectStatistics{10, 100, 1000, 0, 0, 0, 0}));
    status(0);
    // The poll's second question was answered before the worker heard the link was down.
    answer(kStats, QVariant::fromValue(BLConnectStatistics{11, 100, 1000, 0, 0, 0, 0}));
    // Both the quit and the reset follow the late answer, and neither may book it. The bytes stay
    // at 100 and 1000, and the time stays at 10 seconds, not 11 or 21.
    page->applicationWillTerminate();
    page->reset();
    EXPECT_EQ(bookedToday(page->trafficStore()), std::make_pair(quint64(100), quint64(1000)));
    EXPECT_EQ(page->totals().nNoRoamingSent - before.nNoRoamingSent, 100u);
    EXPECT_EQ(page->totals().nConnectSeconds - before.nConnectSeconds, 10u);
}

TEST_F(ConnectPage, RoamingTrafficIsBookedAsRoamingAtTheMomentOfTheSave)
{
    connectUp();
    // Roaming begins after the link is up and before the booking, so the whole 70 and 700 bytes
    // count as roaming.
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kNetworkInfoUpdate), nullptr,
                                                       {{"OPERATOR", "Netdeck Mobile"}, {"ROAMSTATE", 1}});
    answer(kStats, QVariant::fromValue(BLConnectStatistics{5, 70, 700, 0, 0, 0, 0}));
    page->actionForButtonConnect();
    status(0);
    // first() needs a map that is not empty, so the hang-up and its status answer have to book the
    // traffic before this is read.
    const QVariantMap today = page->trafficStore()
                                  .arrayDateStatisticsFromDate(QDateTime::currentDateTime(), QDateTime::currentDateTime())
                                  .value(0)
                                  .toMap()
                                  .first()
                                  .toMap();
    EXPECT_EQ(today.value("ROAMING SENDBYTES").toULongLong(), 70u);
    EXPECT_EQ(today.value("ROAMING RECEIVEBYTES").toULongLong(), 700u);
    EXPECT_EQ(today.value("NOROAMING RECEIVEBYTES").toULongLong(), 0u);
}

TEST_F(ConnectPage, WithTheModemsAutoConnectThePageFollowsTheLinkAndTheUserCannotPress)
{
    // The answer 1 turns auto-connect on. The page then starts polling and publishes 0 by itself,
    // with no press.
    answer(QString::fromLatin1(MESSAGE_GET_IS_ECM_AUTO_CONNECT), QStringLiteral("1"));
    EXPECT_TRUE(page->isAutoConnect());
    EXPECT_FALSE(page->buttonEnabled());
    EXPECT_FALSE(page->listEnabled());
    EXPECT_EQ(published(), std::vector<QVariant>{0});
    EXPECT_TRUE(poll().active);

    status(2);
    EXPECT_FALSE(page->buttonEnabled());
    EXPECT_FALSE(page->listEnabled());
    // Neither the drop nor the failed answer is published or stops the poll. When the link
    // returns, 2 is already the last published state, so the sequence stays at 0 and 2.
    status(0);
    status(0, 30);
    EXPECT_TRUE(poll().active) << "the poll follows the modem for ever";
    status(2);
    EXPECT_EQ(published(), std::vector<QVariant>({0, 2}));
    EXPECT_FALSE(page->buttonEnabled());
}

} // namespace
