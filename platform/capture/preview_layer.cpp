/*
 * Maps a camera frame onto a view rect and points between the two. placeFrame picks the part of a
 * frame to draw and where it lands for each gravity. previewMapping adds the quarter turn and the
 * mirror, and the two point conversions walk that chain forward and backward. PreviewLayer keeps
 * each frame from its session's preview sink in a shared slot and builds placements and mappings
 * from it on demand.
 */
#include "platform/capture/preview_layer.h"

#include <algorithm>

namespace capture {

PreviewPlacement placeFrame(core::Size frameSize, const core::Rect& target, VideoGravity gravity) {
    if (frameSize.isEmpty() || target.isEmpty()) return {};
    const core::Rect whole(0, 0, frameSize.width, frameSize.height);
    switch (gravity) {
        case VideoGravity::Resize: return {whole, target};
        case VideoGravity::ResizeAspect: {
            // Example: a 1920x1080 frame in a 400x400 rect gives s = 400/1920, so the whole frame
            // lands as 400x225 at y 87.5.
            const double s = std::min(target.width() / frameSize.width, target.height() / frameSize.height);
            const double w = frameSize.width * s, h = frameSize.height * s;
            return {whole, core::Rect(target.midX() - w / 2, target.midY() - h / 2, w, h)};
        }
        case VideoGravity::ResizeAspectFill: {
            // Example: the same frame in the 400x400 rect gives s = 400/1080, so the centred
            // 1080x1080 square from x 420 fills the rect.
            const double s = std::max(target.width() / frameSize.width, target.height() / frameSize.height);
            const double w = target.width() / s, h = target.height() / s;
            return {core::Rect((frameSize.width - w) / 2, (frameSize.height - h) / 2, w, h), target};
        }
    }
    return {};
}

PreviewMapping previewMapping(core::Size frameSize, const core::Rect& target, VideoGravity gravity, bool mirrored) {
    PreviewMapping m;
    m.frameSize = frameSize;
    // Only a landscape frame in a portrait rect is turned; square sides on either never turn it.
    m.turned = frameSize.width > frameSize.height && target.height() > target.width();
    m.mirrored = mirrored;
    m.shown = m.turned ? core::Size{frameSize.height, frameSize.width} : frameSize;
    m.place = placeFrame(m.shown, target, gravity);
    return m;
}

core::Point PreviewMapping::pointOfInterest(core::Point point) const {
    if (isEmpty() || frameSize.isEmpty()) return {0.5, 0.5};
    const core::Rect& src = place.source;
    const core::Rect& dst = place.destination;
    // Rect point -> shown pixel -> unmirrored -> frame pixel.
    double sx = src.minX() + (point.x - dst.minX()) * src.width() / dst.width();
    const double sy = src.minY() + (point.y - dst.minY()) * src.height() / dst.height();
    // The mirror is undone before the turn, since it was applied after it.
    if (mirrored) sx = shown.width - sx;
    // The quarter turn put frame pixel (x, y) at (h - y, x).
    const double fx = turned ? sy : sx;
    // Example: with a turned 1920x1080 frame, the shown top right (1080, 0) gives frame (0, 0),
    // its top left.
    const double fy = turned ? frameSize.height - sx : sy;
    return {std::clamp(fx / frameSize.width, 0.0, 1.0), std::clamp(fy / frameSize.height, 0.0, 1.0)};
}

core::Point PreviewMapping::pointForPointOfInterest(core::Point poi) const {
    if (isEmpty() || frameSize.isEmpty()) return {};
    const double fx = poi.x * frameSize.width;
    const double fy = poi.y * frameSize.height;
    double sx = turned ? frameSize.height - fy : fx;
    const double sy = turned ? fx : fy;
    if (mirrored) sx = shown.width - sx;
    const core::Rect& src = place.source;
    const core::Rect& dst = place.destination;
    // Not clamped: with ResizeAspectFill, a point of interest in the cropped part lands outside
    // the rect.
    return {dst.minX() + (sx - src.minX()) * dst.width() / src.width(),
            dst.minY() + (sy - src.minY()) * dst.height() / src.height()};
}

void PreviewLayer::setSession(std::shared_ptr<Session> session) {
    sink_.reset();
    session_ = std::move(session);
    if (!session_) return;
    std::weak_ptr<std::optional<VideoFrame>> weak = latest_;
    sink_ = session_->addPreviewSink([weak](const VideoFrame& f) {
        if (auto l = weak.lock()) *l = f;
    });
}

PreviewPlacement PreviewLayer::placement(const core::Rect& target) const {
    if (!latest_->has_value()) return {};
    const auto& img = (*latest_)->image;
    return placeFrame(core::Size{static_cast<double>(img.width()), static_cast<double>(img.height())}, target, gravity_);
}

PreviewMapping PreviewLayer::mapping(const core::Rect& bounds) const {
    // The sides are swapped, so portrait bounds give a landscape frame that is turned; an empty
    // latest frame also falls back to this.
    core::Size frameSize{bounds.height(), bounds.width()};
    if (latest_->has_value() && !(*latest_)->image.empty()) {
        const auto& img = (*latest_)->image;
        frameSize = {static_cast<double>(img.width()), static_cast<double>(img.height())};
    }
    return previewMapping(frameSize, bounds, gravity_, mirrored_);
}

}  // namespace capture
