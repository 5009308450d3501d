/*
 * Tests RunLoop on a ManualClock. There, a run moves virtual time forward to each due task, so
 * logged times are exact. Delayed tasks and repeating timers return handles that cancel their work
 * when they are dropped or invalidated. An Activity holds virtual time still until it ends. A few
 * tests use a RealClock, and one covers the main-loop scope.
 */
#include "platform/core/run_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace core;

namespace {

struct Fixture : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    RunLoop loop{clock};
    std::vector<std::string> log;
    // The time is read when the task runs, not when it is posted. now() is in nanoseconds, so
    // 100,000,000 becomes "100ms".
    auto rec(std::string s) {
        return [this, s] { log.push_back(s + "@" + std::to_string(clock->now() / 1'000'000) + "ms"); };
    }
};

using RunLoopTest = Fixture;

TEST_F(RunLoopTest, RunsByDueTimeThenPostingOrder) {
    // Handles are kept in variables because a dropped handle cancels its task, as the next test
    // shows.
    auto a = loop.postAfter(0.3, rec("a"));
    loop.post(rec("p1"));
    auto b = loop.postAfter(0.1, rec("b"));
    auto c = loop.postAfter(0.1, rec("c"));
    loop.post(rec("p2"));
    loop.runFor(1.0);
    // Plain posts run first, at 0 ms. Then b and c, both due at 100 ms, run in posting order, and
    // a runs last.
    EXPECT_EQ(log, (std::vector<std::string>{"p1@0ms", "p2@0ms", "b@100ms", "c@100ms", "a@300ms"}));
    // The clock ends at the full requested span, even though the last task ran at 300 ms.
    EXPECT_EQ(clock->now(), secondsToNanos(1.0));
}

TEST_F(RunLoopTest, DelayedTaskCancelsExplicitlyAndOnDestruction) {
    auto kept = loop.postAfter(0.2, rec("kept"));
    auto cancelled = loop.postAfter(0.2, rec("cancelled"));
    cancelled.cancel();
    { auto dropped = loop.postAfter(0.2, rec("dropped")); }
    auto detached = loop.postAfter(0.2, rec("detached"));
    detached.detach();
    EXPECT_TRUE(kept.isPending());
    EXPECT_FALSE(cancelled.isPending());
    loop.runFor(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"kept@200ms", "detached@200ms"}));
    EXPECT_FALSE(kept.isPending());
}

TEST_F(RunLoopTest, TaskPostedFromTaskRunsInSamePass) {
    // The inner task is posted during the pass and runs in that same pass, so runPending() counts
    // 2.
    loop.post([&] { loop.post(rec("inner")); log.push_back("outer"); });
    EXPECT_EQ(loop.runPending(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner@0ms"}));
}

TEST_F(RunLoopTest, RepeatingTimerFirstTickOnePeriodAfterStart) {
    int ticks = 0;
    std::vector<Nanos> at;
    Timer t = loop.scheduleRepeating(0.1, [&] { ++ticks; at.push_back(clock->now()); });
    loop.runFor(0.05);
    EXPECT_EQ(ticks, 0);
    // The first call reaches 0.05 s with no tick. This call reaches 0.35 s, which covers the ticks
    // at 0.1, 0.2 and 0.3 s.
    loop.runFor(0.30);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(at, (std::vector<Nanos>{secondsToNanos(0.1), secondsToNanos(0.2), secondsToNanos(0.3)}));
    EXPECT_TRUE(t.isValid());
    t.invalidate();
    EXPECT_FALSE(t.isValid());
    loop.runFor(1.0);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RunLoopTest, TimerInvalidatedFromItsOwnTickStops) {
    int ticks = 0;
    Timer t;
    t = loop.scheduleRepeating(0.01, [&] {
        // Without the invalidate a one-second run of a 10 ms timer would tick about 100 times, and
        // here it stops at 5.
        if (++ticks == 5) t.invalidate();
    });
    loop.runFor(1.0);
    EXPECT_EQ(ticks, 5);
}

TEST_F(RunLoopTest, TimerStopsWhenOwnerGoesAway) {
    int ticks = 0;
    { Timer t = loop.scheduleRepeating(0.1, [&] { ++ticks; }); }
    loop.runFor(1.0);
    EXPECT_EQ(ticks, 0);
}

TEST_F(RunLoopTest, PostFromOtherThreadsIsSeen) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    // Four threads post 100 tasks each, 400 in all, and all are joined before the loop runs.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k) loop.post([&] { ++ran; });
        });
    for (auto& t : threads) t.join();
    loop.runPending();
    EXPECT_EQ(ran.load(), 400);
}

