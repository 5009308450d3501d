#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/media/image.h"
#include "platform/media/movie_writer.h"

namespace media {

// The FFmpeg side of MovieWriter: encoders, sound resampling and the QuickTime muxer. Used from
// one thread. Every call returns an error text, empty on success; after an error the movie is
// broken and only close() is useful.
class MovieEncoder {
public:
    explicit MovieEncoder(const MovieSettings& settings);
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    std::string open(const std::string& path);
    std::string addVideo(const Image& frame, core::Nanos timestamp);
    std::string addAudio(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels,
                         core::Nanos timestamp);
    // Flushes the encoders and writes the trailer. Closes the file in every case.
    std::string close();

    bool isOpen() const;
    // The header reached the file at some point (it may have been closed since).
    bool wasOpened() const;
    // After close(): the trailer was written and the file closed cleanly.
    bool isComplete() const;
    std::uint64_t framesWritten() const;
    std::uint64_t audioSamplesWritten() const;
    double videoDurationSeconds() const;
    // After open(): the video encoder in use and its settings, and why the hardware one is not
    // used when it was asked for.
    std::string description() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
