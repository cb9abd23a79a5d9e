/*
 * Drives a contact picker window through simulated mouse clicks and direct action calls, then
 * checks its tick marks and the one notification that OK posts. The fixture owns the contact lists
 * and hands the picker pointers to them, so a test can alter the lists after setup and the picker
 * sees the change. Each test opens the picker with showMeFor, switches stores with view, ticks
 * rows, and closes with OK or Cancel. Selections come back through the shared notification center
 * and are collected in posts, one entry for each OK.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "CNSFourImageButton.h"
#include "CNSPopupButton.h"
#include "CNSTableView.h"
#include "NotificationCenter.h"
#include "ShellTestSupport.h"
#include "PhoneBookSelectWindow.h"

namespace {

// The lists are declared before the picker, so they are destroyed after it and its pointers to
// them stay valid for its whole life.
class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = {PBMakeRecord("Sim A", "111", 0, 1), PBMakeRecord("Sim B", "222", 0, 2)};
        local = {PBMakeRecord("Pc A", "333", 1), PBMakeRecord("Pc B", "444", 1), PBMakeRecord("Pc C", "555", 1)};
        rebuild();
        picker.setSimList(&sim, &me, &local, &all);
        platform::NotificationCenter::defaultCenter().addObserver(&recorder, PhoneBookSelectWindow::kSelected,
                                                                  [this](const platform::Notification& n) {
                                                                      // Appending instead of overwriting lets the tests
                                                                      // tell no report (posts is empty) from a report of
                                                                      // no contacts (one empty entry).
                                                                      posts.append(n.userInfo.value("KEY_VALUE_OBJECT").toList());
                                                                  });
        parent.resize(600, 400);
        parent.show();
    }
    // The callback captures this fixture while the notification center is shared, so a
    // registration left behind could call into a destroyed fixture during a later test.
    void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(&recorder); }
    // Fixes the row order of the combined view: a computer contact's row there is its local row
    // plus the sizes of sim and me. Call it after changing any of the lists, since all is a
    // separate copy.
    void rebuild() { all = sim + me + local; }
    // Chooses the store in the popup, as the user does.
    void view(int store)
    {
        picker.storePopup()->setCurrentIndex(store);
        picker.actionStoreSelected(store);
    }
    // Clicks the check box of the row, as the user does.
    void clickTick(int row)
    {
        CNSTableView* table = picker.tableView();
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the table itself.
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        // A failed ASSERT leaves only this helper; the calling test carries on without the click.
        ASSERT_TRUE(cell.isValid()) << row;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static QStringList names(const QVariantList& records)
    {
        QStringList out;
        for (const QVariant& r : records)
            out << r.toMap().value("PB_NAME").toString();
        return out;
    }

    PBRecordList sim, me, local, all;
    QWidget parent;
    PhoneBookSelectWindow picker;
    QObject recorder;
    QList<QVariantList> posts;
};

TEST_F(Picker, ReportsTheSimTicksFirstThenTheComputerTicksInListOrder)
{
    picker.showMeFor(&parent);
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.currentSelectStore(), PB_STORE_SIM);
    view(PB_STORE_LOCAL);
    clickTick(2);
    clickTick(0);
    view(PB_STORE_ALL);
    clickTick(1); // Sim B
    savePicture(&picker, "picker_all_ticked");
    EXPECT_EQ(picker.checkStatus(PB_STORE_ALL), QList<int>({0, 1, 1, 0, 1}));
    QTest::mouseClick(picker.okButton(), Qt::LeftButton);
    ASSERT_EQ(posts.size(), 1);
    // The ticks were made in the order Pc C, Pc A, Sim B, so this result shows that click order
    // does not matter.
    EXPECT_EQ(names(posts[0]), QStringList({"Sim B", "Pc A", "Pc C"}));
    EXPECT_EQ(posts[0][0].toMap().value("PB_INDEX").toInt(), 2);
    EXPECT_FALSE(picker.isVisible());
    // Closing drops the status list altogether; the next showMeFor fills it with zeros, one per
    // contact.
    EXPECT_TRUE(picker.checkStatus(PB_STORE_SIM).isEmpty());
}

TEST_F(Picker, ATickInTheAllViewIsTheSameContactsTickInItsStore)
{
    picker.showMeFor(&parent);
    view(PB_STORE_ALL);
    // Two SIM rows and an empty me put Pc B, local row 1, at 2 + 0 + 1 = 3.
    clickTick(3); // Pc B: past the two SIM rows
    view(PB_STORE_LOCAL);
    EXPECT_EQ(picker.checkStatus(PB_STORE_LOCAL), QList<int>({0, 1, 0}));
    clickTick(1); // and off again in the computer view
    view(PB_STORE_SIM);
    view(PB_STORE_ALL);
    EXPECT_EQ(picker.checkStatus(PB_STORE_ALL), QList<int>({0, 0, 0, 0, 0}));
    picker.actionOK();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_TRUE(posts[0].isEmpty()); // OK with nothing ticked reports an empty list
}

TEST_F(Picker, TheClickedRowIsTickedNotTheSelectedOne)
{
    picker.showMeFor(&parent);
    // Selection and click differ on purpose: ticking by selection would give {1, 0}.
    picker.tableView()->selectRow(0);
    clickTick(1);
    EXPECT_EQ(picker.checkStatus(PB_STORE_SIM), QList<int>({0, 1}));
    // Rows outside the list change nothing.
    picker.checkCellChecked(7);
    picker.checkCellChecked(-1);
    EXPECT_EQ(picker.checkStatus(PB_STORE_SIM), QList<int>({0, 1}));
}

TEST_F(Picker, CancelReportsNothingAndTheNextOpeningStartsClean)
{
    picker.showMeFor(&parent);
    clickTick(0);
    QTest::mouseClick(picker.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(posts.isEmpty());
    picker.showMeFor(&parent);
    EXPECT_EQ(picker.checkStatus(PB_STORE_SIM), QList<int>({0, 0}));
    EXPECT_EQ(picker.checkStatus(PB_STORE_ALL), QList<int>({0, 0, 0, 0, 0}));
    picker.actionOK();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_TRUE(posts[0].isEmpty());
}

TEST_F(Picker, WithoutSimContactsTheAllViewStartsWithTheComputer)
{
    sim.clear();
    rebuild();
    picker.showMeFor(&parent);
    view(PB_STORE_ALL);
    EXPECT_EQ(picker.tableView()->model()->rowCount(), 3);
    EXPECT_EQ(picker.tableView()->model()->index(0, 1).data().toString(), "Pc A");
    clickTick(0);
    picker.actionOK();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(names(posts[0]), QStringList({"Pc A"}));
}

TEST_F(Picker, ListsThatShrinkWhileOpenAreNeverWalkedPastTheirEnd)
{
    picker.showMeFor(&parent);
    view(PB_STORE_LOCAL);
    clickTick(2);
    // The page empties its lists (a reset) while the sheet is up.
    local.clear();
    // The tick on local row 2 now has no record behind it, so OK must still post once, with an
    // empty list.
    sim.clear();
    rebuild();
    EXPECT_EQ(picker.tableView()->model()->index(2, 1).data().toString(), "");
    picker.actionOK();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_TRUE(posts[0].isEmpty());
}

} // namespace
