/*
 * Checks where the passwords of connection profiles live: in the credential store, under keys made
 * of the list's name and the position, and not in the list files, apart from old clear text that
 * could not be moved yet. A typical test lets one AppConfig save, calls settle() so that pending
 * store work ends, and builds another AppConfig on the same files to see what the next start
 * finds. The in-memory store counts its requests, can be switched off and can hold back its
 * answers, so a test picks the moment of a failure. Since keys go by position, many of the tests
 * move, add or delete profiles.
 */
#include "ConfigFixture.h"

#include "NotificationCenter.h"

namespace {

// Starts with 26201, the code in both operator lines written by SetUp, so this SIM gets a list of
// two profiles.
const QString kIMSI = QStringLiteral("262011234567890");
// Starts with other digits, for a SIM that is not the current one in the test that uses it.
const QString kOtherIMSI = QStringLiteral("234101112223334");

// Builds a profile as it stands in a list file. With a null password the KEY_PASSWORD entry is
// left out altogether, as in a file whose passwords are in the store; an empty but non-null one
// would still add it.
QVariantMap profileDict(const QString& account, const QString& legacyPassword = QString())
{
    QVariantMap d{{QStringLiteral("ACCOUNT"), account},     {QStringLiteral("MCCMNC"), QStringLiteral("")},
                  {QStringLiteral("DIALNUM"), QStringLiteral("*99#")}, {QStringLiteral("USER_NAME"), QStringLiteral("u")},
                  {QStringLiteral("APN"), QStringLiteral("apn")},      {QStringLiteral("AUTHTYPE"), 1},
                  {QStringLiteral("PROXY"), QStringLiteral("")}};
    if (!legacyPassword.isNull())
        d.insert(QStringLiteral("KEY_PASSWORD"), legacyPassword);
    return d;
}

class AppConfigPasswordTest : public ConfigFixture {
protected:
    // The operator lines and the observer are in place before a test builds its first AppConfig,
    // so no early notice is missed.
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The fields are separated by tabs. Both lines carry the code 26201 and a password
        // containing "secret", which the tests search for in the files.
        writeResource(QStringLiteral("PredefinedProfile"),
                      {QStringLiteral("OpA\t26201\t*99#\tu\top-secret-a\tapn.a\t2\t\t\t1.1.1.1\t2.2.2.2"),
                       QStringLiteral("OpB\t26201\t*99#\tu\top-secret-b\tapn.b\t2\t\t\t\t")});
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(AppConfig::kPasswordsInMemoryNotification),
            [this](const platform::Notification& note) { reasons << note.userInfo.value(QStringLiteral("REASON")).toString(); });
    }
    void TearDown() override
    {
        // The lambda captures this fixture, so the registration goes before anything is torn down.
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        ConfigFixture::TearDown();
    }
    QString stored(const QString& key) const { return store.entries().value(key, QStringLiteral("<none>")); }
    // Sorted, so that comparisons do not depend on the order in which the store lists its entries.
    QStringList storedKeys() const
    {
        QStringList keys = store.entries().keys();
        keys.sort();
        return keys;
    }
    QObject observer;
    QStringList reasons; // each "passwords kept in memory" notice
};

} // namespace

