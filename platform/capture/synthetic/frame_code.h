#pragma once

#include <cstdint>
#include <optional>

#include "platform/media/image.h"

namespace capture {

// The frame index as a row of black and white cells in the top-left corner of a synthetic frame:
// a white and a black sync cell, then 32 bits, most significant first (white is 1). Cells are
// large enough to survive scaling and JPEG compression.
int frameCodeCellSize(int imageWidth);
// The band of rows the code occupies, from the top.
int frameCodeBandHeight(int imageWidth);
void drawFrameCode(media::Image& img, std::uint64_t index);
// The index drawn in `img`, or nothing when the sync cells are not there.
std::optional<std::uint32_t> readFrameCode(const media::Image& img);

}  // namespace capture
