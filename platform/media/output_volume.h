#pragma once

#include <atomic>
#include <functional>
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
    // Asks for a new level, 0…1; the backend reports the level it took through its events.
    virtual void setVolume(float volume) = 0;
    virtual std::string name() const = 0;
};

// The output the volume belongs to: the server's default sink by name, empty for the model; and
// its level when it was taken.
struct Output {
    std::string name;
    float level = 0.0f;
    bool operator==(const Output&) const = default;
};

// What a connection to the audio server tells, from the connection's own thread.
struct ServerVolumeEvents {
    // The default output and its level: at connection, and when another output is chosen.
    std::function<void(const std::string& output, float level)> output;
    // The default output's level changed.
    std::function<void(float level)> level;
    // The connection, once made, ended: the server went away.
    std::function<void()> lost;
};

// Connects to the audio server; null when none answers within `timeoutSeconds`, `error` then says why.
using ServerVolumeConnector = std::function<std::unique_ptr<OutputVolumeBackend>(
    ServerVolumeEvents events, double timeoutSeconds, std::string* error)>;

// The system output volume, 0…1: read it, observe its changes on the run loop, set it. A key press
// moves it by one step of 1/16.
class OutputVolume {
public:
    static constexpr float kStep = 1.0f / 16.0f;
    // How often a server that went away is asked again.
    static constexpr double kReconnectSeconds = 2.0;

    // The in-application model, starting at `initial`.
    explicit OutputVolume(core::RunLoop& loop, float initial = 0.5f);
    // The audio server's volume when one answers within `timeoutSeconds`, else the model. The
    // choice is written once to standard error. A server that goes away later leaves the model in
    // its place, said once, until it answers again.
    static std::shared_ptr<OutputVolume> makeDefault(core::RunLoop& loop, double timeoutSeconds = 1.0);
    static std::shared_ptr<OutputVolume> makeDefault(core::RunLoop& loop, ServerVolumeConnector connect,
                                                     double timeoutSeconds);

    ~OutputVolume();
    OutputVolume(const OutputVolume&) = delete;
    OutputVolume& operator=(const OutputVolume&) = delete;

    float volume() const { return level_.get(); }
    core::ObservedProperty<float>& level() { return level_; }
    // Another output, its level read: the server's default sink changed, or the server went away
    // (the model goes on from the last level) or came back. Its observers hear of it before they
    // hear the level change that comes with it.
    core::ObservedProperty<Output>& output() { return output_; }
    void setVolume(float volume);
    // One press of a volume key.
    void step(bool up) { setVolume(volume() + (up ? kStep : -kStep)); }
    // "model" or the server backend's name.
    std::string backendName() const;

private:
    OutputVolume(core::RunLoop& loop, ServerVolumeConnector connect);
    static float clamp(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

    bool connect(double timeoutSeconds, std::string* error);
    void serverLost(unsigned connection);

    core::RunLoop& loop_;
    core::ObservedProperty<float> level_;
    core::ObservedProperty<Output> output_;
    ServerVolumeConnector connect_;
    std::unique_ptr<OutputVolumeBackend> backend_;
    // Set once the first connection has been tried: its first reports are the starting values.
    std::atomic<bool> started_{false};
    // Counts the connections made, so that the loss of an old one is not taken for the current one's.
    unsigned connection_ = 0;
    core::Timer reconnect_;
    // Lets tasks posted from the server's thread find this volume while it lives.
    std::shared_ptr<OutputVolume*> self_;
};

}  // namespace media
