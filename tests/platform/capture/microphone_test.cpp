/*
 * Tests the Microphone wrapper over an AudioSource, and the SDL-backed source. FakeSource counts
 * start and stop calls, and its start returns whatever opens holds, so the tests see each time the
 * wrapper reaches the device. A null source stands for a missing device. The SDL tests use SDL's
 * dummy audio driver and a manual clock, so capture runs without hardware while timestamps stay
 * predictable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/capture/microphone.h"
#include "platform/capture/sdl/microphone.h"
#include "platform/core/clock.h"

namespace {

using capture::Microphone;
using capture::MicrophoneStatus;

struct FakeSource : capture::AudioSource {
    bool opens = true;
    int starts = 0;
    int stops = 0;
    // The delivery callback is ignored; only the call count and the result matter.
    bool start(std::function<void(capture::AudioBuffer)>) override {
        ++starts;
        return opens;
    }
    void stop() override { ++stops; }
};

TEST(MicrophoneTest, StatusAndStartFollowAccessAndDevice) {
    struct Case {
        const char* name;
        bool present;
        bool opens;
        bool granted;
        MicrophoneStatus before;
        bool starts;
        MicrophoneStatus after;
        int sourceStarts;
    };
    // Columns: device present, device opens, access granted, status before start, start result,
    // status after, source starts. Refusal outranks a missing device. A device that fails to open
    // turns Available into Unavailable after its one try.
    const Case cases[] = {
        {"allowed", true, true, true, MicrophoneStatus::Available, true, MicrophoneStatus::Available, 1},
        {"refused", true, true, false, MicrophoneStatus::Refused, false, MicrophoneStatus::Refused, 0},
        {"missing", false, true, true, MicrophoneStatus::Unavailable, false, MicrophoneStatus::Unavailable, 0},
        {"refused and missing", false, true, false, MicrophoneStatus::Refused, false, MicrophoneStatus::Refused, 0},
        {"will not open", true, false, true, MicrophoneStatus::Available, false, MicrophoneStatus::Unavailable, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<FakeSource>();
        source->opens = c.opens;
        Microphone mic(c.present ? source : nullptr);
        mic.setAccessGranted(c.granted);
        EXPECT_EQ(mic.status(), c.before);
        EXPECT_EQ(mic.start([](capture::AudioBuffer) {}), c.starts);
        EXPECT_EQ(mic.isRunning(), c.starts);
        EXPECT_EQ(mic.status(), c.after);
        EXPECT_EQ(source->starts, c.sourceStarts);
        // A failed device stays unavailable: no second attempt behind the application's back.
        if (!c.opens) {
            EXPECT_FALSE(mic.start([](capture::AudioBuffer) {}));
            EXPECT_EQ(source->starts, 1);
        }
    }
}

TEST(MicrophoneTest, RefusingWhileRunningStopsOnceAndGrantingAgainAllowsAStart) {
    auto source = std::make_shared<FakeSource>();
    Microphone mic(source);
    ASSERT_TRUE(mic.start([](capture::AudioBuffer) {}));
    // Starting again while running returns true without a second call to the source.
    EXPECT_TRUE(mic.start([](capture::AudioBuffer) {}));  // already running: not started twice
    EXPECT_EQ(source->starts, 1);
    // Withdrawing access stops the source once; the later stop finds nothing to stop.
    mic.setAccessGranted(false);
    EXPECT_FALSE(mic.isRunning());
    EXPECT_EQ(source->stops, 1);
    mic.stop();
    EXPECT_EQ(source->stops, 1);
    EXPECT_FALSE(mic.start([](capture::AudioBuffer) {}));
    mic.setAccessGranted(true);
    // With access granted again, start reaches the source a second time.
    EXPECT_TRUE(mic.start([](capture::AudioBuffer) {}));
    EXPECT_EQ(source->starts, 2);
}

class SdlMicrophoneTest : public ::testing::Test {
protected:
    // Set before each test so that SDL opens its dummy audio driver.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlMicrophoneTest, DeliversSixteenBitPiecesStampedByTheClock) {
    auto clock = std::make_shared<core::ManualClock>();
    // The manual clock is never advanced, so every buffer is stamped relative to 10 s.
    clock->setNow(10'000'000'000);
    capture::SdlMicrophone mic(clock);
    std::mutex m;
    std::condition_variable cv;
    std::vector<capture::AudioBuffer> got;
    ASSERT_TRUE(mic.start([&](capture::AudioBuffer b) {
        std::lock_guard lock(m);
        got.push_back(std::move(b));
        cv.notify_all();
    }));
    {
        // SDL's driver runs in real time on its own thread; this waits for its first piece.
        std::unique_lock lock(m);
        // Waits at most ten seconds of real time.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return !got.empty(); }));
    }
    mic.stop();
    const std::size_t count = got.size();
    // The count is taken between the two stops: a second stop must do no harm, and no buffer may
    // arrive after the first.
    mic.stop();
    ASSERT_GE(count, 1u);
    const auto& b = got.front();
    EXPECT_EQ(b.sampleRate, 48000);
    EXPECT_EQ(b.channels, 1);
    ASSERT_FALSE(b.samples.empty());
    // The stamp is the clock time minus the piece's length: 480 samples at 48 kHz are 10 ms,
    // giving 9 990 000 000 ns.
    EXPECT_EQ(b.timestamp, 10'000'000'000 - static_cast<core::Nanos>(b.samples.size()) * 1'000'000'000 / 48000);
    EXPECT_EQ(got.size(), count);  // nothing after stop
}

TEST_F(SdlMicrophoneTest, AMissingDeviceDoesNotStartAndMakesTheMicrophoneUnavailable) {
    // SDL cannot find a device of this name, so start fails and the wrapper reports Unavailable.
    auto sdl = std::make_shared<capture::SdlMicrophone>(std::make_shared<core::ManualClock>(), "no such microphone");
    Microphone mic(sdl);
    EXPECT_FALSE(mic.start([](capture::AudioBuffer) {}));
    EXPECT_EQ(mic.status(), MicrophoneStatus::Unavailable);
}

}  // namespace
