/*
 * Drives LocationManager against a LocationSystem whose source, request answer, permission and
 * authorization the tests set directly. Everything runs on a RunLoop with a ManualClock, so time
 * passes only through runPending and runFor. Each test attaches a delegate, usually a Recorder,
 * steps the loop, and then checks which reports arrived, how many, and in what order. Fixes come
 * from a fixed position or from a scripted route of timed positions. The last test checks
 * distanceMetres on its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/sensors/location_manager.h"
#include "platform/sensors/location_system.h"

namespace {

using sensors::AuthorizationStatus;
using sensors::Location;
using sensors::LocationErrorCode;
using sensors::LocationManager;
using sensors::LocationSystem;
using sensors::Position;

// Records every report of one manager.
struct Recorder {
    // Fixes from every batch, appended in delivery order.
    std::vector<Location> fixes;
    std::vector<LocationErrorCode> errors;
    std::vector<AuthorizationStatus> authorizations;

    void attach(LocationManager& manager) {
        sensors::LocationDelegate d;
        d.didUpdateLocations = [this](const std::vector<Location>& batch) {
            fixes.insert(fixes.end(), batch.begin(), batch.end());
            // Returning true tells the manager the fix was used. A later test shows that only used
            // fixes become the distance filter's reference.
            return true;
        };
        d.didFailWithError = [this](const sensors::LocationError& e) { errors.push_back(e.code); };
        // Captures the manager by reference and reads its status at report time, so the manager
        // must outlive these reports.
        d.didChangeAuthorization = [this, &manager] { authorizations.push_back(manager.authorizationStatus()); };
        manager.setDelegate(std::move(d));
    }
};

class LocationTest : public ::testing::Test {
protected:
    // clock, loop and system are declared in this order because each is built from the one before
    // it.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    LocationSystem system{loop};
};

// A position about `metres` north of (35, 139).
Position northOf(double metres) { return Position{35.0 + metres / 111195.0, 139.0, 10.0, 5.0}; }

// The initial authorization is reported through the loop, not during setDelegate.
TEST_F(LocationTest, ReportsTheAuthorisationShortlyAfterCreation) {
    LocationManager manager(system);
    Recorder r;
    r.attach(manager);
    EXPECT_TRUE(r.authorizations.empty());
    loop.runPending();
    ASSERT_EQ(r.authorizations.size(), 1u);
    EXPECT_EQ(r.authorizations[0], AuthorizationStatus::NotDetermined);
}

TEST_F(LocationTest, RequestIsAnsweredByTheConfiguredAnswerOnlyOnce) {
    struct Case {
        bool grant;
        AuthorizationStatus expected;
    };
    // Each case builds its own LocationSystem on the shared loop, so the first case's settled
    // answer does not carry into the second.
    for (const Case c : {Case{true, AuthorizationStatus::AuthorizedWhenInUse}, Case{false, AuthorizationStatus::Denied}}) {
        LocationSystem sys(loop);
        sys.setRequestAnswer(c.grant);
        LocationManager manager(sys);
        Recorder r;
        r.attach(manager);
        loop.runPending();
        manager.requestWhenInUseAuthorization();
        loop.runPending();
        // One runPending is enough for the request to be answered.
        EXPECT_EQ(manager.authorizationStatus(), c.expected);
        // Asking again once decided changes nothing, whatever the answer would be now.
        sys.setRequestAnswer(!c.grant);
        manager.requestWhenInUseAuthorization();
        loop.runPending();
        EXPECT_EQ(manager.authorizationStatus(), c.expected);
        // Two reports: the initial NotDetermined and the decision. The repeated request adds none.
        EXPECT_EQ(r.authorizations.size(), 2u);
    }
}

// No loop steps are taken. Before any request the status stays NotDetermined even with permission
// off. After a request it follows setPermission immediately.
TEST_F(LocationTest, PermissionIsTheAnswerWhenAskedAndLaterAChangeInTheSettings) {
    system.setPermission(false);
    EXPECT_EQ(system.authorizationStatus(), AuthorizationStatus::NotDetermined) << "not asked yet";
    LocationManager manager(system);
    manager.requestWhenInUseAuthorization();
    EXPECT_EQ(system.authorizationStatus(), AuthorizationStatus::Denied);
    system.setPermission(true);
    EXPECT_EQ(system.authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);
    system.setPermission(false);
    EXPECT_EQ(system.authorizationStatus(), AuthorizationStatus::Denied);
}

TEST_F(LocationTest, FixedSourceDeliversWhileUpdatingWithTheClocksTime) {
    // Authorization is set up front, so no request is needed.
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition(Position{35.5, 139.25, 42.0, 8.0});
    LocationManager manager(system);
    Recorder r;
    r.attach(manager);
    loop.runPending();
    EXPECT_TRUE(r.fixes.empty()) << "nothing before updates start";
    // Moving the clock before the start checks that the timestamp is the clock's time at delivery,
    // here 3 s.
    clock->advanceSeconds(3.0);
    manager.startUpdatingLocation();
    loop.runPending();
    ASSERT_EQ(r.fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(r.fixes[0].latitude, 35.5);
    EXPECT_DOUBLE_EQ(r.fixes[0].longitude, 139.25);
    EXPECT_DOUBLE_EQ(r.fixes[0].altitude, 42.0);
    EXPECT_DOUBLE_EQ(r.fixes[0].horizontalAccuracy, 8.0);
    EXPECT_EQ(r.fixes[0].timestamp, clock->wallNow());
    // With one report a second, 2.5 s adds two fixes to the first, giving 3.
    loop.runFor(2.5);
    EXPECT_EQ(r.fixes.size(), 3u) << "one report a second without a distance filter";
    manager.stopUpdatingLocation();
    // After the stop, five more seconds add nothing.
    loop.runFor(5.0);
    EXPECT_EQ(r.fixes.size(), 3u);
}

TEST_F(LocationTest, DistanceFilterDropsFixesCloserThanItToTheLastDelivered) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    LocationManager manager(system);
    Recorder r;
    r.attach(manager);
    manager.setDistanceFilter(10.0);
    manager.startUpdatingLocation();
    // Steps 6 m apart: 0 delivered, 6 dropped (6 from 0), 12 delivered (12 from 0), 18 dropped,
    // 24 delivered; the repeating report at the last place is dropped too.
    std::vector<sensors::TimedPosition> route;
    // Each entry is {time, position, age}: times 1 to 5 s, positions 6 m apart, age 0.
    for (int i = 0; i <= 4; ++i) route.push_back({1.0 + i, northOf(6.0 * i), 0.0});
    system.setScriptedPositions(route);
    loop.runFor(10.0);
    ASSERT_EQ(r.fixes.size(), 3u);
    EXPECT_NEAR(r.fixes[0].latitude, northOf(0).latitude, 1e-9);
    EXPECT_NEAR(r.fixes[1].latitude, northOf(12).latitude, 1e-9);
    EXPECT_NEAR(r.fixes[2].latitude, northOf(24).latitude, 1e-9);
    // Setting the filter before starting is kept and read back unchanged.
    EXPECT_DOUBLE_EQ(manager.distanceFilter(), 10.0);
}

TEST_F(LocationTest, RestartDeliversTheSamePlaceAgainDespiteTheFilter) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
    system.setFixedPosition(northOf(0));
    LocationManager manager(system);
    Recorder r;
    r.attach(manager);
    manager.setDistanceFilter(1.0);
    manager.startUpdatingLocation();
    // A fixed place filtered at 1 m yields only the first fix over 3 s.
    loop.runFor(3.0);
    EXPECT_EQ(r.fixes.size(), 1u);
    manager.stopUpdatingLocation();
    // Stopping and starting again resets the filter's reference, so the same place is delivered
    // once more.
    manager.startUpdatingLocation();
    loop.runPending();
    EXPECT_EQ(r.fixes.size(), 2u);
}

TEST_F(LocationTest, AFixTheDelegateDoesNotUseIsNotWhatTheFilterMeasuresFrom) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition(northOf(0));
    LocationManager manager(system);
    std::vector<Location> offered;
    // The first two batches are refused and the third is used.
    std::size_t refuse = 2;
    sensors::LocationDelegate d;
    d.didUpdateLocations = [&](const std::vector<Location>& batch) {
        // Only the last fix of each batch is recorded, so offered counts batches.
        offered.push_back(batch.back());
        if (refuse == 0) return true;
        --refuse;
        return false;
    };
    manager.setDelegate(std::move(d));
    manager.setDistanceFilter(1.0);
    manager.startUpdatingLocation();
    // The repeating report stays at one place: the refused ones and the first used one get
    // through, then the filter holds.
    loop.runFor(5.5);
    EXPECT_EQ(offered.size(), 3u);
}

TEST_F(LocationTest, ScriptedRouteCarriesTheAgeOfEachFix) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    LocationManager manager(system);
    Recorder r;
    r.attach(manager);
    manager.startUpdatingLocation();
    const auto start = clock->wallNow();
    // The first point arrives at 2 s aged 6 s, giving start+2−6, i.e. start−4. The second arrives
    // at 4 s with age 0, giving start+4.
    system.setScriptedPositions({{2.0, northOf(0), 6.0}, {4.0, northOf(100), 0.0}});
    loop.runFor(2.0);
    ASSERT_EQ(r.fixes.size(), 1u);
    EXPECT_EQ(r.fixes[0].timestamp, start + std::chrono::seconds(2) - std::chrono::seconds(6));
    loop.runFor(2.0);
    // At least two, since only the newest fix is checked against the second point.
    ASSERT_GE(r.fixes.size(), 2u);
    EXPECT_NEAR(r.fixes.back().latitude, northOf(100).latitude, 1e-9);
    EXPECT_EQ(r.fixes.back().timestamp, start + std::chrono::seconds(4));
}

TEST_F(LocationTest, LocationOffReportsAFailureAndStopsTheReports) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition(northOf(0));
    LocationManager manager(system);
    Recorder r;
    r.attach(manager);
    manager.startUpdatingLocation();
    loop.runFor(1.5);
    const auto delivered = r.fixes.size();
    // Losing the source must give exactly one LocationUnknown over the next 5 s, not one per
    // missed report.
    system.setNoSource();
    loop.runFor(5.0);
    EXPECT_EQ(r.fixes.size(), delivered);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], LocationErrorCode::LocationUnknown);
    EXPECT_TRUE(manager.isUpdating()) << "a lost fix does not stop the updates";
}

TEST_F(LocationTest, WithdrawnPermissionStopsDeliveryAndIsReported) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition(northOf(0));
    LocationManager manager(system);
    Recorder r;
    r.attach(manager);
    manager.startUpdatingLocation();
    // Half a second is enough for the first fix after the start.
    loop.runFor(0.5);
    ASSERT_EQ(r.fixes.size(), 1u);
    system.setAuthorizationStatus(AuthorizationStatus::Denied);
    // The move gives a new place to report, so the unchanged count shows that delivery stopped
    // after denial.
    system.setFixedPosition(northOf(500));
    loop.runFor(3.0);
    EXPECT_EQ(r.fixes.size(), 1u);
    ASSERT_FALSE(r.authorizations.empty());
    EXPECT_EQ(r.authorizations.back(), AuthorizationStatus::Denied);
}

TEST_F(LocationTest, StartWhileDeniedReportsDenied) {
    system.setAuthorizationStatus(AuthorizationStatus::Denied);
    LocationManager manager(system);
    Recorder r;
    r.attach(manager);
    manager.startUpdatingLocation();
    // The Denied error also arrives through the loop.
    loop.runPending();
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], LocationErrorCode::Denied);
}

TEST_F(LocationTest, ADestroyedManagerGetsNoReportAlreadyPosted) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition(northOf(0));
    int reports = 0;
    {
        LocationManager manager(system);
        sensors::LocationDelegate d;
        d.didUpdateLocations = [&reports](const std::vector<Location>&) {
            ++reports;
            return true;
        };
        d.didChangeAuthorization = [&reports] { ++reports; };
        manager.setDelegate(std::move(d));
        manager.startUpdatingLocation();
    }
    loop.runFor(3.0);
    EXPECT_EQ(reports, 0);
    // pendingCount of 0 shows that the repeating report's timer is gone along with its listener.
    EXPECT_EQ(loop.pendingCount(), 0u) << "the repeating report ends with its last listener";
}

TEST(LocationDistance, KnownDistances) {
    // One degree of longitude on the equator is about 111195 m, the same figure northOf divides
    // by.
    EXPECT_NEAR(sensors::distanceMetres(0, 0, 0, 1), 111195.0, 1.0);
    EXPECT_NEAR(sensors::distanceMetres(35, 139, 35, 139), 0.0, 1e-9);
    // Two points far apart: the result must be 403 km to within 2 km.
    EXPECT_NEAR(sensors::distanceMetres(35.681236, 139.767125, 34.702485, 135.495951), 403000.0, 2000.0);
}

}  // namespace
