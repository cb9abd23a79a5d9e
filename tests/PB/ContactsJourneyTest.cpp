// The contacts page inside the whole application: the main window, the
// start-up chain, the worker thread and the embedded simulated stick. The
// security and network pages are stand-ins that carry the chain on.

#include "PBPageFixture.h"

#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include "CNSPopupButton.h"
#include "CNSTextField.h"
#include "CommunicationController.h"
#include "MainController.h"
#include "PhoneBookSelectWindow.h"
#include "SelectList.h"
#include "TabViewFrame.h"

namespace {

// Posting waits for the next pass of the event loop, so the answer arrives after the module call
// that asked for it has returned. Posting from inside initModule or checkPin would re-enter the
// chain in the middle of its own step. The name and the user info are captured by value because
// the caller's are gone by the time the timer fires.
void postLater(const QString& name, const QVariantMap& userInfo = {})
{
    QTimer::singleShot(0, [name, userInfo] { platform::NotificationCenter::defaultCenter().post(name, nullptr, userInfo); });
}

// A module whose two steps run a hook when one is set and report 0 in either case. An unset hook
// leaves the step without an answer, so a maker has to set the one the chain waits on.
class ChainModule : public ModuleProtocol {
public:
    std::function<void()> onInit;
    std::function<void()> onCheckPin;
    int initModule() override
    {
        if (onInit)
            onInit();
        return 0;
    }
    int checkPin() override
    {
        if (onCheckPin)
            onCheckPin();
        return 0;
    }
};

// Holds the application from outside: SetUp only builds it, and the test starts it once the stick
// is plugged in. The page and the service are unknown until then. The maker fills in the first and
// the observer of the init notification the second, so neither may be used before the start-up
// wait is over.
class ContactsJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        // The contacts file lies in the user data folder and not in the temporary one, so contacts
        // left by an earlier test would be read as this one's.
        QFile::remove(PBPageFixture::localPath());
        // Both observers are registered under the same recorder object, so the single
        // removeObserver in TearDown drops them together.
        platform::NotificationCenter::defaultCenter().addObserver(&recorder, PhoneBookSelectWindow::kSelected,
                                                                  [this](const platform::Notification& n) {
                                                                      picked = n.userInfo.value("KEY_VALUE_OBJECT").toList();
                                                                  });
        platform::NotificationCenter::defaultCenter().addObserver(
            &recorder, PhoneBookService::kInitComplete,
            [this](const platform::Notification& n) { service = PhoneBookService::fromUserInfo(n.userInfo); });

        MainController::ModuleMakers makers = MainController::defaultModuleMakers();
        // The maker hands the page to the main controller and keeps only a plain pointer to it. At
        // scale 0.05 a timer of one second fires after 50 ms.
        makers.phoneBook = [this] {
            page = new PhoneBookContoroller();
            page->setTimerScale(0.05);
            return page;
        };
        makers.pin = [] {
            auto* pin = new ChainModule();
            pin->onCheckPin = [] { postLater("PIN_STATUS_UPDATE", {{"PIN STATUS", 1}}); };
            return pin;
        };
        makers.network = [] {
            auto* network = new ChainModule();
            network->onInit = [] { postLater("NETWROKINFO_UPDATE", {{"RSSI", 4}, {"OPERATOR", "Op"}, {"SELMODE", 0}}); };
            return network;
        };
        shell = std::make_unique<MainController>(makers);
        shell->setTimerScale(0.05);
    }
    void TearDown() override
    {
        // Boxes are closed while the page that opened them is still there. The application goes
        // next, while its stick still exists, and the stick is detached before it is destroyed
        // because the simulated bus was given a plain pointer to it.
        closeBoxes();
        shell.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        QFile::remove(PBPageFixture::localPath());
    }
    std::map<int, std::string> simOnStick()
    {
        // The map is built inside the callback and returned as a copy, so no reference into the
        // firmware gets out. Names are narrowed character by character from UTF-16, which keeps
        // ASCII names only; the number comes without its plus sign.
        return stick->modem()->withFirmware([](stick::Firmware& fw) {
            std::map<int, std::string> out;
            for (const auto& [index, e] : fw.feature<stick::PhonebookFeature>().sim.entries)
                out[index] = std::string(e.name.begin(), e.name.end()) + "|" + e.number;
            return out;
        });
    }
    void selectRows(const QList<int>& rows)
    {
        CNSTableView* table = page->tableView();
        table->clearSelection();
        for (int row : rows) {
            // A click on the row's name cell, the first with Ctrl held for the others.
            const QRect cell = table->visualRect(table->model()->index(row, 1));
            // The plain click starts a new selection and the Ctrl clicks add to it. The test
            // compares row values, not positions, so a first row listed twice would be clicked
            // plainly again and drop the rows chosen in between.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, row == rows.first() ? Qt::NoModifier : Qt::ControlModifier,
                              cell.center());
        }
    }
    // A click on the store's row of the list on the left.
    void chooseStore(int store)
    {
        // The store constant doubles as the row in the list, so the order of the list has to match
        // the constants.
        CNSTableView* list = page->storeList()->tableView();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(store, 0)).center());
    }
    void click(QAbstractButton* button)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The failure is
        // recorded, the click is skipped and the test runs on.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::unique_ptr<MainController> shell;
    PhoneBookContoroller* page = nullptr;
    std::shared_ptr<PhoneBookService> service;
    QObject recorder;
    QVariantList picked;
};

