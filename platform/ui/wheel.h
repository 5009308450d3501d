#pragma once

namespace ui {

// Wheel points that make one notch of a mouse wheel; a touchpad's scroll comes in fractions of one.
inline constexpr double kWheelPointsPerNotch = 40;

// How long the wheel must be still before what its movements make (a pinch, a page's scroll) ends.
inline constexpr double kWheelQuietSeconds = 0.25;

}  // namespace ui
