/*
 * Tests MotionSystem, a device the tests pose, turn and fault by hand, and MotionManager, which
 * samples it on loop timers. Accelerometer readings are handed to a ManualQueue, which runs
 * nothing until the test drains it. The queue factory given to MotionSystem returns the fixture's
 * one queue whatever name it is asked for. Time moves only through runFor, so each reading count
 * follows from the interval: 0.35 s at 0.1 s gives three. Attitude arithmetic is also tested on
 * its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/sensors/motion_manager.h"
#include "platform/sensors/motion_system.h"
#include "platform/sensors/motion_types.h"

namespace {

using sensors::Acceleration;
using sensors::AccelerometerData;
using sensors::Attitude;
using sensors::DeviceOrientation;
using sensors::MotionError;
using sensors::MotionManager;
using sensors::MotionSystem;
using sensors::MotionTurn;

constexpr double kPi = std::numbers::pi;

// One handler call. failed is true when an error pointer came with it.
struct Reading {
    Acceleration acceleration;
    double timestamp = 0;
    bool failed = false;
};

class MotionTest : public ::testing::Test {
protected:
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    std::shared_ptr<core::ManualQueue> queue = std::make_shared<core::ManualQueue>("reader");
    MotionSystem system{loop, [this](const std::string&) { return queue; }};
    std::vector<Reading> readings;

    sensors::AccelerometerHandler recorder() {
        // Copies the acceleration and timestamp even when an error is present.
        return [this](const AccelerometerData& d, const MotionError* e) {
            readings.push_back({d.acceleration, d.timestamp, e != nullptr});
        };
    }
};

// Compares each axis to within 1e-9.
void expectNear(const Acceleration& a, double x, double y, double z) {
    EXPECT_NEAR(a.x, x, 1e-9);
    EXPECT_NEAR(a.y, y, 1e-9);
    EXPECT_NEAR(a.z, z, 1e-9);
}

TEST_F(MotionTest, EachPoseReadsGravityInTheDeviceAxes) {
    struct Case {
        DeviceOrientation pose;
        double x, y, z;
    };
    // Gravity in units of g along the device axes: portrait reads −y, landscape left −x and face
    // up −z. Each opposite pose flips the sign.
    const Case cases[] = {
        {DeviceOrientation::Portrait, 0, -1, 0},      {DeviceOrientation::PortraitUpsideDown, 0, 1, 0},
        {DeviceOrientation::LandscapeLeft, -1, 0, 0}, {DeviceOrientation::LandscapeRight, 1, 0, 0},
        {DeviceOrientation::FaceUp, 0, 0, -1},        {DeviceOrientation::FaceDown, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Labels a failure with the pose's numeric value.
        SCOPED_TRACE(static_cast<int>(c.pose));
        system.setOrientation(c.pose);
        expectNear(system.attitude().gravity(), c.x, c.y, c.z);
    }
}

TEST_F(MotionTest, QuarterTurnsWalkThroughThePoses) {
    // Turning counter-clockwise from portrait: the top points left, then down, then right.
    const Acceleration expected[] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}};
    // Each turn starts from the previous pose, so four counter-clockwise turns come back to
    // portrait's (0, −1, 0).
    for (const Acceleration& e : expected) {
        system.turn(MotionTurn::CounterClockwise);
        expectNear(system.attitude().gravity(), e.x, e.y, e.z);
    }
    // Clockwise from portrait gives (1, 0, 0), the same gravity as LandscapeRight.
    system.turn(MotionTurn::Clockwise);
    expectNear(system.attitude().gravity(), 1, 0, 0);
    system.setOrientation(DeviceOrientation::Portrait);
    // Tilting back from portrait gives face up. Two tilts forward from there give face down.
    system.turn(MotionTurn::TiltBack);
    expectNear(system.attitude().gravity(), 0, 0, -1);
    system.turn(MotionTurn::TiltForward);
    system.turn(MotionTurn::TiltForward);
    expectNear(system.attitude().gravity(), 0, 0, 1);
}

TEST(AttitudeTest, EulerAnglesComeBackAndRelativeAttitudeIsTheDifference) {
    // Roll, pitch and yaw must come back from the attitude to within 1e-12.
    const Attitude a = Attitude::fromEuler(0.2, -0.4, 1.1);
    EXPECT_NEAR(a.roll(), 0.2, 1e-12);
    EXPECT_NEAR(a.pitch(), -0.4, 1e-12);
    EXPECT_NEAR(a.yaw(), 1.1, 1e-12);

    // An attitude times its own inverse has all three angles zero.
    const Attitude same = a.multipliedByInverseOf(a);
    EXPECT_NEAR(same.roll(), 0, 1e-12);
    EXPECT_NEAR(same.pitch(), 0, 1e-12);
    EXPECT_NEAR(same.yaw(), 0, 1e-12);

    // Tilted about the device's own x axis by 0.35 from the reference: that is its pitch.
    const Attitude tilted = a.turnedAboutDeviceAxis('x', 0.35).multipliedByInverseOf(a);
    EXPECT_NEAR(tilted.pitch(), 0.35, 1e-12);
    EXPECT_NEAR(tilted.roll(), 0, 1e-12);
    // A turn about the device's y axis shows up as roll only.
    const Attitude rolled = a.turnedAboutDeviceAxis('y', -0.5).multipliedByInverseOf(a);
    EXPECT_NEAR(rolled.roll(), -0.5, 1e-12);
    EXPECT_NEAR(rolled.pitch(), 0, 1e-12);
}

TEST_F(MotionTest, ReadingsComeEveryIntervalOnTheGivenQueue) {
    MotionManager manager(system);
    manager.setAccelerometerUpdateInterval(0.1);
    manager.startAccelerometerUpdates(queue, recorder());
    EXPECT_TRUE(manager.isAccelerometerActive());

    // Samples fall at 0.1, 0.2 and 0.3 s. None runs before the drain, and drain returns the number
    // it ran.
    loop.runFor(0.35);
    EXPECT_TRUE(readings.empty()) << "readings are handed to the queue, not run on the loop";
    EXPECT_EQ(queue->drain(), 3u);
    ASSERT_EQ(readings.size(), 3u);
    // The timestamp is the clock's seconds, matching each interval step.
    EXPECT_NEAR(readings[0].timestamp, 0.1, 1e-9);
    EXPECT_NEAR(readings[2].timestamp, 0.3, 1e-9);
    expectNear(readings[0].acceleration, 0, -1, 0);

    // A change of pose appears at the next sample.
    system.setOrientation(DeviceOrientation::LandscapeLeft);
    loop.runFor(0.1);
    queue->drain();
    ASSERT_EQ(readings.size(), 4u);
    expectNear(readings[3].acceleration, -1, 0, 0);
}

TEST_F(MotionTest, ErrorsSetReadingsAndUnknownPose) {
    MotionManager manager(system);
    manager.startAccelerometerUpdates(queue, recorder());
    // With the default interval, the first sample fails and the second reads the acceleration that
    // was set. Unknown gives an error at the third, and face up at the fourth replaces the set
    // acceleration with (0, 0, −1).
    system.setAcceleration({0.3, -0.2, 0.9});
    system.failNextReadings(1);
    loop.runFor(0.2);
    system.setOrientation(DeviceOrientation::Unknown);
    loop.runFor(0.1);
    system.setOrientation(DeviceOrientation::FaceUp);
    loop.runFor(0.1);
    queue->drain();
    ASSERT_EQ(readings.size(), 4u);
    EXPECT_TRUE(readings[0].failed);
    EXPECT_FALSE(readings[1].failed);
    expectNear(readings[1].acceleration, 0.3, -0.2, 0.9);
    EXPECT_TRUE(readings[2].failed);
    EXPECT_FALSE(readings[3].failed);
    expectNear(readings[3].acceleration, 0, 0, -1);
}

TEST_F(MotionTest, StopAndDestructionDropReadingsStillQueued) {
    {
        MotionManager manager(system);
        manager.startAccelerometerUpdates(queue, recorder());
        loop.runFor(0.2);
        manager.stopAccelerometerUpdates();
        EXPECT_FALSE(manager.isAccelerometerActive());
        // The stop drops both queued readings: drain still runs 2 tasks, but the handler records
        // nothing.
        EXPECT_EQ(queue->drain(), 2u);
        EXPECT_TRUE(readings.empty());

        manager.startAccelerometerUpdates(queue, recorder());
        loop.runFor(0.1);
    }
    // Destroying the manager drops the reading queued after the restart.
    queue->drain();
    EXPECT_TRUE(readings.empty());
    loop.runFor(1.0);
    // A second of loop time then queues nothing, so no sampling outlived the manager.
    EXPECT_EQ(queue->size(), 0u);
}

TEST_F(MotionTest, NothingStartsWithoutTheSensor) {
    // With neither sensor available, both starts have no effect.
    system.setAccelerometerAvailable(false);
    system.setDeviceMotionAvailable(false);
    MotionManager manager(system);
    EXPECT_FALSE(manager.isAccelerometerAvailable());
    manager.startAccelerometerUpdates(queue, recorder());
    manager.startDeviceMotionUpdates(sensors::AttitudeReferenceFrame::XArbitraryZVertical);
    EXPECT_FALSE(manager.isAccelerometerActive());
    EXPECT_FALSE(manager.isDeviceMotionActive());
    loop.runFor(1.0);
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_FALSE(manager.deviceMotion().has_value());
}

TEST_F(MotionTest, DeviceMotionIsPolledRelativeToTheStartingHeading) {
    // A yaw of 0.8 is the starting heading. With this reference frame it is reported as yaw 0.
    system.setAttitude(Attitude::fromEuler(0.0, 0.0, 0.8));
    MotionManager manager(system);
    // At 1/3 s, the first sample falls before 0.4 s. Until then deviceMotion is empty.
    manager.setDeviceMotionUpdateInterval(1.0 / 3);
    manager.startDeviceMotionUpdates(sensors::AttitudeReferenceFrame::XArbitraryZVertical);
    EXPECT_FALSE(manager.deviceMotion().has_value());
    loop.runFor(0.4);
    ASSERT_TRUE(manager.deviceMotion().has_value());
    EXPECT_NEAR(manager.deviceMotion()->attitude.yaw(), 0.0, 1e-9);

    system.setAttitude(Attitude::fromEuler(0.0, 0.0, 0.8).turnedAboutDeviceAxis('x', 0.5));
    EXPECT_NEAR(manager.deviceMotion()->attitude.pitch(), 0.0, 1e-9) << "a new value only at the next sample";
    // The next sample, at about 0.667 s, picks up the 0.5 tilt, and yaw stays 0.
    loop.runFor(1.0 / 3);
    EXPECT_NEAR(manager.deviceMotion()->attitude.pitch(), 0.5, 1e-9);
    EXPECT_NEAR(manager.deviceMotion()->attitude.yaw(), 0.0, 1e-9);
    // Gravity is the system's own gravity, not one taken relative to the starting heading.
    expectNear(manager.deviceMotion()->gravity, system.attitude().gravity().x, system.attitude().gravity().y,
               system.attitude().gravity().z);

    manager.stopDeviceMotionUpdates();
    system.setOrientation(DeviceOrientation::FaceDown);
    loop.runFor(1.0);
    // Samples stop with the stop, so the new pose is never read.
    EXPECT_NEAR(manager.deviceMotion()->attitude.pitch(), 0.5, 1e-9) << "the last sample stays after the stop";
}

TEST_F(MotionTest, TheProcessSystemIsTheInnermostScope) {
    EXPECT_EQ(sensors::currentMotionSystem(), nullptr);
    {
        // The scope makes this system current only for its lifetime, and nullptr comes back when
        // it ends.
        sensors::MotionScope scope(system);
        EXPECT_EQ(sensors::currentMotionSystem(), &system);
    }
    EXPECT_EQ(sensors::currentMotionSystem(), nullptr);
}

}  // namespace