TEST_F(RunLoopTest, ActivityHoldsVirtualTimeUntilBackgroundWorkPostsBack) {
    Activity activity = loop.beginActivity();
    std::thread worker([&, a = std::move(activity)]() mutable {
        // The worker sleeps in real time, and it posts before ending the activity so its task is
        // queued before time may move.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.post(rec("worker"));
        a.end();
    });
    auto later = loop.postAfter(0.5, rec("later"));
    loop.runFor(1.0);
    worker.join();
    // worker@0ms shows that virtual time stayed at 0 while the activity was open, even though
    // later was due at 500 ms.
    EXPECT_EQ(log, (std::vector<std::string>{"worker@0ms", "later@500ms"}));
}

// However long a run is asked for, its end stays within the clock's range: time moves forward.
TEST_F(RunLoopTest, RunForOutOfRangeSpansStayWithinTheClock) {
    // Huge and infinite spans must still move the clock forward.
    for (double seconds : {1e12, 1e300, std::numeric_limits<double>::infinity()}) {
        const Nanos before = clock->now();
        loop.runFor(seconds);
        EXPECT_GT(clock->now(), before) << seconds;
    }
    // Negative and NaN spans leave the clock where it was.
    for (double seconds : {-5.0, std::numeric_limits<double>::quiet_NaN()}) {
        const Nanos before = clock->now();
        loop.runFor(seconds);
        EXPECT_EQ(clock->now(), before) << seconds;
    }
}

TEST_F(RunLoopTest, QuitStopsRun) {
    loop.post([&] { loop.quit(); });
    // Due at 10 s, this task is never reached because quit() in the first task ends run().
    auto never = loop.postAfter(10, rec("never"));
    loop.run();
    EXPECT_TRUE(log.empty());
}

TEST_F(RunLoopTest, RunOnManualClockEndsWhenOnlyTimersRemain) {
    int ticks = 0;
    Timer t = loop.scheduleRepeating(1.0, [&] { ++ticks; });
    auto once = loop.postAfter(2.5, rec("once"));
    // Ticks come at 1 s and 2 s, then once runs at 2.5 s. After that only the timer is left, so
    // run() returns.
    loop.run();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"once@2500ms"}));
}

TEST(RunLoopRealClock, RunForWaitsRealTime) {
    RunLoop loop(std::make_shared<RealClock>());
    bool ran = false;
    // A 10 ms delay lies inside a 50 ms real-time run.
    auto t = loop.postAfter(0.01, [&] { ran = true; });
    loop.runFor(0.05);
    EXPECT_TRUE(ran);
}

// The window draws from the idle hook: what a task changed is drawn after it, without waiting
// for the hook's period.
TEST(RunLoopRealClock, TheIdleHookRunsRightAfterThePendingTasks) {
    RunLoop loop(std::make_shared<RealClock>());
    std::vector<std::string> log;
    // The hour-long period would hold the hook back, yet it still runs right after the task in a
    // zero-length run.
    loop.setIdleHook([&] { log.push_back("hook"); }, 3600);
    loop.post([&] { log.push_back("task"); });
    loop.runFor(0);
    EXPECT_EQ(log, (std::vector<std::string>{"task", "hook"}));
}

TEST(MainLoop, ScopeInstallsAndRestores) {
    RunLoop a(std::make_shared<ManualClock>());
    // Outside any MainLoopScope there is no main loop, and leaving the scope restores that.
    EXPECT_EQ(RunLoop::main(), nullptr);
    {
        MainLoopScope scope(a);
        EXPECT_EQ(RunLoop::main(), &a);
    }
    EXPECT_EQ(RunLoop::main(), nullptr);
}

}  // namespace
