/*
 * Checks a notification centre whose post calls the handlers itself, before it returns. Each test
 * builds its own centre, registers lambdas that write into local variables under an observer
 * object and a name, posts, and compares what was written. The cases cover calling order,
 * observers that are removed or destroyed while a post is still running, and removal of one name
 * out of two.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <memory>

#include "NotificationCenter.h"

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenterTest, DeliversInRegistrationOrderFromAnySender)
{
    NotificationCenter center;
    QObject a, b, c, posterOne, posterTwo;
    QStringList calls;
    // b registers before a, so "b:1", "a:1" can only come from registration order, not from the
    // order in which the objects were declared.
    center.addObserver(&b, "X", [&](const Notification& n) { calls << "b:" + n.userInfo.value("k").toString(); });
    center.addObserver(&a, "X", [&](const Notification& n) { calls << "a:" + n.userInfo.value("k").toString(); });
    center.addObserver(&c, "Y", [&](const Notification&) { calls << "c"; });

    center.post("X", &posterOne, {{"k", "1"}});
    center.post("X", &posterTwo, {{"k", "2"}});
    EXPECT_EQ(calls, QStringList({"b:1", "a:1", "b:2", "a:2"}));

    const QObject* seen = nullptr;
    center.addObserver(&c, "Z", [&](const Notification& n) { seen = n.object; });
    center.post("Z", &posterTwo);
    EXPECT_EQ(seen, &posterTwo);
}

TEST(NotificationCenterTest, RemovalDuringPostStopsLaterObservers)
{
    NotificationCenter center;
    QObject first, second, third;
    QStringList calls;
    center.addObserver(&first, "X", [&](const Notification&) {
        calls << "first";
        // second is taken out while the post that would reach it is already running, so a post
        // that works on a copy of the list must still check each entry before calling it.
        center.removeObserver(&second, "X");
        center.removeObserver(&first); // itself, every name
    });
    center.addObserver(&second, "X", [&](const Notification&) { calls << "second"; });
    center.addObserver(&third, "X", [&](const Notification&) { calls << "third"; });

    center.post("X");
    EXPECT_EQ(calls, QStringList({"first", "third"}));
    calls.clear();
    center.post("X");
    EXPECT_EQ(calls, QStringList({"third"}));
    EXPECT_EQ(center.observerCount("X"), 1);
}

TEST(NotificationCenterTest, DestroyedObserverIsSkipped)
{
    NotificationCenter center;
    QObject stays;
    int calls = 0;
    auto gone = std::make_unique<QObject>();
    center.addObserver(gone.get(), "X", [&](const Notification&) { ++calls; });
    // Adding 10 instead of 1 tells the handlers apart: 10 means only the living observer ran, 11
    // both, 1 only the destroyed one.
    center.addObserver(&stays, "X", [&](const Notification&) { calls += 10; });
    gone.reset();
    center.post("X");
    EXPECT_EQ(calls, 10);

    // An observer destroyed by an earlier observer of the same post.
    auto victim = std::make_unique<QObject>();
    QObject killer;
    NotificationCenter second;
    int victimCalls = 0;
    second.addObserver(&killer, "X", [&](const Notification&) { victim.reset(); });
    second.addObserver(victim.get(), "X", [&](const Notification&) { ++victimCalls; });
    second.post("X");
    EXPECT_EQ(victimCalls, 0);
}

TEST(NotificationCenterTest, RemovingOneNameKeepsTheOthers)
{
    NotificationCenter center;
    QObject o;
    QStringList calls;
    center.addObserver(&o, "A", [&](const Notification&) { calls << "A"; });
    center.addObserver(&o, "B", [&](const Notification&) { calls << "B"; });
    center.removeObserver(&o, "A");
    center.post("A");
    center.post("B");
    EXPECT_EQ(calls, QStringList({"B"}));
}
