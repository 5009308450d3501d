#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/caf_reader.h"

namespace media {

class AudioOutput;

// Short sounds (shutter, arming) loaded once and played many times. Plays overlap: a burst of
// shutter sounds is mixed, not queued. Every play is counted, whether it is heard or not, so
// headless runs and tests can see that a sound was played. Use from one thread (the main loop).
class SoundPlayer {
public:
    enum class Output {
        Silent,  // headless runs and tests: nothing is heard
        Audio,   // the SDL audio device; falls back to silent when none can be opened
    };
    using SoundId = int;
    // Makes an output; null, with the reason in `error`, leaves the player silent.
    using Opener = std::function<std::unique_ptr<AudioOutput>(std::string& error)>;

    explicit SoundPlayer(Output output);
    explicit SoundPlayer(Opener open);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Loads a CAF file; registering the same path again gives the same id without reloading.
    std::optional<SoundId> registerSound(const std::filesystem::path& path, std::string* error = nullptr);
    std::optional<SoundId> registerSound(const std::string& name, PcmSound sound);

    // False for an unknown id.
    bool play(SoundId id);
    // The level of this sound's next plays, 0…1 (1 when registered); nothing for an unknown id.
    void setVolume(SoundId id, float volume);
    float volume(SoundId id) const;

    int playCount(SoundId id) const;
    // Name of each play in order (file stem or the registered name).
    const std::vector<std::string>& playLog() const { return log_; }
    // True when plays reach an audio device.
    bool audible() const;
    // Why an audio device asked for could not be opened; empty when it was, or none was asked for.
    const std::string& silentBecause() const { return silentBecause_; }
    // Opens the audio device again when the one in use was lost (its sound server went away and is
    // back) and prepares every sound for it; nothing while the output in use plays.
    void reopenLostOutput();

private:
    struct Entry {
        std::string name;
        std::filesystem::path path;
        // Kept to prepare it again for a new output.
        PcmSound sound;
        int prepared = -1;  // the output's index
        int plays = 0;
        float volume = 1.0f;
    };
    void open();

    Opener open_;
    std::string silentBecause_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<Entry> entries_;
    std::vector<std::string> log_;
};

}  // namespace media
