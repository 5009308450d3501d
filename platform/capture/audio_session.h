#pragma once

#include "platform/core/observed_property.h"
#include "platform/core/run_loop.h"

namespace capture {

enum class AudioCategory { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };

// The app's audio routing and the system output volume. The volume is set by the backend (the
// window's volume keys, a script) and observed on the main loop.
class AudioSession {
public:
    explicit AudioSession(core::RunLoop& loop, float initialVolume = 0.5f)
        : outputVolume_(loop, clampVolume(initialVolume)) {}

    AudioCategory category() const { return category_; }
    void setCategory(AudioCategory category) { category_ = category; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }

    core::ObservedProperty<float>& outputVolume() { return outputVolume_; }
    float currentOutputVolume() const { return outputVolume_.get(); }
    // For the backend: the user pressed a volume key, or the app reset the level.
    void setOutputVolume(float volume) { outputVolume_.set(clampVolume(volume)); }

private:
    static float clampVolume(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }
    AudioCategory category_ = AudioCategory::SoloAmbient;
    bool active_ = false;
    core::ObservedProperty<float> outputVolume_;
};

}  // namespace capture
