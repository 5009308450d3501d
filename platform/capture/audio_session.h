#pragma once

#include <memory>

#include "platform/core/observed_property.h"
#include "platform/core/run_loop.h"
#include "platform/media/output_volume.h"

namespace capture {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };

// The app's audio routing and the system output volume. The volume belongs to the output volume
// service (the audio server, or the in-application model) and is observed on the main loop.
class AudioSession {
public:
    // Without a service the session keeps the in-application model at `initialVolume`.
    explicit AudioSession(core::RunLoop& loop, float initialVolume = 0.5f)
        : volume_(std::make_shared<media::OutputVolume>(loop, initialVolume)) {}
    explicit AudioSession(std::shared_ptr<media::OutputVolume> volume) : volume_(std::move(volume)) {}

    AudioCategory category() const { return category_; }
    void setCategory(AudioCategory category) { category_ = category; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }

    core::ObservedProperty<float>& outputVolume() { return volume_->level(); }
    // Another output in use (headphones chosen, the audio server gone or back), with its level.
    core::ObservedProperty<media::Output>& output() { return volume_->output(); }
    float currentOutputVolume() const { return volume_->volume(); }
    void setOutputVolume(float volume) { volume_->setVolume(volume); }
    media::OutputVolume& volumeService() { return *volume_; }

private:
    AudioCategory category_ = AudioCategory::SoloAmbient;
    bool active_ = false;
    std::shared_ptr<media::OutputVolume> volume_;
};

}  // namespace capture
