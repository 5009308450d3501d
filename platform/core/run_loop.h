#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/clock.h"

namespace core {

using Task = std::function<void()>;

namespace detail {
struct ScheduledState;
struct LoopState;
}  // namespace detail

// A task posted for later. Cancels on destruction unless detached, so an owner that goes away
// never gets called back.
class [[nodiscard]] DelayedTask {
public:
    DelayedTask() = default;
    explicit DelayedTask(std::shared_ptr<detail::ScheduledState> s) : state_(std::move(s)) {}
    DelayedTask(DelayedTask&&) noexcept = default;
    DelayedTask& operator=(DelayedTask&& o) noexcept;
    DelayedTask(const DelayedTask&) = delete;
    DelayedTask& operator=(const DelayedTask&) = delete;
    ~DelayedTask() { cancel(); }

    void cancel();
    // Still waiting to run.
    bool isPending() const;
    // Lets the task run even after this handle is gone.
    void detach() { state_.reset(); }

private:
    std::shared_ptr<detail::ScheduledState> state_;
};

// A repeating timer; the first tick comes one period after it is scheduled. Invalidated on destruction.
class [[nodiscard]] Timer {
public:
    Timer() = default;
    explicit Timer(std::shared_ptr<detail::ScheduledState> s) : state_(std::move(s)) {}
    Timer(Timer&&) noexcept = default;
    Timer& operator=(Timer&& o) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { invalidate(); }

    void invalidate();
    bool isValid() const;

private:
    std::shared_ptr<detail::ScheduledState> state_;
};

// Keeps a manual-clock loop from advancing virtual time while work on another thread is under way
// (an encoder finishing a movie, say), so headless runs stay deterministic.
class [[nodiscard]] Activity {
public:
    Activity() = default;
    explicit Activity(std::shared_ptr<detail::LoopState> loop);
    Activity(Activity&&) noexcept = default;
    Activity& operator=(Activity&& o) noexcept;
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;
    ~Activity() { end(); }
    void end();

private:
    std::shared_ptr<detail::LoopState> loop_;
};

// The one main loop: posted tasks, delayed tasks, repeating timers. Tasks run in due-time order,
// ties in the order they were posted. post/postAfter are safe from any thread; the loop itself is
// driven from one thread.
class RunLoop {
public:
    explicit RunLoop(std::shared_ptr<Clock> clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() const { return *clock_; }
    const std::shared_ptr<Clock>& sharedClock() const { return clock_; }

    void post(Task task);
    DelayedTask postAfter(double seconds, Task task);
    Timer scheduleRepeating(double periodSeconds, Task tick);
    Activity beginActivity();

    // Runs every task that is due now, including those they post for now.
    std::size_t runPending();
    // Runs the loop for a span of time. On a manual clock time jumps from task to task; on a real
    // clock this waits.
    void runFor(double seconds);
    // Runs until quit(); on a manual clock, until quit() or nothing is left to do.
    void run();
    void quit();
    bool quitRequested() const;
    // Takes a quit back, so that the loop can run on (a program finishing its work before it
    // ends); a later quit() ends that run as any other.
    void resume();

    // Called at most every `periodSeconds` while run() waits, for pumping window events.
    void setIdleHook(std::function<void()> hook, double periodSeconds);

    bool isLoopThread() const;
    std::size_t pendingCount() const;

    // The process's main loop, installed by the application or a test fixture.
    static RunLoop* main();

private:
    friend class MainLoopScope;
    bool runNextDue(Nanos limit);
    void waitForActivities();

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<detail::LoopState> state_;
    std::function<void()> idleHook_;
    Nanos idlePeriod_ = 0;
};

// Installs a loop as RunLoop::main() for its lifetime.
class MainLoopScope {
public:
    explicit MainLoopScope(RunLoop& loop);
    ~MainLoopScope();
    MainLoopScope(const MainLoopScope&) = delete;
    MainLoopScope& operator=(const MainLoopScope&) = delete;

private:
    RunLoop* previous_;
};

}  // namespace core
