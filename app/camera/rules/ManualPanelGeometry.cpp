/*
 * Places the manual panel on the operation bar and its children within it, and maps a slider value
 * to the x of a mark on the slider.
 */
#include "app/camera/rules/ManualPanelGeometry.h"

namespace camera {

ManualPanelGeometry manualPanelGeometry(double width) {
    const double h = ManualPanelGeometry::kHeight;
    ManualPanelGeometry g;
    // The 44-point buttons are centred in the 60-point panel, at y 8.
    const double buttonY = (h - 44) / 2;
    g.buttonAe = core::Rect(0.01 * width, buttonY, 44, 44);
    g.buttonWb = core::Rect(0.14 * width, buttonY, 44, 44);
    g.buttonAf = core::Rect(0.27 * width, buttonY, 44, 44);
    g.slider = core::Rect(0.43 * width, (h - 50) / 2, 0.45 * width, 50);
    // The mark starts at the slider's left edge; manualMarkX gives where it moves.
    g.centerMark = core::Rect(0.43 * width, (h - 50) / 2, 10, 50);
    g.lock = core::Rect(0.9 * width, (h - 35) / 2, 35, 35);
    return g;
}

core::Rect manualPanelFrame(double baseWidth, double operationBarY, bool pad) {
    const double h = ManualPanelGeometry::kHeight;
    // Example: on a phone with the bar at y 700 the panel spans y 650 to 710.
    return core::Rect(0, operationBarY + (pad ? 19 : 10) - h, baseWidth, h);
}

double manualMarkX(const core::Rect& sliderFrame, double minimum, double maximum, double value, double markWidth) {
    const double span = maximum - minimum;
    // An empty or inverted range puts the mark at the minimum end instead of dividing by zero;
    // values outside the range are not clamped. E.g. slider at x 100, 200 wide, value midway, mark
    // 10 wide: 100 + 10 + 90 - 5 = 195.
    const double t = span > 0 ? (value - minimum) / span : 0.0;
    return sliderFrame.minX() + 10 + (sliderFrame.width() - 20) * t - markWidth / 2;
}

}  // namespace camera
