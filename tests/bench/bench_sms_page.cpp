// The SMS page at scale: 5000 local messages in the store file and 255 on the
// SIM (store load, list build, first paint), one incoming message into it, and
// the roads that grow with the user's data, each at 1x, 4x and 16x with the
// growth printed as the fitted order: select-all with a reload, deleting and
// archiving 160 messages, sorting by name, and one paint of the table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "APPShell.h"
#include "AppConfig.h"
#include "BLParameters.h"
#include "CNSTableView.h"
#include "DeviceWorkRequestInterface.h"
#include "MemoryCredentialStore.h"
#include "NotificationCenter.h"
#include "PhoneBookService.h"
#include "SMSController.h"
#include "SMSStorage.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// Swallows the requests made of the device, so no work runs behind the page and nothing replies by
// itself. The replies come from answer(), at the moment a benchmark chooses.
class SilentWorker : public DeviceWorkRequestInterface {
public:
    void asyncRequest(const QString&, const QString&, const std::optional<QVariantMap>&) override {}
};

// Adding to 100000 keeps the tail at six digits for i below 900000, so different i give different
// numbers: 5 gives +49170100005.
QString numberOf(int i) { return QStringLiteral("+49170%1").arg(100000 + i); }

// Senders repeat every 400 messages, and the messages lie ten minutes apart. Even the last of
// 20000 falls on 19 May 2026, before the first SIM message of 1 June.
MessageItemPtr localMessage(int i, const char* box)
{
    return MessageItem::createMessageItem(
        {numberOf(i % 400)}, QStringLiteral("Local message %1 with a line of ordinary text to make it realistic").arg(i),
        QString(), QStringLiteral("LOCAL"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i * 600), 0,
        QString::fromLatin1(box));
}

// The application state that the pages share. It has to outlive each Page, and main makes it after
// the QApplication. Member order matters on destruction: config goes before the credentials it
// points to, and this reference to the service before the record lists whose addresses it was
// given.
struct World {
    APPShell shell;
    platform::MemoryCredentialStore credentials;
    std::unique_ptr<AppConfig> config;
    SilentWorker worker;
    PBRecordList sim, me, local, all;
    std::shared_ptr<PhoneBookService> service;
    QList<BLSmsListItem> simList;

    World()
    {
        // The shell, the configuration and the worker are put in place before the service is made
        // and before a page can ask for them.
        g_APPShell = &shell;
        config = std::make_unique<AppConfig>(&credentials);
        APPShell_Internal::setAppConfig(config.get());
        APPShell_Internal::setWorkResponser(&worker);
        service = std::make_shared<PhoneBookService>();
        setContacts(250);
        for (int i = 0; i < 255; ++i) {
            BLSmsListItem r;
            // References run from 1 to 255; BM_IncomingMessageIntoFullPage counts on from 1001 and
            // so does not meet them.
            r.nRef = i + 1;
            r.nStoreIn = 1;
            r.nTag = i % 3 == 0 ? 0 : 1;
            r.nClass = 4;
            r.strAddress = numberOf(i % 300);
            r.strContent = QStringLiteral("SIM message %1: see you tomorrow at the station").arg(i);
            r.dateTime = QDateTime(QDate(2026, 6, 1), QTime(0, 0)).addSecs(i * 60);
            simList.append(r);
        }
    }
    // SIM contacts; every other one carries a number the messages use.
    void setContacts(int count)
    {
        sim.clear();
        // Names count down, so the list starts in reverse order. Even entries take the numbers 0,
        // 1, 2 and so on, odd ones lie above 5000 where no message has its sender. With 250
        // contacts, senders 0 to 124 of the 400 local ones have a record; from 800 contacts on,
        // all 400 do.
        for (int i = 0; i < count; ++i)
            sim.append(PBMakeRecord(QStringLiteral("Contact %1").arg(count - i), numberOf(i % 2 == 0 ? i / 2 : 5000 + i),
                                    PB_STORE_SIM, i + 1));
        all = sim;
        service->setSimList(&sim, &me, &local, &all);
    }
    // The store file: the given messages spread over the four boxes, or all in the archive.
    static void seed(int count, bool archiveOnly)
    {
        // The old file has to go before the storage object is made, because a new SMSStorage
        // starts with what the file holds and the messages would add up from one benchmark to the
        // next.
        QFile::remove(AppConfig::getUserDataPath() + QStringLiteral("/LocalSMS.plist"));
        SMSStorage store;
        const char* boxes[] = {"OUTBOX", "SENDBOX", "DRAFTDBOX", "ACHIVEBOX"};
        for (int i = 0; i < count; ++i) {
            // Spread out, 5000 messages give 1250 to each box.
            MessageItemPtr item = localMessage(i, archiveOnly ? "ACHIVEBOX" : boxes[i % 4]);
            store.getMessageListByBoxType(item->getBoxType())->append(item);
        }
        store.saveMessageData();
    }
};

