/*
 * Plays movie sound through SDL. open() starts SDL audio and opens the default output device with
 * no callback, in signed 16-bit native-order samples at AudioBlock's rate and channel count;
 * queue() then appends interleaved samples to the device's queue, and the destructor closes the
 * device and releases the audio subsystem.
 */
#include "platform/media/movie_audio_sink.h"

#include <SDL.h>

#include "platform/media/movie_reader.h"
#include "platform/media/sdl_audio.h"

namespace media {
namespace {

class SdlMovieAudioSink final : public MovieAudioSink {
public:
    static std::unique_ptr<SdlMovieAudioSink> open() {
        if (!startSdlAudio()) return nullptr;
        auto sink = std::unique_ptr<SdlMovieAudioSink>(new SdlMovieAudioSink);
        SDL_AudioSpec want{};
        want.freq = AudioBlock::kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = AudioBlock::kChannels;
        // The device's buffer size, in sample frames.
        want.samples = 1024;
        // No callback: the device plays what SDL_QueueAudio gave it, in the given format.
        sink->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        // Returning here destroys the sink; device_ is still 0, so its destructor only quits the
        // audio subsystem that startSdlAudio started.
        if (sink->device_ == 0) return nullptr;
        return sink;
    }
    ~SdlMovieAudioSink() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void queue(std::span<const std::int16_t> interleaved) override {
        // size_bytes counts every interleaved sample at 2 bytes each.
        SDL_QueueAudio(device_, interleaved.data(), static_cast<Uint32>(interleaved.size_bytes()));
    }
    void clear() override { SDL_ClearQueuedAudio(device_); }
    // SDL opens devices paused, so nothing sounds until setPaused(false) is called.
    void setPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

private:
    SdlMovieAudioSink() = default;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<MovieAudioSink> makeSdlMovieAudioSink() { return SdlMovieAudioSink::open(); }

}  // namespace media
