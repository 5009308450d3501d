/*
 * All of a loop's posted tasks, delayed tasks and repeating timers sit in one priority queue,
 * ordered by due time and then by post sequence. Handles share each entry's ScheduledState and
 * cancel it by setting a flag; cancelled entries are dropped when they reach the front. On a
 * manual clock the loop sets the clock to each task's due time, and open activities keep it from
 * moving on. On a real clock it waits on a condition variable until the next due task, the idle
 * hook's period or the end of the run.
 */
#include "platform/core/run_loop.h"

#include <algorithm>
#include <atomic>
#include <queue>

namespace core {

namespace detail {

// Shared by the queue entry and its handle; the flags are atomic because handles set them without
// taking the loop's mutex.
struct ScheduledState {
    Task task;
    Nanos period = 0;  // 0: runs once
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
};

struct Entry {
    Nanos due;
    std::uint64_t seq;
    std::shared_ptr<ScheduledState> state;
    // Used through std::greater, so the earliest due time comes out first; of two entries both due
    // at 5, the one with seq 1 runs before the one with seq 3.
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
};

// Held by shared_ptr, so an Activity keeps its counter alive even after its RunLoop is destroyed.
struct LoopState {
    std::mutex mutex;
    std::condition_variable cv;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    std::uint64_t nextSeq = 0;
    // The number of open Activity objects; while it is above zero, a manual-clock loop does not
    // advance time.
    int activities = 0;
    bool quit = false;
    std::thread::id owner = std::this_thread::get_id();

    void push(Nanos due, std::shared_ptr<ScheduledState> s) {
        {
            std::lock_guard lock(mutex);
            queue.push(Entry{due, nextSeq++, std::move(s)});
        }
        // Wakes a waiting loop so that it checks the new front and recomputes how long to sleep.
        cv.notify_all();
    }
};

}  // namespace detail

namespace {
// Set by MainLoopScope and read by RunLoop::main().
std::atomic<RunLoop*> g_main{nullptr};
}

DelayedTask& DelayedTask::operator=(DelayedTask&& o) noexcept {
    if (this != &o) {
        // The task this handle held is cancelled first, so assigning over a handle acts like
        // destroying it.
        cancel();
        state_ = std::move(o.state_);
    }
    return *this;
}

void DelayedTask::cancel() {
    if (state_) {
        state_->cancelled = true;
        state_.reset();
    }
}

// A detached or cancelled handle has no state and reports false; finished is set when runNextDue
// takes the task to run.
bool DelayedTask::isPending() const { return state_ && !state_->cancelled && !state_->finished; }

Timer& Timer::operator=(Timer&& o) noexcept {
    if (this != &o) {
        invalidate();
        state_ = std::move(o.state_);
    }
    return *this;
}

void Timer::invalidate() {
    if (state_) {
        state_->cancelled = true;
        state_.reset();
    }
}

// A repeating entry never finishes, so a timer stays valid until it is invalidated.
bool Timer::isValid() const { return state_ && !state_->cancelled; }

Activity::Activity(std::shared_ptr<detail::LoopState> loop) : loop_(std::move(loop)) {
    std::lock_guard lock(loop_->mutex);
    ++loop_->activities;
}

Activity& Activity::operator=(Activity&& o) noexcept {
    if (this != &o) {
        end();
        loop_ = std::move(o.loop_);
    }
    return *this;
}

void Activity::end() {
    if (!loop_) return;
    {
        std::lock_guard lock(loop_->mutex);
        --loop_->activities;
    }
    loop_->cv.notify_all();
    loop_.reset();
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)), state_(std::make_shared<detail::LoopState>()) {}

RunLoop::~RunLoop() {
    RunLoop* self = this;
    // Clears the global only if it still points at this loop, leaving any other installed loop in
    // place.
    g_main.compare_exchange_strong(self, nullptr);
}

void RunLoop::post(Task task) {
    auto s = std::make_shared<detail::ScheduledState>();
    s->task = std::move(task);
    // Due now, so it runs after everything already due, and ties with it go in post order.
    state_->push(clock_->now(), std::move(s));
}

DelayedTask RunLoop::postAfter(double seconds, Task task) {
    auto s = std::make_shared<detail::ScheduledState>();
    s->task = std::move(task);
    // A negative delay is clamped to zero, so postAfter(-1, t) behaves like post(t).
    state_->push(clock_->now() + secondsToNanos(std::max(0.0, seconds)), s);
    return DelayedTask(std::move(s));
}

Timer RunLoop::scheduleRepeating(double periodSeconds, Task tick) {
    auto s = std::make_shared<detail::ScheduledState>();
    s->task = std::move(tick);
    // A zero period would spin the loop; the shortest tick is one nanosecond.
    s->period = std::max<Nanos>(1, secondsToNanos(periodSeconds));
    state_->push(clock_->now() + s->period, s);
    return Timer(std::move(s));
}

Activity RunLoop::beginActivity() { return Activity(state_); }