TEST_F(AppConfigPasswordTest, PasswordsGoToTheStoreAndNeverIntoTheListFiles)
{
    {
        // The block ends this session before the files are read, so what follows sees only what
        // was written down.
        AppConfig config(&store);
        APNInfoPtr p = profile(QStringLiteral("Mine"), QStringLiteral("my-secret-1"));
        // This value and the DNS server are set to show that they do not come back: the reloaded
        // profile has them null.
        p->strSPN = QStringLiteral("spn");
        p->strDNS1 = QStringLiteral("8.8.8.8");
        config.addUserAPNItem(p);
        // Naming the SIM makes the operator profiles its list and leads to the second file checked
        // below.
        config.getFixApnByIMSI(kIMSI, QString());
        settle(config);
    }
    for (const QString& file : {QStringLiteral("UserAPNList.plist"), QStringLiteral("UserIMSIAPNList.plist")}) {
        SCOPED_TRACE(file.toStdString());
        QByteArray raw = rawData(file);
        ASSERT_FALSE(raw.isEmpty());
        EXPECT_FALSE(raw.contains("KEY_PASSWORD"));
        // Both my-secret-1 and the operators' passwords contain this word, so one search covers
        // either file.
        EXPECT_FALSE(raw.contains("secret"));
    }
    // The operators' profiles take their passwords from the resources.
    EXPECT_EQ(storedKeys(), QStringList{QStringLiteral("UserAPNList/0")});
    // The user's list has one profile, at position 0, and its key is the list's name with that
    // position.
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("my-secret-1"));

    AppConfig config(&store);
    ASSERT_EQ(config.getUserApnList().size(), 1);
    const APNInfoPtr back = config.getUserApnList()[0];
    EXPECT_EQ(passwordOf(config, back), QStringLiteral("my-secret-1"));
    EXPECT_EQ(back->strAccount, QStringLiteral("Mine"));
    EXPECT_EQ(back->strApn, QStringLiteral("mine.apn"));
    EXPECT_TRUE(back->strSPN.isNull());
    EXPECT_TRUE(back->strDNS1.isNull());
    EXPECT_TRUE(back->strDNS2.isNull());
}

// Start-up, the SIM's choice and the default the pages make at start ask the
// store nothing; a password is read when it is asked for, once.
TEST_F(AppConfigPasswordTest, TheStoreIsAskedOnlyForAPasswordThatIsNeeded)
{
    {
        AppConfig config(&store);
        config.addUserAPNItem(profile(QStringLiteral("A"), QStringLiteral("pw-a")));
        config.addUserAPNItem(profile(QStringLiteral("B"), QStringLiteral("pw-b")));
        config.getFixApnByIMSI(kIMSI, QString());
        // This index is the first profile of the SIM's list, here already at the top.
        config.setDefaultUserApnItemsByIndex(AppConfig::kIMSIListBase);
        settle(config);
    }
    // Requests made while the first session saved are left out of the count.
    const int before = store.requests();
    AppConfig config(&store);
    config.getFixApnByIMSI(kIMSI, QString());
    config.setDefaultUserApnItemsByIndex(AppConfig::kIMSIListBase);
    settle(config);
    EXPECT_EQ(store.requests(), before);
    ASSERT_EQ(config.getUserIMSIApnList().size(), 2);
    // The operator's password comes from the resources, so nothing is pending and reading it
    // leaves the count as it was.
    EXPECT_FALSE(AppConfig::passwordPending(*config.getUserIMSIApnList()[1]));
    EXPECT_EQ(passwordOf(config, config.getUserIMSIApnList()[1]), QStringLiteral("op-secret-b"));
    EXPECT_EQ(store.requests(), before);

    EXPECT_TRUE(AppConfig::passwordPending(*config.getUserApnList()[1]));
    EXPECT_EQ(passwordOf(config, config.getUserApnList()[1]), QStringLiteral("pw-b"));
    EXPECT_EQ(passwordOf(config, config.getUserApnList()[1]), QStringLiteral("pw-b"));
    // Two reads of the same password cost one request: the first answer is kept in the profile.
    EXPECT_EQ(store.requests(), before + 1);
    // Reading the second profile must not fetch the first one's password along with it.
    EXPECT_TRUE(AppConfig::passwordPending(*config.getUserApnList()[0]));
}