// The steps build on each other's SIM places: Anna is at 1, Bob is added at 2, Emil and Dora are
// copied to 3 and 4, and deleting Bob leaves 1, 3 and 4. Changing one step shifts the expected
// values of those after it.
TEST_F(ContactsJourney, ListAddEditDeleteCopySearchAndPick)
{
    // PB_STORE 1 marks a computer contact. The file has to be written before the application
    // starts, since the page reads it during its start.
    QVariantList local{QVariantMap{{"PB_NAME", "Dora"}, {"PB_NUMBER", "+49301234"}, {"PB_STORE", 1}},
                       QVariantMap{{"PB_NAME", "Emil"}, {"PB_NUMBER", "0404711"}, {"PB_STORE", 1}}};
    ASSERT_TRUE(platform::PropertyList::writeFile(PBPageFixture::localPath(), local).ok());
    stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
    platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
    ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
    stick->modem()->withFirmware([](stick::Firmware& fw) {
        auto& pb = fw.feature<stick::PhonebookFeature>();
        stick::PhonebookFeature::Entry anna;
        anna.number = "491701234567";
        // With this type the page puts a plus sign before the number: the stick holds 491701234567
        // and the list shows +491701234567.
        anna.type = 145;
        anna.name = u"Anna";
        pb.sim.entries[1] = anna;
        return 0;
    });

    shell->awakeFromNib();
    shell->window()->show();
    // The long limit covers the whole chain, from the worker's start through the PIN and network
    // answers to the SIM read. The page pointer is tested first because the page is made only on
    // the way.
    ASSERT_TRUE(spinUntil([&] { return page != nullptr && page->isDeviceOK(); }, 30000));
    ASSERT_NE(service, nullptr);

    // The contacts page in view: the communication tab, its contacts sub-page.
    CommunicationController* communication = shell->communicationController();
    shell->switch2Module(qtTrId("IDS_COMMUNICATION"));
    communication->getTabViewFrame()->switchTab(qtTrId("IDS_CONTACTS"));
    // The clicks below are aimed at cell positions, which need the page to be laid out and on
    // screen.
    ASSERT_TRUE(spinUntil([&] { return page->view()->isVisible(); }));

    // List.
    EXPECT_EQ(PBPageFixture::texts(page->simRecords()), QStringList({"Anna|+491701234567"}));
    EXPECT_EQ(page->tableView()->model()->rowCount(), 1);
    savePicture(shell->window(), "journey_list");

    // Add to the SIM.
    click(page->newButton());
    QTest::keyClicks(page->nameField(), "Bob");
    QTest::keyClicks(page->numberField(), "0301112233");
    click(page->editOKButton());
    ASSERT_TRUE(spinUntil([&] { return page->simRecords().size() == 2; }));
    EXPECT_EQ(simOnStick().at(2), "Bob|0301112233");

    // Edit Anna (now the second row).
    selectRows({1});
    ASSERT_EQ(page->tableView()->selectionModel()->selectedRows().size(), 1);
    click(page->editButton());
    // With the old name selected the first key replaces it; without this the typed text would be
    // added to "Anna".
    page->nameField()->selectAll();
    QTest::keyClicks(page->nameField(), "Annette");
    click(page->editOKButton());
    // A SIM edit is finished by the worker's answer, so the test waits for the sheet to close
    // before it looks at the stick.
    ASSERT_TRUE(spinUntil([&] { return !page->editSheet()->isVisible(); }));
    EXPECT_EQ(simOnStick().at(1), "Annette|491701234567");
    EXPECT_EQ(PBPageFixture::texts(page->simRecords()).last(), "Annette|+491701234567");

    // Copy both computer contacts to the SIM.
    chooseStore(PB_STORE_LOCAL);
    ASSERT_EQ(page->currentStore(), PB_STORE_LOCAL);
    // Copying to the SIM starts at the last selected row, which is why Emil (row 1) gets place 3
    // and Dora (row 0) place 4.
    selectRows({0, 1});
    click(page->copyButton());
    QMenu* menu = page->copyMenu();
    ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }));
    // With the computer's store in view, the menu offers only the SIM as a target.
    EXPECT_FALSE(page->copyToPcAction()->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(page->copyToSimAction()).center());
    ASSERT_TRUE(spinUntil([&] { return !page->isCopying(); }));
    EXPECT_EQ(simOnStick().size(), 4u);
    EXPECT_EQ(simOnStick().at(3), "Emil|0404711");
    EXPECT_EQ(simOnStick().at(4), "Dora|49301234");

    // Delete Bob from the SIM.
    chooseStore(PB_STORE_SIM);
    ASSERT_EQ(page->currentStore(), PB_STORE_SIM);
    // The row is looked up because the copies have moved the list. indexOf gives -1 when Bob is
    // missing, and the next check stops the test before that is used as a row.
    const int bobRow = static_cast<int>(PBPageFixture::texts(page->simRecords()).indexOf("Bob|0301112233"));
    ASSERT_GE(bobRow, 0);
    selectRows({bobRow});
    click(page->deleteButton());
    ASSERT_TRUE(answerBox(true));
    ASSERT_TRUE(spinUntil([&] { return page->simRecords().size() == 3; }));
    EXPECT_EQ(simOnStick().count(2), 0u);
    EXPECT_EQ(simOnStick().size(), 3u);

    // Search.
    click(page->searchButton());
    QTest::keyClicks(page->searchField(), "Ann");
    // Search mode begins a moment after the last key, so it has to be waited for; the button ends
    // it at once.
    ASSERT_TRUE(spinUntil([&] { return page->isSearchMode(); }));
    EXPECT_EQ(PBPageFixture::texts(page->searchRecords()), QStringList({"Annette|+491701234567"}));
    savePicture(shell->window(), "journey_search");
    click(page->searchButton());
    EXPECT_FALSE(page->isSearchMode());

    // Pick, as the SMS page does: the service opens the picker on the window.
    EXPECT_EQ(service->fuzzyQueryNameByNumber("1701234567", false, true), "Annette");
    // Emil is on both stores now: no longer unique.
    EXPECT_EQ(service->fuzzyQueryNameByNumber("0404711", false, true), "");
    EXPECT_EQ(service->fuzzyQueryNameByNumber("0404711", false, false), "Emil");
    service->showSelectWindow(shell->window());
    PhoneBookSelectWindow* picker = page->selectWindow();
    ASSERT_TRUE(picker->isVisible());
    picker->storePopup()->setCurrentIndex(PB_STORE_ALL);
    picker->actionStoreSelected(PB_STORE_ALL);
    // Column 0 holds the tick that chooses a contact; the name cell is in column 1.
    const QRect firstTick = picker->tableView()->visualRect(picker->tableView()->model()->index(0, 0));
    QTest::mouseClick(picker->tableView()->viewport(), Qt::LeftButton, {}, firstTick.center());
    savePicture(picker, "journey_picker");
    QTest::mouseClick(picker->okButton(), Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_FALSE(picker->isVisible());
    // The picker's first row under "all" is the first of the page's combined list, so the expected
    // name is read from there and does not depend on the order of the stores.
    const QString firstName = PBText(page->allRecords().first(), kPBName);
    EXPECT_EQ(picked[0].toMap().value("PB_NAME").toString(), firstName);
}

} // namespace
