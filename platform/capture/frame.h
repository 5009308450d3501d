#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/clock.h"
#include "platform/media/image.h"

namespace capture {

// One video frame as the session hands it to its outputs, on the main loop.
struct VideoFrame {
    media::Image image;        // BGRA, with its row stride
    core::Nanos timestamp = 0; // presentation time on the session's clock
    std::uint64_t index = 0;   // counts from 0 at each session start
};

// Interleaved signed 16-bit sound from the microphone (or the synthetic tone).
struct AudioBuffer {
    std::vector<std::int16_t> samples;
    int sampleRate = 48000;
    int channels = 1;
    core::Nanos timestamp = 0;  // when its first sample was heard, on the session's clock
};

// What a session feeds: the video data output, the movie file output.
class Output {
public:
    virtual ~Output() = default;
    virtual void sessionDidDeliverVideo(const VideoFrame&) {}
    virtual void sessionDidDeliverAudio(const AudioBuffer&) {}
    // The session started or stopped running.
    virtual void sessionDidStart() {}
    virtual void sessionDidStop() {}
};

}  // namespace capture
