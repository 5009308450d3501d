#include "platform/capture/synthetic/frame_pool.h"

#include <algorithm>

namespace capture {

namespace {
// Pictures kept for the next frames; more come back only while frames are held elsewhere.
constexpr std::size_t kKept = 4;
}  // namespace

FramePool::Lease FramePool::take(const SceneState& scene) {
    Lease lease;
    media::Image backing;
    {
        std::lock_guard lock(shelf_->mutex);
        auto& kept = shelf_->kept;
        // Pictures of another size are not drawn into again.
        std::erase_if(kept, [&](const Kept& k) {
            return k.image.width() != scene.width || k.image.height() != scene.height;
        });
        auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.scene == scene; });
        if (it == kept.end() && !kept.empty()) it = kept.begin();
        if (it != kept.end()) {
            lease.showsScene = it->scene == scene;
            backing = std::move(it->image);
            kept.erase(it);
        }
    }
    // Not cleared: a picture not drawn yet gets every pixel from the renderer.
    if (backing.empty()) backing = media::Image::createForOverwrite(scene.width, scene.height);

    std::uint8_t* pixels = backing.data();
    const int stride = backing.stride();
    std::weak_ptr<Shelf> weakShelf = shelf_;
    // The frame's last holder puts the picture back (under the shelf's lock, so the next taker sees
    // every write made to it); a full shelf, or a pool that is gone, lets it go.
    std::shared_ptr<std::uint8_t[]> owner(pixels, [weakShelf, backing, scene](std::uint8_t*) mutable {
        if (auto shelf = weakShelf.lock()) {
            std::lock_guard lock(shelf->mutex);
            if (shelf->kept.size() < kKept) shelf->kept.push_back({std::move(backing), scene});
        }
        backing = {};
    });
    lease.image = media::Image::wrap(std::move(owner), pixels, scene.width, scene.height, stride);
    return lease;
}

}  // namespace capture
