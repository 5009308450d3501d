#include "platform/capture/preview_layer.h"

#include <algorithm>

namespace capture {

PreviewPlacement placeFrame(core::Size frameSize, const core::Rect& target, VideoGravity gravity) {
    if (frameSize.isEmpty() || target.isEmpty()) return {};
    const core::Rect whole(0, 0, frameSize.width, frameSize.height);
    switch (gravity) {
        case VideoGravity::Resize: return {whole, target};
        case VideoGravity::ResizeAspect: {
            const double s = std::min(target.width() / frameSize.width, target.height() / frameSize.height);
            const double w = frameSize.width * s, h = frameSize.height * s;
            return {whole, core::Rect(target.midX() - w / 2, target.midY() - h / 2, w, h)};
        }
        case VideoGravity::ResizeAspectFill: {
            const double s = std::max(target.width() / frameSize.width, target.height() / frameSize.height);
            const double w = target.width() / s, h = target.height() / s;
            return {core::Rect((frameSize.width - w) / 2, (frameSize.height - h) / 2, w, h), target};
        }
    }
    return {};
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

}  // namespace capture
