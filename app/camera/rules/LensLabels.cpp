#include "app/camera/rules/LensLabels.h"

#include <cmath>
#include <cstdio>

namespace camera {

std::string telephotoText(float wideVfov, float teleVfov, bool teleLensRitu5) {
    // Without both angles there is no ratio, and the model is all there is to go by.
    if (!(teleVfov > 0.0f) || !(wideVfov > 0.0f)) return teleLensRitu5 ? "5" : "2";
    const float r = wideVfov / teleVfov;
    if (r > 2.05f && r < 2.4f) return "2.5";
    if (r > 2.45f && r < 2.9f) return "3";
    // Only a 5x lens narrows the view this much, whatever the model is known as.
    return r >= 2.9f ? "5" : "2";
}

std::string fixedLensLabel(int button, bool selected, const std::string& teleText) {
    switch (button) {
        case 1: return selected ? "0.5x" : ".5";
        case 2: return selected ? "1x" : "1";
        case 3: return selected ? teleText + "x" : teleText;
        default: return {};
    }
}

std::string autoFactorText(double shownFactor) {
    if (!std::isfinite(shownFactor)) return {};
    char text[32];
    std::snprintf(text, sizeof text, shownFactor < 10.0 ? "%.1fx" : "%.0fx", shownFactor);
    return text;
}

std::string autoLensLabel(int button, bool active, double shownFactor, bool teleLensRitu5) {
    if (active) return autoFactorText(shownFactor);
    switch (button) {
        case 1: return ".5";
        case 2: return "1";
        case 3: return "2";
        case 4: return teleLensRitu5 ? "5" : "3";
        default: return {};
    }
}

}  // namespace camera
