/*
 * Tests for three core helpers. ThreadQueue runs tasks in the order they were queued, on a thread
 * other than the caller's. ManualQueue runs nothing until drain(), and that drain also runs tasks
 * queued while it is under way. An ObserverToken removes its observer when it is reset or
 * destroyed, even in the middle of a post. ObservedProperty hands changes made on another thread
 * to its RunLoop, which delivers them only when runPending() is called.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/core/notification_center.h"
#include "platform/core/observed_property.h"
#include "platform/core/serial_queue.h"

using namespace core;

TEST(SerialQueues, ThreadQueueRunsInOrderOffTheCallerThread) {
    std::vector<int> order;
    std::atomic<bool> offThread{true};
    // Each task compares its own thread with this one, and any task that runs on the caller's
    // thread clears offThread.
    const auto caller = std::this_thread::get_id();
    {
        ThreadQueue q("session queue");
        for (int i = 0; i < 50; ++i)
            q.async([&, i] {
                if (std::this_thread::get_id() == caller) offThread = false;
                order.push_back(i);
            });
        // The tasks run on the queue's thread, so the size is only known once waitIdle() returns.
        q.waitIdle();
        EXPECT_EQ(order.size(), 50u);
    }
    // The order is checked after the queue has been destroyed, so no task can still be writing to
    // it.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(offThread);
}

TEST(SerialQueues, ManualQueueRunsOnlyWhenDrained) {
    ManualQueue q;
    std::vector<int> order;
    q.async([&] {
        order.push_back(1);
        // The nested task lands behind task 2 and still runs in the same drain, which is why
        // drain() returns 3 and the order ends 1, 2, 3.
        q.async([&] { order.push_back(3); });
    });
    q.async([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    // There are two tasks here because the nested one is only queued once task 1 runs.
    EXPECT_EQ(q.size(), 2u);
    EXPECT_EQ(q.drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Notifications, TokenUnregistersOnDestructionAndDuringPost) {
    NotificationCenter center;
    int a = 0, b = 0;
    ObserverToken tb;
    auto ta = center.addObserver("active", [&](const Notification&) {
        ++a;
        // The first observer was added first and runs first, so by the time b's turn comes its
        // token is gone and b stays 0.
        tb.reset();  // b is removed while the post is under way
    });
    tb = center.addObserver("active", [&](const Notification&) { ++b; });
    center.post("active");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    { auto tc = center.addObserver("active", [&](const Notification&) { ++b; }); }
    center.post("active");
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(center.observerCount("active"), 1u);
}

TEST(Notifications, TokenOutlivingCenterIsHarmless) {
    ObserverToken t;
    {
        NotificationCenter center;
        t = center.addObserver("x", [](const Notification&) {});
    }
    // This reset comes after the center is gone, and reaching SUCCEED shows it returned without
    // harm.
    t.reset();
    SUCCEED();
}

TEST(ObservedProperties, ChangesFromAnotherThreadArriveOnTheLoop) {
    RunLoop loop(std::make_shared<ManualClock>());
    ObservedProperty<bool> adjusting(loop, false);
    std::vector<std::pair<bool, bool>> seen;
    std::thread::id seenOn;
    auto token = adjusting.observe([&](bool o, bool n) {
        seen.emplace_back(o, n);
        seenOn = std::this_thread::get_id();
    });
    std::thread t([&] {
        // The three sets yield two changes, false to true and true to false, because the repeated
        // true changes nothing.
        adjusting.set(true);
        adjusting.set(true);  // no change, no notification
        adjusting.set(false);
    });
    t.join();
    // Nothing has been delivered yet, since delivery waits for the loop.
    EXPECT_TRUE(seen.empty());
    loop.runPending();
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
    EXPECT_EQ(seenOn, std::this_thread::get_id());
    token.reset();
    // With the token reset, this change is not delivered and the count stays at 2.
    adjusting.set(true);
    loop.runPending();
    EXPECT_EQ(seen.size(), 2u);
}
