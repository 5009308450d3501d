#include "app/camera/screen/SessionRunner.h"

#include <utility>

namespace camera {

SessionRunner::SessionRunner(std::shared_ptr<capture::Session> session, std::shared_ptr<core::SerialQueue> queue)
    : shared_(std::make_shared<Shared>()), queue_(std::move(queue)) {
    shared_->session = std::move(session);
}

void SessionRunner::start() { enqueue(false); }

void SessionRunner::restart() { enqueue(true); }

void SessionRunner::enqueue(bool stopFirst) {
    if (!queue_ || !shared_->session) return;
    const std::uint64_t generation = shared_->generation.load();
    shared_->pending.fetch_add(1);
    shared_->queuedGeneration.store(generation);
    // The task keeps the shared part alive, so it may outlive the runner.
    queue_->async([shared = shared_, generation, stopFirst] {
        std::lock_guard lock(shared->callMutex);
        shared->pending.fetch_sub(1);
        if (shared->generation.load() != generation) return;  // a stop came after it was queued
        if (stopFirst) shared->session->stopRunning();
        shared->session->startRunning();
    });
}

void SessionRunner::stop() {
    if (!shared_->session) return;
    shared_->generation.fetch_add(1);
    std::lock_guard lock(shared_->callMutex);
    if (shared_->session->isRunning()) shared_->session->stopRunning();
}

bool SessionRunner::isRunning() const { return shared_->session && shared_->session->isRunning(); }

bool SessionRunner::isStartPending() const {
    // Tasks of an older generation are still queued but will do nothing.
    return shared_->pending.load() > 0 && shared_->queuedGeneration.load() == shared_->generation.load();
}

}  // namespace camera
