#include "app/camera/screen/GpsLocationService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/camera/photo/PhotoMetadata.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/sensors/geoclue_provider.h"
#include "platform/sensors/location_system.h"
#include "tests/platform/sensors/geoclue_stand_in.h"
#include "tests/support/private_bus.h"

namespace {

using test_support::GeoClueStandIn;
using test_support::runLoopUntil;

// The camera's location service fed by the machine's location service on a private bus.
class GpsFromGeoClueTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
        standIn = std::make_unique<GeoClueStandIn>(bus.address());
        ASSERT_TRUE(standIn->service().own());
        system.setProvider(
            std::make_unique<sensors::GeoClueProvider>(sensors::BusAddress::at(bus.address()), "TarvoCameraHD"));
        system.setAuthorizationStatus(sensors::AuthorizationStatus::AuthorizedWhenInUse);
        gps = std::make_unique<camera::GpsLocationService>(system);
    }

    void TearDown() override {
        // The service is dropped before the provider it reads from is removed from the system.
        gps.reset();
        system.setProvider(nullptr);
    }

    // A fix of the machine standing at one place, taken `ageSeconds` ago.
    GeoClueStandIn::Fix fixAged(double ageSeconds) const {
        // The timestamp is the manual clock's wall time minus the age, truncated to whole seconds.
        // An age of 60 gives a fix taken one minute before "now".
        const auto taken = clock->wallNow() - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                  std::chrono::duration<double>(ageSeconds));
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(taken.time_since_epoch());
        return {35.68123, 139.76712, 12.0, 40.5, static_cast<guint64>(seconds.count())};
    }

    test_support::PrivateBus bus;
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    sensors::LocationSystem system{loop};
    std::unique_ptr<GeoClueStandIn> standIn;
    std::unique_ptr<camera::GpsLocationService> gps;
};

TEST_F(GpsFromGeoClueTest, AStaleFirstFixDoesNotKeepAMachineThatStandsStillFromTaggingPhotos) {
    // Fixes are only published after the provider has called Start exactly once.
    ASSERT_TRUE(runLoopUntil(loop, [&] { return standIn->service().countCalls("Start") == 1; }));
    standIn->publish(fixAged(60.0));
    ASSERT_TRUE(standIn->service().waitForCalls("get Timestamp", 1));
    // The stale fix is delivered and refused.
    loop.runFor(1.0);
    ASSERT_TRUE(gps->GpsIdo().empty());

    // Several fresh fixes at the unchanged place are sent, and the loop runs until the service
    // reports a position.
    for (int i = 0; i < 3; ++i) standIn->publish(fixAged(0.0));
    ASSERT_TRUE(runLoopUntil(loop, [&] { return !gps->GpsIdo().empty(); }))
        << "a fresh fix at the same place must get through";
    const auto position = camera::photoGpsPosition(gps.get());
    ASSERT_TRUE(position.has_value()) << "the next photo carries the place";
    EXPECT_FLOAT_EQ(static_cast<float>(position->latitude), 35.68123f);
    EXPECT_FLOAT_EQ(static_cast<float>(position->longitude), 139.76712f);
}

}  // namespace
