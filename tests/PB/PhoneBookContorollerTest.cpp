/*
 * Works the contacts page by clicks, typed keys, menu actions and posted notifications, and
 * compares its lists with the SIM on the stick and the file on disk. Tests seed both stores first,
 * because starting the page reads them. SIM changes travel through the worker thread, so their
 * results are waited for with spinUntil, while changes to computer contacts are finished when the
 * click returns. Where something must not happen, a test spins for a fixed time and then looks.
 * Several tests depend on the order in which observers were registered, since that is the order
 * they are called in.
 */
#include "PBPageFixture.h"

#include <QHeaderView>

#include "CNSPopupButton.h"
#include "CNSProgressBar.h"
#include "CNSTextField.h"
#include "PhoneBookSelectWindow.h"
#include "SelectList.h"

namespace {

using Page = PBPageFixture;

// Covers the first read, a second read within the same start and an answer with foreign entries.
// The service must be announced once, yet go on seeing the current lists.
TEST_F(Page, ReadsBothStoresAndAnnouncesTheServiceOnce)
{
    seedSim({{1, "491701234567", "Anna"}, {2, "0301112233", "Bob"}, {4, "17012", "Carl"}});
    writeLocal({{"Dora", "+49301234"}, {"Emil", "0404711"}});
    ASSERT_TRUE(startPage());
    EXPECT_EQ(texts(page->simRecords()), QStringList({"Anna|491701234567", "Bob|0301112233", "Carl|17012"}));
    // The third row has location 4, as place 3 is empty: a row is no substitute for the SIM
    // location when something is changed on the stick.
    EXPECT_EQ(PBField(page->simRecords().at(2), kPBIndex).toInt(), 4);
    EXPECT_EQ(texts(page->localRecords()), QStringList({"Dora|+49301234", "Emil|0404711"}));
    EXPECT_EQ(texts(page->allRecords()).size(), 5);
    EXPECT_EQ(page->simCounter()->text(), "3/250");
    EXPECT_EQ(page->localCounter()->text(), "2/1500");
    EXPECT_TRUE(page->simCounter()->isVisible());
    EXPECT_TRUE(page->newButton()->isEnabled());
    EXPECT_EQ(page->simMaxNameLen(), 14);
    EXPECT_EQ(page->simMaxNumberLen(), 20);

    ASSERT_EQ(services.size(), 1u);
    ASSERT_NE(services[0], nullptr);
    // The lookup matches the end of the number: 01234567 are the last eight digits of
    // 491701234567.
    EXPECT_EQ(services[0]->fuzzyQueryNameByNumber("01234567", false, true), "Anna");
    EXPECT_EQ(services[0]->findFristRecordNumberByName("Emil"), "0404711");
    EXPECT_EQ(page->tableView()->model()->rowCount(), 3);
    savePicture(mainWindow.get(), "contacts_sim");

    // A later read of the same start only refreshes the lists.
    seedSim({{5, "999", "Finn"}});
    shell->sendASyncWorkMessage(MESSAGE_PB_INIT_LIST);
    ASSERT_TRUE(spinUntil([&] { return page->simRecords().size() == 4; }));
    // A second announcement that must not come cannot be waited for, so it is given 100 ms to show
    // up before the count is checked.
    spinFor(100);
    EXPECT_EQ(services.size(), 1u);
    EXPECT_EQ(services[0]->fuzzyQueryNameByNumber("999", false, false), "Finn");

    // An answer that also lists modem contacts: only the SIM's are kept.
    QVariantMap mixed;
    // In each item a first value of 0 marks a SIM entry and 1 a modem entry; the last value is the
    // location. Gus and the modem entry share location 1, so the location alone cannot tell them
    // apart.
    WorkNotification::SetValueObject(mixed, QVariant::fromValue(QList<BLPbItem>{
                                                {0, "Gus", "0111", 1}, {1, "Modem", "0222", 1}, {0, "Hal", "0333", 2}}));
    // Posting directly runs the page's handler before the call returns, so the lists can be
    // checked without a wait. The answer replaces the SIM list as a whole.
    platform::NotificationCenter::defaultCenter().post(MESSAGE_PB_INIT_LIST, nullptr, mixed);
    EXPECT_EQ(texts(page->simRecords()), QStringList({"Gus|0111", "Hal|0333"}));
    EXPECT_EQ(services[0]->fuzzyQueryNameByNumber("0222", false, false), "");
}

TEST_F(Page, AnEmptySimStillStartsTheServiceAndABusySimIsAskedAgain)
{
    // The SIM answers "busy" to its first phonebook commands: the list read
    // is repeated after its pause and the storage read after one second.
    phonebook([](stick::PhonebookFeature& pb) { return pb.busyAnswers = 3; });
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, int>> storageAnswers; // when, and the error code
    int listAnswers = 0;
    QObject watch;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Registered before the page exists, so it runs ahead of the page's own handler. The new busy
    // answer is therefore set before the page reacts to the good list by asking for the storage.
    center.addObserver(&watch, MESSAGE_PB_INIT_LIST, [&](const platform::Notification& n) {
        // Busy again for the storage read that the good list answer starts.
        if (WorkNotification::GetErrorCode(n.userInfo) == 0)
            phonebook([](stick::PhonebookFeature& pb) { return pb.busyAnswers = 1; });
        ++listAnswers;
    });
    center.addObserver(&watch, MESSAGE_PB_GET_STORAGE_INFO, [&](const platform::Notification& n) {
        storageAnswers.emplace_back(clock.elapsed(), WorkNotification::GetErrorCode(n.userInfo));
    });
    // Slower timers here, so that "at once" and "after a second" lie far apart.
    constexpr double kSlower = 0.2;
    page = std::make_unique<PhoneBookContoroller>();
    // startPage keeps a page that is already there, so this slower scale stays in force.
    page->setTimerScale(kSlower);
    ASSERT_TRUE(startPage());
    center.removeObserver(&watch);
    // At least one busy answer and one good one; how many retries the list needs is left open.
    EXPECT_GE(listAnswers, 2);
    EXPECT_TRUE(page->simRecords().isEmpty());
    EXPECT_EQ(services.size(), 1u);
    EXPECT_EQ(page->simCounter()->text(), "0/250");
    // Exactly two storage answers: the busy one and the good one after the retry. A third would
    // mean that the page went on asking after it had succeeded.
    ASSERT_EQ(storageAnswers.size(), 2u);
    EXPECT_NE(storageAnswers[0].second, 0);
    EXPECT_EQ(storageAnswers[1].second, 0);
    // Asked again after the (scaled) second, not at once.
    EXPECT_GE(storageAnswers[1].first - storageAnswers[0].first, static_cast<qint64>(1000 * kSlower * 0.9));
}

TEST_F(Page, AddsEditsAndDeletesSimContactsOnTheStick)
{
    seedSim({{1, "0301112233", "Bob"}, {2, "0302223344", "Cleo"}});
    ASSERT_TRUE(startPage());

    click(page->newButton());
    ASSERT_TRUE(page->editSheet()->isVisible());
    // The sheet takes over the store in view, here the SIM.
    EXPECT_EQ(page->editStorePopup()->currentIndex(), PB_STORE_SIM);
    EXPECT_FALSE(page->editOKButton()->isEnabled());
    type(page->nameField(), "Anna");
    type(page->numberField(), "+491701234567");
    savePicture(page->editSheet(), "contacts_new_sheet");
    click(page->editOKButton());
    ASSERT_TRUE(spinUntil([&] { return page->simRecords().size() == 3; }));
    EXPECT_FALSE(page->editSheet()->isVisible());
    // New contacts come first, at the lowest free place of the SIM.
    EXPECT_EQ(texts(page->simRecords()).first(), "Anna|+491701234567");
    // Places 1 and 2 are taken, so the new contact gets location 3 although it is shown in row 0.
    EXPECT_EQ(PBField(page->simRecords().first(), kPBIndex).toInt(), 3);
    // The stick stores the digits without the plus sign, while the page goes on showing it.
    EXPECT_EQ(simOnStick().at(3), "Anna|491701234567");
    EXPECT_EQ(page->simCounter()->text(), "3/250");
    EXPECT_EQ(postsNamed("PHONEBOOK_UPDATE"), 1);

    // Edit Bob (row 1); the selection moves before the answer arrives.
    selectRows({1});
    click(page->editButton());
    EXPECT_EQ(page->nameField()->text(), "Bob");
    EXPECT_FALSE(page->editStorePopup()->isEnabled());
    type(page->nameField(), "Robert");
    click(page->editOKButton());
    // Cleo is selected while Bob's change is still on its way. The answer has to be applied to the
    // contact that was sent; using the current selection would rename Cleo in the list while the
    // stick renamed Bob.
    selectRows({2});
    ASSERT_TRUE(spinUntil([&] { return !page->editSheet()->isVisible(); }));
    EXPECT_EQ(simOnStick().at(1), "Robert|0301112233");
    EXPECT_EQ(texts(page->simRecords()), QStringList({"Anna|+491701234567", "Robert|0301112233", "Cleo|0302223344"}));

    // Delete Cleo after the confirmation.
    selectRows({2});
    click(page->deleteButton());
    ASSERT_TRUE(answerBox(true));
    ASSERT_TRUE(spinUntil([&] { return page->simRecords().size() == 2; }));
    // Cleo was in row 2 and also at location 2, and it is the location that must be empty now.
    EXPECT_EQ(simOnStick().count(2), 0u);
    EXPECT_EQ(page->simCounter()->text(), "2/250");
    EXPECT_EQ(services.at(0)->fuzzyQueryNameByNumber("0302223344", false, false), "");
}

// OK is the contact sheet's default: Enter in a field saves once both are
// filled; before that it does nothing. Escape cancels.
TEST_F(Page, EnterSavesTheContactSheetAndEscapeCancelsIt)
{
    // One contact on the SIM gives a count to compare with: it must still be 1 after Escape and
    // become 2 after the second Enter.
    seedSim({{1, "0301112233", "Bob"}});
    ASSERT_TRUE(startPage());
    click(page->newButton());
    ASSERT_TRUE(page->editSheet()->isVisible());
    EXPECT_TRUE(page->editOKButton()->isDefault());
    type(page->nameField(), "Anna");
    // Enter reaches the default button only while that is enabled, and with an empty number it is
    // not.
    QTest::keyClick(page->nameField(), Qt::Key_Return);
    EXPECT_TRUE(page->editSheet()->isVisible()) << "no number yet: OK is off";
    QTest::keyClick(page->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(page->editSheet()->isVisible());
    EXPECT_EQ(page->simRecords().size(), 1);

    click(page->newButton());
    type(page->nameField(), "Anna");
    type(page->numberField(), "+491701234567");
    QTest::keyClick(page->numberField(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return page->simRecords().size() == 2; }));
    EXPECT_FALSE(page->editSheet()->isVisible());
    // The lowest free place is 2, so exactly one entry there shows that Enter saved the contact.
    EXPECT_EQ(simOnStick().count(2), 1u);
}

TEST_F(Page, AddsEditsAndDeletesComputerContactsInTheFile)
{
    writeLocal({{"Dora", "0301"}});
    ASSERT_TRUE(startPage());
    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    ASSERT_EQ(page->currentStore(), PB_STORE_LOCAL);

    click(page->newButton());
    EXPECT_EQ(page->editStorePopup()->currentIndex(), PB_STORE_LOCAL);
    type(page->nameField(), "Emil");
    type(page->numberField(), "0404711");
    click(page->editOKButton());
    // Saving to the computer involves no worker, so the sheet is closed and the file written by
    // the time the click returns.
    EXPECT_FALSE(page->editSheet()->isVisible());
    // Computer contacts are added at the end, unlike new SIM contacts, which are shown first.
    EXPECT_EQ(localOnDisk(), QStringList({"Dora|0301", "Emil|0404711"}));
    EXPECT_EQ(page->localCounter()->text(), "2/1500");

    selectRows({0});
    click(page->editButton());
    // Star and hash are accepted in a number along with digits.
    type(page->numberField(), "0301*99#");
    click(page->editOKButton());
    EXPECT_EQ(localOnDisk(), QStringList({"Dora|0301*99#", "Emil|0404711"}));

    selectRows({0, 1});
    // Editing needs exactly one selected row; deleting takes several.
    EXPECT_FALSE(page->editButton()->isEnabled());
    click(page->deleteButton());
    ASSERT_TRUE(answerBox(true));
    EXPECT_TRUE(localOnDisk().isEmpty());
    EXPECT_TRUE(page->localRecords().isEmpty());
    EXPECT_TRUE(simOnStick().empty()); // the SIM never saw any of it
}

// Deleting from the last row up keeps the remaining row numbers valid, since removing a row moves
// only those below it. One request per answer is what lets a cancel take effect between two
// deletions.
TEST_F(Page, DeletesSimRowsOneRequestPerAnswerFromTheLastAndStopsOnCancel)
{
    std::vector<std::tuple<int, std::string, std::string>> ten;
    for (int i = 1; i <= 10; ++i)
        ten.emplace_back(i, "03011" + std::to_string(100 + i), "C" + std::to_string(i));
    seedSim(ten);
    ASSERT_TRUE(startPage());

    struct Answer {
        int index;
        int pending; // requests still without an answer when this one arrived
    };
    std::vector<Answer> answers;
    bool cancelAfterFirst = false;
    int base = 0; // requests without an answer before the deletions start
    QObject watch;
    platform::NotificationCenter::defaultCenter().addObserver(&watch, MESSAGE_PB_DELETE_ITEM, [&](const platform::Notification& n) {
        // The baseline is subtracted so that only requests made by the deletion count as pending.
        answers.push_back({WorkNotification::GetUserInfo(n.userInfo).value<BLPBDeleteItem>().nIndex,
                           WorkNotification::getQueueItemCount() - base});
        // The click falls inside the answer's delivery, before the page has handled that answer,
        // so the page must notice the cancel before it sends the next request.
        if (cancelAfterFirst && answers.size() == 1)
            QTest::mouseClick(page->progressBar()->cancelButton(), Qt::LeftButton);
    });
    // This observer runs before the page's: re-register the page behind it.
    page->reset();
    // The reset and new start register the page's observers again, now behind the watch. Otherwise
    // the page would already have sent its next request when the watch counts, and pending would
    // not be 0.
    ASSERT_TRUE(startPage());

    // All three: rows 7, 5, 2 (locations 8, 6, 3), each after the previous answer.
    spinFor(50);
    base = WorkNotification::getQueueItemCount();
    // Places 1 to 10 are filled without a gap, so row r holds location r + 1: rows 2, 5 and 7 are
    // locations 3, 6 and 8, and they are deleted in the order 8, 6, 3.
    selectRows({2, 5, 7});
    click(page->deleteButton());
    ASSERT_TRUE(answerBox(true));
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[0].index, 8);
    EXPECT_EQ(answers[1].index, 6);
    EXPECT_EQ(answers[2].index, 3);
    for (const Answer& a : answers)
        EXPECT_EQ(a.pending, 0);
    EXPECT_EQ(simOnStick().size(), 7u);
    EXPECT_EQ(page->simRecords().size(), 7);
    EXPECT_TRUE(page->progressBar()->isStoped());

