#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/capture/device.h"
#include "platform/capture/synthetic/scene.h"
#include "platform/core/serial_queue.h"

namespace capture {

// What the camera saw at one moment: drawn later, stamped with the moment it was taken.
struct Capture {
    std::uint64_t index = 0;
    core::Nanos timestamp = 0;
    SceneState scene;
};

// The frames of a synthetic camera, drawn on a serial queue as a real camera's come from a thread
// of its own (a thread in a window, the main loop in headless runs). Captures are drawn in order,
// and each frame goes to the stream only once the one before has been taken, so a drawing that
// falls behind for a while costs frames time, not their place; a capture whose turn comes more
// than a second after it was taken is left out (the newest one is always drawn).
class SyntheticStream {
public:
    using Draw = std::function<void(media::Image&, const SceneState&, std::uint64_t index, bool sceneUnchanged)>;

    SyntheticStream(core::RunLoop& loop, std::shared_ptr<core::SerialQueue> queue, Draw draw);

    // Any thread. A start returns the run's number; a stop the number after it, none when the
    // stream was not running.
    std::uint64_t start(StreamHandler handler);
    std::optional<std::uint64_t> stop();
    bool isStreaming() const;
    // No start or stop came after the one that gave `run`.
    bool isCurrent(std::uint64_t run) const;
    // The running stream fails with `error`, told on the caller's thread.
    void fail(Error error);

    // On the loop's thread: the camera took a picture.
    void capture(Capture capture);

    struct State;

private:
    std::shared_ptr<State> state_;
    // Kept for the stream's life; the drawings themselves hold the queue only weakly.
    std::shared_ptr<core::SerialQueue> queue_;
};

}  // namespace capture
