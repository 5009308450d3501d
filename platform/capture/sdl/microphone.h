#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/capture/audio_source.h"
#include "platform/core/clock.h"

namespace capture {

// A microphone through SDL's audio capture: 16-bit sound at the asked rate and channel count
// (SDL converts whatever the device gives), delivered on SDL's audio thread and stamped with the
// clock's time at which the piece began.
class SdlMicrophone final : public AudioSource {
public:
    // `device`: a capture device name as SDL lists it; empty for the system's default.
    explicit SdlMicrophone(std::shared_ptr<core::Clock> clock, std::string device = {}, int sampleRate = 48000,
                           int channels = 1);
    ~SdlMicrophone() override;
    SdlMicrophone(const SdlMicrophone&) = delete;
    SdlMicrophone& operator=(const SdlMicrophone&) = delete;

    // False when SDL has no capture device or the device would not open.
    bool start(std::function<void(AudioBuffer)> deliver) override;
    void stop() override;

    // Whether SDL's audio driver offers any capture device.
    static bool anyDeviceAvailable();

private:
    static void onAudio(void* self, std::uint8_t* bytes, int length);

    std::shared_ptr<core::Clock> clock_;
    std::string device_;
    int sampleRate_;
    int channels_;
    std::mutex mutex_;
    std::uint32_t deviceId_ = 0;
    bool sdlStarted_ = false;
    int openedRate_ = 0;
    int openedChannels_ = 0;
    std::function<void(AudioBuffer)> deliver_;  // read on the audio thread while the device is open
};

}  // namespace capture
