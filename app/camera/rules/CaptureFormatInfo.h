#pragma once

#include <optional>
#include <vector>

namespace camera {

struct FrameRateRange {
    double minFrameRate = 0;
    double maxFrameRate = 0;
};

// What the rules need of one device format; the capture layer's formats map onto it one to one.
struct CaptureFormatInfo {
    int width = 0;
    int height = 0;
    bool is420 = false;  // bi-planar 4:2:0 8-bit, video or full range
    std::vector<FrameRateRange> frameRateRanges;
    double maxZoomFactor = 1.0;
    float fieldOfView = 0;  // degrees
};

// The format's maximum frame rate as the rules read it: the top of its first range. A format
// that is not 4:2:0, has no size or lists no range takes no part in any rule.
inline std::optional<double> usableMaxFrameRate(const CaptureFormatInfo& f) {
    if (!f.is420 || f.width <= 0 || f.height <= 0 || f.frameRateRanges.empty()) return std::nullopt;
    return f.frameRateRanges.front().maxFrameRate;
}

}  // namespace camera
