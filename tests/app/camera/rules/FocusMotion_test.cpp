/*
 * Checks movedAwayFromReference, which decides whether the device has turned far enough from a
 * reference attitude, measured against kFocusReleaseRadians. Attitudes are built with
 * Attitude::fromEuler and turned with turnedAboutDeviceAxis. The cases place the bound between
 * 0.29 and 0.31 radians for tilts either way about the device's x and y axes.
 */
#include "app/camera/rules/FocusMotion.h"

#include <gtest/gtest.h>

#include <numbers>

namespace camera {
namespace {

using sensors::Attitude;

// Held upright in portrait, facing some way.
Attitude upright(double yaw = 0.4) { return Attitude::fromEuler(0, std::numbers::pi / 2, yaw); }

// Turns about z never count as movement, even far past the bound. Tilts about x or y count once
// their size exceeds it.
TEST(FocusMotion, TiltAboutEachDeviceAxisAgainstTheBound) {
    struct Case {
        char axis;
        double radians;
        bool moved;
    };
    const Case cases[] = {
        {'y', 0.0, false},  {'y', 0.29, false}, {'y', 0.31, true},  {'y', -0.31, true}, {'y', -0.29, false},
        {'x', 0.29, false}, {'x', 0.31, true},  {'x', -0.31, true}, {'x', -0.29, false},
        // About the screen's normal, however far: only yaw changes.
        {'z', 0.31, false}, {'z', 1.5, false},  {'z', -2.5, false},
    };
    for (const Case& c : cases) {
        const Attitude reference = upright();
        const Attitude current = reference.turnedAboutDeviceAxis(c.axis, c.radians);
        EXPECT_EQ(movedAwayFromReference(reference, current), c.moved) << c.axis << " " << c.radians;
    }
}

// A turn exactly equal to the bound is not movement, so the comparison is strict; one case tilts
// in each direction.
TEST(FocusMotion, ExactlyTheBoundStillHolds) {
    const Attitude reference = Attitude::fromEuler(0, 0, 0);
    EXPECT_FALSE(movedAwayFromReference(reference, Attitude::fromEuler(kFocusReleaseRadians, 0, 0)));
    EXPECT_FALSE(movedAwayFromReference(reference, Attitude::fromEuler(0, -kFocusReleaseRadians, 0)));
}

// Comparing against upright() measures the 0.6-radian difference from the reference, not the
// attitude's tilt from level.
TEST(FocusMotion, MeasuredFromTheReferenceNotFromLevel) {
    // Both tilted the same way: no change between them.
    const Attitude reference = upright().turnedAboutDeviceAxis('y', 0.6);
    EXPECT_FALSE(movedAwayFromReference(reference, reference));
    EXPECT_TRUE(movedAwayFromReference(reference, upright()));
}

}  // namespace
}  // namespace camera
