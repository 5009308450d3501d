#pragma once

#include <memory>
#include <optional>

#include "platform/capture/frame.h"
#include "platform/capture/session.h"
#include "platform/core/geometry.h"

namespace capture {

enum class VideoGravity {
    ResizeAspect,      // the whole frame, letterboxed
    ResizeAspectFill,  // fills the rect, the frame's overflow cropped
    Resize,            // stretched to the rect
};

// Where a frame goes when drawn into a rect: the part of the frame to take (pixels) and where it
// lands (points, in the rect's coordinates). Both empty for an empty frame or rect.
struct PreviewPlacement {
    core::Rect source;
    core::Rect destination;
};
PreviewPlacement placeFrame(core::Size frameSize, const core::Rect& target, VideoGravity gravity);

// The live picture of a session: keeps the latest frame for a view to draw.
class PreviewLayer {
public:
    PreviewLayer() = default;
    explicit PreviewLayer(std::shared_ptr<Session> session) { setSession(std::move(session)); }
    PreviewLayer(const PreviewLayer&) = delete;
    PreviewLayer& operator=(const PreviewLayer&) = delete;

    void setSession(std::shared_ptr<Session> session);
    const std::shared_ptr<Session>& session() const { return session_; }

    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity g) { gravity_ = g; }
    // The layer's frame in its view, in points.
    const core::Rect& frame() const { return frame_; }
    void setFrame(const core::Rect& r) { frame_ = r; }

    const std::optional<VideoFrame>& latestFrame() const { return *latest_; }
    // The latest frame placed into `target` with the layer's gravity.
    PreviewPlacement placement(const core::Rect& target) const;

private:
    std::shared_ptr<Session> session_;
    core::ObserverToken sink_;
    // Shared with the sink so a frame arriving after the layer is gone has nowhere to go.
    std::shared_ptr<std::optional<VideoFrame>> latest_ = std::make_shared<std::optional<VideoFrame>>();
    VideoGravity gravity_ = VideoGravity::ResizeAspect;
    core::Rect frame_;
};

}  // namespace capture
