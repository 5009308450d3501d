/*
 * Tests the output volume service. With no audio server it uses a stepping model, and with the
 * fake audio server it follows the server's level and output. Observers are called only when the
 * run loop runs, through runPending or runFor, and never inside a setter. Each test shares one run
 * loop built on a manual clock. Server tests record every observer call as a string, so the order
 * of output and level changes can be checked as one list. Reconnection is checked by advancing the
 * loop in multiples of kReconnectSeconds.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/media/output_volume.h"
#include "platform/media/output_volume_pulse.h"
#include "tests/support/fake_audio_server.h"

namespace {

class OutputVolumeModel : public ::testing::Test {
protected:
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    // Every OutputVolume in these tests is built on this loop, so nothing reaches an observer
    // until the test runs it.
    core::RunLoop loop{clock};
};

TEST_F(OutputVolumeModel, KeyStepsAreOneSixteenthAndStopAtTheEnds) {
    media::OutputVolume volume(loop, 0.5f);
    EXPECT_EQ(volume.backendName(), "model");
    // One key step is 1/16: 0.5 + 0.0625 = 0.5625, then two steps down give 0.5625 - 0.125 =
    // 0.4375.
    volume.step(true);
    EXPECT_FLOAT_EQ(volume.volume(), 0.5625f);
    volume.step(false);
    volume.step(false);
    EXPECT_FLOAT_EQ(volume.volume(), 0.4375f);

    media::OutputVolume top(loop, 0.97f);
    // 0.97 + 0.0625 would be 1.0325, so the step stops at 1.0; likewise 0.01 - 0.0625 stops at
    // 0.0.
    top.step(true);
    EXPECT_FLOAT_EQ(top.volume(), 1.0f);
    media::OutputVolume bottom(loop, 0.01f);
    bottom.step(false);
    EXPECT_FLOAT_EQ(bottom.volume(), 0.0f);
}

TEST_F(OutputVolumeModel, ObserversHearOldAndNewOnTheLoopAndNothingForTheSameLevel) {
    media::OutputVolume volume(loop, 0.5f);
    std::vector<std::pair<float, float>> heard;
    // The observer stays attached only while the token lives; resetting it below stops delivery.
    core::ObserverToken token = volume.level().observe([&](const float& o, const float& n) { heard.emplace_back(o, n); });
    volume.setVolume(0.75f);
    EXPECT_TRUE(heard.empty()) << "delivered on the loop, not inside the setter";
    loop.runPending();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0].first, 0.5f);
    EXPECT_FLOAT_EQ(heard[0].second, 0.75f);
    // Setting the level it already has queues nothing, and 3.0 is clamped to 1.0, so only one more
    // call arrives: 0.75 to 1.0.
    volume.setVolume(0.75f);
    volume.setVolume(3.0f);
    loop.runPending();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FLOAT_EQ(heard[1].second, 1.0f) << "levels are kept within 0…1";
    token.reset();
    volume.setVolume(0.1f);
    loop.runPending();
    EXPECT_EQ(heard.size(), 2u);
}

// With no server at the given address the service falls back to the model.
TEST_F(OutputVolumeModel, NoAudioServerMeansTheModel) {
    // The current PULSE_SERVER is saved and restored at the end; EXPECT rather than ASSERT is used
    // before the restore, so a failed check still reaches it.
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/tarvo-no-server", 1);
    std::string error;
    // Direct connection fails with a null backend and a non-empty error; makeDefault then falls
    // back to the model.
    auto backend = media::connectServerVolume(media::ServerVolumeEvents{}, 0.5, &error);
    EXPECT_EQ(backend, nullptr);
    EXPECT_FALSE(error.empty());
    auto volume = media::OutputVolume::makeDefault(loop, 0.5);
    EXPECT_EQ(volume->backendName(), "model");
    volume->step(true);
    EXPECT_FLOAT_EQ(volume->volume(), 0.5625f);
    if (old) {
        setenv("PULSE_SERVER", saved.c_str(), 1);
    } else {
        unsetenv("PULSE_SERVER");
    }
}

class OutputVolumeServer : public OutputVolumeModel {
protected:
    // What the observers heard, in order: "output NAME LEVEL" or "level OLD NEW".
    std::vector<std::string> heard;
    // The tokens live as long as the fixture, so both observers keep hearing for the whole test.
    std::vector<core::ObserverToken> tokens;

    void listen(media::OutputVolume& volume) {
        // Only the new output is recorded; the old one is ignored.
        tokens.push_back(volume.output().observe([this](const media::Output&, const media::Output& o) {
            heard.push_back("output " + o.name + " " + std::to_string(o.level));
        }));
        tokens.push_back(volume.level().observe([this](const float& o, const float& n) {
            heard.push_back("level " + std::to_string(o) + " " + std::to_string(n));
        }));
    }
};

// The level and output found at connection are where the volume starts, not a change to hear.
TEST_F(OutputVolumeServer, StartingLevelIsNoChange) {
    test_support::FakeAudioServer server(0.8f);
    // The 1.0 passed here does not win: the server's 0.8 is taken at connection without any
    // observer call.
    auto volume = media::OutputVolume::makeDefault(loop, server.connector(), 1.0);
    listen(*volume);
    loop.runPending();
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(volume->volume(), 0.8f);
    EXPECT_EQ(volume->output().get().name, "speakers");
}

TEST_F(OutputVolumeServer, AnotherOutputIsHeardBeforeItsLevel) {
    test_support::FakeAudioServer server(0.5f);
    auto volume = media::OutputVolume::makeDefault(loop, server.connector(), 1.0);
    listen(*volume);
    // The output change is heard before the level change, 0.5 to 0.53; a step then sets the server
    // to 0.53 + 0.0625 = 0.5925.
    server.chooseOutput("headphones", 0.53f);
    loop.runPending();
    EXPECT_EQ(heard, (std::vector<std::string>{"output headphones 0.530000", "level 0.500000 0.530000"}));
    volume->step(true);
    EXPECT_FLOAT_EQ(server.level(), 0.5925f) << "keys step the new output";
}

// Gone, the server leaves the model in its place, said once; the model goes on from the last
// level and the keys step it. Back, its level and output are taken again and the keys are its.
TEST_F(OutputVolumeServer, ServerGoingAwayAndComingBack) {
    test_support::FakeAudioServer server(0.5f);
    auto volume = media::OutputVolume::makeDefault(loop, server.connector(), 1.0);
    listen(*volume);
    // runPending delivers 0.4 before the server leaves, so the model later starts from 0.4.
    server.setLevel(0.4f);
    loop.runPending();

    ::testing::internal::CaptureStderr();
    server.goAway();
    loop.runPending();
    EXPECT_EQ(volume->backendName(), "model");
    // With the server gone, the output has no name and keeps the last level, 0.4.
    EXPECT_EQ(volume->output().get(), (media::Output{"", 0.4f}));
    // The model now takes the step, 0.4 + 0.0625 = 0.4625, while the server stays at 0.4.
    volume->step(true);
    loop.runPending();
    EXPECT_FLOAT_EQ(volume->volume(), 0.4625f);
    EXPECT_FLOAT_EQ(server.level(), 0.4f);
    loop.runFor(5 * media::OutputVolume::kReconnectSeconds);
    const std::string away = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(away.find("the audio server went away"), std::string::npos) << away;
    // find and rfind of "went away" agree only when the phrase appears once.
    EXPECT_EQ(away.find("went away"), away.rfind("went away")) << "said once: " << away;
    EXPECT_EQ(server.connections(), 1) << "no connection while it is away";

    heard.clear();
    server.setLevel(0.3f);
    // While away the server's level changed to 0.3; one reconnect period later that level is taken
    // again.
    server.comeBack();
    ::testing::internal::CaptureStderr();
    loop.runFor(media::OutputVolume::kReconnectSeconds);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("is back"), std::string::npos);
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(volume->backendName(), "audio server (fake)");
    // The level observer hears the model's 0.4625 replaced by the server's 0.3.
    EXPECT_EQ(heard, (std::vector<std::string>{"output speakers 0.300000", "level 0.462500 0.300000"}));
    volume->step(false);
    // 0.3 - 0.0625 = 0.2375, set on the server itself.
    EXPECT_FLOAT_EQ(server.level(), 0.2375f) << "keys step the server's volume again";
    loop.runFor(5 * media::OutputVolume::kReconnectSeconds);
    EXPECT_EQ(server.connections(), 2) << "no more tries once it is back";

    server.goAway();
    loop.runPending();
    // Destroying the volume while the server is away must stop the reconnect timer; the connection
    // count stays at 2.
    volume.reset();
    loop.runFor(5 * media::OutputVolume::kReconnectSeconds);
    EXPECT_EQ(server.connections(), 2) << "the tries end with the volume";
}

}  // namespace
