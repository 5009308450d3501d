#include "platform/capture/synthetic/audio_source.h"

#include <cmath>
#include <numbers>

namespace capture {

namespace {
constexpr int kRate = 48000;
constexpr int kSamplesPerBuffer = kRate / 100;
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
    loop_.post([weak, gen] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            if (!self->running_ || self->generation_ != gen) return;
        }
        self->sampleIndex_ = 0;
        self->timer_ = self->loop_.scheduleRepeating(static_cast<double>(kSamplesPerBuffer) / kRate, [weak] {
            if (auto s = weak.lock()) s->tick();
        });
    });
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
        if (self->generation_ == gen) self->timer_.invalidate();
    });
}

void SyntheticAudioSource::tick() {
    std::function<void(AudioBuffer)> deliver;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        deliver = deliver_;
    }
    AudioBuffer buf;
    buf.sampleRate = kRate;
    buf.channels = 1;
    buf.timestamp = loop_.clock().now();
    buf.samples.resize(kSamplesPerBuffer);
    for (int i = 0; i < kSamplesPerBuffer; ++i) {
        const double t = static_cast<double>(sampleIndex_ + static_cast<std::uint64_t>(i)) / kRate;
        buf.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(3000.0 * std::sin(2 * std::numbers::pi * 440.0 * t));
    }
    sampleIndex_ += kSamplesPerBuffer;
    if (deliver) deliver(std::move(buf));
}

}  // namespace capture
