#pragma once

#include <string>

namespace media {

// The x264 speed preset that keeps a picture size and frame rate in real time on two encoder
// threads: "superfast" up to 1080p at 30 frames a second, "ultrafast" for anything heavier (4K
// would fall behind and drop frames otherwise; the file is larger, nothing is lost).
std::string encoderPresetFor(int width, int height, int frameRate);

// Everything the software H.264 encoder is opened with for one recording.
struct SoftwareEncoderSettings {
    std::string preset = "superfast";
    // x264's constant rate factor, or with constantQuantiser the quantiser every frame is coded
    // at. A constant quantiser spares x264 the half-size copy of each frame and its motion search
    // that the rate factor is estimated from.
    int quality = 23;
    bool constantQuantiser = false;
    int threads = 2;
    // Extra x264 options as "key=value:key=value"; empty for none.
    std::string x264Params;
};

// Settings measured to keep the size and frame rate in real time on two cores (bench/movie_bench):
// the preset above on three threads, and for anything heavier than 1080p at 60 a constant
// quantiser with a cheaper analysis.
SoftwareEncoderSettings softwareEncoderFor(int width, int height, int frameRate);

// One line for the recording's log: "libx264 preset ultrafast, crf 23, 2 threads" (or "qp 22").
std::string describe(const SoftwareEncoderSettings& settings);

}  // namespace media
