#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/capture/audio_source.h"

namespace capture {

enum class MicrophoneStatus {
    Available,
    Unavailable,  // no microphone, or it would not open
    Refused,      // the user did not allow the application to record sound
};

// The microphone the application records with: a sound source behind the user's answer on access
// and the device's presence. A refused or missing microphone never starts, so a recording goes on
// without a sound track.
class Microphone final : public AudioSource {
public:
    // `source` null: this machine has no microphone.
    explicit Microphone(std::shared_ptr<AudioSource> source);
    ~Microphone() override;

    MicrophoneStatus status() const;
    // The user's answer; refusing while the microphone runs stops it.
    void setAccessGranted(bool granted);
    bool accessGranted() const;

    // False unless the status is Available; a source that fails to start makes it Unavailable.
    bool start(std::function<void(AudioBuffer)> deliver) override;
    void stop() override;
    bool isRunning() const;

private:
    std::shared_ptr<AudioSource> source_;
    mutable std::mutex mutex_;
    bool granted_ = true;
    bool failed_ = false;
    bool running_ = false;
};

}  // namespace capture
