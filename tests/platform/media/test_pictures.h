/*
 * Helpers that build and inspect four-byte-per-pixel test images. Each pixel is stored blue,
 * green, red, then alpha, which is why every Bgr constant lists blue first. quadrants paints a
 * known four-colour picture, and the other helpers read pixels back, compare colours within a
 * tolerance, sample the quadrant centres, or compare two images row by row.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/media/image.h"

namespace testing_pictures {

using Bgr = std::array<int, 3>;
// Components are in stored byte order, so kRed has its 255 in the last slot.
inline constexpr Bgr kRed{0, 0, 255}, kGreen{0, 255, 0}, kBlue{255, 0, 0}, kWhite{255, 255, 255};

// Top-left red, top-right green, bottom-left blue, bottom-right white.
inline media::Image quadrants(int w, int h) {
    // Each half's first row is written pixel by pixel and then copied down, so every row in a half
    // is identical.
    media::Image img = media::Image::create(w, h);
    for (int half = 0; half < 2; ++half) {
        // Build the half's first row, then copy it down.
        const int first = half == 0 ? 0 : h / 2, last = half == 0 ? h / 2 : h;
        // With h = 1 the top half is empty and is skipped, so the whole image gets the bottom
        // colours.
        if (first >= last) continue;
        for (int x = 0; x < w; ++x) {
            // Columns below w/2 are the left colour. For w = 5, columns 0 and 1 are left and
            // columns 2 to 4 are right.
            const Bgr& c = half == 0 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite);
            std::uint8_t* p = img.row(first) + 4 * x;
            p[0] = std::uint8_t(c[0]);
            p[1] = std::uint8_t(c[1]);
            p[2] = std::uint8_t(c[2]);
            // Alpha is always fully opaque.
            p[3] = 255;
        }
        for (int y = first + 1; y < last; ++y) std::memcpy(img.row(y), img.row(first), static_cast<std::size_t>(w) * 4);
    }
    return img;
}

inline Bgr pixel(const media::Image& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + 4 * x;
    // Alpha is dropped, so comparisons ignore it.
    return {p[0], p[1], p[2]};
}

inline bool near(const Bgr& a, const Bgr& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// Colours at the centres of the four quadrants: top-left, top-right, bottom-left, bottom-right.
inline std::array<Bgr, 4> quadrantColours(const media::Image& img) {
    const int w = img.width(), h = img.height();
    // For w = 100 the samples sit at x = 25 and x = 75, well inside each quadrant, even for odd
    // sizes.
    return {pixel(img, w / 4, h / 4), pixel(img, 3 * w / 4, h / 4), pixel(img, w / 4, 3 * h / 4),
            pixel(img, 3 * w / 4, 3 * h / 4)};
}

inline bool samePixels(const media::Image& a, const media::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width()) * 4) != 0) return false;
    return true;
}

}  // namespace testing_pictures
