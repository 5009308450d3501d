#include "app/MachineInputs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/sensors/location_manager.h"
#include "platform/sensors/location_system.h"
#include "platform/sensors/motion_system.h"
#include "tests/platform/sensors/geoclue_stand_in.h"
#include "tests/platform/sensors/sensor_proxy_stand_in.h"
#include "tests/support/private_bus.h"

namespace {

using test_support::runLoopUntil;

// The machine's services on a private bus, and what the application says about them.
class MachineInputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty address means the private dbus-daemon never started, so every test is skipped
        // rather than failed.
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
    }

    void TearDown() override {
        // The bus is resumed before inputs is destroyed and the provider cleared, so a test that
        // ended with the bus hung does not leave that teardown facing a frozen bus.
        bus.resume();
        inputs.reset();
        location.setProvider(nullptr);
    }

    void attach() {
        // The callback only stores lines; said and allSaid read them afterward.
        inputs = std::make_unique<app::MachineInputs>(location, motion, sensors::BusAddress::at(bus.address()),
                                                      [this](const std::string& line) { lines.push_back(line); });
    }

    // Whether a line said so far holds `text`.
    bool said(const std::string& text) const {
        for (const auto& line : lines) {
            // A substring match, so a check can name part of a line, such as "orientation from",
            // without the reason that follows it.
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::string allSaid() const {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }

    test_support::PrivateBus bus;
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    sensors::LocationSystem location{loop};
    sensors::MotionSystem motion{loop, nullptr};
    std::vector<std::string> lines;
    std::unique_ptr<app::MachineInputs> inputs;
};

TEST_F(MachineInputsTest, AHungBusHoldsNothingUpAndItsServicesAreTakenWhenItAnswers) {
    test_support::GeoClueStandIn geoClue(bus.address());
    ASSERT_TRUE(geoClue.service().own());
    test_support::ProxyStandIn proxy(bus.address(), true);
    ASSERT_TRUE(proxy.service().own());
    ASSERT_TRUE(bus.hang());

    attach();
    // Once the answer deadline has passed, MachineInputs must already have said that it is falling
    // back, without waiting for the bus.
    loop.runFor(app::MachineInputs::kAnswerDeadlineSeconds);
    EXPECT_TRUE(said("location from fixed or scripted positions only (the system bus does not answer yet)"))
        << allSaid();
    EXPECT_TRUE(said("orientation from the keyboard and scripts only (the system bus does not answer yet)"))
        << allSaid();
    EXPECT_FALSE(location.hasProvider());

    ASSERT_TRUE(bus.resume());
    ASSERT_TRUE(runLoopUntil(loop, [&] { return location.hasProvider(); }));
    EXPECT_TRUE(said("location from GeoClue")) << allSaid();
    ASSERT_TRUE(runLoopUntil(loop, [&] { return said("orientation from the sensor proxy's accelerometer"); }))
        << allSaid();
    // The accelerometer is claimed exactly once, even though the claim waited for the bus to
    // answer.
    EXPECT_EQ(proxy.service().countCalls("ClaimAccelerometer"), 1u);
}

TEST_F(MachineInputsTest, TheEndIsNotHeldUpByABusThatStillHangs) {
    struct Case {
        const char* when;
        bool servicesTaken;
    };
    for (const Case c : {Case{"before it ever answered", false}, Case{"after its services were taken", true}}) {
        SCOPED_TRACE(c.when);
        test_support::GeoClueStandIn geoClue(bus.address());
        ASSERT_TRUE(geoClue.service().own());
        test_support::ProxyStandIn proxy(bus.address(), true);
        ASSERT_TRUE(proxy.service().own());
        // With authorization granted, starting location updates leads to GeoClue's Start call,
        // which the second case waits for.
        location.setAuthorizationStatus(sensors::AuthorizationStatus::AuthorizedWhenInUse);
        if (!c.servicesTaken) {
            ASSERT_TRUE(bus.hang());
        }
        attach();
        sensors::LocationManager manager(location);
        manager.startUpdatingLocation();
        if (c.servicesTaken) {
            // The bus is hung only after both services have been called, so this case tears down
            // services that were really taken.
            ASSERT_TRUE(runLoopUntil(loop, [&] {
                return geoClue.service().countCalls("Start") == 1 &&
                       proxy.service().countCalls("ClaimAccelerometer") == 1;
            }));
            ASSERT_TRUE(bus.hang());
        }
        // This reset runs while the bus still hangs; the test checks that it returns.
        inputs.reset();
        location.setProvider(nullptr);
        ASSERT_TRUE(bus.resume());
        ASSERT_TRUE(geoClue.service().release());
        ASSERT_TRUE(proxy.service().release());
    }
}

TEST_F(MachineInputsTest, AProxyWithoutAnAccelerometerLeavesTheKeyboardAndScriptsUntilOneAppears) {
    test_support::ProxyStandIn proxy(bus.address(), false);
    ASSERT_TRUE(proxy.service().own());
    attach();
    // The test waits for any orientation line, whatever its reason, before checking which one it
    // was.
    ASSERT_TRUE(runLoopUntil(loop, [&] { return said("orientation from"); }));
    EXPECT_TRUE(said("orientation from the keyboard and scripts only (the sensor proxy has no accelerometer)"))
        << allSaid();
    EXPECT_FALSE(said("orientation from the sensor proxy's accelerometer")) << allSaid();
    EXPECT_EQ(proxy.service().countCalls("ClaimAccelerometer"), 0u);

    proxy.setHasAccelerometer(true);
    ASSERT_TRUE(proxy.service().waitForCalls("ClaimAccelerometer", 1));
    ASSERT_TRUE(runLoopUntil(loop, [&] { return said("orientation from the sensor proxy's accelerometer"); }))
        << allSaid();
}

}  // namespace
