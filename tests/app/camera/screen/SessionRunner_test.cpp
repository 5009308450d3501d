/*
 * These tests cover SessionRunner's start, stop and restart against a capture session with one
 * synthetic camera. A ManualQueue defers each start until it is drained, and the session's
 * did-start notification reaches the observer only when the run loop runs, so the tests can see
 * the states in between. The last test swaps in a real ThreadQueue to race stop against a start
 * already in flight.
 */
#include "app/camera/screen/SessionRunner.h"

#include <gtest/gtest.h>

#include "platform/capture/device_input.h"
#include "platform/capture/synthetic/camera_system.h"
#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"

namespace camera {
namespace {

class SessionRunnerTest : public ::testing::Test {
protected:
    SessionRunnerTest() {
        capture::Error error;
        cameras = capture::SyntheticCameraSystem::load(loop, "single", error);
        session = std::make_shared<capture::Session>(loop, center);
        session->beginConfiguration();
        // The session is configured with the first synthetic device before the runner is built
        // around it.
        session->addInput(capture::DeviceInput::create(*cameras, cameras->devices().front()).input);
        session->commitConfiguration();
        runnerPtr = std::make_unique<SessionRunner>(session, queue);
        // The observer counts did-start notifications, and its token is held for the whole
        // fixture.
        starts = center.addObserver(capture::kSessionDidStartRunning, [this](const core::Notification&) { ++startCount; });
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::NotificationCenter center;
    std::unique_ptr<capture::SyntheticCameraSystem> cameras;
    std::shared_ptr<capture::Session> session;
    std::shared_ptr<core::ManualQueue> queue = std::make_shared<core::ManualQueue>("session queue");
    std::unique_ptr<SessionRunner> runnerPtr;
    SessionRunner& runner() { return *runnerPtr; }
    int startCount = 0;
    core::ObserverToken starts;
};

TEST_F(SessionRunnerTest, StartRunsOnTheQueue) {
    // Start only queues work, so the runner reports a pending start until the queue is drained,
    // and the notification waits for the loop.
    runner().start();
    EXPECT_FALSE(runner().isRunning());
    EXPECT_TRUE(runner().isStartPending());
    queue->drain();
    EXPECT_TRUE(runner().isRunning());
    EXPECT_FALSE(runner().isStartPending());
    loop.runPending();
    EXPECT_EQ(startCount, 1);
}

TEST_F(SessionRunnerTest, StopCancelsAStartStillQueued) {
    runner().start();
    // Stop is called before the drain. The count of 1 afterwards shows that the cancelled start
    // never ran.
    runner().stop();
    EXPECT_FALSE(runner().isStartPending());
    // A reconfiguration in between must not find the session started under it.
    queue->drain();
    EXPECT_FALSE(runner().isRunning());
    runner().start();
    queue->drain();
    loop.runPending();
    EXPECT_TRUE(runner().isRunning());
    EXPECT_EQ(startCount, 1);
}

TEST_F(SessionRunnerTest, RestartStopsThenStarts) {
    runner().start();
    queue->drain();
    loop.runPending();
    // Restart produces a second did-start notification after the first.
    runner().restart();
    queue->drain();
    loop.runPending();
    EXPECT_TRUE(runner().isRunning());
    EXPECT_EQ(startCount, 2);
}

TEST_F(SessionRunnerTest, StopOnAThreadQueueWaitsForTheStartInFlight) {
    auto threadQueue = std::make_shared<core::ThreadQueue>("session queue");
    SessionRunner threaded(session, threadQueue);
    // Every stop returns with the session not running, even when its start is already executing on
    // the thread.
    for (int i = 0; i < 50; ++i) {
        threaded.start();
        threaded.stop();
        EXPECT_FALSE(threaded.isRunning());
    }
    threaded.start();
    // The queue must be idle before running is checked, because start completes on the thread.
    threadQueue->waitIdle();
    EXPECT_TRUE(threaded.isRunning());
    threaded.stop();
    EXPECT_FALSE(threaded.isRunning());
}

}  // namespace
}  // namespace camera
