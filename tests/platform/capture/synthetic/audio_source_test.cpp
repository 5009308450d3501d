#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/capture/synthetic/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"

namespace capture {
namespace {

// The sound a synthetic microphone delivers while the loop is driven in the given steps of the
// manual clock, each step ending in one late run of whatever is due.
struct Heard {
    std::vector<std::int16_t> samples;
    std::vector<AudioBuffer> buffers;
    core::Nanos start = 0;
};

Heard listen(const std::vector<double>& steps) {
    auto clock = std::make_shared<core::ManualClock>();
    clock->setNow(3'000'000'000);  // wherever the clock stands
    core::RunLoop loop(clock);
    auto source = std::make_shared<SyntheticAudioSource>(loop);
    Heard heard;
    EXPECT_TRUE(source->start([&](AudioBuffer b) {
        heard.samples.insert(heard.samples.end(), b.samples.begin(), b.samples.end());
        heard.buffers.push_back(std::move(b));
    }));
    heard.start = clock->now();
    loop.runPending();
    for (double step : steps) {
        clock->advanceSeconds(step);
        loop.runPending();
    }
    source->stop();
    loop.runPending();
    return heard;
}

// A microphone keeps its samples while no one reads them: a loop that comes late still gets all
// the sound of the time that passed, in order, each piece stamped with when its first sample was
// heard.
TEST(SyntheticAudioSourceTest, ALateLoopGetsAllTheSoundOfTheTimeThatPassed) {
    std::vector<double> punctual(100, 0.01);
    const Heard reference = listen(punctual);
    ASSERT_EQ(reference.samples.size(), 48000u);

    struct Case {
        const char* name;
        std::vector<double> steps;
    };
    const Case cases[] = {
        {"one late step of 0.35 s", {0.35, 0.01, 0.01, 0.35, 0.28}},
        {"steps off the buffer length", {0.013, 0.007, 0.35, 0.0005, 0.1295, 0.25, 0.25}},
        {"the whole second at once", {1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Heard late = listen(c.steps);
        // Nothing missing, nothing twice: the same sound as a punctual loop hears.
        EXPECT_EQ(late.samples, reference.samples);
        std::size_t first = 0;
        for (const auto& b : late.buffers) {
            EXPECT_EQ(b.sampleRate, 48000);
            EXPECT_EQ(b.channels, 1);
            EXPECT_EQ(b.timestamp, late.start + static_cast<core::Nanos>(first) * 1'000'000'000 / 48000);
            first += b.samples.size();
        }
    }
}

}  // namespace
}  // namespace capture
