/*
 * Holds two AudioOutput implementations: a silent one that only numbers prepared sounds, and one
 * backed by an SDL device. The SDL one converts each prepared sound once to the device's format
 * and keeps it by index; start adds a voice with a read position and a gain. SDL's audio thread
 * calls mix, which sums every voice, drops voices that have reached their sound's end and clamps
 * the result to 16 bits. The lists the callback reads change only while the device is locked.
 */
#include "platform/media/audio_output.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/media/sdl_audio.h"

namespace media {
namespace {

class SilentOutput final : public AudioOutput {
public:
    bool audible() const override { return false; }
    bool lost() const override { return false; }
    // Hands out ids 0, 1, 2 and so on, although nothing is played.
    int prepare(const PcmSound&) override { return count_++; }
    void start(int, float) override {}

private:
    int count_ = 0;
};

// Mixes every started sound into the device's 16-bit stream on SDL's audio thread.
class SdlOutput final : public AudioOutput {
public:
    static std::unique_ptr<SdlOutput> open(std::string& error) {
        if (!startSdlAudio()) {
            error = SDL_GetError();
            return nullptr;
        }
        // Built before the device opens so that its address can serve as the callback's userdata;
        // the object must stay at that address while the device is open.
        auto out = std::unique_ptr<SdlOutput>(new SdlOutput);
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlOutput::callback;
        want.userdata = out.get();
        out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &out->spec_,
                                           SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (out->device_ == 0) {
            error = SDL_GetError();
            return nullptr;  // the destructor quits the subsystem
        }
        // Devices open paused; unpausing starts the callbacks.
        SDL_PauseAudioDevice(out->device_, 0);
        return out;
    }

    ~SdlOutput() override {
        // Closing the device first stops the callback before the members it reads are destroyed.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool audible() const override { return true; }
    // SDL stops a device whose server ended and never starts it again.
    bool lost() const override { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

    int prepare(const PcmSound& sound) override {
        // A rejected sound gets -1, which start ignores.
        if (sound.channels <= 0 || sound.samples.empty()) return -1;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(sound.channels), sound.sampleRate, AUDIO_S16SYS,
                              spec_.channels, spec_.freq) < 0)
            return -1;
        const int bytes = static_cast<int>(sound.samples.size() * sizeof(std::int16_t));
        // SDL converts in place and may grow the data; mono at 24000 Hz to stereo at 48000 Hz
        // yields about four times the input bytes.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(buffer.data(), sound.samples.data(), static_cast<std::size_t>(bytes));
        cvt.buf = buffer.data();
        cvt.len = bytes;
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return -1;
        // len_cvt is the converted byte count; when no conversion is needed the input bytes are
        // used as they are.
        const int converted = cvt.needed ? cvt.len_cvt : bytes;
        std::vector<std::int16_t> samples(static_cast<std::size_t>(converted) / sizeof(std::int16_t));
        std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(std::int16_t));
        SDL_LockAudioDevice(device_);
        sounds_.push_back(std::move(samples));
        SDL_UnlockAudioDevice(device_);
        // The index is the id passed to start; sounds are never removed here, so ids stay valid.
        return static_cast<int>(sounds_.size()) - 1;
    }

    void start(int prepared, float gain) override {
        // Ids out of range, including -1 from a failed prepare, are ignored, and the gain is held
        // within 0 to 1.
        if (prepared < 0 || prepared >= static_cast<int>(sounds_.size())) return;
        SDL_LockAudioDevice(device_);
        voices_.push_back({static_cast<std::size_t>(prepared), 0, std::clamp(gain, 0.0f, 1.0f)});
        SDL_UnlockAudioDevice(device_);
    }

private:
    struct Voice {
        std::size_t sound;
        std::size_t position;
        float gain;
    };

    SdlOutput() = default;

    // SDL calls a plain function, and the userdata set in open leads it back to the object.
    static void callback(void* self, Uint8* stream, int len) { static_cast<SdlOutput*>(self)->mix(stream, len); }

    void mix(Uint8* stream, int len) {
        // len is in bytes and count in interleaved 16-bit samples; 1024 stereo frames are 4096
        // bytes, which gives 2048 samples.
        const std::size_t count = static_cast<std::size_t>(len) / sizeof(std::int16_t);
        // Summed as int, so several voices can exceed 16 bits before the final clamp.
        std::vector<int> sum(count, 0);
        for (Voice& v : voices_) {
            const std::vector<std::int16_t>& s = sounds_[v.sound];
            // A voice near its end fills fewer than count samples; with 300 left in a 2048-sample
            // buffer, the rest of it gets nothing from that voice.
            const std::size_t n = std::min(count, s.size() - v.position);
            for (std::size_t i = 0; i < n; ++i) sum[i] += static_cast<int>(static_cast<float>(s[v.position + i]) * v.gain);
            v.position += n;
        }
        std::erase_if(voices_, [this](const Voice& v) { return v.position >= sounds_[v.sound].size(); });
        auto* out = reinterpret_cast<std::int16_t*>(stream);
        // Two voices at 30000 each sum to 60000, which is clamped to 32767.
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    // Guarded by the device lock: the callback reads them on SDL's thread.
    std::vector<std::vector<std::int16_t>> sounds_;
    std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<AudioOutput> makeSilentOutput() { return std::make_unique<SilentOutput>(); }

std::unique_ptr<AudioOutput> makeSdlOutput(std::string& error) { return SdlOutput::open(error); }

}  // namespace media