World* g_world = nullptr;

// Plays the worker's part: posts the notification that reports a finished request, with
// SMSController named as the requester. The value is left out when it is invalid, as for
// MESSAGE_SMS_INIT, which carries none.
void answer(const char* message, const QVariant& value = QVariant())
{
    QVariantMap a;
    if (value.isValid())
        WorkNotification::SetValueObject(a, value);
    WorkNotification::SetRequester(a, QStringLiteral("SMSController"));
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(message), nullptr, a);
}

// A main window with the SMS page in it. The window is declared first and so destroyed last, after
// the controller whose view it holds.
struct Page {
    QWidget window;
    std::unique_ptr<SMSController> page;
    Page()
    {
        APPShell_Internal::setMainWindow(&window);
        window.resize(680, 480);
        page = std::make_unique<SMSController>();
        (new QVBoxLayout(&window))->addWidget(page->view());
        // Posted once the controller exists, so that it can already be listening for the phone
        // book.
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("PB_INIT_COMPLETE"), nullptr,
                                                           PhoneBookService::userInfoFor(g_world->service));
    }
    // Brings the page up as a device would, with the replies handed over directly after
    // initModule. Needs g_world, whose SIM list is the reply to the list request.
    void start()
    {
        page->initModule();
        answer(MESSAGE_SMS_INIT);
        answer(MESSAGE_SMS_GET_LIST, QVariant::fromValue(g_world->simList));
        answer(MESSAGE_SMS_GET_STORAGE_STATE, QVariant::fromValue(BLSmsStorageState{0, 100, 255, 255}));
        answer(MESSAGE_SMS_GET_SC, QStringLiteral("+491720000000"));
        window.show();
        // repaint() draws at once instead of leaving it to the event loop, so the first paint
        // falls within the caller's timing; processEvents() then runs what the start has queued.
        window.repaint();
        QCoreApplication::processEvents();
    }
};

