#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/media/image.h"

namespace capture {

// Converts one V4L2 buffer (YUYV, NV12 or MJPEG) into BGRA. `out` is reused when it has the right
// size and nobody else holds it, else replaced. Returns false, leaving `out` empty, for a buffer
// too short for its size, a corrupt JPEG or an unknown format.
bool convertToBGRA(std::uint32_t v4l2PixelFormat, const std::uint8_t* data, std::size_t bytes, int width, int height,
                   int bytesPerLine, media::Image& out);

}  // namespace capture
