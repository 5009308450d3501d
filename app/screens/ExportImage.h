#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/media/image.h"

namespace screens {

inline constexpr std::string_view kPngType = "public.png";

// What a share writes: the picture encoded again from its pixels, so that nothing of the library
// file's metadata (its position above all) leaves with it. PNG for a PNG, otherwise JPEG at
// quality 0.9. Empty when the picture cannot be encoded.
std::vector<std::uint8_t> exportImageData(const media::Image& image, std::string_view uniformType);

}  // namespace screens
