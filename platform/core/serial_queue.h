#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/run_loop.h"

namespace core {

// A serial queue: tasks run one at a time, in the order given, off the caller's stack.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual void async(Task task) = 0;
    virtual const std::string& label() const = 0;
};

// Backed by a thread of its own; the destructor finishes queued tasks and joins.
class ThreadQueue final : public SerialQueue {
public:
    explicit ThreadQueue(std::string label);
    ~ThreadQueue() override;
    void async(Task task) override;
    const std::string& label() const override { return label_; }
    // Blocks until every task queued before the call has run.
    void waitIdle();

private:
    void worker();
    std::string label_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    bool stop_ = false;
    bool busy_ = false;
    std::thread thread_;
};

// Tasks wait until a test drains them.
class ManualQueue final : public SerialQueue {
public:
    explicit ManualQueue(std::string label = "manual") : label_(std::move(label)) {}
    void async(Task task) override;
    const std::string& label() const override { return label_; }
    // Runs one task; false when none was waiting.
    bool runOne();
    // Runs tasks, including ones they queue, until none is left; returns how many ran.
    std::size_t drain();
    std::size_t size() const;

private:
    std::string label_;
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

// Runs its tasks on a run loop, one after another: a serial queue that keeps headless runs on one
// thread and in virtual time.
class LoopQueue final : public SerialQueue {
public:
    LoopQueue(RunLoop& loop, std::string label) : loop_(loop), label_(std::move(label)) {}
    void async(Task task) override { loop_.post(std::move(task)); }
    const std::string& label() const override { return label_; }

private:
    RunLoop& loop_;
    std::string label_;
};

}  // namespace core