TEST_F(AppConfigPasswordTest, AnOldClearTextPasswordIsReadAndMovedToTheStore)
{
    // Old0 carries its password in the file. Old1 has none there, and its password is put into the
    // store under position 1 below.
    writePlist(QStringLiteral("UserAPNList.plist"),
               QVariantList{profileDict(QStringLiteral("Old0"), QStringLiteral("old-pw-0")), profileDict(QStringLiteral("Old1"))});
    // This list belongs to a SIM that is not named in this test. Its password has to move all the
    // same.
    writePlist(QStringLiteral("UserIMSIAPNList.plist"),
               QVariantMap{{kOtherIMSI, QVariantList{profileDict(QStringLiteral("SimOld"), QStringLiteral("old-sim-pw"))}}});
    store.put(QStringLiteral("UserAPNList/1"), QStringLiteral("stored-pw-1"));

    AppConfig config(&store);
    ASSERT_EQ(config.getUserApnList().size(), 2);
    // Read before settle(), so the old text must be usable at once and not wait for the store.
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("old-pw-0"));
    EXPECT_EQ(config.getUserApnList()[0]->nAuthType, 1);
    settle(config);
    // Moving Old0's password must leave the entry of its neighbour alone.
    EXPECT_EQ(passwordOf(config, config.getUserApnList()[1]), QStringLiteral("stored-pw-1"));

    EXPECT_FALSE(rawData(QStringLiteral("UserAPNList.plist")).contains("KEY_PASSWORD"));
    EXPECT_FALSE(rawData(QStringLiteral("UserIMSIAPNList.plist")).contains("KEY_PASSWORD"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("old-pw-0"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/1")), QStringLiteral("stored-pw-1"));
    // Lists of a SIM have the IMSI in the key as well: UserIMSIAPNList/234101112223334/0.
    EXPECT_EQ(stored(QStringLiteral("UserIMSIAPNList/") + kOtherIMSI + QStringLiteral("/0")), QStringLiteral("old-sim-pw"));
}

TEST_F(AppConfigPasswordTest, AnOldPasswordStaysInItsFileWhileTheStoreIsDown)
{
    writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("Old0"), QStringLiteral("old-pw-0"))});
    // Switched off before the start, so the attempt to move the password fails.
    store.setAvailable(false);
    {
        AppConfig config(&store);
        EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("old-pw-0"));
        config.addUserAPNItem(profile(QStringLiteral("New"), QStringLiteral("new-pw")));
        settle(config);
        QByteArray raw = rawData(QStringLiteral("UserAPNList.plist"));
        // The file holds the only lasting copy, so the save for the new profile must write the old
        // text back.
        EXPECT_TRUE(raw.contains("old-pw-0"));
        EXPECT_FALSE(raw.contains("new-pw"));  // never a new clear-text copy
        // One entry for two profiles: Old0 keeps its own and New gets none.
        EXPECT_EQ(raw.count("KEY_PASSWORD"), 1);
        EXPECT_TRUE(logText().contains(QStringLiteral("password store error!!!")));
        EXPECT_EQ(config.getUserApnList()[1]->strPassword, QStringLiteral("new-pw"));

        // Once the user changes it, the old text is not kept.
        config.getUserApnList()[0]->strPassword = QStringLiteral("changed");
        // The store still fails, so after this save the changed password is in memory alone and
        // the file has neither text.
        config.writeUserApnListToFile();
        raw = rawData(QStringLiteral("UserAPNList.plist"));
        EXPECT_FALSE(raw.contains("KEY_PASSWORD"));
        EXPECT_FALSE(raw.contains("changed"));
    }
    // Puts the old file back for a session that changes nothing: a start alone must not drop the
    // password either.
    writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("Old0"), QStringLiteral("old-pw-0"))});
    {
        AppConfig config(&store);
        settle(config);
    }
    EXPECT_TRUE(rawData(QStringLiteral("UserAPNList.plist")).contains("old-pw-0"));
    // With the store working again, the next start finishes the move and takes the text out of the
    // file.
    store.setAvailable(true);
    AppConfig config(&store);
    settle(config);
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("old-pw-0"));
    EXPECT_FALSE(rawData(QStringLiteral("UserAPNList.plist")).contains("KEY_PASSWORD"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("old-pw-0"));
}

