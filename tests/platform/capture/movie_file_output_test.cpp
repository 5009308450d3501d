/*
 * Tests MovieFileOutput on a manual clock. The fixture's feed schedules video frames and audio
 * pieces on the loop as a session would; a test starts and stops recordings, runs the loop, and
 * checks the written file with ffprobe-based probes. Delegate counts the start and finish messages
 * and keeps their paths, error and thread. Each test can then require one start and one finish,
 * delivered on the test's own thread. Time moves only with the loop, so runFor(0) after a stop is
 * where the finish is expected. A forked child takes the write-failure case so that its file-size
 * limit stays out of the test process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/capture/movie_file_output.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/media/movie_probe.h"
#include "tests/platform/media/movie_probe.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using capture::MovieFileOutput;
using capture::RecordingOrientation;

struct Delegate : capture::RecordingDelegate {
    int started = 0;
    int finished = 0;
    std::string startPath, finishPath;
    std::optional<capture::RecordingError> error;
    // The thread of the most recent message, start or finish.
    std::thread::id thread;
    void movieFileOutputDidStartRecording(const std::string& path) override {
        ++started;
        startPath = path;
        thread = std::this_thread::get_id();
    }
    void movieFileOutputDidFinishRecording(const std::string& path,
                                           const std::optional<capture::RecordingError>& e) override {
        ++finished;
        finishPath = path;
        error = e;
        thread = std::this_thread::get_id();
    }
};

// Notes the clock's time of the end.
struct TimedDelegate : Delegate {
    explicit TimedDelegate(std::shared_ptr<core::Clock> c) : clock(std::move(c)) {}
    void movieFileOutputDidFinishRecording(const std::string& path,
                                           const std::optional<capture::RecordingError>& e) override {
        Delegate::movieFileOutputDidFinishRecording(path, e);
        // Called after the base, so the counts are already updated; the time is the manual
        // clock's, not real time.
        finishedAt = clock->now();
    }
    std::shared_ptr<core::Clock> clock;
    core::Nanos finishedAt = 0;
};

// Takes the first rotation in the stream's side data and maps it into [0, 360), so −90 becomes
// 270. A stream without side data counts as unrotated.
double rotationOf(const nlohmann::json& video) {
    if (video.contains("side_data_list"))
        for (const auto& sd : video["side_data_list"])
            if (sd.contains("rotation")) return std::fmod(sd["rotation"].get<double>() + 360, 360);
    return 0;
}

// A session stand-in on the manual clock: 30 frames a second and 20 ms pieces of a 440 Hz tone.
class MovieFileOutputTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The two timers replace any held by the fixture. Their callbacks keep a reference to output,
    // so each test invalidates them before that output goes away.
    void feed(MovieFileOutput& output) {
        frameTimer_ = loop_.scheduleRepeating(1.0 / 30, [this, &output] {
            capture::VideoFrame f;
            f.image = media::Image::create(320, 240);
            // The first value rises by 4 each frame and wraps as a byte every 64 frames, so
            // successive frames differ.
            f.image.fill(static_cast<std::uint8_t>(frameIndex_ * 4), 90, 120);
            f.timestamp = clock_->now();
            f.index = frameIndex_++;
            output.sessionDidDeliverVideo(f);
        });
        soundTimer_ = loop_.scheduleRepeating(0.02, [this, &output] {
            capture::AudioBuffer b;
            // 960 samples at 48 kHz are 20 ms, one timer period.
            b.samples.resize(960);
            for (auto& s : b.samples) {
                // sample_ runs on across pieces, so the tone's phase is continuous; the amplitude
                // of 6000 is well inside the 16-bit range.
                s = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(sample_) / 48000));
                ++sample_;
            }
            // The piece was heard during the 20 ms before it arrives.
            b.timestamp = clock_->now() - 20'000'000;
            output.sessionDidDeliverAudio(b);
        });
    }

    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>();
    core::RunLoop loop_{clock_};
    core::MainLoopScope scope_{loop_};
    core::Timer frameTimer_, soundTimer_;
    // Both counters keep running across every case and feed call within one test.
    std::uint64_t frameIndex_ = 0;
    std::int64_t sample_ = 0;
    const TempDir folder_{"movie-output"};
    const fs::path dir_ = folder_.path();
};

struct RecordCase {
    const char* name;
    RecordingOrientation orientation;
    std::optional<media::MovieLocation> location;
    bool sound;
    double rotation;  // as ffprobe reports it: counter-clockwise, here from 0 to 360
    // The ISO 6709 string expected in the format's location tag, or null when no location is set.
    const char* locationTag;
};

TEST_F(MovieFileOutputTest, RecordsTwoSecondsOnTheManualClock) {
    // Portrait is a 90° clockwise turn (see the last test), which rotationOf reads back as 270.
    const RecordCase cases[] = {
        {"portrait_here", RecordingOrientation::Portrait, media::MovieLocation{35.6895, 139.6917}, true, 270,
         "+35.6895+139.6917/"},
        {"landscape_nowhere", RecordingOrientation::LandscapeRight, std::nullopt, true, 0, nullptr},
        {"left_silent", RecordingOrientation::LandscapeLeft, std::nullopt, false, 180, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieFileOutput output;
        feed(output);
        loop_.runFor(0.1);  // the session runs before the press
        output.setRecordingOrientation(c.orientation);
        output.setRecordingLocation(c.location);
        output.setRecordsAudio(c.sound);
        auto delegate = std::make_shared<Delegate>();
        const std::string file = path(std::string(c.name) + ".mov");
        output.startRecording(file, delegate);
        EXPECT_TRUE(output.isRecording());
        EXPECT_EQ(delegate->started, 0);  // messages come from the loop, never from inside the call
        loop_.runFor(2.0);
        EXPECT_EQ(delegate->started, 1);
        EXPECT_EQ(delegate->startPath, file);
        // recordedDuration follows the media fed in, about 2 s after two seconds of loop time.
        EXPECT_NEAR(output.recordedDuration(), 2.0, 0.05);
        output.stopRecording();
        EXPECT_FALSE(output.isRecording());
        // The loop waits for the encoder to finish before it goes on: no real time passes here.
        loop_.runFor(0);
        EXPECT_EQ(delegate->finished, 1);
        EXPECT_EQ(delegate->finishPath, file);
        EXPECT_FALSE(delegate->error.has_value()) << delegate->error->message;
        EXPECT_EQ(delegate->thread, std::this_thread::get_id());
        EXPECT_EQ(output.droppedFrameCount(), 0u);
        // A further second of loop time must bring no more messages.
        loop_.runFor(1.0);
        EXPECT_EQ(delegate->started, 1);
        EXPECT_EQ(delegate->finished, 1);

        auto info = movie_test::probe(file);
        ASSERT_FALSE(info.is_null());
        EXPECT_NEAR(movie_test::seconds(info["format"], "duration"), 2.0, 0.1);
        auto video = movie_test::stream(info, "video");
        ASSERT_FALSE(video.is_null());
        EXPECT_EQ(video["codec_name"], "h264");
        EXPECT_EQ(video["avg_frame_rate"], "30/1");
        EXPECT_EQ(rotationOf(video), c.rotation);
        auto audio = movie_test::stream(info, "audio");
        if (c.sound) {
            ASSERT_FALSE(audio.is_null());
            EXPECT_EQ(audio["codec_name"], "aac");
            EXPECT_NEAR(movie_test::seconds(audio, "duration"), 2.0, 0.1);
        } else {
            EXPECT_TRUE(audio.is_null());
        }
        const auto tags = info["format"].value("tags", nlohmann::json::object());
        if (c.locationTag)
            EXPECT_EQ(tags.value("location", ""), c.locationTag);
        else
            EXPECT_FALSE(tags.contains("location"));
        // Stops this case's feed before its output is destroyed at the end of the iteration.
        frameTimer_.invalidate();
        soundTimer_.invalidate();
    }
}

// The disk refuses the movie's writes (a file-size limit stands for it) before its first fragment
// is whole. The manual clock does not run on past the failure before its end has reached the
// delegate: a headless run sees the end at the moment of the failure, however fast the loop goes.
// Nothing of the movie plays, so nothing of it is kept.
TEST_F(MovieFileOutputTest, AFailedWriteEndsTheRecordingBeforeVirtualTimeRunsOn) {
    const std::string file = path("limited.mov");
    // Flushes stdio before forking so that buffered output is not written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // With SIGXFSZ ignored, going past the limit makes writes fail instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // A cap of 20 000 bytes on any file the child writes.
        const rlimit limit{20'000, 20'000};
        setrlimit(RLIMIT_FSIZE, &limit);
        int code = 0;
        {
            MovieFileOutput output;
            feed(output);
            loop_.runFor(0.1);
            auto delegate = std::make_shared<TimedDelegate>(clock_);
            const core::Nanos start = clock_->now();
            output.startRecording(file, delegate);
            // How much the encoder had taken in at the last look while recording: it stops growing
            // when the write fails, whether or not the loop waits for the end.
            double encoded = 0;
            core::Timer look = loop_.scheduleRepeating(0.05, [&output, &encoded] {
                if (output.isRecording()) encoded = output.recordedDuration();
            });
            // Sixty seconds of loop time, far more than the recording could last under the cap;
            // the checks below depend on when the end arrived, not on this length.
            loop_.runFor(60.0);
            look.invalidate();
            // The screen runs at most a few frames (those queued and inside the encoder) ahead of it.
            if (delegate->finished != 1 || output.isRecording() ||
                core::nanosToSeconds(delegate->finishedAt - start) > encoded + 1.5) {
                code = 2;
            } else if (!delegate->error || !delegate->error->writeFailed) {
                code = 3;
            } else if (delegate->error->recordingSuccessfullyFinished) {
                code = 4;
            }
            frameTimer_.invalidate();
            soundTimer_.invalidate();
        }
        // _exit leaves the child without running destructors or gtest's exit handlers; the result
        // reaches the parent only through the code.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the end came after the clock had run on, 3: no write failure, 4: said playable";
    // Checked in the parent after the child has exited: neither the movie nor its fragments file
    // may be left.
    EXPECT_FALSE(std::filesystem::exists(file)) << "no whole fragment: nothing of it is kept";
    EXPECT_FALSE(std::filesystem::exists(media::movieFragmentsPath(file)));
}

TEST_F(MovieFileOutputTest, RecordingsThatCannotStartFinishOnceWithAnError) {
    struct Case {
        const char* name;
        bool sessionRunning;
        std::string file;
    };
    // The first two cases fail on the path; the third has a valid path but no frames, because feed
    // is not called.
    const Case cases[] = {
        {"unwritable path", true, "/nonexistent-folder/movie.mov"},
        {"empty path", true, ""},
        {"no frames", false, path("idle.mov")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieFileOutput output;
        if (c.sessionRunning) feed(output);
        loop_.runFor(0.1);
        auto delegate = std::make_shared<Delegate>();
        output.startRecording(c.file, delegate);
        // A failed start still reports its finish only through the loop.
        loop_.runFor(0);
        EXPECT_FALSE(output.isRecording());
        EXPECT_EQ(delegate->started, 0);
        EXPECT_EQ(delegate->finished, 1);
        ASSERT_TRUE(delegate->error.has_value());
        EXPECT_FALSE(delegate->error->message.empty());
        EXPECT_FALSE(delegate->error->recordingSuccessfullyFinished);
        // Stopping after the failure must not finish the delegate a second time.
        output.stopRecording();
        loop_.runFor(0.5);
        EXPECT_EQ(delegate->finished, 1);
        frameTimer_.invalidate();
        soundTimer_.invalidate();
    }
}

TEST_F(MovieFileOutputTest, StopWithoutStartSaysNothing) {
    MovieFileOutput output;
    feed(output);
    loop_.runFor(0.2);
    output.stopRecording();
    loop_.runFor(0.2);
    EXPECT_FALSE(output.isRecording());
    EXPECT_EQ(output.recordedDuration(), 0.0);
}

TEST_F(MovieFileOutputTest, ASecondStartIsRefusedAndTheFirstGoesOn) {
    MovieFileOutput output;
    feed(output);
    loop_.runFor(0.1);
    auto first = std::make_shared<Delegate>();
    auto second = std::make_shared<Delegate>();
    output.startRecording(path("first.mov"), first);
    loop_.runFor(0.5);
    // The refusal reaches the second delegate as a finish with an error and no start.
    output.startRecording(path("second.mov"), second);
    loop_.runFor(0.5);
    EXPECT_EQ(second->started, 0);
    EXPECT_EQ(second->finished, 1);
    ASSERT_TRUE(second->error.has_value());
    EXPECT_TRUE(output.isRecording());
    output.stopRecording();
    loop_.runFor(0);
    EXPECT_EQ(first->started, 1);
    EXPECT_EQ(first->finished, 1);
    EXPECT_FALSE(first->error.has_value());
    // The first recording spans both half-second runs, about 1 s.
    EXPECT_NEAR(output.recordedDuration(), 1.0, 0.05);
    // The refused recording must not create its file.
    EXPECT_FALSE(fs::exists(path("second.mov")));
}

TEST_F(MovieFileOutputTest, ASessionStopEndsTheRecordingWithACompleteFile) {
    MovieFileOutput output;
    feed(output);
    loop_.runFor(0.1);
    auto delegate = std::make_shared<Delegate>();
    output.startRecording(path("stopped.mov"), delegate);
    loop_.runFor(1.0);
    // sessionDidStop is called in place of stopRecording, and the feed is stopped right after it.
    output.sessionDidStop();
    frameTimer_.invalidate();
    soundTimer_.invalidate();
    loop_.runFor(0);
    EXPECT_FALSE(output.isRecording());
    EXPECT_EQ(delegate->finished, 1);
    ASSERT_TRUE(delegate->error.has_value());
    // An error is reported yet marked as successfully finished, and the file holds about 1 s of
    // video.
    EXPECT_TRUE(delegate->error->recordingSuccessfullyFinished);
    auto video = movie_test::stream(movie_test::probe(path("stopped.mov")), "video");
    ASSERT_FALSE(video.is_null());
    EXPECT_NEAR(movie_test::seconds(video, "duration"), 1.0, 0.05);
}

TEST_F(MovieFileOutputTest, TheDelegateHearsTheEndEvenWhenTheOutputIsGone) {
    auto delegate = std::make_shared<Delegate>();
    {
        MovieFileOutput output;
        feed(output);
        loop_.runFor(0.1);
        output.startRecording(path("orphan.mov"), delegate);
        loop_.runFor(0.5);
        frameTimer_.invalidate();
        soundTimer_.invalidate();
    }
    // The output was destroyed while still recording; the finish reaches the delegate on this loop
    // run and the file is readable.
    loop_.runFor(0);
    EXPECT_EQ(delegate->started, 1);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_FALSE(delegate->error.has_value());
    EXPECT_FALSE(movie_test::stream(movie_test::probe(path("orphan.mov")), "video").is_null());
}

TEST_F(MovieFileOutputTest, AGoneDelegateIsNotCalled) {
    MovieFileOutput output;
    feed(output);
    loop_.runFor(0.1);
    auto delegate = std::make_shared<Delegate>();
    output.startRecording(path("nobody.mov"), delegate);
    loop_.runFor(0.3);
    // The test drops its only reference to the delegate before the stop; the recording is still
    // expected to end with a readable file.
    delegate.reset();
    output.stopRecording();
    loop_.runFor(0);
    EXPECT_FALSE(output.isRecording());
    EXPECT_FALSE(movie_test::stream(movie_test::probe(path("nobody.mov")), "video").is_null());
}

// Clockwise degrees that turn landscape frames upright for each orientation; landscape right needs
// no turn.
TEST(RecordingOrientationTest, ClockwiseTurnOfLandscapeFrames) {
    EXPECT_EQ(capture::recordingRotationDegrees(RecordingOrientation::Portrait), 90);
    EXPECT_EQ(capture::recordingRotationDegrees(RecordingOrientation::PortraitUpsideDown), 270);
    EXPECT_EQ(capture::recordingRotationDegrees(RecordingOrientation::LandscapeRight), 0);
    EXPECT_EQ(capture::recordingRotationDegrees(RecordingOrientation::LandscapeLeft), 180);
}

}  // namespace
