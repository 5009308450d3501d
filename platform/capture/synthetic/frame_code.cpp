/*
 * The frame index is drawn as a row of black and white cells and read back from the centre of each
 * cell. The cell size depends only on the picture's width, so a reader at the same width finds the
 * cells where they were drawn.
 */
#include "platform/capture/synthetic/frame_code.h"

#include <algorithm>

#include "platform/capture/synthetic/pixel_fill.h"

namespace capture {

namespace {
constexpr int kBits = 32;
constexpr int kCells = kBits + 2;

// Samples the centre pixel of a cell and returns its BGRA bytes weighted as (B + 2G + R) / 4, or
// -1 when that pixel lies outside the picture.
int cellLuma(const media::Image& img, int cell, int c) {
    const int x = c + cell * c + c / 2;
    const int y = c + c / 2;
    if (x >= img.width() || y >= img.height()) return -1;
    const std::uint8_t* p = img.row(y) + static_cast<std::size_t>(x) * 4;
    return (p[0] + 2 * p[1] + p[2]) / 4;
}
}  // namespace

// At 1920 pixels wide a cell is 9 pixels; the minimum of 2 keeps the half-cell offsets at least 1.
int frameCodeCellSize(int imageWidth) { return std::max(2, imageWidth / 200); }

int frameCodeBandHeight(int imageWidth) { return 3 * frameCodeCellSize(imageWidth); }

void drawFrameCode(media::Image& img, std::uint64_t index) {
    const int c = frameCodeCellSize(img.width());
    const std::uint32_t white = packBGRA(255, 255, 255), black = packBGRA(0, 0, 0);
    // A black frame around the cells keeps the sync cell readable on any background.
    fillRect(img, c / 2, c / 2, kCells * c + c, 2 * c, black);
    fillRect(img, c, c, c, c, white);
    for (int i = 0; i < kBits; ++i) {
        // Only the low 32 bits are drawn, so the value read back is the index modulo 2^32.
        const bool bit = (index >> (kBits - 1 - i)) & 1u;
        if (bit) fillRect(img, c + (i + 2) * c, c, c, c, white);
    }
}

std::optional<std::uint32_t> readFrameCode(const media::Image& img) {
    if (img.empty()) return std::nullopt;
    const int c = frameCodeCellSize(img.width());
    const int syncOn = cellLuma(img, 0, c), syncOff = cellLuma(img, 1, c);
    // The white sync cell must read at least 160 and the black one at most 96; data cells split at
    // 128.
    if (syncOn < 0 || syncOff < 0 || syncOn < 160 || syncOff > 96) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < kBits; ++i) {
        const int l = cellLuma(img, i + 2, c);
        if (l < 0) return std::nullopt;
        v = (v << 1) | (l >= 128 ? 1u : 0u);
    }
    return v;
}

}  // namespace capture
