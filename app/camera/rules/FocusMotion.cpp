#include "app/camera/rules/FocusMotion.h"

#include <cmath>

namespace camera {

namespace {
// Angles come back from quaternions a few units in the last place off: a tilt of exactly the
// bound must still read as the bound.
constexpr double kAngleRounding = 1e-9;
}  // namespace

bool movedAwayFromReference(const sensors::Attitude& reference, const sensors::Attitude& current) {
    const sensors::Attitude relative = current.multipliedByInverseOf(reference);
    const double bound = kFocusReleaseRadians + kAngleRounding;
    return std::fabs(relative.roll()) > bound || std::fabs(relative.pitch()) > bound;
}

}  // namespace camera
