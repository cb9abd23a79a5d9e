// The SMS page at scale: 5000 local messages in the store file and 255 on the
// SIM (store load, list build, first paint), and one incoming message into it.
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

class SilentWorker : public DeviceWorkRequestInterface {
public:
    void asyncRequest(const QString&, const QString&, const std::optional<QVariantMap>&) override {}
};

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
        g_APPShell = &shell;
        config = std::make_unique<AppConfig>(&credentials);
        APPShell_Internal::setAppConfig(config.get());
        APPShell_Internal::setWorkResponser(&worker);
        for (int i = 0; i < 250; ++i)
            sim.append(PBMakeRecord(QStringLiteral("Contact %1").arg(i), QStringLiteral("+49170%1").arg(100000 + i), PB_STORE_SIM, i + 1));
        all = sim;
        service = std::make_shared<PhoneBookService>();
        service->setSimList(&sim, &me, &local, &all);

        QFile::remove(AppConfig::getUserDataPath() + QStringLiteral("/LocalSMS.plist"));
        SMSStorage store;
        const char* boxes[] = {"OUTBOX", "SENDBOX", "DRAFTDBOX", "ACHIVEBOX"};
        for (int i = 0; i < 5000; ++i) {
            MessageItemPtr item = MessageItem::createMessageItem(
                {QStringLiteral("+49170%1").arg(100000 + i % 400)},
                QStringLiteral("Local message %1 with a line of ordinary text to make it realistic").arg(i), QString(),
                QStringLiteral("LOCAL"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i * 600), 0,
                QString::fromLatin1(boxes[i % 4]));
            store.getMessageListByBoxType(item->getBoxType())->append(item);
        }
        store.saveMessageData();
        for (int i = 0; i < 255; ++i) {
            BLSmsListItem r;
            r.nRef = i + 1;
            r.nStoreIn = 1;
            r.nTag = i % 3 == 0 ? 0 : 1;
            r.nClass = 4;
            r.strAddress = QStringLiteral("+49170%1").arg(100000 + i % 300);
            r.strContent = QStringLiteral("SIM message %1: see you tomorrow at the station").arg(i);
            r.dateTime = QDateTime(QDate(2026, 6, 1), QTime(0, 0)).addSecs(i * 60);
            simList.append(r);
        }
    }
};

World* g_world = nullptr;

void answer(const char* message, const QVariant& value = QVariant())
{
    QVariantMap a;
    if (value.isValid())
        WorkNotification::SetValueObject(a, value);
    WorkNotification::SetRequester(a, QStringLiteral("SMSController"));
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(message), nullptr, a);
}

struct Page {
    QWidget window;
    std::unique_ptr<SMSController> page;
    Page()
    {
        APPShell_Internal::setMainWindow(&window);
        window.resize(680, 480);
        page = std::make_unique<SMSController>();
        (new QVBoxLayout(&window))->addWidget(page->view());
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("PB_INIT_COMPLETE"), nullptr,
                                                           PhoneBookService::userInfoFor(g_world->service));
    }
    void start()
    {
        page->initModule();
        answer(MESSAGE_SMS_INIT);
        answer(MESSAGE_SMS_GET_LIST, QVariant::fromValue(g_world->simList));
        answer(MESSAGE_SMS_GET_STORAGE_STATE, QVariant::fromValue(BLSmsStorageState{0, 100, 255, 255}));
        answer(MESSAGE_SMS_GET_SC, QStringLiteral("+491720000000"));
        window.show();
        window.repaint();
        QCoreApplication::processEvents();
    }
};

void BM_StartPageWith5000LocalAnd255Sim(benchmark::State& state)
{
    for (auto _ : state) {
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
    Page page;
    page.start();
    int ref = 1000;
    for (auto _ : state) {
        BLSmsListItem r = g_world->simList.first();
        r.nRef = ++ref;
        r.nTag = 0;
        r.nPacketType = 0;
        r.strContent = QStringLiteral("Incoming %1").arg(ref);
        answer(MESSAGE_RPT_RECEIVE_SMS, QVariant::fromValue(r));
        page.window.repaint();
    }
}
BENCHMARK(BM_IncomingMessageIntoFullPage)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    World world;
    g_world = &world;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_APPShell = nullptr;
    return 0;
}
