// The statistics page: a period query over 3, 12 and 48 years of daily records
// with its totals (the growth is printed as the fitted order), and one paint of
// the speed chart with a full window of samples.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "CNSLineChartView.h"
#include "PropertyList.h"
#include "StatisticsPeriod.h"
#include "TrafficStatics.h"

namespace {

const QDate kFirstDay(1990, 1, 1);

QVariant number(qint64 value) { return QVariant::fromValue(value); }

int daysOf(int years) { return int(kFirstDay.daysTo(kFirstDay.addYears(years))); }

// A home of its own holding that many years of daily records.
struct Fixture {
    explicit Fixture(int years)
    {
        qputenv("HOME", home.path().toUtf8());
        QVariantMap file{{QStringLiteral("CREATION_TIME"), QDateTime(kFirstDay, QTime(8, 0))}};
        for (int d = 0; d < daysOf(years); ++d) {
            const qint64 base = 1000000 + d * 997;
            file.insert(kFirstDay.addDays(d).toString(Qt::ISODate),
                        QVariantMap{{QStringLiteral("NOROAMING SENDBYTES"), number(base)},
                                    {QStringLiteral("NOROAMING RECEIVEBYTES"), number(base * 9)},
                                    {QStringLiteral("ROAMING SENDBYTES"), number(d % 7 == 0 ? 4096 : 0)},
                                    {QStringLiteral("ROAMING RECEIVEBYTES"), number(d % 7 == 0 ? 8192 : 0)}});
        }
        TrafficStatics store;
        ok = store.writeDateTrafficsToDictionary(file, store.path());
    }
    QTemporaryDir home;
    bool ok = false;
};

Fixture& fixtureOf(int years)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    std::unique_ptr<Fixture>& f = fixtures[years];
    if (f == nullptr)
        f = std::make_unique<Fixture>(years);
    qputenv("HOME", f->home.path().toUtf8());
    return *f;
}

// Arguments: the years the file holds, the days in the period (0: all of them).
void BM_PeriodQueryAndTotals(benchmark::State& state)
{
    const int years = static_cast<int>(state.range(0));
    Fixture& fixture = fixtureOf(years);
    if (!fixture.ok) {
        state.SkipWithError("cannot write the records");
        return;
    }
    const int wanted = state.range(1) == 0 ? daysOf(years) : static_cast<int>(state.range(1));
    const QDateTime from(kFirstDay, QTime(12, 0));
    const QDateTime to(kFirstDay.addDays(wanted - 1), QTime(12, 0));
    qsizetype listed = 0;
    for (auto _ : state) {
        TrafficStatics store; // the page makes one for each query
        const QVariantList days = store.arrayDateStatisticsFromDate(from, to);
        const StatisticsPeriod::Row sum = StatisticsPeriod::totals(days, true, 123456, 654321);
        benchmark::DoNotOptimize(sum);
        listed = days.size();
    }
    if (listed != wanted)
        state.SkipWithError("the query lost days");
    state.counters["days"] = static_cast<double>(listed);
    state.SetComplexityN(daysOf(years));
}
// The whole file at 1x, 4x and 16x; the aim is below 50 ms at 30 years.
BENCHMARK(BM_PeriodQueryAndTotals)
    ->Args({3, 0})->Args({12, 0})->Args({30, 0})->Args({48, 0})
    ->Unit(benchmark::kMillisecond)->Complexity();
// One day out of each file: what reading the file costs alone.
BENCHMARK(BM_PeriodQueryAndTotals)
    ->Args({3, 1})->Args({12, 1})->Args({48, 1})
    ->Unit(benchmark::kMillisecond)->Complexity();

// The query right after a booking changed the file (as at each disconnect):
// the file is parsed again. Argument: the years the file holds.
void BM_PeriodQueryAfterABooking(benchmark::State& state)
{
    const int years = static_cast<int>(state.range(0));
    Fixture& fixture = fixtureOf(years);
    if (!fixture.ok) {
        state.SkipWithError("cannot write the records");
        return;
    }
    const QDateTime from(kFirstDay, QTime(12, 0));
    const QDateTime to(kFirstDay.addDays(daysOf(years) - 1), QTime(12, 0));
    qsizetype listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TrafficStatics booking;
        booking.updateDateStatisticsWithItem({1, 1, 0, 0, 0}, to);
        state.ResumeTiming();
        TrafficStatics store;
        const QVariantList days = store.arrayDateStatisticsFromDate(from, to);
        const StatisticsPeriod::Row sum = StatisticsPeriod::totals(days, true, 123456, 654321);
        benchmark::DoNotOptimize(sum);
        listed = days.size();
    }
    state.counters["days"] = static_cast<double>(listed);
    state.SetComplexityN(daysOf(years));
}
BENCHMARK(BM_PeriodQueryAfterABooking)->Arg(3)->Arg(12)->Arg(30)->Arg(48)->Unit(benchmark::kMillisecond)->Complexity();

// The first query after the file changed from outside (as after a start, or
// another instance's booking): nothing read before can stand for it, the whole
// file is parsed. Argument: the years the file holds.
void BM_PeriodQueryAfterAnOutsideChange(benchmark::State& state)
{
    const int years = static_cast<int>(state.range(0));
    Fixture& fixture = fixtureOf(years);
    if (!fixture.ok) {
        state.SkipWithError("cannot write the records");
        return;
    }
    const QDateTime from(kFirstDay, QTime(12, 0));
    const QDateTime to(kFirstDay.addDays(daysOf(years) - 1), QTime(12, 0));
    const QString path = TrafficStatics().path();
    QVariantMap file = platform::PropertyList::readFile(path).toMap();
    const QString firstDay = kFirstDay.toString(Qt::ISODate);
    qsizetype listed = 0;
    qint64 sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QVariantMap day = file.value(firstDay).toMap();
        day.insert(QStringLiteral("NOROAMING SENDBYTES"), number(++sent));
        file.insert(firstDay, day);
        const bool written = platform::PropertyList::writeFile(path, file).ok();
        state.ResumeTiming();
        if (!written) {
            state.SkipWithError("cannot change the file");
            break;
        }
        TrafficStatics store;
        const QVariantList days = store.arrayDateStatisticsFromDate(from, to);
        const StatisticsPeriod::Row sum = StatisticsPeriod::totals(days, true, 123456, 654321);
        benchmark::DoNotOptimize(sum);
        listed = days.size();
    }
    if (listed != daysOf(years))
        state.SkipWithError("the query lost days");
    state.counters["days"] = static_cast<double>(listed);
    state.SetComplexityN(daysOf(years));
}
BENCHMARK(BM_PeriodQueryAfterAnOutsideChange)
    ->Arg(3)->Arg(12)->Arg(30)->Arg(48)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ChartPaint(benchmark::State& state)
{
    CNSLineChartView chart(QRectF(0, 0, 425, 276));
    chart.start();
    for (int i = 0; i < CNSLineChartView::kMaxSamples; ++i)
        chart.setData1(100 + (i * 37) % 300, 20 + (i * 11) % 60);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChartPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
