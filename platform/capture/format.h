#pragma once

#include <vector>

#include "platform/capture/types.h"

namespace capture {

// One way a device can deliver video: pixel format, size, frame rates and what the lens can do in it.
struct Format {
    FourCC mediaSubType = pixel::k420VideoRange;
    int width = 0;
    int height = 0;
    std::vector<FrameRateRange> videoSupportedFrameRateRanges;
    double videoMaxZoomFactor = 1.0;
    float videoFieldOfView = 0;  // horizontal, degrees
    bool videoStabilizationSupported = false;

    // 8-bit bi-planar 4:2:0 (video or full range): the kind the resolution tables look for.
    bool isBiPlanar420() const {
        return mediaSubType == pixel::k420VideoRange || mediaSubType == pixel::k420FullRange;
    }
    // Top of the first frame-rate range (0 when there is none).
    double maxFrameRate() const;
    // A duration whose rate lies inside one of the ranges.
    bool supportsFrameDuration(FrameDuration d) const;
    // 1 / rate, exact for whole rates.
    static FrameDuration durationForRate(double rate);

    friend bool operator==(const Format&, const Format&) = default;
};

// The order every device lists its formats in, whatever order they were found in: by width, height,
// top frame rate, then 420v, 420f, other subtypes.
void sortFormats(std::vector<Format>& formats);

}  // namespace capture
