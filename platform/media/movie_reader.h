#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media/image.h"

namespace media {

struct MovieInfo {
    double duration = 0;     // seconds
    double frameRate = 0;    // frames per second of the video track
    int width = 0;           // upright picture size
    int height = 0;
    bool hasAudio = false;
};

struct VideoFrame {
    double time = 0;  // presentation time in seconds from the start
    Image image;      // upright BGRA
};

// Interleaved signed 16-bit stereo at 48 kHz.
struct AudioBlock {
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    double time = 0;
    std::vector<std::int16_t> samples;
};

// Reads a movie's pictures and sound in file order with FFmpeg: pictures upright as BGRA, sound
// as 48 kHz stereo. Not thread-safe: one thread at a time.
class MovieReader {
public:
    // Null when the file has no video FFmpeg can decode.
    static std::unique_ptr<MovieReader> open(const std::filesystem::path& file, bool withAudio = true);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    const MovieInfo& info() const;

    // The next picture or sound block, whichever the file holds next; both empty at the end.
    struct Item {
        std::optional<VideoFrame> video;
        std::optional<AudioBlock> audio;
        bool atEnd() const { return !video && !audio; }
    };
    Item next();
    // Goes to `seconds`: the next picture is the first whose time is at or after it (within half
    // a frame), and the sound resumes there too.
    bool seek(double seconds);

    struct Impl;

private:
    explicit MovieReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
