/*
 * Tests a page of eight shortcut tiles: a table that orders them, a dialog that edits one, and a
 * panel of buttons that opens them. Edits and moves change only the page's working copy; the
 * page's own OK button writes it to the configuration, and Cancel goes back to the stored tiles.
 * The panel and the connection notice work from what is stored. The fixture swaps the desktop's
 * URL opener and program launcher for recorders that share one list, so the order of openings can
 * be checked as well. Tiles are maps of strings keyed by row number from 0, and a missing key is a
 * blank row.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AppConfig.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSPopupButton.h"
#include "CNSTableView.h"
#include "CNSTextField.h"
#include "ImageTabItemAgent.h"
#include "MemoryCredentialStore.h"
#include "NotificationCenter.h"
#include "ShellTestSupport.h"
#include "ShortCutController.h"
#include "Workspace.h"

namespace {

const QString kData = QStringLiteral("Short Cut Data");

// Builds a tile in the form in which the page stores it, with numbers and marks as text. The types
// used are 1 for an application, 2 for mail and 3 for a web address; a net value of "1" marks the
// tile to be opened on connection.
QVariantMap tile(int type, const QString& target, const char* net = "0", const QString& name = QStringLiteral("T"))
{
    return {{QStringLiteral("Short Cut Name"), name},
            {QStringLiteral("Short Cut Type"), QString::number(type)},
            {QStringLiteral("Short Cut Type Name"), target},
            {QStringLiteral("Short Cut Software Launch"), QStringLiteral("0")},
            {QStringLiteral("Short Cut Net Connected"), QString::fromLatin1(net)}};
}

class ShortCutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings left by an earlier test have to go before the configuration object is made,
        // or its tiles would show up in this one.
        QFile::remove(AppConfig::getUserDataPath() + QStringLiteral("/SystemConfig.plist"));
        config = std::make_unique<AppConfig>(&credentials);
        platform::Workspace::setURLOpener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        platform::Workspace::setApplicationLauncher([this](const QString& path) {
            // The prefix keeps a started program apart from an opened URL in the shared list.
            opened << QStringLiteral("app:") + path;
            return true;
        });
        ASSERT_TRUE(dir.isValid());
        // A real file with execute permission is needed, because a tile whose target is missing or
        // cannot be run opens nothing.
        program = dir.filePath(QStringLiteral("tool"));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        // The page goes first, since it works on the configuration through a plain pointer. The
        // hooks are then emptied because their lambdas point into this fixture.
        page.reset();
        platform::Workspace::setURLOpener({});
        platform::Workspace::setApplicationLauncher({});
    }
    // Tests that need stored tiles save them before this call, so the page starts with them. The
    // view is shown because several checks depend on real visibility and mouse clicks.
    ShortCutController& make()
    {
        page = std::make_unique<ShortCutController>(config.get());
        page->view()->show();
        return *page;
    }
    void select(int row) { page->tableView()->selectRow(row); }
    QString cell(int row, int column) const
    {
        return page->tableView()->model()->index(row, column).data().toString();
    }
    // The position in the choice list equals the type number. Setting the index is followed by a
    // direct call of the handler, which rebuilds the form for the new type.
    void chooseType(int type)
    {
        page->typeChoice()->setCurrentIndex(type);
        page->actionPopmenu();
    }
    // Reads the configuration and not the page, so it tells what has been stored so far.
    QVariantMap saved() const { return config->getConfigObjectByKey(kData).toMap(); }
    // The tests look at the opened list right after this call, so they rely on the notice being
    // delivered before it returns.
    void postConnectState(const QVariantMap& info)
    {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("CONNECT_STATE"), nullptr, info);
    }

    // Members are destroyed in reverse order, so the page goes before the configuration it uses,
    // and the configuration before its credential store.
    platform::MemoryCredentialStore credentials;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<ShortCutController> page;
    QStringList opened;
    QTemporaryDir dir;
    QString program;
};

} // namespace

TEST_F(ShortCutTest, WithNothingStoredTheTableShowsEightBlankRows)
{
    ShortCutController& p = make();
    EXPECT_EQ(ShortCutController::moduleIdentifier(), QStringLiteral("SHORTCUT"));
    EXPECT_EQ(p.imageTabItemAgent()->identifierString(), QStringLiteral("SHORTCUT"));
    EXPECT_TRUE(p.tiles().isEmpty());
    ASSERT_EQ(p.tableView()->model()->rowCount(), 8);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(cell(row, 0), QStringLiteral("Blank"));
        // The table counts rows from 1 for the user, while the tiles are keyed from 0.
        EXPECT_EQ(cell(row, 1), QString::number(row + 1));
    }
    EXPECT_FALSE(p.editButton()->isEnabled());
    EXPECT_FALSE(p.okButton()->isEnabled());

    // Up and Down follow the chosen row's place.
    struct Row {
        int row;
        bool up, down;
    };
    // The first row cannot go up and the last, row 7, cannot go down. All rows are blank here, so
    // the buttons depend on the place alone and not on a tile being there.
    for (const Row& r : {Row{0, false, true}, Row{3, true, true}, Row{7, true, false}}) {
        select(r.row);
        EXPECT_TRUE(p.editButton()->isEnabled()) << r.row;
        EXPECT_EQ(p.upButton()->isEnabled(), r.up) << r.row;
        EXPECT_EQ(p.downButton()->isEnabled(), r.down) << r.row;
    }
}

TEST_F(ShortCutTest, ATileMadeInTheDialogIsStoredOnOk)
{
    ShortCutController& p = make();
    // Row 2 is the third line of the table; the finished tile is later found under the key "2".
    select(2);
    QTest::mouseClick(p.editButton(), Qt::LeftButton);
    ASSERT_TRUE(p.editWindow()->isVisible());
    // An empty slot: only the type choice, and OK may be pressed.
    EXPECT_TRUE(p.nameField()->isHidden());
    EXPECT_TRUE(p.dialogOkButton()->isEnabled());

    chooseType(ShortCutController::TypeWeb);
    EXPECT_FALSE(p.nameField()->isHidden());
    // A web tile needs an address, so OK stays off until one is typed; the name may stay empty.
    EXPECT_FALSE(p.dialogOkButton()->isEnabled());
    EXPECT_EQ(p.typeLabel()->text(), QStringLiteral("Internet Browser profile"));
    EXPECT_TRUE(p.browseApplicationButton()->isHidden());
    QTest::keyClicks(p.addressField(), QStringLiteral("example.org"));
    EXPECT_TRUE(p.dialogOkButton()->isEnabled());
    QTest::mouseClick(p.netConnectedBox(), Qt::LeftButton);
    savePicture(p.editWindow(), QStringLiteral("shortcut_edit_dialog"));
    QTest::mouseClick(p.dialogOkButton(), Qt::LeftButton);
    EXPECT_FALSE(p.editWindow()->isVisible());
    // The dialog's OK only changes the working copy: the page now has something to save, while the
    // stored map is still empty.
    EXPECT_TRUE(p.needsSaving());
    EXPECT_EQ(cell(2, 0), QStringLiteral("Blank")); // saved without a name
    EXPECT_TRUE(saved().isEmpty());

    QTest::mouseClick(p.okButton(), Qt::LeftButton);
    EXPECT_FALSE(p.needsSaving());
    EXPECT_FALSE(p.okButton()->isEnabled());
    const QVariantMap stored = saved().value(QStringLiteral("2")).toMap();
    // The whole map is compared, so an extra or missing key fails too. The empty name was stored
    // as the word Blank, and the clicked box as "1".
    EXPECT_EQ(stored, QVariantMap({{QStringLiteral("Short Cut Name"), QStringLiteral("Blank")},
                                   {QStringLiteral("Short Cut Type"), QStringLiteral("3")},
                                   {QStringLiteral("Short Cut Type Name"), QStringLiteral("example.org")},
                                   {QStringLiteral("Short Cut Software Launch"), QStringLiteral("0")},
                                   {QStringLiteral("Short Cut Net Connected"), QStringLiteral("1")}}));
    savePicture(p.view(), QStringLiteral("shortcut_page"));

    // Choosing no type removes the tile once the page is saved.
    select(2);
    p.actionEditShortCut();
    // The dialog fills its form from the tile in the row, so the address typed before comes back.
    EXPECT_EQ(p.addressField()->text(), QStringLiteral("example.org"));
    chooseType(ShortCutController::TypeNone);
    EXPECT_TRUE(p.dialogOkButton()->isEnabled());
    QTest::mouseClick(p.dialogOkButton(), Qt::LeftButton);
    // The tile is gone from the working copy but still stored; only the page's OK, pressed next,
    // removes it.
    EXPECT_FALSE(saved().isEmpty());
    QTest::mouseClick(p.okButton(), Qt::LeftButton);
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(ShortCutTest, EachTypeChoiceStartsItsOwnEmptyForm)
{
    ShortCutController& p = make();
    select(0);
    p.actionEditShortCut();
    chooseType(ShortCutController::TypeWeb);
    QTest::keyClicks(p.nameField(), QStringLiteral("News"));
    QTest::keyClicks(p.addressField(), QStringLiteral("news.example"));
    QTest::mouseClick(p.netConnectedBox(), Qt::LeftButton);

    chooseType(ShortCutController::TypeApplication);
    // A new type takes over nothing from the form before it: name, address and connection mark all
    // start empty.
    EXPECT_TRUE(p.nameField()->text().isEmpty());
    EXPECT_TRUE(p.addressField()->text().isEmpty());
    EXPECT_FALSE(p.netConnectedBox()->state());
    EXPECT_FALSE(p.browseApplicationButton()->isHidden());
    // A program path comes from the file panel and is not typed, so the field is locked for this
    // type only.
    EXPECT_TRUE(p.addressField()->isReadOnly());
    EXPECT_EQ(p.typeLabel()->text(), QStringLiteral("Application"));
    // Hands over the path as the file panel would, so that no system dialog has to open during the
    // test.
    p.openPanelDidEnd(program, false);
    EXPECT_EQ(p.addressField()->text(), program);
    EXPECT_TRUE(p.dialogOkButton()->isEnabled());

    chooseType(ShortCutController::TypeEmail);
    EXPECT_TRUE(p.addressField()->text().isEmpty());
    EXPECT_FALSE(p.addressField()->isReadOnly());
    // A mail tile has neither of the two automatic starts, so both boxes are left out of its form.
    EXPECT_TRUE(p.netConnectedBox()->isHidden());
    EXPECT_TRUE(p.softwareLaunchBox()->isHidden());

    chooseType(ShortCutController::TypeWeb);
    // Going back to the web type does not bring back news.example, which was dropped at the first
    // change.
    EXPECT_TRUE(p.addressField()->text().isEmpty());
    EXPECT_FALSE(p.addressField()->isReadOnly());
    EXPECT_FALSE(p.dialogOkButton()->isEnabled());
    QTest::mouseClick(p.dialogCancelButton(), Qt::LeftButton);
    EXPECT_FALSE(p.editWindow()->isVisible());
    // Cancel in the dialog throws the form away before it reaches the working copy.
    EXPECT_TRUE(p.tiles().isEmpty());
}

TEST_F(ShortCutTest, MovingATileOntoAnEmptyRowLeavesItsOldRowEmpty)
{
    ASSERT_TRUE(config->saveConfigObject(QVariantMap{{QStringLiteral("3"), tile(3, QStringLiteral("a.example"))},
                                                     {QStringLiteral("5"), tile(3, QStringLiteral("b.example"))},
                                                     {QStringLiteral("6"), tile(3, QStringLiteral("c.example"))}},
                                         kData));
    ShortCutController& p = make();
    select(3);
    // Row 2 is empty, so the tile from row 3 moves there and key "3" disappears. The selection
    // follows the tile, which lets repeated clicks carry it further.
    QTest::mouseClick(p.upButton(), Qt::LeftButton);
    EXPECT_EQ(p.selectedRow(), 2);
    select(5);
    // Row 6 is taken, so the two tiles change places. From 3:a, 5:b, 6:c the two moves lead to
    // 2:a, 5:c, 6:b.
    QTest::mouseClick(p.downButton(), Qt::LeftButton);
    QTest::mouseClick(p.okButton(), Qt::LeftButton);
    const QVariantMap stored = saved();
    EXPECT_EQ(stored.keys(), QStringList({"2", "5", "6"}));
    EXPECT_EQ(stored.value("2").toMap().value("Short Cut Type Name").toString(), QStringLiteral("a.example"));
    EXPECT_EQ(stored.value("5").toMap().value("Short Cut Type Name").toString(), QStringLiteral("c.example"));
    EXPECT_EQ(stored.value("6").toMap().value("Short Cut Type Name").toString(), QStringLiteral("b.example"));

    // Cancel drops an unsaved move.
    select(2);
    QTest::mouseClick(p.downButton(), Qt::LeftButton);
    QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    // The working copy equals the stored map again, and the selection is gone because the table
    // was filled anew.
    EXPECT_EQ(p.tiles(), stored);
    EXPECT_EQ(p.selectedRow(), -1);
    EXPECT_FALSE(p.cancelButton()->isEnabled());
}

TEST_F(ShortCutTest, TheConnectionOpensTheSavedMarkedApplicationsAndWebTilesInRowOrder)
{
    // Of the five tiles only rows 2 and 4 may open: row 1 is mail, row 6 is not marked in the
    // stored copy, and the program of row 7 does not exist. The map sorts its keys, so the order
    // written here does not matter.
    ASSERT_TRUE(config->saveConfigObject(QVariantMap{{QStringLiteral("1"), tile(2, QStringLiteral("a@example.org"), "1")},
                                                     {QStringLiteral("4"), tile(3, QStringLiteral("example.org/x"), "1")},
                                                     {QStringLiteral("2"), tile(1, program, "1")},
                                                     {QStringLiteral("6"), tile(3, QStringLiteral("unmarked.example"))},
                                                     {QStringLiteral("7"), tile(1, dir.filePath("missing"), "1")}},
                                         kData));
    ShortCutController& p = make();
    // An unsaved change does not count.
    select(6);
    p.actionEditShortCut();
    QTest::mouseClick(p.netConnectedBox(), Qt::LeftButton);
    QTest::mouseClick(p.dialogOkButton(), Qt::LeftButton);
    // Makes sure the mark really reached the working copy; without it the test would pass even if
    // the page opened unsaved tiles.
    ASSERT_TRUE(p.needsSaving());

    // Neither the state 1 nor a notice without a value opens anything; the state 2 further down
    // does.
    postConnectState({{QStringLiteral("KEY_VALUE_OBJECT"), 1}});
    postConnectState({});
    EXPECT_TRUE(opened.isEmpty());
    postConnectState({{QStringLiteral("KEY_VALUE_OBJECT"), 2}});
    EXPECT_EQ(opened, QStringList({QStringLiteral("app:") + program, QStringLiteral("http://example.org/x")}));
}

TEST_F(ShortCutTest, TilesOpenThroughTheDesktopWithTheirOwnRules)
{
    struct Row {
        QVariantMap tile;
        const char* opens; // empty: nothing
    };
    // This file exists but was never given execute permission, so it must be refused for that
    // reason and not because it is missing.
    const QString notExecutable = dir.filePath(QStringLiteral("plain"));
    QFile plain(notExecutable);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const Row rows[] = {
        {tile(3, QStringLiteral("example.org")), "http://example.org"},
        // The scheme's case is the URL's own business: the address is kept.
        {tile(3, QStringLiteral("HTTPS://example.org/a")), "https://example.org/a"},
        {tile(3, QStringLiteral("Http://example.org")), "http://example.org"},
        {tile(3, QStringLiteral("http.example.org")), "http://http.example.org"},
        {tile(3, QStringLiteral("httpexample.org")), "http://httpexample.org"},
        {tile(2, QStringLiteral("a@example.org")), "mailto:a@example.org"},
        {tile(1, notExecutable), ""},
        {tile(1, QStringLiteral("relative/tool")), ""},
        {tile(0, QStringLiteral("x")), ""},
    };
    for (const Row& row : rows) {
        opened.clear();
        // Opening a tile needs no page, only the map, so the rules are tried here without any
        // window.
        ShortCutController::openTile(row.tile);
        const QString want = QString::fromLatin1(row.opens);
        EXPECT_EQ(opened, want.isEmpty() ? QStringList() : QStringList{want})
            << row.tile.value("Short Cut Type Name").toString().toStdString();
    }
    // Compared before QUrl sees it, this shows that the capital letters are kept by the page's own
    // code.
    EXPECT_EQ(ShortCutController::webAddress(QStringLiteral("HTTPS://example.org/a")), QStringLiteral("HTTPS://example.org/a"));
    // The typed address is one address: no part of it turns into another scheme or query.
    EXPECT_EQ(ShortCutController::webAddress(QStringLiteral("javascript:alert(1)")), QStringLiteral("http://javascript:alert(1)"));
    opened.clear();
    ShortCutController::openTile(tile(2, QStringLiteral("a@example.org?bcc=b@example.org")));
    ASSERT_EQ(opened.size(), 1);
    // In a mailto URL a plain question mark starts the header fields, so the bcc part would add a
    // second receiver. No such mark may be left in what is opened.
    EXPECT_FALSE(opened.first().contains(QLatin1Char('?')));
}

TEST_F(ShortCutTest, ThePanelOpensBuiltInTilesAndShowsTheSavedOnes)
{
    ASSERT_TRUE(config->saveConfigObject(QVariantMap{{QStringLiteral("1"), tile(3, QStringLiteral("one.example"))}}, kData));
    ShortCutController& p = make();
    const QList<QPushButton*> buttons = p.panelButtons();
    // Four built-in tiles come first, followed by one button for each of the eight rows.
    ASSERT_EQ(buttons.size(), 12);
    QWidget* panel = p.shortCutListView();
    EXPECT_EQ(panel->size(), QSize(137, 128));
    // Built-in tiles: 36 x 36 in two columns and two rows.
    EXPECT_EQ(buttons[0]->geometry(), QRect(10, 24, 36, 36));
    // The last built-in button lies one step right and one step down: 10 + 41 = 51 and 24 + 39 =
    // 63. With a size of 36 this leaves gaps of 5 and 3 pixels.
    EXPECT_EQ(buttons[3]->geometry(), QRect(51, 63, 36, 36));
    panel->window()->show();
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(ShortCutController::kBuiltInTiles[2].address)});

    // Stored tile i on the button tagged 4 + i, enabled only when it exists.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(buttons[4 + i]->isEnabled(), i == 1) << i;
    opened.clear();
    // Button 5 belongs to stored tile 1, since 4 + 1 = 5.
    QTest::mouseClick(buttons[5], Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://one.example")});
    savePicture(panel, QStringLiteral("shortcut_panel"));

    // Saving a new tile shows it on its button.
    select(6);
    p.actionEditShortCut();
    chooseType(ShortCutController::TypeEmail);
    QTest::keyClicks(p.addressField(), QStringLiteral("me@example.org"));
    QTest::mouseClick(p.dialogOkButton(), Qt::LeftButton);
    // Row 6 belongs to button 4 + 6 = 10. It stays off after the dialog's OK because the panel
    // shows stored tiles, and the page has not been saved yet.
    EXPECT_FALSE(buttons[10]->isEnabled());
    QTest::mouseClick(p.okButton(), Qt::LeftButton);
    // The button pointers were fetched before the save, so the page has to update the existing
    // buttons and not replace them.
    EXPECT_TRUE(buttons[10]->isEnabled());
}
