/*
 * Builds an in-memory JPEG of the given size for benchmarks to decode: a gradient with a small
 * texture, compressed from BGRA with 4:2:0 subsampling at quality 90.
 */
#pragma once

// A JPEG of smooth shading with a fine texture, closer to a photo than noise, for the benchmarks.
#include <turbojpeg.h>

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> samplePhotoJpeg(int width, int height) {
    // The cast makes the byte count `width * height * 4` a `size_t` product rather than an `int`
    // one.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            // The texture keeps the third channel between 128 and 143.
            p[2] = static_cast<std::uint8_t>(128 + ((x ^ y) & 15));
            p[3] = 255;
        }
    }
    tjhandle h = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(h, pixels.data(), width, width * 4, height, TJPF_BGRA, &jpeg, &size, TJSAMP_420, 90, 0);
    std::vector<std::uint8_t> out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(h);
    return out;
}
