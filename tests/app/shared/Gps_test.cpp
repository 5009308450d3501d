/*
 * Drives Gps through a simulated sensors::LocationSystem on a manual-clock run loop. The system's
 * answers reach Gps only when the loop runs, so each test calls runPending or runFor before it
 * checks. The tests cover several behaviours. Updates start by themselves once permission is
 * granted, a repeated start runs once, and a fix is stored only if the last fix of its batch is at
 * most 5 s old. A failure empties the latitude text but keeps the numbers, and withdrawn
 * permission drops the fix. A distance filter suppresses repeats of a standing position, and
 * latitude text is formatted in single precision.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/shared/Gps.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/sensors/location_system.h"

namespace {

using sensors::AuthorizationStatus;
using sensors::Location;

class GpsTest : public ::testing::Test {
protected:
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    sensors::LocationSystem system{loop};

    // Builds a fix at the given latitude, timestamped ageSeconds before the clock's wall time;
    // duration_cast turns fractional ages such as 4.999 s into system_clock ticks.
    Location fixAged(double latitude, double ageSeconds) const {
        const auto age = std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(ageSeconds));
        return Location{latitude, 139.5, 40.0, 5.0, clock->wallNow() - age};
    }
};

TEST_F(GpsTest, CreatedWhileAuthorisedStartsUpdatesByItself) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition({35.68123, 139.76712, 12.5, 5.0});
    Gps gps(system);
    // The start waits for the loop, so right after construction nothing has started yet.
    EXPECT_FALSE(gps.b_LocationStartFlg());
    loop.runPending();
    EXPECT_TRUE(gps.b_LocationEnableFlg());
    EXPECT_TRUE(gps.b_LocationStartFlg());
    EXPECT_EQ(gps.GpsIdo(), "35.68123");
    EXPECT_FLOAT_EQ(gps.GpsLocationIdo(), 35.68123f);
    EXPECT_FLOAT_EQ(gps.GpsLocationKeido(), 139.76712f);
    EXPECT_FLOAT_EQ(gps.GpsLocationKoudo(), 12.5f);
    EXPECT_EQ(gps.GpsTimestamp(), clock->wallNow());
}

TEST_F(GpsTest, StartBeforeAuthorisationWaitsForTheGrant) {
    system.setFixedPosition({10.0, 20.0, 0.0, 5.0});
    Gps gps(system);
    loop.runPending();
    gps.outMsdLocationStart();
    EXPECT_FALSE(gps.b_LocationStartFlg());
    // Without permission the start does not begin updates. The request is granted by default, and
    // after the pending work runs, updates begin with the fixed position; "10" shows that whole
    // numbers are written without decimals.
    gps.outMsdLocationReqest();  // the platform's answer: grant (the default)
    loop.runPending();
    EXPECT_TRUE(gps.b_LocationEnableFlg());
    EXPECT_TRUE(gps.b_LocationStartFlg());
    EXPECT_EQ(gps.GpsIdo(), "10");
}

TEST_F(GpsTest, StartTwiceRunsOnceAndStopWithoutUpdatesDoesNothing) {
    Gps gps(system);
    loop.runPending();
    // A stop before any start leaves nothing to stop.
    gps.outMsdLocationStop();
    EXPECT_FALSE(gps.b_LocationStartFlg());
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    loop.runPending();
    ASSERT_TRUE(gps.b_LocationStartFlg());
    gps.locationManagerDidUpdateLocations({fixAged(1.0, 0.0)});
    ASSERT_EQ(gps.GpsIdo(), "1");
    // A second start would empty the fix again if it ran.
    gps.outMsdLocationStart();
    EXPECT_EQ(gps.GpsIdo(), "1");
    gps.outMsdLocationStop();
    EXPECT_FALSE(gps.b_LocationStartFlg());
    EXPECT_EQ(gps.GpsIdo(), "1") << "a stop keeps the last fix";
    gps.locationManagerDidUpdateLocations({fixAged(2.0, 0.0)});
    EXPECT_EQ(gps.GpsIdo(), "1") << "reports after a stop are ignored";
}

TEST_F(GpsTest, FreshnessIsJudgedOnTheLastFixOfABatchWithAFiveSecondEdge) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    Gps gps(system);
    loop.runPending();
    clock->advanceSeconds(100.0);
    struct Case {
        std::vector<double> ages;  // of the batch's fixes, oldest first
        bool taken;
    };
    // The 5 s edge is inclusive: 5.0 is taken, while 5.001 is not. For {0.0, 6.0} the last fix is
    // 6 s old, so the batch is refused despite its fresh first fix.
    const Case cases[] = {
        {{0.0}, true},
        {{4.999}, true},
        {{5.0}, true},
        {{5.001}, false},
        {{0.0, 6.0}, false},  // an earlier fresh fix does not count
        {{6.0, 0.0}, true},
    };
    double latitude = 1.0;
    for (const Case& c : cases) {
        // Each case first resets the text to "-1", so a refused batch shows as "-1" and not as an
        // earlier case's value.
        gps.locationManagerDidUpdateLocations({fixAged(-1.0, 0.0)});
        ASSERT_EQ(gps.GpsIdo(), "-1");
        std::vector<Location> batch;
        for (double age : c.ages) batch.push_back(fixAged(latitude, age));
        gps.locationManagerDidUpdateLocations(batch);
        EXPECT_EQ(gps.GpsIdo(), c.taken ? Gps::latitudeText(static_cast<float>(latitude)) : "-1")
            << "batch of " << c.ages.size() << ", last age " << c.ages.back();
        // A new latitude for each case lets a taken batch be told apart from the one before it.
        latitude += 1.0;
    }
}

TEST_F(GpsTest, StaleFixFromTheSourceIsNeverStored) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    Gps gps(system);
    loop.runPending();
    system.setScriptedPositions({{1.0, {50.0, 8.0, 0.0, 5.0}, 6.0}, {3.0, {51.0, 8.0, 0.0, 5.0}, 0.0}});
    // At 1.5 s only the first scripted position has come, and nothing was stored; by 3.5 s the
    // second has come and is taken.
    loop.runFor(1.5);
    EXPECT_EQ(gps.GpsIdo(), "");
    loop.runFor(2.0);
    EXPECT_EQ(gps.GpsIdo(), "51");
}

TEST_F(GpsTest, FailureEmptiesTheTextButKeepsTheNumbersAndTheUpdates) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition({35.5, 139.5, 20.0, 5.0});
    Gps gps(system);
    loop.runPending();
    ASSERT_EQ(gps.GpsIdo(), "35.5");
    // Losing the source empties the text only: the float latitude stays 35.5 and updates keep
    // running, so a new position arrives with no restart.
    system.setNoSource();
    loop.runPending();
    EXPECT_EQ(gps.GpsIdo(), "");
    EXPECT_FLOAT_EQ(gps.GpsLocationIdo(), 35.5f);
    EXPECT_TRUE(gps.b_LocationStartFlg());
    system.setFixedPosition({36.0, 139.5, 20.0, 5.0});
    loop.runPending();
    EXPECT_EQ(gps.GpsIdo(), "36");
}

TEST_F(GpsTest, WithdrawnPermissionStopsUpdatesAndDropsTheFix) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition({35.5, 139.5, 20.0, 5.0});
    Gps gps(system);
    loop.runPending();
    ASSERT_EQ(gps.GpsIdo(), "35.5");
    system.setAuthorizationStatus(AuthorizationStatus::Denied);
    loop.runPending();
    EXPECT_FALSE(gps.b_LocationEnableFlg());
    EXPECT_FALSE(gps.b_LocationStartFlg());
    EXPECT_EQ(gps.GpsIdo(), "") << "a photo taken now must not carry the old place";
    // Granting again starts afresh.
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
    loop.runPending();
    EXPECT_TRUE(gps.b_LocationStartFlg());
    EXPECT_EQ(gps.GpsIdo(), "35.5");
}

TEST_F(GpsTest, RefusedRequestLeavesNoFix) {
    system.setRequestAnswer(false);
    system.setFixedPosition({35.5, 139.5, 20.0, 5.0});
    Gps gps(system);
    loop.runPending();
    gps.outMsdLocationReqest();
    // Three seconds give a delayed answer time to arrive; the refusal still leaves updates off and
    // no fix.
    loop.runFor(3.0);
    EXPECT_FALSE(gps.b_LocationEnableFlg());
    EXPECT_FALSE(gps.b_LocationStartFlg());
    EXPECT_EQ(gps.GpsIdo(), "");
}

TEST_F(GpsTest, TheOneMetreFilterKeepsTheFirstFixOfAStandingDevice) {
    system.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    system.setFixedPosition({35.5, 139.5, 20.0, 5.0});
    Gps gps(system);
    loop.runPending();
    const auto first = gps.GpsTimestamp();
    // Four seconds at an unchanged position bring no new fix, so the timestamp stays the first
    // one.
    loop.runFor(4.0);
    EXPECT_EQ(gps.GpsTimestamp(), first) << "the same place is not delivered again";
    // A 0.0001 degree step in latitude is about 11 m, past the 1 m filter, so it is delivered with
    // a later timestamp because the clock has moved 4 s.
    system.setFixedPosition({35.5001, 139.5, 20.0, 5.0});  // about 11 m north
    loop.runPending();
    EXPECT_EQ(gps.GpsIdo(), "35.5001");
    EXPECT_GT(gps.GpsTimestamp(), first);
}

TEST(GpsText, LatitudeWrittenAsASinglePrecisionNumber) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven significant digits with no trailing zeros and an exponent for small values: 35.681236f
    // rounds to "35.68124", 0 is "0" and 1e-5f is "1e-05".
    for (const Case c : {Case{35.68123f, "35.68123"}, Case{0.0f, "0"}, Case{-33.8688f, "-33.8688"},
                         Case{51.5f, "51.5"}, Case{35.681236f, "35.68124"}, Case{1.0e-5f, "1e-05"}}) {
        EXPECT_EQ(Gps::latitudeText(c.value), c.text);
    }
}

}  // namespace
