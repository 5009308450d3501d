/*
 * Runs SensorProxyOrientation against ProxyStandIn, a sensor proxy service on a private bus. It
 * checks that the proxy's orientation names turn into readings from the fixture's MotionManager.
 * The manager starts in SetUp and sends its readings to a ManualQueue. read steps one default
 * interval and drains the queue, returning the latest reading, or nothing after an error. Bus
 * traffic is not driven by the manual clock, so tests wait with waitForCalls and runLoopUntil
 * rather than a fixed number of steps.
 */
#include "platform/sensors/sensor_proxy_orientation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/sensors/motion_manager.h"
#include "platform/sensors/motion_system.h"
#include "tests/platform/sensors/sensor_proxy_stand_in.h"
#include "tests/support/private_bus.h"

namespace {

using sensors::Acceleration;
using sensors::DeviceOrientation;
using sensors::SensorProxyOrientation;
using test_support::ProxyStandIn;

class SensorProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty address means the private dbus-daemon did not start.
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
        manager.startAccelerometerUpdates(queue, [this](const sensors::AccelerometerData& d, const sensors::MotionError* e) {
            // last becomes nothing on an error reading. readings counts every call.
            last = e ? std::nullopt : std::optional<Acceleration>(d.acceleration);
            ++readings;
        });
        // Somewhere else before the proxy says anything: lying face up.
        system.setOrientation(DeviceOrientation::FaceUp);
    }

    // The next reading of the accelerometer; nothing when it came with an error.
    std::optional<Acceleration> read() {
        loop.runFor(sensors::MotionManager::kDefaultInterval);
        queue->drain();
        return last;
    }

    // Runs the loop until a reading shows `expected` (nothing: a reading with an error).
    bool readsSoon(std::optional<Acceleration> expected) {
        // Keeps calling read until it returns expected. Gives false if that never happens within
        // runLoopUntil's limit.
        return test_support::runLoopUntil(loop, [&] { return read() == expected; });
    }

    // Declared first, so the bus is built before the other members and destroyed after them.
    test_support::PrivateBus bus;
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    std::shared_ptr<core::ManualQueue> queue = std::make_shared<core::ManualQueue>("reader");
    sensors::MotionSystem system{loop, [this](const std::string&) { return queue; }};
    sensors::MotionManager manager{system};
    std::optional<Acceleration> last;
    int readings = 0;
};

TEST(SensorProxyNamesTest, EachNameIsAPoseAndEachPoseItsGravity) {
    struct Case {
        const char* name;
        DeviceOrientation pose;
    };
    // left-up maps to LandscapeRight and right-up to LandscapeLeft. Names are case-sensitive, so
    // "Normal" is Unknown, and so is the empty name.
    for (const Case c : {Case{"normal", DeviceOrientation::Portrait}, Case{"bottom-up", DeviceOrientation::PortraitUpsideDown},
                         Case{"left-up", DeviceOrientation::LandscapeRight}, Case{"right-up", DeviceOrientation::LandscapeLeft},
                         Case{"undefined", DeviceOrientation::Unknown}, Case{"", DeviceOrientation::Unknown},
                         Case{"Normal", DeviceOrientation::Unknown}}) {
        EXPECT_EQ(SensorProxyOrientation::orientationNamed(c.name), c.pose) << c.name;
    }
    // The same gravity the device reads when it is put in that pose by hand.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    // No queue factory: only setOrientation and attitude are used here.
    sensors::MotionSystem system{loop, nullptr};
    // Values 1 to 6 are taken as the six poses, and each must have a gravity equal to the hand-set
    // pose's.
    for (int n = 1; n <= 6; ++n) {
        const auto pose = static_cast<DeviceOrientation>(n);
        system.setOrientation(pose);
        const auto g = SensorProxyOrientation::gravityOf(pose);
        ASSERT_TRUE(g.has_value()) << n;
        EXPECT_NEAR(g->x, system.attitude().gravity().x, 1e-9) << n;
        EXPECT_NEAR(g->y, system.attitude().gravity().y, 1e-9) << n;
        EXPECT_NEAR(g->z, system.attitude().gravity().z, 1e-9) << n;
    }
    EXPECT_FALSE(SensorProxyOrientation::gravityOf(DeviceOrientation::Unknown).has_value());
}

