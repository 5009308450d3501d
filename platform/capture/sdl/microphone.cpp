#include "platform/capture/sdl/microphone.h"

#include <SDL.h>

#include "platform/media/sdl_audio.h"

namespace capture {

namespace {
// Brings SDL's audio up for the duration of one call when no one else has.
struct AudioSubsystem {
    bool ok = media::startSdlAudio();
    ~AudioSubsystem() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};
}  // namespace

SdlMicrophone::SdlMicrophone(std::shared_ptr<core::Clock> clock, std::string device, int sampleRate, int channels)
    : clock_(std::move(clock)), device_(std::move(device)), sampleRate_(sampleRate), channels_(channels) {}

SdlMicrophone::~SdlMicrophone() { stop(); }

bool SdlMicrophone::anyDeviceAvailable() {
    AudioSubsystem audio;
    return audio.ok && SDL_GetNumAudioDevices(1) > 0;
}

bool SdlMicrophone::start(std::function<void(AudioBuffer)> deliver) {
    std::lock_guard lock(mutex_);
    if (deviceId_ != 0) return true;
    if (!clock_ || sampleRate_ <= 0 || channels_ < 1 || channels_ > 8) return false;
    if (!media::startSdlAudio()) return false;
    sdlStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = sampleRate_;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels_);
    want.samples = 1024;
    want.callback = &SdlMicrophone::onAudio;
    want.userdata = this;
    SDL_AudioSpec have{};
    deliver_ = std::move(deliver);
    // No allowed changes: SDL converts to exactly the format asked for.
    deviceId_ = SDL_OpenAudioDevice(device_.empty() ? nullptr : device_.c_str(), 1, &want, &have, 0);
    if (deviceId_ == 0) {
        deliver_ = {};
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
        return false;
    }
    openedRate_ = have.freq;
    openedChannels_ = have.channels;
    SDL_PauseAudioDevice(deviceId_, 0);
    return true;
}

void SdlMicrophone::stop() {
    std::lock_guard lock(mutex_);
    if (deviceId_ != 0) {
        // Closing waits for a running callback, so none comes after this.
        SDL_CloseAudioDevice(deviceId_);
        deviceId_ = 0;
    }
    deliver_ = {};
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlStarted_ = false;
    }
}

void SdlMicrophone::onAudio(void* userdata, std::uint8_t* bytes, int length) {
    auto* self = static_cast<SdlMicrophone*>(userdata);
    AudioBuffer buffer;
    buffer.sampleRate = self->openedRate_;
    buffer.channels = self->openedChannels_;
    buffer.samples.resize(static_cast<std::size_t>(length) / sizeof(std::int16_t));
    SDL_memcpy(buffer.samples.data(), bytes, buffer.samples.size() * sizeof(std::int16_t));
    const auto frames = static_cast<std::int64_t>(buffer.samples.size()) / buffer.channels;
    // The piece has just been heard in full: it began one piece's length ago.
    buffer.timestamp = self->clock_->now() - frames * 1'000'000'000LL / buffer.sampleRate;
    self->deliver_(std::move(buffer));
}

}  // namespace capture
