#pragma once

#include "platform/core/geometry.h"

namespace camera {

// How far the zoom bar and the lens row rise while the manual panel is open.
inline constexpr double kManualPanelLift = 35;

// The manual panel's frames, for a panel `width` points wide; children in the panel's coordinates.
struct ManualPanelGeometry {
    static constexpr double kHeight = 60;
    core::Rect buttonAe, buttonWb, buttonAf;
    core::Rect slider;
    core::Rect centerMark;  // before it is moved along the slider
    core::Rect lock;
};
ManualPanelGeometry manualPanelGeometry(double width);

// The panel sits on the operation bar: 10 points into it on a phone, 19 on a tablet.
core::Rect manualPanelFrame(double baseWidth, double operationBarY, bool pad);

// The x of a mark of `markWidth` standing at `value` on a slider of `sliderFrame` spanning
// [minimum, maximum]: the thumb's centre, 10 points in from either end.
double manualMarkX(const core::Rect& sliderFrame, double minimum, double maximum, double value, double markWidth);

}  // namespace camera
