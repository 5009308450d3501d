#pragma once

#include <filesystem>
#include <optional>

#include "platform/media/image.h"

namespace photos {

// The first picture of a movie, upright (the display rotation applied), as BGRA. Null when the
// file has no video FFmpeg can decode.
std::optional<media::Image> decodePosterFrame(const std::filesystem::path& movie);

}  // namespace photos