    // Again, cancelled after the first answer: only the last row goes.
    answers.clear();
    cancelAfterFirst = true;
    const QStringList before = texts(page->simRecords());
    // Locations 1, 2, 4, 5, 7, 9 and 10 are left, so these rows are locations 4, 9 and 10. Only
    // row 6, location 10, may go before the cancel.
    selectRows({2, 5, 6});
    click(page->deleteButton());
    ASSERT_TRUE(answerBox(true));
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 1; }));
    // Time for further deletions to arrive if the cancel had been ignored.
    spinFor(150);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(simOnStick().size(), 6u);
    QStringList expected = before;
    expected.removeAt(6);
    EXPECT_EQ(texts(page->simRecords()), expected);
    platform::NotificationCenter::defaultCenter().removeObserver(&watch);
}

TEST_F(Page, CopiesTenComputerContactsIntoFiveFreeSimPlaces)
{
    seedSim({{1, "0301", "A"}, {2, "0302", "B"}, {3, "0303", "C"}});
    // Eight places with three taken leave five free, half of what is about to be copied.
    phonebook([](stick::PhonebookFeature& pb) { return pb.sim.total = 8; });
    std::vector<std::pair<QString, QString>> ten;
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(QStringLiteral("Local %1").arg(i), QStringLiteral("0404%1").arg(i));
    writeLocal(ten);
    ASSERT_TRUE(startPage());
    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    selectRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    page->copyToSimAction()->trigger();
    ASSERT_TRUE(spinUntil([&] { return !page->isCopying(); }));
    // From the last row up, until the SIM was full.
    EXPECT_EQ(simOnStick().size(), 8u);
    // The copy works from the last row up into the lowest free places: Local 9 goes to 4, Local 8
    // to 5, and so on until Local 5 takes 8. Local 4 to Local 0 find no room.
    EXPECT_EQ(simOnStick().at(4), "Local 9|04049");
    EXPECT_EQ(simOnStick().at(8), "Local 5|04045");
    EXPECT_EQ(page->simRecords().size(), 8);
    EXPECT_EQ(page->lastMessage(), "IDS_STORAGE_IS_FULL");
    // The five contacts left over cause one message together, not one each.
    EXPECT_EQ(page->messageCount(), 1);
    // One update for each contact that reached the SIM, since each is its own request with its own
    // answer.
    EXPECT_EQ(postsNamed("PHONEBOOK_UPDATE"), 5);
    EXPECT_TRUE(page->progressBar()->isStoped());
    closeBoxes();

    // Now full: nothing more is sent, the notice comes at once.
    selectRows({0});
    page->copyToSimAction()->trigger();
    // Checked without spinning: a full SIM is recognised from the known counts before any request
    // is made, so the copy never starts.
    EXPECT_EQ(page->lastMessage(), "IDS_STORAGE_IS_FULL");
    EXPECT_EQ(page->messageCount(), 2);
    EXPECT_FALSE(page->isCopying());
    EXPECT_EQ(simOnStick().size(), 8u);
}

