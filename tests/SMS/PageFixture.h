/*
 * Drives an SMSController with no worker thread or modem: the page's requests end up in a
 * RecordingWorker, and the test plays the replies by posting notifications. SetUp puts its own
 * shell, configuration, worker and window into the process-wide facade before it makes the page,
 * and TearDown puts the earlier values back. start() takes the page through its first exchange;
 * after that, incoming() delivers messages, and answer() or answerLast() replies to requests.
 * Observers collect the unread counts and storage notifications for the test to compare.
 */
#pragma once

// The SMS page on its own: a recording worker, answers posted as the thread
// agent posts them, a main window, and two contacts behind the lookup service.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "APPShell.h"
#include "AppConfig.h"
#include "BLSmsListItem.h"
#include "DeviceWorkRequestInterface.h"
#include "MemoryCredentialStore.h"
#include "NotificationCenter.h"
#include "PhoneBookService.h"
#include "SMSController.h"
#include "SMSStorage.h"
#include "ShellTestSupport.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads stand in the global
// namespace, as QString does. Failed expectations then show readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }

// userInfo keeps "no dictionary" apart from an empty one. value() gives an invalid QVariant for
// both, and also when the key is absent.
struct Request {
    QString message;
    QString sender;
    std::optional<QVariantMap> userInfo;
    QVariant value() const { return userInfo ? userInfo->value(QLatin1String(kValueObjectKey)) : QVariant(); }
};

class RecordingWorker : public DeviceWorkRequestInterface {
public:
    void asyncRequest(const QString& message, const QString& sender, const std::optional<QVariantMap>& userInfo) override
    {
        // Nothing is answered here, so the test alone decides when a reply comes, or whether one
        // comes at all.
        requests.push_back({message, sender, userInfo});
    }
    // Pass an earlier requests.size() to see only what was asked since: with 5 requests, 3 gives
    // the last two. A start at or past the end gives an empty list.
    QStringList names(std::size_t from = 0) const
    {
        QStringList out;
        for (std::size_t i = from; i < requests.size(); ++i)
            out << requests[i].message;
        return out;
    }
    std::vector<Request> requests;
};

