#include "app/camera/rules/PositionChangeLayout.h"

namespace camera {

core::Rect posiPanelFrame(core::Size chooser, bool pad) {
    // The divisor is the single-precision constant the layout has always used.
    const double divisor = pad ? static_cast<double>(1.3f) : 1.5;
    return {(chooser.width - kPosiPanelWidth) / 2, chooser.height / divisor, kPosiPanelWidth, kPosiPanelHeight};
}

core::Rect posiCellFrame(int index) { return {3.0 + 120.0 * index, 2, 115, 105}; }

}  // namespace camera
