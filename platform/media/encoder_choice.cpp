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
    const std::int64_t rate = static_cast<std::int64_t>(width) * height * frameRate;
    SoftwareEncoderSettings s;
    s.preset = encoderPresetFor(width, height, frameRate);
    // A third thread lets the colour conversion of one frame overlap two frames being encoded.
    s.threads = 3;
    if (rate <= kUltrafastPixelRate) return s;
    // 4K at 30 is still short of real time with ultrafast and a rate factor: a constant quantiser
    // takes the estimate's analysis away (about a third of the time), the chroma motion search
    // goes and small coefficients (mostly sensor noise) are dropped. Quantiser 22 came out a
    // little sharper and smaller than a rate factor of 28 on the benchmark's scene.
    s.quality = 22;
    s.constantQuantiser = true;
    s.x264Params = "chroma-me=0:deadzone-inter=32:deadzone-intra=32";
    return s;
}

std::string describe(const SoftwareEncoderSettings& s) {
    std::string text = "libx264 preset " + s.preset + (s.constantQuantiser ? ", qp " : ", crf ") +
                       std::to_string(s.quality) + ", " +
                       std::to_string(s.threads) + (s.threads == 1 ? " thread" : " threads");
    if (!s.x264Params.empty()) text += ", " + s.x264Params;
    return text;
}

}  // namespace media
