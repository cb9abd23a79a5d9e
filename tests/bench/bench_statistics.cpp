// The statistics page: a period query over three years of daily records with
// its totals, and one paint of the speed chart with a full window of samples.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include "CNSLineChartView.h"
#include "StatisticsPeriod.h"
#include "TrafficStatics.h"

namespace {

constexpr int kDays = 3 * 365 + 1;
const QDate kFirstDay(2024, 1, 1);

QVariant number(qint64 value) { return QVariant::fromValue(value); }

// A home of its own holding three years of daily records.
struct Fixture {
    Fixture()
    {
        qputenv("HOME", home.path().toUtf8());
        QVariantMap file{{QStringLiteral("CREATION_TIME"), QDateTime(kFirstDay, QTime(8, 0))}};
        for (int d = 0; d < kDays; ++d) {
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

// Argument: the days in the period (the file always holds three years).
void BM_PeriodQueryAndTotals(benchmark::State& state)
{
    static Fixture fixture;
    if (!fixture.ok) {
        state.SkipWithError("cannot write the records");
        return;
    }
    const int wanted = static_cast<int>(state.range(0));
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
}
// The whole three years; one day (what reading the file costs alone).
BENCHMARK(BM_PeriodQueryAndTotals)->Arg(kDays)->Arg(1)->Unit(benchmark::kMillisecond);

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
