#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/capture/session.h"
#include "platform/core/serial_queue.h"

namespace camera {

// The one place that starts and stops the capture session. Starts and restarts run on the
// session queue; a stop (which every reconfiguration begins with) cancels whatever start is still
// queued and waits for one already running, so a start queued before a reconfiguration can never
// run into the middle of it.
class SessionRunner {
public:
    SessionRunner(std::shared_ptr<capture::Session> session, std::shared_ptr<core::SerialQueue> queue);
    SessionRunner(const SessionRunner&) = delete;
    SessionRunner& operator=(const SessionRunner&) = delete;

    // Queues startRunning.
    void start();
    // Queues stopRunning then startRunning (recovery after a runtime error).
    void restart();
    // On the calling thread: cancels queued starts, waits for one in flight, stops if running.
    void stop();

    bool isRunning() const;
    // A start or restart is queued and not yet cancelled or run.
    bool isStartPending() const;

private:
    struct Shared {
        std::shared_ptr<capture::Session> session;
        std::mutex callMutex;  // held around every call that starts or stops the session
        std::atomic<std::uint64_t> generation{0};
        std::atomic<int> pending{0};
        std::atomic<std::uint64_t> queuedGeneration{0};
    };
    void enqueue(bool stopFirst);

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<core::SerialQueue> queue_;
};

}  // namespace camera
