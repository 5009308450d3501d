/*
 * Makes the preview picture from a four-byte-per-pixel frame with libyuv in up to three passes:
 * crop and scale, quarter turn, then mirror. The last pass writes into picture_ and any earlier
 * ones into kept scratch images. A call whose pixel pointer, key and request match the last
 * successful call returns the cached picture untouched. Any refusal or libyuv failure returns a
 * shared empty image.
 */
#include "platform/capture/preview_picture.h"

#include <libyuv.h>

#include <algorithm>
#include <cmath>

namespace capture {

namespace {

bool sameRect(const core::Rect& a, const core::Rect& b) {
    return a.minX() == b.minX() && a.minY() == b.minY() && a.width() == b.width() && a.height() == b.height();
}

// Keeps `image` when it already has the size, so the steady state allocates nothing.
void ensureSize(media::Image& image, int width, int height) {
    if (image.empty() || image.width() != width || image.height() != height)
        image = media::Image::createForOverwrite(width, height);
}

}  // namespace

bool PreviewPicture::sameAsLast(const media::Image& frame, std::uint64_t frameKey,
                                const PreviewPictureRequest& request) const {
    // valid_ is false before the first success and after any failed call, so those never match.
    return valid_ && lastPixels_ == frame.data() && lastKey_ == frameKey && last_.turn == request.turn &&
           last_.mirror == request.mirror && last_.width == request.width && last_.height == request.height &&
           sameRect(last_.shownPart, request.shownPart);
}

const media::Image& PreviewPicture::update(const media::Image& frame, std::uint64_t frameKey,
                                           const PreviewPictureRequest& request) {
    if (sameAsLast(frame, frameKey, request)) return picture_;
    // Cleared before any work, so a call that fails below leaves no stale match behind.
    valid_ = false;
    static const media::Image kNone;
    if (frame.empty() || request.width <= 0 || request.height <= 0) return kNone;

    // The shown part, unmirrored, in pixels of the turned frame.
    const int shownWidth = request.turn ? frame.height() : frame.width();
    core::Rect part = request.shownPart;
    // Example: with a shown width of 1080, a part spanning x 0 to 200 comes from x 880 to 1080
    // unmirrored.
    if (request.mirror) part = {shownWidth - part.maxX(), part.minY(), part.width(), part.height()};
    // ... and in pixels of the frame: the turn takes frame (x, y) to (h - y, x).
    core::Rect source = part;
    // Example: in a 1920x1080 frame, the turned picture's top strip (0, 0, 1080, 100) comes from
    // the frame's left strip (0, 0, 100, 1080).
    if (request.turn) source = {part.minY(), frame.height() - part.maxX(), part.height(), part.width()};
    // Rounded outward, then clamped to the frame, so a fractional or overhanging part reads only
    // whole pixels inside it.
    const int x0 = std::max(0, static_cast<int>(std::floor(source.minX())));
    const int y0 = std::max(0, static_cast<int>(std::floor(source.minY())));
    const int x1 = std::min(frame.width(), static_cast<int>(std::ceil(source.maxX())));
    const int y1 = std::min(frame.height(), static_cast<int>(std::ceil(source.maxY())));
    if (x1 <= x0 || y1 <= y0) return kNone;

    // Scale first (the big frame is read once, into a picture of the shown size), then turn and
    // mirror the small result.
    const int scaledWidth = request.turn ? request.height : request.width;
    // Turning swaps the sides, so a turned 1080x1920 request is first scaled to 1920x1080.
    const int scaledHeight = request.turn ? request.width : request.height;
    const bool last = !request.turn && !request.mirror;
    // Without a turn or mirror, the scale is the last pass and writes straight into picture_.
    media::Image& scaled = last ? picture_ : scaled_;
    ensureSize(scaled, scaledWidth, scaledHeight);
    const std::uint8_t* corner = frame.data() + static_cast<std::ptrdiff_t>(y0) * frame.stride() + x0 * 4;
    if (libyuv::ARGBScale(corner, frame.stride(), x1 - x0, y1 - y0, scaled.data(), scaled.stride(), scaledWidth,
                          scaledHeight, libyuv::kFilterBilinear) != 0) {
        return kNone;
    }
    const media::Image* current = &scaled;
    if (request.turn) {
        // The rotation is the last pass only when there is no mirror; with one, it goes to
        // unmirrored_ first.
        media::Image& turned = request.mirror ? unmirrored_ : picture_;
        ensureSize(turned, request.width, request.height);
        if (libyuv::ARGBRotate(scaled.data(), scaled.stride(), turned.data(), turned.stride(), scaledWidth,
                               scaledHeight, libyuv::kRotate90) != 0) {
            return kNone;
        }
        current = &turned;
    }
    if (request.mirror) {
        ensureSize(picture_, request.width, request.height);
        if (libyuv::ARGBMirror(current->data(), current->stride(), picture_.data(), picture_.stride(), request.width,
                               request.height) != 0) {
            return kNone;
        }
    }
    lastPixels_ = frame.data();
    lastKey_ = frameKey;
    last_ = request;
    valid_ = true;
    return picture_;
}

}  // namespace capture
