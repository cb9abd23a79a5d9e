/*
 * Tests the two controllers that hold other pages: the settings container and the communication
 * container with its SMS and contacts pages. FakeModule pages stand in for the real ones and write
 * each call into a shared Journal, so a test can compare which calls came and in what order. The
 * settings tests choose pages by title and look at the list, the page view and the journal. The
 * communication tests start the controller and then post PB_INIT_COMPLETE, which is what sets the
 * SMS page going.
 */
#include <gtest/gtest.h>

#include <QTabWidget>

#include "CommunicationController.h"
#include "FakeModule.h"
#include "SelectList.h"
#include "SettingsController.h"
#include "ShellTestSupport.h"
#include "TabViewFrame.h"

namespace {

// The title of the page in front, or an empty string when the view has no current page.
QString shownPage(const SettingsController& settings)
{
    QTabWidget* view = settings.clientView();
    return view->currentIndex() >= 0 ? view->tabText(view->currentIndex()) : QString();
}

// Three pages as the shell adds them: two with a refresh action, one without.
class SettingsContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        network.withSettingsPage(QStringLiteral("Network"));
        system.withSettingsPage(QStringLiteral("System"));
        plain = std::make_unique<SettingItemAgent>(&plainView, QStringLiteral("Diagnostics"), QStringLiteral("Diagnostics"));
        settings.addSettingsItem(network.getSettingItemByID(QStringLiteral("Network")));
        settings.addSettingsItem(system.getSettingItemByID(QStringLiteral("System")));
        settings.addSettingsItem(plain.get());
        settings.view()->show();
    }
    void TearDown() override { settings.view()->hide(); }

    // The container outlives the pages it shows, as in the application.
    SettingsController settings;
    // Declared before the modules because they keep a reference to it: members are destroyed in
    // reverse order, so the journal goes after them.
    Journal journal;
    FakeModule network{QStringLiteral("network"), journal};
    FakeModule system{QStringLiteral("system"), journal};
    QWidget plainView;
    std::unique_ptr<SettingItemAgent> plain;
};

} // namespace

TEST_F(SettingsContainer, PagesAreListedInOrderAndKeyedByTitle)
{
    EXPECT_EQ(settings.selectList()->items(), QStringList({"Network", "System", "Diagnostics"}));
    EXPECT_EQ(settings.clientView()->count(), 3);
    // The container hands back the very agent it was given, so the pointers can be compared.
    EXPECT_EQ(settings.agentForTitle(QStringLiteral("System")), system.getSettingItemByID(QStringLiteral("System")));
    EXPECT_EQ(SettingsController::moduleIdentifier(), QStringLiteral("SETTINGS"));
    ASSERT_NE(settings.imageTabItemAgent(), nullptr);
    EXPECT_EQ(settings.imageTabItemAgent()->identifierString(), QStringLiteral("SETTINGS"));
    EXPECT_EQ(settings.imageTabItemAgent()->tabView(), settings.view());
    EXPECT_EQ(settings.initModule(), 0);
}

TEST_F(SettingsContainer, ChoosingAPageRunsItsActionBeforeItShows)
{
    settings.switch2Setting(QStringLiteral("System"));
    // The fake page notes whether it was visible when its action ran. "hidden" proves that the
    // action came before the switch, so a page can refresh before the user sees it.
    EXPECT_EQ(journal.calls, QStringList({"system.settingViewSelected hidden"}));
    EXPECT_EQ(shownPage(settings), QStringLiteral("System"));
    EXPECT_EQ(settings.currentSelection(), QStringLiteral("System"));

    // A page without an action only shows.
    settings.switch2Setting(QStringLiteral("Diagnostics"));
    // Still the one entry from the System page: Diagnostics was made without an action.
    EXPECT_EQ(journal.calls.size(), 1);
    EXPECT_EQ(shownPage(settings), QStringLiteral("Diagnostics"));
}

TEST_F(SettingsContainer, ChoosingTheShownPageOrAnUnknownTitleChangesNothing)
{
    // The first page is the one the page view shows before any choice.
    settings.switch2Setting(QStringLiteral("Network"));
    // Being in front is not the same as being chosen: the first choice of this page still runs its
    // action, and the journal says "shown" because no switch was needed.
    ASSERT_EQ(journal.calls, QStringList({"network.settingViewSelected shown"}));

    settings.switch2Setting(QStringLiteral("Network"));
    settings.switch2Setting(QStringLiteral("No such page"));
    // Neither the repeated choice nor the unknown title ran an action, and the selection stays
    // where it was.
    EXPECT_EQ(journal.calls.size(), 1);
    EXPECT_EQ(settings.currentSelection(), QStringLiteral("Network"));
    EXPECT_EQ(shownPage(settings), QStringLiteral("Network"));
}

TEST_F(SettingsContainer, TheChangeCallbackRunsAfterEveryPageChange)
{
    CallCounter counter;
    // The callback is named as a string and called on the given object. Of the three choices
    // below, the last names the page already chosen, so only two count.
    settings.setSettingChangedAction("hit", &counter);
    settings.switch2Setting(QStringLiteral("System"));
    settings.switch2Setting(QStringLiteral("Network"));
    settings.switch2Setting(QStringLiteral("Network"));
    EXPECT_EQ(counter.hits, 2);
}