TEST_F(Page, CopiesSimContactsToTheComputerUpToItsFreePlaces)
{
    std::vector<std::tuple<int, std::string, std::string>> ten;
    for (int i = 1; i <= 10; ++i)
        ten.emplace_back(i, "0170" + std::to_string(i), "S" + std::to_string(i));
    seedSim(ten);
    std::vector<std::pair<QString, QString>> full;
    // 1495 contacts leave five places below the capacity of 1500.
    for (int i = 0; i < LocalPhoneBookFile::kCapacity - 5; ++i)
        full.emplace_back(QStringLiteral("L%1").arg(i), QStringLiteral("%1").arg(i));
    writeLocal(full);
    ASSERT_TRUE(startPage());
    selectRows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Everything below is checked right after the trigger, because a copy to the computer is
    // finished when it returns.
    page->copyToPcAction()->trigger();
    EXPECT_EQ(page->localRecords().size(), LocalPhoneBookFile::kCapacity);
    const QStringList disk = localOnDisk();
    ASSERT_EQ(disk.size(), LocalPhoneBookFile::kCapacity);
    // The first five selected, in row order.
    EXPECT_EQ(disk.mid(disk.size() - 5), QStringList({"S1|01701", "S2|01702", "S3|01703", "S4|01704", "S5|01705"}));
    EXPECT_EQ(page->lastMessage(), "IDS_STORAGE_IS_FULL");
    EXPECT_EQ(page->localCounter()->text(), "1500/1500");
}

