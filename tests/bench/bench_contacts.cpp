// The contacts page with 1500 computer and 250 SIM contacts: loading both
// lists into the page (the file read, the SIM answer, the table drawn), one
// search-as-you-type keystroke with the lookup service's query, drawn in a
// shown window; and copying 160 SIM contacts to the computer beside 250,
// 1000 and 1340 computer contacts (the file holds at most 1500).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "AppConfig.h"
#include "BLParameters.h"
#include "CNSTableView.h"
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
        writeLocal(kLocal);
        simAnswer = simAnswerOf(kSim);
    }
    static void writeLocal(int count)
    {
        QVariantList local;
        for (int i = 0; i < count; ++i)
            local.append(QVariantMap{{"PB_NAME", QStringLiteral("Computer contact %1").arg(i)},
                                     {"PB_NUMBER", QStringLiteral("+4930%1").arg(100000 + i)},
                                     {"PB_STORE", 1}});
        platform::PropertyList::writeFile(
            QDir(AppConfig::getUserDataPath()).filePath(QString::fromLatin1(LocalPhoneBookFile::kFileName)), local);
    }
    static QVariantMap simAnswerOf(int count)
    {
        QList<BLPbItem> sim;
        for (int i = 1; i <= count; ++i)
            sim.append(BLPbItem{0, QStringLiteral("SIM contact %1").arg(i), QStringLiteral("0170%1").arg(1000000 + i), i});
        QVariantMap answer;
        WorkNotification::SetValueObject(answer, QVariant::fromValue(sim));
        return answer;
    }
};

// The page in a window that is shown and exposed, as in the running application.
struct ShownPage {
    QWidget window;
    PhoneBookContoroller page;
    ShownPage()
    {
        window.resize(680, 480);
        (new QVBoxLayout(&window))->addWidget(page.view());
        window.show();
        for (int i = 0; i < 1000 && (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents();
    }
    bool exposed() const { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }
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
    ShownPage shown;
    PhoneBookContoroller& page = shown.page;
    if (!shown.exposed()) {
        state.SkipWithError("the window is not exposed");
        return;
    }
    load(page);
    page.selectStoreAreaTab(PB_STORE_LOCAL);
    page.actionOpenSearchBar();
    const std::shared_ptr<PhoneBookService> service = page.service();
    int n = 0;
    int drawnRows = 0;
    for (auto _ : state) {
        // A typed digit: the field's change, the search it schedules, the redraw
        // of the result table, and the SMS page's name lookup for what is typed.
        const QString text = QStringLiteral("+4930%1").arg(100000 + (n++ % kLocal));
        page.searchField()->setText(text.left(8));
        page.controlTextDidChange();
        page.searchNow();
        shown.window.repaint();
        benchmark::DoNotOptimize(service->fuzzyQueryNameByNumber(text, false, true));
        if (page.searchRecords().isEmpty())
            state.SkipWithError("nothing found");
        drawnRows = page.tableView()->rowAt(page.tableView()->viewport()->height() - 1);
    }
    // Rows the table has on screen: none would mean nothing was drawn.
    state.counters["rows on screen"] = drawnRows < 0 ? page.tableView()->model()->rowCount() : drawnRows + 1;
    page.reset();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// Argument: the computer contacts before the copy. Aim: below 100 ms into 1000.
void BM_Copy160SimContactsToTheComputer(benchmark::State& state)
{
    setup();
    const int before = static_cast<int>(state.range(0));
    const QVariantMap sim = Setup::simAnswerOf(160);
    ShownPage shown;
    PhoneBookContoroller& page = shown.page;
    for (auto _ : state) {
        state.PauseTiming();
        Setup::writeLocal(before);
        page.reset();
        page.initModule();
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(MESSAGE_PB_INIT_LIST), nullptr, sim);
        page.selectStoreAreaTab(PB_STORE_SIM);
        page.tableView()->selectAll();
        state.ResumeTiming();
        page.copyToPcAction()->trigger();
        state.PauseTiming();
        if (page.localRecords().size() != before + 160)
            state.SkipWithError("not copied");
        state.ResumeTiming();
    }
    page.reset();
    Setup::writeLocal(kLocal);
    state.SetComplexityN(before);
}
BENCHMARK(BM_Copy160SimContactsToTheComputer)
    ->Arg(250)->Arg(1000)->Arg(1340)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
