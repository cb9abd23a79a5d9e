// The contacts page with 1500 computer and 250 SIM contacts: loading both
// lists into the page (the file read, the SIM answer, the table drawn), and
// one search-as-you-type keystroke with the lookup service's query.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "AppConfig.h"
#include "BLParameters.h"
#include "CNSTextField.h"
#include "LocalPhoneBookFile.h"
#include "NotificationCenter.h"
#include "PhoneBookContoroller.h"
#include "PhoneBookService.h"
#include "PropertyList.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

constexpr int kLocal = 1500;
constexpr int kSim = 250;

struct Setup {
    QTemporaryDir home;
    std::unique_ptr<QApplication> app;
    QVariantMap simAnswer;
    int argc = 1;
    char name[8] = "netdeck";
    char* argv[2] = {name, nullptr};

    Setup()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toUtf8());
        app = std::make_unique<QApplication>(argc, argv);
        RegisterBLParameterTypes();
        QVariantList local;
        for (int i = 0; i < kLocal; ++i)
            local.append(QVariantMap{{"PB_NAME", QStringLiteral("Computer contact %1").arg(i)},
                                     {"PB_NUMBER", QStringLiteral("+4930%1").arg(100000 + i)},
                                     {"PB_STORE", 1}});
        platform::PropertyList::writeFile(
            QDir(AppConfig::getUserDataPath()).filePath(QString::fromLatin1(LocalPhoneBookFile::kFileName)), local);
        QList<BLPbItem> sim;
        for (int i = 1; i <= kSim; ++i)
            sim.append(BLPbItem{0, QStringLiteral("SIM contact %1").arg(i), QStringLiteral("0170%1").arg(1000000 + i), i});
        WorkNotification::SetValueObject(simAnswer, QVariant::fromValue(sim));
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void load(PhoneBookContoroller& page)
{
    page.reset();
    page.initModule(); // reads the computer file
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(MESSAGE_PB_INIT_LIST), nullptr,
                                                       setup().simAnswer);
    page.view()->repaint();
}

void BM_LoadContacts(benchmark::State& state)
{
    setup();
    PhoneBookContoroller page;
    page.view()->show();
    for (auto _ : state) {
        load(page);
        if (page.allRecords().size() != kLocal + kSim)
            state.SkipWithError("lists not loaded");
    }
    page.reset();
}
BENCHMARK(BM_LoadContacts)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state)
{
    setup();
    PhoneBookContoroller page;
    page.view()->show();
    load(page);
    page.selectStoreAreaTab(PB_STORE_LOCAL);
    page.actionOpenSearchBar();
    const std::shared_ptr<PhoneBookService> service = page.service();
    int n = 0;
    for (auto _ : state) {
        // A typed digit: the field's change, the search it schedules, the redraw,
        // and the SMS page's name lookup for what is typed.
        const QString text = QStringLiteral("+4930%1").arg(100000 + (n++ % kLocal));
        page.searchField()->setText(text.left(8));
        page.controlTextDidChange();
        page.searchNow();
        page.view()->repaint();
        benchmark::DoNotOptimize(service->fuzzyQueryNameByNumber(text, false, true));
        if (page.searchRecords().isEmpty())
            state.SkipWithError("nothing found");
    }
    page.reset();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