TEST_F(Page, AFullSimRefusesNewContactsBeforeAnythingIsSent)
{
    phonebook([](stick::PhonebookFeature& pb) {
        pb.sim.total = 4;
        stick::PhonebookFeature::fill(pb.sim);
        return 0;
    });
    ASSERT_TRUE(startPage());
    EXPECT_EQ(page->simCounter()->text(), "4/4");
    // The button is off, so the sheet can be reached only by the save request below; the check on
    // OK has to hold by itself.
    EXPECT_FALSE(page->newButton()->isEnabled());
    // Saved from the SMS page onto the SIM: the sheet says so and stays.
    platform::NotificationCenter::defaultCenter().post("PB_SAVE", nullptr,
                                                       {{"VALUE_OBJECT", QVariantMap{{"PB_NUMBER", "0170999"},
                                                                                     {"PB_NAME", "Zoe"},
                                                                                     {"PB_STORE", 0}}}});
    ASSERT_TRUE(page->editSheet()->isVisible());
    click(page->editOKButton());
    EXPECT_EQ(page->lastMessage(), "IDS_STORAGE_IS_FULL");
    EXPECT_TRUE(page->editSheet()->isVisible());
    // Gives a request that was sent after all the time to reach the stick before it is counted.
    spinFor(100);
    EXPECT_EQ(simOnStick().size(), 4u);
}