TEST_F(SensorProxyTest, TheClaimedAccelerometerTurnsTheDeviceInAllFourDirections) {
    ProxyStandIn proxy(bus.address(), true);
    ASSERT_TRUE(proxy.service().own());
    SensorProxyOrientation orientation(system, sensors::BusAddress::at(bus.address()));
    ASSERT_TRUE(proxy.service().waitForCalls("ClaimAccelerometer", 1));
    // The claim's "normal" replaces the face-up pose set in SetUp.
    ASSERT_TRUE(readsSoon(Acceleration{0, -1, 0})) << "the orientation at the claim";

    struct Case {
        const char* name;
        std::optional<Acceleration> gravity;
    };
    for (const Case& c : {Case{"left-up", Acceleration{1, 0, 0}}, Case{"bottom-up", Acceleration{0, 1, 0}},
                          Case{"right-up", Acceleration{-1, 0, 0}}, Case{"undefined", std::nullopt},
                          Case{"normal", Acceleration{0, -1, 0}}}) {
        proxy.turn(c.name);
        EXPECT_TRUE(readsSoon(c.gravity)) << c.name;
    }
    const auto attitudeBefore = system.attitude();
    proxy.turn("left-up");
    ASSERT_TRUE(readsSoon(Acceleration{1, 0, 0}));
    // The proxy drives the accelerometer readings only. The system's attitude, and so device
    // motion, is left as it was.
    EXPECT_EQ(system.attitude().w(), attitudeBefore.w()) << "device motion's attitude is not the proxy's";
}

TEST_F(SensorProxyTest, AProxyThatGoesAwayGivesErrorsAndIsClaimedAgainWhenBack) {
    ProxyStandIn proxy(bus.address(), true);
    ASSERT_TRUE(proxy.service().own());
    SensorProxyOrientation orientation(system, sensors::BusAddress::at(bus.address()));
    ASSERT_TRUE(proxy.service().waitForCalls("ClaimAccelerometer", 1));
    proxy.turn("right-up");
    ASSERT_TRUE(readsSoon(Acceleration{-1, 0, 0}));

    // Dropping the bus name must turn readings into errors. Taking it back must bring a second
    // claim.
    ASSERT_TRUE(proxy.service().release());
    EXPECT_TRUE(readsSoon(std::nullopt)) << "no reading to trust while the proxy is away";
    ASSERT_TRUE(proxy.service().own());
    ASSERT_TRUE(proxy.service().waitForCalls("ClaimAccelerometer", 2));
    proxy.turn("bottom-up");
    EXPECT_TRUE(readsSoon(Acceleration{0, 1, 0}));
}

TEST_F(SensorProxyTest, WithoutAnAccelerometerNothingIsClaimedAndTheKeysStayInCharge) {
    ProxyStandIn proxy(bus.address(), false);
    ASSERT_TRUE(proxy.service().own());
    {
        SensorProxyOrientation orientation(system, sensors::BusAddress::at(bus.address()));
        ASSERT_TRUE(proxy.service().waitForCalls("HasAccelerometer", 1));
    }
    // Never claimed, even after the orientation is destroyed.
    EXPECT_EQ(proxy.service().countCalls("ClaimAccelerometer"), 0u);
    system.turn(sensors::MotionTurn::TiltForward);
    // A manual turn is read directly, so the keys still drive the readings.
    EXPECT_EQ(read(), std::optional<Acceleration>(system.attitude().gravity()));
}

TEST_F(SensorProxyTest, AnAccelerometerThatAppearsLaterIsTakenAndOneThatGoesIsGivenUp) {
    ProxyStandIn proxy(bus.address(), false);
    ASSERT_TRUE(proxy.service().own());
    std::vector<std::pair<bool, std::string>> told;
    SensorProxyOrientation orientation(system, sensors::BusAddress::at(bus.address()),
                                       [&](bool used, const std::string& why) { told.emplace_back(used, why); });
    ASSERT_TRUE(test_support::runLoopUntil(loop, [&] { return !told.empty(); }));
    EXPECT_FALSE(told[0].first);
    // The first report says it is not used, and its reason mentions the missing accelerometer.
    EXPECT_NE(told[0].second.find("no accelerometer"), std::string::npos) << told[0].second;

    proxy.setHasAccelerometer(true);
    ASSERT_TRUE(proxy.service().waitForCalls("ClaimAccelerometer", 1));
    ASSERT_TRUE(test_support::runLoopUntil(loop, [&] { return told.size() == 2; }));
    EXPECT_TRUE(told[1].first);
    proxy.turn("left-up");
    EXPECT_TRUE(readsSoon(Acceleration{1, 0, 0}));

    proxy.setHasAccelerometer(false);
    // When the accelerometer goes, it is released, readings become errors, and a third report says
    // it is no longer used.
    ASSERT_TRUE(proxy.service().waitForCalls("ReleaseAccelerometer", 1));
    EXPECT_TRUE(readsSoon(std::nullopt)) << "no reading to trust once the accelerometer is gone";
    ASSERT_TRUE(test_support::runLoopUntil(loop, [&] { return told.size() == 3; }));
    EXPECT_FALSE(told[2].first);
}

TEST_F(SensorProxyTest, TheClaimIsReleasedAtTheEnd) {
    ProxyStandIn proxy(bus.address(), true);
    ASSERT_TRUE(proxy.service().own());
    {
        SensorProxyOrientation orientation(system, sensors::BusAddress::at(bus.address()));
        ASSERT_TRUE(proxy.service().waitForCalls("ClaimAccelerometer", 1));
    }
    // Destroying the orientation must release the claim.
    EXPECT_TRUE(proxy.service().waitForCalls("ReleaseAccelerometer", 1));
}

}  // namespace
