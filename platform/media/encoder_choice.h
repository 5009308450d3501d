#pragma once

#include <string>

namespace media {

// The x264 speed preset that keeps a picture size and frame rate in real time on two encoder
// threads: "superfast" up to 1080p at 30 frames a second, "ultrafast" for anything heavier (4K
// would fall behind and drop frames otherwise; the file is larger, nothing is lost).
std::string encoderPresetFor(int width, int height, int frameRate);

}  // namespace media
