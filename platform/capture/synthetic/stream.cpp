#include "platform/capture/synthetic/stream.h"

#include <deque>
#include <mutex>

#include "platform/capture/synthetic/frame_pool.h"

namespace capture {

namespace {
// How late a capture may still be drawn: past it the picture would trail the scene too far.
constexpr core::Nanos kMaxLag = core::secondsToNanos(1.0);
}  // namespace

struct SyntheticStream::State {
    State(core::RunLoop& l, std::weak_ptr<core::SerialQueue> q, Draw d)
        : loop(l), queue(std::move(q)), draw(std::move(d)) {}

    core::RunLoop& loop;
    // Not owned: the last owner of a thread's queue must never be that thread.
    const std::weak_ptr<core::SerialQueue> queue;
    const Draw draw;
    FramePool pool;

    mutable std::mutex mutex;
    StreamHandler handler;
    bool streaming = false;
    std::uint64_t run = 0;
    std::deque<Capture> waiting;
};

namespace {

using State = SyntheticStream::State;

void drawNext(const std::shared_ptr<State>& s);

void scheduleDrawing(const std::shared_ptr<State>& s) {
    if (auto queue = s->queue.lock()) queue->async([s] { drawNext(s); });
}

// On the drawing's queue: the oldest waiting capture, drawn and handed on, if the frame before it
// has been taken.
void drawNext(const std::shared_ptr<State>& s) {
    StreamHandler handler;
    std::uint64_t run;
    {
        std::lock_guard lock(s->mutex);
        if (!s->streaming || s->waiting.empty()) return;
        handler = s->handler;
        run = s->run;
    }
    // The frame before is still on its way: this one is drawn once that one has been taken.
    if (handler.wantsFrame && !handler.wantsFrame()) return;
    Capture capture;
    {
        std::lock_guard lock(s->mutex);
        if (!s->streaming || s->run != run || s->waiting.empty()) return;
        const core::Nanos now = s->loop.clock().now();
        while (s->waiting.size() > 1 && now - s->waiting.front().timestamp > kMaxLag) s->waiting.pop_front();
        capture = std::move(s->waiting.front());
        s->waiting.pop_front();
    }
    VideoFrame frame;
    frame.timestamp = capture.timestamp;
    frame.index = capture.index;
    if (capture.scene.width > 0 && capture.scene.height > 0) {
        FramePool::Lease lease = s->pool.take(capture.scene);
        s->draw(lease.image, capture.scene, capture.index, lease.showsScene);
        frame.image = std::move(lease.image);
    }
    if (handler.onFrame) handler.onFrame(std::move(frame));
    // Posted after the session's own delivery of this frame, so it runs once the frame is taken.
    s->loop.post([weak = std::weak_ptr<State>(s)] {
        if (auto state = weak.lock()) scheduleDrawing(state);
    });
}

}  // namespace

SyntheticStream::SyntheticStream(core::RunLoop& loop, std::shared_ptr<core::SerialQueue> queue, Draw draw)
    : state_(std::make_shared<State>(loop, queue, std::move(draw))), queue_(std::move(queue)) {}

std::uint64_t SyntheticStream::start(StreamHandler handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
    state_->streaming = true;
    state_->waiting.clear();
    return ++state_->run;
}

std::optional<std::uint64_t> SyntheticStream::stop() {
    std::lock_guard lock(state_->mutex);
    if (!state_->streaming) return std::nullopt;
    state_->streaming = false;
    state_->handler = {};
    state_->waiting.clear();
    return ++state_->run;
}

bool SyntheticStream::isStreaming() const {
    std::lock_guard lock(state_->mutex);
    return state_->streaming;
}

bool SyntheticStream::isCurrent(std::uint64_t run) const {
    std::lock_guard lock(state_->mutex);
    return state_->run == run;
}

void SyntheticStream::fail(Error error) {
    StreamHandler handler;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->streaming) return;
        handler = state_->handler;
    }
    if (handler.onError) handler.onError(std::move(error));
}

void SyntheticStream::capture(Capture capture) {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->streaming) return;
        state_->waiting.push_back(std::move(capture));
    }
    scheduleDrawing(state_);
}

}  // namespace capture
