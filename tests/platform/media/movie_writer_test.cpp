/*
 * Records short movies with MovieWriter into a temporary folder and checks them through ffprobe,
 * the writer's own result and the file's bytes. Frames come from makeFrame and sound from tone,
 * each stamped with nanosecond times; a movie's times count from its first frame, wherever the
 * clock stands. Every recording follows the same order: construct the writer with settings, start
 * it with a path and optional open and finish callbacks, append, then call finishAndWait.
 * HeldEncoder stops the encoder thread inside beforeEachFrame, so tests can fill the queue while
 * nothing is taken from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "platform/core/clock.h"
#include "platform/media/encoder_choice.h"
#include "platform/media/movie_writer.h"
#include "tests/platform/media/movie_probe.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using media::MovieSettings;
using media::MovieWriter;

using movie_test::kFramePeriod;

// A grey picture with a bright bar that moves with the frame number, so frames differ.
media::Image makeFrame(int w, int h, int n) {
    media::Image img = media::Image::create(w, h);
    img.fill(60, 70, 80);
    // The bar moves 8 pixels per frame and wraps: frame 45 starts at 360 % 320 = 40. Near the
    // right edge std::min clips it, so frame 39 covers only columns 312 to 319.
    const int x0 = (n * 8) % w;
    for (int y = 0; y < h; ++y)
        for (int x = x0; x < std::min(w, x0 + 16); ++x) {
            std::uint8_t* p = img.row(y) + x * 4;
            p[0] = 240, p[1] = 220, p[2] = 30;
        }
    return img;
}

// `count` samples of a 440 Hz sine at 48 kHz, mono, continuing from sample `first`.
std::vector<std::int16_t> tone(std::int64_t first, std::size_t count) {
    std::vector<std::int16_t> s(count);
    // The phase comes from the absolute sample index first+i, so consecutive pieces join without a
    // jump.
    for (std::size_t i = 0; i < count; ++i)
        s[i] = static_cast<std::int16_t>(
            8000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(first + static_cast<std::int64_t>(i)) / 48000.0));
    return s;
}

// Fixture with a private folder, settings small enough to encode quickly, and a helper that
// records a fixed two-second movie.
class MovieWriterTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static MovieSettings smallSettings() {
        MovieSettings s;
        s.width = 320;
        s.height = 240;
        // Frames come faster than real time here; the writer waits instead of dropping them.
        s.waitWhenFull = true;
        return s;
    }

    // Two seconds of frames at 30 fps on a manual clock, with 20 ms pieces of tone in between.
    static media::MovieResult recordTwoSeconds(MovieWriter& writer, const std::string& file, bool sound) {
        // Stays "not called" unless start invokes the open callback; an empty string there means
        // the file opened.
        std::string openError = "not called";
        writer.start(file, {[&](const std::string& e) { openError = e; }, nullptr});
        core::ManualClock clock;
        clock.setNow(5'000'000'000);  // the movie starts wherever the clock stands
        const core::Nanos start = clock.now();
        std::int64_t samples = 0;
        // Pieces are 960 samples, 20 ms at 48 kHz. For frame 0 the pieces at 0 and 20 ms go in,
        // and the one at 40 ms waits because it is past the next frame at 33.3 ms.
        for (int i = 0; i < 60; ++i) {
            EXPECT_TRUE(writer.appendVideo(makeFrame(320, 240, i), start + i * kFramePeriod));
            // Sound up to the next frame.
            while (sound && samples * 1'000'000'000LL / 48000 < (i + 1) * kFramePeriod) {
                auto piece = tone(samples, 960);
                writer.appendAudio(piece.data(), piece.size(), 48000, 1, start + samples * 1'000'000'000LL / 48000);
                samples += 960;
            }
        }
        // Blocks until the encoder thread has finished the file.
        auto r = writer.finishAndWait();
        EXPECT_EQ(openError, "");
        return r;
    }

    const TempDir folder_{"movie-writer"};
    const fs::path dir_ = folder_.path();
};

// One recording setup and what ffprobe should report for it; a null expectedLocation means no
// location tag is expected.
struct ProbeCase {
    const char* name;
    int rotation;
    std::optional<media::MovieLocation> location;
    bool sound;
    double expectedRotation;  // as ffprobe reports it: counter-clockwise
    const char* expectedLocation;
};

TEST_F(MovieWriterTest, TwoSecondRecordingsReadBackWithFfprobe) {
    // Rotation is given clockwise and read back counter-clockwise, so 90 becomes -90 and 270
    // becomes 90. Locations are ISO 6709 text, with the longitude padded to three integer digits,
    // as in -070.2500.
    const ProbeCase cases[] = {
        {"plain", 0, std::nullopt, true, 0, nullptr},
        {"portrait_located", 90, media::MovieLocation{35.6895, 139.6917}, true, -90, "+35.6895+139.6917/"},
        {"upside_down_silent", 270, media::MovieLocation{-33.8688, -70.25}, false, 90, "-33.8688-070.2500/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = smallSettings();
        s.rotationDegrees = c.rotation;
        s.location = c.location;
        // With audio off there must be no sound track at all, as checked below.
        s.audio = c.sound;
        MovieWriter writer(s);
        const std::string file = path(std::string(c.name) + ".mov");
        auto r = recordTwoSeconds(writer, file, c.sound);
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.framesWritten, 60u);
        EXPECT_EQ(r.framesDropped, 0u);

        auto info = movie_test::probe(file);
        ASSERT_FALSE(info.is_null());
        // find returning 0 means the format name starts with mov, since ffprobe lists several
        // names in one string.
        EXPECT_EQ(info["format"]["format_name"].get<std::string>().find("mov"), 0u);
        EXPECT_NEAR(movie_test::seconds(info["format"], "duration"), 2.0, 0.1);

        auto video = movie_test::stream(info, "video");
        ASSERT_FALSE(video.is_null());
        EXPECT_EQ(video["codec_name"], "h264");
        EXPECT_EQ(video["width"], 320);
        EXPECT_EQ(video["height"], 240);
        EXPECT_EQ(video["avg_frame_rate"], "30/1");
        // ffprobe reports nb_frames and the frame rates as strings.
        EXPECT_EQ(video["nb_frames"], "60");
        double rotation = 0;
        // Rotation is read from the stream's side data; without any, it counts as 0.
        if (video.contains("side_data_list"))
            for (const auto& sd : video["side_data_list"])
                if (sd.contains("rotation")) rotation = sd["rotation"].get<double>();
        EXPECT_EQ(rotation, c.expectedRotation);

        auto audio = movie_test::stream(info, "audio");
        if (c.sound) {
            ASSERT_FALSE(audio.is_null());
            EXPECT_EQ(audio["codec_name"], "aac");
            EXPECT_EQ(audio["sample_rate"], "48000");
            EXPECT_EQ(audio["channels"], 1);
            EXPECT_NEAR(movie_test::seconds(audio, "duration"), 2.0, 0.1);
        } else {
            EXPECT_TRUE(audio.is_null());
        }

        // value returns an empty object when the format has no tags, so the lookups below still
        // work.
        const auto& tags = info["format"].value("tags", nlohmann::json::object());
        if (c.expectedLocation) {
            ASSERT_TRUE(tags.contains("location"));
            EXPECT_EQ(tags["location"], c.expectedLocation);
        } else {
            EXPECT_FALSE(tags.contains("location"));
        }
    }
}

TEST_F(MovieWriterTest, TimingComesFromTimestampsNotFrameCount) {
    // Thirty frames stamped 1/15 s apart make a two-second movie even though it is set for 30 fps.
    MovieWriter writer(smallSettings());
    const std::string file = path("slow.mov");
    writer.start(file, {});
    for (int i = 0; i < 30; ++i) writer.appendVideo(makeFrame(320, 240, i), i * 2 * kFramePeriod);
    auto r = writer.finishAndWait();
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.framesWritten, 30u);
    auto video = movie_test::stream(movie_test::probe(file), "video");
    ASSERT_FALSE(video.is_null());
    // The duration is the last frame's start, 29 * 2/30 s, plus one frame period of 1/30 s: 59/30
    // ≈ 1.967 s.
    EXPECT_NEAR(movie_test::seconds(video, "duration"), 29 * 2.0 / 30 + 1.0 / 30, 0.01);
    EXPECT_EQ(video["nb_frames"], "30");
}

TEST_F(MovieWriterTest, SoundBeforeTheFirstFrameIsCutAndSoundOnlyMoviesGetSilence) {
    auto s = smallSettings();
    MovieWriter writer(s);
    const std::string file = path("early_sound.mov");
    writer.start(file, {});
    // The video starts at 1 s, so any sound stamped earlier comes before the movie's start.
    const core::Nanos start = 1'000'000'000;
    // Half a second of sound arrives before the first frame.
    for (std::int64_t n = -24000; n < 48000; n += 960) {
        // n runs from -24000 in steps of 960. The first 25 pieces, 24000 samples, fall before the
        // first frame and are cut, leaving exactly 48000.
        auto piece = tone(n, 960);
        writer.appendAudio(piece.data(), piece.size(), 48000, 1, start + n * 1'000'000'000LL / 48000);
    }
    for (int i = 0; i < 30; ++i) writer.appendVideo(makeFrame(320, 240, i), start + i * kFramePeriod);
    auto r = writer.finishAndWait();
    ASSERT_TRUE(r.complete);
    // 48000 samples are 1 s, the span of the 30 frames.
    EXPECT_EQ(r.audioSamplesWritten, 48000u);

    // A movie with a sound track but no sound gets a silent track as long as the video.
    MovieWriter quiet(s);
    const std::string quietFile = path("quiet.mov");
    quiet.start(quietFile, {});
    for (int i = 0; i < 30; ++i) quiet.appendVideo(makeFrame(320, 240, i), i * kFramePeriod);
    // The settings keep a sound track, yet this writer is given no sound, so the track must be
    // silence as long as the 30 frames, 1.0 s.
    ASSERT_TRUE(quiet.finishAndWait().complete);
    auto audio = movie_test::stream(movie_test::probe(quietFile), "audio");
    ASSERT_FALSE(audio.is_null());
    EXPECT_NEAR(movie_test::seconds(audio, "duration"), 1.0, 0.05);
}

// Holds the encoder thread before each frame it takes, until released.
class HeldEncoder {
public:
    // The hook shares State through a shared_ptr, so the copy handed to the writer keeps it alive.
    // It marks entry, wakes waitUntilHolding and blocks until release; after that it passes
    // straight through for every later frame.
    std::function<void()> hook() const {
        return [state = state_] {
            std::unique_lock lock(state->m);
            state->entered = true;
            state->cv.notify_all();
            state->cv.wait(lock, [&] { return state->released; });
        };
    }
    // Returns once the encoder thread has entered the hook with a frame.
    void waitUntilHolding() const {
        std::unique_lock lock(state_->m);
        state_->cv.wait(lock, [&] { return state_->entered; });
    }
    // Sets the flag under the lock so the hook's wait cannot miss it, then wakes the waiter.
    void release() const {
        {
            std::lock_guard lock(state_->m);
            state_->released = true;
        }
        state_->cv.notify_all();
    }

private:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool entered = false;
        bool released = false;
    };
    // Shared with every hook copy, which may still run on the writer's thread.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST_F(MovieWriterTest, FramesFindingTheQueueFullAreCountedAsDropped) {
    auto s = smallSettings();
    // The queue holds two frames and drops frames when full, so while frame 0 is held only two
    // more frames fit.
    s.queueCapacity = 2;
    s.waitWhenFull = false;
    const HeldEncoder held;
    s.beforeEachFrame = held.hook();
    MovieWriter writer(s);
    writer.start(path("dropping.mov"), {});
    ASSERT_TRUE(writer.appendVideo(makeFrame(320, 240, 0), 0));
    // The encoder holds frame 0; the queue is empty again.
    held.waitUntilHolding();
    int accepted = 0;
    for (int i = 1; i <= 10; ++i) accepted += writer.appendVideo(makeFrame(320, 240, i), i * kFramePeriod) ? 1 : 0;
    // Frames 1 and 2 fill the queue; frames 3 to 10, eight in all, are dropped.
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(writer.framesDropped(), 8u);
    held.release();
    auto r = writer.finishAndWait();
    EXPECT_TRUE(r.complete);
    // Frame 0 plus the two queued frames.
    EXPECT_EQ(r.framesWritten, 3u);
    EXPECT_EQ(r.framesDropped, 8u);
}

// Sound cannot be dropped the way a frame is: the track has no gaps, so every later piece would
// sound early. A stalled encoder gets all of it once it goes on.
TEST_F(MovieWriterTest, SoundWaitingForAStalledEncoderIsAllWritten) {
    auto s = smallSettings();
    // Frames may be dropped here, but sound must still be kept.
    s.waitWhenFull = false;
    const HeldEncoder held;
    s.beforeEachFrame = held.hook();
    MovieWriter writer(s);
    const std::string file = path("stalled.mov");
    writer.start(file, {});
    ASSERT_TRUE(writer.appendVideo(makeFrame(320, 240, 0), 0));
    held.waitUntilHolding();
    // Twenty seconds of sound in 10 ms pieces, all while the encoder holds the first frame.
    constexpr std::int64_t kPiece = 480;
    // 960000 samples in 480-sample pieces make 2000 calls, all made while frame 0 is held.
    constexpr std::int64_t kSamples = 20 * 48000;
    for (std::int64_t n = 0; n < kSamples; n += kPiece) {
        auto piece = tone(n, kPiece);
        // Each piece must be accepted even though the encoder takes nothing meanwhile.
        EXPECT_TRUE(writer.appendAudio(piece.data(), piece.size(), 48000, 1, n * 1'000'000'000LL / 48000)) << n;
    }
    // A last frame one period before 20 s makes the video reach 20 s, matching the sound.
    writer.appendVideo(makeFrame(320, 240, 1), 20'000'000'000LL - kFramePeriod);
    held.release();
    auto r = writer.finishAndWait();
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.audioSamplesWritten, static_cast<std::uint64_t>(kSamples));
    auto audio = movie_test::stream(movie_test::probe(file), "audio");
    ASSERT_FALSE(audio.is_null());
    EXPECT_NEAR(movie_test::seconds(audio, "duration"), 20.0, 0.05);
}

TEST_F(MovieWriterTest, WaitingWriterDropsNothing) {
    auto s = smallSettings();
    // The queue has one slot, but smallSettings waits when full, so each append waits for room
    // instead of dropping a frame.
    s.queueCapacity = 1;
    MovieWriter writer(s);
    writer.start(path("waiting.mov"), {});
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(writer.appendVideo(makeFrame(320, 240, i), i * kFramePeriod));
    auto r = writer.finishAndWait();
    EXPECT_EQ(r.framesWritten, 40u);
    EXPECT_EQ(r.framesDropped, 0u);
}

TEST_F(MovieWriterTest, FramesOfAnotherSizeAreScaledToTheMovie) {
    MovieWriter writer(smallSettings());
    const std::string file = path("scaled.mov");
    writer.start(file, {});
    writer.appendVideo(makeFrame(320, 240, 0), 0);
    // 641 by 359 is larger and odd-sized, and 100 by 60 is smaller; both must come out at 320 by
    // 240.
    writer.appendVideo(makeFrame(641, 359, 1), kFramePeriod);
    writer.appendVideo(makeFrame(100, 60, 2), 2 * kFramePeriod);
    auto r = writer.finishAndWait();
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.framesWritten, 3u);
    auto video = movie_test::stream(movie_test::probe(file), "video");
    EXPECT_EQ(video["width"], 320);
    EXPECT_EQ(video["height"], 240);
}

// A device that is not a VAAPI render node (or is not there) fails to open; the movie is made in
// software all the same and its result says which encoder made it and why.
TEST_F(MovieWriterTest, AHardwareDeviceThatFailsToOpenFallsBackToSoftware) {
    // A regular file named like a render node, so opening it as a device fails; the second path
    // lies in a folder that does not exist.
    const std::string notADevice = path("renderD128");
    { std::ofstream(notADevice) << "not a device"; }
    const std::string devices[] = {notADevice, path("missing/renderD129")};
    for (const auto& device : devices) {
        SCOPED_TRACE(device);
        auto s = smallSettings();
        // The heaviest settings, extra x264 options and all, on a small picture.
        s.software = media::softwareEncoderFor(3840, 2160, 30);
        s.hardwareDevice = device;
        MovieWriter writer(s);
        const std::string file = path("fallback.mov");
        auto r = recordTwoSeconds(writer, file, false);
        ASSERT_TRUE(r.complete) << r.error;
        EXPECT_EQ(r.framesWritten, 60u);
        const std::string failed = "hardware " + device + " not used (opening the device: ";
        const std::string software = "); " + media::describe(s.software);
        // rfind from position 0 tests for a prefix. The result first names the device and why it
        // failed, and after "); " it describes the software encoder.
        EXPECT_EQ(r.encoder.rfind(failed, 0), 0u) << r.encoder;
        // Checked first so that substr below cannot start before the beginning of the string.
        ASSERT_GE(r.encoder.size(), software.size());
        EXPECT_EQ(r.encoder.substr(r.encoder.size() - software.size()), software) << r.encoder;
        auto video = movie_test::stream(movie_test::probe(file), "video");
        EXPECT_EQ(video["codec_name"], "h264");
        EXPECT_EQ(video["pix_fmt"], "yuv420p");
    }
}

// The encoder writes the options it ran with into the stream: the rate control, quantiser and
// extra options chosen for a size must be the ones the movie was made with.
TEST_F(MovieWriterTest, TheChosenEncoderSettingsAreTheOnesInTheStream) {
    struct Case {
        const char* name;
        media::SoftwareEncoderSettings software;
        std::vector<std::string> options;  // as x264 spells them in its record
    };
    // Each option keeps its trailing space so it cannot match a longer value, such as threads=3
    // against threads=30.
    const Case cases[] = {
        {"default", {}, {"rc=crf ", "crf=23.0 ", "deadzone=21,11 "}},
        {"1080p30", media::softwareEncoderFor(1920, 1080, 30), {"rc=crf ", "crf=23.0 ", "threads=3 "}},
        {"4k", media::softwareEncoderFor(3840, 2160, 30), {"rc=cqp ", "qp=22 ", "chroma_me=0 ", "deadzone=32,32 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = smallSettings();
        s.software = c.software;
        MovieWriter writer(s);
        const std::string file = path(std::string(c.name) + ".mov");
        ASSERT_TRUE(recordTwoSeconds(writer, file, false).complete);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The encoder's settings record is text inside the stream, found by its marker and read up
        // to the next NUL byte.
        const auto at = bytes.find(" - options: ");
        ASSERT_NE(at, std::string::npos);
        const std::string record = bytes.substr(at, bytes.find('\0', at) - at);
        for (const auto& option : c.options) EXPECT_NE(record.find(option), std::string::npos) << option << " in " << record;
    }
}

TEST_F(MovieWriterTest, FailuresAreReportedOnceAndNeverAsComplete) {
    struct Case {
        const char* name;
        std::string file;
        MovieSettings settings;
    };
    // Settings the writer must refuse, as the cases show: a width of 321 and a 45-degree rotation.
    auto odd = smallSettings();
    odd.width = 321;
    auto tilted = smallSettings();
    tilted.rotationDegrees = 45;
    const Case cases[] = {
        {"unwritable", "/nonexistent-dir/movie.mov", smallSettings()},
        {"odd size", path("odd.mov"), odd},
        {"tilted", path("tilted.mov"), tilted},
        {"no path", "", smallSettings()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The callbacks may run on the writer's thread, so their variables are guarded and read
        // back under the same lock.
        std::mutex m;
        std::string opened = "not called";
        int finishedCalls = 0;
        MovieWriter writer(c.settings);
        writer.start(c.file, {[&](const std::string& e) {
                                  std::lock_guard lock(m);
                                  opened = e;
                              },
                              [&](const media::MovieResult&) {
                                  std::lock_guard lock(m);
                                  ++finishedCalls;
                              }});
        auto r = writer.finishAndWait();
        std::lock_guard lock(m);
        EXPECT_NE(opened, "");
        EXPECT_NE(opened, "not called");
        // The finish callback is called exactly once, even though start already failed.
        EXPECT_EQ(finishedCalls, 1);
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(r.error, opened);
        // A failed writer refuses any further frames.
        EXPECT_FALSE(writer.appendVideo(makeFrame(320, 240, 0), 0));
    }
}

TEST(MovieLocationTest, Iso6709Text) {
    struct Case {
        double lat, lon;
        std::optional<std::string> text;
    };
    // Latitude has two integer digits and longitude three, each with a sign, four decimals and a
    // trailing slash. Values past ±90 or ±180, NaN and infinity give no text.
    const Case cases[] = {
        {35.6895, 139.6917, "+35.6895+139.6917/"},
        {-33.8688, 151.2093, "-33.8688+151.2093/"},
        {9.5, -0.25, "+09.5000-000.2500/"},
        {90, -180, "+90.0000-180.0000/"},
        {90.01, 0, std::nullopt},
        {0, 180.5, std::nullopt},
        {NAN, 0, std::nullopt},
        {0, INFINITY, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(media::iso6709({c.lat, c.lon}), c.text) << c.lat << "," << c.lon;
}

}  // namespace
