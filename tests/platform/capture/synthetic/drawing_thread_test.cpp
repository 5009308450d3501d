#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/capture/device_input.h"
#include "platform/capture/session.h"
#include "platform/capture/synthetic/frame_code.h"
#include "platform/core/serial_queue.h"
#include "tests/platform/capture/capture_test_support.h"

namespace capture {
namespace {

using namespace std::chrono_literals;

struct Frames final : Output {
    std::vector<VideoFrame> frames;
    void sessionDidDeliverVideo(const VideoFrame& f) override { frames.push_back(f); }
};

// The synthetic camera drawing on a thread of its own, as it does in a window; the loop keeps its
// manual clock so that what the camera takes, and when, does not depend on the machine.
struct DrawingThreadTest : testing::CaptureFixture {
    std::shared_ptr<core::ThreadQueue> drawing = std::make_shared<core::ThreadQueue>("camera drawing");
    std::unique_ptr<SyntheticCameraSystem> system = load("triple", drawing);
    core::NotificationCenter center;
    std::shared_ptr<Session> session = std::make_shared<Session>(loop, center);
    std::shared_ptr<Frames> output = std::make_shared<Frames>();
    core::Nanos period = 0;

    // Shared by the test and the drawing.
    std::mutex mutex;
    std::condition_variable changed;
    bool drawingBegun = false;

    void SetUp() override {
        ASSERT_TRUE(session->setSessionPreset(SessionPreset::Vga640x480));
        auto camera = DeviceInput::create(*system, system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back));
        ASSERT_FALSE(camera.error) << camera.error.message;
        ASSERT_TRUE(session->addInput(camera.input));
        ASSERT_TRUE(session->addOutput(output));
        period = core::secondsToNanos(camera.input->device()->activeVideoMinFrameDuration().seconds());
    }

    // Runs the drawing and the loop until neither has anything left to do now.
    void settle() {
        do drawing->waitIdle();
        while (loop.runPending() > 0);
    }

    // Records with every picture taken before `slowUntil` drawn only once the clock shows that
    // time (as a drawing held up on a busy machine would be), running the loop a frame time at a
    // time until `runUntil`.
    void recordWithSlowDrawing(core::Nanos slowUntil, core::Nanos runUntil) {
        system->faults().beforeDrawing = [this, slowUntil](std::uint64_t) {
            std::unique_lock lock(mutex);
            drawingBegun = true;
            changed.notify_all();
            // A drawing on the loop's own thread holds the loop, and its clock runs on meanwhile.
            if (loop.isLoopThread()) {
                clock->setNow(slowUntil);
                return;
            }
            changed.wait_for(lock, 10s, [&] { return clock->now() >= slowUntil; });
        };
        session->startRunning();
        loop.runPending();
        {
            // The first picture is on the drawing before time runs on.
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return drawingBegun; }));
        }
        while (clock->now() < runUntil) {
            loop.runFor(core::nanosToSeconds(period));
            { std::lock_guard lock(mutex); }
            changed.notify_all();
        }
        settle();
    }
};

// A drawing that takes long holds only its own thread: the loop runs its tasks meanwhile.
TEST_F(DrawingThreadTest, ASlowDrawingDoesNotHoldTheLoop) {
    bool loopRan = false, drawingEnded = false;
    system->faults().beforeDrawing = [&](std::uint64_t index) {
        if (index != 0) return;
        std::unique_lock lock(mutex);
        drawingBegun = true;
        changed.notify_all();
        // Until the loop has run a task; only a drawing on the loop's own thread waits it out.
        changed.wait_for(lock, 5s, [&] { return loopRan; });
        drawingEnded = true;
    };
    session->startRunning();
    loop.runPending();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return drawingBegun; }));
    }
    bool ranWhileDrawing = false;
    loop.post([&] {
        std::lock_guard lock(mutex);
        ranWhileDrawing = !drawingEnded;
        loopRan = true;
        changed.notify_all();
    });
    loop.runPending();
    EXPECT_TRUE(ranWhileDrawing);
    settle();
    ASSERT_EQ(output->frames.size(), 1u);
    EXPECT_EQ(output->frames[0].index, 0u);
    EXPECT_EQ(readFrameCode(output->frames[0].image), 0u);
}

// The camera takes a picture every frame time however slowly they are drawn; each reaches the
// outputs in turn, stamped with the time it was taken, so a movie keeps every frame in its place.
TEST_F(DrawingThreadTest, PicturesTakenWhileTheDrawingLagsAllComeStampedWithTheirTime) {
    recordWithSlowDrawing(core::secondsToNanos(0.3), core::secondsToNanos(0.8));
    const auto& frames = output->frames;
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(clock->now() / period + 1));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].index, i);
        EXPECT_EQ(frames[i].timestamp, static_cast<core::Nanos>(i) * period) << i;
        EXPECT_EQ(readFrameCode(frames[i].image), i);
    }
    EXPECT_EQ(session->droppedFrameCount(), 0u);
}

// Pictures whose turn to be drawn comes more than a second after they were taken are left out,
// so the picture never trails the scene by more than that; the rest still come in order.
TEST_F(DrawingThreadTest, PicturesASecondOldWhenTheirTurnComesAreLeftOut) {
    const core::Nanos slowUntil = core::secondsToNanos(2.5);
    recordWithSlowDrawing(slowUntil, slowUntil);
    const core::Nanos drawnAt = clock->now();
    const auto& frames = output->frames;
    ASSERT_GE(frames.size(), 2u);
    // The first was on the drawing before it was held.
    EXPECT_EQ(frames[0].index, 0u);
    const auto firstKept = static_cast<std::uint64_t>((drawnAt - core::secondsToNanos(1.0) + period - 1) / period);
    EXPECT_EQ(frames[1].index, firstKept);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].index, firstKept + i - 1);
        EXPECT_EQ(frames[i].timestamp, static_cast<core::Nanos>(frames[i].index) * period);
    }
    EXPECT_EQ(frames.back().timestamp, drawnAt);
}

}  // namespace
}  // namespace capture
