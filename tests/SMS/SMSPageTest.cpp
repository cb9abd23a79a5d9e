/*
 * Drives the SMS page as a user and a modem would: tests click buttons, call the page's actions
 * and post notifications, then look at what the page asked for and shows. Requests pile up in
 * worker.requests without being carried out, and a test plays the modem by answering them by hand,
 * with a nonzero code for a refusal. A test notes the number of requests before an action and
 * looks only at those from that index on. Saved state is checked through a fresh SMSStorage, which
 * reads the file rather than the page's lists. The page must be started, by start() or
 * initModule(), before answers mean anything to it.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>

#include "CNSFourImageButton.h"
#include "CNSMatrix.h"
#include "CNSProgressBar.h"
#include "CNSTableView.h"
#include "CNSTextField.h"
#include "CNSTextView.h"
#include "CommonFunction.h"
#include "FileSizeLimit.h"
#include "PageFixture.h"
#include "SleepWake.h"

namespace {
// The first two numbers share the contact name "Anna", so tests can tell whether the page goes by
// number or by name. The last one has no contact, and the page shows it as the bare number.
const QString kAnna = QStringLiteral("+4917011111");
const QString kAnna2 = QStringLiteral("+4917033333");
const QString kBob = QStringLiteral("+4917022222");
const QString kStranger = QStringLiteral("+4917099999");

// Dates differ only in the day, so the day alone decides the order in a box. Day 1 shows up in the
// table as 01/12/2026 09:30:00.
QDateTime at(int day) { return QDateTime(QDate(2026, 12, day), QTime(9, 30)); }

using Page = PageFixture;
} // namespace

// Timers of the page run at this share of their length here.
constexpr double kScale = 0.05;
// One second of the page is 50 ms here. Lower time bounds below take 90 percent of it, 45 ms, so a
// timer that fires slightly early does not fail a test.
constexpr int kSecondMs = int(1000 * kScale);

// Walks the start chain: the two settings and the init request, then the message list, the storage
// state and the service centre, each of these sent only after the step before it was answered
// without an error.
TEST_F(Page, StartChainRunsInOrderAndRepeatsRefusedSteps)
{
    // The scale is set before the chain starts, so its first retry timer already runs short.
    page->setTimerScale(kScale);
    // Refuses one step with error 3 and expects the same request again, alone, after at least 45
    // ms. The 5000 ms limit only keeps a missing retry from hanging the run. An ASSERT in here
    // leaves the lambda, not the test, so the test goes on after it.
    const auto expectAskedAgainAfterASecond = [&](const char* message) {
        const std::size_t from = worker.requests.size();
        QElapsedTimer clock;
        clock.start();
        answer(message, QVariant(), 3);
        EXPECT_TRUE(worker.names(from).isEmpty()) << message << " is not asked again at once";
        ASSERT_TRUE(spinUntil([&] { return !worker.names(from).isEmpty(); }, 5000)) << message;
        EXPECT_GE(clock.elapsed(), qint64(kSecondMs * 0.9)) << message;
        EXPECT_EQ(worker.names(from), QStringList{QString::fromLatin1(message)});
    };
    // Both values have to be in place before initModule(), which sends them to the modem: the
    // report switch as the text TRUE and the validity choice 2 as {0, 1, 0}.
    config->setSMSDeliveryReportEnable(true);
    config->setSMSValidityPeriod(2);
    page->initModule();
    // No answer was given yet, so these three go out together; the waiting begins with the init
    // request. The settings requests are not answered in this test at all, and the chain still
    // completes.
    ASSERT_EQ(worker.names(), QStringList({MESSAGE_SMS_SET_STATUS_REPORT, MESSAGE_SMS_SET_VALID_PERIOD, MESSAGE_SMS_INIT}));
    EXPECT_EQ(worker.requests[0].value().toString(), QStringLiteral("TRUE"));
    EXPECT_EQ(worker.requests[1].value().value<BLSmsValidPeriod>(), (BLSmsValidPeriod{0, 1, 0}));
    EXPECT_EQ(worker.requests[2].sender, QStringLiteral("SMSController"));
    // Each of the next four steps is asked again a second after an error (not at once), then moves on.
    const char* steps[][2] = {{MESSAGE_SMS_INIT, MESSAGE_SMS_GET_LIST},
                              {MESSAGE_SMS_GET_LIST, MESSAGE_SMS_GET_STORAGE_STATE},
                              {MESSAGE_SMS_GET_STORAGE_STATE, MESSAGE_SMS_GET_SC}};
    for (const auto& step : steps) {
        std::size_t from = worker.requests.size();
        expectAskedAgainAfterASecond(step[0]);
        // Counted anew after the retry, otherwise the repeated request would stand in front of the
        // next step's and the single-name comparison would fail.
        from = worker.requests.size();
        if (QLatin1String(step[0]) == QLatin1String(MESSAGE_SMS_GET_STORAGE_STATE))
            answer(step[0], QVariant::fromValue(BLSmsStorageState{1, 100, 2, 10}));
        else
            answer(step[0]);
        EXPECT_EQ(worker.names(from), QStringList{QString::fromLatin1(step[1])});
    }
    // The service centre can't be edited before the modem has told the current one; the last
    // answer of the chain unlocks the field.
    EXPECT_FALSE(page->serviceCentreField()->isEnabled());
    std::size_t from = worker.requests.size();
    expectAskedAgainAfterASecond(MESSAGE_SMS_GET_SC);
    answer(MESSAGE_SMS_GET_SC, QStringLiteral("+491720000000"));
    // The last answer ends the start. The labels come from the storage answer {1, 100, 2, 10}: the
    // first pair is the device store, 1/100, and the second the SIM, 2/10. The validity choice
    // comes from the configuration, not from the modem.
    EXPECT_TRUE(page->initComplete());
    EXPECT_TRUE(page->serviceCentreField()->isEnabled());
    EXPECT_EQ(page->serviceCentreField()->text(), QStringLiteral("+491720000000"));
    EXPECT_EQ(page->simLabel()->text(), QStringLiteral("2/10"));
    EXPECT_EQ(page->meLabel()->text(), QStringLiteral("1/100"));
    EXPECT_EQ(page->validityPopup()->currentIndex(), 2);
    // The list answer carried no messages, yet the unread count is still posted, once and as 0.
    EXPECT_EQ(unreadPosts, QList<int>{0});

    // A second start changes nothing; a reset lets the next one run again.
    from = worker.requests.size();
    page->initModule();
    EXPECT_TRUE(worker.names(from).isEmpty());
    page->reset();
    EXPECT_FALSE(page->serviceCentreField()->isEnabled());
    answer(MESSAGE_SMS_INIT);
    EXPECT_TRUE(worker.names(from).isEmpty()) << "answers after a reset are not taken";
    page->initModule();
    // The index dates from before the second initModule(), so exactly three requests, two settings
    // and one init, also prove that neither that call nor the late answer added one.
    EXPECT_EQ(worker.names(from).size(), 3);
}

// Refuses each of the four steps 15 times in a row. The page must neither give up nor speed up,
// and a reset must end the repeating.
TEST_F(Page, APersistentRefusalKeepsBeingAskedEverySecondUntilReset)
{
    // A SIM that is not ready after its PIN refuses every step for a long while.
    page->setTimerScale(kScale);
    page->initModule();
    // The first pass uses the chain that initModule() started above. The later passes reset and
    // replay the chain up to their own step: the service centre, for example, needs the init, list
    // and storage answers first.
    for (const char* message : {MESSAGE_SMS_INIT, MESSAGE_SMS_GET_LIST, MESSAGE_SMS_GET_STORAGE_STATE, MESSAGE_SMS_GET_SC}) {
        if (QLatin1String(message) != QLatin1String(MESSAGE_SMS_INIT)) {
            // Through the earlier steps to this one.
            page->reset();
            page->initModule();
            answer(MESSAGE_SMS_INIT);
            if (QLatin1String(message) != QLatin1String(MESSAGE_SMS_GET_LIST))
                answer(MESSAGE_SMS_GET_LIST);
            if (QLatin1String(message) == QLatin1String(MESSAGE_SMS_GET_SC))
                answer(MESSAGE_SMS_GET_STORAGE_STATE, QVariant::fromValue(BLSmsStorageState{0, 100, 0, 10}));
        }
        QElapsedTimer clock;
        clock.start();
        const std::size_t from = worker.requests.size();
        constexpr int kRefusals = 15;
        // Each refusal waits for the request it caused before the next is given, so one refusal
        // always matches one retry and the count after round i is exactly i.
        for (int i = 1; i <= kRefusals; ++i) {
            answer(message, QVariant(), 3);
            ASSERT_TRUE(spinUntil([&] { return int(worker.names(from).size()) == i; }, 5000)) << message << " refusal " << i;
        }
        EXPECT_EQ(worker.names(from), QStringList(kRefusals, QString::fromLatin1(message)));
        // 15 retries of 50 ms make 750 ms; 90 percent of that, 675 ms, is the least accepted. The
        // limit catches retries that come at once, which the count alone would let pass.
        EXPECT_GE(clock.elapsed(), qint64(kRefusals * kSecondMs * 0.9)) << message << ": asked in a tight loop";
        // A reset drops the retry that is waiting.
        answer(message, QVariant(), 3);
        // The sixteenth refusal leaves a retry pending when the reset comes. Waiting 150 ms, three
        // retry periods, gives a timer that outlived the reset ample time to show itself as a
        // sixteenth request.
        page->reset();
        spinFor(3 * kSecondMs);
        EXPECT_EQ(worker.names(from).size(), std::size_t(kRefusals)) << message << " asked again after the reset";
    }
}

// One list answer is spread over the boxes by the kind of each record, next to messages the
// computer keeps itself, and a second answer must not double anything.
TEST_F(Page, ListLoadFillsTheBoxesOnceAndKeepsLocalMessages)
{
    // Written to the store before start(), so the page finds the draft as one left from an earlier
    // session. The box tag decides which list it is saved to; its spelling is part of the stored
    // data and must stay as it is.
    SMSStorage seed;
    MessageItemPtr draft = MessageItem::createMessageItemByNumbers({kBob}, QStringLiteral("local draft"));
    draft->setBoxType(QStringLiteral("DRAFTDBOX"));
    seed.saveMessageItem(draft);

    // The first three arguments are the message's reference, its store and its kind. Store 1 is
    // the SIM and 2 the device. Kinds 0 and 1 are received messages, unread and read, 2 is unsent
    // and 3 is sent. The record in store 4 belongs to neither place and must appear in no box.
    const QList<BLSmsListItem> records = {
        record(1, 1, 1, kAnna, QStringLiteral("old read"), at(1)),
        record(2, 2, 0, kStranger, QStringLiteral("new unread"), at(3)),
        record(3, 1, 2, kBob, QStringLiteral("unsent"), at(2)),
        record(4, 1, 3, kAnna2, QStringLiteral("sent"), at(2)),
        record(5, 4, 1, kAnna, QStringLiteral("computer store"), at(2)),
        record(6, 1, 1, kAnna, QString(161, QLatin1Char('x')), at(2)),
    };
    start(records);
    // Newest first, by date and not by reference: the days run 3, 2, 1.
    EXPECT_EQ(contents(SMSController::kInbox),
              QStringList({QStringLiteral("new unread"), QString(161, QLatin1Char('x')), QStringLiteral("old read")}));
    EXPECT_EQ(contents(SMSController::kOutbox), QStringList{QStringLiteral("unsent")});
    EXPECT_EQ(contents(SMSController::kSentItems), QStringList{QStringLiteral("sent")});
    EXPECT_EQ(contents(SMSController::kDrafts), QStringList{QStringLiteral("local draft")});
    // The part count is worked out from the text: one part holds 160 characters of the 7-bit
    // alphabet, and a split message 153 in each part, so 161 characters need 2.
    EXPECT_EQ(page->boxList(SMSController::kInbox)[1]->getSegment(), 2) << "a list read carries no part count";
    EXPECT_EQ(unreadPosts, QList<int>{1});
    EXPECT_TRUE(page->storeIndication()->isVisible());

    // The table: names from the contacts; a date for received and local messages,
    // none for the modem's own outbox and sent copies.
    EXPECT_EQ(page->cellText(0, 1), kStranger);
    // Column 1 holds the name, 2 the subject and 3 the date. The stranger in row 0 has no contact
    // and keeps the number.
    EXPECT_EQ(page->cellText(2, 1), QStringLiteral("Anna"));
    EXPECT_EQ(page->cellText(2, 3), QStringLiteral("01/12/2026 09:30:00"));
    // The icon depends on both the store and the read state: the first row is an unread message in
    // the device, the third a read one on the SIM.
    EXPECT_EQ(page->iconName(page->boxList(0)[0]), QStringLiteral("Page_SMS_Me_Unread.ico"));
    EXPECT_EQ(page->iconName(page->boxList(0)[2]), QStringLiteral("PAGE_SMS_SIM.ico"));
    // cellText() reads the box on display, so the box has to be switched before its cells are
    // checked.
    page->setCurrentBoxType(SMSController::kOutbox);
    EXPECT_EQ(page->cellText(0, 3), QString()) << "modem outbox messages show no date";
    page->setCurrentBoxType(SMSController::kDrafts);
    EXPECT_FALSE(page->cellText(0, 3).isEmpty());

    // A second list read (ids are new every time) replaces the modem messages.
    answer(MESSAGE_SMS_GET_LIST, QVariant::fromValue(records));
    // The same six records again: appended instead of replaced they would make 6 in the inbox and
    // 2 in the outbox. The local draft is not the modem's and has to survive the clearing.
    EXPECT_EQ(page->boxList(SMSController::kInbox).size(), 3);
    EXPECT_EQ(page->boxList(SMSController::kOutbox).size(), 1);
    EXPECT_EQ(contents(SMSController::kDrafts), QStringList{QStringLiteral("local draft")});
}

// The second argument of incoming() tells how the message relates to the list: 0 is a new message,
// 2 a further part of a listed one and 3 a replacement. Parts and replacements find their message
// by its reference and store.
TEST_F(Page, IncomingMessagesPartsAndReplacements)
{
    // The SIM starts at 48 of 50, two messages short of full, so the steps below reach the limit
    // exactly.
    start({record(7, 1, 1, kAnna, QStringLiteral("listed"), at(1))}, {0, 100, 48, 50});
    unreadPosts.clear();

    // A single message goes on top, counts on the SIM and in the unread count.
    incoming(record(8, 1, 0, kBob, QStringLiteral("hello"), at(5)), 0);
    EXPECT_EQ(contents(0), QStringList({QStringLiteral("hello"), QStringLiteral("listed")}));
    EXPECT_EQ(page->simLabel()->text(), QStringLiteral("49/50"));
    EXPECT_EQ(unreadPosts, QList<int>{1});

    // A further part replaces its message where it stands.
    BLSmsListItem part = record(8, 1, 0, kBob, QStringLiteral("hello world"), at(5));
    part.nTotalPacket = 2;
    incoming(part, 2);
    EXPECT_EQ(contents(0), QStringList({QStringLiteral("hello world"), QStringLiteral("listed")}));
    // The text is short enough for one part, so the 2 can only come from nTotalPacket. Unlike a
    // list read, an incoming part brings its count along.
    EXPECT_EQ(page->boxList(0)[0]->getSegment(), 2);
    // The further part takes a place of its own on the SIM although the list grows by no row: 49
    // becomes 50. Used now equals total, which sends the full notice once.
    EXPECT_EQ(page->simLabel()->text(), QStringLiteral("50/50"));
    EXPECT_EQ(storePosts, QStringList{QStringLiteral("SMS_STORE_FULL:SIM")});

    // A replacement keeps the counts.
    incoming(record(7, 1, 0, kAnna, QStringLiteral("replaced"), at(6)), 3);
    EXPECT_EQ(contents(0), QStringList({QStringLiteral("hello world"), QStringLiteral("replaced")}));
    EXPECT_EQ(page->simLabel()->text(), QStringLiteral("50/50"));
    // Message 7 was listed as read and its replacement is unread, yet the last posted count is
    // still 1, for the other message.
    EXPECT_EQ(unreadPosts, QList<int>({1, 1}));

    // A part whose first part is no longer listed is shown, not hidden.
    incoming(record(30, 2, 0, kStranger, QStringLiteral("orphan part"), at(7)), 2);
    EXPECT_EQ(contents(0).first(), QStringLiteral("orphan part"));
    // Taken as a new message, it also counts in its store: the device goes from 0 to 1 of 100.
    EXPECT_EQ(page->meLabel()->text(), QStringLiteral("1/100"));

    // An unknown storage changes nothing.
    incoming(record(31, 4, 0, kStranger, QStringLiteral("nowhere"), at(7)), 0);
    EXPECT_EQ(contents(0).size(), 3);

    // The storage answer after a deletion reports the SIM no longer full.
    storePosts.clear();
    // 49 of 50 leaves one place free. The notice goes out on the change from full, and the list of
    // notices was cleared so that only this one is seen.
    answer(MESSAGE_SMS_GET_STORAGE_STATE, QVariant::fromValue(BLSmsStorageState{0, 100, 49, 50}));
    EXPECT_EQ(storePosts, QStringList{QStringLiteral("SMS_STORE_UNFULL:SIM")});
    // Used equals total here as well, so comparing the two numbers alone would report a full
    // store. A total of 0 has to be left out of that comparison.
    answer(MESSAGE_SMS_GET_STORAGE_STATE, QVariant::fromValue(BLSmsStorageState{0, 0, 0, 0}));
    EXPECT_EQ(storePosts.size(), 1) << "0 of 0 is not full";
}

// Messages of class 0 are shown in a sheet, one at a time. Those that arrive while it is open wait
// their turn, and Cancel brings up the next.
TEST_F(Page, FlashMessagesAreShownOneAfterAnotherAndJoinNoList)
{
    start();
    unreadPosts.clear();
    BLSmsListItem first = record(1, 1, 0, kAnna, QStringLiteral("first flash"));
    first.nClass = 0;
    BLSmsListItem second = record(2, 1, 0, kStranger, QStringLiteral("second flash"));
    second.nClass = 0;
    incoming(first, 0);
    // The sheet of the first flash is open at this point, so the second must wait behind it and
    // not overwrite its text.
    incoming(second, 0);
    ASSERT_TRUE(page->flashSheet()->isVisible());
    EXPECT_EQ(page->flashText()->text(), QStringLiteral("first flash"));
    // The text comes from the sender. As plain text, any tags in it are shown as typed and not
    // rendered.
    EXPECT_EQ(page->flashText()->textFormat(), Qt::PlainText);
    QTest::mouseClick(page->flashCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return page->flashSheet()->isVisible(); }, 2000));
    EXPECT_EQ(page->flashText()->text(), QStringLiteral("second flash"));
    QTest::mouseClick(page->flashCancelButton(), Qt::LeftButton);
    // Running the event loop for a moment gives a sheet that was still queued the chance to
    // appear; checking straight after the click could miss it.
    spinFor(20);
    EXPECT_FALSE(page->flashSheet()->isVisible());

    // Flashes that come right after a Cancel are each shown, in order, none over another.
    BLSmsListItem third = record(3, 1, 0, kBob, QStringLiteral("third flash"));
    third.nClass = 0;
    BLSmsListItem fourth = record(4, 1, 0, kBob, QStringLiteral("fourth flash"));
    fourth.nClass = 0;
    BLSmsListItem fifth = record(5, 1, 0, kBob, QStringLiteral("fifth flash"));
    fifth.nClass = 0;
    incoming(third, 0);
    // Nothing runs the event loop between this Cancel and the two arrivals. The sheet is closed
    // but the page may not yet have moved on to its queue, which is the moment when a flash could
    // be lost, shown out of order or put over another.
    QTest::mouseClick(page->flashCancelButton(), Qt::LeftButton);
    incoming(fourth, 0);
    incoming(fifth, 0);
    spinFor(20);
    ASSERT_TRUE(page->flashSheet()->isVisible());
    EXPECT_EQ(page->flashText()->text(), QStringLiteral("fourth flash"));
    QTest::mouseClick(page->flashCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return page->flashSheet()->isVisible(); }, 2000));
    EXPECT_EQ(page->flashText()->text(), QStringLiteral("fifth flash"));
    QTest::mouseClick(page->flashCancelButton(), Qt::LeftButton);
    spinFor(20);
    EXPECT_FALSE(page->flashSheet()->isVisible());

    // A flash leaves no trace: it joins no box and changes no unread count, so no count is posted
    // either.
    EXPECT_TRUE(page->boxList(0).isEmpty());
    EXPECT_TRUE(unreadPosts.isEmpty());
}

TEST_F(Page, StatusReportsShowAPopupEvenWithClassZero)
{
    start();
    // Without text of its own a report is worded from its status, 0 for delivered and 1 for
    // failed. With text, that text is shown as it came; the tags in the third row check that it
    // stays plain.
    const struct {
        int status;
        QString content;
        QString shown;
    } rows[] = {
        {0, QString(), QStringLiteral("The message was delivered.")},
        {1, QString(), QStringLiteral("The message could not be delivered.")},
        {0, QStringLiteral("<b>own text</b>"), QStringLiteral("<b>own text</b>")},
    };
    for (const auto& row : rows) {
        BLSmsListItem report = record(0, 1, 0, kAnna, row.content, at(4));
        report.nType = 2;
        report.nClass = 0; // unused in a report; must not make it a flash message
        report.nStatusReportStatus = row.status;
        incoming(report, 0);
        // The popup is looked up among the visible top-level windows. The search uses contains()
        // because the label also holds the sender and the date around the expected text.
        QLabel* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            for (QLabel* label : w->findChildren<QLabel*>()) {
                if (w->isVisible() && label->text().contains(row.shown))
                    shown = label;
            }
        }
        // Must be an ASSERT: the lines below use the pointer, and a popup that did not appear
        // leaves it null.
        ASSERT_NE(shown, nullptr) << row.shown.toStdString();
        EXPECT_EQ(shown->text(), QStringLiteral("Anna\n") + row.shown + QStringLiteral("\n04/12/2026 09:30:00"));
        EXPECT_EQ(shown->textFormat(), Qt::PlainText);
        shown->window()->close();
    }
    EXPECT_FALSE(page->flashSheet()->isVisible());
    EXPECT_TRUE(page->boxList(0).isEmpty());
}

// Reading a message marks it on the modem only if it lives there and is still unread. Read and
// local messages must cause no traffic.
TEST_F(Page, ReadMarkingAsksTheModemOnlyForItsOwnMessages)
{
    start({record(11, 1, 0, kAnna, QStringLiteral("unread sim"), at(2)), record(12, 1, 1, kBob, QStringLiteral("read"), at(1))});
    unreadPosts.clear();
    // Archived before being read: the copy is local and unread.
    page->selectRows({0, 1});
    page->actionArchive();
    std::size_t from = worker.requests.size();
    page->selectRows({1});
    EXPECT_TRUE(worker.names(from).isEmpty()) << "a read message asks nothing";
    page->selectRows({0});
    ASSERT_EQ(worker.names(from), QStringList{MESSAGE_SMS_SET_UNREAD_STATUS});
    // The request names the message by its reference on the modem, 11, and sets its unread mark to
    // FALSE. No answer is given in this test, so the count of 0 and the read mark do not wait for
    // one.
    const QVariantMap request = *worker.requests.back().userInfo;
    EXPECT_EQ(request.value(kUnreadRefKey).toInt(), 11);
    EXPECT_EQ(request.value(kUnreadTagKey).toString(), QStringLiteral("FALSE"));
    EXPECT_EQ(unreadPosts, QList<int>{0});
    EXPECT_TRUE(page->messageDetail(page->boxList(0)[0]).startsWith(QStringLiteral("From:Anna(+4917011111)\r\nDate:")));
    EXPECT_TRUE(page->viewer()->toPlainText().contains(QStringLiteral("unread sim")));
    // Selecting the row again must not ask a second time, as the message already counts as read on
    // the page.
    page->selectRows({0});
    EXPECT_EQ(worker.names(from).size(), 1) << "once only";

    page->setCurrentBoxType(SMSController::kArchive);
    ASSERT_EQ(page->boxList(SMSController::kArchive).size(), 2);
    // The archive copy loses its modem reference, which becomes 0, and belongs to the LOCAL store.
    // Kept as a modem message it would send a request for something the modem does not hold.
    const MessageItemPtr copy = page->boxList(SMSController::kArchive)[0];
    EXPECT_EQ(copy->getMessageRef(), 0);
    EXPECT_EQ(copy->getStore(), QStringLiteral("LOCAL"));
    from = worker.requests.size();
    page->selectRows({0});
    EXPECT_TRUE(worker.names(from).isEmpty()) << "an archive copy is not on the modem";
    EXPECT_EQ(copy->getReadTag(), QStringLiteral("READ"));
    // A new SMSStorage reads the file, so this proves that the read mark was written and not just
    // set on the shared item in memory.
    SMSStorage reread;
    ASSERT_EQ(reread.getAchieveBoxList().size(), 2);
    EXPECT_EQ(reread.getAchieveBoxList()[0]->getReadTag(), QStringLiteral("READ"));
}

// Deletes four selected messages, two from the computer and two from the SIM, one after another. A
// local one goes without asking; a modem one stays until its deletion is answered; a refusal ends
// the run.
TEST_F(Page, DeletingARunOfLocalAndModemMessagesStopsAtAnError)
{
    SMSStorage seed;
    // The local messages get days 12 and 14, and the SIM ones 13 and 11. Newest first this
    // alternates local, SIM, local, SIM, so the run has to change between both kinds twice.
    for (int i = 1; i <= 2; ++i)
        seed.saveMessageItem(MessageItem::createMessageItem({kBob}, QStringLiteral("local %1").arg(i), QString(),
                                                            QStringLiteral("LOCAL"), at(10 + 2 * i), 0,
                                                            QStringLiteral("OUTBOX")));
    start({record(21, 1, 2, kAnna, QStringLiteral("sim 1"), at(13)), record(22, 1, 2, kAnna, QStringLiteral("sim 2"), at(11))});
    page->setCurrentBoxType(SMSController::kOutbox);
    ASSERT_EQ(contents(1), QStringList({QStringLiteral("local 2"), QStringLiteral("sim 1"), QStringLiteral("local 1"),
                                        QStringLiteral("sim 2")}));
    page->selectRows({0, 1, 2, 3});
    page->actionDelete();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts().first(), QStringLiteral("Delete the selected messages?"));
    // actionDelete() has only asked so far. The index is taken before the confirming click, which
    // is what starts the deletion.
    std::size_t from = worker.requests.size();
    QMessageBox* ask = messageBoxes().first();
    // The button is found by its role, so the test does not depend on its label.
    for (QAbstractButton* b : ask->buttons()) {
        if (ask->buttonRole(b) == QMessageBox::AcceptRole)
            b->click();
    }
    // The local one goes at once, the SIM one waits for its answer.
    EXPECT_EQ(contents(1).first(), QStringLiteral("sim 1"));
    ASSERT_TRUE(spinUntil([&] { return worker.names(from).size() == 1; }, 2000));
    ASSERT_EQ(worker.names(from), QStringList{MESSAGE_SMS_DELETE});
    // The request carries the message's reference, 21 for "sim 1" and later 22 for "sim 2".
    EXPECT_EQ(worker.requests.back().value().toInt(), 21);
    answerLast(MESSAGE_SMS_DELETE);
    ASSERT_TRUE(spinUntil([&] { return worker.names(from).size() == 2; }, 2000));
    EXPECT_EQ(worker.requests.back().value().toInt(), 22);
    EXPECT_EQ(contents(1), QStringList{QStringLiteral("sim 2")});
    // The refusal leaves "sim 2" in the list, tells the user and ends the run. The storage state
    // is still asked for, since "sim 1" did free a place on the SIM.
    answerLast(MESSAGE_SMS_DELETE, 1);
    EXPECT_EQ(contents(1), QStringList{QStringLiteral("sim 2")}) << "the failed one stays";
    EXPECT_TRUE(messageTexts().contains(QStringLiteral("A message could not be deleted.")));
    EXPECT_EQ(worker.names(from).back(), QString::fromLatin1(MESSAGE_SMS_GET_STORAGE_STATE));
    SMSStorage reread;
    // Both local messages are gone from the file too: the error at the end does not take back what
    // was deleted before it.
    EXPECT_TRUE(reread.getOutBoxList().isEmpty());
}

namespace {

// Archive messages kept on the computer, written to the store before the page starts.
void seedArchive(int count)
{
    // The items go straight into the archive list and are written by one save, where 0 means
    // success. A failing ASSERT leaves only this helper, not the calling test.
    SMSStorage seed;
    for (int i = 1; i <= count; ++i)
        seed.getAchieveBoxList().append(MessageItem::createMessageItem({kBob}, QStringLiteral("kept %1").arg(i), QString(),
                                                                      QStringLiteral("LOCAL"), at(i), 0,
                                                                      QStringLiteral("ACHIVEBOX")));
    ASSERT_EQ(seed.saveMessageData(), 0);
}

} // namespace

TEST_F(Page, DeletingLocalMessagesOnlyAsksTheModemNothing)
{
    seedArchive(3);
    start();
    page->setCurrentBoxType(SMSController::kArchive);
    page->selectRows({0, 1, 2});
    const std::size_t from = worker.requests.size();
    // Called directly with 1, the answer that confirms the deletion, so the question box is not
    // needed here.
    page->deleteSheetDidEnd(nullptr, 1, QVariant());
    ASSERT_TRUE(spinUntil([&] { return page->boxList(SMSController::kArchive).isEmpty(); }, 2000));
    // The storage request would come at the end of the run, so a short wait lets a needless one
    // show up before the requests are compared.
    spinFor(20);
    EXPECT_EQ(worker.names(from), QStringList()) << "local messages take no room on the modem";
    EXPECT_TRUE(SMSStorage().getAchieveBoxList().isEmpty());
    EXPECT_TRUE(messageTexts().isEmpty());
}

// Makes the file unwritable in the middle of a deletion. The list on screen still empties, the
// user is told, and the file keeps its earlier content until a later save succeeds.
TEST_F(Page, ADeletionWhoseStoreWriteFailsLeavesTheFileWholeAndSaysSo)
{
    seedArchive(3);
    start();
    page->setCurrentBoxType(SMSController::kArchive);
    page->selectRows({0, 1, 2});
    // The path is asked for before the deletion starts. Between that start and the blocking below
    // the event loop must not run, or the removal could be written before the block is in place.
    const QString path = SMSStorage().path();
    page->deleteSheetDidEnd(nullptr, 1, QVariant());
    // From here on the store cannot be written: the file is kept aside and a
    // folder stands in its place until the deletion has ended.
    const QString kept = path + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(path, kept));
    // The inner folder keeps the outer one from being empty, so it cannot simply be removed to
    // make room for the file.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/blocker")));
    ASSERT_TRUE(spinUntil([&] { return page->boxList(SMSController::kArchive).isEmpty(); }, 2000));
    spinFor(20);
    EXPECT_TRUE(messageTexts().contains(
        QStringLiteral("Your messages could not be saved on this computer. They are kept and saving will be tried again.")));
    // The order matters: QFile::rename() does not replace something that exists, so the folder has
    // to go before the file can return to its name.
    ASSERT_TRUE(QDir(path).removeRecursively());
    ASSERT_TRUE(QFile::rename(kept, path));
    // The file holds all of the action or none of it, never a part.
    EXPECT_EQ(SMSStorage().getAchieveBoxList().size(), 3);
    // The removals wait in memory for the next write.
    ASSERT_EQ(page->store()->saveMessageData(), 0);
    EXPECT_TRUE(SMSStorage().getAchieveBoxList().isEmpty());
}

// Cancel can't call back a deletion the modem already has. That one runs to its end and is taken
// off the list, and the next is not started.
TEST_F(Page, CancellingADeletionStopsAfterTheMessageInProgress)
{
    start({record(1, 1, 0, kAnna, QStringLiteral("a"), at(3)), record(2, 1, 1, kAnna, QStringLiteral("b"), at(2)),
           record(3, 1, 1, kAnna, QStringLiteral("c"), at(1))});
    unreadPosts.clear();
    page->selectRows({0, 1, 2});
    page->deleteSheetDidEnd(nullptr, 1, QVariant());
    // The first deletion was already sent inside deleteSheetDidEnd(), so the index steps back by
    // one to include it.
    std::size_t from = worker.requests.size() - 1;
    ASSERT_EQ(worker.names(from), QStringList{MESSAGE_SMS_DELETE});
    ASSERT_NE(page->progressBar()->cancelButton(), nullptr);
    QTest::mouseClick(page->progressBar()->cancelButton(), Qt::LeftButton);
    // The answer comes after Cancel. "a" still leaves the list, and the storage request follows in
    // place of a deletion of "b".
    answerLast(MESSAGE_SMS_DELETE);
    spinFor(20);
    EXPECT_EQ(worker.names(from), QStringList({MESSAGE_SMS_DELETE, MESSAGE_SMS_GET_STORAGE_STATE}));
    EXPECT_EQ(contents(0), QStringList({QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(unreadPosts, QList<int>{0}) << "an unread message went";
}

// Compares the exported file byte for byte: byte order mark, separators, line ends and the order
// of the messages.
TEST_F(Page, ExportWritesUtf16WithTheSeparators)
{
    start({record(1, 1, 1, kAnna, QStringLiteral("Grüße"), at(2)), record(2, 1, 1, kStranger, QStringLiteral("two"), at(1))});
    page->selectRows({0, 1});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SMSBackup.txt"));
    ASSERT_TRUE(page->exportSelectedMessages(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each message opens with a line of 47 "=" set between line breaks. The break in front belongs
    // to the separator, so the file begins with an empty line and the last message ends without a
    // break.
    const QString rule = QStringLiteral("\r\n") + QString(47, QLatin1Char('=')) + QStringLiteral("\r\n");
    const QString dashes = QString(29, QLatin1Char('-')) + QStringLiteral("\r\n");
    // The messages follow the table, newest first. A contact is written as name and number, the
    // stranger as the number alone.
    const QString expected = rule + QStringLiteral("From:Anna(+4917011111)\r\nDate:02/12/2026 09:30:00\r\n") + dashes +
                             QStringLiteral("Grüße") + rule +
                             QStringLiteral("From:+4917099999\r\nDate:01/12/2026 09:30:00\r\n") + dashes +
                             QStringLiteral("two");
    ASSERT_GE(bytes.size(), 2);
    // FF FE marks UTF-16 with the low byte first. It is skipped in the comparison that follows,
    // and the rest is halved, as each unit takes two bytes.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2),
              expected);
    EXPECT_EQ(bytes.size(), 2 + expected.size() * 2);
    // Checks the byte order by hand: the character at index i starts at byte 2 + 2 * i, and U+00FC
    // must be stored as FC, then 00. Reading the text back on a little-endian machine checks only
    // the machine's own order.
    EXPECT_EQ(bytes.at(2 + 2 * expected.indexOf(QChar(0xFC))), char(0xFC));
    EXPECT_EQ(bytes.at(3 + 2 * expected.indexOf(QChar(0xFC))), char(0x00));

    // A place that cannot be written is reported, and nothing is left half-written.
    EXPECT_FALSE(page->exportSelectedMessages(dir.filePath(QStringLiteral("missing/SMSBackup.txt"))));
    EXPECT_TRUE(messageTexts().contains(QStringLiteral("The messages could not be exported.")));

    // A full disk (no file may grow past a few bytes): reported, and the earlier export stays whole.
    bool written = true;
    {
        // The limit holds only inside this block. It has to be lifted before the checks below,
        // which should see a normal file system.
        FileSizeLimit full;
        written = page->exportSelectedMessages(path);
    }
    EXPECT_FALSE(written);
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), bytes);
    // One file in the folder shows that the failed exports left no partial or temporary file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SMSBackup.txt")});
}

// One message to three recipients goes out as three requests, each waiting for the answer to the
// one before. Unlike a deletion, the run goes on after a failure and sorts the numbers by outcome
// at the end.
TEST_F(Page, SendingToThreeNumbersWithTheSecondFailing)
{
    start();
    page->openEditorNew();
    // Mixes a contact name, a number after a blank and a ";" at the end with nothing behind it,
    // which must not count as a fourth recipient.
    page->recipientsField()->setText(QStringLiteral("Bob;+4917044444; +4917055555;"));
    // The test reports the change itself, since the text was set by code and not typed.
    page->recipientsChanged();
    page->editorText()->setString(QStringLiteral("see you"));
    page->textChanged();
    std::size_t from = worker.requests.size();
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    EXPECT_FALSE(page->isEditorOpen());
    ASSERT_EQ(worker.names(from), QStringList{MESSAGE_SMS_SEND});
    EXPECT_EQ(worker.requests.back().value().value<BLSmsSendItem>(), (BLSmsSendItem{kBob, QStringLiteral("see you")}));
    // Another module's answer changes nothing.
    answer(MESSAGE_SMS_SEND, QVariant(), 0, *worker.requests.back().userInfo, QStringLiteral("PhoneBookContoroller"));
    EXPECT_EQ(worker.names(from).size(), 1);
    answerLast(MESSAGE_SMS_SEND);
    ASSERT_EQ(worker.names(from).size(), 2);
    EXPECT_EQ(worker.requests.back().value().value<BLSmsSendItem>().strNumber, QStringLiteral("+4917044444"));
    answerLast(MESSAGE_SMS_SEND, 1);
    ASSERT_EQ(worker.names(from).size(), 3);
    EXPECT_EQ(worker.requests.back().value().value<BLSmsSendItem>().strNumber, QStringLiteral("+4917055555"));
    answerLast(MESSAGE_SMS_SEND);
    EXPECT_EQ(worker.names(from).size(), 3);

    ASSERT_EQ(page->boxList(SMSController::kSentItems).size(), 1);
    // The outcome is split into two items: one sent message with both numbers that worked and one
    // in the outbox with the number that failed. A resend from there reaches only the one who got
    // nothing.
    EXPECT_EQ(page->boxList(SMSController::kSentItems)[0]->getNumbers(), QStringList({kBob, QStringLiteral("+4917055555")}));
    ASSERT_EQ(page->boxList(SMSController::kOutbox).size(), 1);
    EXPECT_EQ(page->boxList(SMSController::kOutbox)[0]->getNumbers(), QStringList{QStringLiteral("+4917044444")});
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("The message could not be sent to: +4917044444")});
    SMSStorage reread;
    ASSERT_EQ(reread.getOutBoxList().size(), 1);
    EXPECT_EQ(reread.getOutBoxList()[0]->getNumbers(), QStringList{QStringLiteral("+4917044444")});
    ASSERT_EQ(reread.getSendBoxList().size(), 1);
    EXPECT_EQ(reread.getSendBoxList()[0]->getNumbers().size(), 2);
}

// The recipients field shows names, and two contacts may share one. The number behind a piece the
// editor filled in has to be remembered, because looking "Anna" up again could give the other
// Anna.
TEST_F(Page, RecipientsTheEditorFilledKeepTheirNumbers)
{
    // The second Anna shares her name with the first: a reply must still reach her.
    start({record(1, 1, 1, kAnna2, QStringLiteral("from the second Anna"))});
    page->selectRows({0});
    QTest::mouseClick(page->toolbarButton("Reply"), Qt::LeftButton);
    ASSERT_TRUE(page->isEditorOpen());
    EXPECT_EQ(page->recipientsField()->text(), QStringLiteral("Anna"));
    QStringList numbers;
    ASSERT_TRUE(page->readRecipients(numbers));
    EXPECT_EQ(numbers, QStringList{kAnna2});

    // Typed pieces: a contact name, a number; a blank inside a number spoils the field.
    const struct {
        QString field;
        bool valid;
        QStringList numbers;
    } rows[] = {
        {QStringLiteral("Bob; +4917012345 ;"), true, {kBob, QStringLiteral("+4917012345")}},
        {QStringLiteral("0170 12345"), false, {}},
        {QStringLiteral("0170+12345"), false, {}},
        {QStringLiteral("Nobody"), false, {}},
    };
    for (const auto& row : rows) {
        page->recipientsField()->setText(row.field);
        EXPECT_EQ(page->readRecipients(numbers), row.valid) << row.field.toStdString();
        if (row.valid)
            EXPECT_EQ(numbers, row.numbers);
    }
    page->recipientsField()->setText(QStringLiteral("Nobody"));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(page->isEditorOpen());
    // The message belongs to the editor's own sheet, which stays open so that the field can be
    // corrected.
    EXPECT_EQ(messageTexts(page->editorSheet()).size(), 1);

    // 101 pieces are cut to 100, each with its ";".
    QStringList many;
    // Gives +491701000 to +491701100, 101 different numbers. After the cut the last one left is
    // +491701099.
    for (int i = 0; i < 101; ++i)
        many << QStringLiteral("+49170%1").arg(1000 + i);
    page->recipientsField()->setText(many.join(QLatin1Char(';')));
    page->recipientsChanged();
    EXPECT_EQ(page->recipientsField()->text(), many.mid(0, 100).join(QLatin1Char(';')) + QLatin1Char(';'));
}

TEST_F(Page, TheCounterFollowsTheTypedText)
{
    start();
    page->openEditorNew();
    // 161 characters of the 7-bit alphabet no longer fit one part of 160 and need 2 parts of 153.
    // The upper limit shown, 1530, equals ten such parts.
    QTest::keyClicks(page->editorText(), QString(161, QLatin1Char('a')));
    EXPECT_EQ(page->charCountLabel()->text(), QStringLiteral("161/1530"));
    EXPECT_EQ(page->packetCountLabel()->text(), QStringLiteral("2"));
    page->editorText()->selectAll();
    // One letter outside the 7-bit alphabet, U+0416, switches the whole text to 16-bit characters.
    // A split message then holds 67 in each part, and 670 is again ten parts. Pasting must update
    // the counter just as typing does.
    page->editorText()->insertPlainText(QString::fromUtf8("\xD0\x96")); // as pasted
    EXPECT_EQ(page->charCountLabel()->text(), QStringLiteral("1/670"));
    EXPECT_EQ(page->packetCountLabel()->text(), QStringLiteral("1"));
    // Text alone is enough for a draft, while sending also needs a recipient.
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_FALSE(page->sendButton()->isEnabled());
}

// When the computer goes to sleep, an open editor is saved as a draft, under the same recipients
// check as the Save button. The rest follows that draft through reopening and sending.
TEST_F(Page, WillSleepSavesTheOpenEditorAsADraft)
{
    start();
    page->openEditorNew();
    page->recipientsField()->setText(QStringLiteral("Bob;not a number"));
    page->recipientsChanged();
    page->editorText()->setString(QStringLiteral("half written"));
    // The Save button refuses the field and keeps the editor open.
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(page->isEditorOpen());
    EXPECT_EQ(messageTexts(page->editorSheet()).size(), 1);
    closeMessageBoxes();
    // Sleep refuses the field the same way: nothing saved, no recipient quietly dropped.
    const auto sleep = [] {
        platform::NotificationCenter::workspaceCenter().post(QString::fromLatin1(platform::SleepWake::kWillSleep));
    };
    sleep();
    EXPECT_TRUE(page->isEditorOpen());
    EXPECT_EQ(messageTexts(page->editorSheet()), QStringList{qtTrId("IDS_INVALID_CONTACTS")});
    EXPECT_TRUE(page->boxList(SMSController::kDrafts).isEmpty());
    EXPECT_TRUE(SMSStorage().getDarftList().isEmpty());
    closeMessageBoxes();
    // With every recipient resolving, sleep keeps the draft.
    page->recipientsField()->setText(QStringLiteral("Bob"));
    page->recipientsChanged();
    sleep();
    EXPECT_FALSE(page->isEditorOpen());
    EXPECT_TRUE(messageTexts().isEmpty());
    ASSERT_EQ(page->boxList(SMSController::kDrafts).size(), 1);
    EXPECT_EQ(page->boxList(SMSController::kDrafts)[0]->getNumbers(), QStringList{kBob});
    // Read back from the file, as a draft held only in memory would be lost if the computer did
    // not wake again.
    SMSStorage reread;
    ASSERT_EQ(reread.getDarftList().size(), 1);
    EXPECT_EQ(reread.getDarftList()[0]->getContent(), QStringLiteral("half written"));
    EXPECT_EQ(reread.getDarftList()[0]->getBoxType(), QStringLiteral("DRAFTDBOX"));

    // Reopened and sent, the draft leaves the drafts in the file as on screen.
    page->setCurrentBoxType(SMSController::kDrafts);
    // Opened from the list, the editor knows which stored draft it came from, and sending can
    // remove it. Opened as a new message, the draft would stay beside the sent copy.
    page->openEditorDraft(page->boxList(SMSController::kDrafts)[0]);
    EXPECT_EQ(page->recipientsField()->text(), QStringLiteral("Bob"));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    answerLast(MESSAGE_SMS_SEND);
    EXPECT_TRUE(page->boxList(SMSController::kDrafts).isEmpty());
    EXPECT_TRUE(page->boxList(SMSController::kOutbox).isEmpty());
    SMSStorage after;
    EXPECT_TRUE(after.getDarftList().isEmpty());
    EXPECT_TRUE(after.getOutBoxList().isEmpty());
    EXPECT_EQ(after.getSendBoxList().size(), 1);

    // Sleep with the editor closed saves nothing.
    sleep();
    EXPECT_TRUE(page->boxList(SMSController::kDrafts).isEmpty());

    // An empty recipients field is no error: the draft has no numbers.
    page->openEditorNew();
    page->editorText()->setString(QStringLiteral("to nobody yet"));
    page->textChanged();
    sleep();
    EXPECT_FALSE(page->isEditorOpen());
    ASSERT_EQ(page->boxList(SMSController::kDrafts).size(), 1);
    EXPECT_EQ(page->boxList(SMSController::kDrafts)[0]->getContent(), QStringLiteral("to nobody yet"));
    EXPECT_TRUE(page->boxList(SMSController::kDrafts)[0]->getNumbers().isEmpty());
}

// Apply sends only the settings that changed. A choice kept on the computer takes effect at once;
// one for the modem becomes the kept value after a good answer.
TEST_F(Page, SettingsApplyAndRefusals)
{
    start();
    // Only the alert choice: stored, nothing sent.
    std::size_t from = worker.requests.size();
    // Row 1 of the alert choice turns the sound off.
    page->alertChoice()->selectCellAtRow(1);
    page->settingsControlChanged();
    ASSERT_TRUE(page->applyButton()->isEnabled());
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(config->getSMSIncomingSoundEnable());
    EXPECT_TRUE(worker.names(from).isEmpty());
    EXPECT_EQ(messageTexts(), QStringList{qtTrId("IDS_SETTING_OK")});
    closeMessageBoxes();

    // A validity period the modem refuses: the previous choice comes back.
    page->validityPopup()->setCurrentIndex(2);
    page->settingsControlChanged();
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    // The index still dates from before the alert change, so this single request also confirms
    // that the alert change sent nothing.
    ASSERT_EQ(worker.names(from), QStringList{MESSAGE_SMS_SET_VALID_PERIOD});
    EXPECT_EQ(worker.requests.back().value().value<BLSmsValidPeriod>(), (BLSmsValidPeriod{0, 1, 0}));
    answerLast(MESSAGE_SMS_SET_VALID_PERIOD, 1);
    // After the refusal the popup, the kept value and the configuration all have to agree on 0
    // again. Were one left at 2, a later comparison would miss or invent a change.
    EXPECT_EQ(page->validityPopup()->currentIndex(), 0);
    EXPECT_EQ(page->keptValidity(), 0);
    EXPECT_EQ(config->getSMSValidityPeriod(), 0);
    closeMessageBoxes();
    page->validityPopup()->setCurrentIndex(3);
    page->settingsControlChanged();
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    answerLast(MESSAGE_SMS_SET_VALID_PERIOD);
    EXPECT_EQ(config->getSMSValidityPeriod(), 3);
    closeMessageBoxes();

    // The service centre: only a telephone number is ever sent.
    from = worker.requests.size();
    // A blank, a ";" and letters make this more than a telephone number. It has to be refused
    // before any request is made, because the text is meant for the modem.
    page->serviceCentreField()->setText(QStringLiteral("+49 172;AT+CFUN=0"));
    page->settingsControlChanged();
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(worker.names(from).isEmpty());
    EXPECT_EQ(messageTexts().size(), 1);
    closeMessageBoxes();
    page->serviceCentreField()->setText(QStringLiteral("+491721111111"));
    page->settingsControlChanged();
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    ASSERT_EQ(worker.names(from), QStringList{MESSAGE_SMS_SET_SC});
    EXPECT_EQ(worker.requests.back().value().toString(), QStringLiteral("+491721111111"));
    EXPECT_TRUE(messageTexts().isEmpty()) << "the answer tells";
    answerLast(MESSAGE_SMS_SET_SC, 1);
    // The kept value is still the one from the start, and Apply stays enabled. The typed number
    // can therefore be sent again by the second click without further editing.
    EXPECT_EQ(page->keptServiceCentre(), QStringLiteral("+491720000000"));
    EXPECT_TRUE(page->applyButton()->isEnabled());
    closeMessageBoxes();
    QTest::mouseClick(page->applyButton(), Qt::LeftButton);
    answerLast(MESSAGE_SMS_SET_SC);
    EXPECT_EQ(page->keptServiceCentre(), QStringLiteral("+491721111111"));
    EXPECT_FALSE(page->applyButton()->isEnabled());
    EXPECT_EQ(messageTexts(), QStringList{qtTrId("IDS_SETTING_OK")});

    // Cancel puts back what was not applied.
    page->reportChoice()->selectCellAtRow(0);
    // Returns true when something had to be put back and false when the controls already match
    // what is kept, as the second call shows. Row 1 of the report choice is off, the value before
    // the change.
    EXPECT_TRUE(page->restoreUIState());
    EXPECT_EQ(page->reportChoice()->selectedRow(), 1);
    EXPECT_FALSE(page->restoreUIState());
}

TEST_F(Page, PicturesOfThePageTheEditorAndTheSettings)
{
    // Covers a window with a selected message, then the editor, then the settings, each saved as a
    // picture under its own name.
    SMSStorage seed;
    seed.saveMessageItem(MessageItem::createMessageItem({kBob}, QStringLiteral("archived note"), QString(),
                                                        QStringLiteral("LOCAL"), at(1), 0, QStringLiteral("ACHIVEBOX")));
    start({record(1, 1, 0, kAnna, QStringLiteral("Lunch at noon?"), at(3)),
           record(2, 2, 1, kStranger, QStringLiteral("Your balance is 4.20"), at(2))},
          {1, 100, 1, 10});
    page->selectRows({1});
    // A name without an image behind it would give a null picture and leave the icon blank in the
    // table.
    EXPECT_FALSE(CommonFunction::imageNamed(page->iconName(page->boxList(0)[0])).isNull());
    EXPECT_FALSE(CommonFunction::imageNamed(page->iconName(page->boxList(0)[1])).isNull());
    savePicture(&window, QStringLiteral("sms_page"));
    page->openEditorNew();
    page->recipientsField()->setText(QStringLiteral("Anna;Bob"));
    page->recipientsChanged();
    QTest::keyClicks(page->editorText(), QStringLiteral("Running late, see you at eight."));
    savePicture(page->editorSheet(), QStringLiteral("sms_editor"));
    // The editor is closed before the settings are shown, so the two are never open at the same
    // time.
    page->actionEditorCancel();
    page->settingsView()->resize(460, 330);
    page->settingsView()->show();
    savePicture(page->settingsView(), QStringLiteral("sms_settings"));
    page->settingsView()->hide();
}

TEST_F(Page, HeaderClicksSortByNameSubjectAndDate)
{
    // The three messages stand in a different order for name, subject and date, so a sort by the
    // wrong column can't pass by chance.
    start({record(1, 1, 1, kBob, QStringLiteral("beta"), at(2)), record(2, 1, 1, kAnna, QStringLiteral("gamma"), at(1)),
           record(3, 1, 1, kStranger, QStringLiteral("alpha"), at(3))});
    QHeaderView* header = page->tableView()->horizontalHeader();
    auto names = [&] {
        QStringList out;
        for (int row = 0; row < 3; ++row)
            out << page->cellText(row, 1);
        return out;
    };
    // Row 0 is "alpha" from the stranger, the newest. The name sort moves it to row 2, so a
    // selection that kept its row number would end on another message.
    page->selectRows({0});
    const MessageItemPtr selected = page->selection().first();
    // Every flag starts at 0 and flips before it is read.
    page->sortByColumn(1);
    // The stranger's number begins with "+", which sorts before letters, so it comes last in
    // descending order.
    EXPECT_EQ(names(), QStringList({QStringLiteral("Bob"), QStringLiteral("Anna"), kStranger}));
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    ASSERT_EQ(page->selection().size(), 1);
    EXPECT_EQ(page->selection().first(), selected) << "the selection follows its message";
    page->sortByColumn(1);
    EXPECT_EQ(names(), QStringList({kStranger, QStringLiteral("Anna"), QStringLiteral("Bob")}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // Each column keeps a direction of its own: the first click on names sorts downwards, while
    // the first click on subjects and on dates sorts upwards. A second click turns the order
    // round.
    page->sortByColumn(2);
    EXPECT_EQ(contents(0), QStringList({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    page->sortByColumn(2);
    EXPECT_EQ(contents(0), QStringList({QStringLiteral("gamma"), QStringLiteral("beta"), QStringLiteral("alpha")}));
    page->sortByColumn(3);
    EXPECT_EQ(contents(0), QStringList({QStringLiteral("gamma"), QStringLiteral("beta"), QStringLiteral("alpha")}))
        << "oldest first";
    page->sortByColumn(3);
    EXPECT_EQ(contents(0), QStringList({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    page->setCurrentBoxType(SMSController::kArchive);
    page->sortByColumn(1); // an empty box does not sort
    // The indicator still stands on the date column, the last one that really sorted.
    EXPECT_EQ(header->sortIndicatorSection(), 3);
}

TEST_F(Page, ContactsHandedOverBecomeRecipientsWithTheirNumbers)
{
    start();
    // The name in each record is left empty, so the "Anna" and "Bob" expected below must come from
    // the page's own lookup of the number.
    auto records = [](const QStringList& numbers) {
        QVariantList out;
        for (const QString& n : numbers)
            out << QVariantMap{{"PB_NAME", QString()}, {"PB_NUMBER", n}, {"PB_STORE", 0}};
        return QVariantMap{{"KEY_VALUE_OBJECT", out}};
    };
    // This notification opens the editor with the recipients filled in; the one for picked
    // contacts further down adds to the open editor.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("SMS_SEND"), nullptr, records({kAnna2, kStranger}));
    ASSERT_TRUE(page->isEditorOpen());
    EXPECT_EQ(page->recipientsField()->text(), QStringLiteral("Anna;") + kStranger);
    QStringList numbers;
    ASSERT_TRUE(page->readRecipients(numbers));
    EXPECT_EQ(numbers, QStringList({kAnna2, kStranger}));
    // Picked contacts are added after a ";"; the shared name is not shown for the second Anna.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("PHONEBOOK_SELECTED"), nullptr, records({kBob, kAnna}));
    // "Anna" already stands for the second Anna's number here, so the first Anna is added as her
    // number. A second "Anna" could not be told from the first by someone reading the field.
    EXPECT_EQ(page->recipientsField()->text(), QStringLiteral("Anna;") + kStranger + QStringLiteral(";Bob;") + kAnna);
    ASSERT_TRUE(page->readRecipients(numbers));
    EXPECT_EQ(numbers, QStringList({kAnna2, kStranger, kBob, kAnna}));

    // Both Annas at once: each "Anna" piece goes to its own number, none twice.
    page->actionEditorCancel();
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("SMS_SEND"), nullptr, records({kAnna, kAnna2}));
    // Handed over together, both show the same name. The pieces are matched to the remembered
    // numbers in order, so neither Anna is sent the message twice.
    ASSERT_EQ(page->recipientsField()->text(), QStringLiteral("Anna;Anna"));
    ASSERT_TRUE(page->readRecipients(numbers));
    EXPECT_EQ(numbers, QStringList({kAnna, kAnna2}));
    page->editorText()->setString(QStringLiteral("to both"));
    page->textChanged();
    std::size_t from = worker.requests.size();
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    // Two answers, one for each recipient: the first makes the page send the second request, which
    // the second call then answers.
    answerLast(MESSAGE_SMS_SEND);
    answerLast(MESSAGE_SMS_SEND);
    QStringList sentTo;
    // Only send requests are counted, so others that the page makes in the meantime do not disturb
    // the list.
    for (std::size_t i = from; i < worker.requests.size(); ++i) {
        if (worker.requests[i].message == QLatin1String(MESSAGE_SMS_SEND))
            sentTo << worker.requests[i].value().value<BLSmsSendItem>().strNumber;
    }
    EXPECT_EQ(sentTo, QStringList({kAnna, kAnna2}));
}

// Resending works from the bottom of the selection upwards. Each message that went out moves from
// the outbox to the sent items, in the file as well as on screen.
TEST_F(Page, ResendStartsWithTheLowerMessageAndEmptiesTheOutbox)
{
    SMSStorage seed;
    seed.saveMessageItem(MessageItem::createMessageItem({kBob}, QStringLiteral("local unsent"), QString(),
                                                        QStringLiteral("LOCAL"), at(5), 0, QStringLiteral("OUTBOX")));
    start({record(41, 1, 2, kAnna, QStringLiteral("sim unsent"), at(4))});
    page->setCurrentBoxType(SMSController::kOutbox);
    // The local message is a day newer and stands on top, so the SIM message below it must be the
    // first to go.
    ASSERT_EQ(contents(1), QStringList({QStringLiteral("local unsent"), QStringLiteral("sim unsent")}));
    page->selectRows({0, 1});
    ASSERT_TRUE(page->toolbarButton("Resend")->isVisible());
    ASSERT_TRUE(page->toolbarButton("Resend")->isEnabled());
    std::size_t from = worker.requests.size();
    QTest::mouseClick(page->toolbarButton("Resend"), Qt::LeftButton);
    ASSERT_EQ(worker.names(from), QStringList{MESSAGE_SMS_SEND});
    EXPECT_EQ(worker.requests.back().value().value<BLSmsSendItem>(), (BLSmsSendItem{kAnna, QStringLiteral("sim unsent")}));
    answerLast(MESSAGE_SMS_SEND);
    ASSERT_EQ(worker.names(from).size(), 2);
    EXPECT_EQ(worker.requests.back().value().value<BLSmsSendItem>(), (BLSmsSendItem{kBob, QStringLiteral("local unsent")}));
    answerLast(MESSAGE_SMS_SEND);
    EXPECT_TRUE(page->boxList(SMSController::kOutbox).isEmpty());
    // The message sent last stands on top, so sending from the bottom up leaves both in the order
    // they had in the outbox.
    EXPECT_EQ(contents(SMSController::kSentItems), QStringList({QStringLiteral("local unsent"), QStringLiteral("sim unsent")}));
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_FALSE(worker.names(from).contains(QString::fromLatin1(MESSAGE_SMS_DELETE))) << "the SIM copy stays";
    SMSStorage reread;
    // The SIM message was never in this file; the check is for the local one, which must not
    // return to the outbox at the next start.
    EXPECT_TRUE(reread.getOutBoxList().isEmpty());
    EXPECT_EQ(reread.getSendBoxList().size(), 2);
}

TEST_F(Page, SettingsApplyReportsWhatTheModemAnswered)
{
    // The delivery report turned on and/or the validity period set to one day, each
    // answered as given; the page keeps and shows what the modem holds afterwards.
    struct Case {
        const char* name;
        bool report;
        bool validity;
        int reportError;
        int validityError;
        const char* message;
    };
    const Case cases[] = {
        {"report taken", true, false, 0, 0, "IDS_SETTING_OK"},
        {"report refused", true, false, 1, 0, "IDS_SETTING_FAILED"},
        {"period taken", false, true, 0, 0, "IDS_SETTING_OK"},
        {"period refused", false, true, 0, 1, "IDS_SETTING_FAILED"},
        {"both taken", true, true, 0, 0, "IDS_SETTING_OK"},
        {"report refused, period taken", true, true, 1, 0, "IDS_SETTING_FAILED"},
        {"report taken, period refused", true, true, 0, 1, "IDS_SETTING_FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before start(), which sends the configured values. Both begin as off and 0, so a
        // choice made below is a real change in each round.
        config->setSMSDeliveryReportEnable(false);
        config->setSMSValidityPeriod(0);
        // Cleared so that answerLast() and the index below deal only with requests of this round.
        worker.requests.clear();
        start();
        // The start chain's own settings answers tell the user nothing.
        answerLast(MESSAGE_SMS_SET_STATUS_REPORT, 1);
        answerLast(MESSAGE_SMS_SET_VALID_PERIOD);
        EXPECT_TRUE(messageTexts().isEmpty());

        const std::size_t from = worker.requests.size();
        if (c.report)
            page->reportChoice()->selectCellAtRow(0);
        if (c.validity)
            page->validityPopup()->setCurrentIndex(2);
        page->settingsControlChanged();
        ASSERT_TRUE(page->applyButton()->isEnabled());
        QTest::mouseClick(page->applyButton(), Qt::LeftButton);
        QStringList sent;
        if (c.report)
            sent << MESSAGE_SMS_SET_STATUS_REPORT;
        if (c.validity)
            sent << MESSAGE_SMS_SET_VALID_PERIOD;
        // With both changed, the report request goes out before the validity request, and both go
        // without waiting for an answer in between.
        ASSERT_EQ(worker.names(from), sent);
        EXPECT_TRUE(messageTexts().isEmpty()) << "nothing is reported before the modem answered";
        if (c.report) {
            EXPECT_EQ(worker.requests[from].value().toString(), QStringLiteral("TRUE"));
            answerLast(MESSAGE_SMS_SET_STATUS_REPORT, c.reportError);
        }
        // The result is held back until each request has its answer, so the user gets one message
        // and not two. One refusal is enough to make that message a failure.
        if (c.report && c.validity) {
            EXPECT_TRUE(messageTexts().isEmpty()) << "one answer still outstanding";
        }
        if (c.validity)
            answerLast(MESSAGE_SMS_SET_VALID_PERIOD, c.validityError);
        EXPECT_EQ(messageTexts(), QStringList{qtTrId(c.message)});

        // Each setting follows its own answer, even when the common message is a failure. With the
        // report taken and the period refused, the report is kept as on and the period returns to
        // 0.
        const bool reportOn = c.report && c.reportError == 0;
        const int period = c.validity && c.validityError == 0 ? 2 : 0;
        EXPECT_EQ(config->getSMSDeliveryReportEnable(), reportOn);
        EXPECT_EQ(page->reportChoice()->selectedRow(), reportOn ? 0 : 1);
        EXPECT_EQ(config->getSMSValidityPeriod(), period);
        EXPECT_EQ(page->validityPopup()->currentIndex(), period);
        EXPECT_EQ(page->keptValidity(), period);
        EXPECT_FALSE(page->applyButton()->isEnabled()) << "what is shown is what is kept";
        EXPECT_FALSE(page->restoreUIState());
        closeMessageBoxes();
        // Without the reset the next start() would do nothing, as the page would still count as
        // started.
        page->reset();
    }
}

// Numbers in the store may be unusable, so resending checks them again. One bad number stops the
// whole selection before anything is sent.
TEST_F(Page, ResendRefusesAStoredMessageWithoutATelephoneNumber)
{
    // Outbox messages whose numbers never passed the recipients check.
    const QList<QStringList> bad = {{QString()}, {kBob, QString()}, {QStringLiteral("not a number")},
                                    {QStringLiteral("+49 170")}, {}};
    for (const QStringList& numbers : bad) {
        SCOPED_TRACE(numbers.join(QLatin1Char('|')).toStdString());
        // The store file is removed so that this round's message is the only one in the outbox.
        QFile::remove(AppConfig::getUserDataPath() + QStringLiteral("/LocalSMS.plist"));
        {
            SMSStorage seed;
            MessageItemPtr item = MessageItem::createMessageItem({}, QStringLiteral("unsent"), QString(),
                                                                 QStringLiteral("LOCAL"), at(5), 0, QStringLiteral("OUTBOX"));
            // Written straight into the item's dictionary, which brings the bad numbers into the
            // store without going through the editor.
            item->getMessageDictionary()->insert(QStringLiteral("NUMBERS"), numbers);
            seed.saveMessageItem(item);
        }
        worker.requests.clear();
        start();
        page->setCurrentBoxType(SMSController::kOutbox);
        ASSERT_EQ(contents(SMSController::kOutbox), QStringList{QStringLiteral("unsent")});
        page->selectRows({0});
        const std::size_t from = worker.requests.size();
        page->actionResend();
        EXPECT_TRUE(worker.names(from).isEmpty());
        EXPECT_EQ(messageTexts(), QStringList{qtTrId("IDS_INVALID_CONTACTS")});
        // The progress window may not exist at all if no run was ever started, so both cases count
        // as no run.
        EXPECT_TRUE(page->progressBar()->progressWin() == nullptr || !page->progressBar()->progressWin()->isVisible())
            << "no sending run started";
        EXPECT_EQ(page->boxList(SMSController::kOutbox).size(), 1) << "the message stays for the user to mend";
        closeMessageBoxes();
        page->reset();
    }

    // A modem message without a sender number, selected with a good one: nothing goes out.
    QFile::remove(AppConfig::getUserDataPath() + QStringLiteral("/LocalSMS.plist"));
    worker.requests.clear();
    // Message 41 could be sent on its own. Since 42 has no number, it is held back too, and the
    // user is told once for the whole selection.
    start({record(41, 1, 2, kAnna, QStringLiteral("good"), at(4)), record(42, 1, 2, QString(), QStringLiteral("blank"), at(3))});
    page->setCurrentBoxType(SMSController::kOutbox);
    page->selectRows({0, 1});
    const std::size_t from = worker.requests.size();
    QTest::mouseClick(page->toolbarButton("Resend"), Qt::LeftButton);
    EXPECT_TRUE(worker.names(from).isEmpty());
    EXPECT_EQ(messageTexts(), QStringList{qtTrId("IDS_INVALID_CONTACTS")});
}
