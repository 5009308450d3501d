/*
 * Plays back one movie of numbered frames, recorded once for the whole suite, through MovieReader
 * and MoviePlayer. The reader tests check the stream facts, each frame's number and time, the
 * amount of sound, and how close a seek lands. The player test runs on a run loop driven by a
 * manual clock. Loop time, not wall time, therefore decides which frames show and when the end is
 * reached.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/movie_player.h"
#include "platform/media/movie_reader.h"
#include "recorded_movie.h"
#include "tests/support/temp_dir.h"

namespace media {
namespace {

namespace fs = std::filesystem;

class MoviePlayback : public ::testing::Test {
protected:
    // Records 60 frames at 320 by 240 before any test runs; a fatal assertion here fails the whole
    // suite.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>("movie-player");
        const auto r = testing::recordNumberedMovie(movie(), 320, 240, 60);
        ASSERT_TRUE(r.complete) << r.error;
    }
    static void TearDownTestSuite() { folder_.reset(); }
    static fs::path movie() { return folder_->path() / "numbered.mov"; }

    // The movie is recorded once for the suite.
    static inline std::unique_ptr<TempDir> folder_;
};

TEST_F(MoviePlayback, ReaderDecodesEveryFrameToTheLastWithItsSound) {
    auto reader = MovieReader::open(movie());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->info().width, 320);
    EXPECT_EQ(reader->info().height, 240);
    EXPECT_NEAR(reader->info().frameRate, 30, 0.01);
    EXPECT_NEAR(reader->info().duration, 2.0, 0.05);
    EXPECT_TRUE(reader->info().hasAudio);
    int frames = 0;
    double lastTime = -1;
    std::size_t samples = 0;
    for (auto item = reader->next(); !item.atEnd(); item = reader->next()) {
        // Counts sample frames, dividing the interleaved values by the channel count, so samples /
        // kSampleRate gives seconds.
        if (item.audio) samples += item.audio->samples.size() / AudioBlock::kChannels;
        if (!item.video) continue;
        EXPECT_EQ(testing::frameNumber(item.video->image), frames) << "at " << item.video->time;
        EXPECT_GT(item.video->time, lastTime);
        lastTime = item.video->time;
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    // Frame 59 at 30 fps starts at 59/30 ≈ 1.967 s.
    EXPECT_NEAR(lastTime, 59.0 / 30, 0.001);
    EXPECT_NEAR(static_cast<double>(samples) / AudioBlock::kSampleRate, 2.0, 0.1);
}

TEST_F(MoviePlayback, SeekLandsWithinOneFrame) {
    auto reader = MovieReader::open(movie());
    ASSERT_TRUE(reader);
    for (double target : {1.0, 0.5, 1.9, 0.0, 1.23}) {
        ASSERT_TRUE(reader->seek(target));
        auto item = reader->next();
        while (!item.atEnd() && !item.video) item = reader->next();
        ASSERT_TRUE(item.video) << target;
        // The allowed error is one frame period, 1/30 s, plus rounding slack. The picture's number
        // must match its own timestamp: 1.233 s rounds to frame 37.
        EXPECT_LE(std::abs(item.video->time - target), 1.0 / 30 + 1e-6) << target;
        EXPECT_EQ(testing::frameNumber(item.video->image), static_cast<int>(std::lround(item.video->time * 30)));
    }
    EXPECT_FALSE(MovieReader::open(folder_->path() / "missing.mov"));
}

TEST_F(MoviePlayback, PlaysToTheEndOnTheLoopClockWithNoFrameLate) {
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    core::MainLoopScope scope(loop);
    MoviePlayer player(MovieReader::open(movie()), loop, std::make_shared<core::LoopQueue>(loop, "decode"));
    std::vector<int> shown;
    int ends = 0;
    player.onFrame = [&](const Image& image, double) { shown.push_back(testing::frameNumber(image)); };
    player.onEnd = [&] { ++ends; };
    player.play();
    // The manual clock moves only as the loop runs, so after 1.0 s of loop time playback stands at
    // exactly 1.0 s.
    loop.runFor(1.0);
    EXPECT_NEAR(player.currentTime(), 1.0, 1e-6);
    player.pause();
    loop.runFor(5.0);
    EXPECT_EQ(ends, 0) << "paused";
    player.play();
    // 1.0 s already played plus 1.5 s goes past the 2.0 s end, so onEnd fires once and playback
    // stops.
    loop.runFor(1.5);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.isPlaying());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 59);
    EXPECT_EQ(shown.size(), 60u);
    EXPECT_EQ(player.stats().framesLate, 0);

    // A seek while paused shows the picture there.
    shown.clear();
    // Frame 30 lies at 1.0 s; a tolerance of one frame also allows the neighbouring picture.
    player.seek(1.0);
    loop.runFor(0.1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], 30, 1);
    EXPECT_NEAR(player.currentTime(), 1.0, 1e-9);
    // Playing again from the end starts over.
    player.seek(2.0);
    player.play();
    loop.runFor(2.5);
    EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace media
