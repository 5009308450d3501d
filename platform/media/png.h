#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/image.h"

namespace media {

// Encodes a picture as PNG with its alpha and no metadata. Empty when it cannot be encoded.
std::vector<std::uint8_t> encodePng(const Image& image);

}  // namespace media
