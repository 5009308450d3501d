#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace media {

// Where a playing movie's sound goes: 48 kHz stereo, 16-bit, queued ahead of time. Safe to feed
// from the decoding thread while the main loop pauses or clears it.
class MovieAudioSink {
public:
    virtual ~MovieAudioSink() = default;
    virtual void queue(std::span<const std::int16_t> interleaved) = 0;
    virtual void clear() = 0;
    virtual void setPaused(bool paused) = 0;
};

// The SDL audio device; null when SDL has none to open.
std::unique_ptr<MovieAudioSink> makeSdlMovieAudioSink();

}  // namespace media
