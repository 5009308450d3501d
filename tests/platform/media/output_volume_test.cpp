#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/media/output_volume.h"
#include "platform/media/output_volume_pulse.h"

namespace {

class OutputVolumeModel : public ::testing::Test {
protected:
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
};

TEST_F(OutputVolumeModel, KeyStepsAreOneSixteenthAndStopAtTheEnds) {
    media::OutputVolume volume(loop, 0.5f);
    EXPECT_EQ(volume.backendName(), "model");
    volume.step(true);
    EXPECT_FLOAT_EQ(volume.volume(), 0.5625f);
    volume.step(false);
    volume.step(false);
    EXPECT_FLOAT_EQ(volume.volume(), 0.4375f);

    media::OutputVolume top(loop, 0.97f);
    top.step(true);
    EXPECT_FLOAT_EQ(top.volume(), 1.0f);
    media::OutputVolume bottom(loop, 0.01f);
    bottom.step(false);
    EXPECT_FLOAT_EQ(bottom.volume(), 0.0f);
}

TEST_F(OutputVolumeModel, ObserversHearOldAndNewOnTheLoopAndNothingForTheSameLevel) {
    media::OutputVolume volume(loop, 0.5f);
    std::vector<std::pair<float, float>> heard;
    core::ObserverToken token = volume.level().observe([&](const float& o, const float& n) { heard.emplace_back(o, n); });
    volume.setVolume(0.75f);
    EXPECT_TRUE(heard.empty()) << "delivered on the loop, not inside the setter";
    loop.runPending();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0].first, 0.5f);
    EXPECT_FLOAT_EQ(heard[0].second, 0.75f);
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
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old ? old : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/tarvo-no-server", 1);
    std::string error;
    auto backend = media::connectServerVolume([](float) {}, 0.5, &error);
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

}  // namespace
