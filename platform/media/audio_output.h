#pragma once

#include <memory>
#include <string>

#include "platform/media/caf_reader.h"

namespace media {

// Where the sound player's samples go. Sounds are prepared once (converted to the device's
// format) and started by index.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool audible() const = 0;
    // The device went away with its sound server: nothing is heard until an output is opened again.
    virtual bool lost() const = 0;
    // Index to start the sound with, or -1 when it cannot be prepared.
    virtual int prepare(const PcmSound& sound) = 0;
    // `gain` 0…1 scales the samples of this play.
    virtual void start(int prepared, float gain) = 0;
};

std::unique_ptr<AudioOutput> makeSilentOutput();
// The SDL audio device, or nothing (and `error` says why) when SDL has no audio device to open.
std::unique_ptr<AudioOutput> makeSdlOutput(std::string& error);

}  // namespace media
