#pragma once

#include "platform/sensors/motion_types.h"

namespace camera {

// How far the phone may be rolled or pitched from where it was at a tap before the focus lock
// lets go; exactly this far still holds.
constexpr double kFocusReleaseRadians = 0.3;

// The tilt of `current` seen from `reference` goes beyond the bound in roll or in pitch. A turn
// about the vertical alone (yaw) never counts.
bool movedAwayFromReference(const sensors::Attitude& reference, const sensors::Attitude& current);

}  // namespace camera
