/*
 * fillRect clips a rectangle to the picture, fills its first row and copies that row down.
 * strokeRect draws an outline as four such rectangles.
 */
#include "platform/capture/synthetic/pixel_fill.h"

#include <algorithm>
#include <cstring>

namespace capture {

void fillRect(media::Image& img, int x, int y, int w, int h, std::uint32_t bgra) {
    // Clipping shrinks the rectangle: x -3 with width 10 fills columns 0 to 6.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(img.width(), x + w), y1 = std::min(img.height(), y + h);
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * 4;
    auto* first = reinterpret_cast<std::uint32_t*>(img.row(y0)) + x0;
    std::fill_n(first, x1 - x0, bgra);
    // Each row is addressed through row(), so a stride wider than the pixels is respected.
    for (int yy = y0 + 1; yy < y1; ++yy) std::memcpy(img.row(yy) + static_cast<std::size_t>(x0) * 4, first, bytes);
}

void strokeRect(media::Image& img, int x, int y, int w, int h, int t, std::uint32_t bgra) {
    if (t <= 0 || w <= 0 || h <= 0) return;
    // An outline at least half as thick as the rectangle is filled solid: width 10 with thickness
    // 5.
    if (2 * t >= w || 2 * t >= h) {
        fillRect(img, x, y, w, h, bgra);
        return;
    }
    fillRect(img, x, y, w, t, bgra);
    fillRect(img, x, y + h - t, w, t, bgra);
    // The side bars run between the top and bottom bars, so no pixel is painted twice.
    fillRect(img, x, y + t, t, h - 2 * t, bgra);
    fillRect(img, x + w - t, y + t, t, h - 2 * t, bgra);
}

}  // namespace capture
