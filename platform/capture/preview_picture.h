#pragma once

#include <cstdint>

#include "platform/core/geometry.h"
#include "platform/media/image.h"

namespace capture {

// How a part of a frame is shown: the frame turned a quarter clockwise (a landscape frame in a
// portrait view) and then mirrored left to right, as `shownPart` of that turned and mirrored
// picture, at `width` x `height` pixels.
struct PreviewPictureRequest {
    core::Rect shownPart;  // in pixels of the turned and mirrored frame
    bool turn = false;
    bool mirror = false;
    int width = 0;
    int height = 0;
};

// The preview's picture of the latest frame, made at the size it is shown so that drawing it is
// a plain copy. Made once per new frame or new request, into buffers that are kept and reused:
// the live preview allocates nothing and scales the full camera frame only once per frame.
class PreviewPicture {
public:
    // The picture for `frame`; the one made last when neither the frame (by `frameKey`) nor the
    // request changed. Empty when the request cannot be met (nothing to show, a part outside the
    // frame).
    const media::Image& update(const media::Image& frame, std::uint64_t frameKey, const PreviewPictureRequest& request);

private:
    bool sameAsLast(const media::Image& frame, std::uint64_t frameKey, const PreviewPictureRequest& request) const;

    media::Image picture_;
    media::Image scaled_;   // before the turn
    media::Image unmirrored_;
    const std::uint8_t* lastPixels_ = nullptr;
    std::uint64_t lastKey_ = 0;
    PreviewPictureRequest last_;
    bool valid_ = false;
};

}  // namespace capture
