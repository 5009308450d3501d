#pragma once

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/media/image.h"
#include "platform/media/movie_writer.h"

namespace media::testing {

// Frame n of a recorded movie carries n as a white block in column n % 16 of a 16-column grid, row
// n / 16, on black: readable back after compression.
inline Image numberedFrame(int w, int h, int n) {
    Image img = Image::create(w, h);
    img.fill(0, 0, 0);
    const int cw = w / 16, ch = h / 16;
    const int cx = (n % 16) * cw, cy = ((n / 16) % 16) * ch;
    for (int y = cy; y < cy + ch; ++y) {
        for (int x = cx; x < cx + cw; ++x) {
            std::uint8_t* p = img.row(y) + x * 4;
            p[0] = p[1] = p[2] = 255;
        }
    }
    return img;
}

// The number a numbered frame shows: the brightest cell; -1 for a blank picture.
inline int frameNumber(const Image& img) {
    const int cw = img.width() / 16, ch = img.height() / 16;
    int best = -1, bestValue = 128;
    for (int n = 0; n < 256; ++n) {
        const int x = (n % 16) * cw + cw / 2, y = (n / 16) * ch + ch / 2;
        const int v = img.row(y)[x * 4 + 1];
        if (v > bestValue) {
            bestValue = v;
            best = n;
        }
    }
    return best;
}

// A movie as the application records one: `frames` numbered pictures at `fps` with a tone under
// them, through the application's movie writer.
inline MovieResult recordNumberedMovie(const std::filesystem::path& file, int w, int h, int frames, int fps = 30) {
    MovieSettings s;
    s.width = w;
    s.height = h;
    s.frameRate = fps;
    s.waitWhenFull = true;
    MovieWriter writer(s);
    writer.start(file.string(), {});
    const core::Nanos period = 1'000'000'000 / fps;
    const core::Nanos start = 1'000'000'000;
    std::int64_t samples = 0;
    for (int i = 0; i < frames; ++i) {
        writer.appendVideo(numberedFrame(w, h, i), start + i * period);
        while (samples * 1'000'000'000LL / 48000 < (i + 1) * period) {
            std::vector<std::int16_t> piece(960);
            for (std::size_t k = 0; k < piece.size(); ++k) {
                piece[k] = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(samples + static_cast<std::int64_t>(k)) / 48000.0));
            }
            writer.appendAudio(piece.data(), piece.size(), 48000, 1, start + samples * 1'000'000'000LL / 48000);
            samples += static_cast<std::int64_t>(piece.size());
        }
    }
    return writer.finishAndWait();
}

}  // namespace media::testing
