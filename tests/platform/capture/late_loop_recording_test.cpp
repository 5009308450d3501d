#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/capture/device_input.h"
#include "platform/capture/movie_file_output.h"
#include "platform/capture/session.h"
#include "tests/platform/capture/capture_test_support.h"
#include "tests/platform/media/movie_probe.h"
#include "tests/support/temp_dir.h"

namespace capture {
namespace {

struct Finished final : RecordingDelegate {
    int count = 0;
    std::optional<RecordingError> error;
    void movieFileOutputDidStartRecording(const std::string&) override {}
    void movieFileOutputDidFinishRecording(const std::string&, const std::optional<RecordingError>& e) override {
        ++count;
        error = e;
    }
};

// When the last frame of the picture ends, from its frames' times as ffprobe reads them. (The video
// stream's own duration comes out short when B-frames meet uneven frame times, though the file's
// edit list shows every frame.)
double pictureEnd(const std::string& file) {
    const auto r = test_support::runProgramCapture({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                                    "packet=pts_time", "-of", "json", file});
    EXPECT_EQ(r.exitCode, 0);
    const auto packets = nlohmann::json::parse(r.out, nullptr, false).value("packets", nlohmann::json::array());
    double last = -1;
    for (const auto& p : packets) last = std::max(last, std::stod(p.value("pts_time", "-1")));
    return last + 1.0 / 30;
}

using LateLoopRecordingTest = testing::CaptureFixture;

// A busy machine runs the main loop late: the camera's and the microphone's ticks come a third of a
// second apart at times. The camera drops what it could not show, the microphone keeps its sound,
// and the movie's picture and sound last as long as each other.
TEST_F(LateLoopRecordingTest, PictureAndSoundLastTheSameWhenTheLoopIsLate) {
    TempDir dir("late-loop-recording");
    auto system = load("triple");
    core::NotificationCenter center;
    auto session = std::make_shared<Session>(loop, center);
    ASSERT_TRUE(session->setSessionPreset(SessionPreset::Vga640x480));
    auto camera = DeviceInput::create(*system, system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back));
    auto microphone = DeviceInput::create(*system, system->defaultAudioDevice());
    ASSERT_FALSE(camera.error);
    ASSERT_FALSE(microphone.error);
    ASSERT_TRUE(session->addInput(camera.input));
    ASSERT_TRUE(session->addInput(microphone.input));
    auto output = std::make_shared<MovieFileOutput>(&loop);
    ASSERT_TRUE(session->addOutput(output));
    session->startRunning();
    loop.runFor(0.2);

    const std::string file = (dir.path() / "late.mov").string();
    auto delegate = std::make_shared<Finished>();
    output->startRecording(file, delegate);
    const double delays[] = {0.35, 0.02, 0.12, 0.05, 0.3, 0.01};
    double elapsed = 0;
    for (std::size_t i = 0; elapsed < 5.0; ++i) {
        const double delay = delays[i % std::size(delays)];
        clock->advanceSeconds(delay);
        elapsed += delay;
        loop.runPending();
    }
    output->stopRecording();
    loop.runFor(0);
    session->stopRunning();
    loop.runPending();
    ASSERT_EQ(delegate->count, 1);
    ASSERT_FALSE(delegate->error.has_value()) << delegate->error->message;

    const auto audio = movie_test::stream(movie_test::probe(file), "audio");
    ASSERT_FALSE(audio.is_null());
    const double soundSeconds = movie_test::seconds(audio, "duration");
    const double pictureSeconds = pictureEnd(file);
    // From the first frame, a step after the press, to the last, which lasts one frame period.
    EXPECT_NEAR(pictureSeconds, elapsed - delays[0] + 1.0 / 30, 0.01);
    EXPECT_LT(std::abs(pictureSeconds - soundSeconds), 0.1) << "picture " << pictureSeconds << " s, sound "
                                                              << soundSeconds << " s";
}

}  // namespace
}  // namespace capture