// A number becomes part of a command to the stick, where a quote or a line break would end its
// argument early. Such numbers are refused on both ways in, the contact sheet and the copy.
TEST_F(Page, NumbersTheSimCannotTakeAreNeverSent)
{
    seedSim({{1, "0301", "A"}});
    // The second number has 21 digits, one more than the SIM's limit of 20. All three are valid
    // content for the computer's file, so the check has to happen when they are copied.
    writeLocal({{"Injected", "0170\";+CFUN=0"}, {"Long", QString(21, QLatin1Char('1'))}, {"Fine", "0170123"}});
    ASSERT_TRUE(startPage());

    // An SMS sender saved as a contact: the text stays out of any command.
    platform::NotificationCenter::defaultCenter().post("PB_SAVE", nullptr,
                                                       {{"VALUE_OBJECT", QVariantMap{{"PB_NUMBER", "+49\r\nAT+CFUN=0"},
                                                                                     {"PB_NAME", "Sender"},
                                                                                     {"PB_STORE", 0}}}});
    click(page->editOKButton());
    EXPECT_EQ(page->lastMessage(), "IDS_INVALID_INPUT");
    page->actionEditCancel();
    closeBoxes();

    // Copying the file's contacts to the SIM sends only the good one.
    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    selectRows({0, 1, 2});
    page->copyToSimAction()->trigger();
    ASSERT_TRUE(spinUntil([&] { return !page->isCopying(); }));
    // The contact that was there plus "Fine". A refused number is skipped and does not stop the
    // copy, though the message about it remains.
    EXPECT_EQ(simOnStick().size(), 2u);
    EXPECT_EQ(simOnStick().at(2), "Fine|0170123");
    EXPECT_EQ(page->lastMessage(), "IDS_INVALID_INPUT");
}

