#pragma once

#include <cstdint>

#include "platform/media/image.h"

namespace capture {

// BGRA packed in memory order into one word.
inline std::uint32_t packBGRA(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint32_t v;
    const std::uint8_t bytes[4] = {b, g, r, 255};
    static_assert(sizeof v == sizeof bytes);
    __builtin_memcpy(&v, bytes, sizeof v);
    return v;
}

// Solid rectangle, clipped to the picture. Integer stores only, one row filled and copied down.
void fillRect(media::Image& img, int x, int y, int w, int h, std::uint32_t bgra);
// Outline of `thickness` pixels inside the rectangle.
void strokeRect(media::Image& img, int x, int y, int w, int h, int thickness, std::uint32_t bgra);

}  // namespace capture
