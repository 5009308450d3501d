/*
 * Tests the CAF reader and the sound player. CafBuilder assembles CAF files in memory, so each
 * case can vary the format, byte order, extra chunks or data size. parseCaf must read 16-bit
 * integer PCM in both byte orders and refuse other formats with an error. SoundPlayer is tested
 * with a silent output that logs plays, with SDL's dummy driver, and with a logging AudioOutput
 * from a factory. That factory lets the test mark the output lost and watch every registered sound
 * being prepared again on the new one.
 */
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/audio_output.h"
#include "platform/media/caf_reader.h"
#include "platform/media/sound_player.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Builds a CAF file in memory, chunk by chunk, big-endian as the format wants.
class CafBuilder {
public:
    // The header is the "caff" type followed by version 1 and flags 0, each as a 16-bit big-endian
    // value.
    CafBuilder() { bytes_ = {'c', 'a', 'f', 'f', 0, 1, 0, 0}; }

    // The chunk payload is 32 bytes: rate as double bits (8), then format, flags, bytes per
    // packet, frames per packet, channels and bits (4 each). For example, stereo 16-bit gives 2 *
    // 16 / 8 = 4 bytes per packet.
    CafBuilder& desc(double rate, const char* format, std::uint32_t flags, std::uint32_t channels, std::uint32_t bits) {
        chunk("desc", 32);
        be(std::bit_cast<std::uint64_t>(rate), 8);
        bytes_.insert(bytes_.end(), format, format + 4);
        be(flags, 4);
        be(channels * bits / 8, 4);
        be(1, 4);
        be(channels, 4);
        be(bits, 4);
        return *this;
    }
    // The filler bytes are 0xAB, so a reader that fails to skip this chunk would read garbage as
    // samples.
    CafBuilder& other(const char* type, std::size_t length) {
        chunk(type, static_cast<std::int64_t>(length));
        bytes_.insert(bytes_.end(), length, 0xAB);
        return *this;
    }
    // Samples written in the given byte order; an open size (-1) runs to the end of the file.
    CafBuilder& data(const std::vector<std::int16_t>& samples, bool littleEndian, bool openSize = false) {
        // The payload is the 4-byte zero written next plus 2 bytes per sample; -1 becomes all ones
        // as a 64-bit size.
        chunk("data", openSize ? -1 : static_cast<std::int64_t>(4 + 2 * samples.size()));
        be(0, 4);
        for (std::int16_t s : samples) {
            const auto u = static_cast<std::uint16_t>(s);
            // Only the sample bytes follow littleEndian; chunk headers stay big-endian whatever
            // the flag.
            if (littleEndian) {
                bytes_.push_back(std::uint8_t(u & 0xFF));
                bytes_.push_back(std::uint8_t(u >> 8));
            } else {
                bytes_.push_back(std::uint8_t(u >> 8));
                bytes_.push_back(std::uint8_t(u & 0xFF));
            }
        }
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return bytes_; }

private:
    void chunk(const char* type, std::int64_t size) {
        bytes_.insert(bytes_.end(), type, type + 4);
        be(static_cast<std::uint64_t>(size), 8);
    }
    // Writes the low n bytes of v, most significant first; be(0x0102, 4) gives 00 00 01 02.
    void be(std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) bytes_.push_back(std::uint8_t(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

// The samples include both 16-bit extremes and ±1, so a wrong sign or byte order shows up.
const std::vector<std::int16_t> kSamples{0, 1, -1, 32767, -32768, 1234, -4321, 256};

TEST(CafReader, ReadsSixteenBitPcmInEitherByteOrder) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int rate, channels;
    };
    const Case cases[] = {
        {"big-endian mono", CafBuilder().desc(44100, "lpcm", 0, 1, 16).data(kSamples, false).bytes(), 44100, 1},
        {"little-endian stereo", CafBuilder().desc(48000, "lpcm", 2, 2, 16).data(kSamples, true).bytes(), 48000, 2},
        {"other chunks skipped", CafBuilder().desc(22050, "lpcm", 0, 1, 16).other("chan", 12).other("free", 7).data(kSamples, false).bytes(), 22050, 1},
        {"open-sized data", CafBuilder().desc(44100, "lpcm", 2, 1, 16).data(kSamples, true, true).bytes(), 44100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto sound = media::parseCaf(c.file.data(), c.file.size(), &error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->sampleRate, c.rate);
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->samples, kSamples);
        // Frames are samples divided by channels; the 8 samples read as stereo make 4 frames.
        EXPECT_EQ(sound->frames(), kSamples.size() / static_cast<std::size_t>(c.channels));
    }
}

TEST(CafReader, RejectsWhatItCannotPlay) {
    const auto good = CafBuilder().desc(44100, "lpcm", 0, 1, 16).data(kSamples, false).bytes();
    auto badMagic = good;
    badMagic[0] = 'R';
    auto truncated = good;
    // The data payload is 4 + 2 * 8 = 20 bytes, so cutting 20 leaves a data header claiming bytes
    // that are absent.
    truncated.resize(good.size() - 20);
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"not CAF", badMagic},
        {"truncated data chunk", truncated},
        {"compressed", CafBuilder().desc(44100, "ima4", 0, 1, 16).data(kSamples, false).bytes()},
        {"float", CafBuilder().desc(44100, "lpcm", 1, 1, 32).data(kSamples, false).bytes()},
        {"8-bit", CafBuilder().desc(44100, "lpcm", 0, 1, 8).data(kSamples, false).bytes()},
        {"no format", CafBuilder().data(kSamples, false).bytes()},
        {"no data", CafBuilder().desc(44100, "lpcm", 0, 1, 16).bytes()},
        {"absurd rate", CafBuilder().desc(0, "lpcm", 0, 1, 16).data(kSamples, false).bytes()},
        {"empty", {}},
    };
    // Every bad file must fail and must also explain why in the error string.
    for (const auto& [name, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(media::parseCaf(bytes.data(), bytes.size(), &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        shutter_ = dir_ / "cameraSound9.caf";
        // 4410 samples of mono at 44100 Hz make a 0.1-second test sound.
        const auto bytes = CafBuilder().desc(44100, "lpcm", 0, 1, 16).data(std::vector<std::int16_t>(4410, 1000), false).bytes();
        std::ofstream(shutter_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // folder_ is declared before dir_, so it is built first and dir_ can read its path.
    const TempDir folder_{"media-sound"};
    const fs::path dir_ = folder_.path();
    fs::path shutter_;
};

TEST_F(SoundPlayerTest, SilentOutputRecordsEveryPlay) {
    media::SoundPlayer player(media::SoundPlayer::Output::Silent);
    EXPECT_FALSE(player.audible());
    const auto id = player.registerSound(shutter_);
    ASSERT_TRUE(id);
    // Registering the same file again returns the same id.
    EXPECT_EQ(player.registerSound(shutter_), id) << "registering twice loads twice";
    EXPECT_EQ(player.playCount(*id), 0);
    EXPECT_TRUE(player.play(*id));
    EXPECT_TRUE(player.play(*id));
    EXPECT_EQ(player.playCount(*id), 2);
    EXPECT_EQ(player.playLog(), (std::vector<std::string>{"cameraSound9", "cameraSound9"}));
    // Ids past the last registered one, and negative ids, are refused by play.
    EXPECT_FALSE(player.play(*id + 1));
    EXPECT_FALSE(player.play(-1));
}

TEST_F(SoundPlayerTest, EachSoundKeepsItsOwnLevel) {
    media::SoundPlayer player(media::SoundPlayer::Output::Silent);
    const auto shutter = player.registerSound(shutter_);
    const auto arming = player.registerSound("arming", media::PcmSound{22050, 1, std::vector<std::int16_t>(100, 1)});
    ASSERT_TRUE(shutter && arming);
    EXPECT_FLOAT_EQ(player.volume(*arming), 1.0f);
    player.setVolume(*arming, 0.2f);
    EXPECT_FLOAT_EQ(player.volume(*arming), 0.2f);
    EXPECT_FLOAT_EQ(player.volume(*shutter), 1.0f);
    // 7.0 is clamped to 1.0; an unknown id reads as volume 0 and setting it changes nothing.
    player.setVolume(*shutter, 7.0f);
    EXPECT_FLOAT_EQ(player.volume(*shutter), 1.0f);
    player.setVolume(*arming + 5, 0.5f);
    EXPECT_FLOAT_EQ(player.volume(*arming + 5), 0.0f);
}

TEST_F(SoundPlayerTest, MissingOrBrokenFilesAreNotRegistered) {
    media::SoundPlayer player(media::SoundPlayer::Output::Silent);
    std::string error;
    EXPECT_FALSE(player.registerSound(dir_ / "movie03_non.caf", &error));
    EXPECT_FALSE(error.empty());
    // The file starts with the right magic but is not a valid CAF, so registration still fails and
    // nothing is played.
    std::ofstream(dir_ / "broken.caf") << "caff but not really";
    EXPECT_FALSE(player.registerSound(dir_ / "broken.caf"));
    EXPECT_TRUE(player.playLog().empty());
}

TEST_F(SoundPlayerTest, SdlOutputMixesOverlappingPlays) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    media::SoundPlayer player(media::SoundPlayer::Output::Audio);
    EXPECT_TRUE(player.audible());
    const auto shutter = player.registerSound(shutter_);
    const auto stereo = player.registerSound("arming", media::PcmSound{22050, 2, std::vector<std::int16_t>(2205, -500)});
    ASSERT_TRUE(shutter);
    ASSERT_TRUE(stereo);
    // Five plays of the same sound overlap, and every one is accepted and counted.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(player.play(*shutter));
    EXPECT_TRUE(player.play(*stereo));
    EXPECT_EQ(player.playCount(*shutter), 5);
    EXPECT_EQ(player.playCount(*stereo), 1);
}

// Outputs that note what reaches them; the one in use can lose its device.
struct OutputLog {
    int opened = 0;
    bool lost = false;
    // Per output: the frames of each sound prepared, then each start as "output:sound".
    std::vector<std::vector<std::size_t>> prepared;
    std::vector<std::string> starts;
};

class LoggedOutput final : public media::AudioOutput {
public:
    // Each new output takes the next number, clears the lost flag and starts its own list of
    // prepared sounds.
    explicit LoggedOutput(std::shared_ptr<OutputLog> log) : log_(std::move(log)), number_(log_->opened++) {
        log_->lost = false;
        log_->prepared.emplace_back();
    }
    bool audible() const override { return true; }
    bool lost() const override { return log_->lost; }
    int prepare(const media::PcmSound& sound) override {
        log_->prepared[static_cast<std::size_t>(number_)].push_back(sound.frames());
        // The returned handle is the sound's index within this output's list: 0 for the first
        // prepared, 1 for the next.
        return static_cast<int>(log_->prepared[static_cast<std::size_t>(number_)].size()) - 1;
    }
    void start(int prepared, float) override {
        log_->starts.push_back(std::to_string(number_) + ":" + std::to_string(prepared));
    }

private:
    std::shared_ptr<OutputLog> log_;
    int number_;
};

TEST_F(SoundPlayerTest, ALostOutputIsOpenedAgainWithEverySound) {
    auto log = std::make_shared<OutputLog>();
    // The factory builds a fresh LoggedOutput on each call; the error string is left untouched.
    media::SoundPlayer player([log](std::string&) { return std::make_unique<LoggedOutput>(log); });
    const auto shutter = player.registerSound(shutter_);
    const auto arming = player.registerSound("arming", media::PcmSound{22050, 1, std::vector<std::int16_t>(100, 1)});
    ASSERT_TRUE(shutter && arming);
    // While the output is not lost, reopening keeps it and opens nothing new.
    player.reopenLostOutput();
    EXPECT_EQ(log->opened, 1) << "an output that plays is kept";

    log->lost = true;
    player.reopenLostOutput();
    ASSERT_EQ(log->opened, 2);
    // The new output prepares every registered sound in registration order: shutter (4410 frames),
    // then arming (100).
    EXPECT_EQ(log->prepared[1], (std::vector<std::size_t>{4410, 100}));
    EXPECT_TRUE(player.play(*arming));
    EXPECT_TRUE(player.play(*shutter));
    // Arming was prepared second on output 1, so it starts as "1:1"; shutter then starts as "1:0".
    EXPECT_EQ(log->starts, (std::vector<std::string>{"1:1", "1:0"}));
    EXPECT_EQ(player.playCount(*shutter), 1);
}

}  // namespace
