/*
 * Exercises the profile page by calling its actions directly and playing the worker's part, so no
 * modem or worker thread is involved. Tests put user profiles into the store, open the page, act
 * on it, and then look at four places: the table and editor, the store and its files, the alerts
 * shown, and the messages and notifications sent. The table lists the SIM's operator profiles
 * first and the user's after them, so row numbers depend on how many operator profiles apply.
 * Passwords go through an asynchronous credential store, which is why those tests spin until it
 * has settled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "BLParameters.h"
#include "CNSSecureTextField.h"
#include "CNSTextField.h"
#include "ConnectSetting.h"
#include "ConnectorTestSupport.h"
#include "CredentialWait.h"
#include "PropertyList.h"

namespace {

// Begins with 26201, the network code of two lines in the resource below, so exactly those
// operator profiles belong to this SIM.
const QString kImsi = QStringLiteral("262019876543210");
const QString kUpdate = QString::fromLatin1(kConnectionUpdateProfile);

// One profile line of a predefined-profile resource.
QString line(const QString& name, const QString& mccmnc, const QString& apn)
{
    // Eleven fields joined by tabs. The position decides their meaning: the network code is second
    // and the APN sixth, so the empty fields must stay.
    return QStringList{name, mccmnc, QString(), QString(), QString(), apn, QStringLiteral("0"), QString(), QString(),
                       QString(), QString()}
        .join(QLatin1Char('\t'));
}

void writeResource(const QString& path, const QStringList& lines)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // The byte order mark is put in by hand, since QStringEncoder writes none unless asked to.
    QByteArray bytes("\xFF\xFE");
    bytes += utf16(lines.join(QStringLiteral("\r\n")));
    QFile f(path);
    // ASSERT needs a function returning void, and on failure it leaves only this helper.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The profile page with two operator profiles for the SIM and the user's own
// profiles as each test sets them, on a fake worker.
class ProfilePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.isValid());
        // The resource path is process-wide. It points at the test's folder only while the
        // configuration is built and is put back afterwards.
        const QString previous = platform::Bundle::resourcesPath();
        platform::Bundle::setResourcesPath(resources.path());
        writeResource(resources.filePath("PredefinedProfile"),
                      {line("Op One", "26201", "one.apn"), line("Op Two", "26201", "two.apn"),
                       line("Elsewhere", "20801", "fr.apn")});
        // The LTE profiles come from a resource of their own, so a test can tell which of the two
        // lists a row was taken from.
        writeResource(resources.filePath("Predefined_LTEProfile"), {line("Op LTE", "26201", "lte.apn")});
        home = std::make_unique<ConfigHome>();
        platform::Bundle::setResourcesPath(previous);

        stickFound(worker, kImsi);
    }
    void TearDown() override
    {
        page.reset();
        stickGone();
    }
    AppConfig& config() { return *home->config; }
    void users(const QStringList& names)
    {
        // The APN follows from the name, U1 giving u1.apn, so a test can tell from the APN field
        // which profile was loaded.
        for (const QString& name : names)
            config().getUserApnList().append(profile(name, name.toLower() + QStringLiteral(".apn")));
        // Call this before open(), so that the page finds the profiles when it fills its table.
        config().writeUserApnListToFile();
    }
    // The page as it is once the stick is up and the first network update came.
    void open()
    {
        // The page must exist before the answer and the ready notification are posted, or nobody
        // would receive them.
        page = std::make_unique<ConnectSetting>(home->config.get());
        answer(QString::fromLatin1(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO), QVariant::fromValue(BLEquipmentInfo{}));
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kConnectorReady));
    }
    void addProfile(const QString& name, const QString& apn, const QString& user = {}, const QString& password = {})
    {
        page->actionForAddProfile();
        page->nameField()->setText(name);
        // Setting the text from code does not count as typing, so the change handler, on which the
        // save button depends, is called by hand.
        page->nameField()->textDidChange();
        page->apnField()->setText(apn);
        page->userNameField()->setText(user);
        page->passwordField()->setText(password);
        // The result is not checked here. When the profile is refused, the editor stays open and
        // an alert waits, which the caller has to examine and close.
        page->actionForSaveProfile();
    }
    // Names in the order of the store, which is also the order of the user rows in the table.
    QStringList userNames()
    {
        QStringList out;
        for (const APNInfoPtr& p : config().getUserApnList())
            out << p->strAccount;
        return out;
    }

    QTemporaryDir resources;
    std::unique_ptr<ConfigHome> home;
    FakeWorker worker;
    std::unique_ptr<ConnectSetting> page;
    // Records only the profile-update notification, the one that carries the list for the Connect
    // page.
    NotificationLog log{{kUpdate}};
};

TEST_F(ProfilePage, RowsMapToOperatorAndUserIndexes)
{
    users({"U0", "U1", "U2"});
    open();
    ASSERT_EQ(page->tableRows(), QStringList({"Op One", "Op Two", "U0", "U1", "U2"}));
    EXPECT_EQ(page->operatorCount(), 2);

    page->selectTableRow(3);
    // Two operator rows come first, so row 3 is store index 3 - 2 = 1, which is U1.
    EXPECT_EQ(page->storeIndexOfRow(3), 1);
    EXPECT_TRUE(page->deleteEnabled());
    page->actionForEditProfile();
    EXPECT_EQ(page->currentTab(), "TAB_ITEM_ADD");
    EXPECT_EQ(page->lastModifyIndex(), 1);
    EXPECT_EQ(page->nameField()->text(), "U1");
    EXPECT_EQ(page->apnField()->text(), "u1.apn");

    page->actionForCancelProfile();
    page->selectTableRow(1);
    // Operator rows are numbered from 90000, here 90000 + 1, so their index cannot be mistaken for
    // a position in the user's list.
    EXPECT_EQ(page->storeIndexOfRow(1), 90001);
    EXPECT_EQ(page->editTitle(), qtTrId("IDS_VIEW"));
    EXPECT_FALSE(page->deleteEnabled());
    // An operator profile can be made the default although it can be neither deleted nor changed.
    EXPECT_TRUE(page->setDefaultEnabled());
    page->actionForEditProfile();
    EXPECT_EQ(page->apnField()->text(), "two.apn");
    EXPECT_TRUE(page->apnField()->isReadOnly());
    EXPECT_FALSE(page->saveEnabled());
}

TEST_F(ProfilePage, TheFirstReadyMakesTheFirstOperatorProfileTheDefault)
{
    open();
    EXPECT_TRUE(config().isSetDefaultUserApn());
    EXPECT_TRUE(config().isFromIMSI());
    EXPECT_EQ(page->defaultProfileName(), "Op One");
    page->selectTableRow(0);
    // Row 0 already is the default, so there is nothing left to set.
    EXPECT_FALSE(page->setDefaultEnabled());

    // Making the second user profile the default brings it first, for the Connect page too.
    page.reset();
    // The first page was destroyed before this, so the new one is built with the profiles written
    // here.
    users({"U0", "U1"});
    open();
    // Row 3 is U1, the second user profile behind the two operator rows.
    page->selectTableRow(3);
    page->actionForSetDefaultProfile();
    // The default is expressed by position: the chosen profile moves to the front of the stored
    // list.
    EXPECT_EQ(userNames(), QStringList({"U1", "U0"}));
    EXPECT_EQ(page->defaultProfileName(), "U1");
    // The latest notification carries the full list, two operator and two user profiles, so index
    // 2 is the first user profile.
    const APNInfoList posted = log.seen.back().second.value(QString::fromLatin1(kKeyForUpdateProfile)).value<APNInfoList>();
    ASSERT_EQ(posted.size(), 4);
    EXPECT_EQ(posted[0]->strAccount, "Op One");
    EXPECT_EQ(posted[2]->strAccount, "U1");
}

TEST_F(ProfilePage, NamesAreCheckedAsTheUserSavesThem)
{
    open();
    // The SIM's first profile name is free while the user list is empty ...
    addProfile("Op One", "mine.apn");
    EXPECT_EQ(userNames(), QStringList({"Op One"}));
    EXPECT_TRUE(shownAlerts().isEmpty());
    // ... and taken once it holds one; so is a user profile's name.
    for (const QString& taken : {QStringLiteral("Op One"), QStringLiteral("Op One")}) {
        // The list now holds one profile, so the name that was free a moment ago is refused, and
        // the editor stays open with the input.
        addProfile(taken, "other.apn");
        EXPECT_EQ(shownAlerts(), QStringList{qtTrId("IDS_PROFILE_NAME_EXISTS")});
        EXPECT_EQ(page->currentTab(), "TAB_ITEM_ADD");
        // Alerts add up, so each has to be closed before the next comparison with a list of one.
        closeAlerts();
    }
    addProfile("  Spaced", "s.apn");
    // Leading blanks are kept as typed; only a name made of nothing but blanks keeps the save
    // button off.
    EXPECT_EQ(userNames(), QStringList({"Op One", "  Spaced"}));

    page->actionForAddProfile();
    page->nameField()->setText("   ");
    page->nameField()->textDidChange();
    EXPECT_FALSE(page->saveEnabled());

    // Editing keeps its own name.
    page->selectTableRow(3);
    // Row 3 is "  Spaced", the second user profile. Saving it under its unchanged name must not be
    // taken for a duplicate.
    page->actionForEditProfile();
    page->apnField()->setText("changed.apn");
    page->actionForSaveProfile();
    EXPECT_TRUE(shownAlerts().isEmpty());
    EXPECT_EQ(config().getUserApnList()[1]->strApn, "changed.apn");
    // The SIM's first name stays taken for a profile while another user profile exists.
    page->selectTableRow(2);
    // Row 2 is the user's own "Op One". Nothing is edited, yet the save is refused, because the
    // exception for the SIM's first name does not hold with two profiles in the list.
    page->actionForEditProfile();
    page->actionForSaveProfile();
    EXPECT_EQ(shownAlerts(), QStringList{qtTrId("IDS_PROFILE_NAME_EXISTS")});
}

TEST_F(ProfilePage, TextTheConnectCommandCannotCarryIsRefused)
{
    open();
    // Each row spoils one field. A quote would end the quoted value early, and a carriage return
    // would end the command and let the rest pass as a second one.
    const struct {
        const char* apn;
        const char* user;
        const char* password;
    } rows[] = {{"a\"pn", "", ""}, {"apn", "us\ter", ""}, {"apn", "", "pass\x7f"}, {"apn\r\nAT+CFUN=0", "", ""}};
    for (const auto& row : rows) {
        addProfile("Bad", row.apn, row.user, row.password);
        EXPECT_EQ(shownAlerts(), QStringList{qtTrId("IDS_INVALID_APN_OR_PROFILE_NAME")}) << row.apn;
        closeAlerts();
    }
    // A refusal must also leave nothing behind in memory.
    EXPECT_TRUE(config().getUserApnList().isEmpty());
}

TEST_F(ProfilePage, WithoutACredentialStoreTheTypedPasswordIsKeptForTheSession)
{
    open();
    // The store fails only after the page is open, so the failure is met while saving.
    home->store.setAvailable(false);
    addProfile("Secret", "s.apn", "me", "pw");
    // Saving returns before the credential store has answered; the checks below hold only once it
    // has settled.
    ASSERT_TRUE(credential_wait::spin([&] { return config().credentialsSettled(); }));
    EXPECT_EQ(userNames(), QStringList({"Secret"}));
    // The profile is saved; the window, not the page, tells of the store once.
    EXPECT_TRUE(shownAlerts().isEmpty());
    EXPECT_TRUE(config().passwordsInMemoryOnly());
    EXPECT_EQ(config().getUserApnList()[0]->strPassword, "pw");
    // The password must not fall back to the plain profile file when the store is missing.
    EXPECT_FALSE(platform::PropertyList::readFile(home->dataFile("UserAPNList.plist")).toList().value(0).toMap().contains("KEY_PASSWORD"));
}

TEST_F(ProfilePage, AProfileWhoseFileCannotBeWrittenIsReportedAsNotSaved)
{
    users({"U0"});
    open();
    // Nothing can replace the list's file.
    ASSERT_TRUE(QFile::remove(home->dataFile("UserAPNList.plist")));
    // A folder now stands under the file's name, so writing the list there has to fail.
    ASSERT_TRUE(QDir().mkdir(home->dataFile("UserAPNList.plist")));
    addProfile("New", "n.apn", "me", "pw");
    EXPECT_EQ(shownAlerts(), QStringList{qtTrId("IDS_PROFILE_NOT_SAVED")});
    closeAlerts();
    EXPECT_EQ(userNames(), QStringList({"U0", "New"})) << "kept in memory";

    // Row 2 is U0. Editing an existing profile reports the failed write just as adding one does.
    page->selectTableRow(2);
    page->actionForEditProfile();
    page->apnField()->setText("changed.apn");
    page->actionForSaveProfile();
    EXPECT_EQ(shownAlerts(), QStringList{qtTrId("IDS_PROFILE_NOT_SAVED")});
}

TEST_F(ProfilePage, EditingAProfileShowsItsPasswordOnceTheStoreGivesIt)
{
    config().getUserApnList() = {profile("U0", "u0.apn"), profile("U1", "u1.apn")};
    config().getUserApnList()[0]->strPassword = "pw-u0";
    config().getUserApnList()[1]->strPassword = "pw-u1";
    // Writing the list hands the passwords to the credential store, and the wait below makes sure
    // they are there before the configuration is replaced.
    config().writeUserApnListToFile();
    ASSERT_TRUE(credential_wait::spin([&] { return config().credentialsSettled(); }));
    // A new session: nothing read yet.
    const QString previous = platform::Bundle::resourcesPath();
    // The predefined profiles are read while a configuration is built, so the test's resources
    // have to be in place again for the new one.
    platform::Bundle::setResourcesPath(resources.path());
    // The same store is used again, so the saved passwords survive although nothing is in memory
    // any more.
    home->config = std::make_unique<AppConfig>(&home->store);
    // The facade still points to the configuration just destroyed and must be given the new one.
    APPShell_Internal::setAppConfig(home->config.get());
    platform::Bundle::setResourcesPath(previous);
    const int asked = home->store.requests();
    open();
    // Opening the page must not cause any request; a password is fetched only when its profile is
    // edited.
    EXPECT_EQ(home->store.requests(), asked);

    page->selectTableRow(2);
    page->actionForEditProfile();
    // The editor opens at once with an empty password field, which fills when the answer comes.
    EXPECT_EQ(page->passwordField()->text(), "");
    ASSERT_TRUE(credential_wait::spin([&] { return page->passwordField()->text() == "pw-u0"; }));
    page->actionForSaveProfile();
    ASSERT_TRUE(credential_wait::spin([&] { return config().credentialsSettled(); }));
    // Entries are keyed by the profile's position in the user's list. Saving without touching the
    // field must leave the password as it was.
    EXPECT_EQ(home->store.entries().value("UserAPNList/0"), "pw-u0");

    // What the user types before the store answers stays.
    page->selectTableRow(3);
    page->actionForEditProfile();
    // Typed while the request is still under way. The wait below lets the answer arrive, which
    // must not overwrite this text.
    page->passwordField()->setText("typed");
    ASSERT_TRUE(credential_wait::spin([&] { return config().credentialsSettled(); }));
    EXPECT_EQ(page->passwordField()->text(), "typed");
    page->actionForSaveProfile();
    ASSERT_TRUE(credential_wait::spin([&] { return config().credentialsSettled(); }));
    EXPECT_EQ(home->store.entries().value("UserAPNList/1"), "typed");
}

TEST_F(ProfilePage, TheRowBeingDialledCannotBeDeleted)
{
    users({"U0", "U1"});
    open();
    page->selectTableRow(3);
    EXPECT_TRUE(page->deleteEnabled());
    // The index is the table row being dialled, here U1 in row 3, and -1 frees it again.
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kSelectedProfileIndex), nullptr,
                                                       {{QString::fromLatin1(kKeyForProfileIndex), 3}});
    EXPECT_FALSE(page->deleteEnabled());
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kSelectedProfileIndex), nullptr,
                                                       {{QString::fromLatin1(kKeyForProfileIndex), -1}});
    EXPECT_TRUE(page->deleteEnabled());

    page->actionForDelProfile();
    // Stands in for the user's answer in the sheet: 1 confirms, and 3 is the row the sheet was
    // opened for.
    page->deleteSheetDidEnd(nullptr, 1, 3);
    EXPECT_EQ(userNames(), QStringList({"U0"}));
    EXPECT_EQ(page->tableRows(), QStringList({"Op One", "Op Two", "U0"}));
}

TEST_F(ProfilePage, OnLteTheLteProfileStandsInWithoutChangingTheStoresSimList)
{
    users({"U0"});
    open();
    // Plays the worker's network answer; only the bearer matters here.
    auto network = [](int bearer) {
        BLNetworkInfo info;
        info.nBearer = bearer;
        answer(QString::fromLatin1(MESSAGE_NETWORK_GET_INFO), QVariant::fromValue(info));
    };
    network(kBearerLte);
    // The single LTE profile takes the place of both operator rows, so the user's profile moves up
    // from row 2 to row 1.
    EXPECT_EQ(page->tableRows(), QStringList({"Op LTE", "U0"}));
    // Only the page's view is swapped. If the LTE profile went into this list, the next write
    // would lose the SIM's own profiles on disk.
    ASSERT_EQ(config().getUserIMSIApnList().size(), 2);
    EXPECT_EQ(config().getUserIMSIApnList()[0]->strAccount, "Op One");
    // A later write of the SIM's list keeps the SIM's profiles.
    config().writeUserIMSIApnListToFile();
    // The file keeps one list per SIM, keyed by the IMSI.
    const QVariantList saved =
        platform::PropertyList::readFile(home->dataFile("UserIMSIAPNList.plist")).toMap().value(kImsi).toList();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].toMap().value("ACCOUNT"), "Op One");

    // On a bearer other than LTE the SIM's profiles come back from the untouched list.
    network(3);
    EXPECT_EQ(page->tableRows(), QStringList({"Op One", "Op Two", "U0"}));

    // The profile a dial takes on LTE leaves the list the user chose from as it is.
    log.clear();
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kSaveProfileToLocal), nullptr,
        {{QString::fromLatin1(kLteProfileName), "Typed"}, {QString::fromLatin1(kLteProfileApn), "typed.apn"},
         {QString::fromLatin1(kLteProfileAuth), ""}, {QString::fromLatin1(kLteProfileApnExistDb), false}});
    EXPECT_EQ(page->tableRows(), QStringList({"Op One", "Op Two", "U0"}));
    // No update may be posted either, as it would rebuild the Connect page's rows during a dial.
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(config().getUserIMSIApnList()[0]->strAccount, "Op One");
}

TEST_F(ProfilePage, ChangingTheIpTypeKeepsTheModemsApn)
{
    open();
    const QString setting = QString::fromLatin1(MESSAGE_IPTYPE_SETTING);
    // Nothing is known of the modem's context yet: nothing is sent.
    page->actionMatrixIpType(1);
    // The setting message carries the context's number and APN along with the type, and neither
    // has been read so far.
    EXPECT_EQ(worker.last(setting), nullptr);

    answer(QString::fromLatin1(MESSAGE_GET_IPTYPE), QVariant::fromValue(SysIPType{"1", "ipv4v6", "stored.apn", ""}));
    EXPECT_TRUE(page->ipTypeEnabled());
    // Cells count from 0 and the stored value from 1: "ipv4v6" is cell 2 and stored as 3, and cell
    // 0 is sent as "IP" and stored as 1. The modem's spelling may be in lower case.
    EXPECT_EQ(page->ipTypeCell(), 2);
    EXPECT_EQ(config().getConfigObjectByKey("SYS_IP_TYPE").toInt(), 3);

    page->actionMatrixIpType(0);
    ASSERT_NE(worker.last(setting), nullptr);
    const auto sent = worker.last(setting)->value().value<SysIPType>();
    EXPECT_EQ(sent.pdpId, "1");
    EXPECT_EQ(sent.ipType, "IP");
    // The APN goes back as it was read, otherwise changing the type would overwrite it in the
    // modem.
    EXPECT_EQ(sent.APNStr, "stored.apn");
    EXPECT_EQ(config().getConfigObjectByKey("SYS_IP_TYPE").toInt(), 1);

    // A refused change reads the modem's type again.
    worker.sent.clear();
    // Error code 2 with no value. The page has already stored the new type, so it asks the modem
    // for the one really in force.
    answer(setting, QVariant(), 2);
    EXPECT_EQ(worker.messages(), QStringList{QString::fromLatin1(MESSAGE_GET_IPTYPE)});
}

TEST_F(ProfilePage, TheIpTypeStaysDisabledUntilTheModemsContextWasRead)
{
    open();
    auto connectState = [](int state) {
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kConnectState), nullptr,
                                                           {{QString::fromLatin1(kKeyValueObject), state}});
    };
    const QString read = QString::fromLatin1(MESSAGE_GET_IPTYPE);
    answer(read, QVariant(), 2); // a refused read
    // State 2 locks the choice and 3 would release it, but without a context read from the modem 3
    // must not release it.
    for (int state : {2, 3}) {
        connectState(state);
        EXPECT_FALSE(page->ipTypeEnabled()) << state;
    }
    answer(read, QVariant::fromValue(SysIPType{"1", "IP", "stored.apn", ""}));
    EXPECT_TRUE(page->ipTypeEnabled());
    connectState(2);
    EXPECT_FALSE(page->ipTypeEnabled());
    connectState(3);
    EXPECT_TRUE(page->ipTypeEnabled());
    // What was read belongs to the stick that went.
    page->reset();
    // The reset above is the page's own method and not that of the unique_ptr. The page lives on
    // but has forgotten the context, so state 3 no longer enables the choice.
    connectState(2);
    connectState(3);
    EXPECT_FALSE(page->ipTypeEnabled());
}

TEST_F(ProfilePage, AProfileThatCannotBeEditedShowsItsFieldsDisabled)
{
    users({"U0"});
    open();
    // Gathers every input of the editor, so a field that is missed when the page locks or unlocks
    // them makes a loop below fail.
    auto fields = [&] {
        return QList<QWidget*>{page->nameField(), page->apnField(), page->userNameField(), page->passwordField(),
                               page->authPopup()};
    };
    page->selectTableRow(0);
    page->actionForEditProfile(); // an operator profile: viewed only
    EXPECT_EQ(page->apnField()->text(), "one.apn");
    for (QWidget* field : fields())
        EXPECT_FALSE(field->isEnabled()) << qPrintable(field->metaObject()->className());
    EXPECT_FALSE(page->saveEnabled());

    // The user's own profile, and a new one, can be typed into again.
    page->actionForCancelProfile();
    // Row 2 is U0. The same widgets serve all profiles, so the lock set for the operator profile
    // has to be lifted again.
    page->selectTableRow(2);
    page->actionForEditProfile();
    for (QWidget* field : fields())
        EXPECT_TRUE(field->isEnabled()) << qPrintable(field->metaObject()->className());
    page->actionForCancelProfile();
    page->actionForAddProfile();
    for (QWidget* field : fields())
        EXPECT_TRUE(field->isEnabled()) << qPrintable(field->metaObject()->className());
}

TEST_F(ProfilePage, TheModemsAutoConnectReachesTheFacade)
{
    open();
    answer(QString::fromLatin1(MESSAGE_GET_IS_ECM_AUTO_CONNECT), QStringLiteral("1"));
    EXPECT_TRUE(g_APPShell->getAutoConnectFlag());
    EXPECT_TRUE(page->autoConnectChecked());
    answer(QString::fromLatin1(MESSAGE_GET_IS_ECM_AUTO_CONNECT), QStringLiteral("0"));
    EXPECT_FALSE(g_APPShell->getAutoConnectFlag());
    // The value says on, but the error code is not 0, so the flag keeps what the last good answer
    // set.
    answer(QString::fromLatin1(MESSAGE_GET_IS_ECM_AUTO_CONNECT), QStringLiteral("1"), 2);
    EXPECT_FALSE(g_APPShell->getAutoConnectFlag());
}

TEST_F(ProfilePage, ChangingTheModemsAutoConnectAsksFirst)
{
    open();
    const QString set = QString::fromLatin1(MESSAGE_SET_ECM_AUTO_CONNECT);
    // The action only brings up the warning; the message to the modem waits for the sheet's
    // answer.
    page->actionSetAutoConnect(true);
    EXPECT_EQ(shownAlerts(), QStringList{qtTrId("IDS_WARNING_RESET")});
    closeAlerts();
    // 0 declines: the check mark goes back and nothing is sent.
    page->autoConnectSheetDidEnd(nullptr, 0, QVariant());
    EXPECT_FALSE(page->autoConnectChecked());
    EXPECT_EQ(worker.last(set), nullptr);

    page->actionSetAutoConnect(true);
    closeAlerts();
    page->autoConnectSheetDidEnd(nullptr, 1, QVariant());
    ASSERT_NE(worker.last(set), nullptr);
    const auto sent = worker.last(set)->value().value<SetECMAutoConnect>();
    EXPECT_EQ(sent.nState, 1);
    // Confirming sends the new state together with bIsCfun set.
    EXPECT_TRUE(sent.bIsCfun);
    EXPECT_TRUE(page->autoConnectChecked());
    EXPECT_FALSE(page->autoConnectEnabled()) << "until the modem's next answer";
}

TEST_F(ProfilePage, PicturesOfTheThreeViews)
{
    users({"Home", "Work"});
    open();
    QWidget* view = page->view();
    // The view is shown before the first picture is taken. Its tabs are then switched by the same
    // actions a user would trigger.
    view->show();
    page->selectTableRow(2);
    savePicture(view, "profile-list");
    page->actionForEditProfile();
    savePicture(view, "profile-editor");
    page->actionForAdvancedInterface();
    savePicture(view, "profile-advanced");
    // Only checks that the view can be drawn; what the pictures show is not compared.
    EXPECT_FALSE(view->grab().isNull());
}

} // namespace
