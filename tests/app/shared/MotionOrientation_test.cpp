/*
 * Tests how accelerometer readings become an orientation code: 1 upright portrait, 2 upside down,
 * 3 and 4 the two landscapes, 5 face up, 6 face down, and no value for a reading that falls in a
 * gap between bands. The band tests call the free functions directly. MotionOrientation is then
 * fed readings by hand, driven by a MotionSystem on a manual clock and queue, run on a real
 * thread, and checked as the process-wide instance. In each case deviceOrientation reads 0 until a
 * usable reading arrives, then keeps the last usable code through gaps and errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/shared/MotionOrientation.h"
#include "app/shared/OrientationBands.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/sensors/motion_system.h"

namespace {

using sensors::DeviceOrientation;

// Every band edge is inclusive, and the value one single-precision step outside it falls in a gap:
// -0.75 is portrait but -0.74999994 is not, and 2.5 is landscape 4 but 2.4999998 is not. Band 4
// wraps across ±pi, covering 2.5 to pi and -pi to -2.5.
TEST(OrientationBandsTest, BandEdgesInSinglePrecision) {
    struct Case {
        float angle;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {-2.25f, 1}, {-1.5707964f, 1}, {-0.75f, 1}, {-0.7f, std::nullopt}, {-0.5f, 3}, {0.0f, 3}, {0.5f, 3},
        {0.75f, std::nullopt}, {1.0f, 2}, {1.5707964f, 2}, {2.0f, 2}, {2.25f, std::nullopt}, {2.5f, 4},
        {3.1415927f, 4}, {-2.5f, 4}, {-3.1415927f, 4}, {-2.3f, std::nullopt}, {-2.2500002f, std::nullopt},
        {-0.74999994f, std::nullopt}, {0.50000006f, std::nullopt}, {0.99999994f, std::nullopt},
        {2.0000002f, std::nullopt}, {2.4999998f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(orientationForAngle(c.angle), c.expected);
    }
}

TEST(OrientationBandsTest, ReadingsGiveTheirOrientation) {
    // The smallest float above 0.8, so the flat check sees a |z| strictly greater than 0.8 even
    // after narrowing to single precision.
    const float justAboveEight = std::nextafter(0.8f, 1.0f);
    struct Case {
        double x, y, z;
        std::optional<int> expected;
    };
    // The angles in the comments follow atan2(y, -x): (0.3, -0.6) gives -pi + atan(2) = -2.03,
    // which is inside portrait's -2.25 to -0.75. Once |z| passes 0.8 it wins over the angle, with
    // negative z giving face up and positive z face down.
    const Case cases[] = {
        {0, -1, 0, 1},                      // upright portrait: a = -pi/2
        {-1, 0, 0, 3},                      // home button on the right: a = 0
        {1, 0, 0, 4},                       // home button on the left: a = pi
        {0, 1, 0, 2},                       // upside down: a = pi/2
        {0.02, -0.03, -0.99, 5},            // lying face up
        {-0.01, 0.0, 1.0, 6},               // face down
        {-0.6, 0.0, 0.8, 3},                // |z| of exactly 0.8 in single precision is not flat
        {-0.6, 0.0, -0.8, 3},
        {-0.6, 0.0, justAboveEight, 6},     // the next single-precision value above is
        {-0.6, 0.0, -justAboveEight, 5},
        {0.3, -0.6, 0.7, 1},                // tilted: a = -2.03, portrait
        {0.5, -0.5, 0.7, std::nullopt},     // a = -3pi/4 = -2.36: the gap below portrait
        {-0.5, 0.5, 0.1, std::nullopt},     // a = pi/4: gap
        {std::cos(0.7), std::sin(0.7), 0.0, std::nullopt},  // a = pi - 0.7: gap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.z);
        EXPECT_EQ(orientationFromAcceleration(c.x, c.y, c.z), c.expected);
    }
}

// Wraps an acceleration as sensor data, with the second field zero.
sensors::AccelerometerData reading(double x, double y, double z) { return {{x, y, z}, 0.0}; }

// Feeds readings straight to the update callback, with no motion system behind the reader.
TEST(MotionOrientationTest, KeepsTheLastUsableOrientation) {
    MotionOrientation reader(nullptr);
    EXPECT_EQ(reader.deviceOrientation(), 0) << "before the first reading";

    struct Step {
        sensors::AccelerometerData data;
        bool error;
        long expected;
    };
    const sensors::MotionError failure{1, "failed"};
    // Each step is checked after the one before it, so its expected value is the state left by
    // every earlier step, not only by the current reading.
    const Step steps[] = {
        {reading(-0.5, 0.5, 0.1), false, 0},   // a gap before anything: still unknown
        {reading(0, -1, 0), false, 1},
        {reading(-1, 0, 0), true, 1},          // a reading with an error changes nothing
        {reading(-1, 0, 0), false, 3},
        {reading(std::cos(0.7), std::sin(0.7), 0), false, 3},  // a = pi - 0.7: gap
        {reading(0, 0, -1), false, 5},
        {reading(-0.5, 0.5, 0.1), false, 5},   // a gap leaves face up
        {reading(0, 1, 0), false, 2},
        {reading(1, 0, 0), false, 4},
        {reading(0, 0, 1), false, 6},
    };
    for (const Step& s : steps) {
        // A non-null error pointer marks the reading as failed; the same acceleration with no
        // error on the next step does take effect.
        reader.accelerometerUpdateWithData(s.data, s.error ? &failure : nullptr);
        EXPECT_EQ(reader.deviceOrientation(), s.expected);
    }
}

// The queue factory records the label it was asked for and hands back the manual queue, so a test
// can see what the reader queued and run it by draining. Members are built in order: the clock
// before the loop, and the loop, queue and label before the system that captures them.
class MotionOrientationSystemTest : public ::testing::Test {
protected:
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    std::shared_ptr<core::ManualQueue> queue = std::make_shared<core::ManualQueue>();
    std::string queueLabel;
    sensors::MotionSystem system{loop, [this](const std::string& label) {
                                     queueLabel = label;
                                     return queue;
                                 }};
};

TEST_F(MotionOrientationSystemTest, ReadsTenTimesASecondOnItsOwnQueue) {
    // Constructing the reader asks the factory for its queue and gives the manager a 0.1 s update
    // interval.
    MotionOrientation reader(&system);
    EXPECT_EQ(queueLabel, "orientation reader");
    ASSERT_NE(reader.motionManager(), nullptr);
    EXPECT_DOUBLE_EQ(reader.motionManager()->accelerometerUpdateInterval(), 0.1);

    system.setOrientation(DeviceOrientation::LandscapeLeft);
    // A tenth of a second is one update interval. The loop delivers one reading, but the handler
    // waits on the manual queue until drain runs it.
    loop.runFor(0.1);
    EXPECT_EQ(reader.deviceOrientation(), 0) << "handled on the reader's queue, not on the loop";
    EXPECT_EQ(queue->drain(), 1u);
    EXPECT_EQ(reader.deviceOrientation(), 3);

    system.setOrientation(DeviceOrientation::FaceUp);
    loop.runFor(0.1);
    queue->drain();
    EXPECT_EQ(reader.deviceOrientation(), 5);

    // An unknown pose makes the system deliver readings with errors; five intervals of them still
    // leave face up.
    system.setOrientation(DeviceOrientation::Unknown);
    loop.runFor(0.5);
    queue->drain();
    EXPECT_EQ(reader.deviceOrientation(), 5) << "readings with errors leave it";
}

TEST_F(MotionOrientationSystemTest, WithoutAnAccelerometerNothingStarts) {
    // The accelerometer is switched off before the reader exists, so construction finds it
    // unavailable and a second of loop time queues nothing.
    system.setAccelerometerAvailable(false);
    MotionOrientation reader(&system);
    loop.runFor(1.0);
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_EQ(reader.deviceOrientation(), 0);
}

// A thread queue runs the handler on its own thread while the main thread reads, so a read must
// never see a value outside 0 to 4. No pose here is flat, so 5 and 6 cannot appear.
TEST(MotionOrientationThreadTest, ReadOnTheMainThreadWhileTheQueueWrites) {
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    sensors::MotionSystem system(loop, [](const std::string& label) { return std::make_shared<core::ThreadQueue>(label); });
    MotionOrientation reader(&system);
    const DeviceOrientation poses[] = {DeviceOrientation::LandscapeLeft, DeviceOrientation::PortraitUpsideDown,
                                       DeviceOrientation::LandscapeRight, DeviceOrientation::Portrait};
    long seen = 0;
    // The last step is 199 modulo 4 = 3, which sets Portrait, so the final code must be 1 once the
    // queue thread catches up.
    for (int i = 0; i < 200; ++i) {
        system.setOrientation(poses[i % 4]);
        loop.runFor(0.1);
        seen = reader.deviceOrientation();
        EXPECT_GE(seen, 0);
        EXPECT_LE(seen, 4);
    }
    // The last reading lands in the end.
    for (int spin = 0; spin < 100000 && reader.deviceOrientation() != 1; ++spin) std::this_thread::yield();
    EXPECT_EQ(reader.deviceOrientation(), 1);
}

// sharedInstance returns the same object on each call. With no motion system installed in this
// process it has no manager and stays at 0.
TEST(MotionOrientationSharedTest, OneInstanceForTheProcess) {
    MotionOrientation& a = MotionOrientation::sharedInstance();
    MotionOrientation& b = MotionOrientation::sharedInstance();
    EXPECT_EQ(&a, &b);
    // This process installed no motion system: no accelerometer.
    EXPECT_EQ(a.motionManager(), nullptr);
    EXPECT_EQ(a.deviceOrientation(), 0);
}

}  // namespace