// The first failure is the session's answer: told once, never asked again,
// every password kept in memory.
TEST_F(AppConfigPasswordTest, AStoreThatFailsOnceIsNotAskedAgainThatSession)
{
    writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("Kept"))});
    store.put(QStringLiteral("UserAPNList/0"), QStringLiteral("pw-kept"));
    store.setAvailable(false);
    AppConfig config(&store);
    settle(config);
    // Starting up leaves the stored password pending, so the failure has not been noticed yet.
    EXPECT_EQ(store.requests(), 0);

    config.addUserAPNItem(profile(QStringLiteral("A"), QStringLiteral("pw-a")));
    settle(config);
    // Saving A makes the one request that fails, and from then on the session keeps its passwords
    // in memory.
    EXPECT_EQ(store.requests(), 1);
    EXPECT_TRUE(config.passwordsInMemoryOnly());
    EXPECT_EQ(reasons, QStringList{QStringLiteral("store switched off")});

    // The store works again from here, but the session must stay with its first answer.
    store.setAvailable(true);
    config.addUserAPNItem(profile(QStringLiteral("B"), QStringLiteral("pw-b")));
    // The list is Kept, A, B, and the swap with the top makes it B, A, Kept. The indexes below
    // follow this new order.
    config.setDefaultUserApnItemsByIndex(2);
    // A password the store still holds cannot be had this session; the read ends all the same.
    EXPECT_EQ(passwordOf(config, config.getUserApnList()[2]), QStringLiteral(""));
    settle(config);
    EXPECT_EQ(store.requests(), 1);
    EXPECT_EQ(reasons.size(), 1);
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("pw-b"));
    EXPECT_EQ(config.getUserApnList()[1]->strPassword, QStringLiteral("pw-a"));
    // Only the entry from before the failure is there. Neither pw-a nor pw-b was sent, although
    // the store would have accepted them.
    EXPECT_EQ(storedKeys(), QStringList{QStringLiteral("UserAPNList/0")});
    EXPECT_FALSE(rawData(QStringLiteral("UserAPNList.plist")).contains("pw-"));
}

