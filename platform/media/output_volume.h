#pragma once

#include <memory>
#include <string>

#include "platform/core/observed_property.h"
#include "platform/core/run_loop.h"

namespace media {

// Where the output volume lives: the audio server's default sink, or a model inside the
// application when no server answers.
class OutputVolumeBackend {
public:
    virtual ~OutputVolumeBackend() = default;
    // Asks for a new level, 0…1; the backend reports the level it took through its report callback.
    virtual void setVolume(float volume) = 0;
    virtual std::string name() const = 0;
};

// The system output volume, 0…1: read it, observe its changes on the run loop, set it. A key press
// moves it by one step of 1/16.
class OutputVolume {
public:
    static constexpr float kStep = 1.0f / 16.0f;

    // The in-application model, starting at `initial`.
    explicit OutputVolume(core::RunLoop& loop, float initial = 0.5f);
    // The audio server's volume when one answers within `timeoutSeconds`, else the model. The
    // choice is written once to standard error.
    static std::shared_ptr<OutputVolume> makeDefault(core::RunLoop& loop, double timeoutSeconds = 1.0);

    ~OutputVolume();
    OutputVolume(const OutputVolume&) = delete;
    OutputVolume& operator=(const OutputVolume&) = delete;

    float volume() const { return level_.get(); }
    core::ObservedProperty<float>& level() { return level_; }
    void setVolume(float volume);
    // One press of a volume key.
    void step(bool up) { setVolume(volume() + (up ? kStep : -kStep)); }
    // "model" or the server backend's name.
    std::string backendName() const;

private:
    OutputVolume(core::RunLoop& loop, float initial, int);
    static float clamp(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

    core::ObservedProperty<float> level_;
    std::unique_ptr<OutputVolumeBackend> backend_;
};

}  // namespace media
