#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/media/image.h"

namespace photos {

enum class ContentMode { AspectFit, AspectFill };

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The size a `width` x `height` picture is delivered at for a target: aspect fit lies inside the
// target, aspect fill covers it; the proportion is kept and a picture is never enlarged. No target
// means the full size.
PixelSize deliveredSize(int width, int height, std::optional<PixelSize> target, ContentMode mode);

// Scales an opaque BGRA picture (a decoded photo or movie frame) to exactly `size` (bilinear filter);
// the same picture when it already has it. The result is opaque too.
media::Image scaleOpaqueImage(const media::Image& source, PixelSize size);

// Decodes a JPEG at the delivered size for the target: the decoder's DCT scaling brings it down to
// the smallest size at least that large, and a scaling step makes it exact unless the DCT-scaled
// size is within 1 % of it (then that size is delivered). Null when the bytes do
// not decode.
std::optional<media::Image> decodeJpegForTarget(std::span<const std::uint8_t> jpeg, std::optional<PixelSize> target,
                                                ContentMode mode);

}  // namespace photos

namespace photos {

// A quick rough picture of a JPEG: the decoder's smallest DCT scaling (1/8 of each side), with the
// fast transform. Null when the bytes do not decode, or when that would be no smaller than what
// `target` asks for (the real picture is then just as quick).
std::optional<media::Image> decodeJpegDegraded(std::span<const std::uint8_t> jpeg, std::optional<PixelSize> target,
                                               ContentMode mode);

}  // namespace photos