// The default time is fixed, so results do not depend on the day of the run; records made without
// a time all share it. The packet type is left alone, as incoming() sets it.
inline BLSmsListItem record(int ref, int store, int tag, const QString& address, const QString& text,
                            const QDateTime& when = QDateTime(QDate(2026, 12, 1), QTime(10, 0)))
{
    BLSmsListItem r;
    r.nRef = ref;
    r.nStoreIn = store;
    r.nTag = tag;
    r.nClass = 4;
    r.strAddress = address;
    r.strContent = text;
    r.dateTime = when;
    return r;
}

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = g_APPShell;
        g_APPShell = &shell;
        // The facade's values are process-wide: put back whatever a whole-application test left.
        savedConfig = shell.getAppConfig();
        savedWorker = shell.getWorkRequester();
        savedWindow = shell.getMainWindow();
        config = std::make_unique<AppConfig>(&credentials);
        APPShell_Internal::setAppConfig(config.get());
        // The configuration file outlives a test: start each from the defaults.
        config->setSMSValidityPeriod(0);
        config->setSMSIncomingSoundEnable(true);
        config->setSMSDeliveryReportEnable(false);
        APPShell_Internal::setWorkResponser(&worker);
        APPShell_Internal::setMainWindow(&window);
        // Stored messages outlive a test in this file, and an earlier test's messages could
        // otherwise turn up in the boxes.
        QFile::remove(AppConfig::getUserDataPath() + QStringLiteral("/LocalSMS.plist"));
        window.resize(680, 480);
        // Made only now, when the configuration, worker and main window are already in the facade,
        // so the page finds the test's values from its constructor on.
        page = std::make_unique<SMSController>();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page->view());
        window.show();
        sim = {PBMakeRecord(QStringLiteral("Anna"), QStringLiteral("+4917011111"), PB_STORE_SIM, 1),
               PBMakeRecord(QStringLiteral("Anna"), QStringLiteral("+4917033333"), PB_STORE_SIM, 2)};
        local = {PBMakeRecord(QStringLiteral("Bob"), QStringLiteral("+4917022222"), PB_STORE_LOCAL)};
        // A separate copy: a test that changes sim or local later has to change this list as well.
        all = sim + local;
        service = std::make_shared<PhoneBookService>();
        service->setSimList(&sim, &me, &local, &all);
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("PB_INIT_COMPLETE"), nullptr,
                                                           PhoneBookService::userInfoFor(service));
        // Registered after the page is made and the contacts are announced, so the lists hold only
        // what is posted from here on.
        platform::NotificationCenter::defaultCenter().addObserver(&recorder, QStringLiteral("SMS_UNREAD_COUNT_CHANGED"),
                                                                  [this](const platform::Notification& n) {
                                                                      unreadPosts << n.userInfo.value("VALUE_OBJECT").toInt();
                                                                  });
        for (const char* name : {"SMS_STORE_FULL", "SMS_STORE_UNFULL"}) {
            platform::NotificationCenter::defaultCenter().addObserver(
                &recorder, QString::fromLatin1(name), [this](const platform::Notification& n) {
                    // Both notifications go into one list as name, colon and storage, which keeps
                    // their order relative to each other.
                    storePosts << n.name + QLatin1Char(':') + n.userInfo.value("KEY_STORAGE").toString();
                });
        }
    }
    void TearDown() override
    {
        closeMessageBoxes();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        // The page goes while the facade still holds the test's worker, window and configuration,
        // so its destructor does not meet the restored ones.
        page.reset();
        // The replaced objects are members of this fixture, so the facade must let go of them
        // before they are destroyed. The shell pointer is put back last.
        APPShell_Internal::setWorkResponser(savedWorker);
        APPShell_Internal::setMainWindow(savedWindow);
        APPShell_Internal::setAppConfig(savedConfig);
        g_APPShell = saved;
    }

    // An answer as the thread agent posts it.
    void answer(const char* message, const QVariant& value = QVariant(), int error = 0,
                const QVariantMap& request = {}, const QString& requester = QStringLiteral("SMSController"))
    {
        // An invalid value or an error of 0 is left out of the dictionary, not stored. A different
        // requester plays the answer to somebody else's request.
        QVariantMap a;
        if (value.isValid())
            WorkNotification::SetValueObject(a, value);
        if (error != 0)
            WorkNotification::SetErrorCode(a, error);
        WorkNotification::SetUserInfo(a, request);
        WorkNotification::SetRequester(a, requester);
        platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(message), nullptr, a);
    }
    // The answer to the last request of that name, echoing its dictionary.
    void answerLast(const char* message, int error = 0, const QVariant& value = QVariant())
    {
        // Searched from the back, so of two requests with the same name the later is answered. The
        // request stays recorded, and a second call answers it again.
        for (auto it = worker.requests.rbegin(); it != worker.requests.rend(); ++it) {
            if (it->message == QLatin1String(message)) {
                answer(message, value, error, it->userInfo.value_or(QVariantMap()));
                return;
            }
        }
        ADD_FAILURE() << "no request " << message;
    }
    void incoming(const BLSmsListItem& r, int packetType)
    {
        // The type is set on a copy, so one record can be delivered with several packet types.
        BLSmsListItem item = r;
        item.nPacketType = packetType;
        answer(MESSAGE_RPT_RECEIVE_SMS, QVariant::fromValue(item));
    }
    // Through the start chain with these modem messages and this storage use.
    void start(const QList<BLSmsListItem>& records = {}, BLSmsStorageState state = {0, 100, 0, 10})
    {
        page->initModule();
        answer(MESSAGE_SMS_INIT);
        // No records are posted as an answer without a value, not as an empty list.
        answer(MESSAGE_SMS_GET_LIST, records.isEmpty() ? QVariant() : QVariant::fromValue(records));
        answer(MESSAGE_SMS_GET_STORAGE_STATE, QVariant::fromValue(state));
        answer(MESSAGE_SMS_GET_SC, QStringLiteral("+491720000000"));
    }
    QList<QMessageBox*> messageBoxes(QWidget* on = nullptr) const
    {
        // Looks only below the given widget, or the main window for null. Closed boxes may still
        // exist as children, so hidden ones are skipped.
        QList<QMessageBox*> out;
        for (QMessageBox* box : (on != nullptr ? on : &window)->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                out << box;
        }
        return out;
    }
    QStringList messageTexts(QWidget* on = nullptr) const
    {
        QStringList out;
        for (QMessageBox* box : messageBoxes(on))
            out << box->text();
        return out;
    }
    void closeMessageBoxes()
    {
        // Goes over all top-level widgets, so boxes on sheets are found as well as those on the
        // main window. done(0) closes a box without clicking a button, and processEvents() then
        // runs what that queued.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            for (QMessageBox* box : w->findChildren<QMessageBox*>())
                box->done(0);
        }
        QCoreApplication::processEvents();
    }
    QStringList contents(int box) const
    {
        QStringList out;
        for (const MessageItemPtr& m : page->boxList(box))
            out << m->getContent();
        return out;
    }

    // What the facade held before SetUp; borrowed, never deleted here.
    APPShell* saved = nullptr;
    AppConfig* savedConfig = nullptr;
    DeviceWorkRequestInterface* savedWorker = nullptr;
    QWidget* savedWindow = nullptr;
    APPShell shell;
    platform::MemoryCredentialStore credentials;
    std::unique_ptr<AppConfig> config;
    RecordingWorker worker;
    QWidget window;
    std::unique_ptr<SMSController> page;
    PBRecordList sim, me, local, all;
    std::shared_ptr<PhoneBookService> service;
    QObject recorder;
    QList<int> unreadPosts;
    QStringList storePosts;
};
