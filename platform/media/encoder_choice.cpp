#include "platform/media/encoder_choice.h"

#include <cstdint>

namespace media {

namespace {

// 1920 x 1080 at 30 frames a second, with a margin for 1920 x 1088 style paddings.
constexpr std::int64_t kSuperfastPixelRate = 1920LL * 1088 * 30;
// Up to 1080p at 60, ultrafast alone keeps real time on two cores.
constexpr std::int64_t kUltrafastPixelRate = 2 * kSuperfastPixelRate;

}  // namespace

std::string encoderPresetFor(int width, int height, int frameRate) {
    const std::int64_t rate = static_cast<std::int64_t>(width) * height * frameRate;
    return rate <= kSuperfastPixelRate ? "superfast" : "ultrafast";
}

SoftwareEncoderSettings softwareEncoderFor(int width, int height, int frameRate) {
    SoftwareEncoderSettings s;
    s.preset = encoderPresetFor(width, height, frameRate);
    if (static_cast<std::int64_t>(width) * height * frameRate <= kUltrafastPixelRate) return s;
    // 4K at 30 is still short of real time with ultrafast: the chroma motion search goes, small
    // coefficients (mostly sensor noise) are dropped and the quality is a step lower, which lets
    // more blocks be skipped; a third thread overlaps the colour conversion with two frames.
    s.crf = 28;
    s.threads = 3;
    s.x264Params = "chroma-me=0:deadzone-inter=32:deadzone-intra=32";
    return s;
}

std::string describe(const SoftwareEncoderSettings& s) {
    std::string text = "libx264 preset " + s.preset + ", crf " + std::to_string(s.crf) + ", " +
                       std::to_string(s.threads) + (s.threads == 1 ? " thread" : " threads");
    if (!s.x264Params.empty()) text += ", " + s.x264Params;
    return text;
}

}  // namespace media