TEST_F(AppConfigPasswordTest, AShorterListLeavesNoPasswordBehind)
{
    AppConfig config(&store);
    config.addUserAPNItem(profile(QStringLiteral("A"), QStringLiteral("pw-a")));
    config.addUserAPNItem(profile(QStringLiteral("B"), QStringLiteral("pw-b")));
    config.addUserAPNItem(profile(QStringLiteral("C"), QStringLiteral("pw-c")));
    // B and C move up to positions 0 and 1, so their entries have to be rewritten and the one at
    // position 2 removed.
    config.deleteSingleUserApnItem(0);
    settle(config);
    EXPECT_EQ(storedKeys(), (QStringList{"UserAPNList/0", "UserAPNList/1"}));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("pw-b"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/1")), QStringLiteral("pw-c"));
    // Each call removes the current first profile, so two calls empty the list and its last
    // entries must go.
    config.deleteSingleUserApnItem(0);
    config.deleteSingleUserApnItem(0);
    settle(config);
    EXPECT_TRUE(storedKeys().isEmpty());

    // The SIM's list, with passwords of its own, shrinks from two profiles to one.
    const QString prefix = QStringLiteral("UserIMSIAPNList/") + kIMSI;
    config.getFixApnByIMSI(kIMSI, QString());
    // The operators' own profiles leave nothing in the store. These two replace them, so that the
    // SIM's list has passwords to store.
    config.getUserIMSIApnList()[0] = profile(QStringLiteral("S0"), QStringLiteral("sim-pw-0"));
    config.getUserIMSIApnList()[1] = profile(QStringLiteral("S1"), QStringLiteral("sim-pw-1"));
    config.writeUserIMSIApnListToFile();
    settle(config);
    EXPECT_EQ(storedKeys(), (QStringList{prefix + "/0", prefix + "/1"}));
    // Changes the list in memory only; the entry goes with the write that follows.
    config.getUserIMSIApnList().removeLast();
    config.writeUserIMSIApnListToFile();
    settle(config);
    EXPECT_EQ(storedKeys(), QStringList{prefix + "/0"});

    AppConfig next(&store);
    // No operator line matches this SIM. Its empty list must not lead to removing the entries of
    // the first SIM.
    next.getFixApnByIMSI(QStringLiteral("999990000000000"), QString());
    settle(next);
    EXPECT_EQ(storedKeys(), QStringList{prefix + "/0"});
}

TEST_F(AppConfigPasswordTest, APasswordNotReadYetIsReadBeforeItsEntryIsReused)
{
    writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("A")), profileDict(QStringLiteral("B"))});
    store.put(QStringLiteral("UserAPNList/0"), QStringLiteral("pw-a"));
    store.put(QStringLiteral("UserAPNList/1"), QStringLiteral("pw-b"));
    AppConfig config(&store);
    // A password that has not been asked for reads as empty in the profile, though the store has
    // one.
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral(""));

    // The default swap moves B to the top before either was read.
    config.setDefaultUserApnItemsByIndex(1);
    // Writing pw-b to position 0 first would destroy pw-a before anyone had read it. Both have to
    // be read before either entry is overwritten, and the swapped entries below show that they
    // were.
    settle(config);
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("pw-b"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/1")), QStringLiteral("pw-a"));
    EXPECT_EQ(config.getUserApnList()[0]->strPassword, QStringLiteral("pw-b"));
    EXPECT_EQ(config.getUserApnList()[1]->strPassword, QStringLiteral("pw-a"));
}

// A save that comes while the store still works on the previous one waits its
// turn: nothing of the list is changed under a save in progress.
TEST_F(AppConfigPasswordTest, ASaveArrivingWhileTheStoreIsBusyWaitsItsTurn)
{
    AppConfig config(&store);
    // From here requests are kept unanswered until release(), so the first save stays in progress.
    store.hold();
    config.addUserAPNItem(profile(QStringLiteral("First"), QStringLiteral("pw-first")));
    ASSERT_EQ(store.heldCount(), 1);
    config.addUserAPNItem(profile(QStringLiteral("Second"), QStringLiteral("pw-second")));
    config.setDefaultUserApnItemsByIndex(1);
    // Two more changes have come in, but the count is still one: neither may send a request of its
    // own yet.
    EXPECT_EQ(store.heldCount(), 1);
    store.release();
    settle(config);
    // The waiting saves run with the final order. First and Second were swapped, so Second's
    // password is at position 0.
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/0")), QStringLiteral("pw-second"));
    EXPECT_EQ(stored(QStringLiteral("UserAPNList/1")), QStringLiteral("pw-first"));

    AppConfig next(&store);
    ASSERT_EQ(accounts(next.getUserApnList()), (QStringList{"Second", "First"}));
    EXPECT_EQ(passwordOf(next, next.getUserApnList()[0]), QStringLiteral("pw-second"));
    EXPECT_EQ(passwordOf(next, next.getUserApnList()[1]), QStringLiteral("pw-first"));
}