TEST_F(Page, NamesAreCutToTheChosenStoresLimit)
{
    ASSERT_TRUE(startPage());
    click(page->newButton());
    // 26 letters are typed and the first 14 stay.
    type(page->nameField(), "Abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(page->nameField()->text(), "Abcdefghijklmn"); // the SIM's 14
    page->editStorePopup()->setCurrentIndex(PB_STORE_LOCAL);
    type(page->nameField(), QString(45, QLatin1Char('x')));
    // Another store brings another limit: of 45 characters the computer keeps 40.
    EXPECT_EQ(page->nameField()->text().size(), 40);
    // Cyrillic on the SIM: one page of 128 characters, 3 bytes plus one each.
    page->editStorePopup()->setCurrentIndex(PB_STORE_SIM);
    type(page->nameField(), QString::fromUtf8("Борисборисборисборис"));
    // Of the 20 letters 11 fit, because 3 + 11 = 14 bytes. The limit is therefore one of bytes
    // after encoding, not of characters.
    EXPECT_EQ(page->nameField()->text(), QString::fromUtf8("Борисборисб"));
}

TEST_F(Page, AComputerNameLongerThanTheSimsLimitIsKeptWhenTheSheetOpens)
{
    // 20 characters: more than the SIM's 14, within the computer's 40.
    const QString longName = QStringLiteral("Abcdefghijklmnopqrst");
    writeLocal({{longName, "0301"}});
    ASSERT_TRUE(startPage());
    // The sheet's popup was last on the SIM.
    click(page->newButton());
    // The popup is left on the SIM on purpose. If the name were filled in before the popup moved
    // to the computer, it would be cut to the SIM's 14 characters and saved that way.
    ASSERT_EQ(page->editStorePopup()->currentIndex(), PB_STORE_SIM);
    page->actionEditCancel();

    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    selectRows({0});
    click(page->editButton());
    // The name must be whole as soon as the sheet opens; saving only a new number would otherwise
    // shorten it in the file too.
    EXPECT_EQ(page->nameField()->text(), longName);
    type(page->numberField(), "0302");
    click(page->editOKButton());
    EXPECT_EQ(localOnDisk(), QStringList({longName + "|0302"}));

    // The same from the SMS page's save onto the computer.
    page->storeList()->selectItemByIndex(PB_STORE_SIM);
    click(page->newButton());
    page->actionEditCancel();
    platform::NotificationCenter::defaultCenter().post(
        "PB_SAVE", nullptr, {{"VALUE_OBJECT", QVariantMap{{"PB_NUMBER", "0303"}, {"PB_NAME", longName}, {"PB_STORE", 1}}}});
    ASSERT_TRUE(page->editSheet()->isVisible());
    // The save request names the computer's store, so that store's limit has to apply before the
    // name is set, although the SIM was chosen last.
    EXPECT_EQ(page->nameField()->text(), longName);
}

TEST_F(Page, AnEditChangesTheContactItOpenedWithEvenWhenTheViewMovesMeanwhile)
{
    seedSim({{1, "0301", "Simon"}});
    writeLocal({{"Dora", "0404"}});
    ASSERT_TRUE(startPage());
    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    selectRows({0});
    click(page->editButton());
    type(page->nameField(), "Dorothea");
    // A storage answer (a retry after a busy SIM, say) brings the SIM store back into view.
    shell->sendASyncWorkMessage(MESSAGE_PB_GET_STORAGE_INFO);
    // The view must really have moved before OK is clicked. Row 0 is now Simon, so an edit that
    // went by the current store and row would change the wrong contact.
    ASSERT_TRUE(spinUntil([&] { return page->currentStore() == PB_STORE_SIM; }));
    click(page->editOKButton());
    // Leaves time for a mistaken SIM request to arrive, so that the unchanged SIM below means
    // something.
    spinFor(100);
    EXPECT_EQ(localOnDisk(), QStringList({"Dorothea|0404"}));
    EXPECT_EQ(texts(page->localRecords()), QStringList({"Dorothea|0404"}));
    EXPECT_EQ(texts(page->simRecords()), QStringList({"Simon|0301"}));
    EXPECT_EQ(simOnStick().at(1), "Simon|0301");
}

TEST_F(Page, ADamagedComputerFileIsMovedAsideBeforeAnythingIsWritten)
{
    QFile damaged(localPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text breaks off inside a value, so the XML cannot be read to its end, yet a name in it
    // is still recognisable.
    const QByteArray bytes = "<?xml version=\"1.0\"?><plist><array><dict><key>PB_NAME</key><string>Dora";
    damaged.write(bytes);
    damaged.close();
    ASSERT_TRUE(startPage());
    EXPECT_TRUE(page->localRecords().isEmpty());
    // The page starts with an empty computer list, and saving that would overwrite the old bytes.
    // Moving the file first keeps them.
    const QString aside = page->localFile().movedAsidePath();
    ASSERT_FALSE(aside.isEmpty());
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);

    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    click(page->newButton());
    type(page->nameField(), "Emil");
    type(page->numberField(), "0404711");
    click(page->editOKButton());
    // The new file starts from nothing and holds the new contact only; what was in the damaged
    // file is not mixed in.
    EXPECT_EQ(localOnDisk(), QStringList({"Emil|0404711"}));
    QFile again(aside);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
    // TearDown removes only the file at the usual path, so this one has to be removed here.
    QFile::remove(aside);
}

// Adding, editing and deleting each have to leave the list in memory as it was when the file
// cannot be written. Otherwise the page would show contacts that are gone after the next start.
TEST_F(Page, AChangeIsKeptOnlyWhenItsWriteSucceeded)
{
    writeLocal({{"Dora", "0301"}, {"Emil", "0404"}});
    ASSERT_TRUE(startPage());
    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    // A path under a plain file cannot be written, even by root.
    QTemporaryDir blocker;
    QFile plain(blocker.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The path is changed after the page has read the real file, so the list is full and only
    // writing fails.
    page->localFile().setPath(blocker.filePath("plain/LocalPhoneBook.plist"));

    click(page->newButton());
    type(page->nameField(), "Finn");
    type(page->numberField(), "0555");
    click(page->editOKButton());
    EXPECT_EQ(page->lastMessage(), "IDS_FAIL_TO_ADD_CONTACT");
    // The sheet stays open with what was typed, so the user can try again.
    EXPECT_TRUE(page->editSheet()->isVisible());
    EXPECT_EQ(texts(page->localRecords()), QStringList({"Dora|0301", "Emil|0404"}));
    closeBoxes();

    selectRows({1});
    // The sheet is still open from the failed save, so it is cancelled before the edit opens it
    // anew.
    page->actionEditCancel();
    click(page->editButton());
    type(page->nameField(), "Emilia");
    click(page->editOKButton());
    EXPECT_EQ(page->lastMessage(), "IDS_FAIL_TO_SAVE_CONTACT");
    EXPECT_EQ(texts(page->localRecords()), QStringList({"Dora|0301", "Emil|0404"}));
    page->actionEditCancel();
    closeBoxes();

    selectRows({0});
    click(page->deleteButton());
    ASSERT_TRUE(answerBox(true));
    EXPECT_EQ(page->lastMessage(), "IDS_CONTACTS_DELETE_KO");
    EXPECT_EQ(page->localRecords().size(), 2);
    closeBoxes();

    // The retry, once the file can be written: one copy, not two.
    page->localFile().setPath(localPath());
    click(page->newButton());
    type(page->nameField(), "Finn");
    type(page->numberField(), "0555");
    click(page->editOKButton());
    // Had the failed attempt left Finn in the list, he would be written twice here.
    EXPECT_EQ(localOnDisk(), QStringList({"Dora|0301", "Emil|0404", "Finn|0555"}));
    EXPECT_EQ(page->localRecords().size(), 3);
}

TEST_F(Page, SavingFromTheSmsPageWaitsForTheComputerList)
{
    // The request carries a number but no name, and PB_STORE 1 chooses the computer.
    const QVariantMap save{{"VALUE_OBJECT", QVariantMap{{"PB_NUMBER", "+4917012"}, {"PB_STORE", 1}}}};
    page = std::make_unique<PhoneBookContoroller>();
    page->setTimerScale(kScale);
    // The page exists but has not read its file. A contact saved now would be added to an empty
    // list, and writing that would replace the stored contacts, so the request is ignored.
    platform::NotificationCenter::defaultCenter().post("PB_SAVE", nullptr, save);
    EXPECT_FALSE(page->editSheet()->isVisible());
    ASSERT_TRUE(startPage());
    // The earlier request was dropped and not kept for later, so it is posted a second time.
    platform::NotificationCenter::defaultCenter().post("PB_SAVE", nullptr, save);
    ASSERT_TRUE(page->editSheet()->isVisible());
    EXPECT_EQ(page->editTitle()->text(), qtTrId("IDS_NEW_CONTACT"));
    EXPECT_EQ(page->editStorePopup()->currentIndex(), PB_STORE_LOCAL);
    // For a new contact the store can still be changed; when editing, the popup is off.
    EXPECT_TRUE(page->editStorePopup()->isEnabled());
    EXPECT_EQ(page->numberField()->text(), "+4917012");
    EXPECT_TRUE(page->nameField()->text().isEmpty());
    EXPECT_FALSE(page->editOKButton()->isEnabled());
    type(page->nameField(), "Gus");
    click(page->editOKButton());
    EXPECT_EQ(localOnDisk(), QStringList({"Gus|+4917012"}));
}

TEST_F(Page, SearchesAsYouTypeAndSortsStablyByTheClickedColumn)
{
    writeLocal({{"bert", "0303"}, {"Anna", "0301"}, {"Bert", "0302"}, {"Carl", "5550301"}});
    ASSERT_TRUE(startPage());
    // One record without a name sorts as "".
    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    QHeaderView* header = page->tableView()->horizontalHeader();
    const auto clickHeader = [&](int column) {
        // Five pixels inside the left edge of the column and halfway down the header, so the click
        // lands on the title of that column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeader(1); // first click: Z to A, equal names keep their order
    // Upper and lower case compare as equal, so bert and Bert tie and stay in file order, 0303
    // before 0302.
    EXPECT_EQ(texts(page->localRecords()), QStringList({"Carl|5550301", "bert|0303", "Bert|0302", "Anna|0301"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickHeader(1);
    // The tied pair keeps its order in this direction as well. Simply reversing the previous list
    // would put Bert before bert.
    EXPECT_EQ(texts(page->localRecords()), QStringList({"Anna|0301", "bert|0303", "Bert|0302", "Carl|5550301"}));
    // The list hands out the page's own record, so removing the name changes the contact in the
    // page. Row 1 is bert with 0303, who sorts last from Z to A without a name.
    page->localRecords().at(1)->remove(kPBName);
    clickHeader(1);
    EXPECT_EQ(PBText(page->localRecords().last(), kPBNumber), "0303");

    click(page->searchButton());
    ASSERT_TRUE(page->searchField()->isVisible());
    QTest::keyClicks(page->searchField(), "0301");
    ASSERT_TRUE(spinUntil([&] { return page->isSearchMode(); }));
    // The digits may stand anywhere in the number: 0301 is also the end of 5550301. The results
    // keep the store's present order, Carl before Anna.
    EXPECT_EQ(texts(page->searchRecords()), QStringList({"Carl|5550301", "Anna|0301"}));
    savePicture(mainWindow.get(), "contacts_search");
    // Sorting while searching sorts the results only.
    const QStringList store = texts(page->localRecords());
    clickHeader(2);
    // A first click on the number column sorts downwards, and 5550301 already stands before 0301,
    // so the order changes only with the second click.
    EXPECT_EQ(texts(page->searchRecords()), QStringList({"Carl|5550301", "Anna|0301"}));
    clickHeader(2);
    EXPECT_EQ(texts(page->searchRecords()), QStringList({"Anna|0301", "Carl|5550301"}));
    EXPECT_EQ(texts(page->localRecords()), store);

    QTest::keyClicks(page->searchField(), "x");
    // A search that finds nothing stays a search: the table is empty and does not fall back to the
    // whole store.
    ASSERT_TRUE(spinUntil([&] { return page->searchRecords().isEmpty(); }));
    EXPECT_EQ(page->tableView()->model()->rowCount(), 0);
    page->searchField()->clear();
    // Clearing the field ends the search at once, without the pause that follows typing.
    EXPECT_FALSE(page->isSearchMode());
    EXPECT_EQ(page->tableView()->model()->rowCount(), 4);
}

TEST_F(Page, SendSmsHandsOnTheSelectedRecordsInRowOrder)
{
    seedSim({{1, "0301", "A"}, {2, "0302", "B"}, {3, "0303", "C"}});
    ASSERT_TRUE(startPage());
    EXPECT_FALSE(page->sendSmsButton()->isEnabled());
    // Selected from the bottom up, while the posted list is expected from the top down: 0301
    // before 0303.
    selectRows({2, 0});
    click(page->sendSmsButton());
    ASSERT_EQ(postsNamed("SMS_SEND"), 1);
    const QVariantList records = posts.back().second.value("KEY_VALUE_OBJECT").toList();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].toMap().value("PB_NUMBER"), "0301");
    EXPECT_EQ(records[1].toMap().value("PB_NUMBER"), "0303");
}

TEST_F(Page, AResetFreesEverythingAndTheNextStartAnnouncesANewService)
{
    seedSim({{1, "0301", "A"}});
    writeLocal({{"Dora", "0404"}});
    ASSERT_TRUE(startPage());
    page->selectWindow()->showMeFor(mainWindow.get());
    ASSERT_TRUE(page->selectWindow()->isVisible());
    // Holding on to the old service does two things: it shows what a late user of it sees, and it
    // keeps its address in use, so that the comparison with the new service below is meaningful.
    const std::shared_ptr<PhoneBookService> first = services.at(0);

    page->reset();
    EXPECT_FALSE(page->selectWindow()->isVisible());
    EXPECT_TRUE(page->allRecords().isEmpty());
    EXPECT_FALSE(page->newButton()->isEnabled());
    EXPECT_EQ(page->service(), nullptr);
    // The old service's holder sees no contacts any more.
    EXPECT_EQ(first->fuzzyQueryNameByNumber("0301", false, false), "");

    ASSERT_TRUE(startPage());
    ASSERT_EQ(services.size(), 2u);
    EXPECT_NE(services[1], first);
    EXPECT_EQ(services[1]->fuzzyQueryNameByNumber("0301", false, false), "A");
    // The computer's contacts are read afresh and not added to those of the first start.
    EXPECT_EQ(page->localRecords().size(), 1);
}

TEST_F(Page, AHolderOfTheLookupServiceSeesEveryChangeOfTheContacts)
{
    seedSim({{1, "01701234567", "Sim Anna"}});
    writeLocal({{"Dora", "03011112222"}});
    ASSERT_TRUE(startPage());
    const std::shared_ptr<PhoneBookService> service = page->service();
    ASSERT_NE(service, nullptr);
    // Each call asks the service object obtained at the start, so an answer kept from an earlier
    // list would show up as a wrong name.
    auto nameOf = [&](const char* number) { return service->fuzzyQueryNameByNumber(number, false, false); };
    // Asked first, so that what the service read of the lists is already there.
    EXPECT_EQ(nameOf("03011112222"), "Dora");
    EXPECT_EQ(nameOf("04049998888"), "");

    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    click(page->newButton());
    type(page->nameField(), "Emil");
    type(page->numberField(), "04049998888");
    click(page->editOKButton());
    // Asked directly after the click: a computer contact is known to the service as soon as it is
    // saved.
    EXPECT_EQ(nameOf("04049998888"), "Emil") << "an added contact";

    selectRows({0});
    click(page->editButton());
    type(page->nameField(), "Dorothea");
    click(page->editOKButton());
    EXPECT_EQ(nameOf("03011112222"), "Dorothea") << "an edited contact";

    page->storeList()->selectItemByIndex(PB_STORE_SIM);
    selectRows({0});
    click(page->editButton());
    type(page->nameField(), "Sim Anne");
    click(page->editOKButton());
    // A SIM change takes effect only with the worker's answer, so the question is repeated until
    // the new name appears.
    EXPECT_TRUE(spinUntil([&] { return nameOf("01701234567") == "Sim Anne"; })) << "an edited SIM contact";

    page->storeList()->selectItemByIndex(PB_STORE_LOCAL);
    // Row 1 is Emil, who was added behind Dorothea.
    selectRows({1});
    click(page->deleteButton());
    ASSERT_TRUE(answerBox(true));
    EXPECT_EQ(nameOf("04049998888"), "") << "a deleted contact";

    page->reset();
    EXPECT_EQ(nameOf("03011112222"), "") << "the lists emptied by a reset";
}

TEST_F(Page, CopyingSimContactsToTheComputerWritesOnceOrNotAtAll)
{
    seedSim({{1, "0301", "A"}, {2, "0302", "B"}, {3, "0303", "C"}});
    writeLocal({{"Dora", "0404"}});
    ASSERT_TRUE(startPage());
    int updates = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("PHONEBOOK_UPDATE"),
                                                              [&](const platform::Notification&) { ++updates; });
    // The write cannot succeed: the copy adds nothing and says so.
    QTemporaryDir blocker;
    QFile plain(blocker.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    page->localFile().setPath(blocker.filePath("plain/LocalPhoneBook.plist"));
    selectRows({0, 1, 2});
    page->copyToPcAction()->trigger();
    EXPECT_EQ(page->lastMessage(), "IDS_FAIL_TO_ADD_CONTACT");
    EXPECT_EQ(texts(page->localRecords()), QStringList({"Dora|0404"}));
    // A copy that failed must not announce a change, or listeners would read the lists again for
    // nothing.
    EXPECT_EQ(updates, 0);
    closeBoxes();

    // Once it can: all three in one write, and the SMS page is told once.
    page->localFile().setPath(localPath());
    selectRows({0, 1, 2});
    page->copyToPcAction()->trigger();
    EXPECT_EQ(localOnDisk(), QStringList({"Dora|0404", "A|0301", "B|0302", "C|0303"}));
    // Three contacts make one update because they share one write; a copy to the SIM posts one for
    // each contact.
    EXPECT_EQ(updates, 1);
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

} // namespace

TEST_F(Page, ASimListArrivingDuringASearchIsSearchedAtOnce)
{
    seedSim({{1, "0301", "Anna"}, {2, "0302", "Bob"}});
    ASSERT_TRUE(startPage());
    click(page->searchButton());
    QTest::keyClicks(page->searchField(), "An");
    ASSERT_TRUE(spinUntil([&] { return page->isSearchMode(); }));
    ASSERT_EQ(texts(page->searchRecords()), QStringList{"Anna|0301"});

    // A new read of the SIM: the table is searched as the list arrives, not only
    // once some later answer happens to start a search again.
    QStringList found;
    // -1 stands for "no answer yet"; 0 would not do, because it is also the row count of an empty
    // table.
    int rows = -1;
    QObject watch;
    // Registered after the page started, so it runs behind the page's handler and records what
    // that handler left. Looking only after the wait could pick up the work of a later answer.
    platform::NotificationCenter::defaultCenter().addObserver(&watch, MESSAGE_PB_INIT_LIST, [&](const platform::Notification&) {
        found = texts(page->searchRecords());
        rows = page->tableView()->model()->rowCount();
    });
    seedSim({{3, "0303", "Andy"}});
    shell->sendASyncWorkMessage(MESSAGE_PB_INIT_LIST);
    ASSERT_TRUE(spinUntil([&] { return rows >= 0; }));
    platform::NotificationCenter::defaultCenter().removeObserver(&watch);
    EXPECT_EQ(texts(page->simRecords()), QStringList({"Anna|0301", "Bob|0302", "Andy|0303"}));
    // Andy is found by the text still in the field and Bob stays out, so the table has two rows
    // while the SIM list has three.
    EXPECT_EQ(found, QStringList({"Anna|0301", "Andy|0303"}));
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(page->isSearchMode());
    EXPECT_EQ(page->searchField()->text(), "An");
}
