#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/capture/synthetic/scene.h"
#include "platform/media/image.h"

namespace capture {

// The pictures a synthetic camera draws into. A picture comes back when the last holder of its
// frame lets go of it, so whichever thread draws next knows that nobody reads it any more and what
// it still shows: a still scene then needs only its moving bands redrawn.
class FramePool {
public:
    struct Lease {
        media::Image image;
        // The picture already holds the scene asked for, from an earlier frame.
        bool showsScene = false;
    };

    // A picture of the scene's size, counted as showing `scene` once it comes back: the taker
    // draws the scene into it. Any thread.
    Lease take(const SceneState& scene);

private:
    struct Kept {
        media::Image image;
        SceneState scene;
    };
    struct Shelf {
        std::mutex mutex;
        std::vector<Kept> kept;
    };
    std::shared_ptr<Shelf> shelf_ = std::make_shared<Shelf>();
};

}  // namespace capture