// Runs at most one entry whose due time is not after limit, and returns whether it ran one.
bool RunLoop::runNextDue(Nanos limit) {
    detail::Entry entry;
    {
        std::lock_guard lock(state_->mutex);
        // Drop cancelled entries at the front so they do not hold time back.
        while (!state_->queue.empty() && state_->queue.top().state->cancelled) state_->queue.pop();
        if (state_->queue.empty() || state_->queue.top().due > limit) return false;
        entry = state_->queue.top();
        state_->queue.pop();
    }
    auto& s = *entry.state;
    // A manual clock is set to the entry's due time, so the task sees exactly the time it was
    // scheduled for.
    if (clock_->isManual()) static_cast<ManualClock&>(*clock_).setNow(entry.due);
    if (s.period > 0) {
        // Re-arm before the tick so a tick that invalidates its own timer wins.
        Nanos next = entry.due + s.period;
        const Nanos now = clock_->now();
        // After a late tick, missed ticks are skipped to the next point on the original grid; with
        // due 100, period 10 and now 135, next is 135 + 10 - 5 = 140.
        if (next <= now) next = now + s.period - ((now - entry.due) % s.period);
        state_->push(next, entry.state);
        s.task();
    } else {
        // Moved out, so its captures are freed when it returns; finished is set first, so
        // isPending is already false inside the task.
        Task task = std::move(s.task);
        s.finished = true;
        task();
    }
    return true;
}

std::size_t RunLoop::runPending() {
    std::size_t n = 0;
    while (runNextDue(clock_->now())) ++n;
    return n;
}

void RunLoop::waitForActivities() {
    std::unique_lock lock(state_->mutex);
    state_->cv.wait(lock, [&] {
        if (state_->activities == 0 || state_->quit) return true;
        // Work posted by the activity may be due now and must run first.
        return !state_->queue.empty() && state_->queue.top().due <= clock_->now();
    });
}

void RunLoop::runFor(double seconds) {
    // A run of a few years at most keeps the end within the clock's range, whatever is asked for.
    constexpr double kLongestRunSeconds = 1e8;
    // Zero, negative and NaN spans all become 0, so only what is already due runs.
    const double span = seconds > 0 ? std::min(seconds, kLongestRunSeconds) : 0.0;
    const Nanos end = clock_->now() + secondsToNanos(span);
    if (clock_->isManual()) {
        auto& manual = static_cast<ManualClock&>(*clock_);
        // Runs what is due, waits for open activities, reruns anything they posted for now, and
        // otherwise jumps to the next task due before end.
        while (!quitRequested()) {
            runPending();
            waitForActivities();
            if (quitRequested()) return;
            if (runNextDue(clock_->now())) continue;
            if (!runNextDue(end)) break;
        }
        // The clock finishes exactly at end even when the last task was earlier; then anything due
        // at end runs.
        manual.setNow(end);
        runPending();
        return;
    }
    while (!quitRequested()) {
        runPending();
        // Right after the tasks, so that what they changed (a new camera frame) shows without
        // waiting for the next wake.
        if (idleHook_) idleHook_();
        const Nanos now = clock_->now();
        if (now >= end) break;
        Nanos wake = end;
        // Bounding the wait by the idle period makes the hook run at least that often while
        // nothing else is due.
        if (idleHook_) wake = std::min(wake, now + idlePeriod_);
        {
            std::unique_lock lock(state_->mutex);
            if (!state_->queue.empty()) wake = std::min(wake, state_->queue.top().due);
            // quit is checked under the same lock that quit() takes, so a quit arriving after
            // quitRequested() is not slept through.
            if (wake > now && !state_->quit)
                state_->cv.wait_for(lock, std::chrono::nanoseconds(wake - now));
        }
    }
}

void RunLoop::run() {
    state_->owner = std::this_thread::get_id();
    // On a manual clock, run stops on quit, on an empty queue, or when only repeating timers
    // remain.
    if (clock_->isManual()) {
        while (!quitRequested()) {
            runPending();
            waitForActivities();
            if (quitRequested()) break;
            if (runNextDue(clock_->now())) continue;
            Nanos next;
            {
                std::lock_guard lock(state_->mutex);
                while (!state_->queue.empty() && state_->queue.top().state->cancelled) state_->queue.pop();
                if (state_->queue.empty()) break;
                next = state_->queue.top().due;
            }
            // Only repeating timers left: nothing will ever finish on its own.
            bool onlyTimers = true;
            {
                std::lock_guard lock(state_->mutex);
                // A priority_queue shows only its top, so a copy is emptied to look at every
                // entry.
                auto copy = state_->queue;
                while (!copy.empty()) {
                    if (!copy.top().state->cancelled && copy.top().state->period == 0) onlyTimers = false;
                    copy.pop();
                }
            }
            if (onlyTimers) break;
            // Jumps the clock to the next task's due time and runs it.
            runNextDue(next);
        }
        return;
    }
    while (!quitRequested()) runFor(3600);
}

void RunLoop::quit() {
    {
        std::lock_guard lock(state_->mutex);
        state_->quit = true;
    }
    state_->cv.notify_all();
}

void RunLoop::resume() {
    std::lock_guard lock(state_->mutex);
    state_->quit = false;
}

bool RunLoop::quitRequested() const {
    std::lock_guard lock(state_->mutex);
    return state_->quit;
}

void RunLoop::setIdleHook(std::function<void()> hook, double periodSeconds) {
    idleHook_ = std::move(hook);
    // The period is clamped to at least one nanosecond.
    idlePeriod_ = std::max<Nanos>(1, secondsToNanos(periodSeconds));
}

bool RunLoop::isLoopThread() const { return std::this_thread::get_id() == state_->owner; }

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

RunLoop* RunLoop::main() { return g_main.load(std::memory_order_acquire); }

// exchange hands back the loop installed before, which the destructor puts back, so scopes nest.
MainLoopScope::MainLoopScope(RunLoop& loop) : previous_(g_main.exchange(&loop)) {}

MainLoopScope::~MainLoopScope() { g_main.store(previous_); }

}  // namespace core
