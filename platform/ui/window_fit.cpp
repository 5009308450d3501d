/*
 * Picks the largest scale, up to the asked one, at which a screen of points fits the desktop's
 * work area, and words the note shown when it is smaller.
 */
#include "platform/ui/window_fit.h"

#include <algorithm>
#include <cstdio>

namespace ui {

double fittingScale(core::Size points, double asked, WorkArea area) {
    if (area.width <= 0 || area.height <= 0 || points.width <= 0 || points.height <= 0) return asked;
    // For example, a 400x800-point screen asked at scale 2 in a 1920x1000 area gives min(2, 4.8,
    // 1.25) = 1.25, so the height decides.
    return std::min({asked, area.width / points.width, area.height / points.height});
}

std::string reducedScaleNote(double asked, double shown) {
    char text[160];
    std::snprintf(text, sizeof text, "the window does not fit the screen at scale %g; it is shown at scale %.2f", asked,
                  shown);
    return text;
}

}  // namespace ui
