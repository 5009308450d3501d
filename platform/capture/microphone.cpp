/*
 * Gates an optional sound source behind the user's access answer, a failure flag and a running
 * flag, all under one mutex; a failed open sets the failure flag, which nothing here clears.
 */
#include "platform/capture/microphone.h"

namespace capture {

Microphone::Microphone(std::shared_ptr<AudioSource> source) : source_(std::move(source)) {}

Microphone::~Microphone() { stop(); }

MicrophoneStatus Microphone::status() const {
    std::lock_guard lock(mutex_);
    // Refusal is checked first, so a refused machine with no microphone reports Refused.
    if (!granted_) return MicrophoneStatus::Refused;
    if (!source_ || failed_) return MicrophoneStatus::Unavailable;
    return MicrophoneStatus::Available;
}

void Microphone::setAccessGranted(bool granted) {
    {
        std::lock_guard lock(mutex_);
        granted_ = granted;
    }
    // Called outside the lock: stop() takes the same non-recursive mutex.
    if (!granted) stop();
}

bool Microphone::accessGranted() const {
    std::lock_guard lock(mutex_);
    return granted_;
}

bool Microphone::start(std::function<void(AudioBuffer)> deliver) {
    std::lock_guard lock(mutex_);
    if (!granted_ || !source_ || failed_) return false;
    if (running_) return true;
    running_ = source_->start(std::move(deliver));
    // A device that would not open is treated as absent until the application makes a new one.
    failed_ = !running_;
    return running_;
}

void Microphone::stop() {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    running_ = false;
    source_->stop();
}

bool Microphone::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

}  // namespace capture
