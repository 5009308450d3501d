#include "platform/media/encoder_choice.h"

#include <cstdint>

namespace media {

namespace {

// 1920 x 1080 at 30 frames a second, with a margin for 1920 x 1088 style paddings.
constexpr std::int64_t kSuperfastPixelRate = 1920LL * 1088 * 30;

}  // namespace

std::string encoderPresetFor(int width, int height, int frameRate) {
    const std::int64_t rate = static_cast<std::int64_t>(width) * height * frameRate;
    return rate <= kSuperfastPixelRate ? "superfast" : "ultrafast";
}

SoftwareEncoderSettings softwareEncoderFor(int width, int height, int frameRate) {
    SoftwareEncoderSettings s;
    s.preset = encoderPresetFor(width, height, frameRate);
    return s;
}

std::string describe(const SoftwareEncoderSettings& s) {
    std::string text = "libx264 preset " + s.preset + ", crf " + std::to_string(s.crf) + ", " +
                       std::to_string(s.threads) + (s.threads == 1 ? " thread" : " threads");
    if (!s.x264Params.empty()) text += ", " + s.x264Params;
    return text;
}

}  // namespace media
