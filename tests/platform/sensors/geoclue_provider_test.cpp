/*
 * Tests the GeoClue location provider against a test service on a private D-Bus daemon, driven
 * through a LocationManager and a LocationSystem on a run loop with a manual clock. The fixture
 * makes the service own its bus name, installs the provider and records delivered fixes and error
 * codes through the manager's delegate. Bus-side calls are awaited with waitForCalls, while
 * delegate callbacks need the run loop, via runPending or runLoopUntil. The mapping of accuracy
 * and distance to the service's levels, and the probe of whether the service answers, are tested
 * without the fixture.
 */
#include "platform/sensors/geoclue_provider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/sensors/location_manager.h"
#include "platform/sensors/location_system.h"
#include "tests/platform/sensors/geoclue_stand_in.h"
#include "tests/support/private_bus.h"

namespace {

using sensors::AuthorizationStatus;
using sensors::GeoClueProvider;
using sensors::Location;
using sensors::LocationErrorCode;
using test_support::GeoClueStandIn;
using test_support::runLoopUntil;

// A location system with the GeoClue provider on a private bus, and one manager on it.
class GeoClueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a bus daemon, each test in this fixture is skipped rather than failed.
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
        standIn = std::make_unique<GeoClueStandIn>(bus.address());
        ASSERT_TRUE(standIn->service().connected());
        ASSERT_TRUE(standIn->service().own());
        // The second argument is what the service later reports as the desktop id.
        system.setProvider(std::make_unique<GeoClueProvider>(sensors::BusAddress::at(bus.address()), "TarvoCameraHD"));
        manager = std::make_unique<sensors::LocationManager>(system);
        sensors::LocationDelegate d;
        d.didUpdateLocations = [this](const std::vector<Location>& batch) {
            fixes.insert(fixes.end(), batch.begin(), batch.end());
            return true;
        };
        d.didFailWithError = [this](const sensors::LocationError& e) { errors.push_back(e.code); };
        manager->setDelegate(std::move(d));
    }

    void TearDown() override {
        // The manager and the provider are removed here, before the reverse order of member
        // destruction tears down the service and then the bus.
        manager.reset();
        system.setProvider(nullptr);
    }

    // A fix from the service now, a little north of the last one.
    GeoClueStandIn::Fix fixAt(double latitude) const {
        // The fix is stamped with the manual clock's wall time in whole seconds.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(clock->wallNow().time_since_epoch());
        // Longitude, horizontal accuracy (12.0) and altitude (40.5) are fixed; only the latitude
        // varies.
        return {latitude, 139.76, 12.0, 40.5, static_cast<guint64>(now.count())};
    }

    test_support::PrivateBus bus;
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    sensors::LocationSystem system{loop};
    std::unique_ptr<GeoClueStandIn> standIn;
    std::unique_ptr<sensors::LocationManager> manager;
    std::vector<Location> fixes;
    std::vector<LocationErrorCode> errors;
};

TEST(GeoClueLevelsTest, AccuracyAndDistanceMapToTheServicesTerms) {
    struct Case {
        double metres;
        unsigned level;
    };
    // Per these cases, up to 10 m maps to 8, up to 100 to 6, up to 1000 to 5, up to 10000 to 4 and
    // beyond that to 1; the best-accuracy constant maps to 8.
    for (const Case c : {Case{sensors::kLocationAccuracyBest, 8}, Case{5, 8}, Case{10, 8}, Case{10.5, 6}, Case{100, 6},
                         Case{101, 5}, Case{1000, 5}, Case{3000, 4}, Case{10000, 4}, Case{10001, 1}}) {
        EXPECT_EQ(GeoClueProvider::accuracyLevel(c.metres), c.level) << c.metres;
    }
    struct Threshold {
        double metres;
        unsigned threshold;
    };
    // The no-filter constant and 0 both give 0, fractions round up (2.2 gives 3), and very large
    // distances clamp to the largest unsigned 32-bit value.
    for (const Threshold t : {Threshold{sensors::kDistanceFilterNone, 0}, Threshold{0, 0}, Threshold{1, 1},
                              Threshold{2.2, 3}, Threshold{1e12, 4294967295u}}) {
        EXPECT_EQ(GeoClueProvider::distanceThreshold(t.metres), t.threshold) << t.metres;
    }
}