TEST_F(SettingsContainer, ARemovedRowKeepsItsPageBehind)
{
    // Only the row in the list goes. The view still holds three pages and the agent can still be
    // found by its title, so the count of pages may exceed the count of rows.
    settings.removeSettingsItem(QStringLiteral("System"));
    EXPECT_EQ(settings.selectList()->items(), QStringList({"Network", "Diagnostics"}));
    EXPECT_EQ(settings.clientView()->count(), 3);
    EXPECT_NE(settings.agentForTitle(QStringLiteral("System")), nullptr);
}

namespace {

class CommunicationContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The controller gets its pages from these two makers. Each also stores the pointer in the
        // fixture, so the tests can look at the pages; the fixture itself never deletes them.
        communication = std::make_unique<CommunicationController>(
            [this] { return (sms = new FakeModule(QStringLiteral("sms"), journal))->withSettingsPage(qtTrId("IDS_SMS_SETTINGS")); },
            [this] { return pb = new FakeModule(QStringLiteral("pb"), journal); });
    }
    // Plays the part of the contacts page reporting that its entries are loaded. The tests read
    // the journal right afterwards without running the event loop, so they rely on delivery during
    // the post.
    void pbInitComplete() { platform::NotificationCenter::defaultCenter().post(QStringLiteral("PB_INIT_COMPLETE")); }

    Journal journal;
    FakeModule* sms = nullptr;
    FakeModule* pb = nullptr;
    std::unique_ptr<CommunicationController> communication;
};

} // namespace

TEST_F(CommunicationContainer, HoldsTheSmsPageFirstAndShowsIt)
{
    TabViewFrame* frame = communication->getTabViewFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->tabView()->count(), 2);
    // The SMS page is in front without any call to switchTab.
    EXPECT_EQ(frame->tabView()->currentWidget(), sms->view());
    EXPECT_EQ(communication->getSMSController(), sms);
    EXPECT_EQ(communication->getPhoneBookController(), pb);
    EXPECT_EQ(communication->imageTabItemAgent()->identifierString(), qtTrId("IDS_COMMUNICATION"));
    EXPECT_EQ(communication->imageTabItemAgent()->tabView(), frame->view());
    // The SMS settings page is the SMS page's.
    EXPECT_EQ(communication->getSettingItemByID(qtTrId("IDS_SMS_SETTINGS")),
              sms->getSettingItemByID(qtTrId("IDS_SMS_SETTINGS")));

    frame->switchTab(qtTrId("IDS_CONTACTS"));
    EXPECT_EQ(frame->tabView()->currentWidget(), pb->view());
}

TEST_F(CommunicationContainer, ContactsStartFirstAndSmsOnEveryLoadedPhonebook)
{
    pbInitComplete(); // before the start: nobody listens
    EXPECT_TRUE(journal.calls.isEmpty());

    EXPECT_EQ(communication->initModule(), 0);
    // Starting the controller starts only the contacts page; the SMS page waits for the
    // notification.
    EXPECT_EQ(journal.calls, QStringList({"pb.initModule"}));
    pbInitComplete();
    pbInitComplete();
    // The registration survives the first notification, so each further one starts the SMS page
    // again.
    EXPECT_EQ(journal.calls, QStringList({"pb.initModule", "sms.initModule", "sms.initModule"}));
}

TEST_F(CommunicationContainer, ASecondStartWithoutResetRegistersOnce)
{
    communication->initModule();
    communication->initModule();
    pbInitComplete();
    EXPECT_EQ(journal.count(QStringLiteral("pb.initModule")), 2);
    // Both starts reach the contacts page, but the observer is registered once. A second
    // registration would show here as two SMS starts for one notification.
    EXPECT_EQ(journal.count(QStringLiteral("sms.initModule")), 1);
}

TEST_F(CommunicationContainer, AfterAResetTheSmsPageWaitsForTheNextStart)
{
    communication->initModule();
    communication->reset();
    // The contacts page is reset before the SMS page.
    EXPECT_EQ(journal.calls, QStringList({"pb.initModule", "pb.reset", "sms.reset"}));
    pbInitComplete();
    // The reset also ends the listening, so a late notification does not start the SMS page.
    EXPECT_EQ(journal.count(QStringLiteral("sms.initModule")), 0);

    // The next start registers anew, and one notification again gives one SMS start.
    communication->initModule();
    pbInitComplete();
    EXPECT_EQ(journal.count(QStringLiteral("sms.initModule")), 1);
}

TEST(CommunicationContainerWithoutPages, LeavesTheirPlacesEmpty)
{
    // Covers both ways to have no page: a maker that is itself empty and a maker that returns
    // null. Start, notification, reset and the settings lookup all have to cope with that.
    CommunicationController communication(nullptr, [] { return nullptr; });
    EXPECT_EQ(communication.getTabViewFrame()->tabView()->count(), 0);
    EXPECT_EQ(communication.initModule(), 0);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("PB_INIT_COMPLETE"));
    communication.reset();
    EXPECT_EQ(communication.getSettingItemByID(qtTrId("IDS_SMS_SETTINGS")), nullptr);
}
