#pragma once

#include <cstdint>
#include <mutex>

#include "platform/capture/audio_source.h"
#include "platform/core/run_loop.h"

namespace capture {

// A quiet 440 Hz tone on the loop's clock: the synthetic camera's microphone. Like a device's buffer
// it keeps its sound while no one reads it: each tick delivers all that the time since the last one
// owes (10 ms when the loop is on time), so a late loop loses no sound.
class SyntheticAudioSource final : public AudioSource, public std::enable_shared_from_this<SyntheticAudioSource> {
public:
    explicit SyntheticAudioSource(core::RunLoop& loop) : loop_(loop) {}
    bool start(std::function<void(AudioBuffer)> deliver) override;
    void stop() override;

private:
    void tick();

    core::RunLoop& loop_;
    std::mutex mutex_;
    std::function<void(AudioBuffer)> deliver_;
    std::uint64_t generation_ = 0;
    bool running_ = false;
    core::Timer timer_;              // loop thread only
    core::Nanos startTime_ = 0;      // loop thread only
    std::uint64_t sampleIndex_ = 0;  // loop thread only: samples delivered since the start
};

}  // namespace capture
