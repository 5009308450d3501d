/*
 * Produces a 48 kHz mono 440 Hz sine tone in loop-timed chunks. start and stop only set flags
 * under the mutex and post work to the loop. The loop creates the repeating timer and removes it
 * again. Each tick works out how many samples the elapsed time calls for and delivers only the
 * ones not yet sent. The generation counter keeps a stop or restart from being undone by a task
 * posted earlier.
 */
#include "platform/capture/synthetic/audio_source.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace capture {

namespace {
constexpr std::uint64_t kRate = 48000;
constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;
constexpr double kTickSeconds = 0.01;

// Whole seconds apart so that a stream running for days does not overflow.
std::uint64_t samplesIn(std::uint64_t nanos) {
    // Example: 1.5 s is 1 s * 48000 + 500000000 * 48000 / 1e9, which is 72000 samples. Multiplying
    // the full nanosecond count by 48000 would overflow 64 bits after roughly 4.4 days.
    return nanos / kNanosPerSecond * kRate + nanos % kNanosPerSecond * kRate / kNanosPerSecond;
}
core::Nanos nanosOf(std::uint64_t samples) {
    // Inverse of samplesIn, giving a sample's time offset. 72000 samples is 1 s + 24000 * 1e9 /
    // 48000, which is 1.5 s.
    return static_cast<core::Nanos>(samples / kRate * kNanosPerSecond + samples % kRate * kNanosPerSecond / kRate);
}
}  // namespace

bool SyntheticAudioSource::start(std::function<void(AudioBuffer)> deliver) {
    std::uint64_t gen;
    {
        std::lock_guard lock(mutex_);
        deliver_ = std::move(deliver);
        running_ = true;
        gen = ++generation_;
    }
    std::weak_ptr<SyntheticAudioSource> weak = weak_from_this();
    // The timer and counters are touched only on the loop. If stop or another start runs before
    // this task, the generation differs and the task does nothing.
    loop_.post([weak, gen] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            if (!self->running_ || self->generation_ != gen) return;
        }
        self->sampleIndex_ = 0;
        self->startTime_ = self->loop_.clock().now();
        self->timer_ = self->loop_.scheduleRepeating(kTickSeconds, [weak] {
            if (auto s = weak.lock()) s->tick();
        });
    });
    // Always succeeds; this source has no device that could refuse.
    return true;
}

void SyntheticAudioSource::stop() {
    std::uint64_t gen;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        running_ = false;
        deliver_ = {};
        gen = ++generation_;
    }
    std::weak_ptr<SyntheticAudioSource> weak = weak_from_this();
    loop_.post([weak, gen] {
        auto self = weak.lock();
        if (!self) return;
        std::lock_guard lock(self->mutex_);
        // The timer is only cancelled if no start came after this stop. Otherwise it would kill
        // the timer the new start sets up.
        if (self->generation_ == gen) self->timer_.invalidate();
    });
}

void SyntheticAudioSource::tick() {
    std::function<void(AudioBuffer)> deliver;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        // Copied so the callback runs outside the mutex.
        deliver = deliver_;
    }
    // Clamped to zero in case the clock reads earlier than the start time.
    const auto elapsed = static_cast<std::uint64_t>(std::max<core::Nanos>(0, loop_.clock().now() - startTime_));
    const std::uint64_t owed = samplesIn(elapsed);
    if (owed <= sampleIndex_) return;
    AudioBuffer buf;
    buf.sampleRate = static_cast<int>(kRate);
    buf.channels = 1;
    // Stamped at its first sample's time. Example: on time at 10 ms, owed is 480 and the buffer is
    // 480 samples at the start time. If the next tick comes at 35 ms, owed is 1680, giving 1200
    // samples stamped 10 ms later.
    buf.timestamp = startTime_ + nanosOf(sampleIndex_);
    buf.samples.resize(static_cast<std::size_t>(owed - sampleIndex_));
    for (std::size_t i = 0; i < buf.samples.size(); ++i) {
        const double t = static_cast<double>(sampleIndex_ + i) / kRate;
        // An amplitude of 3000 out of the 16-bit range of 32767 keeps the tone quiet.
        buf.samples[i] = static_cast<std::int16_t>(3000.0 * std::sin(2 * std::numbers::pi * 440.0 * t));
    }
    // Advanced even when there is no callback, so the missed samples are skipped rather than sent
    // later.
    sampleIndex_ = owed;
    if (deliver) deliver(std::move(buf));
}

}  // namespace capture