// The store's entries are by position. Profiles that move while the store is
// down (added, deleted, made the default) cannot take their entries along, so
// the next session with a working store must not read another profile's
// password for them; and a store that fails in the middle of bringing a new
// order into it leaves the same mismatch behind.
TEST_F(AppConfigPasswordTest, AProfileMovedWhileTheStoreIsDownNeverGetsAnotherOnesPassword)
{
    struct Case {
        const char* name;
        bool failMidway; // the store works at first and fails on the read the reorder needs
    };
    for (const Case& c : {Case{"down from the start", false}, Case{"fails while following a reorder", true}}) {
        SCOPED_TRACE(c.name);
        // The file and the store are set up again in each round, as the round before leaves them
        // changed.
        writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("Kept")), profileDict(QStringLiteral("Other"))});
        platform::MemoryCredentialStore fresh;
        fresh.put(QStringLiteral("UserAPNList/0"), QStringLiteral("pw-kept"));
        fresh.put(QStringLiteral("UserAPNList/1"), QStringLiteral("pw-other"));
        // Off from the start in the first case; in the second it works until it is switched off
        // below.
        fresh.setAvailable(c.failMidway);
        {
            AppConfig config(&fresh);
            if (c.failMidway) {
                // Holding comes before the reorder so that the read it needs is still open when
                // the store is switched off. On release that read fails, with the new order
                // already begun.
                fresh.hold();
                // Other moves to the top: its password is read before entry 0 is reused.
                config.setDefaultUserApnItemsByIndex(1);
                fresh.setAvailable(false);
                fresh.release();
            } else {
                config.addUserAPNItem(profile(QStringLiteral("A"), QStringLiteral("pw-a")));
                // Kept, Other, A becomes A, Other, Kept. Position 0 now belongs to A, while the
                // store still has pw-kept there.
                config.setDefaultUserApnItemsByIndex(2);
            }
            settle(config);
            EXPECT_TRUE(config.passwordsInMemoryOnly());
        }
        // Back on before the next session, which could otherwise read nothing and would pass
        // without showing anything.
        fresh.setAvailable(true);
        AppConfig next(&fresh);
        const QStringList order = accounts(next.getUserApnList());
        const QHash<QString, QString> own{{"Kept", "pw-kept"}, {"Other", "pw-other"}, {"A", "pw-a"}};
        for (int i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(order[i].toStdString());
            const QString got = passwordOf(next, next.getUserApnList()[i]);
            // Its own password or none (it could not be kept), never another profile's.
            EXPECT_TRUE(got.isEmpty() || got == own.value(order[i])) << got.toStdString();
        }
        // The store is local to this round, so pending work must end before it is destroyed.
        settle(next);
    }
}

// A list shortened while the store was down leaves its last entry behind; a
// profile without a password added there later must not inherit it.
TEST_F(AppConfigPasswordTest, AnEntryLeftPastTheListGoesBeforeANewProfileTakesItsPlace)
{
    writePlist(QStringLiteral("UserAPNList.plist"), QVariantList{profileDict(QStringLiteral("A")), profileDict(QStringLiteral("B"))});
    store.put(QStringLiteral("UserAPNList/0"), QStringLiteral("pw-a"));
    store.put(QStringLiteral("UserAPNList/1"), QStringLiteral("pw-b"));
    store.setAvailable(false);
    {
        AppConfig config(&store);
        // B leaves the list, but its entry at position 1 cannot be removed while the store is
        // down.
        config.deleteSingleUserApnItem(1);
        settle(config);
    }
    store.setAvailable(true);
    {
        AppConfig config(&store);
        // C has no password and takes position 1, where pw-b is still stored. That entry has to
        // go, or the next session would read it as C's.
        config.addUserAPNItem(profile(QStringLiteral("C")));
        settle(config);
        // Counted after the leftover was dealt with, so the plain save that follows must not add a
        // request.
        const int asked = store.requests();
        config.writeUserApnListToFile();
        settle(config);
        EXPECT_EQ(store.requests(), asked); // found empty once, not asked at every save
    }
    AppConfig next(&store);
    ASSERT_EQ(accounts(next.getUserApnList()), (QStringList{"A", "C"}));
    EXPECT_EQ(passwordOf(next, next.getUserApnList()[0]), QStringLiteral("pw-a"));
    // pw-b here would mean that C had inherited the password of the deleted profile.
    EXPECT_EQ(passwordOf(next, next.getUserApnList()[1]), QStringLiteral(""));
}
