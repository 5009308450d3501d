/*
 * ThreadQueue runs tasks in FIFO order on its own worker thread, and a single mutex and condition
 * variable serve the worker, waitIdle and the destructor's stop. ManualQueue only stores tasks
 * until runOne or drain runs them on the calling thread.
 */
#include "platform/core/serial_queue.h"

namespace core {

// thread_ is declared last, so the worker starts only after the other members are built.
ThreadQueue::ThreadQueue(std::string label) : label_(std::move(label)), thread_([this] { worker(); }) {}

ThreadQueue::~ThreadQueue() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void ThreadQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    cv_.notify_all();
}

void ThreadQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return tasks_.empty() && !busy_; });
}

void ThreadQueue::worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        cv_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
        // A stop ends the worker only once the deque is empty, so tasks queued before destruction
        // still run.
        if (tasks_.empty()) return;  // stopping and drained
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        // busy_ covers a task that has been popped but is still running, so waitIdle does not
        // return early.
        busy_ = true;
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        cv_.notify_all();
    }
}

void ManualQueue::async(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

bool ManualQueue::runOne() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    task();
    return true;
}

std::size_t ManualQueue::drain() {
    std::size_t n = 0;
    while (runOne()) ++n;
    return n;
}

std::size_t ManualQueue::size() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace core
