#pragma once

#include <cstdint>
#include <optional>

#include "app/camera/rules/CaptureModes.h"

namespace camera {

// A frame duration of value / timescale seconds.
struct FrameDuration {
    std::int64_t value = 1;
    std::int32_t timescale = 1;

    friend bool operator==(const FrameDuration&, const FrameDuration&) = default;
};

struct FrameDurations {
    FrameDuration minDuration;
    FrameDuration maxDuration;

    friend bool operator==(const FrameDurations&, const FrameDurations&) = default;
};

// i_FrameRate: the row's SaveFps, lowered to the format's maximum (truncated) when that is less.
constexpr int runFrameRate(int saveFps, double formatMaxFrameRate) {
    if (formatMaxFrameRate < static_cast<double>(saveFps)) {
        return formatMaxFrameRate < 0 ? 0 : static_cast<int>(formatMaxFrameRate);
    }
    return saveFps;
}

// Video runs at a fixed rate; photo lets the device slow down to two thirds of it in low light.
// None for a rate below 1, which no duration can express.
constexpr std::optional<FrameDurations> frameDurations(int frameRate, CameraPosi posi) {
    if (frameRate < 1) return std::nullopt;
    const FrameDuration fastest{1, frameRate};
    if (posi == CameraPosiVideo) return FrameDurations{fastest, fastest};
    const int slowest = static_cast<int>(frameRate / 1.5);
    return FrameDurations{fastest, FrameDuration{1, slowest < 1 ? 1 : slowest}};
}

}  // namespace camera