TEST_F(GeoClueTest, FixesArriveWithTheirTimestampsOnceAllowedAndUpdating) {
    manager->setDesiredAccuracy(sensors::kLocationAccuracyBest);
    manager->setDistanceFilter(1.0);
    manager->startUpdatingLocation();
    loop.runPending();
    // Starting updates while unauthorized must not reach the service at all.
    EXPECT_EQ(standIn->service().countCalls("GetClient"), 0u) << "no client before the user allowed it";

    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    ASSERT_TRUE(standIn->service().waitForCalls("Start", 1));
    EXPECT_EQ(standIn->desktopId(), "TarvoCameraHD");
    EXPECT_EQ(standIn->accuracyLevel(), 8u);
    EXPECT_EQ(standIn->distanceThreshold(), 0u) << "every fix until one is used";

    const auto fix = fixAt(35.68);
    standIn->publish(fix);
    ASSERT_TRUE(runLoopUntil(loop, [&] { return !fixes.empty(); }));
    EXPECT_DOUBLE_EQ(fixes[0].latitude, 35.68);
    EXPECT_DOUBLE_EQ(fixes[0].longitude, 139.76);
    EXPECT_DOUBLE_EQ(fixes[0].altitude, 40.5);
    EXPECT_DOUBLE_EQ(fixes[0].horizontalAccuracy, 12.0);
    // The comparison is in microseconds, so any sub-second part of the delivered timestamp is
    // checked too.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(fixes[0].timestamp.time_since_epoch()).count(),
              static_cast<long long>(fix.seconds) * 1000000 + 250000);
    // With a fix used, the service filters by the application's distance.
    ASSERT_TRUE(standIn->service().waitForCalls("Start", 2));
    EXPECT_EQ(standIn->distanceThreshold(), 1u);

    // A looser request from the application is passed on: the client is set up again for each change.
    manager->setDesiredAccuracy(500.0);
    manager->setDistanceFilter(25.0);
    // Two setter calls mean two restarts, so Start goes from 2 to 4 calls; 500 m falls in the band
    // that maps to level 5.
    ASSERT_TRUE(standIn->service().waitForCalls("Start", 4));
    EXPECT_EQ(standIn->accuracyLevel(), 5u);
    EXPECT_EQ(standIn->distanceThreshold(), 25u);
    loop.runPending();
    EXPECT_EQ(fixes.size(), 1u) << "the fix the service repeats for each new start is at the same place";

    manager->stopUpdatingLocation();
    // The test expects four Stop calls in all, one for each Start made so far.
    EXPECT_TRUE(standIn->service().waitForCalls("Stop", 4));
}

TEST_F(GeoClueTest, AWithdrawnPermissionStopsTheClientAndDropsLaterFixes) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    manager->startUpdatingLocation();
    ASSERT_TRUE(standIn->service().waitForCalls("Start", 1));
    standIn->publish(fixAt(35.0));
    ASSERT_TRUE(runLoopUntil(loop, [&] { return fixes.size() == 1; }));

    system.setAuthorizationStatus(AuthorizationStatus::Denied);
    // A withdrawn permission must stop the client on the service side.
    ASSERT_TRUE(standIn->service().waitForCalls("Stop", 1));
    standIn->publish(fixAt(35.1));
    // Once stopped, the client no longer listens; a late fix still in flight is dropped by the
    // location system. Either way nothing more reaches the application.
    loop.runPending();
    EXPECT_EQ(fixes.size(), 1u);
}

TEST_F(GeoClueTest, AServiceThatGoesAwayIsAnErrorAndComesBackToWork) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    manager->startUpdatingLocation();
    ASSERT_TRUE(standIn->service().waitForCalls("Start", 1));

    // Releasing the bus name makes the service disappear, which the manager must report as an
    // error.
    ASSERT_TRUE(standIn->service().release());
    ASSERT_TRUE(runLoopUntil(loop, [&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], LocationErrorCode::LocationUnknown);

    ASSERT_TRUE(standIn->service().own());
    // GetClient is called again, two calls in all, because the earlier client went away with the
    // service.
    ASSERT_TRUE(standIn->service().waitForCalls("Start", 2)) << "a new client when the service is back";
    EXPECT_EQ(standIn->service().countCalls("GetClient"), 2u);
    standIn->publish(fixAt(36.0));
    ASSERT_TRUE(runLoopUntil(loop, [&] { return !fixes.empty(); }));
    EXPECT_DOUBLE_EQ(fixes.back().latitude, 36.0);
}

TEST_F(GeoClueTest, AClientTheServiceRefusesIsADeniedError) {
    // When the service refuses clients, the failure must reach the delegate as a Denied error.
    standIn->refuseClients = true;
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    manager->startUpdatingLocation();
    ASSERT_TRUE(runLoopUntil(loop, [&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], LocationErrorCode::Denied);
}

TEST(GeoClueProbeTest, TheServiceAnswersOnlyWhileItIsThere) {
    test_support::PrivateBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
    std::string why;
    // While nobody owns the name, the probe fails and its reason text names the service.
    EXPECT_FALSE(sensors::serviceAnswers(sensors::BusAddress::at(bus.address()), GeoClueProvider::kServiceName, 2000,
                                         nullptr, why));
    EXPECT_NE(why.find(GeoClueProvider::kServiceName), std::string::npos) << why;
    GeoClueStandIn standIn(bus.address());
    ASSERT_TRUE(standIn.service().own());
    EXPECT_TRUE(sensors::serviceAnswers(sensors::BusAddress::at(bus.address()), GeoClueProvider::kServiceName, 2000,
                                        nullptr, why))
        << why;
    // An unreachable bus address also makes the probe fail.
    EXPECT_FALSE(sensors::serviceAnswers(sensors::BusAddress::at("unix:path=/nonexistent/bus"),
                                         GeoClueProvider::kServiceName, 2000, nullptr, why));
}

}  // namespace