void BM_StartPageWith5000LocalAnd255Sim(benchmark::State& state)
{
    World::seed(5000, false);
    for (auto _ : state) {
        // Building and destroying the page stay outside the time; only start() is measured, on a
        // new page in each pass.
        state.PauseTiming();
        auto page = std::make_unique<Page>();
        state.ResumeTiming();
        page->start();
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartPageWith5000LocalAnd255Sim)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IncomingMessageIntoFullPage(benchmark::State& state)
{
    World::seed(5000, false);
    Page page;
    page.start();
    int ref = 1000;
    for (auto _ : state) {
        BLSmsListItem r = g_world->simList.first();
        // A reference of its own makes each report a new message and not a repeat of the SIM entry
        // it was copied from.
        r.nRef = ++ref;
        r.nTag = 0;
        r.nPacketType = 0;
        r.strContent = QStringLiteral("Incoming %1").arg(ref);
        answer(MESSAGE_RPT_RECEIVE_SMS, QVariant::fromValue(r));
        page.window.repaint();
    }
}
BENCHMARK(BM_IncomingMessageIntoFullPage)->Unit(benchmark::kMillisecond)->Iterations(200);

// A started page showing the archive, which holds all the local messages.
std::unique_ptr<Page> archivePage(int messages, int contacts)
{
    // Contacts and store file are set up before the page is built, since it works from both. The
    // contacts belong to the shared g_world and stay as they are for whatever runs next.
    g_world->setContacts(contacts);
    World::seed(messages, true);
    auto page = std::make_unique<Page>();
    page->start();
    page->page->setCurrentBoxType(SMSController::kArchive);
    return page;
}

QList<int> firstRows(int count)
{
    QList<int> rows;
    for (int i = 0; i < count; ++i)
        rows.append(i);
    return rows;
}

// Argument: the rows of the box. Aim: below 30 ms at 5000.
void BM_SelectAllAndReload(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    auto page = archivePage(rows, 250);
    for (auto _ : state) {
        page->page->tableView()->selectAll();
        page->page->reloadTable();
        // Checked after the reload, so it also shows that the selection survives it.
        if (page->page->selection().size() != rows)
            state.SkipWithError("not all selected");
        state.PauseTiming();
        // Without this the next selectAll() would find every row already selected and have less to
        // do.
        page->page->tableView()->clearSelection();
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_SelectAllAndReload)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// Argument: the local messages; 160 of them are deleted. Aim: below 300 ms at 5000.
void BM_Delete160Local(benchmark::State& state)
{
    const int messages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The deletion uses up its messages, so each pass seeds the file again and starts a new
        // page.
        auto page = archivePage(messages, 250);
        page->page->selectRows(firstRows(160));
        state.ResumeTiming();
        // Calls the handler for the closed sheet directly, so no dialog opens and waits for a
        // click.
        page->page->deleteSheetDidEnd(nullptr, 1, QVariant());
        // The rest goes from 0 s timers, one message each.
        while (page->page->boxList(SMSController::kArchive).size() > messages - 160)
            QCoreApplication::processEvents();
        state.PauseTiming();
        // A new SMSStorage reads the file, so this checks what was saved and not the page's own
        // list: 1250 messages must leave 1090.
        if (SMSStorage().getAchieveBoxList().size() != messages - 160)
            state.SkipWithError("the store does not hold the deletion");
        page.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(messages);
}
BENCHMARK(BM_Delete160Local)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

// Argument: the local messages beside the 255 of the inbox; 160 of those are archived.
void BM_Archive160(benchmark::State& state)
{
    const int messages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto page = archivePage(messages, 250);
        page->page->setCurrentBoxType(SMSController::kInbox);
        page->page->selectRows(firstRows(160));
        state.ResumeTiming();
        // No event loop follows, unlike in the deletion: the copies have to be in the file when
        // this returns. 1250 messages must have become 1410.
        page->page->actionArchive();
        state.PauseTiming();
        if (SMSStorage().getAchieveBoxList().size() != messages + 160)
            state.SkipWithError("the store does not hold the copies");
        page.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(messages);
}
BENCHMARK(BM_Archive160)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Complexity();

// Arguments: the rows, the contacts. Aim: 5000 rows with 1750 contacts below 50 ms.
void BM_SortByName(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    // One page serves all passes, so from the second on the sort starts from the order the last
    // one left.
    auto page = archivePage(rows, static_cast<int>(state.range(1)));
    for (auto _ : state)
        page->page->sortByColumn(1);
    state.SetComplexityN(rows);
}
BENCHMARK(BM_SortByName)
    ->Args({1250, 250})->Args({5000, 250})->Args({20000, 250})
    ->Args({1250, 1750})->Args({5000, 1750})->Args({20000, 1750})
    ->Unit(benchmark::kMillisecond);

// Argument: the contacts; the table shows 5000 messages. Aim: below 4 ms at 4000.
void BM_TablePaint(benchmark::State& state)
{
    const int contacts = static_cast<int>(state.range(0));
    auto page = archivePage(5000, contacts);
    for (auto _ : state)
        page->page->tableView()->viewport()->repaint();
    // The fit runs over the contacts, as the number of rows stays the same.
    state.SetComplexityN(contacts);
}
BENCHMARK(BM_TablePaint)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    // Declared first, so the directory is removed last, after the world and the application that
    // use it.
    QTemporaryDir home;
    // Both variables have to be set before the QApplication and the World: the platform plugin is
    // chosen when the application is made, and the store file's path has to lead into the
    // temporary home and not the user's own.
    qputenv("HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    World world;
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shell is a member of world and goes with it, so the global pointer is cleared first.
    g_APPShell = nullptr;
    return 0;
}
