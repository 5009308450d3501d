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

// How a frame shows in a rect: a landscape frame in a portrait rect is turned a quarter clockwise
// (as the sensor lies in a phone held upright), then mirrored when asked, then placed with the
// gravity. Points of interest are in the frame's own axes, (0, 0) its top left and (1, 1) its
// bottom right; the two conversions are each other's inverse inside the picture.
struct PreviewMapping {
    core::Size frameSize;
    bool turned = false;
    bool mirrored = false;
    core::Size shown;  // the frame's size once turned
    PreviewPlacement place;

    bool isEmpty() const { return place.source.isEmpty() || place.destination.isEmpty(); }
    // A point of the rect to the point of interest it shows, clamped into the frame: a point on a
    // letterbox margin gives the nearest edge.
    core::Point pointOfInterest(core::Point point) const;
    core::Point pointForPointOfInterest(core::Point poi) const;
};
PreviewMapping previewMapping(core::Size frameSize, const core::Rect& target, VideoGravity gravity, bool mirrored);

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

    // Shows the picture mirrored, as a selfie preview is.
    bool isMirrored() const { return mirrored_; }
    void setMirrored(bool m) { mirrored_ = m; }

    const std::optional<VideoFrame>& latestFrame() const { return *latest_; }
    // The latest frame placed into `target` with the layer's gravity.
    PreviewPlacement placement(const core::Rect& target) const;
    // How the latest frame shows in `bounds`; before the first frame, as a frame the shape of
    // `bounds` turned on its side would.
    PreviewMapping mapping(const core::Rect& bounds) const;
    // A point of `bounds` to the device's point of interest it shows, and back.
    core::Point captureDevicePointOfInterestForPoint(core::Point point, const core::Rect& bounds) const {
        return mapping(bounds).pointOfInterest(point);
    }
    core::Point pointForCaptureDevicePointOfInterest(core::Point poi, const core::Rect& bounds) const {
        return mapping(bounds).pointForPointOfInterest(poi);
    }

private:
    std::shared_ptr<Session> session_;
    core::ObserverToken sink_;
    // Shared with the sink so a frame arriving after the layer is gone has nowhere to go.
    std::shared_ptr<std::optional<VideoFrame>> latest_ = std::make_shared<std::optional<VideoFrame>>();
    VideoGravity gravity_ = VideoGravity::ResizeAspect;
    bool mirrored_ = false;
    core::Rect frame_;
};

}  // namespace capture
