/*
 * Checks the statistics page in two steps: first the sums and kilobyte texts of StatisticsPeriod
 * on plain values, then the whole page over a store with booked days and a fixed clock. The
 * fixture books the days, creates the page and plays the part of the Connect page by posting state
 * and traffic notifications, so no connection is needed. While the state is connected, the posted
 * rates add up to live sums that count towards today. A period is shown by setting both dates and
 * pressing Display, and the tests then read the cells and totals back as text.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "CNSDatePicker.h"
#include "CNSFourImageButton.h"
#include "CNSLineChartView.h"
#include "ConnectorDefines.h"
#include "ConnectorTestSupport.h"
#include "StatisticsController.h"
#include "StatisticsPeriod.h"
#include "TrafficStatics.h"

namespace {

// Typed as 64 bits so that every product with it is too; KB to the fourth power is 2^40 and would
// overflow a 32-bit int.
constexpr uint64_t KB = 1024;
constexpr uint64_t TB = KB * KB * KB * KB;

// A fixed moment in place of the real clock, so that the booked day 2026-12-19 is today whenever
// the tests run.
const QDateTime kNow(QDate(2026, 12, 19), QTime(10, 0));

// Builds one day's record with its four counters. They are stored as signed 64-bit numbers, so an
// argument has to stay below 2^63.
QVariantMap entry(uint64_t sent, uint64_t received, uint64_t roamingSent = 0, uint64_t roamingReceived = 0)
{
    auto n = [](uint64_t v) { return QVariant::fromValue(static_cast<qint64>(v)); };
    return {{"NOROAMING SENDBYTES", n(sent)},
            {"NOROAMING RECEIVEBYTES", n(received)},
            {"ROAMING SENDBYTES", n(roamingSent)},
            {"ROAMING RECEIVEBYTES", n(roamingReceived)}};
}

// Makes a list of maps with one day each, which keeps the days in the order given; a single map
// would sort them by key.
QVariantList days(std::initializer_list<std::pair<const char*, QVariantMap>> list)
{
    QVariantList out;
    for (const auto& [day, e] : list)
        out.append(QVariantMap{{QString::fromLatin1(day), e}});
    return out;
}

TEST(StatisticsPeriod, TotalsCountTheLiveConnectionOnceAndOnlyWithTodayInThePeriod)
{
    struct Case {
        const char* name;
        QVariantList listed;
        bool todayInPeriod;
        StatisticsPeriod::Row expected; // bytes
    };
    const QVariantList three = days({{"2026-12-10", entry(10 * KB, 20 * KB, 7 * KB, 9 * KB)},
                                     {"2026-12-12", entry(KB, 2 * KB)},
                                     {"2026-12-19", entry(4 * KB, 8 * KB)}});
    // The live sums are far larger than the booked ones, so adding them once per day would show at
    // once. Booked sent is 10 + 1 + 4 = 15 KB, and with today 15 + 100 = 115. The 7 and 9 KB of
    // roaming on the first day stay out of the totals.
    const uint64_t up = 100 * KB;
    const uint64_t down = 300 * KB;
    const Case cases[] = {
        {"three days with today", three, true, {115 * KB, 330 * KB, 445 * KB}},
        {"three days, today outside", three, false, {15 * KB, 30 * KB, 45 * KB}},
        {"no days but today", {}, true, {up, down, up + down}},
        {"no days at all", {}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatisticsPeriod::totals(c.listed, c.todayInPeriod, up, down), c.expected);
    }
}

TEST(StatisticsPeriod, RowsCountRoamingAndTheLiveSumsOnTodayOnly)
{
    const QVariantMap e = entry(10 * KB, 20 * KB, 7 * KB, 9 * KB);
    // Unlike the totals, a row includes roaming: 10 + 7 = 17 KB sent and 20 + 9 = 29 received. The
    // live 5 and 6 KB are passed in but count only in the next line, where the day is today: 17 +
    // 5 = 22 and 29 + 6 = 35.
    EXPECT_EQ(StatisticsPeriod::dayRow(e, false, 5 * KB, 6 * KB), (StatisticsPeriod::Row{17 * KB, 29 * KB, 46 * KB}));
    EXPECT_EQ(StatisticsPeriod::dayRow(e, true, 5 * KB, 6 * KB), (StatisticsPeriod::Row{22 * KB, 35 * KB, 57 * KB}));
    // Counters that are missing count 0.
    EXPECT_EQ(StatisticsPeriod::dayRow({}, false, 0, 0), (StatisticsPeriod::Row{0, 0, 0}));
}

TEST(StatisticsPeriod, KilobytesAreWholeAndUnsigned64Bit)
{
    // The remainder is dropped, never rounded up, so 2047 bytes are 1 KB. 8 TB is 2^43 bytes,
    // hence 2^33 KB, and the largest 64-bit value gives 2^54 - 1.
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"}, {1023, "0"}, {1024, "1"}, {2047, "1"},
        {(uint64_t(1) << 41) + 5, "2147483648"}, // past a signed 32-bit number
        {8 * TB, "8589934592"},                   // past an unsigned 32-bit one
        {~uint64_t(0), "18014398509481983"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(StatisticsPeriod::kbText(bytes), QLatin1String(text)) << bytes;
}

// The page on a store of its own, its clock at 10:00 on 2026-12-19.
class StatisticsPage : public ::testing::Test {
protected:
    // The days are booked before the page is made, because the page runs its first query when it
    // is created.
    void SetUp() override
    {
        book("2026-12-10", {10 * KB, 20 * KB, 7 * KB, 9 * KB, 0});
        book("2026-12-12", {1023, 2 * KB, 0, 0, 0});
        book("2026-12-19", {4 * KB, 8 * KB, 0, 0, 0});
        makePage();
    }
    // The old page goes before the new one is built, so two pages never react to the same
    // notification.
    void makePage()
    {
        page.reset();
        StatisticsController::Options options;
        options.clock = [] { return kNow; };
        page = std::make_unique<StatisticsController>(options);
    }
    // Books through a store object of its own, as the page's counterpart would, so the page learns
    // of it only by reading the store. A second booking on the same day adds to the first.
    void book(const char* day, const TrafficStaticsItem& item)
    {
        TrafficStatics store;
        ASSERT_TRUE(store.updateDateStatisticsWithItem(item, QDateTime(QDate::fromString(day, Qt::ISODate), QTime(9, 0))));
    }
    void state(int value) { post(kConnectState, {{kKeyValueObject, value}}); }
    // The rates and the texts are independent: the rates feed the live sums and the chart, while
    // the texts appear among the figures as they are. A rate of 9000 with the default texts still
    // shows "2.0 KB/S".
    void traffic(int up, int down, const QStringList& figures = {"00:00:05", "1.0 KB/S", "2.0 KB/S", "3.0 KB", "4.0 KB", "7.0 KB"})
    {
        post(kNotifyTrafficStatistics, {{kKeyForNotifyTrafficStatistics, figures}, {kKeyForUpRate, up}, {kKeyForDownRate, down}});
    }
    void post(const char* name, const QVariantMap& userInfo)
    {
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(name), nullptr, userInfo);
    }
    // Sets the dates directly, without keys or the date window, so a test can also ask for a last
    // day before the first.
    void period(const char* from, const char* to)
    {
        page->fromDateField()->setDate(QDate::fromString(from, Qt::ISODate));
        page->toDateField()->setDate(QDate::fromString(to, Qt::ISODate));
        QTest::mouseClick(page->displayButton(), Qt::LeftButton);
    }
    QStringList column(const char* id) const
    {
        QStringList out;
        for (int r = 0; r < page->periodRowCount(); ++r)
            out << page->periodCell(r, QString::fromLatin1(id));
        return out;
    }
    QStringList totals() const
    {
        return {page->sentTotalText(), page->receivedTotalText(), page->dayTotalText()};
    }

    // Declared before the page and therefore destroyed after it, so the page has its configuration
    // home for its whole life.
    ConfigHome home;
    std::unique_ptr<StatisticsController> page;
};

TEST_F(StatisticsPage, APeriodListsItsBookedDaysInOrderWithTheirKilobytes)
{
    period("2026-12-09", "2026-12-19");
    EXPECT_EQ(page->periodTitle(), "From 2026-12-09 to 2026-12-19");
    EXPECT_EQ(column(StatisticsController::kColDate), QStringList({"2026-12-10", "2026-12-12", "2026-12-19"}));
    // The first day is 10 + 7 KB with roaming; the second is 1023 bytes, which is less than a
    // whole KB and shows as 0.
    EXPECT_EQ(column(StatisticsController::kColSent), QStringList({"17", "0", "4"}));
    EXPECT_EQ(column(StatisticsController::kColReceived), QStringList({"29", "2", "8"}));
    EXPECT_EQ(column(StatisticsController::kColTotal), QStringList({"46", "2", "12"}));
    // Totals count the non-roaming counters.
    EXPECT_EQ(page->totalText(), "Total");
    // Sent is 10240 + 1023 + 4096 = 15359 bytes, one short of 15 KB, so 14. Together with 30 KB
    // received that is 46079 bytes, which gives 44.
    EXPECT_EQ(totals(), QStringList({"14", "30", "44"}));
    // A row past the end reads as empty text instead of failing.
    EXPECT_EQ(page->periodCell(3, QString::fromLatin1(StatisticsController::kColDate)), "");
    EXPECT_EQ(page->periodHeaders(), QStringList({"Day", "Sent (KB)", "Received (KB)", "Total (KB)"}));

    period("2026-12-11", "2026-12-11");
    EXPECT_EQ(page->periodRowCount(), 0);
    EXPECT_EQ(totals(), QStringList({"0", "0", "0"}));

    // The last day before the first: the single first day.
    period("2026-12-12", "2026-12-01");
    EXPECT_EQ(page->toDateField()->date(), QDate(2026, 12, 12));
    EXPECT_EQ(page->periodTitle(), "From 2026-12-12 to 2026-12-12");
    EXPECT_EQ(column(StatisticsController::kColDate), QStringList({"2026-12-12"}));
}

TEST_F(StatisticsPage, TheFirstQueryShowsTodayAtCreation)
{
    // Nothing has been clicked yet: both dates and the listed row come from the query made at
    // creation.
    EXPECT_EQ(page->fromDateField()->date(), kNow.date());
    EXPECT_EQ(page->toDateField()->date(), kNow.date());
    EXPECT_EQ(column(StatisticsController::kColDate), QStringList({"2026-12-19"}));
    EXPECT_EQ(totals(), QStringList({"4", "8", "12"}));
}

TEST_F(StatisticsPage, WhileConnectedTodaysRowAndTheTotalsAddTheRatesSinceTheLinkCameUp)
{
    state(CONNECTOR_CONNECT_STATE_CONNECTING);
    state(CONNECTOR_CONNECT_STATE_CONNECTED);
    traffic(3 * KB, 10 * KB);
    traffic(3 * KB, 10 * KB);
    // Each report counts as one second at its rate, so two reports of 3 KB/s up add 6 KB, and two
    // of 10 KB/s down add 20 KB.
    EXPECT_EQ(page->currentUpTraffics(), 6 * KB);
    EXPECT_EQ(page->currentDownTraffics(), 20 * KB);

    period("2026-12-09", "2026-12-19");
    // Only the last row grows: 4 + 6 = 10 KB sent, and below 8 + 20 = 28 KB received.
    EXPECT_EQ(column(StatisticsController::kColSent), QStringList({"17", "0", "10"}));
    EXPECT_EQ(column(StatisticsController::kColReceived), QStringList({"29", "2", "28"}));
    // Once, not once per listed day.
    EXPECT_EQ(totals(), QStringList({"20", "50", "70"}));

    // A period without today lists no live traffic.
    period("2026-12-09", "2026-12-12");
    EXPECT_EQ(totals(), QStringList({"10", "22", "32"}));

    // The Connect page books the connection, then publishes the disconnect.
    book("2026-12-19", {6 * KB, 20 * KB, 0, 0, 0});
    period("2026-12-09", "2026-12-19");
    // At this point the store and the live sums both hold the same 6 KB. The disconnect has to
    // drop the live sums and redraw the period without another click, so that today comes to 4 + 6
    // = 10 KB.
    state(CONNECTOR_CONNECT_STATE_DISCONNECTED);
    EXPECT_EQ(page->currentUpTraffics(), 0u);
    EXPECT_EQ(column(StatisticsController::kColSent), QStringList({"17", "0", "10"}));
    EXPECT_EQ(totals(), QStringList({"20", "50", "70"}));
}

TEST_F(StatisticsPage, CountersBeyondThirtyTwoBitsStayExact)
{
    book("2026-12-15", {3 * TB, 0, 0, 0, 0});
    book("2026-12-16", {3 * TB, 0, 0, 0, 0});
    period("2026-12-15", "2026-12-16");
    // 3 TB is 3 x 2^30 KB, past a signed 32-bit number, and the total of both days is past an
    // unsigned one.
    EXPECT_EQ(column(StatisticsController::kColSent), QStringList({"3221225472", "3221225472"}));
    EXPECT_EQ(page->sentTotalText(), "6442450944");
}

TEST_F(StatisticsPage, TheFiguresAndTheChartFollowTheConnection)
{
    const QStringList zero{"00:00:00", "0 B/S", "0 B/S", "0 B", "0 B", "0 B"};
    EXPECT_EQ(page->figures(), zero);
    const QStringList rows = page->figureRows();
    ASSERT_EQ(rows.size(), StatisticsController::kFigureRows);
    EXPECT_EQ(rows[0], "Duration:");
    EXPECT_EQ(rows[4], "Download speed:");
    EXPECT_EQ(rows[5], "0 B/S");

    // Before the link is up the chart takes nothing.
    traffic(1000, 5000);
    EXPECT_FALSE(page->isChartDrawing());
    EXPECT_FALSE(page->chart()->hasList());

    state(CONNECTOR_CONNECT_STATE_CONNECTED);
    EXPECT_TRUE(page->isChartDrawing());
    // The report posted before the link was up has not been counted; the live sums begin with the
    // connected state.
    EXPECT_EQ(page->currentDownTraffics(), 0u);
    traffic(1023, 5000, {"00:00:01", "1023 B/S", "4.9 KB/S", "1023 B", "4.9 KB", "5.9 KB"});
    EXPECT_EQ(page->figureRows()[5], "4.9 KB/S");
    EXPECT_EQ(page->figureRows()[9], "4.9 KB");
    traffic(2048, 9000);
    // Whole KB per second times 8, download first.
    const QList<QPointF> expected{{32, 0}, {64, 16}};
    // 5000 B/s is 4 whole KB/s, so 4 x 8 = 32, and 1023 B/s up is 0. The second sample is 8 x 8 =
    // 64 down and 2 x 8 = 16 up.
    EXPECT_EQ(page->chart()->samples(), expected);

    state(CONNECTOR_CONNECT_STATE_DISCONNECTED);
    EXPECT_FALSE(page->isChartDrawing());
    EXPECT_FALSE(page->chart()->hasList());
    // The figures stay until the next dial zeroes them.
    EXPECT_EQ(page->figureRows()[5], "2.0 KB/S");
    state(CONNECTOR_CONNECT_STATE_CONNECTING);
    EXPECT_EQ(page->figures(), zero);
}

TEST_F(StatisticsPage, AStateWithoutAValueChangesNothing)
{
    state(CONNECTOR_CONNECT_STATE_CONNECTED);
    // An absent value would convert to 0, the same as a real number, so the page has to notice
    // that it is missing and keep the connected state.
    post(kConnectState, {});
    EXPECT_TRUE(page->isChartDrawing());
}

TEST_F(StatisticsPage, ResetStopsTheChartAndForgetsTheLiveSumsButKeepsTheFigures)
{
    post(kConnectorReady, {});
    EXPECT_TRUE(page->okButton()->isEnabled());
    EXPECT_TRUE(page->sendButton()->isEnabled());
    state(CONNECTOR_CONNECT_STATE_CONNECTED);
    traffic(3 * KB, 10 * KB, {"00:00:09", "3.0 KB/S", "10.0 KB/S", "27.0 KB", "90.0 KB", "117.0 KB"});
    // The live sums have grown by now, but a traffic report alone does not redraw the period; it
    // still shows what was booked.
    EXPECT_EQ(totals(), QStringList({"4", "8", "12"})); // no redraw yet

    page->reset();
    EXPECT_FALSE(page->isChartDrawing());
    EXPECT_FALSE(page->chart()->hasList());
    EXPECT_EQ(page->currentUpTraffics(), 0u);
    EXPECT_FALSE(page->okButton()->isEnabled());
    EXPECT_FALSE(page->sendButton()->isEnabled());
    // Display reads booked days and needs no connection, so it stays usable when the other two
    // buttons are switched off.
    EXPECT_TRUE(page->displayButton()->isEnabled());
    EXPECT_EQ(page->figures()[0], "00:00:09");
    EXPECT_EQ(totals(), QStringList({"4", "8", "12"}));
}

TEST_F(StatisticsPage, AKeyThatPutsTheFirstDayAfterTheLastIsPutRight)
{
    CNSDatePicker* from = page->fromDateField();
    CNSDatePicker* to = page->toDateField();
    from->setDate(QDate(2026, 12, 15));
    to->setDate(QDate(2026, 12, 15));
    // The arrow keys change the section that is current, so the day is selected to make each key
    // move the date by exactly one day.
    from->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(from, Qt::Key_Up);
    // Up would make the first day the 16th, past the last day on the 15th, so the date has to come
    // back to the 15th.
    EXPECT_EQ(from->date(), QDate(2026, 12, 15));

    to->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(to, Qt::Key_Down);
    EXPECT_EQ(to->date(), QDate(2026, 12, 15));
    QTest::keyClick(to, Qt::Key_Up);
    EXPECT_EQ(to->date(), QDate(2026, 12, 16));
    from->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(from, Qt::Key_Down);
    EXPECT_EQ(from->date(), QDate(2026, 12, 14));
}

TEST_F(StatisticsPage, TheDateWindowSetsTheDayItWasOpenedFor)
{
    // One date chosen in the window for either end of the period, and the two dates expected
    // afterwards.
    struct Case {
        bool forFirst;
        QDate chosen;
        QDate first;
        QDate last;
    };
    const QDate d10(2026, 12, 10), d12(2026, 12, 12), d15(2026, 12, 15), d18(2026, 12, 18);
    const Case cases[] = {
        {true, d12, d12, d15},  // first day inside the period
        {true, d18, d18, d18},  // first day past the last: both move
        {false, d18, d10, d18}, // last day later
        {false, d10, d10, d10}, // last day on the first
        {false, QDate(2026, 12, 1), d10, d15}, // before the first: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toString(Qt::ISODate).toStdString() + (c.forFirst ? " first" : " last"));
        // Every case starts again from the 10th to the 15th, because the one before may have moved
        // either date.
        page->fromDateField()->setDate(d10);
        page->toDateField()->setDate(d15);
        QTest::mouseClick(c.forFirst ? page->openFromButton() : page->openToButton(), Qt::LeftButton);
        ASSERT_TRUE(page->isDateWindowShown());
        EXPECT_EQ(page->isDatePickerShowForFromDate(), c.forFirst);
        page->datePicker()->setSelectedDate(c.chosen);
        // Selecting a date in code does not emit clicked, so the signal is sent by hand as a
        // user's click would do. The window closes in every case, even when the chosen day is
        // refused.
        emit page->datePicker()->clicked(c.chosen);
        EXPECT_FALSE(page->isDateWindowShown());
        EXPECT_EQ(page->fromDateField()->date(), c.first);
        EXPECT_EQ(page->toDateField()->date(), c.last);
    }
    // The choice shows only with the next Display.
    EXPECT_EQ(page->periodTitle(), "From 2026-12-19 to 2026-12-19");
}

} // namespace
