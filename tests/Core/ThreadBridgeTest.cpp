/*
 * Checks the bridge that carries requests to a worker thread and answers back to the main thread.
 * A WorkNotification hands a message and an optional dictionary to the request proxy, which
 * delivers it on the thread the server object lives in; the response proxy does the same towards
 * the agent. Two recording ends note what arrived and on which thread. The remaining tests cover
 * the payload coding, the refusal to send without a target or a sender, and the accessors of the
 * answer dictionary.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <mutex>
#include <vector>

#include "QtTestApp.h"
#include "ThreadConnection.h"
#include "WorkNotification.h"

namespace {

// A request end on its own thread that records what arrives and where.
class RecordingServer : public QObject, public DeviceWorkRequestInterface {
public:
    void asyncRequest(const QString& message, const QString& sender,
                      const std::optional<QVariantMap>& userInfo) override
    {
        // The worker thread appends here while the test thread polls the same lists, so both sides
        // take this mutex.
        std::lock_guard<std::mutex> lock(mutex);
        // Once false, the flag stays false, so a single delivery on a wrong thread is still
        // visible at the end of the test.
        onServerThread = onServerThread && QThread::currentThread() == thread();
        messages << message;
        senders << sender;
        infos.push_back(userInfo);
    }
    std::mutex mutex;
    QStringList messages, senders;
    std::vector<std::optional<QVariantMap>> infos;
    std::atomic<bool> onServerThread{true};
};

// The lists have no mutex because they are filled and read on one thread; the flag records whether
// that holds.
class RecordingAgent : public QObject, public DeviceWorkResponseInterface {
public:
    void asyncResponse(const QString& message, const QString& receiver, const QVariantMap& data) override
    {
        onMainThread = onMainThread && QThread::currentThread() == thread();
        messages << message;
        answers << data;
    }
    QStringList messages;
    QList<QVariantMap> answers;
    bool onMainThread = true;
};

// The class name is what the server is expected to see as the sender, and Q_OBJECT makes it
// available at run time.
class ModuleA : public QObject {
    Q_OBJECT
};

} // namespace

TEST(ThreadBridgeTest, PayloadsCrossAsCopiesAndNoneStaysNone)
{
    QVariantMap nested{{"k", QStringList{"a", "b"}}};
    QVariantMap original{{"VALUE_OBJECT", nested}, {"n", 42}, {"empty", QString("")}, {"null", QString()},
                         {"when", QDateTime::fromSecsSinceEpoch(1700000000)}};
    QByteArray bytes;
    ASSERT_TRUE(CodeWorkPayload(original, bytes));
    std::optional<QVariantMap> back;
    ASSERT_TRUE(DecodeWorkPayload(bytes, back));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, original);
    // A null and an empty QString compare as equal, so the map comparison above cannot tell them
    // apart and the two are checked one by one.
    EXPECT_TRUE(back->value("null").toString().isNull());
    EXPECT_FALSE(back->value("empty").toString().isNull());

    ASSERT_TRUE(CodeWorkPayload(std::nullopt, bytes));
    // The target is filled beforehand, so the decoder has to clear it to report that there was no
    // dictionary.
    back = QVariantMap{{"x", 1}};
    ASSERT_TRUE(DecodeWorkPayload(bytes, back));
    EXPECT_FALSE(back.has_value());
    ASSERT_TRUE(CodeWorkPayload(QVariantMap(), bytes));
    ASSERT_TRUE(DecodeWorkPayload(bytes, back));
    EXPECT_TRUE(back.has_value()); // an empty dictionary is still one

    EXPECT_FALSE(DecodeWorkPayload(QByteArray("\x01", 1), back)); // cut short
}

TEST(ThreadBridgeTest, RequestsArriveInOrderOnTheWorkerAndAnswersOnTheMainThread)
{
    ensureQtApp();
    QThread worker;
    worker.start();
    RecordingServer server;
    // Moving the object decides where its calls are run. The thread is stopped and waited for at
    // the end, before the server goes out of scope.
    server.moveToThread(&worker);
    WorkRequestProxy requests(&server, &server);

    ModuleA module;
    WorkNotification sender(&module, &requests);
    // Fifty numbered messages and one without a dictionary make the 51 awaited below; the last one
    // has index 50.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(sender.sendASyncWorkMessage(QString("M%1").arg(i), QVariantMap{{"VALUE_OBJECT", i}}), 0);
    ASSERT_EQ(sender.sendASyncWorkMessage("NONE"), 0);
    ASSERT_TRUE(spinUntil([&] {
        std::lock_guard<std::mutex> lock(server.mutex);
        return server.messages.size() == 51;
    }));
    {
        std::lock_guard<std::mutex> lock(server.mutex);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(server.messages[i], QString("M%1").arg(i));
            EXPECT_EQ(server.infos[i]->value("VALUE_OBJECT").toInt(), i);
        }
        EXPECT_FALSE(server.infos[50].has_value());
        EXPECT_EQ(server.senders[0], "ModuleA");
        EXPECT_TRUE(server.onServerThread);
    }

    RecordingAgent agent;
    WorkResponseProxy answers(&agent, &agent);
    // The answers start on a foreign thread, as they would from a worker.
    std::thread from([&] {
        for (int i = 0; i < 20; ++i)
            answers.asyncResponse(QString("A%1").arg(i), QString(), QVariantMap{{"ERROR_CODE", i}});
    });
    // After the join all 20 answers have been sent, yet the main thread has not run its event
    // loop, so a non-empty list here would mean a direct call.
    from.join();
    EXPECT_TRUE(agent.messages.isEmpty()); // queued, not called on the sending thread
    ASSERT_TRUE(spinUntil([&] { return agent.messages.size() == 20; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(WorkNotification::GetErrorCode(agent.answers[i]), i);
    EXPECT_TRUE(agent.onMainThread);
    // The worker must have ended before the server and the thread object are destroyed.
    worker.quit();
    worker.wait();
}

TEST(ThreadBridgeTest, NoTargetOrNoSenderSendsNothing)
{
    ensureQtApp();
    RecordingServer server;
    WorkRequestProxy requests(&server, &server);
    ModuleA module;
    // The counter is shared by the whole process and may not be zero after other tests, so only
    // its change is compared.
    int before = WorkNotification::getQueueItemCount();
    EXPECT_EQ(WorkNotification(&module, nullptr).sendASyncWorkMessage("X"), 32);
    EXPECT_EQ(WorkNotification(nullptr, &requests).sendASyncWorkMessage("X"), 32);
    EXPECT_EQ(WorkNotification::getQueueItemCount(), before);
    // A message sent by mistake gets 50 ms to arrive before the list is checked.
    spinFor(50);
    EXPECT_TRUE(server.messages.isEmpty());
}

TEST(ThreadBridgeTest, AnswerDictionaryAccessors)
{
    QVariantMap answer;
    // A missing error code reads as 0, so an empty answer counts as success.
    EXPECT_EQ(WorkNotification::GetErrorCode(answer), 0);
    EXPECT_EQ(WorkNotification::GetSubErrorCode(answer), 0);
    EXPECT_FALSE(WorkNotification::GetUserInfo(answer).isValid());
    EXPECT_FALSE(WorkNotification::GetValueObject(answer).isValid());

    WorkNotification::SetErrorCode(answer, 11);
    WorkNotification::SetSubErrorCode(answer, 4);
    WorkNotification::SetRequester(answer, "PINModuleController");
    WorkNotification::SetValueObject(answer, QString("TRUE"));
    // The parameter object sits one level down, under VALUE_OBJECT inside the user info.
    // GetUserInfo returns that "1234", not the whole map and not the answer's own value "TRUE".
    WorkNotification::SetUserInfo(answer, QVariantMap{{"VALUE_OBJECT", QString("1234")}, {"other", 1}});
    EXPECT_EQ(WorkNotification::GetErrorCode(answer), 11);
    EXPECT_EQ(WorkNotification::GetSubErrorCode(answer), 4);
    EXPECT_EQ(WorkNotification::GetRequester(answer), "PINModuleController");
    EXPECT_EQ(WorkNotification::GetValueObject(answer).toString(), "TRUE");
    EXPECT_EQ(WorkNotification::GetUserInfo(answer).toString(), "1234"); // the object the module sent

    // A request dictionary without a parameter object.
    QVariantMap bare;
    WorkNotification::SetUserInfo(bare, QVariantMap{{"UnreadRef", 3}});
    EXPECT_FALSE(WorkNotification::GetUserInfo(bare).isValid());
}

#include "ThreadBridgeTest.moc"
