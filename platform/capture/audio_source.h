#pragma once

#include <functional>

#include "platform/capture/frame.h"

namespace capture {

// Where the session's audio input comes from (the microphone, a synthetic tone). start() hands
// buffers to `deliver` on whatever thread the source runs; the session takes them to the main
// loop itself. start() returns false when the source cannot run (no device, busy), and then
// never calls `deliver`. stop() is idempotent and returns once no more calls will be made.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual bool start(std::function<void(AudioBuffer)> deliver) = 0;
    virtual void stop() = 0;
};

}  // namespace capture
