/*
 * Keeps short sounds as entries in a list that only grows; an id is an entry's index. Each entry
 * holds its decoded PCM together with the index the current AudioOutput gave it in prepare. The
 * player always has an output: a failed or null opener is replaced by the silent output, with the
 * reason left in silentBecause_. play counts, logs and starts a sound through that output.
 * reopenLostOutput swaps in a new output and prepares every stored sound again.
 */
#include "platform/media/sound_player.h"

#include "platform/media/audio_output.h"

#include <algorithm>
#include <utility>

namespace media {

// Audio opens the SDL device through makeSdlOutput. Silent uses an opener that cannot fail and
// never writes the error, so silentBecause() stays empty.
SoundPlayer::SoundPlayer(Output output)
    : SoundPlayer(output == Output::Audio ? Opener(&makeSdlOutput)
                                          : Opener([](std::string&) { return makeSilentOutput(); })) {}

SoundPlayer::SoundPlayer(Opener open) : open_(std::move(open)) { this->open(); }

// The reason is cleared first, so a successful reopen does not keep a stale message from an
// earlier failure.
void SoundPlayer::open() {
    silentBecause_.clear();
    output_ = open_(silentBecause_);
    // From here on output_ is never null, which audible, play and reopenLostOutput dereference
    // without a check.
    if (!output_) output_ = makeSilentOutput();
}

void SoundPlayer::reopenLostOutput() {
    if (!output_->lost()) return;
    // The old device goes first: SDL can reach a server that came back only once its audio has
    // been shut down.
    output_.reset();
    open();
    // Indices from the old output mean nothing to the new one, so each entry's kept PCM is
    // prepared again and its index replaced.
    for (Entry& e : entries_) e.prepared = output_->prepare(e.sound);
}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::audible() const { return output_->audible(); }

std::optional<SoundPlayer::SoundId> SoundPlayer::registerSound(const std::filesystem::path& path, std::string* error) {
    // Entries registered by name have an empty path and are skipped, so only file registrations
    // are reused.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].path.empty() && entries_[i].path == path) return static_cast<SoundId>(i);
    std::optional<PcmSound> sound = loadCaf(path, error);
    if (!sound) return std::nullopt;
    // The file stem names the sound in the play log: "shutter.caf" is logged as "shutter".
    std::optional<SoundId> id = registerSound(path.stem().string(), std::move(*sound));
    if (id) entries_[static_cast<std::size_t>(*id)].path = path;
    else if (error) *error = "the audio output cannot take this sound";
    return id;
}

std::optional<SoundPlayer::SoundId> SoundPlayer::registerSound(const std::string& name, PcmSound sound) {
    // Makes the sample count exactly frames() times channels, with a negative channel count taken
    // as zero, before the output sees the sound.
    sound.samples.resize(sound.frames() * static_cast<std::size_t>(std::max(sound.channels, 0)));
    const int prepared = output_->prepare(sound);
    if (prepared < 0) return std::nullopt;
    entries_.push_back({name, {}, std::move(sound), prepared, 0, 1.0f});
    // Ids are positions in entries_, which never shrinks, so an id stays valid for the player's
    // life.
    return static_cast<SoundId>(entries_.size()) - 1;
}

bool SoundPlayer::play(SoundId id) {
    if (id < 0 || id >= static_cast<SoundId>(entries_.size())) return false;
    Entry& e = entries_[static_cast<std::size_t>(id)];
    // Counted and logged before the output is asked to play, so a silent output records the play
    // as well.
    ++e.plays;
    log_.push_back(e.name);
    output_->start(e.prepared, e.volume);
    return true;
}

void SoundPlayer::setVolume(SoundId id, float volume) {
    if (id < 0 || id >= static_cast<SoundId>(entries_.size())) return;
    entries_[static_cast<std::size_t>(id)].volume = std::clamp(volume, 0.0f, 1.0f);
}

float SoundPlayer::volume(SoundId id) const {
    if (id < 0 || id >= static_cast<SoundId>(entries_.size())) return 0.0f;
    return entries_[static_cast<std::size_t>(id)].volume;
}

int SoundPlayer::playCount(SoundId id) const {
    if (id < 0 || id >= static_cast<SoundId>(entries_.size())) return 0;
    return entries_[static_cast<std::size_t>(id)].plays;
}

}  // namespace media
